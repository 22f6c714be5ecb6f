// The codec engine: conversions in both directions, escaping, the special
// shapes (schedule segments, action lists), repeated and per-channel
// elements, and the record bounds.

#include "params/codec.h"

#include "test_support.h"

#include <orknet/orknet_codes.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace ZARIRI::Params;
using paramtest::Reply;

namespace {

RecordLayout makeLayout(const char *name, uint32_t size, Span<Element> decode, Span<Element> encode = {})
{
    RecordLayout layout{};
    layout.className = name;
    layout.size = size;
    layout.decode = decode;
    layout.encode = encode;
    return layout;
}

#pragma pack(push, 1)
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
};
#pragma pack(pop)

/** A record of one element "probe" with a single field, for one conversion case. */
struct OneField
{
    explicit OneField(const Field &field) : fields{field}
    {
        element[0] = Element{"probe", nullptr, fields, Close::Empty, {}};
        layout.className = "Probe";
        layout.size = sizeof(Probe);
        layout.decode = element;
        layout.encode = element;
    }
    Field fields[1];
    Element element[1];
    RecordLayout layout;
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
    {"auto base octal", num("v", ORKNET_AT(Probe, u8)), "010", 0xAA, offsetof(Probe, u8), "08"},
    {"auto base hex", num("v", ORKNET_AT(Probe, u8)), "0x10", 0xAA, offsetof(Probe, u8), "10"},
    {"base 10 keeps the zero", num("v", ORKNET_AT(Probe, u8), Conv::U10), "010", 0xAA, offsetof(Probe, u8), "0a"},
    {"truncated to 8 bits", num("v", ORKNET_AT(Probe, u8)), "300", 0xAA, offsetof(Probe, u8), "2c"},
    {"truncated to 16 bits", num("v", ORKNET_AT(Probe, u16)), "65537", 0xAA, offsetof(Probe, u16), "0100"},
    {"little-endian 32 bits", num("v", ORKNET_AT(Probe, u32)), "0x01020304", 0, offsetof(Probe, u32), "04030201"},
    {"leading garbage is 0", num("v", ORKNET_AT(Probe, u32)), "abc", 0xAA, offsetof(Probe, u32), "00000000"},
    {"signed", num("v", ORKNET_AT(Probe, s32), Conv::S), "-2", 0, offsetof(Probe, s32), "feffffff"},
    {"ipv4 host order", num("v", ORKNET_AT(Probe, ip), Conv::Ip), "192.168.1.2", 0, offsetof(Probe, ip),
     "0201a8c0"},
    {"ipv4 unparsable is all ones", num("v", ORKNET_AT(Probe, ip), Conv::Ip), "not-an-address", 0,
     offsetof(Probe, ip), "ffffffff"},
    {"text cut at width - 1", text("v", ORKNET_AT(Probe, text)), "abcdefghij", 0xAA, offsetof(Probe, text),
     "61626364656667" "00"},
    {"short text zero-filled", text("v", ORKNET_AT(Probe, text)), "ab", 0xAA, offsetof(Probe, text),
     "6162000000000000"},
    {"text limit below width", text("v", ORKNET_AT(Probe, text), 4), "abcdefgh", 0xAA, offsetof(Probe, text),
     "616263" "00" "aaaaaaaa"},
    {"mac clears the low bit", num("v", ORKNET_AT(Probe, mac), Conv::Mac), "03:11:22:33:44:55", 0,
     offsetof(Probe, mac), "021122334455"},
    {"mac keep", num("v", ORKNET_AT(Probe, mac), Conv::MacKeep), "03:11:22:33:44:55", 0, offsetof(Probe, mac),
     "031122334455"},
    {"mac incomplete changes nothing", num("v", ORKNET_AT(Probe, mac), Conv::Mac), "03:11:22", 0xAA,
     offsetof(Probe, mac), "aaaaaaaaaaaa"},
    {"mac with dashes", num("v", ORKNET_AT(Probe, mac), Conv::MacDash), "0a-0b-0c-0d-0e-0f", 0,
     offsetof(Probe, mac), "0a0b0c0d0e0f"},
    {"mac dash pattern refuses colons", num("v", ORKNET_AT(Probe, mac), Conv::MacDash), "0a:0b:0c:0d:0e:0f", 0xAA,
     offsetof(Probe, mac), "aaaaaaaaaaaa"},
    {"bit-field keeps other bits", bits("v", ORKNET_AT(Probe, bits), 2, 3), "7", 0x81, offsetof(Probe, bits), "9d"},
    {"bit-field masks the value", bits("v", ORKNET_AT(Probe, bits), 0, 6), "75", 0xC0, offsetof(Probe, bits),
     "cb"},
    {"year from 1900", num("v", ORKNET_AT(Probe, year), Conv::U, 0, Scale::Year1900), "2026", 0,
     offsetof(Probe, year), "7e"},
    {"float", num("v", ORKNET_AT(Probe, f), Conv::F), "1.5", 0, offsetof(Probe, f), "0000c03f"},
    {"float beyond range is infinity", num("v", ORKNET_AT(Probe, f), Conv::F), "1e39", 0, offsetof(Probe, f),
     "0000807f"},
    {"float below range is minus infinity", num("v", ORKNET_AT(Probe, f), Conv::F), "-1e400", 0, offsetof(Probe, f),
     "000080ff"},
    {"empty value leaves the field", num("v", ORKNET_AT(Probe, u32)), "", 0xAA, offsetof(Probe, u32), "aaaaaaaa"},
};

