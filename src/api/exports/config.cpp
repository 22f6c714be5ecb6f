// Exported functions of configuration: get, set, capability, check, defaults, export.

#include <orknet/orknet.h>

#include "api/export_guard.h"
#include "session/logon_obj.h"
#include "workers/device_manage_obj.h"
#include "workers/param_obj.h"

using namespace ZARIRI;

namespace {

// The low 16 bits of the channel word are the channel: 0x00020003 gives 3.
uint32_t channelOf(uint32_t channelWord)
{
    return channelWord & 0xFFFFu;
}

// The high 16 bits are the stream: 0x00020003 gives 2. Each per-channel export below passes both
// halves to the worker separately.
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
        // This is null both for an unknown handle and for a session of another family, so the
        // worker below only ever gets a CLogonObj.
        const std::shared_ptr<CLogonObj> session = deviceSession(handle);
        if (!session || !size)
            return ORKNET_ERR_PARAM;
        CParamObj worker(session.get());
        // Only the value of *size is passed, so the caller's count is read here and never written
        // back. The worker is built for this call on the raw pointer, which stays alive because
        // session holds a reference until the lambda returns.
        return worker.GetConfig(type, buffer, *size, channelOf(channelWord), streamOf(channelWord));
    });
}

int32_t ORKNET_CALL ORKNET_SetServerConfig(ORKNET_HANDLE handle, uint32_t type, const void *buffer, uint32_t size,
                                           uint32_t channelWord)
{
    return guarded([&]() -> int32_t {
        const std::shared_ptr<CLogonObj> session = deviceSession(handle);
        // The size check runs before the set-path test. A wrong size is therefore refused with
        // ORKNET_ERR_PARAM even for a type that has nothing to write.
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
            // The V2 get checks the size against its own use, unlike the plain get, which calls no
            // size check here.
            if (!session || !size || CParamObj::CheckSize(type, *size, CParamObj::Use::GetV2) != ORKNET_OK)
                return ORKNET_ERR_PARAM;
            CParamObj worker(session.get());
            // The result of GetConfigV2 is not used: once the checks above pass, the export
            // reports ORKNET_OK.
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
        // entries, result and data go to the worker as given; only the result size pointer is
        // tested.
        return worker.GetCapability(entries, entriesLen, result, *resultSize, data);
    });
}

int32_t ORKNET_CALL ORKNET_CheckParam(ORKNET_HANDLE handle, uint32_t type, const void *buffer, const uint32_t *size,
                                      uint32_t channelWord, uint32_t *description)
{
    return guarded([&]() -> int32_t {
        const std::shared_ptr<CLogonObj> session = deviceSession(handle);
        if (!session || !size)
            return ORKNET_ERR_PARAM;
        CParamObj worker(session.get());
        // description is passed through as given; only size is tested for null.
        return worker.CheckConfig(type, buffer, *size, channelOf(channelWord), streamOf(channelWord), description);
    });
}

namespace {

/** The reset operation with the module and filter ids of the caller. */
int32_t resetDevice(ORKNET_HANDLE handle, const int32_t *modules, uint32_t moduleCount, const int32_t *filters,
                    uint32_t filterCount, uint32_t reboot) noexcept
{
    return guarded([&]() -> int32_t {
        const std::shared_ptr<CLogonObj> session = deviceSession(handle);
        if (!session)
            return ORKNET_ERR_PARAM;
        // args keeps only pointers into these byte arrays, so they must outlive Operate. Both live
        // until the lambda returns.
        const QByteArray moduleList = CDeviceManageObj::IdList(modules, moduleCount);
        const QByteArray filterList = CDeviceManageObj::IdList(filters, filterCount);
        OperationArgs args;
        args.a = moduleList.constData();
        args.b = filterList.constData();
        // The reboot flag goes in d and the session's port in port. ToDefaultParam sends 1;
        // ToDefaultParamEx sends the caller's value.
        args.d = reboot;
        args.port = session->port();
        return CDeviceManageObj(session.get()).Operate(ORKNET_OP_RESET, args);
    });
}

} // namespace

int32_t ORKNET_CALL ORKNET_ToDefaultParam(ORKNET_HANDLE handle)
{
    // No module ids and no filter ids, with reboot set to 1.
    return resetDevice(handle, nullptr, 0, nullptr, 0, 1);
}

int32_t ORKNET_CALL ORKNET_ToDefaultParamEx(ORKNET_HANDLE handle, const int32_t *modules, uint32_t moduleCount,
                                            const int32_t *filters, uint32_t filterCount, uint32_t reboot)
{
    return resetDevice(handle, modules, moduleCount, filters, filterCount, reboot);
}

int32_t ORKNET_CALL ORKNET_ExportParam(ORKNET_HANDLE handle, const uint32_t *codes, uint32_t count, uint32_t,
                                       uint32_t selector)
{
    // A null code list is refused before the guard and before the handle is looked up. It
    // therefore reports ORKNET_ERR_PARAM even for an unknown handle.
    if (!codes)
        return ORKNET_ERR_PARAM;
    return guarded([&]() -> int32_t {
        // No session behind the handle (a null one among them): the export
        // has nothing to work with. A session of another family is refused.
        const std::shared_ptr<CLogonObj> session = deviceSession(handle);
        if (!session)
            return isRegistered(handle) ? ORKNET_ERR_PARAM : ORKNET_ERR_FAILED;
        CParamObj worker(session.get());
        // count is converted to int32_t for the worker.
        return worker.ExportConfig(codes, int32_t(count), selector);
    });
}
