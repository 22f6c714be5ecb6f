/*
 * Gives the base codec a failure for every operation and routes CRecordParam's operations to the
 * generic DecodeRecord and EncodeRecord with its held kind. Every CRecordParam operation first
 * refuses a kind that is not built, and the V2 forms also require an extended layout.
 */
#include "params/base_param.h"

#include "params/codec.h"

#include <orknet/orknet_codes.h>

namespace ZARIRI {

CBaseParam::~CBaseParam() = default;

// Any subclass that leaves an operation unoverridden reports failure for it.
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

int32_t CRecordParam::Decode(const KELVOR::CHXml &doc, void *record, uint32_t size, uint32_t channel,
                             uint32_t stream, uint32_t)
{
    // An unbuilt kind fails before its layout is touched.
    if (!m_kind.built)
        return ORKNET_ERR_FAILED;
    return Params::DecodeRecord(m_kind, m_kind.elements, doc, record, size, channel, stream);
}

int32_t CRecordParam::Encode(const void *record, QByteArray &body, uint32_t channel, uint32_t stream)
{
    if (!m_kind.built)
        return ORKNET_ERR_FAILED;
    return Params::EncodeRecord(m_kind, record, body, channel, stream);
}

int32_t CRecordParam::DecodeV2(const KELVOR::CHXml &doc, void *record, uint32_t size, uint32_t channel,
                               uint32_t stream, uint32_t)
{
    if (!m_kind.built || m_kind.extended.empty())
        return ORKNET_ERR_FAILED;
    // The same decoder reads the extended element list in place of the main one.
    return Params::DecodeRecord(m_kind, m_kind.extended, doc, record, size, channel, stream);
}

int32_t CRecordParam::EncodeV2(const void *, QByteArray &body, uint32_t, uint32_t)
{
    if (!m_kind.built || m_kind.extended.empty())
        return ORKNET_ERR_FAILED;
    // The record is never read; the body is cleared because the caller's body is to be replaced.
    body.clear();
    return ORKNET_OK;
}

} // namespace ZARIRI
