#ifndef ORKNET_PARAMS_CODEC_H
#define ORKNET_PARAMS_CODEC_H

// The codec engine: reads a record from a parsed reply and writes a record
// into a request body by walking its layout (layout.h). The conversions of
// single values are those of the field-value layer (fields/).

#include "params/layout.h"

#include "core_base/xml/chxml.h"
#include "fields/value.h"
#include "fields/wire.h"

#include <QByteArray>

#include <cstdint>

namespace ZARIRI {
namespace Params {

// The text and value helpers the tables and the codecs share.
using Fields::AppendAttributeValue;
using Fields::AppendCData;
using Fields::CopyBounded;
using Fields::DecipherText;
using Fields::EncipherText;
using Fields::FormatIpv4;
using Fields::FormatMac;
using Fields::LoadInt;
using Fields::ReadIpv4;
using Fields::ReadMac;
using Fields::ReadSigned;
using Fields::ReadUnsigned;
using Fields::StoreInt;

/**
 * Reads the reply @p doc into @p record (@p size bytes; nothing is written
 * beyond it) through @p elements of @p kind. Fields whose value is absent
 * keep their contents.
 * @return ORKNET_OK; ORKNET_ERR_FAILED (or ORKNET_ERR_NULL_RECORD) for a null
 *         record; ORKNET_DEV_NO_RECORD; ORKNET_ERR_FAILED when a required
 *         element is missing (see the kind's options).
 */
int32_t DecodeRecord(const RecordKind &kind, Span<Element> elements, const KELVOR::CHXml &doc, void *record,
                     uint32_t size, uint32_t channel, uint32_t stream);

/**
 * Replaces @p body with the request body of @p record (at least the kind's
 * size bytes).
 * @return ORKNET_OK; ORKNET_ERR_FAILED for a null record, a record kind that
 *         cannot be set, or an entry the arguments name that the record
 *         lacks (body then unchanged).
 */
int32_t EncodeRecord(const RecordKind &kind, const void *record, QByteArray &body, uint32_t channel,
                     uint32_t stream);

} // namespace Params
} // namespace ZARIRI

#endif
