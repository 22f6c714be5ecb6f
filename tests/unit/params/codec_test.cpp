// The codec engine: conversions in both directions, escaping, the special
// shapes (schedule segments, action lists), repeated and per-channel
// elements, and the record bounds.

#include "params/codec.h"
#include "params/schedule.h"

#include "test_support.h"

#include <orknet/orknet_codes.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace ZARIRI::Params;
using paramtest::Reply;

namespace {

using namespace ZARIRI::Fields;
using ZARIRI::Params::Body;
using ZARIRI::Params::element;
using ZARIRI::Params::Element;
using ZARIRI::Params::RecordKind;

// Checks the generic record codec (DecodeRecord, EncodeRecord and their escaping and copy helpers)
// against hand-made record kinds. Each kind pairs a packed struct with a table of Elements and
// Fields that map bytes to attributes, element texts or child elements, and makeKind turns such a
// table into a kind ready for use. Decode tests fill the record with a marker byte and compare hex
// dumps, so every byte a reply must not reach is checked too. Encode tests pin the whole body,
// including header, spacing and line feeds, and several tests feed an encoded body back through
// decoding.
#define M(Type, member) ORKNET_MEMBER(Type, member)

// Starts from a pending kind of the given name, then fills in the size and element table and flags
// it as built.
RecordKind makeKind(const char *name, uint32_t size, Span<Element> elements)
{
    RecordKind kind = ZARIRI::Params::pending(name);
    kind.size = size;
    kind.elements = elements;
    kind.built = true;
    return kind;
}

#pragma pack(push, 1)
// Packed, so the offsetof values below match the bytes the expected hex dumps read: one member per
// conversion kind, with no padding between them.
struct Probe
{
    uint8_t u8;
    uint16_t u16;
    uint32_t u32;
    int32_t s32;
    uint32_t ip;
    char text[8];
    uint8_t mac[6];
    uint8_t bits;
    float f;
    uint8_t year;
    uint8_t when[8];
    uint8_t grid[4];
    uint8_t digits[3];
    uint8_t segment[8];
};
#pragma pack(pop)

/** A record of one element "probe" with a single field, for one conversion case. */
struct OneField
{
    // The field is copied into this object, and kind points at this object's own elements array.
    explicit OneField(const Field &field) : fields{field}
    {
        elements[0] = element("probe", fields);
        kind = makeKind("Probe", sizeof(Probe), elements);
    }
    Field fields[1];
    Element elements[1];
    RecordKind kind;
};

struct DecodeCase
{
    const char *name;
    Field field;
    const char *value;       // attribute value in the reply
    unsigned char fill;      // the record's bytes before decoding
    std::size_t offset;      // where to look
    const char *expectedHex; // the field's bytes afterwards
};

const DecodeCase kDecodeCases[] = {
    {"auto base octal", number("v", M(Probe, u8)), "010", 0xAA, offsetof(Probe, u8), "08"},
    {"auto base hex", number("v", M(Probe, u8)), "0x10", 0xAA, offsetof(Probe, u8), "10"},
    {"base 10 keeps the zero", number("v", M(Probe, u8)).base10(), "010", 0xAA, offsetof(Probe, u8), "0a"},
    {"truncated to 8 bits", number("v", M(Probe, u8)), "300", 0xAA, offsetof(Probe, u8), "2c"},
    {"truncated to 16 bits", number("v", M(Probe, u16)), "65537", 0xAA, offsetof(Probe, u16), "0100"},
    {"little-endian 32 bits", number("v", M(Probe, u32)), "0x01020304", 0, offsetof(Probe, u32), "04030201"},
    {"leading garbage is 0", number("v", M(Probe, u32)), "abc", 0xAA, offsetof(Probe, u32), "00000000"},
    {"minus reads 0 where refused", number("v", M(Probe, u32)).noMinus(), "-5", 0xAA, offsetof(Probe, u32),
     "00000000"},
    {"signed", signedNumber("v", M(Probe, s32)), "-2", 0, offsetof(Probe, s32), "feffffff"},
    {"ipv4 host order", ipv4("v", M(Probe, ip)), "192.168.1.2", 0, offsetof(Probe, ip), "0201a8c0"},
    {"ipv4 unparsable is all ones", ipv4("v", M(Probe, ip)), "not-an-address", 0, offsetof(Probe, ip), "ffffffff"},
    {"text cut at width - 1", text("v", M(Probe, text)), "abcdefghij", 0xAA, offsetof(Probe, text),
     "61626364656667" "00"},
    {"short text zero-filled", text("v", M(Probe, text)), "ab", 0xAA, offsetof(Probe, text), "6162000000000000"},
    {"text limit below width", text("v", M(Probe, text), 4), "abcdefgh", 0xAA, offsetof(Probe, text),
     "616263" "00" "aaaaaaaa"},
    {"printable text blanks the rest", text("v", M(Probe, text)).printable(), "a\tb\xc3\xa9", 0xAA,
     offsetof(Probe, text), "6120622000000000"},
    {"mac clears the low bit", mac("v", M(Probe, mac)), "03:11:22:33:44:55", 0, offsetof(Probe, mac),
     "021122334455"},
    {"mac keep", mac("v", M(Probe, mac)).keepLowBit(), "03:11:22:33:44:55", 0, offsetof(Probe, mac),
     "031122334455"},
    {"mac incomplete changes nothing", mac("v", M(Probe, mac)), "03:11:22", 0xAA, offsetof(Probe, mac),
     "aaaaaaaaaaaa"},
    {"mac with dashes", mac("v", M(Probe, mac)).dashes(), "0a-0b-0c-0d-0e-0f", 0, offsetof(Probe, mac),
     "0a0b0c0d0e0f"},
    {"mac dash pattern refuses colons", mac("v", M(Probe, mac)).dashes(), "0a:0b:0c:0d:0e:0f", 0xAA,
     offsetof(Probe, mac), "aaaaaaaaaaaa"},
    {"bit-field keeps other bits", bits("v", M(Probe, bits), 2, 3), "7", 0x81, offsetof(Probe, bits), "9d"},
    {"bit-field masks the value", bits("v", M(Probe, bits), 0, 6), "75", 0xC0, offsetof(Probe, bits), "cb"},
    {"year from 1900", number("v", M(Probe, year)).year1900(), "2026", 0, offsetof(Probe, year), "7e"},
    {"thousandths stored whole", number("v", M(Probe, u32)).thousand(), "60000", 0, offsetof(Probe, u32),
     "3c000000"},
    {"an interval too long saturates", number("v", M(Probe, u16)).thousand(), "99999999000", 0,
     offsetof(Probe, u16), "ffff"},
    {"float", real("v", M(Probe, f)), "1.5", 0, offsetof(Probe, f), "0000c03f"},
    {"float in hundredths", real("v", M(Probe, f)).hundred(), "0.75", 0, offsetof(Probe, f), "00009642"},
    {"float beyond range is infinity", real("v", M(Probe, f)), "1e39", 0, offsetof(Probe, f), "0000807f"},
    {"float below range is minus infinity", real("v", M(Probe, f)), "-1e400", 0, offsetof(Probe, f), "000080ff"},
    {"a score beyond range is infinity", real("v", M(Probe, f)).hundred(), "1e37", 0, offsetof(Probe, f),
     "0000807f"},
    {"hex bytes", hexBytes("v", M(Probe, grid)), "AB01fF00", 0xEE, offsetof(Probe, grid), "ab01ff00"},
    {"hex stops at a bad pair", hexBytes("v", M(Probe, grid)), "ab0zff", 0xEE, offsetof(Probe, grid), "abeeeeee"},
    {"hex stops at the field's end", hexBytes("v", M(Probe, grid)), "0102030405", 0xEE, offsetof(Probe, grid),
     "01020304"},
    {"date and time", dateTime("v", M(Probe, when)), "20260102030405678", 0xEE, offsetof(Probe, when),
     "7e0102ee030485a9"},
    {"a short date and time zeroes what is missing", dateTime("v", M(Probe, when)), "2026010", 0xEE,
     offsetof(Probe, when), "7e0100ee00000000"},
    {"a date and time read up to its first non-digit", dateTime("v", M(Probe, when)), "2026x1020304", 0xEE,
     offsetof(Probe, when), "7e0000ee00000000"},
    {"digits", digits("v", M(Probe, digits)), "1234", 0xEE, offsetof(Probe, digits), "010203"},
    {"short digits keep the rest", digits("v", M(Probe, digits)), "7", 0xEE, offsetof(Probe, digits), "07eeee"},
    {"minutes of the day", minutesOfDay("v", M(Probe, segment), 6, 5, 11, 6), "1110", 0, offsetof(Probe, segment),
     "80f4000000000000"},
    {"empty value leaves the field", number("v", M(Probe, u32)), "", 0xAA, offsetof(Probe, u32), "aaaaaaaa"},
};

// Cases print as their name: the test list stays readable and stable.
void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class DecodeConversion : public ::testing::TestWithParam<DecodeCase>
{
};

// Each case fills a whole Probe with its fill byte, decodes one attribute, and compares only the
// bytes at its offset, half as many as the expected hex has digits.
TEST_P(DecodeConversion, StoresTheField)
{
    const DecodeCase &c = GetParam();
    OneField record(c.field);
    const QByteArray xml = QByteArray("<root><probe v='") + c.value + "'/></root>";
    Reply reply(xml.constData());
    ASSERT_TRUE(reply.parsed);
    Probe probe;
    std::memset(&probe, c.fill, sizeof probe);
    ASSERT_EQ(DecodeRecord(record.kind, record.kind.elements, reply.doc, &probe, sizeof probe, 0, 0), ORKNET_OK);
    const std::size_t width = std::strlen(c.expectedHex) / 2;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&probe) + c.offset, int(width)).toHex().toStdString(),
              c.expectedHex);
}

