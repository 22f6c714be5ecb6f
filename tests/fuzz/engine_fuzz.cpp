// The codec engine on synthetic record layouts: shapes no built kind uses
// yet (repeated elements inside repeated elements, selection by channel and
// stream or by id with a bias, element texts at nested paths, content and
// CDATA, bit ranges across bytes, odd offsets and strides, entries written
// first-only or counted, every conversion, most field flags and every body
// style). The front of the input draws a table and the values of a reply
// built from it; what is left is spliced into that reply. The record lies in
// a block of exactly its size. Properties: nothing is written outside the
// record or outside a smaller block (whose bytes are the record's or
// untouched); the record writes a well-formed body whose round trip settles.

#include "documents.h"
#include "fuzz_support.h"
#include "round_trip.h"

#include "params/codec.h"

#include <orknet/orknet_codes.h>


#include <list>
#include <string>
#include <vector>

using namespace ZARIRI::Params;
namespace Fields = ZARIRI::Fields;
using ZARIRI::Fields::Conv;
using ZARIRI::Fields::Scale;
using fuzz::ExactBuffer;

namespace {

constexpr uint8_t kFill = 0x5A;

const char *const kOddValues[] = {"", "0", "-1", "0x", "0x1f", "010", "08", "4294967296", "-2147483649",
                                  "18446744073709551616", "1e39", "-1e39", "nan", "-inf", "0.005", "255.255.255.255",
                                  "1.2.3", "ff:ff:ff:ff:ff:ff", "1-2-3-4-5-6", "0:0:0:0:0", "  7", "&amp;&lt;",
                                  "\xC3\x28", "9999999999999999999999"};

/** A record layout drawn from the input, with the storage its spans point into. */
class SyntheticLayout
{
public:
    explicit SyntheticLayout(fuzz::Input &input) : m_input(input)
    {
        std::vector<Element> top;
        uint32_t cursor = 0;
        const int count = m_input.inRange(1, 3);
        for (int i = 0; i < count; ++i) {
            uint32_t extent = 0;
            Element element = makeElement(0, true, &extent);
            element.offset = uint16_t(cursor + m_input.inRange(0, 3));
            cursor = element.offset + extent;
            top.push_back(element);
        }
        m_kind.name = "CSynthetic";
        m_kind.size = cursor;
        m_kind.elements = keep(std::move(top));
        m_kind.built = true;
        m_kind.header = m_input.boolean() ? Header::Gbk : Header::Utf8;
        m_kind.options = m_input.integral<uint8_t>()
                         & (kRootBare | kClearFirst | kRequireElement | kNullRecordCode | kNoRecordCheck);
    }

    const RecordKind &kind() const { return m_kind; }

private:
    const char *name(char prefix)
    {
        m_names.push_back(prefix + std::to_string(m_next++));
        return m_names.back().c_str();
    }

    Span<Field> keep(std::vector<Field> items)
    {
        m_fields.push_back(std::move(items));
        return Span<Field>(m_fields.back().data(), uint16_t(m_fields.back().size()));
    }
    Span<Element> keep(std::vector<Element> items)
    {
        m_elements.push_back(std::move(items));
        return Span<Element>(m_elements.back().data(), uint16_t(m_elements.back().size()));
    }

