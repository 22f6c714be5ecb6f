// Exported functions of the library itself: event function and password encoding.

#include <orknet/orknet.h>

#include "api/export_guard.h"
#include "pwencrypt.h"

using namespace ZARIRI;

namespace {
// The manager is built when the library is loaded, before any call.
const bool g_managerReady = (CLibraryManager::instance(), true);
}

int32_t ORKNET_CALL ORKNET_SetEventCallback(ORKNET_EventCallback callback)
{
    return guarded([callback] { return CLibraryManager::instance().setEventCallback(callback); });
}

int32_t ORKNET_CALL ORKNET_ParmEncode(const void *input, uint32_t inputLen, void *output, uint32_t outputSize,
                                      uint32_t *outputLen)
{
    if (!outputLen)
        return ORKNET_ERR_PARAM;
    return guarded([&] {
        uint32_t written = 0;
        const int32_t result = PwEncodeText(input, inputLen, output, outputSize, &written);
        *outputLen = written;
        return result;
    });
}
