#ifndef ORKNET_PARAMS_BASE_PARAM_H
#define ORKNET_PARAMS_BASE_PARAM_H

#include "params/param_table.h"

#include "core_base/xml/chxml.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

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
    /** The extended read (only the device information has one). */
    virtual int32_t DecodeV2(const KELVOR::CHXml &doc, void *record, uint32_t size, uint32_t channel,
                             uint32_t stream, uint32_t reserved);
    virtual int32_t EncodeV2(const void *record, QByteArray &body, uint32_t channel, uint32_t stream);
};

/** A codec whose work is all in its record table. */
class CTableParam : public CBaseParam
{
public:
    explicit CTableParam(const Params::RecordLayout &layout) : m_layout(layout) {}

    const Params::RecordLayout &layout() const { return m_layout; }

    int32_t Decode(const KELVOR::CHXml &doc, void *record, uint32_t size, uint32_t channel, uint32_t stream,
                   uint32_t reserved) override;
    int32_t Encode(const void *record, QByteArray &body, uint32_t channel, uint32_t stream) override;

private:
    const Params::RecordLayout &m_layout;
};

/** A new codec of the class named @p className; null when that class is not built. */
std::unique_ptr<CBaseParam> CreateParam(const char *className);

} // namespace ZARIRI

#endif
