// Exported functions of configuration: get, set, capability, check, defaults, export.

#include <orknet/orknet.h>

#include "api/export_guard.h"
#include "session/logon_obj.h"
#include "workers/param_obj.h"

using namespace ZARIRI;

namespace {

uint32_t channelOf(uint32_t channelWord)
{
    return channelWord & 0xFFFFu;
}

uint32_t streamOf(uint32_t channelWord)
{
    return channelWord >> 16;
}

/** The device session of @p handle (null for an unknown handle or one of another family). */
std::shared_ptr<CLogonObj> deviceSession(ORKNET_HANDLE handle)
{
    return sessionOf<CLogonObj>(handle);
}

} // namespace

int32_t ORKNET_CALL ORKNET_GetServerConfig(ORKNET_HANDLE handle, uint32_t type, void *buffer, const uint32_t *size,
                                           uint32_t channelWord)
{
    return guarded([&]() -> int32_t {
        const std::shared_ptr<CLogonObj> session = deviceSession(handle);
        if (!session || !size)
            return ORKNET_ERR_PARAM;
        CParamObj worker(session.get());
        return worker.GetConfig(type, buffer, *size, channelOf(channelWord), streamOf(channelWord));
    });
}

int32_t ORKNET_CALL ORKNET_SetServerConfig(ORKNET_HANDLE handle, uint32_t type, const void *buffer, uint32_t size,
                                           uint32_t channelWord)
{
    return guarded([&]() -> int32_t {
        const std::shared_ptr<CLogonObj> session = deviceSession(handle);
        if (!session || CParamObj::CheckSize(type, size, CParamObj::Use::Set) != ORKNET_OK)
            return ORKNET_ERR_PARAM;
        if (!CParamObj::HasSetPath(type))
            return ORKNET_OK; // a type without a write: nothing to send
        CParamObj worker(session.get());
        return worker.SetConfig(type, buffer, size, channelOf(channelWord), streamOf(channelWord));
    });
}

int32_t ORKNET_CALL ORKNET_GetServerConfigV2(ORKNET_HANDLE handle, uint32_t type, void *buffer,
                                             const uint32_t *size, uint32_t channelWord)
{
    return guarded(
        [&]() -> int32_t {
            const std::shared_ptr<CLogonObj> session = deviceSession(handle);
            if (!session || !size || CParamObj::CheckSize(type, *size, CParamObj::Use::GetV2) != ORKNET_OK)
                return ORKNET_ERR_PARAM;
            CParamObj worker(session.get());
            worker.GetConfigV2(type, buffer, *size, channelOf(channelWord), streamOf(channelWord));
            return ORKNET_OK;
        },
        ORKNET_OK);
}

int32_t ORKNET_CALL ORKNET_SetServerConfigV2(ORKNET_HANDLE handle, uint32_t, const void *, uint32_t, uint32_t)
{
    return guarded([&]() -> int32_t { return deviceSession(handle) ? ORKNET_OK : ORKNET_ERR_PARAM; });
}

int32_t ORKNET_CALL ORKNET_GetServerCapability(ORKNET_HANDLE handle, const void *entries, uint32_t entriesLen,
                                               void *result, const uint32_t *resultSize, const char *data, uint32_t)
{
    return guarded([&]() -> int32_t {
        const std::shared_ptr<CLogonObj> session = deviceSession(handle);
        if (!session || !resultSize)
            return ORKNET_ERR_PARAM;
        CParamObj worker(session.get());
        return worker.GetCapability(entries, entriesLen, result, *resultSize, data);
    });
}

int32_t ORKNET_CALL ORKNET_CheckParam(ORKNET_HANDLE handle, uint32_t, const void *, const uint32_t *size, uint32_t,
                                      uint32_t *)
{
    return size ? notAvailable<CLogonObj>(handle) : ORKNET_ERR_PARAM;
}

int32_t ORKNET_CALL ORKNET_ToDefaultParam(ORKNET_HANDLE handle)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_ToDefaultParamEx(ORKNET_HANDLE handle, const int32_t *, uint32_t, const int32_t *,
                                            uint32_t, uint32_t)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_ExportParam(ORKNET_HANDLE, const uint32_t *codes, uint32_t, uint32_t, uint32_t)
{
    if (!codes)
        return ORKNET_ERR_PARAM;
    return ORKNET_ERR_FAILED;
}