// Cases print as their name: the test list stays readable and stable.
void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class DecodeConversion : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(DecodeConversion, StoresTheField)
{
    const DecodeCase &c = GetParam();
    OneField record(c.field);
    const QByteArray xml = QByteArray("<root><probe v='") + c.value + "'/></root>";
    Reply reply(xml.constData());
    ASSERT_TRUE(reply.parsed);
    Probe probe;
    std::memset(&probe, c.fill, sizeof probe);
    ASSERT_EQ(DecodeRecord(record.layout, record.layout.decode, reply.doc, &probe, sizeof probe, 0, 0), ORKNET_OK);
    const std::size_t width = std::strlen(c.expectedHex) / 2;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&probe) + c.offset, int(width)).toHex().toStdString(),
              c.expectedHex);
}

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

TEST(EncodeConversion, WritesEachKind)
{
    Probe probe{};
    probe.u8 = 200;
    probe.u16 = 0x1234;
    probe.s32 = -7;
    probe.ip = 0xC0A80101;
    std::memcpy(probe.text, "a'<&\">", 7);
    const uint8_t mac[6] = {0x02, 0x11, 0xAB, 0x33, 0x44, 0x55};
    std::memcpy(probe.mac, mac, sizeof mac);
    probe.bits = 0xC0 | 11;
    probe.f = 1.5f;
    probe.year = 126;

    const EncodeCase cases[] = {
        {num("v", ORKNET_AT(Probe, u8)), "200"},
        {num("v", ORKNET_AT(Probe, u16)), "4660"},
        {num("v", ORKNET_AT(Probe, s32), Conv::S), "-7"},
        {num("v", ORKNET_AT(Probe, ip), Conv::Ip), "192.168.1.1"},
        {text("v", ORKNET_AT(Probe, text)), "a&apos;&lt;&amp;&quot;&gt;"},
        {num("v", ORKNET_AT(Probe, mac), Conv::Mac), "02:11:AB:33:44:55"},
        {bits("v", ORKNET_AT(Probe, bits), 0, 6), "11"},
        {num("v", ORKNET_AT(Probe, f), Conv::F), "1.50"},
        {num("v", ORKNET_AT(Probe, year), Conv::U, 0, Scale::Year1900), "2026"},
        {fixed("v", "0"), "0"},
        {argument("v", Conv::Channel), "3"},
        {argument("v", Conv::Stream), "9"},
    };
    for (const EncodeCase &c : cases) {
        OneField record(c.field);
        QByteArray body;
        ASSERT_EQ(EncodeRecord(record.layout, &probe, body, 3, 9), ORKNET_OK);
        EXPECT_EQ(body.toStdString(), std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<probe v='")
                                          + c.expected + "' />\n</root>\n");
    }
}

