// Exported functions of the talk channel.

#include <orknet/orknet.h>

#include "api/export_guard.h"
#include "workers/talk_obj.h"

using namespace ZARIRI;

int32_t ORKNET_CALL ORKNET_LoginTalk(const char *host, uint16_t port, uint32_t, uint32_t, uint32_t userValue,
                                     ORKNET_HANDLE *handle)
{
    if (!handle)
        return ORKNET_ERR_PARAM;
    return guarded([&] {
        CLibraryManager &manager = CLibraryManager::instance();
        auto session = std::make_shared<CTalkObj>(manager.events());
        const int32_t result = session->login(host, port, userValue);
        // A login ending with the notice code still counts as success, and the caller gets
        // ORKNET_OK, not the notice.
        if (result != ORKNET_OK && result != ORKNET_DEV_OK_NOTICE)
            return result;
        *handle = manager.addSession(session);
        session->announceStart(); // registered first, so the event carries the handle
        return ORKNET_OK;
    });
}

int32_t ORKNET_CALL ORKNET_SendTalkData(ORKNET_HANDLE handle, const void *data, uint32_t length)
{
    return guarded([&] {
        // A handle of a device or update session gives null here and is refused like an unknown
        // one.
        const auto session = sessionOf<CTalkObj>(handle);
        if (!session)
            return ORKNET_ERR_PARAM;
        session->sendData(static_cast<const char *>(data), length); // a failed frame is not reported
        return ORKNET_OK;
    });
}

int32_t ORKNET_CALL ORKNET_LogoutTalk(ORKNET_HANDLE handle)
{
    return guarded([&] {
        const auto session = sessionOf<CTalkObj>(handle);
        if (!session)
            return ORKNET_ERR_PARAM;
        session->logout(); // event 10 while the handle is still valid
        // Removal takes the handle out of the registry. The object itself goes only when the last
        // call holding it lets go.
        CLibraryManager::instance().removeSession(handle);
        return ORKNET_OK;
    });
}
