// Exported functions of the firmware update session.

#include <orknet/orknet.h>

#include "api/export_guard.h"

using namespace ZARIRI;

int32_t ORKNET_CALL ORKNET_LoginUpdate(const char *, uint16_t, const char *, const char *, uint32_t,
                                       ORKNET_HANDLE *handle)
{
    if (!handle)
        return ORKNET_ERR_PARAM;
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_Update(ORKNET_HANDLE, const char *, uint32_t)
{
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_LogoutUpdate(ORKNET_HANDLE handle)
{
    return isRegistered(handle) ? ORKNET_ERR_FAILED : ORKNET_ERR_PARAM;
}