// Test names allow only letters, digits and underscores, so every other character of a case name
// becomes '_'.
INSTANTIATE_TEST_SUITE_P(Conversions, DecodeConversion, ::testing::ValuesIn(kDecodeCases),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

struct EncodeCase
{
    Field field;
    const char *expected; // the attribute's value in the body
};

// One Probe holds every member's value; each case encodes it through a single field and compares
// the attribute text, with channel 3 and stream 9 passed in.
TEST(EncodeConversion, WritesEachKind)
{
    Probe probe{};
    probe.u8 = 200;
    probe.u16 = 0x1234;
    probe.u32 = 3000000000u;
    probe.s32 = -7;
    probe.ip = 0xC0A80101;
    std::memcpy(probe.text, "a'<&\">", 7);
    const uint8_t address[6] = {0x02, 0x11, 0xAB, 0x33, 0x44, 0x55};
    std::memcpy(probe.mac, address, sizeof address);
    // Two high bits outside the six-bit field, which the bits case must not write: it gives 11.
    probe.bits = 0xC0 | 11;
    probe.f = 1.5f;
    probe.year = 126;
    const uint8_t when[8] = {126, 1, 2, 0xEE, 3, 4, 0x85, 0xA9};
    std::memcpy(probe.when, when, sizeof when);
    const uint8_t grid[4] = {0xAB, 0x01, 0x00, 0xFF};
    std::memcpy(probe.grid, grid, sizeof grid);
    const uint8_t digitBytes[3] = {1, 2, 3};
    std::memcpy(probe.digits, digitBytes, sizeof digitBytes);
    probe.segment[0] = 0x80; // hour 18, minute 30
    probe.segment[1] = 0xF4;

    const EncodeCase cases[] = {
        {number("v", M(Probe, u8)), "200"},
        {number("v", M(Probe, u16)), "4660"},
        {number("v", M(Probe, u32)), "3000000000"},
        {number("v", M(Probe, u32)).writeSigned(), "-1294967296"},
        {signedNumber("v", M(Probe, s32)), "-7"},
        {ipv4("v", M(Probe, ip)), "192.168.1.1"},
        {text("v", M(Probe, text)), "a&apos;&lt;&amp;&quot;&gt;"},
        {mac("v", M(Probe, mac)), "02:11:AB:33:44:55"},
        {bits("v", M(Probe, bits), 0, 6), "11"},
        {real("v", M(Probe, f)), "1.50"},
        {real("v", M(Probe, f)).hundred(), "0.01"},
        {number("v", M(Probe, year)).year1900(), "2026"},
        {number("v", M(Probe, u16)).thousand(), "4660000"},
        {number("v", M(Probe, u32)).thousand(), "4294967295"},
        // 8 bytes: a value whose thousandfold exceeds the 64-bit range saturates too.
        {number("v", part("when", offsetof(Probe, when), 8)).thousand(), "4294967295"},
        {dateTime("v", M(Probe, when)), "20260102030405678"},
        {hexBytes("v", M(Probe, grid)), "ab0100ff"},
        {digits("v", M(Probe, digits)), "123"},
        {minutesOfDay("v", M(Probe, segment), 6, 5, 11, 6), "1110"},
        {fixed("v", "0"), "0"},
        {number("v", M(Probe, u8)).setFixed("1"), "1"},
        {channelArg("v"), "3"},
        {streamArg("v"), "9"},
    };
    for (const EncodeCase &c : cases) {
        OneField record(c.field);
        QByteArray body;
        ASSERT_EQ(EncodeRecord(record.kind, &probe, body, 3, 9), ORKNET_OK);
        // Each body has the UTF-8 header, one element with a spaced empty end and a final line
        // feed.
        EXPECT_EQ(body.toStdString(), std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<probe v='")
                                          + c.expected + "' />\n</root>\n");
    }
}

// Eight bytes with no terminator are written whole, and writing stops at the field's end.
TEST(EncodeConversion, TextFillingItsFieldIsWrittenWhole)
{
    Probe probe{};
    std::memcpy(probe.text, "12345678", 8); // no terminator inside the field
    probe.mac[0] = 'X';                     // the next field must not leak in
    OneField record(text("v", M(Probe, text)));
    QByteArray body;
    ASSERT_EQ(EncodeRecord(record.kind, &probe, body, 0, 0), ORKNET_OK);
    EXPECT_TRUE(body.contains("v='12345678'")) << body.constData();
}

// An all-zero text field gives an empty attribute value, not an enciphered one.
TEST(EncodeConversion, EmptyPasswordIsAnEmptyValue)
{
    Probe probe{};
    OneField record(password("pwd", M(Probe, text)));
    QByteArray body;
    ASSERT_EQ(EncodeRecord(record.kind, &probe, body, 0, 0), ORKNET_OK);
    EXPECT_TRUE(body.contains("<probe pwd='' />")) << body.constData();
}

// Attribute escaping turns the five characters ' " < > & into entities and leaves other text,
// spaces included, as it is.
TEST(Escaping, AttributeValuesAndCData)
{
    QByteArray body;
    AppendAttributeValue(body, QByteArray("plain text 1.2"));
    EXPECT_EQ(body, "plain text 1.2");
    body.clear();
    AppendAttributeValue(body, QByteArray("x' y='1\" <z>&"));
    EXPECT_EQ(body, "x&apos; y=&apos;1&quot; &lt;z&gt;&amp;");

    body.clear();
    // A ']]>' inside the text splits into two sections, so no section ends early.
    AppendCData(body, "a]]>b");
    EXPECT_EQ(body, "<![CDATA[a]]]]><![CDATA[>b]]>");
    // A text that tries to close the section and add an element stays text.
    body.clear();
    AppendCData(body, "]]><x/><![CDATA[");
    Reply reply(QByteArray("<root><t>" + body + "</t></root>").constData());
    ASSERT_TRUE(reply.parsed) << body.constData();
    EXPECT_EQ(reply.doc.SelectElement("root/t/x"), nullptr);
    // The first section's text, ']]', is what the lookup returns.
    EXPECT_EQ(reply.doc.SelectText("root/t"), "]]");
}

// The five escaped characters survive a write followed by a read of the same field.
TEST(Escaping, EscapedBodyParsesBackToTheSameText)
{
    Probe probe{};
    std::memcpy(probe.text, "<'&\">", 6);
    OneField record(text("v", M(Probe, text)));
    QByteArray body;
    ASSERT_EQ(EncodeRecord(record.kind, &probe, body, 0, 0), ORKNET_OK);
    Reply reply(body.constData());
    ASSERT_TRUE(reply.parsed) << body.constData();
    Probe back{};
    ASSERT_EQ(DecodeRecord(record.kind, record.kind.elements, reply.doc, &back, sizeof back, 0, 0), ORKNET_OK);
    EXPECT_STREQ(back.text, probe.text);
}

// CopyBounded copies at most n - 1 characters and zero-fills the rest; a null source or a size of
// 0 leaves the field as it was.
TEST(CopyBoundedTest, KeepsNMinusOneAndZeroFills)
{
    char field[8];
    std::memset(field, 'x', sizeof field);
    CopyBounded(field, "abc", sizeof field);
    EXPECT_EQ(QByteArray(field, 8), QByteArray("abc\0\0\0\0\0", 8));
    CopyBounded(field, "0123456789", sizeof field);
    EXPECT_EQ(QByteArray(field, 8), QByteArray("0123456\0", 8));
    CopyBounded(field, nullptr, sizeof field); // does nothing
    CopyBounded(field, "zz", 0);
    EXPECT_EQ(QByteArray(field, 8), QByteArray("0123456\0", 8));
}

// ---- schedule segments and actions -------------------------------------------

#pragma pack(push, 1)
struct Scheduled
{
    uint8_t on;
    ScheduleSegment segments[3];
    uint32_t actions[4];
};
#pragma pack(pop)

const Field kScheduledFields[] = {number("on", M(Scheduled, on))};
// The body writes children in table order: all four actions, then the segments.
const Element kScheduledChildren[] = {
    ZARIRI::Params::actions(offsetof(Scheduled, actions), 4),
    ZARIRI::Params::segments(offsetof(Scheduled, segments), 3),
};
// Open body: a start tag with attributes, the children on their own lines, then the end tag.
const Element kScheduledElement[] = {element("sched", kScheduledFields, Body::Open).withChildren(kScheduledChildren)};
const RecordKind kScheduled = makeKind("Scheduled", sizeof(Scheduled), kScheduledElement);

/** Part @p index of kSegmentFields (1: on ... 12: type) of @p segment. */
void setPart(ScheduleSegment &segment, int index, int64_t value)
{
    WriteValue(ZARIRI::Params::kSegmentFields[index], Value::ofInteger(value), segment.bits, Store::Wrap);
}
// Reads back the part that setPart writes, as an integer.
int64_t partOf(const ScheduleSegment &segment, int index)
{
    return ReadValue(ZARIRI::Params::kSegmentFields[index], segment.bits).integer;
}

// Only segments with on set are written, each with its array index as id; an unused action slot is
// written as 0, and all ones as -1.
TEST(Segments, WritesOnlyTheEntriesInUseWithTheirIndex)
{
    Scheduled record{};
    record.on = 1;
    setPart(record.segments[0], 1, 1);    // on
    setPart(record.segments[0], 4, 8);    // begin hour
    setPart(record.segments[0], 11, 511); // end millisecond
    // This segment has a begin hour but is not on, so it is skipped.
    setPart(record.segments[1], 4, 9);    // not on: skipped
    setPart(record.segments[2], 1, 1);
    setPart(record.segments[2], 12, 1);   // type
    record.actions[0] = 5;
    record.actions[1] = uint32_t(-1);

    QByteArray body;
    ASSERT_EQ(EncodeRecord(kScheduled, &record, body, 0, 0), ORKNET_OK);
    EXPECT_EQ(body.toStdString(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<sched on='1'>\n"
              "<action>5</action>\n<action>-1</action>\n<action>0</action>\n<action>0</action>\n"
              "<segment id='0' on='1' begin_day='0' end_day='0' begin_hour='8' begin_minute='0' begin_second='0' "
              "begin_millisec='0' end_hour='0' end_minute='0' end_second='0' end_millisec='511' type='0' >"
              "</segment>\n"
              "<segment id='2' on='1' begin_day='0' end_day='0' begin_hour='0' begin_minute='0' begin_second='0' "
              "begin_millisec='0' end_hour='0' end_minute='0' end_second='0' end_millisec='0' type='1' >"
              "</segment>\n"
              "</sched>\n</root>\n");

    // Read back: positions, not ids, choose the entries.
    Reply reply(body.constData());
    ASSERT_TRUE(reply.parsed);
    // Decoding fills segments by the order of segment elements, so id 2 lands in entry 1 and entry
    // 2 keeps its fill.
    Scheduled back = paramtest::filled<Scheduled>(0xAA);
    ASSERT_EQ(DecodeRecord(kScheduled, kScheduled.elements, reply.doc, &back, sizeof back, 0, 0), ORKNET_OK);
    EXPECT_EQ(paramtest::hexOf(back.segments[0]), paramtest::hexOf(record.segments[0]));
    EXPECT_EQ(paramtest::hexOf(back.segments[1]), paramtest::hexOf(record.segments[2]));
    EXPECT_EQ(paramtest::hexOf(back.segments[2]), "aaaaaaaaaaaaaaaa");
    uint32_t actions[4];
    std::memcpy(actions, back.actions, sizeof actions); // the packed array is not aligned
    EXPECT_EQ(actions[0], 5u);
    EXPECT_EQ(actions[1], uint32_t(-1));
}

TEST(Segments, MissingAttributeGivesZeroAndPartsStayInTheirBits)
{
    // One segment at offset 0, so the record is just the segment itself.
    const Element top[] = {ZARIRI::Params::segments(0, 1)};
    const RecordKind kind = makeKind("Segment", sizeof(ScheduleSegment), top);
    Reply reply("<root><segment on='1' begin_day='6' begin_hour='23' begin_minute='59' begin_second='58' "
                "begin_millisec='600' end_hour='1' end_minute='2' end_second='3' end_millisec='4' type='1'/></root>");
    ASSERT_TRUE(reply.parsed);
    ScheduleSegment segment;
    // With all ones in the segment, each part read back shows whether decoding wrote it.
    std::memset(&segment, 0xFF, sizeof segment);
    ASSERT_EQ(DecodeRecord(kind, kind.elements, reply.doc, &segment, sizeof segment, 0, 0), ORKNET_OK);
    // An absent segment attribute writes zero instead of leaving the 0xFF bits.
    EXPECT_EQ(partOf(segment, 3), 0) << "end_day absent";
    EXPECT_EQ(partOf(segment, 2), 6);
    EXPECT_EQ(partOf(segment, 4), 23);
    EXPECT_EQ(partOf(segment, 5), 59);
    EXPECT_EQ(partOf(segment, 6), 58);
    // 600 does not fit nine bits: 600 & 511 = 88.
    EXPECT_EQ(partOf(segment, 7), 600 & 511) << "9-bit millisecond";
    EXPECT_EQ(partOf(segment, 12), 1);
    EXPECT_EQ(LoadInt(segment.bits, 8) >> 63, 1u) << "type is bit 63";

    // With no segment element, no byte changes and the result is still OK.
    Reply none("<root><other/></root>");
    ScheduleSegment untouched;
    std::memset(&untouched, 0x5A, sizeof untouched);
    ASSERT_EQ(DecodeRecord(kind, kind.elements, none.doc, &untouched, sizeof untouched, 0, 0), ORKNET_OK);
    EXPECT_EQ(paramtest::hexOf(untouched), "5a5a5a5a5a5a5a5a");
}

// ---- element selection and bounds ------------------------------------------------

#pragma pack(push, 1)
struct Entry
{
    uint8_t a;
    uint8_t b;
};
// Four packed two-byte entries, so each entry is four hex digits in the dumps.
struct Entries
{
    Entry entries[4];
};
#pragma pack(pop)

const Field kEntryFields[] = {number("a", M(Entry, a)), number("b", M(Entry, b))};

// id 3 writes entry 3's a; a node without an id and id 4, past the count of 4, are skipped; id 1
// writes a=2 and b=7. Fields the node lacks keep 0xEE.
TEST(Selection, ByIdSkipsMissingAndOutOfRangeIds)
{
    const Element byId[] = {element("e", kEntryFields).byId("id", 4, sizeof(Entry))};
    const RecordKind kind = makeKind("Entries", sizeof(Entries), byId);
    Reply reply("<root><e id='3' a='1'/><e a='9'/><e id='4' a='8'/><e id='1' a='2' b='7'/></root>");
    Entries record = paramtest::filled<Entries>(0xEE);
    ASSERT_EQ(DecodeRecord(kind, kind.elements, reply.doc, &record, sizeof record, 0, 0), ORKNET_OK);
    EXPECT_EQ(paramtest::hexOf(record), "eeee" "0207" "eeee" "01ee");
}

TEST(Selection, ByTwoIdsAndByIdWithABias)
{
    // entry = ch * 2 + st; nodes lacking either attribute are skipped
    const Element byIds[] = {element("e", kEntryFields).byIds("ch", 2, "st", 4, sizeof(Entry))};
    const RecordKind pairs = makeKind("Entries", sizeof(Entries), byIds);
    // Traced: ch 1, st 1 is entry 3 and gets a=3; the node lacking st is skipped; ch 2 is out of
    // range; ch 0, st 1 is entry 1 and gets a=1.
    Reply reply("<root><e ch='1' st='1' a='3'/><e ch='0' a='9'/><e ch='2' st='0' a='8'/><e ch='0' st='1' a='1'/>"
                "</root>");
    Entries record = paramtest::filled<Entries>(0xEE);
    ASSERT_EQ(DecodeRecord(pairs, pairs.elements, reply.doc, &record, sizeof record, 0, 0), ORKNET_OK);
    EXPECT_EQ(paramtest::hexOf(record), "eeee" "01ee" "eeee" "03ee");

    // A bias of 1 makes id 1 entry 0: id 0 falls below the bias and id 5 maps past entry 3, so
    // both are skipped.
    const Element biased[] = {element("e", kEntryFields).byId("id", 4, sizeof(Entry), 1)};
    const RecordKind presets = makeKind("Entries", sizeof(Entries), biased);
    Reply ids("<root><e id='1' a='1'/><e id='0' a='9'/><e id='3' a='3'/><e id='5' a='5'/></root>");
    record = paramtest::filled<Entries>(0xEE);
    ASSERT_EQ(DecodeRecord(presets, presets.elements, ids.doc, &record, sizeof record, 0, 0), ORKNET_OK);
    EXPECT_EQ(paramtest::hexOf(record), "01ee" "eeee" "03ee" "eeee") << "id 1 is entry 0; ids 0 and 5 skipped";
}

TEST(Selection, ByPositionIsCappedAndBoundedByTheSize)
{
    // The count of 4 drops the fifth node, and the record size passed below cuts the list to
    // three.
    const Element byPosition[] = {element("e", kEntryFields).byPosition(4, sizeof(Entry))};
    const RecordKind kind = makeKind("Entries", sizeof(Entries), byPosition);
    Reply reply("<root><e a='1'/><e a='2'/><e a='3'/><e a='4'/><e a='5'/></root>");
    Entries record = paramtest::filled<Entries>(0xEE);
    // Only three entries' room: the fourth must not be written.
    ASSERT_EQ(DecodeRecord(kind, kind.elements, reply.doc, &record, 3 * sizeof(Entry), 0, 0), ORKNET_OK);
    EXPECT_EQ(paramtest::hexOf(record), "01ee" "02ee" "03ee" "eeee");
}

// A count plus as many entries as the caller's buffer holds: the count
// never exceeds the entries written.
TEST(Selection, UnboundedListCountsTheEntriesWritten)
{
#pragma pack(push, 1)
    // A 32-bit count at offset 0 followed by entries packed from offset 4.
    struct List
    {
        uint32_t count;
        Entry entries[1]; // more follow, as many as the buffer holds
    };
#pragma pack(pop)
    // A position count of 0 sets no cap; the entries start at offset 4 and the count goes to
    // offset 0.
    const Element list[] = {element("e", kEntryFields).byPosition(0, sizeof(Entry)).at(4).countInto(0)};
    const RecordKind kind = makeKind("List", sizeof(List), list);
    Reply reply("<root><e a='1'/><e a='2'/><e a='3'/><e a='4'/><e a='5'/></root>");
    // Room for the count, three entries and one spare byte, too small for a fourth entry, so that
    // byte stays 0xEE and the count is 3.
    uint8_t buffer[4 + 3 * sizeof(Entry) + 1];
    std::memset(buffer, 0xEE, sizeof buffer);
    ASSERT_EQ(DecodeRecord(kind, kind.elements, reply.doc, buffer, sizeof buffer, 0, 0), ORKNET_OK);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(buffer), sizeof buffer).toHex().toStdString(),
              "03000000" "01ee" "02ee" "03ee" "ee");
}

