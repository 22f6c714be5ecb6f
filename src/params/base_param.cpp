#include "params/base_param.h"

#include "params/codec.h"

#include <orknet/orknet_codes.h>

namespace ZARIRI {

CBaseParam::~CBaseParam() = default;

int32_t CBaseParam::Decode(const KELVOR::CHXml &, void *, uint32_t, uint32_t, uint32_t, uint32_t)
{
    return ORKNET_ERR_FAILED;
}

int32_t CBaseParam::Encode(const void *, QByteArray &, uint32_t, uint32_t)
{
    return ORKNET_ERR_FAILED;
}

int32_t CBaseParam::DecodeV2(const KELVOR::CHXml &, void *, uint32_t, uint32_t, uint32_t, uint32_t)
{
    return ORKNET_ERR_FAILED;
}

int32_t CBaseParam::EncodeV2(const void *, QByteArray &, uint32_t, uint32_t)
{
    return ORKNET_ERR_FAILED;
}

int32_t CTableParam::Decode(const KELVOR::CHXml &doc, void *record, uint32_t size, uint32_t channel,
                            uint32_t stream, uint32_t)
{
    return Params::DecodeRecord(m_layout, m_layout.decode, doc, record, size, channel, stream);
}

int32_t CTableParam::Encode(const void *record, QByteArray &body, uint32_t channel, uint32_t stream)
{
    return Params::EncodeRecord(m_layout, record, body, channel, stream);
}

} // namespace ZARIRI
