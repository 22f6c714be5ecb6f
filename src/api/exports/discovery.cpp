// Exported functions of the device search and the broadcast commands.

#include <orknet/orknet.h>

#include "api/export_guard.h"

using namespace ZARIRI;

int32_t ORKNET_CALL ORKNET_StartSearchDevice(const char *localAddress, uint32_t, uint32_t, uint32_t)
{
    if (!localAddress)
        return ORKNET_ERR_PARAM;
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_StopSearchDevice(void)
{
    return ORKNET_OK;
}

int32_t ORKNET_CALL ORKNET_ModifyIPBroadcast(uint32_t, uint32_t, const NetAddressRecord *)
{
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_ModifyIPBroadcastV2(uint32_t, uint32_t, const NetAddressRecord *)
{
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_RebootBroadcast(uint32_t, uint32_t, const uint8_t *)
{
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_RebootBroadcastV2(uint32_t, uint32_t, const uint8_t *)
{
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_ToDefaultParamBroadcast(uint32_t, uint32_t, const uint8_t *)
{
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_ToDefaultParamBroadcastV2(uint32_t, uint32_t, const uint8_t *)
{
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_AllSubnetBroadcast(uint32_t, uint32_t, const uint8_t *, uint8_t)
{
    return ORKNET_ERR_FAILED;
}

int32_t ORKNET_CALL ORKNET_AllSubnetBroadcastV2(uint32_t, uint32_t, const uint8_t *, uint8_t)
{
    return ORKNET_ERR_FAILED;
}