TEST(EncodeConversion, TextFillingItsFieldIsWrittenWhole)
{
    Probe probe{};
    std::memcpy(probe.text, "12345678", 8); // no terminator inside the field
    probe.mac[0] = 'X';                     // the next field must not leak in
    OneField record(text("v", ORKNET_AT(Probe, text)));
    QByteArray body;
    ASSERT_EQ(EncodeRecord(record.layout, &probe, body, 0, 0), ORKNET_OK);
    EXPECT_TRUE(body.contains("v='12345678'")) << body.constData();
}

TEST(EncodeConversion, EmptyPasswordIsAnEmptyValue)
{
    Probe probe{};
    OneField record(password("pwd", ORKNET_AT(Probe, text)));
    QByteArray body;
    ASSERT_EQ(EncodeRecord(record.layout, &probe, body, 0, 0), ORKNET_OK);
    EXPECT_TRUE(body.contains("<probe pwd='' />")) << body.constData();
}

TEST(Escaping, AttributeValuesAndCData)
{
    QByteArray body;
    AppendAttributeValue(body, QByteArray("plain text 1.2"));
    EXPECT_EQ(body, "plain text 1.2");
    body.clear();
    AppendAttributeValue(body, QByteArray("x' y='1\" <z>&"));
    EXPECT_EQ(body, "x&apos; y=&apos;1&quot; &lt;z&gt;&amp;");

    body.clear();
    AppendCData(body, "a]]>b");
    EXPECT_EQ(body, "<![CDATA[a]]]]><![CDATA[>b]]>");
    // A text that tries to close the section and add an element stays text.
    body.clear();
    AppendCData(body, "]]><x/><![CDATA[");
    Reply reply(QByteArray("<root><t>" + body + "</t></root>").constData());
    ASSERT_TRUE(reply.parsed) << body.constData();
    EXPECT_EQ(reply.doc.SelectElement("root/t/x"), nullptr);
    EXPECT_EQ(reply.doc.SelectText("root/t"), "]]");
}

TEST(Escaping, EscapedBodyParsesBackToTheSameText)
{
    Probe probe{};
    std::memcpy(probe.text, "<'&\">", 6);
    OneField record(text("v", ORKNET_AT(Probe, text)));
    QByteArray body;
    ASSERT_EQ(EncodeRecord(record.layout, &probe, body, 0, 0), ORKNET_OK);
    Reply reply(body.constData());
    ASSERT_TRUE(reply.parsed) << body.constData();
    Probe back{};
    ASSERT_EQ(DecodeRecord(record.layout, record.layout.decode, reply.doc, &back, sizeof back, 0, 0), ORKNET_OK);
    EXPECT_STREQ(back.text, probe.text);
}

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

const Field kScheduledFields[] = {
    num("on", ORKNET_AT(Scheduled, on)),
    num("action", ORKNET_AT(Scheduled, actions), Conv::Actions),
    num("segment", ORKNET_AT(Scheduled, segments), Conv::Segments),
};
const Element kScheduledElement[] = {{"sched", nullptr, kScheduledFields, Close::Open, {}}};
const RecordLayout kScheduled = makeLayout("Scheduled", sizeof(Scheduled), kScheduledElement, kScheduledElement);

