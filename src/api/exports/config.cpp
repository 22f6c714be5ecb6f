// Exported functions of configuration: get, set, capability, check, defaults, export.

#include <orknet/orknet.h>

#include "api/export_guard.h"

using namespace ZARIRI;

int32_t ORKNET_CALL ORKNET_GetServerConfig(ORKNET_HANDLE handle, uint32_t, void *, const uint32_t *size, uint32_t)
{
    if (!isRegistered(handle) || !size)
        return ORKNET_ERR_PARAM;
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_SetServerConfig(ORKNET_HANDLE handle, uint32_t, const void *, uint32_t, uint32_t)
{
    if (!isRegistered(handle))
        return ORKNET_ERR_PARAM;
    return ORKNET_OK;
}

int32_t ORKNET_CALL ORKNET_GetServerConfigV2(ORKNET_HANDLE handle, uint32_t, void *, const uint32_t *size,
                                             uint32_t)
{
    if (!isRegistered(handle) || !size)
        return ORKNET_ERR_PARAM;
    return ORKNET_OK;
}

int32_t ORKNET_CALL ORKNET_SetServerConfigV2(ORKNET_HANDLE handle, uint32_t, const void *, uint32_t, uint32_t)
{
    if (!isRegistered(handle))
        return ORKNET_ERR_PARAM;
    return ORKNET_OK;
}

int32_t ORKNET_CALL ORKNET_GetServerCapability(ORKNET_HANDLE handle, const void *, uint32_t, void *,
                                               const uint32_t *resultSize, const char *, uint32_t)
{
    if (!isRegistered(handle) || !resultSize)
        return ORKNET_ERR_PARAM;
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_CheckParam(ORKNET_HANDLE handle, uint32_t, const void *, const uint32_t *size, uint32_t,
                                      uint32_t *)
{
    if (!isRegistered(handle) || !size)
        return ORKNET_ERR_PARAM;
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_ToDefaultParam(ORKNET_HANDLE handle)
{
    return isRegistered(handle) ? ORKNET_ERR_FAILED : ORKNET_ERR_PARAM;
}

int32_t ORKNET_CALL ORKNET_ToDefaultParamEx(ORKNET_HANDLE handle, const int32_t *, uint32_t, const int32_t *,
                                            uint32_t, uint32_t)
{
    return isRegistered(handle) ? ORKNET_ERR_FAILED : ORKNET_ERR_PARAM;
}

int32_t ORKNET_CALL ORKNET_ExportParam(ORKNET_HANDLE, const uint32_t *codes, uint32_t, uint32_t, uint32_t)
{
    if (!codes)
        return ORKNET_ERR_PARAM;
    return ORKNET_ERR_FAILED;
}
