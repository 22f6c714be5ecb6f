/*
 * Gives the device-identity codec its V2 paths. DecodeV2 reads through the extended table of
 * kDeviceInfoExtended with the caller's bounds and arguments, and EncodeV2 always succeeds with an
 * empty body.
 */
#include "params/device_params.h"

#include "params/codec.h"

#include <orknet/orknet_codes.h>

namespace ZARIRI {

int32_t CParamDeviceInfo::DecodeV2(const KELVOR::CHXml &doc, void *record, uint32_t size, uint32_t channel,
                                   uint32_t stream, uint32_t)
{
    const Params::RecordLayout &extended = Params::Device::kDeviceInfoExtended;
    return Params::DecodeRecord(extended, extended.decode, doc, record, size, channel, stream);
}

int32_t CParamDeviceInfo::EncodeV2(const void *, QByteArray &body, uint32_t, uint32_t)
{
    body.clear();
    return ORKNET_OK;
}

} // namespace ZARIRI
