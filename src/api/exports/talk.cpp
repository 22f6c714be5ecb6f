// Exported functions of the talk channel.

#include <orknet/orknet.h>

#include "api/export_guard.h"

using namespace ZARIRI;

int32_t ORKNET_CALL ORKNET_LoginTalk(const char *, uint16_t, uint32_t, uint32_t, uint32_t, ORKNET_HANDLE *handle)
{
    if (!handle)
        return ORKNET_ERR_PARAM;
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_SendTalkData(ORKNET_HANDLE handle, const void *, uint32_t)
{
    return isRegistered(handle) ? ORKNET_ERR_FAILED : ORKNET_ERR_PARAM;
}

int32_t ORKNET_CALL ORKNET_LogoutTalk(ORKNET_HANDLE handle)
{
    return isRegistered(handle) ? ORKNET_ERR_FAILED : ORKNET_ERR_PARAM;
}
