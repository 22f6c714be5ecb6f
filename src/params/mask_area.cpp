// The areas of a privacy mask: a body writes each area whole, its rectangle
// from ParamMask::area and its other four values from the arrays beside it.

#include "params/media_records.h"

#include "params/codec.h"

#include <iterator>

namespace ZARIRI {
namespace Params {
namespace Media {

namespace {

using KELVOR::CHXml;

/** The rectangle of one area (the four arrays are read by their own rows). */
void decodeRect(const KELVOR::CHXmlElement *node, uint8_t *entry, uint32_t room, const Arguments &)
{
    for (const Field &field : kRectFields) {
        if (uint32_t(field.offset) + field.width <= room)
            Fields::StoreWire(field, CHXml::ElementAttribute(node, field.attr), entry + field.offset);
    }
}

void appendAttribute(QByteArray &body, const Field &field, const uint8_t *value, bool first)
{
    body.append(first ? " " : "' ").append(field.attr).append("='");
    Fields::AppendWire(body, field, value);
}

/** "<area x='' y='' width='' height='' pan='' tilt='' zoom='' areaflag='' />\n" of area args.index. */
bool encodeArea(QByteArray &body, const uint8_t *entry, const Arguments &args)
{
    const Element &rects = kMaskChildren[0];
    // A body is built from a whole record: the arrays of the area lie in it.
    const uint8_t *mask = entry - rects.offset - std::size_t(args.index) * rects.stride;
    body.append("<area");
    bool first = true;
    for (const Field &field : kRectFields) {
        appendAttribute(body, field, entry + field.offset, first);
        first = false;
    }
    for (const Element &column : Span<Element>(kMaskChildren + 1, uint16_t(std::size(kMaskChildren) - 1))) {
        const Field &field = column.fields[0];
        appendAttribute(body, field, mask + column.offset + std::size_t(args.index) * column.stride + field.offset,
                        false);
    }
    body.append("' />\n");
    return true;
}

} // namespace

const EntryCodec kMaskArea{decodeRect, encodeArea};

} // namespace Media
} // namespace Params
} // namespace ZARIRI
