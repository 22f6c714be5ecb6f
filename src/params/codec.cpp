#include "params/codec.h"

#include <orknet/orknet_codes.h>

#include "pwencrypt.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#ifdef _WIN32
#  include <winsock2.h>
#else
#  include <arpa/inet.h>
#endif

using KELVOR::CHXml;
using KELVOR::CHXmlElement;

namespace ZARIRI {
namespace Params {

// ---- texts ------------------------------------------------------------------

void AppendCData(QByteArray &body, const QByteArray &text)
{
    QByteArray safe = text;
    // "]]>" would end the section: end it after "]]" and open a new one for ">".
    safe.replace("]]>", "]]]]><![CDATA[>");
    body.append("<![CDATA[").append(safe).append("]]>");
}

namespace {

using CipherFunction = int32_t(PWENCRYPT_CALL *)(const void *, uint32_t, void *, uint32_t, uint32_t *);

// Both password wrappers: an output of 2 * L + 1 zero bytes, the library's
// result and length ignored, the output taken up to its first zero byte.
QByteArray runCipher(CipherFunction function, const QByteArray &input)
{
    if (input.isEmpty())
        return QByteArray();
    const uint32_t length = uint32_t(input.size());
    QByteArray output(int(2 * length + 1), '\0');
    uint32_t written = 0;
    function(input.constData(), length, output.data(), uint32_t(output.size()), &written);
    return QByteArray(output.constData(), int(strnlen(output.constData(), std::size_t(output.size()))));
}

} // namespace

QByteArray EncipherText(const QByteArray &plain)
{
    return runCipher(PwEncodeText, plain);
}

QByteArray DecipherText(const QByteArray &cipher)
{
    return runCipher(PwDecodeText, cipher);
}

// ---- numbers and addresses ------------------------------------------------

uint32_t ReadIpv4(const QByteArray &text)
{
    return ntohl(inet_addr(text.constData()));
}

QByteArray FormatIpv4(uint32_t address)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF);
    return QByteArray(buffer);
}

// ---- schedule segments and action lists -------------------------------------

void ReadSegment(const CHXmlElement *node, ScheduleSegment *segment)
{
    if (!node || !segment)
        return;
    std::memset(segment->bits, 0, sizeof segment->bits);
    for (const SegmentPart &part : kSegmentParts) {
        const QByteArray value = CHXml::ElementAttribute(node, part.attr);
        if (!value.isEmpty())
            SetSegmentValue(*segment, part, uint32_t(ReadUnsigned(value)));
    }
}

void WriteSegments(QByteArray &body, const ScheduleSegment *segments, int count)
{
    for (int i = 0; i < count; ++i) {
        const ScheduleSegment &segment = segments[i];
        if (SegmentValue(segment, kSegmentParts[0]) == 0)
            continue;
        body.append("<segment id='").append(QByteArray::number(i));
        for (const SegmentPart &part : kSegmentParts)
            body.append("' ").append(part.attr).append("='").append(QByteArray::number(SegmentValue(segment, part)));
        body.append("' ></segment>\n");
    }
}

void WriteActions(QByteArray &body, const uint8_t *actions, int count)
{
    for (int i = 0; i < count; ++i) {
        const int32_t id = int32_t(uint32_t(LoadInt(actions + 4 * i, 4)));
        body.append("<action>").append(QByteArray::number(id)).append("</action>\n");
    }
}

// ---- the engine -----------------------------------------------------------------

namespace {

/** The record being read or written, with its bounds. */
struct Target
{
    uint8_t *record;
    uint32_t size;

