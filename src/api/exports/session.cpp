// Exported functions of the device session: login, logout, heartbeat, port.

#include <orknet/orknet.h>

#include "api/export_guard.h"

using namespace ZARIRI;

int32_t ORKNET_CALL ORKNET_Login(const char *, uint16_t, const char *, const char *, uint32_t,
                                 ORKNET_HANDLE *handle)
{
    if (!handle)
        return ORKNET_ERR_PARAM;
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_Logout(ORKNET_HANDLE handle)
{
    return isRegistered(handle) ? ORKNET_ERR_FAILED : ORKNET_ERR_PARAM;
}

int32_t ORKNET_CALL ORKNET_OpenHeartBeat(ORKNET_HANDLE handle)
{
    return isRegistered(handle) ? ORKNET_ERR_FAILED : ORKNET_ERR_PARAM;
}

int32_t ORKNET_CALL ORKNET_CloseHeartBeat(ORKNET_HANDLE handle)
{
    return isRegistered(handle) ? ORKNET_ERR_FAILED : ORKNET_ERR_PARAM;
}

int32_t ORKNET_CALL ORKNET_UpdateConnPort(ORKNET_HANDLE handle, uint16_t)
{
    return isRegistered(handle) ? ORKNET_ERR_FAILED : ORKNET_ERR_PARAM;
}
