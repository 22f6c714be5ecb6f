#ifndef ORKNET_PARAMS_BASE_PARAM_H
#define ORKNET_PARAMS_BASE_PARAM_H

#include "params/layout.h"

#include "core_base/xml/chxml.h"

#include <QByteArray>

#include <cstdint>

namespace ZARIRI {

/**
 * A configuration record codec: turns a parsed reply into the caller's packed
 * record and the caller's record into a request body. Stateless; the
 * dispatcher creates one for a single call.
 *
 * The base implements every operation by returning ORKNET_ERR_FAILED.
 */
class CBaseParam
{
public:
    CBaseParam() = default;
    virtual ~CBaseParam();

    CBaseParam(const CBaseParam &) = delete;
    CBaseParam &operator=(const CBaseParam &) = delete;

    /** Reply to record. @p size bytes of @p record may be written, no more. */
    virtual int32_t Decode(const KELVOR::CHXml &doc, void *record, uint32_t size, uint32_t channel,
                           uint32_t stream, uint32_t reserved);
    /** Record to request body; @p body is replaced. */
    virtual int32_t Encode(const void *record, QByteArray &body, uint32_t channel, uint32_t stream);
    /** The extended read (of the kinds that have one). */
    virtual int32_t DecodeV2(const KELVOR::CHXml &doc, void *record, uint32_t size, uint32_t channel,
                             uint32_t stream, uint32_t reserved);
    virtual int32_t EncodeV2(const void *record, QByteArray &body, uint32_t channel, uint32_t stream);
};

/**
 * The codec of every record kind of the registry: its work is all in the
 * kind's layout. DecodeV2 reads the kind's extended layout; EncodeV2
 * succeeds with an empty body for a kind that has one.
 */
class CRecordParam : public CBaseParam
{
public:
    explicit CRecordParam(const Params::RecordKind &kind) : m_kind(kind) {}

    const Params::RecordKind &kind() const { return m_kind; }

    int32_t Decode(const KELVOR::CHXml &doc, void *record, uint32_t size, uint32_t channel, uint32_t stream,
                   uint32_t reserved) override;
    int32_t Encode(const void *record, QByteArray &body, uint32_t channel, uint32_t stream) override;
    int32_t DecodeV2(const KELVOR::CHXml &doc, void *record, uint32_t size, uint32_t channel, uint32_t stream,
                     uint32_t reserved) override;
    int32_t EncodeV2(const void *record, QByteArray &body, uint32_t channel, uint32_t stream) override;

private:
    const Params::RecordKind &m_kind;
};

} // namespace ZARIRI

#endif
