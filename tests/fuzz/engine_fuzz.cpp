// The codec engine on synthetic record tables: shapes no built table uses
// yet (repeated elements inside repeated elements, selection by channel and
// stream or by id with a bias, element texts at nested paths, bit ranges
// across bytes, odd offsets and strides, every conversion, flag and closing
// form). The front of the input draws a table and the values of a reply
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
using fuzz::ExactBuffer;

namespace {

constexpr uint8_t kFill = 0x5A;

const char *const kOddValues[] = {"", "0", "-1", "0x", "0x1f", "010", "08", "4294967296", "-2147483649",
                                  "18446744073709551616", "1e39", "-1e39", "nan", "-inf", "0.005", "255.255.255.255",
                                  "1.2.3", "ff:ff:ff:ff:ff:ff", "1-2-3-4-5-6", "0:0:0:0:0", "  7", "&amp;&lt;",
                                  "\xC3\x28", "9999999999999999999999"};

/** A record table drawn from the input, with the storage its spans point into. */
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
        const Span<Element> elements = keep(std::move(top));
        const uint8_t options = m_input.integral<uint8_t>()
                                & (kRootBare | kClearFirst | kRequireElement | kNullRecordCode | kNoRecordCheck);
        m_layout = RecordLayout{"CSynthetic", cursor, elements, elements, EncodeKind::Body,
                                m_input.boolean() ? Header::Gbk : Header::Utf8, options, {}, nullptr};
    }

    const RecordLayout &layout() const { return m_layout; }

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

    /** A field at @p offset; *@p lists tells which child lists the element
     *  has already (one segment list and one action list at most: both read
     *  all children of their name). */
    Field makeField(uint32_t offset, unsigned *lists)
    {
        static const Conv kConvs[] = {Conv::U,   Conv::U10,     Conv::S,       Conv::S10,      Conv::F,
                                      Conv::Ip,  Conv::Text,    Conv::Pw,      Conv::Mac,      Conv::MacKeep,
                                      Conv::MacDash, Conv::Bits, Conv::Segments, Conv::Actions, Conv::Fixed,
                                      Conv::Channel, Conv::Stream, Conv::Index};
        Conv conv = m_input.pick(kConvs);
        const unsigned list = conv == Conv::Segments ? 1u : conv == Conv::Actions ? 2u : 0u;
        if (*lists & list)
            conv = Conv::U;
        else
            *lists |= list;
        const bool number = conv == Conv::U || conv == Conv::U10 || conv == Conv::S || conv == Conv::S10;
        uint16_t width = 0, limit = 0;
        uint8_t shift = 0, flags = 0;
        Scale scale = Scale::None;
        switch (conv) {
        case Conv::U: case Conv::U10: case Conv::S: case Conv::S10:
            width = uint16_t(1u << m_input.inRange(0, 2));
            break;
        case Conv::F: case Conv::Ip: width = 4; break;
        case Conv::Text: case Conv::Pw:
            width = m_input.inRange<uint16_t>(1, 64);
            limit = m_input.boolean() ? 0 : m_input.inRange<uint16_t>(1, width);
            break;
        case Conv::Mac: case Conv::MacKeep: case Conv::MacDash: width = 6; break;
        case Conv::Bits:
            width = m_input.inRange<uint16_t>(1, 4);
            shift = m_input.inRange<uint8_t>(0, uint8_t(8 * width - 1));
            limit = m_input.inRange<uint16_t>(1, uint16_t(std::min(32, 8 * width - shift)));
            break;
        case Conv::Segments: width = uint16_t(8 * m_input.inRange(1, 4)); break;
        case Conv::Actions: width = uint16_t(4 * m_input.inRange(1, 8)); break;
        default: break;
        }
        const bool stored = width > 0;
        if (stored) {
            const uint8_t drawn = m_input.integral<uint8_t>();
            flags = drawn & (kDecodeOnly | kEncodeOnly);
            if ((drawn & kElementText) && (number || conv == Conv::Text || conv == Conv::Ip || conv == Conv::F))
                flags |= kElementText;
            if (number)
                flags |= drawn & (kDefaultOne | kPresence);
        } else {
            flags = kEncodeOnly;
        }
        if ((conv == Conv::U || conv == Conv::U10) && m_input.boolean())
            scale = m_input.boolean() ? Scale::Year1900 : Scale::Thousand;
        if (conv == Conv::F && m_input.boolean())
            scale = Scale::Hundred;
        const char *attr = name((flags & kElementText) ? 't' : 'f');
        if ((flags & kElementText) && m_input.boolean()) {
            m_names.push_back(std::string(attr) + "/" + name('t'));
            attr = m_names.back().c_str();
        }
        static const char *const kFixed[] = {"0", "1", "fixed text"};
        return Field{attr, uint16_t(offset), width, conv, flags, limit, shift, scale,
                     conv == Conv::Fixed ? m_input.pick(kFixed) : nullptr, nullptr};
    }

    /** An element of entry extent *@p entryExtent times its count (stride included) in *@p extent. */
    Element makeElement(int depth, bool top, uint32_t *extent)
    {
        static const Select kSelects[] = {Select::First, Select::Channel, Select::ChannelStream, Select::Position,
                                          Select::ById};
        static const Close kCloses[] = {Close::Empty, Close::EmptyTight, Close::EmptyBare, Close::Open,
                                        Close::OpenSpaced, Close::Open, Close::OpenSpaced};
        Element element{};
        element.name = name('e');
        element.select = m_input.pick(kSelects);
        element.close = m_input.pick(kCloses);
        const bool repeated = element.select == Select::Position || element.select == Select::ById;

        std::vector<Field> fields;
        uint32_t cursor = 0;
        // The arguments a table writes so that the entry is found again. An
        // entry written with its index as id is read back without a bias (the
        // written id is the bare index); with a bias the table writes no id.
        if (element.select == Select::Channel || element.select == Select::ChannelStream)
            fields.push_back(argument("ch", Conv::Channel));
        if (element.select == Select::ChannelStream || element.select == Select::ById)
            element.selectAttr = name('s');
        if (element.select == Select::ChannelStream)
            fields.push_back(argument(element.selectAttr, Conv::Stream));
        if (element.select == Select::ById) {
            element.idBias = m_input.inRange<uint16_t>(0, 2);
            if (element.idBias == 0)
                fields.push_back(argument(element.selectAttr, Conv::Index));
        }
        const int fieldCount = m_input.inRange(0, 6);
        unsigned lists = 0;
        for (int i = 0; i < fieldCount; ++i) {
            const uint32_t offset = cursor + m_input.inRange(0, 2);
            const Field field = makeField(offset, &lists);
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
        element.count = repeated ? m_input.inRange<uint16_t>(1, 4) : 1;
        element.stride = repeated ? uint16_t(cursor + m_input.inRange(0, 3)) : 0;
        *extent = repeated ? uint32_t(element.count) * element.stride : cursor;
        return element;
    }

    fuzz::Input &m_input;
    std::list<std::string> m_names;
    std::list<std::vector<Field>> m_fields;
    std::list<std::vector<Element>> m_elements;
    int m_next = 0;
    RecordLayout m_layout{};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const SyntheticLayout synthetic(input);
    const RecordLayout &layout = synthetic.layout();
    const uint32_t channel = input.inRange<uint32_t>(0, 3);
    const uint32_t stream = input.inRange<uint32_t>(0, 3);
    const uint32_t smaller = layout.size ? input.inRange<uint32_t>(0, layout.size - 1) : 0;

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
    QByteArray text = fuzz::replyDocument(layout.decode, choices);
    if (input.remaining() > 0) {
        const int at = input.inRange(0, int(text.size()));
        const std::string noise = input.rest();
        text.insert(at, QByteArray::fromStdString(noise));
    }
    KELVOR::CHXml document;
    document.ParseText(text);

    ExactBuffer record(layout.size, kFill);
    const int32_t result = DecodeRecord(layout, layout.decode, document, record.data(), layout.size, channel, stream);
    FUZZ_CHECK(result == ORKNET_OK || result == ORKNET_ERR_FAILED || result == ORKNET_DEV_NO_RECORD, "result %d",
               result);
    // A block too small for a field does not receive it: its bytes stay as
    // they were (cleared first by the tables that clear).
    const uint8_t untouched = (layout.options & kClearFirst) ? 0 : kFill;
    ExactBuffer part(smaller, kFill);
    FUZZ_CHECK(DecodeRecord(layout, layout.decode, document, part.data(), smaller, channel, stream) == result,
               "a smaller block changes the result");
    for (uint32_t i = 0; i < smaller; ++i)
        FUZZ_CHECK(part.data()[i] == record.data()[i] || part.data()[i] == untouched,
                   "byte %u of a %u-byte block is neither the record's nor untouched", i, smaller);

    QByteArray body;
    FUZZ_CHECK(EncodeRecord(layout, record.data(), body, channel, stream) == ORKNET_OK, "the record does not write");
    const fuzz::CodecCalls calls{
        layout.size,
        [&](const KELVOR::CHXml &doc, void *out, uint32_t n) {
            return DecodeRecord(layout, layout.decode, doc, out, n, channel, stream);
        },
        [&](const void *in, QByteArray &out) { return EncodeRecord(layout, in, out, channel, stream); }};
    fuzz::checkStable(calls, body);
    return 0;
}
