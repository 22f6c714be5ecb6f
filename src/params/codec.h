#ifndef ORKNET_PARAMS_CODEC_H
#define ORKNET_PARAMS_CODEC_H

// The codec engine: reads a record from a parsed reply and writes a record
// into a request body by walking the record's table (param_table.h), and the
// shared routines the tables and the special shapes use.

#include "params/param_table.h"

#include <orknet/orknet_params.h>

#include "base/text.h"
#include "core_base/xml/chxml.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace ZARIRI {
namespace Params {

// ---- texts ----------------------------------------------------------------

// CopyBounded, AppendAttributeValue, ReadUnsigned, ReadSigned, ReadMac and
// FormatMac are the base layer's (base/text.h), shared with discovery.
using Text::AppendAttributeValue;
using Text::CopyBounded;
using Text::FormatMac;
using Text::ReadMac;
using Text::ReadSigned;
using Text::ReadUnsigned;

/** Appends "<![CDATA[" text "]]>", splitting any "]]>" inside the text so
 *  that it cannot end the section early. */
void AppendCData(QByteArray &body, const QByteArray &text);

/** Enciphers a password for the wire (ordinal 1 of the cipher library);
 *  an empty text gives an empty text without calling the library. */
QByteArray EncipherText(const QByteArray &plain);
/** Deciphers a password read from a reply (ordinal 2 of the cipher library). */
QByteArray DecipherText(const QByteArray &cipher);

// ---- numbers and addresses --------------------------------------------------

/** Dotted IPv4 text to a host-order integer, as inet_addr followed by ntohl:
 *  an unparsable text gives 0xFFFFFFFF. */
uint32_t ReadIpv4(const QByteArray &text);
QByteArray FormatIpv4(uint32_t address);

// ---- special shapes -------------------------------------------------------

inline uint32_t SegmentValue(const ScheduleSegment &segment, const SegmentPart &part)
{
    return SegmentValue(segment.bits, part);
}
inline void SetSegmentValue(ScheduleSegment &segment, const SegmentPart &part, uint32_t value)
{
    SetSegmentValue(segment.bits, part, value);
}

/** Fills @p segment from a segment node: all bits cleared, then each part
 *  present in the node stored. A null node leaves the segment untouched. */
void ReadSegment(const KELVOR::CHXmlElement *node, ScheduleSegment *segment);
/** Writes the segments whose on bit is set, each with its array index as id. */
void WriteSegments(QByteArray &body, const ScheduleSegment *segments, int count);

/** Writes "<action>%d</action>\n" for each of @p count ids (unaligned data allowed). */
void WriteActions(QByteArray &body, const uint8_t *actions, int count);

// ---- the engine -------------------------------------------------------------

/**
 * Reads the reply @p doc into @p record (@p size bytes; nothing is written
 * beyond it) through @p elements of @p layout. Fields whose value is absent
 * keep their contents.
 * @return ORKNET_OK; ORKNET_ERR_FAILED (or ORKNET_ERR_NULL_RECORD) for a null
 *         record; ORKNET_DEV_NO_RECORD; ORKNET_ERR_FAILED when a required
 *         element is missing (see the layout's options).
 */
int32_t DecodeRecord(const RecordLayout &layout, Span<Element> elements, const KELVOR::CHXml &doc, void *record,
                     uint32_t size, uint32_t channel, uint32_t stream);

/**
 * Replaces @p body with the request body of @p record.
 * @return ORKNET_OK; ORKNET_ERR_FAILED for a null record or a record kind
 *         that cannot be set (body then unchanged).
 */
int32_t EncodeRecord(const RecordLayout &layout, const void *record, QByteArray &body, uint32_t channel,
                     uint32_t stream);

} // namespace Params
} // namespace ZARIRI

#endif