TEST(Selection, PerChannelUsesTheFirstMatchingNode)
{
    // perChannel matches ch to the channel and ignores the stream; perChannelAnd also needs the
    // named attribute equal to the stream.
    const Element perChannel[] = {element("e", kEntryFields).perChannel()};
    const Element perStream[] = {element("e", kEntryFields).perChannelAnd("id")};
    Reply reply("<root><e ch='0' id='1' a='1'/><e ch='1' id='0' a='2'/><e ch='1' id='1' a='3'/>"
                "<e ch='1' a='4'/></root>");
    struct Case
    {
        const Element *element;
        uint32_t channel, stream;
        const char *hex;
    } cases[] = {
        {perChannel, 1, 0, "02ee"},
        {perChannel, 0, 7, "01ee"},
        {perChannel, 2, 0, "eeee"}, // no node: unchanged, still OK
        {perStream, 1, 1, "03ee"},
        {perStream, 0, 0, "eeee"},
    };
    for (const Case &c : cases) {
        const RecordKind kind = makeKind("Entry", sizeof(Entry), Span<Element>(c.element, 1));
        Entry record = paramtest::filled<Entry>(0xEE);
        EXPECT_EQ(DecodeRecord(kind, kind.elements, reply.doc, &record, sizeof record, c.channel, c.stream), ORKNET_OK);
        EXPECT_EQ(paramtest::hexOf(record), c.hex) << "channel " << c.channel << " stream " << c.stream;
    }
}

