#ifndef ORKNET_PARAMS_DEVICE_PARAMS_H
#define ORKNET_PARAMS_DEVICE_PARAMS_H

// Codecs of the device and system records; their wire form is in device_records.h.

#include "params/base_param.h"
#include "params/device_records.h"

namespace ZARIRI {

/** Declares a codec class whose work is all in its table. */
#define ORKNET_TABLE_PARAM(Class, table)             \
    class Class : public CTableParam                 \
    {                                                \
    public:                                          \
        Class() : CTableParam(table) {}              \
    }

/** Device identity; also has the extended read of the V2 get. */
class CParamDeviceInfo : public CTableParam
{
public:
    CParamDeviceInfo() : CTableParam(Params::Device::kDeviceInfo) {}

    int32_t DecodeV2(const KELVOR::CHXml &doc, void *record, uint32_t size, uint32_t channel, uint32_t stream,
                     uint32_t reserved) override;
    /** Succeeds with an empty body. */
    int32_t EncodeV2(const void *record, QByteArray &body, uint32_t channel, uint32_t stream) override;
};

ORKNET_TABLE_PARAM(CParamSys, Params::Device::kSys);
ORKNET_TABLE_PARAM(CParamSysCapability, Params::Device::kSysCapability);
ORKNET_TABLE_PARAM(CParamTime, Params::Device::kTime);
ORKNET_TABLE_PARAM(CParamRebootScheme, Params::Device::kRebootScheme);
ORKNET_TABLE_PARAM(CParamUser, Params::Device::kUser);
ORKNET_TABLE_PARAM(CParamUserLink, Params::Device::kUserLink);
ORKNET_TABLE_PARAM(CParamResourceMonitor, Params::Device::kResourceMonitor);
ORKNET_TABLE_PARAM(CParamStorage, Params::Device::kStorage);
ORKNET_TABLE_PARAM(CParamNasInfo, Params::Device::kNasInfo);
ORKNET_TABLE_PARAM(CParamSysModule, Params::Device::kSysModule);

} // namespace ZARIRI

#endif
