/*
 * Reads a parsed XML reply into a fixed-size binary record, and writes a record out as an XML
 * request body, in both cases by walking constant tables of Element and Field rows. Decoding runs
 * from DecodeRecord through decodeElement and decodeEntry to decodeField. decodeElement and
 * decodeEntry call each other for child elements at the same base offset, and a Target bounds
 * every byte written. Encoding runs from EncodeRecord through encodeElement to encodeEntry, which
 * emits the tag in the Style picked by the element's Body, then its attributes, content fields and
 * children. Arguments carry the call's channel and stream, plus an entry index that encoding sets
 * per entry.
 */
#include "params/codec.h"

#include <orknet/orknet_codes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

using KELVOR::CHXml;
using KELVOR::CHXmlChildIndex;
using KELVOR::CHXmlElement;

namespace ZARIRI {
namespace Params {

namespace {

using Fields::Source;

/** The record being read or written, with its bounds. */
struct Target
{
    uint8_t *record;
    uint32_t size;

    // Offset and width are added before comparing. For size 16, offset 12 with width 4 fits (16 <=
    // 16), while width 8 does not.
    bool holds(std::size_t offset, std::size_t width) const { return offset + width <= size; }
    /** The @p width bytes at @p offset, or null when they lie beyond the record. */
    uint8_t *at(std::size_t offset, std::size_t width) const { return holds(offset, width) ? record + offset : nullptr; }
};

// The value is the c.width-byte integer at base + c.offset, masked by Fields::BitMask(c.shift,
// c.bits) and shifted down by c.shift. An equals condition compares it with c.value; any other
// condition needs it to be nonzero. An empty condition always holds, and one that reaches past the
// record never does, so whatever it guards is skipped.
bool conditionHolds(const Condition &c, const uint8_t *record, std::size_t size, std::size_t base)
{
    if (c.empty())
        return true;
    if (base + c.offset + c.width > size)
        return false;
    const uint64_t value = (LoadInt(record + base + c.offset, c.width) & Fields::BitMask(c.shift, c.bits)) >> c.shift;
    return c.equals ? value == c.value : value != 0;
}

// Per-channel copies of a field sit channelStride bytes apart: base 0, offset 8, stride 4 and
// channel 2 give 16. With a stride of 0, every channel shares the same bytes.
std::size_t fieldOffset(const Field &field, std::size_t base, uint32_t channel)
{
    return base + field.offset + std::size_t(field.channelStride) * channel;
}

// ---- reading ------------------------------------------------------------------------

const char *pathOf(const Element &element, const CHXmlElement *parent)
{
    // An explicit path wins. Otherwise a nested element is found by its name below the parent, and
    // a top-level one by topPath from the document.
    if (element.path)
        return element.path;
    return parent ? element.name : element.topPath;
}

/** True for a field holding the text of a direct child of the node (a path of one step). */
bool childText(const Field &field)
{
    // For example "sys_cap_rotate" qualifies, while "rtmplink/av" needs a path search and does
    // not.
    return field.has(Fields::kElementText) && !std::strchr(field.attr, '/');
}

/** Entries with at least this many childText() fields look the children up in a CHXmlChildIndex. */
constexpr int kChildIndexFrom = 3;

// An element-text field takes the text found at attr (a path below the node). A content field
// takes the node's own text, and any other field takes the attribute named attr. Callers treat
// empty text as an absent value.
QByteArray valueText(const Field &field, const CHXml &doc, const CHXmlElement *node,
                     const CHXmlChildIndex *children)
{
    if (field.has(Fields::kElementText)) {
        // The index only answers single-step names, so deeper paths still go through SelectText.
        if (children && childText(field))
            return CHXml::ElementText(children->first(field.attr));
        return doc.SelectText(field.attr, node);
    }
    if (field.has(Fields::kContent))
        return CHXml::ElementText(node);
    return CHXml::ElementAttribute(node, field.attr);
}

// The steps keep this order. The preset is stored before the text is looked up, so an absent value
// leaves the preset rather than the old contents. A presence field stores 1 when text exists
// instead of converting it. A field whose bytes fall outside the record is skipped without error.
void decodeField(const Field &field, const CHXml &doc, const CHXmlElement *node, const CHXmlChildIndex *children,
                 const Target &target, std::size_t base, const Arguments &args)
{
    if (!field.decodes())
        return;
    uint8_t *dst = target.at(fieldOffset(field, base, args.channel), field.width);
    if (!dst)
        return;
    if (field.has(Fields::kPreset))
        StoreInt(dst, field.width, field.presetValue);
    const QByteArray text = valueText(field, doc, node, children);
    if (text.isEmpty())
        return;
    if (field.has(Fields::kPresence)) {
        StoreInt(dst, field.width, 1);
        return;
    }
    Fields::StoreWire(field, text, dst);
}

// A missing or empty attribute never matches, even when expected is 0.
bool attributeEquals(const CHXmlElement *node, const char *name, uint32_t expected)
{
    const QByteArray value = CHXml::ElementAttribute(node, name);
    return !value.isEmpty() && ReadUnsigned(value) == expected;
}

// Select::First takes the first node at the path. The other modes scan the nodes for a ch
// attribute equal to the channel and, for ChannelAnd, also an idAttr equal to the stream. Returns
// null when nothing matches.
const CHXmlElement *locate(const Element &element, const CHXml &doc, const CHXmlElement *parent, const char *path,
                           const Arguments &args)
{
    if (element.select == Select::First)
        return doc.SelectElement(path, parent);
    const auto nodes = doc.SelectNodes(path, parent);
    for (int i = 0; i < CHXml::NodeCount(nodes); ++i) {
        const CHXmlElement *node = CHXml::NodeElement(nodes, i);
        if (!attributeEquals(node, "ch", args.channel))
            continue;
        if (element.select == Select::ChannelAnd && !attributeEquals(node, element.idAttr, args.stream))
            continue;
        return node;
    }
    return nullptr;
}

/** The entry a node of a ById element fills; false when the node names none. */
bool entryById(const Element &element, const CHXmlElement *node, uint64_t *index)
{
    const QByteArray id = CHXml::ElementAttribute(node, element.idAttr);
    if (id.isEmpty())
        return false;
    // The index is id times idFactor, plus the second id when idAttr2 is set, minus idBias. Ids 2
    // and 3 with factor 8 and bias 1 give 2*8 + 3 - 1 = 18.
    uint64_t value = ReadUnsigned(id) * element.idFactor;
    if (element.idAttr2) {
        const QByteArray second = CHXml::ElementAttribute(node, element.idAttr2);
        if (second.isEmpty())
            return false;
        value += ReadUnsigned(second);
    }
    *index = value - element.idBias; // an id below the bias wraps and is skipped
    return true;
}

// Declared ahead because decodeEntry and decodeElement call each other for nested elements.
bool decodeElement(const Element &element, const CHXml &doc, const CHXmlElement *parent, const Target &target,
                   std::size_t base, const Arguments &args);

/** Reads @p node into the entry at @p base; false when the node lacks a required child. */
bool decodeEntry(const Element &element, const CHXml &doc, const CHXmlElement *node, const Target &target,
                 std::size_t base, const Arguments &args)
{
    // A custom decoder gets the bytes from base to the end of the record, capped at the stride
    // when one is set. Size 100 and base 40 give room 24 with stride 24, and 60 with stride 0. At
    // or past the end it is not called, yet the entry still reports complete.
    if (element.custom) {
        if (base < target.size) {
            const std::size_t room = std::min<std::size_t>(target.size - base, element.stride ? element.stride
                                                                                              : target.size - base);
            element.custom->decode(node, target.record + base, uint32_t(room), args);
        }
        return true;
    }
    // Many child texts (a capability list has dozens) are found through one
    // index of the node's children instead of a pass over them for each.
    std::optional<CHXmlChildIndex> children;
    // Built once per entry, so all lookups share one pass over the children.
    if (std::count_if(element.fields.begin(), element.fields.end(), childText) >= kChildIndexFrom)
        children.emplace(node);
    for (const Field &field : element.fields)
        decodeField(field, doc, node, children ? &*children : nullptr, target, base, args);
    // Every child is decoded even after one fails; only a missing required child marks the entry
    // incomplete.
    bool complete = true;
    for (const Element &child : element.children) {
        if (!decodeElement(child, doc, node, target, base, args) && (child.flags & kRequired))
            complete = false;
    }
    return complete;
}

/** Reads the node (or nodes) of @p element below @p parent; false when there is none (for a single
 *  element: or its node lacks a required child). */
bool decodeElement(const Element &element, const CHXml &doc, const CHXmlElement *parent, const Target &target,
                   std::size_t base, const Arguments &args)
{
    // Elements that are not read count as found, so they never trip kRequireElement.
    if (!element.decodes())
        return true;
    // The condition is read from the record being filled, so it sees fields decoded earlier or the
    // caller's prior bytes. An unmet condition also counts as found.
    if (!(element.flags & kWhenWriting) && !conditionHolds(element.when, target.record, target.size, base))
        return true;
    const char *path = pathOf(element, parent);
    const std::size_t first = base + element.offset;
    if (!element.repeated()) {
        const CHXmlElement *node = locate(element, doc, parent, path, args);
        return node && decodeEntry(element, doc, node, target, first, args);
    }
    // An entry's index is the node's position, or under ById the index entryById derives.
    const auto nodes = doc.SelectNodes(path, parent);
    const int found = CHXml::NodeCount(nodes);
    uint32_t read = 0;
    for (int i = 0; i < found; ++i) {
        const CHXmlElement *node = CHXml::NodeElement(nodes, i);
        uint64_t index = uint64_t(i);
        if (element.select == Select::ById && !entryById(element, node, &index))
            continue;
        // A count of 0 sets no upper bound. A wrapped ById index is very large and is dropped here
        // or by the bounds check below.
        if (element.count && index >= element.count)
            continue;
        // Entries lie stride bytes apart from first: first 4, index 3 and stride 20 put the entry
        // at 64.
        const std::size_t entry = first + std::size_t(index) * element.stride;
        if (!target.holds(entry, element.stride))
            continue; // the caller's buffer ends before this entry
        // Zeroing first keeps values from an earlier read out of fields this node lacks.
        if (element.flags & kClearEntry)
            std::memset(target.record + entry, 0, element.stride);
        decodeEntry(element, doc, node, target, entry, args);
        // Counts entries written, including ones missing a required child; skipped nodes are not
        // counted.
        ++read;
    }
    // The number of entries read goes into a 4-byte integer at countAt, when that fits in the
    // record.
    if (element.countAt != kNoCount) {
        if (uint8_t *count = target.at(base + element.countAt, 4))
            StoreInt(count, 4, read);
    }
    // True when any node matched the path, even if every one was skipped.
    return found > 0;
}

// ---- writing ------------------------------------------------------------------------

struct Style
{
    const char *lead;       ///< before "<name"
    const char *afterAttrs; ///< after the last attribute's closing quote
    const char *endLead;    ///< before "</name>"
    const char *endTail;    ///< after "</name>"
    // False for the self-closing styles, which write no content fields, children or end tag.
    bool hasEnd;
};

// Indexed by Body.
constexpr Style kStyles[] = {
    {"", " />\n", "", "", false}, // Empty
    {"", "/>\n", "", "", false},  // EmptyTight
    {"", "/>", "", "", false},    // EmptyBare
    {"", " />", "", "", false},   // EmptyBlank
    {" ", " />", "", "", false},  // Point
    {"", ">\n", "", "\n", true},  // Open
    {"", " >\n", "", "\n", true}, // OpenSpaced
    {"", " >", "", "\n", true},   // Pair
    {"", ">", "", "\n", true},    // Line
    {"", ">", "", "", true},      // Inline
    {"", ">", " ", "\n", true},   // Shape
};
// Keeps the table aligned with Body: adding a Body value without a style fails to compile.
static_assert(sizeof kStyles / sizeof kStyles[0] == std::size_t(Body::Shape) + 1, "one style per Body");

/** The value of a field that does not come from the record (a literal or an argument of the call). */
QByteArray sourcedText(const Field &field, const Arguments &args)
{
    // A literal takes precedence over the source. Fixed and Record give empty text here.
    if (const char *literal = field.literal())
        return QByteArray(literal);
    switch (field.source) {
    case Source::Channel: return QByteArray::number(args.channel);
    case Source::Stream: return QByteArray::number(args.stream);
    case Source::Index: return QByteArray::number(args.index);
    case Source::Fixed:
    case Source::Record: break;
    }
    return QByteArray();
}

/** Appends the value of @p field of the entry at @p base, escaped; false, appending nothing, when it is
 *  empty and the field is left out then. */
bool appendValue(QByteArray &body, const Field &field, const uint8_t *record, std::size_t base, const Arguments &args,
                 bool omitEmpty)
{
    // Literal and argument values ignore the record bytes at p. CDATA and sourced values are
    // always appended, even when empty. Only a record value can be left out, and only when
    // omitEmpty is set and it formats to empty text.
    const uint8_t *p = record + fieldOffset(field, base, args.channel);
    const bool sourced = field.literal() || field.source != Source::Record;
    if (field.has(Fields::kCData)) {
        AppendCData(body, sourced ? sourcedText(field, args) : Fields::FormatWire(field, p));
        return true;
    }
    if (sourced) {
        AppendAttributeValue(body, sourcedText(field, args));
        return true;
    }
    // Formats once to test for emptiness; AppendWire then writes the value itself.
    if (omitEmpty && Fields::FormatWire(field, p).isEmpty())
        return false;
    Fields::AppendWire(body, field, p);
    return true;
}

bool encodeElement(QByteArray &body, const Element &element, const uint8_t *record, std::size_t size,
                   std::size_t base, Arguments args);

bool encodeEntry(QByteArray &body, const Element &element, const uint8_t *record, std::size_t size,
                 std::size_t base, const Arguments &args)
{
    // A custom encoder writes the whole entry; the style, fields and children are not used.
    if (element.custom)
        return element.custom->encode(body, record + base, args);
    const Style &style = kStyles[std::size_t(element.body)];
    body.append(style.lead).append('<').append(element.name);
    bool first = true;
    // Each attribute opens with a space, or with "' " to close the previous value. Two attributes
    // therefore come out as <time year='…' month='…', and the final quote is added once after the
    // loop.
    for (const Field &field : element.fields) {
        if (!field.encodes() || field.has(Fields::kContent))
            continue;
        // Truncating to mark removes an omitted attribute together with its separator. first stays
        // unchanged, so the next attribute still opens correctly.
        const int mark = body.size();
        body.append(first ? " " : "' ").append(field.wireName(true)).append("='");
        if (!appendValue(body, field, record, base, args, field.has(Fields::kOmitEmpty))) {
            body.truncate(mark);
            continue;
        }
        first = false;
    }
    if (!first)
        body.append('\'');
    body.append(style.afterAttrs);
    if (!style.hasEnd)
        return true;
    // Content fields go between the start tag and the children.
    for (const Field &field : element.fields) {
        if (field.encodes() && field.has(Fields::kContent))
            appendValue(body, field, record, base, args, false);
    }
    // A failing child, such as a StreamEntry element with no entry for the stream, fails the whole
    // body.
    for (const Element &child : element.children) {
        if (!encodeElement(body, child, record, size, base, args))
            return false;
    }
    body.append(style.endLead).append("</").append(element.name).append('>').append(style.endTail);
    return true;
}

// Takes Arguments by value because it changes args.index per entry without touching the caller's
// copy.
bool encodeElement(QByteArray &body, const Element &element, const uint8_t *record, std::size_t size,
                   std::size_t base, Arguments args)
{
    // An element whose when condition fails is left out; this is not an error.
    if (!element.encodes() || !conditionHolds(element.when, record, size, base))
        return true;
    const std::size_t first = base + element.offset;
    uint32_t from = 0;
    // writeCount overrides count when set. Write::First writes entry 0 only, and StreamEntry only
    // the entry at the stream number: with count 4, stream 2 writes entry 2 and stream 4 fails.
    uint32_t entries = element.writeCount ? element.writeCount : element.count;
    if (element.write == Write::First) {
        entries = 1;
    } else if (element.write == Write::StreamEntry) {
        if (args.stream >= element.count)
            return false; // the record has no entry for this stream
        from = args.stream;
        entries = 1;
    }
    for (uint32_t i = from; i < from + entries; ++i) {
        const std::size_t entry = first + std::size_t(i) * element.stride;
        // entryIf is tested at each entry's own offset and skips the entries it rules out.
        if (!conditionHolds(element.entryIf, record, size, entry))
            continue;
        // Gives Index-sourced fields the entry number. A single element written with Write::All
        // keeps the index it inherited.
        if (element.repeated() || element.write != Write::All)
            args.index = i;
        if (!encodeEntry(body, element, record, size, entry, args))
            return false;
        if (element.trailer)
            body.append(element.trailer);
    }
    return true;
}

/** Room reserved for a body: most bodies fit without growing. */
constexpr int kBodyReserve = 256;

} // namespace

// The null check comes first, and kNullRecordCode picks its code. kNoRecordCheck turns a reply
// whose root/code equals ORKNET_DEV_NO_RECORD into that result before anything is written.
// Top-level elements are read in table order with base 0 and no parent. Under kRequireElement the
// first missing one returns ORKNET_ERR_FAILED, keeping what earlier elements wrote.
int32_t DecodeRecord(const RecordKind &kind, Span<Element> elements, const CHXml &doc, void *record,
                     uint32_t size, uint32_t channel, uint32_t stream)
{
    if (!record)
        return (kind.options & kNullRecordCode) ? ORKNET_ERR_NULL_RECORD : ORKNET_ERR_FAILED;
    if (kind.options & kNoRecordCheck) {
        const QByteArray code = doc.SelectText("root/code");
        // strtol reads the code in base 10; non-numeric text gives 0.
        if (!code.isEmpty() && std::strtol(code.constData(), nullptr, 10) == ORKNET_DEV_NO_RECORD)
            return ORKNET_DEV_NO_RECORD;
    }
    const Target target{static_cast<uint8_t *>(record), size};
    // Clears the smaller of the buffer and the kind's size, so a short buffer is not overrun.
    if (kind.options & kClearFirst)
        std::memset(record, 0, std::min(size, kind.size));
    const Arguments args{channel, stream, 0};
    for (const Element &element : elements) {
        const bool found = decodeElement(element, doc, nullptr, target, 0, args);
        if (!found && (kind.options & kRequireElement))
            return ORKNET_ERR_FAILED;
    }
    return ORKNET_OK;
}

// The encode mode is checked before the record, so EmptyOk succeeds even for a null record. The
// body is built in a local buffer and assigned only at the end, so a failure leaves the caller's
// body as it was. Conditions read the record up to kind.size.
int32_t EncodeRecord(const RecordKind &kind, const void *record, QByteArray &body, uint32_t channel,
                     uint32_t stream)
{
    if (kind.encode == Encode::Fails)
        return ORKNET_ERR_FAILED;
    if (kind.encode == Encode::EmptyOk) {
        body.clear();
        return ORKNET_OK;
    }
    if (!record)
        return ORKNET_ERR_FAILED;
    QByteArray out;
    out.reserve(kBodyReserve);
    // The declaration names GBK or utf-8 by the kind's header. Both variants open the root element
    // that every top-level element goes inside.
    out.append(kind.header == Header::Gbk ? "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n"
                                          : "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n");
    const auto *bytes = static_cast<const uint8_t *>(record);
    for (const Element &element : kind.elements) {
        // Each top-level element starts from index 0.
        if (!encodeElement(out, element, bytes, kind.size, 0, Arguments{channel, stream, 0}))
            return ORKNET_ERR_FAILED;
    }
    // kRootBare leaves out the final newline.
    out.append((kind.options & kRootBare) ? "</root>" : "</root>\n");
    body = out;
    return ORKNET_OK;
}

} // namespace Params
} // namespace ZARIRI