    /** The @p width bytes at @p offset, or null when they lie beyond the record. */
    uint8_t *at(std::size_t offset, std::size_t width) const
    {
        return offset + width <= size ? record + offset : nullptr;
    }
};

QByteArray pathOf(const Element &element, const CHXmlElement *parent)
{
    if (element.path)
        return QByteArray(element.path);
    return parent ? QByteArray(element.name) : QByteArray("root/").append(element.name);
}

uint64_t scaled(uint64_t value, Scale scale)
{
    switch (scale) {
    case Scale::Year1900: return value - 1900;
    case Scale::Thousand: return value / 1000;
    default: return value;
    }
}

/** @p value as a float; beyond the float range it is the infinity of its sign
 *  (what the hardware gives, without the undefined narrowing). */
float narrowToFloat(double value)
{
    if (value > double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (value < -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return float(value);
}

void decodeValue(const Field &field, uint8_t *dst, const QByteArray &value)
{
    switch (field.conv) {
    case Conv::U: StoreInt(dst, field.width, scaled(ReadUnsigned(value, 0), field.scale)); break;
    case Conv::U10: StoreInt(dst, field.width, scaled(ReadUnsigned(value, 10), field.scale)); break;
    case Conv::S: StoreInt(dst, field.width, uint64_t(ReadSigned(value, 0))); break;
    case Conv::S10: StoreInt(dst, field.width, uint64_t(ReadSigned(value, 10))); break;
    case Conv::F: {
        float number = narrowToFloat(std::atof(value.constData()));
        if (field.scale == Scale::Hundred)
            number = narrowToFloat(double(number) * 100.0);
        std::memcpy(dst, &number, sizeof number);
        break;
    }
    case Conv::Ip: StoreInt(dst, 4, ReadIpv4(value)); break;
    case Conv::Text:
        CopyBounded(reinterpret_cast<char *>(dst), value.constData(), field.limit ? field.limit : field.width);
        break;
    case Conv::Pw: {
        const QByteArray plain = DecipherText(value);
        const std::size_t room = field.limit ? field.limit : field.width;
        const std::size_t length = std::min(std::size_t(plain.size()), room);
        std::memcpy(dst, plain.constData(), length);
        if (length < field.width)
            dst[length] = 0;
        break;
    }
    case Conv::Mac:
    case Conv::MacKeep:
    case Conv::MacDash:
        if (ReadMac(value, field.conv == Conv::MacDash ? '-' : ':', dst) && field.conv == Conv::Mac)
            dst[0] &= 0xFE;
        break;
    case Conv::Bits: {
        const uint64_t mask = ((uint64_t(1) << field.limit) - 1) << field.shift;
        const uint64_t word = (LoadInt(dst, field.width) & ~mask) | ((ReadUnsigned(value) << field.shift) & mask);
        StoreInt(dst, field.width, word);
        break;
    }
    default: break;
    }
}

void decodeField(const Field &field, const CHXml &doc, const CHXmlElement *node, const Target &target,
                 std::size_t base)
{
    if (!field.decodes())
        return;
    uint8_t *dst = target.at(base + field.offset, field.width);
    if (!dst)
        return;
    if (field.flags & kDefaultOne)
        StoreInt(dst, field.width, 1);
    if (field.conv == Conv::Segments || field.conv == Conv::Actions) {
        const bool segments = field.conv == Conv::Segments;
        const auto nodes = doc.SelectNodes(segments ? "segment" : "action", node);
        const int count = std::min(CHXml::NodeCount(nodes), int(field.width / (segments ? 8 : 4)));
        for (int i = 0; i < count; ++i) {
            const CHXmlElement *item = CHXml::NodeElement(nodes, i);
            if (segments) {
                ReadSegment(item, reinterpret_cast<ScheduleSegment *>(dst + 8 * i));
            } else {
                const QByteArray value = CHXml::ElementText(item);
                if (!value.isEmpty())
                    StoreInt(dst + 4 * i, 4, ReadUnsigned(value));
            }
        }
        return;
    }
    const QByteArray value = (field.flags & kElementText) ? doc.SelectText(field.attr, node)
                                                          : CHXml::ElementAttribute(node, field.attr);
    if (value.isEmpty())
        return;
    if (field.flags & kPresence)
        StoreInt(dst, field.width, 1);
    else
        decodeValue(field, dst, value);
}

bool attributeEquals(const CHXmlElement *node, const char *name, uint32_t expected)
{
    const QByteArray value = CHXml::ElementAttribute(node, name);
    return !value.isEmpty() && ReadUnsigned(value) == expected;
}

const CHXmlElement *locate(const Element &element, const CHXml &doc, const CHXmlElement *parent,
                           const QByteArray &path, uint32_t channel, uint32_t stream)
{
    if (element.select != Select::Channel && element.select != Select::ChannelStream)
        return doc.SelectElement(path, parent);
    const auto nodes = doc.SelectNodes(path, parent);
    for (int i = 0; i < CHXml::NodeCount(nodes); ++i) {
        const CHXmlElement *node = CHXml::NodeElement(nodes, i);
        if (!attributeEquals(node, "ch", channel))
            continue;
        if (element.select == Select::ChannelStream && !attributeEquals(node, element.selectAttr, stream))
            continue;
        return node;
    }
    return nullptr;
}

bool decodeElement(const Element &element, const CHXml &doc, const CHXmlElement *parent, const Target &target,
                   std::size_t base, uint32_t channel, uint32_t stream);

void decodeEntry(const Element &element, const CHXml &doc, const CHXmlElement *node, const Target &target,
                 std::size_t base, uint32_t channel, uint32_t stream)
{
    for (const Field &field : element.fields)
        decodeField(field, doc, node, target, base);
    for (const Element &child : element.children)
        decodeElement(child, doc, node, target, base, channel, stream);
}

bool decodeElement(const Element &element, const CHXml &doc, const CHXmlElement *parent, const Target &target,
                   std::size_t base, uint32_t channel, uint32_t stream)
{
    const QByteArray path = pathOf(element, parent);
    base += element.offset;
    if (element.select != Select::Position && element.select != Select::ById) {
        const CHXmlElement *node = locate(element, doc, parent, path, channel, stream);
        if (node)
            decodeEntry(element, doc, node, target, base, channel, stream);
        return node != nullptr;
    }
    const auto nodes = doc.SelectNodes(path, parent);
    for (int i = 0; i < CHXml::NodeCount(nodes); ++i) {
        const CHXmlElement *node = CHXml::NodeElement(nodes, i);
        uint64_t index = uint64_t(i);
        if (element.select == Select::ById) {
            const QByteArray id = CHXml::ElementAttribute(node, element.selectAttr);
            if (id.isEmpty())
                continue;
            index = ReadUnsigned(id) - element.idBias; // an id below the bias wraps and is skipped
        }
        if (index >= element.count)
            continue;
        decodeEntry(element, doc, node, target, base + index * element.stride, channel, stream);
    }
    return CHXml::NodeCount(nodes) > 0;
}

// ---- writing ------------------------------------------------------------------

struct Arguments
{
    uint32_t channel;
    uint32_t stream;
    uint32_t index;
};

void appendValue(QByteArray &body, const Field &field, const uint8_t *src, const Arguments &args)
{
    switch (field.conv) {
    case Conv::U:
    case Conv::U10:
    case Conv::Bits: body.append(QByteArray::number(WireUnsigned(field, src))); break;
    case Conv::S:
    case Conv::S10: body.append(QByteArray::number(qint64(WireSigned(field, src)))); break;
    case Conv::F: {
        float number;
        std::memcpy(&number, src, sizeof number);
        double value = number;
        if (field.scale == Scale::Hundred)
            value /= 100.0;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
        body.append(buffer);
        break;
    }
    case Conv::Ip: body.append(FormatIpv4(uint32_t(LoadInt(src, 4)))); break;
    case Conv::Text: AppendAttributeValue(body, reinterpret_cast<const char *>(src), field.width); break;
    case Conv::Pw: {
        // A password that fills its field has no terminator: encipher a copy one byte longer.
        QByteArray plain(int(field.width) + 1, '\0');
        std::memcpy(plain.data(), src, field.width);
        plain.truncate(int(strnlen(plain.constData(), field.width)));
        AppendAttributeValue(body, EncipherText(plain));
        break;
    }
    case Conv::Mac:
    case Conv::MacKeep:
    case Conv::MacDash: body.append(FormatMac(src)); break;
    case Conv::Fixed: body.append(field.fixed); break;
    case Conv::Channel: body.append(QByteArray::number(args.channel)); break;
    case Conv::Stream: body.append(QByteArray::number(args.stream)); break;
    case Conv::Index: body.append(QByteArray::number(args.index)); break;
    default: break;
    }
}

void encodeElement(QByteArray &body, const Element &element, const uint8_t *record, std::size_t base,
                   uint32_t channel, uint32_t stream);

void encodeEntry(QByteArray &body, const Element &element, const uint8_t *record, std::size_t base,
                 const Arguments &args)
{
    body.append('<').append(element.name);
    bool first = true;
    for (const Field &field : element.fields) {
        if (!field.encodes() || field.isContent())
            continue;
        body.append(first ? " " : "' ").append(field.attr).append("='");
        appendValue(body, field, record + base + field.offset, args);
        first = false;
    }
    const char *quote = first ? "" : "'";
    switch (element.close) {
    case Close::Empty: body.append(quote).append(" />\n"); return;
    case Close::EmptyTight: body.append(quote).append("/>\n"); return;
    case Close::EmptyBare: body.append(quote).append("/>"); return;
    case Close::Open: body.append(quote).append(">\n"); break;
    case Close::OpenSpaced: body.append(quote).append(" >\n"); break;
    }
    for (const Field &field : element.fields) {
        if (!field.encodes())
            continue;
        if (field.conv == Conv::Actions)
            WriteActions(body, record + base + field.offset, field.width / 4);
        else if (field.conv == Conv::Segments)
            WriteSegments(body, reinterpret_cast<const ScheduleSegment *>(record + base + field.offset),
                          field.width / 8);
    }
    for (const Element &child : element.children)
        encodeElement(body, child, record, base, args.channel, args.stream);
    body.append("</").append(element.name).append(">\n");
}

void encodeElement(QByteArray &body, const Element &element, const uint8_t *record, std::size_t base,
                   uint32_t channel, uint32_t stream)
{
    for (uint32_t i = 0; i < element.count; ++i)
        encodeEntry(body, element, record, base + element.offset + i * element.stride, {channel, stream, i});
}

} // namespace

int32_t DecodeRecord(const RecordLayout &layout, Span<Element> elements, const CHXml &doc, void *record,
                     uint32_t size, uint32_t channel, uint32_t stream)
{
    if (!record)
        return (layout.options & kNullRecordCode) ? ORKNET_ERR_NULL_RECORD : ORKNET_ERR_FAILED;
    if (layout.options & kNoRecordCheck) {
        const QByteArray code = doc.SelectText("root/code");
        if (!code.isEmpty() && std::strtol(code.constData(), nullptr, 10) == ORKNET_DEV_NO_RECORD)
            return ORKNET_DEV_NO_RECORD;
    }
    const Target target{static_cast<uint8_t *>(record), size};
    if (layout.options & kClearFirst)
        std::memset(record, 0, std::min(size, layout.size));
    for (const Element &element : elements) {
        const bool found = decodeElement(element, doc, nullptr, target, 0, channel, stream);
        if (!found && (layout.options & kRequireElement))
            return ORKNET_ERR_FAILED;
    }
    return ORKNET_OK;
}

int32_t EncodeRecord(const RecordLayout &layout, const void *record, QByteArray &body, uint32_t channel,
                     uint32_t stream)
{
    if (layout.encodeKind == EncodeKind::Fails)
        return ORKNET_ERR_FAILED;
    if (layout.encodeKind == EncodeKind::EmptyOk) {
        body.clear();
        return ORKNET_OK;
    }
    if (!record)
        return ORKNET_ERR_FAILED;
    body = layout.header == Header::Gbk ? QByteArray("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n")
                                      : QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n");
    for (const Element &element : layout.encode)
        encodeElement(body, element, static_cast<const uint8_t *>(record), 0, channel, stream);
    body.append((layout.options & kRootBare) ? "</root>" : "</root>\n");
    return ORKNET_OK;
}

} // namespace Params
} // namespace ZARIRI