TEST(Segments, WritesOnlyTheEntriesInUseWithTheirIndex)
{
    Scheduled record{};
    record.on = 1;
    const SegmentPart &on = kSegmentParts[0];
    SetSegmentValue(record.segments[0], on, 1);
    SetSegmentValue(record.segments[0], kSegmentParts[3], 8);   // begin hour
    SetSegmentValue(record.segments[0], kSegmentParts[10], 511); // end millisecond
    SetSegmentValue(record.segments[1], kSegmentParts[3], 9);   // not on: skipped
    SetSegmentValue(record.segments[2], on, 1);
    SetSegmentValue(record.segments[2], kSegmentParts[11], 1);  // type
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
    Scheduled back = paramtest::filled<Scheduled>(0xAA);
    ASSERT_EQ(DecodeRecord(kScheduled, kScheduled.decode, reply.doc, &back, sizeof back, 0, 0), ORKNET_OK);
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
    Reply reply("<root><segment on='1' begin_day='6' begin_hour='23' begin_minute='59' begin_second='58' "
                "begin_millisec='600' end_hour='1' end_minute='2' end_second='3' end_millisec='4' type='1'/></root>");
    ASSERT_TRUE(reply.parsed);
    ScheduleSegment segment;
    std::memset(&segment, 0xFF, sizeof segment);
    ReadSegment(reply.doc.SelectElement("root/segment"), &segment);
    EXPECT_EQ(SegmentValue(segment, kSegmentParts[2]), 0u) << "end_day absent";
    EXPECT_EQ(SegmentValue(segment, kSegmentParts[1]), 6u);
    EXPECT_EQ(SegmentValue(segment, kSegmentParts[3]), 23u);
    EXPECT_EQ(SegmentValue(segment, kSegmentParts[4]), 59u);
    EXPECT_EQ(SegmentValue(segment, kSegmentParts[5]), 58u);
    EXPECT_EQ(SegmentValue(segment, kSegmentParts[6]), 600u & 511u) << "9-bit millisecond";
    EXPECT_EQ(SegmentValue(segment, kSegmentParts[11]), 1u);
    EXPECT_EQ(LoadInt(segment.bits, 8) >> 63, 1u) << "type is bit 63";

    ScheduleSegment untouched;
    std::memset(&untouched, 0x5A, sizeof untouched);
    ReadSegment(nullptr, &untouched);
    EXPECT_EQ(paramtest::hexOf(untouched), "5a5a5a5a5a5a5a5a");
}

// ---- element selection and bounds ------------------------------------------------

#pragma pack(push, 1)
struct Entry
{
    uint8_t a;
    uint8_t b;
};
struct Entries
{
    Entry entries[4];
};
#pragma pack(pop)

const Field kEntryFields[] = {num("a", ORKNET_AT(Entry, a)), num("b", ORKNET_AT(Entry, b))};

TEST(Selection, ByIdSkipsMissingAndOutOfRangeIds)
{
    const Element byId[] = {{"e", nullptr, kEntryFields, Close::Empty, {}, Select::ById, "id", 4, sizeof(Entry)}};
    const RecordLayout layout = makeLayout("Entries", sizeof(Entries), byId);
    Reply reply("<root><e id='3' a='1'/><e a='9'/><e id='4' a='8'/><e id='1' a='2' b='7'/></root>");
    Entries record = paramtest::filled<Entries>(0xEE);
    ASSERT_EQ(DecodeRecord(layout, layout.decode, reply.doc, &record, sizeof record, 0, 0), ORKNET_OK);
    EXPECT_EQ(paramtest::hexOf(record), "eeee" "0207" "eeee" "01ee");
}

TEST(Selection, ByPositionIsCappedAndBoundedByTheSize)
{
    const Element byPosition[] = {
        {"e", nullptr, kEntryFields, Close::Empty, {}, Select::Position, nullptr, 4, sizeof(Entry)}};
    const RecordLayout layout = makeLayout("Entries", sizeof(Entries), byPosition);
    Reply reply("<root><e a='1'/><e a='2'/><e a='3'/><e a='4'/><e a='5'/></root>");
    Entries record = paramtest::filled<Entries>(0xEE);
    // Only three entries' room: the fourth must not be written.
    ASSERT_EQ(DecodeRecord(layout, layout.decode, reply.doc, &record, 3 * sizeof(Entry), 0, 0), ORKNET_OK);
    EXPECT_EQ(paramtest::hexOf(record), "01ee" "02ee" "03ee" "eeee");
}