// A per-channel element with repeated children (the shape of masks, regions
// and polygons): written with their index, read back by position.
TEST(Selection, RepeatedChildrenRoundTrip)
{
#pragma pack(push, 1)
    struct Area
    {
        uint16_t x, y;
    };
    struct Mask
    {
        uint8_t on;
        Area areas[3];
    };
#pragma pack(pop)
    // indexArg writes each entry's index as its id.
    static const Field areaFields[] = {indexArg("id"), number("x", M(Area, x)), number("y", M(Area, y))};
    static const Element areas[] = {
        element("area", areaFields, Body::EmptyTight).byPosition(3, sizeof(Area)).at(offsetof(Mask, areas))};
    static const Field maskFields[] = {channelArg("ch"), number("on", M(Mask, on))};
    static const Element mask[] = {element("mask", maskFields, Body::Open).withChildren(areas).perChannel()};
    // rootBare ends the body at </root> with no line feed.
    const RecordKind kind = makeKind("Mask", sizeof(Mask), mask).rootBare();

    const Mask record{1, {{10, 20}, {30, 40}, {50, 60}}};
    QByteArray body;
    ASSERT_EQ(EncodeRecord(kind, &record, body, 1, 0), ORKNET_OK);
    EXPECT_EQ(body.toStdString(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<mask ch='1' on='1'>\n"
                                  "<area id='0' x='10' y='20'/>\n<area id='1' x='30' y='40'/>\n"
                                  "<area id='2' x='50' y='60'/>\n</mask>\n</root>");

    // A ch='0' mask comes first, so channel 1 must pass over it to reach the encoded mask.
    const QByteArray reply = "<root><mask ch='0' on='0'><area x='1' y='1'/></mask>"
                             + body.mid(body.indexOf("<mask")).replace("</root>", "") + "</root>";
    Reply parsed(reply.constData());
    ASSERT_TRUE(parsed.parsed) << reply.constData();
    // A zero fill, so equal dumps show every byte was read.
    Mask back = paramtest::filled<Mask>(0);
    ASSERT_EQ(DecodeRecord(kind, kind.elements, parsed.doc, &back, sizeof back, 1, 0), ORKNET_OK);
    EXPECT_EQ(paramtest::hexOf(back), paramtest::hexOf(record));
}

// ---- body shapes -------------------------------------------------------------------

TEST(BodyStyles, EveryStyleAsItIsWritten)
{
    static const Field oneField[] = {number("a", M(Entry, a))};
    static const Field contentField[] = {number("a", M(Entry, a)), number("b", M(Entry, b)).content()};
    const Entry record{1, 2};
    struct Case
    {
        Body body;
        const char *expected;
    } const cases[] = {
        {Body::Empty, "<e a='1' />\n"},       {Body::EmptyTight, "<e a='1'/>\n"},
        {Body::EmptyBare, "<e a='1'/>"},      {Body::EmptyBlank, "<e a='1' />"},
        {Body::Point, " <e a='1' />"},        {Body::Open, "<e a='1'>\n2</e>\n"},
        {Body::OpenSpaced, "<e a='1' >\n2</e>\n"}, {Body::Pair, "<e a='1' >2</e>\n"},
        {Body::Line, "<e a='1'>2</e>\n"},     {Body::Inline, "<e a='1'>2</e>"},
        {Body::Shape, "<e a='1'>2 </e>\n"},
    };
    for (const Case &c : cases) {
        // Styles up to Point are empty elements and take only the attribute field; the others also
        // write field b, 2, as their content.
        const bool empty = c.body <= Body::Point;
        const Element e[] = {element("e", empty ? Span<Field>(oneField) : Span<Field>(contentField), c.body)};
        const RecordKind kind = makeKind("Entry", sizeof(Entry), e).rootBare();
        QByteArray body;
        ASSERT_EQ(EncodeRecord(kind, &record, body, 0, 0), ORKNET_OK);
        // Strips the header through "<root>\n", seven characters, and the trailing "</root>",
        // seven more, since rootBare leaves no line feed.
        EXPECT_EQ(body.mid(body.indexOf("<root>\n") + 7).chopped(7).toStdString(), c.expected) << int(c.body);
    }
}

TEST(BodyStyles, ContentCDataOmittedAttributesAndSetNames)
{
#pragma pack(push, 1)
    struct Named
    {
        char name[8];
        char title[8];
        uint8_t group;
    };
#pragma pack(pop)
    // name is written as 'username' and only when not empty; group always writes '0'; title
    // becomes the CDATA content.
    static const Field fields[] = {
        text("name", M(Named, name)).setAs("username").omitEmpty(),
        number("group", M(Named, group)).setFixed("0"),
        text("title", M(Named, title)).cdata(),
    };
    static const Element e[] = {element("item", fields, Body::Line)};
    const RecordKind kind = makeKind("Named", sizeof(Named), e);
    Named record{};
    std::strcpy(record.title, "a]]>b");
    record.group = 7;
    QByteArray body;
    ASSERT_EQ(EncodeRecord(kind, &record, body, 0, 0), ORKNET_OK);
    // name is empty, so no username attribute, and group writes '0' though the record holds 7.
    EXPECT_TRUE(body.contains("<item group='0'><![CDATA[a]]]]><![CDATA[>b]]></item>\n")) << body.constData();

    // The same body is passed in again; contains() checks only that the named attribute now
    // appears.
    std::strcpy(record.name, "bob");
    ASSERT_EQ(EncodeRecord(kind, &record, body, 0, 0), ORKNET_OK);
    EXPECT_TRUE(body.contains("<item username='bob' group='0'>")) << body.constData();

    // A reply reads the attribute under its own name, the content from the text.
    Reply reply("<root><item name='ann' username='x' group='5'><![CDATA[hi]]></item></root>");
    Named back{};
    ASSERT_EQ(DecodeRecord(kind, kind.elements, reply.doc, &back, sizeof back, 0, 0), ORKNET_OK);
    EXPECT_STREQ(back.name, "ann");
    EXPECT_STREQ(back.title, "hi");
    EXPECT_EQ(back.group, 5);
}

#pragma pack(push, 1)
// Packed so that list entries follow the three header bytes at offset 3.
struct Choice
{
    uint8_t type;
    uint8_t mode;
    uint8_t value;
    Entry list[3];
};
#pragma pack(pop)

// A child chosen by a value of the record, a list written only in one mode,
// entries written only when in use, a text after each entry, one entry only.
TEST(Conditions, ChildrenAndEntriesWrittenWhenTheirConditionHolds)
{
    static const Field head[] = {number("type", M(Choice, type)), number("mode", M(Choice, mode))};
    static const Field one[] = {number("one", M(Choice, value))};
    static const Field two[] = {number("two", M(Choice, value))};
    static const Field entry[] = {indexArg("id"), number("a", M(Entry, a))};
    // Conditions read the record: type picks the 'one' or 'two' child, mode 3 writes the list,
    // each entry needs a non-zero a, and each written entry is followed by <end/>.
    static const Element children[] = {
        element("one", one).onlyWhen(ZARIRI::Params::equals(M(Choice, type), 1)),
        element("two", two).onlyWhen(ZARIRI::Params::equals(M(Choice, type), 2)),
        element("e", entry)
            .byPosition(3, sizeof(Entry))
            .at(offsetof(Choice, list))
            .writtenWhen(ZARIRI::Params::equals(M(Choice, mode), 3))
            .skipEntryUnless(ZARIRI::Params::nonZero(M(Entry, a)))
            .followedBy("<end/>\n"),
    };
    static const Element top[] = {element("c", head, Body::Open).withChildren(children)};
    const RecordKind kind = makeKind("Choice", sizeof(Choice), top);

    // Type 2 and mode 3: the 'two' child and the list are written, and entry 1 is skipped for a =
    // 0.
    Choice record{2, 3, 9, {{1, 0}, {0, 0}, {5, 0}}};
    QByteArray body;
    ASSERT_EQ(EncodeRecord(kind, &record, body, 0, 0), ORKNET_OK);
    EXPECT_TRUE(body.contains("<c type='2' mode='3'>\n<two two='9' />\n<e id='0' a='1' />\n<end/>\n"
                              "<e id='2' a='5' />\n<end/>\n</c>\n"))
        << body.constData();
    // Mode 2 drops the list, and type 0 matches neither child, so the element is left empty.
    record.mode = 2;
    record.type = 0;
    ASSERT_EQ(EncodeRecord(kind, &record, body, 0, 0), ORKNET_OK);
    EXPECT_TRUE(body.contains("<c type='0' mode='2'>\n</c>\n")) << body.constData();

    // Reading takes the child of the type just read, and the list in any mode.
    Reply reply("<root><c type='1' mode='0'><one one='4'/><two two='8'/><e a='6'/></c></root>");
    Choice back = paramtest::filled<Choice>(0xEE);
    ASSERT_EQ(DecodeRecord(kind, kind.elements, reply.doc, &back, sizeof back, 0, 0), ORKNET_OK);
    EXPECT_EQ(back.value, 4);
    EXPECT_EQ(back.list[0].a, 6);
}

TEST(Conditions, FirstEntryOnlyAndTheEntryOfTheStream)
{
    static const Field fields[] = {indexArg("id"), number("a", M(Entry, a))};
    // writeFirst writes only entry 0, writeStreamEntry writes only the entry at the stream's
    // index, and writeCountOf(2) writes the first two.
    static const Element first[] = {element("e", fields).byId("id", 4, sizeof(Entry)).writeFirst()};
    static const Element ofStream[] = {element("e", fields).byId("id", 4, sizeof(Entry)).writeStreamEntry()};
    static const Element leading[] = {element("e", fields).byPosition(4, sizeof(Entry)).writeCountOf(2)};
    const Entries record{{{1, 0}, {2, 0}, {3, 0}, {4, 0}}};
    // Returns everything after "<root>\n" and passes the result out.
    const auto bodyOf = [&](const Element *e, uint32_t stream, int32_t *result) {
        const RecordKind kind = makeKind("Entries", sizeof(Entries), Span<Element>(e, 1));
        QByteArray body = "unchanged";
        *result = EncodeRecord(kind, &record, body, 0, stream);
        return body.mid(body.indexOf("<root>\n") + 7).toStdString();
    };
    int32_t result = 0;
    EXPECT_EQ(bodyOf(first, 2, &result), "<e id='0' a='1' />\n</root>\n");
    EXPECT_EQ(bodyOf(ofStream, 2, &result), "<e id='2' a='3' />\n</root>\n");
    EXPECT_EQ(bodyOf(leading, 0, &result), "<e id='0' a='1' />\n<e id='1' a='2' />\n</root>\n");
    // Stream 4 has no entry among four, so encoding fails.
    bodyOf(ofStream, 4, &result);
    EXPECT_EQ(result, ORKNET_ERR_FAILED) << "a stream the record has no entry for";
}

// ---- shapes written by hand ----------------------------------------------------------

void decodeJoined(const KELVOR::CHXmlElement *node, uint8_t *entry, uint32_t room, const ZARIRI::Params::Arguments &)
{
    // Joins the x and y attributes and copies at most min(room, 4) - 1 characters, zero-filling
    // the rest.
    const QByteArray joined = KELVOR::CHXml::ElementAttribute(node, "x") + KELVOR::CHXml::ElementAttribute(node, "y");
    CopyBounded(reinterpret_cast<char *>(entry), joined.constData(), std::min<uint32_t>(room, 4));
}
bool encodeJoined(QByteArray &body, const uint8_t *entry, const ZARIRI::Params::Arguments &args)
{
    body.append("<j n='").append(QByteArray::number(args.index)).append("' t='");
    // Writes up to four bytes, so a full entry with no terminator still stops at its end.
    body.append(reinterpret_cast<const char *>(entry), int(strnlen(reinterpret_cast<const char *>(entry), 4)));
    body.append("'/>\n");
    return true;
}
const ZARIRI::Params::EntryCodec kJoined{decodeJoined, encodeJoined};

TEST(EntryCodecs, ReplaceTheFieldRowsOfEachEntry)
{
    // No fields: kJoined reads and writes each four-byte entry, two of them by position, so the
    // third node is ignored.
    static const Element list[] = {element("j", {}).byPosition(2, 4).codedBy(kJoined)};
    const RecordKind kind = makeKind("Joined", 8, list);
    Reply reply("<root><j x='a' y='b'/><j x='cde' y='fgh'/><j x='z'/></root>");
    char record[8];
    std::memset(record, 'E', sizeof record);
    ASSERT_EQ(DecodeRecord(kind, kind.elements, reply.doc, record, sizeof record, 0, 0), ORKNET_OK);
    // 'a' + 'b' fills entry 0 as "ab" with zeros; 'cde' + 'fgh' is cut to three characters plus a
    // terminator.
    EXPECT_EQ(QByteArray(record, 8), QByteArray("ab\0\0cde\0", 8));
    QByteArray body;
    ASSERT_EQ(EncodeRecord(kind, record, body, 0, 0), ORKNET_OK);
    EXPECT_TRUE(body.contains("<j n='0' t='ab'/>\n<j n='1' t='cde'/>\n")) << body.constData();
}

TEST(RecordOptions, NullRecordMissingElementAndNoRecordCode)
{
    const Element single[] = {element("e", kEntryFields)};
    Reply missing("<root><other/></root>");
    Reply noRecord("<root><code>532229</code><e a='1'/></root>");
    Entry record = paramtest::filled<Entry>(0xEE);

    const RecordKind plain = makeKind("Entry", sizeof(Entry), single);
    // Without options a null record fails, a missing element is OK and leaves the record alone,
    // and a null record also fails on encoding.
    EXPECT_EQ(DecodeRecord(plain, plain.elements, missing.doc, nullptr, 2, 0, 0), ORKNET_ERR_FAILED);
    EXPECT_EQ(DecodeRecord(plain, plain.elements, missing.doc, &record, 2, 0, 0), ORKNET_OK);
    EXPECT_EQ(paramtest::hexOf(record), "eeee");
    QByteArray body = "kept";
    EXPECT_EQ(EncodeRecord(plain, nullptr, body, 0, 0), ORKNET_ERR_FAILED);

    const RecordKind strict = plain.withOptions(ZARIRI::Params::kRequireElement | ZARIRI::Params::kNullRecordCode
                                                | ZARIRI::Params::kClearFirst | ZARIRI::Params::kNoRecordCheck);
    // With these options, a null record gives ORKNET_ERR_NULL_RECORD and a missing element gives
    // ORKNET_ERR_FAILED.
    EXPECT_EQ(DecodeRecord(strict, strict.elements, missing.doc, nullptr, 2, 0, 0), ORKNET_ERR_NULL_RECORD);
    EXPECT_EQ(DecodeRecord(strict, strict.elements, missing.doc, &record, 2, 0, 0), ORKNET_ERR_FAILED);
    // Refilled, so the check after the no-record decode sees only what that call did.
    record = paramtest::filled<Entry>(0xEE);
    EXPECT_EQ(DecodeRecord(strict, strict.elements, noRecord.doc, &record, 2, 0, 0), ORKNET_DEV_NO_RECORD);
    EXPECT_EQ(paramtest::hexOf(record), "eeee") << "a no-record reply touches nothing";

    // A node lacking a required child counts as missing, whether the child is single or repeated.
    static const Field childFields[] = {number("b", M(Entry, b))};
    static const Element single_[] = {element("c", childFields).required()};
    static const Element repeated_[] = {element("c", childFields).byPosition(1, sizeof(Entry)).required()};
    Reply childless("<root><e a='1'><other b='3'/></e></root>");
    Reply complete("<root><e a='1'><c b='2'/></e></root>");
    // One table where c is a single child and one where it is a list of one entry, each marked
    // required.
    for (Span<Element> children : {Span<Element>(single_), Span<Element>(repeated_)}) {
        const Element parent[] = {element("e", kEntryFields).withChildren(children)};
        const RecordKind kind =
            makeKind("Entry", sizeof(Entry), parent).withOptions(ZARIRI::Params::kRequireElement);
        // Child c's b goes to the same entry, which a=1 then makes 0102.
        record = paramtest::filled<Entry>(0xEE);
        EXPECT_EQ(DecodeRecord(kind, kind.elements, childless.doc, &record, 2, 0, 0), ORKNET_ERR_FAILED);
        EXPECT_EQ(DecodeRecord(kind, kind.elements, complete.doc, &record, 2, 0, 0), ORKNET_OK);
        EXPECT_EQ(paramtest::hexOf(record), "0102");
        const RecordKind lenient = makeKind("Entry", sizeof(Entry), parent);
        EXPECT_EQ(DecodeRecord(lenient, lenient.elements, childless.doc, &record, 2, 0, 0), ORKNET_OK)
            << "only a record that must find its element fails";
    }

    // preset(4) with elementText: the root's own text is read, and 4 is stored when the reply has
    // none, while b keeps its fill.
    static const Field preset[] = {number("a", M(Entry, a)).elementText().preset(4)};
    const Element root[] = {element("root", preset).readFrom("root")};
    const RecordKind defaults = makeKind("Entry", sizeof(Entry), root);
    record = paramtest::filled<Entry>(0xEE);
    EXPECT_EQ(DecodeRecord(defaults, defaults.elements, missing.doc, &record, 2, 0, 0), ORKNET_OK);
    EXPECT_EQ(paramtest::hexOf(record), "04ee") << "4 when the element is absent";
}

// Rows reading the texts of many children of one node (as the capability
// list does) take what a path lookup per row takes: the first child of the
// name, even when its text is empty and a later one has a text.
struct Texts
{
    uint8_t a, b, c, d, e, missing, nested;
};

TEST(ElementTexts, ManyChildTextsReadTheFirstChildOfEachName)
{
    // Seven rows here and two in 'few', read from one reply; both kinds must agree on b and
    // nested.
    static const Field many[] = {
        number("a", M(Texts, a)).elementText(),       number("b", M(Texts, b)).elementText(),
        number("c", M(Texts, c)).elementText(),       number("d", M(Texts, d)).elementText(),
        number("e", M(Texts, e)).elementText(),       number("x", M(Texts, missing)).elementText(),
        number("n/d", M(Texts, nested)).elementText(),
    };
    static const Field few[] = {number("b", M(Texts, b)).elementText(), number("n/d", M(Texts, nested)).elementText()};
    static const Element manyRoot[] = {element("root", many).readFrom("root")};
    static const Element fewRoot[] = {element("root", few).readFrom("root")};
    const RecordKind indexed = makeKind("Texts", sizeof(Texts), manyRoot);
    const RecordKind scanned = makeKind("Texts", sizeof(Texts), fewRoot);

    // Traced: the first a is 1 and the later 2 is ignored; the first b is empty; the first d holds
    // <i>, so the later <d>4</d> is not read; e's 0x10 is 16; x exists only under n; and n/d finds
    // 7 under the second n.
    Reply reply("<root><c>3</c><b></b><a>1</a><b>9</b><n><x>5</x></n><n><d>7</d></n><d><i>8</i></d>"
                "<a>2</a><e>0x10</e><d>4</d></root>");
    ASSERT_TRUE(reply.parsed);
    Texts record = paramtest::filled<Texts>(0xEE);
    ASSERT_EQ(DecodeRecord(indexed, indexed.elements, reply.doc, &record, sizeof record, 0, 0), ORKNET_OK);
    EXPECT_EQ(record.a, 1) << "the first a";
    EXPECT_EQ(record.b, 0xEE) << "the first b, whose text is empty";
    EXPECT_EQ(record.c, 3);
    EXPECT_EQ(record.d, 0xEE) << "the first d holds an element, not a text";
    EXPECT_EQ(record.e, 16);
    EXPECT_EQ(record.missing, 0xEE);
    EXPECT_EQ(record.nested, 7) << "a path of two steps: the d under the second n";

    Texts fewer = paramtest::filled<Texts>(0xEE);
    ASSERT_EQ(DecodeRecord(scanned, scanned.elements, reply.doc, &fewer, sizeof fewer, 0, 0), ORKNET_OK);
    EXPECT_EQ(fewer.b, record.b);
    EXPECT_EQ(fewer.nested, record.nested);
}

// A text enciphered for the wire differs from its plain form, is at most twice as long, and
// deciphers back to it; an empty text gives empty output.
TEST(Passwords, EncipheredOnTheWireAndDecipheredBack)
{
    const QByteArray enciphered = EncipherText("s3cret");
    if (enciphered.isEmpty())
        GTEST_SKIP() << "the password cipher library gives no output here";
    EXPECT_NE(enciphered, "s3cret");
    EXPECT_LE(enciphered.size(), 2 * 6);
    EXPECT_EQ(DecipherText(enciphered), "s3cret");
    EXPECT_TRUE(EncipherText(QByteArray()).isEmpty());
}

} // namespace