    /** A stored field at @p offset; *@p hasContent tells whether the element has its own text already. */
    Field makeField(uint32_t offset, bool *hasContent)
    {
        static const Conv kConvs[] = {Conv::Unsigned, Conv::Signed, Conv::Float,    Conv::Ipv4, Conv::Text,
                                      Conv::Password, Conv::Mac,    Conv::Bits,     Conv::Hex,  Conv::DateTime,
                                      Conv::Digits};
        Field f;
        f.conv = m_input.pick(kConvs);
        f.offset = uint16_t(offset);
        const bool integer = f.conv == Conv::Unsigned || f.conv == Conv::Signed;
        switch (f.conv) {
        case Conv::Unsigned: f.width = uint16_t(1u << m_input.inRange(0, 3)); break;
        case Conv::Signed: f.width = uint16_t(1u << m_input.inRange(0, 2)); break;
        case Conv::Float: case Conv::Ipv4: f.width = 4; break;
        case Conv::Text: case Conv::Password:
            f.width = m_input.inRange<uint16_t>(1, 48);
            f.limit = m_input.boolean() ? 0 : m_input.inRange<uint16_t>(1, f.width);
            break;
        case Conv::Mac: f.width = 6; break;
        case Conv::Bits:
            f.width = m_input.inRange<uint16_t>(1, 8);
            f.shift = m_input.inRange<uint8_t>(0, uint8_t(8 * f.width - 1));
            f.bits = m_input.inRange<uint8_t>(1, uint8_t(std::min(32, 8 * f.width - f.shift)));
            break;
        case Conv::Hex: f.width = m_input.inRange<uint16_t>(1, 16); break;
        case Conv::DateTime: f.width = 8; break;
        default: f.width = m_input.inRange<uint16_t>(1, 8); break; // Digits
        }
        const uint16_t drawn = m_input.integral<uint16_t>();
        f.flags = drawn & (Fields::kDecodeOnly | Fields::kEncodeOnly | Fields::kOmitEmpty);
        if (integer)
            f.flags |= drawn & (Fields::kBase10 | Fields::kPresence | Fields::kPreset);
        if (f.conv == Conv::Unsigned)
            f.flags |= drawn & (Fields::kWriteSigned | Fields::kNoMinus);
        if (f.conv == Conv::Mac)
            f.flags |= drawn & (Fields::kKeepLowBit | Fields::kDashes);
        if (f.conv == Conv::Text)
            f.flags |= drawn & Fields::kPrintable;
        if (f.has(Fields::kPresence))
            f.flags |= Fields::kDecodeOnly;
        if (f.has(Fields::kPreset))
            f.presetValue = m_input.integral<uint8_t>();
        const bool textLike = integer || f.conv == Conv::Text || f.conv == Conv::Float || f.conv == Conv::Ipv4;
        if (textLike && (drawn & Fields::kElementText)) {
            f.flags |= Fields::kElementText | Fields::kDecodeOnly;
        } else if (textLike && !*hasContent && (drawn & Fields::kContent)) {
            f.flags |= Fields::kContent | (drawn & Fields::kCData);
            *hasContent = true;
        }
        if (f.conv == Conv::Unsigned && m_input.boolean())
            f.scale = m_input.boolean() ? Scale::Year1900 : Scale::Thousand;
        if (f.conv == Conv::Float && m_input.boolean())
            f.scale = Scale::Hundred;
        f.attr = name(f.has(Fields::kElementText) ? 't' : 'f');
        if (f.has(Fields::kElementText) && m_input.boolean()) {
            m_names.push_back(std::string(f.attr) + "/" + name('t'));
            f.attr = m_names.back().c_str();
        }
        f.name = f.attr;
        return f;
    }

    /** A field without storage: a literal or an argument of the call. */
    Field makeSourced()
    {
        static const char *const kLiterals[] = {"0", "1", "fixed text"};
        switch (m_input.inRange(0, 3)) {
        case 0: return Fields::fixed(name('x'), m_input.pick(kLiterals));
        case 1: return Fields::channelArg(name('x'));
        case 2: return Fields::streamArg(name('x'));
        default: return Fields::indexArg(name('x'));
        }
    }

    /** An element; *@p extent receives the bytes its entries take. */
    Element makeElement(int depth, bool top, uint32_t *extent)
    {
        static const Select kSelects[] = {Select::First, Select::Channel, Select::ChannelAnd, Select::Position,
                                          Select::ById};
        static const Body kBodies[] = {Body::Empty, Body::EmptyTight, Body::EmptyBare, Body::EmptyBlank,
                                       Body::Point, Body::Open,       Body::OpenSpaced, Body::Pair,
                                       Body::Line,  Body::Inline,     Body::Shape};
        Element element;
        element.name = name('e');
        element.select = m_input.pick(kSelects);
        element.body = m_input.pick(kBodies);

        std::vector<Field> fields;
        uint32_t cursor = 0;
        // The arguments a table writes so that the entry is found again. An
        // entry written with its index as id is read back without a bias (the
        // written id is the bare index); with a bias the table writes no id.
        if (element.select == Select::Channel || element.select == Select::ChannelAnd)
            fields.push_back(Fields::channelArg("ch"));
        if (element.select == Select::ChannelAnd || element.select == Select::ById)
            element.idAttr = name('s');
        if (element.select == Select::ChannelAnd)
            fields.push_back(Fields::streamArg(element.idAttr));
        if (element.select == Select::ById) {
            element.idBias = m_input.inRange<uint16_t>(0, 2);
            if (element.idBias == 0)
                fields.push_back(Fields::indexArg(element.idAttr));
        }
        bool hasContent = false;
        const int fieldCount = m_input.inRange(0, 6);
        for (int i = 0; i < fieldCount; ++i) {
            if (m_input.inRange(0, 5) == 0) {
                fields.push_back(makeSourced());
                continue;
            }
            const uint32_t offset = cursor + m_input.inRange(0, 2);
            const Field field = makeField(offset, &hasContent);
            fields.push_back(field);
            cursor = std::max(cursor, offset + field.width);
        }
        std::vector<Element> children;
        const int childCount = depth < 2 ? m_input.inRange(0, 2) : 0;
        for (int i = 0; i < childCount; ++i) {
            uint32_t childExtent = 0;
            Element child = makeElement(depth + 1, false, &childExtent);
            child.offset = uint16_t(cursor);
            cursor += childExtent;
            children.push_back(child);
        }
        if (top && m_input.boolean()) {
            m_names.push_back(std::string("root/") + (m_input.boolean() ? "" : std::string(name('p')) + "/")
                              + element.name);
            element.path = m_names.back().c_str();
        } else if (!top && m_input.boolean()) {
            m_names.push_back(std::string(name('p')) + "/" + element.name);
            element.path = m_names.back().c_str();
        }
        element.fields = keep(std::move(fields));
        element.children = keep(std::move(children));
        if (m_input.boolean())
            element.flags |= kClearEntry;
        const bool repeated = element.repeated();
        element.count = repeated ? m_input.inRange<uint16_t>(1, 4) : 1;
        element.stride = repeated ? uint16_t(cursor + m_input.inRange(0, 3)) : 0;
        if (repeated && m_input.boolean()) {
            if (m_input.boolean())
                element.write = Write::First;
            else
                element.writeCount = m_input.inRange<uint16_t>(1, element.count);
        }
        *extent = repeated ? uint32_t(element.count) * element.stride : cursor;
        return element;
    }