TEST(Selection, PerChannelUsesTheFirstMatchingNode)
{
    const Element perChannel[] = {{"e", nullptr, kEntryFields, Close::Empty, {}, Select::Channel}};
    const Element perStream[] = {{"e", nullptr, kEntryFields, Close::Empty, {}, Select::ChannelStream, "id"}};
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
        const RecordLayout layout = makeLayout("Entry", sizeof(Entry), Span<Element>(c.element, 1));
        Entry record = paramtest::filled<Entry>(0xEE);
        EXPECT_EQ(DecodeRecord(layout, layout.decode, reply.doc, &record, sizeof record, c.channel, c.stream),
                  ORKNET_OK);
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
    static const Field areaFields[] = {argument("id", Conv::Index), num("x", ORKNET_AT(Area, x)),
                                       num("y", ORKNET_AT(Area, y))};
    static const Element areas[] = {{"area", nullptr, areaFields, Close::EmptyTight, {}, Select::Position, nullptr, 3,
                                     sizeof(Area), offsetof(Mask, areas)}};
    static const Field maskFields[] = {argument("ch", Conv::Channel), num("on", ORKNET_AT(Mask, on))};
    static const Element mask[] = {{"mask", nullptr, maskFields, Close::Open, areas, Select::Channel}};
    RecordLayout layout = makeLayout("Mask", sizeof(Mask), mask, mask);
    layout.options = kRootBare;

    const Mask record{1, {{10, 20}, {30, 40}, {50, 60}}};
    QByteArray body;
    ASSERT_EQ(EncodeRecord(layout, &record, body, 1, 0), ORKNET_OK);
    EXPECT_EQ(body.toStdString(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<mask ch='1' on='1'>\n"
                                  "<area id='0' x='10' y='20'/>\n<area id='1' x='30' y='40'/>\n"
                                  "<area id='2' x='50' y='60'/>\n</mask>\n</root>");

    const QByteArray reply = "<root><mask ch='0' on='0'><area x='1' y='1'/></mask>"
                             + body.mid(body.indexOf("<mask")).replace("</root>", "") + "</root>";
    Reply parsed(reply.constData());
    ASSERT_TRUE(parsed.parsed) << reply.constData();
    Mask back = paramtest::filled<Mask>(0);
    ASSERT_EQ(DecodeRecord(layout, layout.decode, parsed.doc, &back, sizeof back, 1, 0), ORKNET_OK);
    EXPECT_EQ(paramtest::hexOf(back), paramtest::hexOf(record));
}

TEST(RecordOptions, NullRecordMissingElementAndNoRecordCode)
{
    const Element single[] = {{"e", nullptr, kEntryFields, Close::Empty, {}}};
    Reply missing("<root><other/></root>");
    Reply noRecord("<root><code>532229</code><e a='1'/></root>");
    Entry record = paramtest::filled<Entry>(0xEE);

    const RecordLayout plain = makeLayout("Entry", sizeof(Entry), single, single);
    EXPECT_EQ(DecodeRecord(plain, plain.decode, missing.doc, nullptr, 2, 0, 0), ORKNET_ERR_FAILED);
    EXPECT_EQ(DecodeRecord(plain, plain.decode, missing.doc, &record, 2, 0, 0), ORKNET_OK);
    EXPECT_EQ(paramtest::hexOf(record), "eeee");
    QByteArray body = "kept";
    EXPECT_EQ(EncodeRecord(plain, nullptr, body, 0, 0), ORKNET_ERR_FAILED);

    RecordLayout strict = plain;
    strict.options = kRequireElement | kNullRecordCode | kClearFirst | kNoRecordCheck;
    EXPECT_EQ(DecodeRecord(strict, strict.decode, missing.doc, nullptr, 2, 0, 0), ORKNET_ERR_NULL_RECORD);
    EXPECT_EQ(DecodeRecord(strict, strict.decode, missing.doc, &record, 2, 0, 0), ORKNET_ERR_FAILED);
    record = paramtest::filled<Entry>(0xEE);
    EXPECT_EQ(DecodeRecord(strict, strict.decode, noRecord.doc, &record, 2, 0, 0), ORKNET_DEV_NO_RECORD);
    EXPECT_EQ(paramtest::hexOf(record), "eeee") << "a no-record reply touches nothing";
}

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