    fuzz::Input &m_input;
    std::list<std::string> m_names;
    std::list<std::vector<Field>> m_fields;
    std::list<std::vector<Element>> m_elements;
    int m_next = 0;
    RecordKind m_kind;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const SyntheticLayout synthetic(input);
    const RecordKind &kind = synthetic.kind();
    const uint32_t channel = input.inRange<uint32_t>(0, 3);
    const uint32_t stream = input.inRange<uint32_t>(0, 3);
    const uint32_t smaller = kind.size ? input.inRange<uint32_t>(0, kind.size - 1) : 0;

    fuzz::DocumentChoices choices;
    choices.channel = channel;
    choices.stream = stream;
    choices.below = [&](uint32_t bound) { return bound ? input.inRange<uint32_t>(0, bound - 1) : 0; };
    choices.value = [&](const Field &field) -> QByteArray {
        switch (input.inRange(0, 3)) {
        case 0: return fuzz::plausibleValue(field, input.integral<uint8_t>());
        case 1: return input.pick(kOddValues);
        case 2: return QByteArray::fromStdString(input.text(80));
        default: return QByteArray::number(qlonglong(input.integral<int64_t>()));
        }
    };
    QByteArray text = fuzz::replyDocument(kind.elements, choices);
    if (input.remaining() > 0) {
        const int at = input.inRange(0, int(text.size()));
        const std::string noise = input.rest();
        text.insert(at, QByteArray::fromStdString(noise));
    }
    KELVOR::CHXml document;
    document.ParseText(text);

    ExactBuffer record(kind.size, kFill);
    const int32_t result = DecodeRecord(kind, kind.elements, document, record.data(), kind.size, channel, stream);
    FUZZ_CHECK(result == ORKNET_OK || result == ORKNET_ERR_FAILED || result == ORKNET_DEV_NO_RECORD, "result %d",
               result);
    // A block too small for a field does not receive it: its bytes stay as
    // they were (cleared first by the tables that clear).
    const uint8_t untouched = (kind.options & kClearFirst) ? 0 : kFill;
    ExactBuffer part(smaller, kFill);
    FUZZ_CHECK(DecodeRecord(kind, kind.elements, document, part.data(), smaller, channel, stream) == result,
               "a smaller block changes the result");
    for (uint32_t i = 0; i < smaller; ++i)
        FUZZ_CHECK(part.data()[i] == record.data()[i] || part.data()[i] == untouched,
                   "byte %u of a %u-byte block is neither the record's nor untouched", i, smaller);

    QByteArray body;
    FUZZ_CHECK(EncodeRecord(kind, record.data(), body, channel, stream) == ORKNET_OK, "the record does not write");
    const fuzz::CodecCalls calls{
        kind.size,
        [&](const KELVOR::CHXml &doc, void *out, uint32_t n) {
            return DecodeRecord(kind, kind.elements, doc, out, n, channel, stream);
        },
        [&](const void *in, QByteArray &out) { return EncodeRecord(kind, in, out, channel, stream); }};
    fuzz::checkStable(calls, body);
    return 0;
}
