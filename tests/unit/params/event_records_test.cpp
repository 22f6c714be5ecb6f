// The event, alarm and file-list records: the pinned bodies of the settable
// ones and the reading rules that are easy to get wrong.

#include "test_support.h"

#include <orknet/orknet_codes.h>
#include <orknet/orknet_params.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace ZARIRI;
using paramtest::codecOf;
using paramtest::decodeInto;
using paramtest::bodyOf;
using paramtest::filled;
using paramtest::hexOf;
using paramtest::kWorkday;
using paramtest::kWorkdayText;
using paramtest::Reply;
using paramtest::Segment;
using paramtest::segmentOf;
using paramtest::val;

namespace {

const std::string kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";

std::string repeat(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

/** A segment that is off: "<segment id='i' on='0' ... ></segment>\n" with every part 0. */
std::string offSegment(int id)
{
    return "<segment id='" + std::to_string(id)
           + "' on='0' begin_day='0' end_day='0' begin_hour='0' begin_minute='0' begin_second='0' "
             "begin_millisec='0' end_hour='0' end_minute='0' end_second='0' end_millisec='0' type='0' ></segment>\n";
}

// A segment reaching every bit of its parts.
const Segment kFullSegment{1, 2, 0, 0, 0, 0, 2, 23, 59, 59, 511, 1};
const std::string kFullSegmentText = "on='1' begin_day='2' end_day='2' begin_hour='0' begin_minute='0' "
                                     "begin_second='0' begin_millisec='0' end_hour='23' end_minute='59' "
                                     "end_second='59' end_millisec='511' type='1' ></segment>\n";

// The body carries the channel passed to bodyOf (1 here), the grid as lowercase hex with two
// digits per byte, all eight actions including the zero ones, and only the segments whose on is 1.
// Each written segment keeps its index as its id, so entry 1 (off) leaves a gap between ids 0 and
// 2.
TEST(MotionRecord, BodyCarriesTheGridEightActionsAndTheSegmentsThatAreOn)
{
    ParamMotion motion{};
    motion.on = 1;
    motion.sensitivity = 60;
    motion.threshold = 20;
    motion.persistent = 10;
    motion.block[0] = 0xAB;
    motion.block[1] = 0x01;
    motion.action[0] = 1;
    // 0xFFFFFFFF comes out as -1, so actions are written as signed 32-bit values.
    motion.action[1] = 0xFFFFFFFF;
    motion.segment[0] = segmentOf(kWorkday);
    motion.segment[1] = segmentOf({0, 3, 4, 5, 6, 7, 3, 9, 10, 11, 12, 1}); // off: not written
    motion.segment[2] = segmentOf(kFullSegment);

    const std::string body = bodyOf("CParamMotion", motion, 1);
    // "ab01" plus 788 zeros makes 792 digits, which is the 396-byte grid at two digits per byte.
    EXPECT_EQ(body, kHeader + "<motion ch='1' on='1' sensitivity='60' threshold='20' persistent='10'>\n"
                        + "<block>ab01" + std::string(788, '0') + "</block>\n"
                        + "<action>1</action>\n<action>-1</action>\n" + repeat("<action>0</action>\n", 6)
                        + "<segment id='0' " + kWorkdayText + "<segment id='2' " + kFullSegmentText
                        + "</motion>\n</root>\n");
}

// Decoding on channel 1 skips the ch='0' node and reads the ch='1' one. Numbers take C-style
// prefixes, so 0x10 reads as 16. The grid text is read in pairs until a pair fails or the grid is
// full.
TEST(MotionRecord, ReadsTheChannelsNodeAndTheGridAsFarAsItsDigitsGo)
{
    // Every byte starts as 0xEE, so anything the read leaves alone shows as "ee" in the hex
    // checks.
    ParamMotion motion = filled<ParamMotion>(0xEE);
    ASSERT_EQ(decodeInto("CParamMotion",
                     "<root><motion ch='0' on='0' sensitivity='1'/>"
                     "<motion ch='1' on='1' sensitivity='0x10' threshold='010' persistent='7'>"
                     "<block>AB01cdEF9a</block><action>5</action><action>6</action>"
                     "<segment id='9' on='1' begin_hour='8' end_hour='9'/></motion></root>",
                     motion, 1),
              ORKNET_OK);
    EXPECT_EQ(motion.on, 1);
    EXPECT_EQ(motion.sensitivity, 16);
    EXPECT_EQ(motion.threshold, 8) << "a leading 0 is octal";
    EXPECT_EQ(val(motion.persistent), 7u);
    EXPECT_EQ(hexOf(motion.block).substr(0, 14), "ab01cdef9aeeee") << "10 digits fill 5 bytes, the rest is kept";
    // Only two action nodes are given, so entries 0 and 1 take 5 and 6 while entry 2 keeps its
    // fill. The read does not clear the record first.
    EXPECT_EQ(val(motion.action[1]), 6u);
    EXPECT_EQ(val(motion.action[2]), 0xEEEEEEEEu);
    EXPECT_EQ(hexOf(motion.segment[0]), hexOf(segmentOf({1, 0, 8, 0, 0, 0, 0, 9, 0, 0, 0, 0})))
        << "the first segment node fills entry 0 whatever its id; parts it lacks are 0";
    // Only one segment node is present, so entry 1 is untouched.
    EXPECT_EQ(hexOf(motion.segment[1]), std::string(16, 'e'));

    // Each case reads one grid text into a fresh 0xEE record and compares the first three grid
    // bytes.
    struct Case
    {
        const char *grid;
        std::string stored; // hex of the grid's first bytes after the read
    } const cases[] = {
        {"ab0g12", "abeeee"},         // stops at the first pair that is not two digits
        {"abc", "abeeee"},            // a lone digit is no byte
        {"", "eeeeee"},               // nothing read
        {"0x12", "eeeeee"},           // no prefix: "0x" is no byte
    };
    for (const Case &c : cases) {
        ParamMotion grid = filled<ParamMotion>(0xEE);
        const std::string xml = std::string("<root><motion ch='0'><block>") + c.grid + "</block></motion></root>";
        ASSERT_EQ(decodeInto("CParamMotion", xml.c_str(), grid), ORKNET_OK);
        EXPECT_EQ(hexOf(grid.block).substr(0, 6), c.stored) << c.grid;
    }

    // A grid longer than 396 bytes fills the grid and nothing after it.
    ParamMotion full = filled<ParamMotion>(0xEE);
    // 1000 'f' digits would make 500 bytes. Only 396 are stored (792 digits), and the segment
    // right after the grid keeps its 0xEE bytes.
    const std::string xml = "<root><motion ch='0'><block>" + std::string(1000, 'f') + "</block></motion></root>";
    ASSERT_EQ(decodeInto("CParamMotion", xml.c_str(), full), ORKNET_OK);
    EXPECT_EQ(hexOf(full.block), std::string(792, 'f'));
    EXPECT_EQ(hexOf(full.segment[0]), std::string(16, 'e'));
}

// The input record writes type, on and persistent, then all eight actions, then the segments that
// are on. bodyOf without a channel shows ch='0', and segment index 27 is written as id='27'.
TEST(InputAndOutputRecords, Bodies)
{
    ParamIO input{};
    input.type = 1;
    input.on = 1;
    input.persistent = 5;
    input.action[0] = 4;
    input.segment[27] = segmentOf(kWorkday);
    EXPECT_EQ(bodyOf("CParamIO", input), kHeader + "<di ch='0' type='1' on='1' persistent='5'>\n"
                                             + "<action>4</action>\n" + repeat("<action>0</action>\n", 7)
                                             + "<segment id='27' " + kWorkdayText + "</di>\n</root>\n");

    // Read back on channel 2: type 0 replaces the 0xEE fill, and the single action node fills
    // entry 0.
    ParamIO back = filled<ParamIO>(0xEE);
    ASSERT_EQ(decodeInto("CParamIO", "<root><di ch='2' type='0' on='1' persistent='30'><action>3</action></di></root>",
                     back, 2),
              ORKNET_OK);
    EXPECT_EQ(back.type, 0);
    EXPECT_EQ(val(back.persistent), 30u);
    EXPECT_EQ(val(back.action[0]), 3u);

    // The output record carries only its type, so its element closes with no children.
    const ParamDoAlarm output{2};
    EXPECT_EQ(bodyOf("CParamDoAlarm", output, 3), kHeader + "<docfg ch='3' type='2'>\n</docfg>\n</root>\n");
}

TEST(SchemeRecord, ChannelsPickTheEntriesAndASetWritesEntryZeroForTheChannel)
{
    // Entries are picked by each node's ch. ch='9' lies beyond the eight entries and the node
    // without ch is skipped, so only entry 2 is filled.
    ParamScheme schemes = filled<ParamScheme>(0xEE);
    ASSERT_EQ(decodeInto("CParamScheme",
                     "<root><scheme ch='9' on='1' name='nine'/><scheme on='1' name='none'/>"
                     "<scheme ch='2' on='1' name='a-name-longer-than-15' type='1'><action>7</action>"
                     "<segment on='1' end_hour='1'/></scheme></root>",
                     schemes),
              ORKNET_OK);
    EXPECT_STREQ(schemes.scheme[2].name, "a-name-longer-t") << "15 characters and the terminator";
    EXPECT_EQ(schemes.scheme[2].type, 1);
    EXPECT_EQ(val(schemes.scheme[2].action[0]), 7u);
    EXPECT_EQ(hexOf(schemes.scheme[2].segment[0]), hexOf(segmentOf({1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0})));
    // Every entry other than 2 keeps its fill byte for byte.
    for (int i : {0, 1, 3, 4, 5, 6, 7})
        EXPECT_EQ(hexOf(schemes.scheme[i]), hexOf(filled<ParamSchemeEntry>(0xEE))) << "entry " << i;

    // A set writes only entry 0, under the channel given to bodyOf (5 here).
    ParamScheme change{};
    change.scheme[0].on = 1;
    change.scheme[0].type = 1;
    // The ampersand must come out escaped as &amp; inside the attribute.
    std::strcpy(change.scheme[0].name, "night & day");
    // With only action[7] set, the body shows seven zero actions and then 2.
    change.scheme[0].action[7] = 2;
    change.scheme[0].segment[3] = segmentOf(kWorkday);
    change.scheme[1].on = 1; // only entry 0 is written
    EXPECT_EQ(bodyOf("CParamScheme", change, 5),
              kHeader + "<scheme ch='5' on='1' name='night &amp; day' type='1'>\n"
                  + repeat("<action>0</action>\n", 7) + "<action>2</action>\n" + "<segment id='3' "
                  + kWorkdayText + "</scheme>\n</root>\n");
}

// Types 0, 5 and 9 have no parameter child. The others write one child with only the fields the
// type uses, in an order of their own. For example, snap's {3, 2, 1} fills num, interval and
// snap_streamid, but they are written as num, snap_streamid, interval.
TEST(ActionRecord, EachTypeWritesItsOwnParameterChild)
{
    struct Case
    {
        uint8_t type;
        std::function<void(ParamActionParams &)> fill;
        std::string child;
    } const cases[] = {
        {0, nullptr, ""},
        {1, [](ParamActionParams &p) { p.snap = {3, 2, 1, {}}; }, "<snap num='3' snap_streamid='1' interval='2'/>\n"},
        {2, [](ParamActionParams &p) { p.record = {1, {}, 1, 0, 5, 25, 0}; },
         "<record streamid='1' audio='1' timelapse='0' prerectime='5' timelapse_playfr='25'/>\n"},
        {3, [](ParamActionParams &p) { p.ptz = {36, 1, 2, {}}; }, "<ptz cmd='36' param1='1' param2='2'/>\n"},
        {4, [](ParamActionParams &p) { p.output = {1, {}}; }, "<do status='1'/>\n"},
        {5, nullptr, ""},
        {6, [](ParamActionParams &p) { p.light = {1, 0, 2, {}}; }, "<light status='1' light_frequency='2'/>\n"},
        {7, [](ParamActionParams &p) { p.voice = {2, 1, 5, {}}; }, "<voice num='2' interval='5' fileid='1'/>\n"},
        {9, nullptr, ""},
    };
    for (const Case &c : cases) {
        ParamAction action{};
        ParamActionEntry &entry = action.action[0];
        entry.valid = 1;
        std::strcpy(entry.action_name, "siren");
        entry.action_type = c.type;
        entry.prepare_second = 3;
        entry.action_millisec = 10000;
        entry.save_type = 1;
        std::memset(&entry.param, 0x01, sizeof entry.param); // a type without parameters writes none of these
        // A type with a child zeroes the union before fill runs, so only the values set by fill
        // differ from 0.
        if (c.fill) {
            std::memset(&entry.param, 0, sizeof entry.param);
            c.fill(entry.param);
        }
        action.action[1].valid = 1; // only entry 0 is written
        // Fields left at zero (dev_chn, ftp_id, smtp_id, act_mode) are written all the same, and
        // the element carries the channel passed to bodyOf.
        EXPECT_EQ(bodyOf("CParamAction", action, 2),
                  kHeader + "<action ch='2' valid='1' action_name='siren' action_type='" + std::to_string(c.type)
                      + "' dev_chn='0' prepare_second='3' action_millisec='10000' save_type='1' ftp_id='0' "
                        "smtp_id='0' act_mode='0'>\n"
                      + c.child + "</action>\n</root>\n")
            << "type " << int(c.type);
    }
}

TEST(ActionRecord, ChannelsAboveSevenAreSkippedAndOnlyTheTypesChildIsRead)
{
    // The node with ch='9' is skipped, so entries 1 to 7 keep their fill. Entry 0 takes the
    // attributes and only the child of its action_type (1, snap), not the record child beside it.
    ParamAction actions = filled<ParamAction>(0xEE);
    ASSERT_EQ(decodeInto("CParamAction",
                     "<root><action ch='0' valid='1' action_name='snap' action_type='1' prepare_second='4'>"
                     "<snap num='3' snap_streamid='1' interval='2'/>"
                     "<record streamid='1' audio='1' timelapse='1' prerectime='5' timelapse_playfr='25'/></action>"
                     "<action ch='9' valid='0' action_type='4'><do status='1'/></action></root>",
                     actions),
              ORKNET_OK);
    const ParamActionEntry &entry = actions.action[0];
    EXPECT_STREQ(entry.action_name, "snap");
    EXPECT_EQ(val(entry.prepare_second), 4);
    EXPECT_EQ(val(entry.param.snap.num), 3);
    EXPECT_EQ(val(entry.param.snap.interval), 2);
    EXPECT_EQ(entry.param.snap.snap_streamid, 1);
    // The snap values fill the first 5 bytes of the 12-byte parameter union, which is 10 of its 24
    // hex digits. The remaining 7 bytes keep 0xEE.
    EXPECT_EQ(hexOf(entry.param).substr(10), std::string(14, 'e')) << "the record child is not read";
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(hexOf(actions.action[i]), hexOf(filled<ParamActionEntry>(0xEE))) << "entry " << i;
}

// Each of the 16 alarm sources writes all six blocks with its seg_mode. Segments appear only when
// seg_mode is 3 and the segment is on, written as minutes of the day, each followed by an empty
// action element.
TEST(ActionSchemeRecord, SegmentsAreWrittenInSegMode3Only)
{
    ParamActionScheme scheme{};
    ParamLinkageBlock &record = scheme.alarmsource[0].record;
    record.seg_mode = 3;
    // 08:00 to 18:30 is written as begin_times 480 (8 × 60) and end_times 1110 (18 × 60 + 30).
    record.segment[0] = segmentOf({1, 0, 8, 0, 0, 0, 0, 18, 30, 0, 0, 0});
    record.segment[1] = segmentOf({0, 0, 9, 0, 0, 0, 0, 10, 0, 0, 0, 0}); // off
    // Day, type and seconds are dropped, so 20:00:30 becomes 1200 and 23:59:59 becomes 1439.
    record.segment[2] = segmentOf({1, 5, 20, 0, 30, 0, 6, 23, 59, 59, 0, 1}); // only on and the times travel
    ParamLinkageBlock &snap = scheme.alarmsource[0].snap;
    snap.seg_mode = 2;
    snap.segment[0] = segmentOf({1, 0, 8, 0, 0, 0, 0, 9, 0, 0, 0, 0}); // not in seg_mode 3
    scheme.alarmsource[15].voice.seg_mode = 3;                        // no segment on

    const char *const blocks[] = {"record", "snap", "light", "relay", "ptz", "voice"};
    std::string expected = kHeader + "<alarmmodule ch='1'>\n";
    // The expected text follows the body's fixed order: sources 0 to 15, and in each the blocks in
    // the order of blocks.
    for (int i = 0; i < 16; ++i) {
        expected += "<alarmsource id='" + std::to_string(i) + "'>\n";
        for (const char *block : blocks) {
            const std::string name(block);
            std::string mode = "0", inside;
            if (i == 0 && name == "record") {
                mode = "3";
                inside = "<segment id='0' on='1' begin_times='480' end_times='1110' />\n<action id='0'>\n</action>\n"
                         "<segment id='2' on='1' begin_times='1200' end_times='1439' />\n<action id='0'>\n</action>\n";
            } else if (i == 0 && name == "snap") {
                mode = "2";
            } else if (i == 15 && name == "voice") {
                mode = "3";
            }
            expected += "<" + name + " seg_mode='" + mode + "'>\n" + inside + "</" + name + ">\n";
        }
        expected += "</alarmsource>\n";
    }
    expected += "</alarmmodule>\n</root>\n";
    EXPECT_EQ(bodyOf("CParamActionScheme", scheme, 1), expected);
}

TEST(ActionSchemeRecord, ReadsIdsAndMinutesIntoAClearedRecord)
{
    // The record is cleared before the read, so the 0xEE fill vanishes wherever the reply says
    // nothing. Only the module with ch='1' is read.
    ParamActionScheme scheme = filled<ParamActionScheme>(0xEE);
    ASSERT_EQ(decodeInto("CParamActionScheme",
                     "<root><alarmmodule ch='0'><alarmsource id='0'><record seg_mode='3'>"
                     "<segment id='0' on='1' begin_times='480' end_times='1110'/></record></alarmsource></alarmmodule>"
                     "<alarmmodule ch='1'><alarmsource id='2'><snap seg_mode='3'>"
                     "<segment id='3' on='1' begin_times='1439' end_times='65'/><segment id='4' on='1' begin_times='1'/>"
                     "</snap><voice seg_mode='1'/></alarmsource>"
                     "<alarmsource id='16'><record seg_mode='3'/></alarmsource>"
                     "<alarmsource><record seg_mode='2'/></alarmsource></alarmmodule></root>",
                     scheme, 1),
              ORKNET_OK);
    ParamActionScheme expected{};
    expected.alarmsource[2].snap.seg_mode = 3;
    // begin_times 1439 is 23:59 and end_times 65 is 01:05. An end that lies before the begin is
    // stored as given.
    expected.alarmsource[2].snap.segment[3] = segmentOf({1, 0, 23, 59, 0, 0, 0, 1, 5, 0, 0, 0});
    // A block with seg_mode 1 and no segment sets its seg_mode alone.
    expected.alarmsource[2].voice.seg_mode = 1;
    EXPECT_EQ(hexOf(scheme), hexOf(expected)) << "ids 16 and 4 and a source without id are skipped";
}

TEST(ActionSchemeRecord, FailuresAndTheCallersSize)
{
    // Decode takes the reply, the record, its size and the channel. The two arguments after the
    // channel are 0 throughout.
    auto param = codecOf("CParamActionScheme");
    Reply none("<root><code>0</code></root>");
    Reply otherChannel("<root><alarmmodule ch='0'><alarmsource id='0'/></alarmmodule></root>");
    std::vector<uint8_t> record(sizeof(ParamActionScheme), 0x5A);
    // A null record is refused with its own error.
    EXPECT_EQ(param->Decode(none.doc, nullptr, uint32_t(record.size()), 0, 0, 0), ORKNET_ERR_NULL_RECORD);
    // A reply without an alarmmodule element fails.
    EXPECT_EQ(param->Decode(none.doc, record.data(), uint32_t(record.size()), 0, 0, 0), ORKNET_ERR_FAILED);
    // The only module has ch='0' but channel 1 is asked for, so nothing matches and the read
    // fails.
    EXPECT_EQ(param->Decode(otherChannel.doc, record.data(), uint32_t(record.size()), 1, 0, 0), ORKNET_ERR_FAILED);
    Reply noSource("<root><alarmmodule ch='0'><record seg_mode='3'/></alarmmodule></root>");
    // The buffer is refilled with 0x5A so the check below shows that this failing read still
    // clears the record.
    record.assign(record.size(), 0x5A);
    EXPECT_EQ(param->Decode(noSource.doc, record.data(), uint32_t(record.size()), 0, 0, 0), ORKNET_ERR_FAILED)
        << "a module without any alarm source";
    EXPECT_EQ(record, std::vector<uint8_t>(record.size(), 0)) << "cleared all the same";
    Reply skippedSource("<root><alarmmodule ch='0'><alarmsource id='16'><record seg_mode='3'/></alarmsource>"
                        "</alarmmodule></root>");
    EXPECT_EQ(param->Decode(skippedSource.doc, record.data(), uint32_t(record.size()), 0, 0, 0), ORKNET_OK)
        << "a source whose id is skipped is still a source";

    // A buffer holding one source and a part of the next: cleared and filled
    // within its size only (the sanitizer build catches a byte beyond it).
    Reply two("<root><alarmmodule ch='0'><alarmsource id='0'><ptz seg_mode='3'/></alarmsource>"
              "<alarmsource id='1'><record seg_mode='3'/></alarmsource></alarmmodule></root>");
    // The buffer holds room for source 0 plus 60 bytes of source 1. Source 0 gets its ptz
    // seg_mode, and the 60 bytes are zeroed by the clearing without source 1 being written into
    // them.
    std::vector<uint8_t> small(sizeof(ParamAlarmSource) + 60, 0x5A);
    EXPECT_EQ(param->Decode(two.doc, small.data(), uint32_t(small.size()), 0, 0, 0), ORKNET_OK);
    // The byte is located through offsetof, so the check follows whatever layout the structs have.
    EXPECT_EQ(small[offsetof(ParamAlarmSource, ptz) + offsetof(ParamLinkageBlock, seg_mode)], 3);
    EXPECT_EQ(std::vector<uint8_t>(small.begin() + sizeof(ParamAlarmSource), small.end()), std::vector<uint8_t>(60, 0))
        << "source 1 does not fit: cleared, not filled";
}

// The shield body writes all 28 segments, off ones included. It writes each date-time as 17
// digits: year, month, day, hour, minute, second and milliseconds.
TEST(ShieldLinkageRecord, BodyWritesEverySegmentTheDatesAndTheDigits)
{
    ParamShieldLinkage shield{};
    shield.mode = 1;
    shield.num = 2;
    // The year byte holds the year minus 1900, so 126 is 2026, and the fourth byte does not appear
    // in the text. The seconds sit in the low bits of byte 6. The milliseconds are split: 678 & 3
    // = 2 goes in bits 6–7 of byte 6 and 678 >> 2 = 169 goes in byte 7, read back as 2 + 169 × 4 =
    // 678.
    shield.begintime = {126, 1, 2, 0, 3, 4, uint8_t(5 | (678 & 3) << 6), uint8_t(678 >> 2)};
    shield.endtime = {126, 12, 31, 0, 23, 59, 59, 0};
    shield.segment[0] = segmentOf(kWorkday);
    // segmode 1 to 7 is written as the digits "1234567" in one attribute.
    for (int i = 0; i < 7; ++i)
        shield.segmode[i] = uint8_t(i + 1);

    std::string segments = "<segment id='0' " + kWorkdayText;
    for (int i = 1; i < 28; ++i)
        segments += offSegment(i);
    EXPECT_EQ(bodyOf("CParamShieldLinkage", shield),
              kHeader + "<shieldlinkage mode='1' num='2' begintime='20260102030405678' endtime='20261231235959000'>\n"
                  + segments + "<segmode segmode='1234567'></segmode></shieldlinkage>\n</root>\n");
}

TEST(ShieldLinkageRecord, DateTimesAreReadAsFarAsTheirDigitsGo)
{
    // The first case gives byte 6 as 0x85 (5 | 2 << 6 = 133) and byte 7 as 0xa9 (169). Digits
    // after the milliseconds are ignored. A text that stops after the hour leaves the rest 0. A
    // non-digit ends the read where it stands, so 2026x… keeps only the year 0x7e = 126. A text
    // not starting with a digit stores nothing. Year 1900 is stored as byte 0.
    struct Case
    {
        const char *text;
        std::string stored; // the 8 bytes in hex
    } const cases[] = {
        {"20260102030405678", "7e010200030485a9"}, // 678 ms: low bits 2 in bits 6-7, 169 in byte 7
        {"20260102030405678999", "7e010200030485a9"},
        {"2026010203", "7e01020003000000"},
        {"2026x102030405678", "7e00000000000000"},
        {"x20260102030405678", "0000000000000000"}, // no piece at all, the year included
        {"-2026", "0000000000000000"},
        {"19000101000000000", "0001010000000000"},
    };
    for (const Case &c : cases) {
        ParamShieldLinkage shield = filled<ParamShieldLinkage>(0xEE);
        const std::string xml = std::string("<root><shieldlinkage mode='1' begintime='") + c.text + "'/></root>";
        ASSERT_EQ(decodeInto("CParamShieldLinkage", xml.c_str(), shield), ORKNET_OK);
        EXPECT_EQ(hexOf(shield.begintime), c.stored) << c.text;
        EXPECT_EQ(hexOf(shield.endtime), std::string(16, '0')) << "the record is cleared first";
    }

    // Segments are picked by id. 27 is the last entry, 28 and -1 are out of range, and '0x1' reads
    // as 1, so only entries 1 and 27 are filled.
    ParamShieldLinkage shield{};
    ASSERT_EQ(decodeInto("CParamShieldLinkage",
                     "<root><shieldlinkage begintime='20260102030405678' endtime='20261231235959000'>"
                     "<segment id='27' on='1'/><segment id='28' on='1'/><segment id='-1' on='1'/>"
                     "<segment id='0x1' on='1' end_hour='2'/><segmode segmode='1234567'/></shieldlinkage></root>",
                     shield),
              ORKNET_OK);
    EXPECT_EQ(hexOf(shield.segmode), "01020304050607");
    EXPECT_EQ(hexOf(shield.segment[27]), hexOf(segmentOf({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(hexOf(shield.segment[1]), hexOf(segmentOf({1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0})));
    EXPECT_EQ(hexOf(shield.segment[0]), std::string(16, '0')) << "ids 28 and -1 are skipped";
    // Writing the record read above gives back the same date-time digits and segment modes.
    const std::string body = bodyOf("CParamShieldLinkage", shield);
    EXPECT_NE(body.find("begintime='20260102030405678' endtime='20261231235959000'"), std::string::npos);
    EXPECT_NE(body.find("<segmode segmode='1234567'></segmode>"), std::string::npos);

    auto param = codecOf("CParamShieldLinkage");
    Reply none("<root><code>0</code></root>");
    // As with the action scheme, a null record and a reply without the element give these two
    // errors.
    EXPECT_EQ(param->Decode(none.doc, nullptr, sizeof shield, 0, 0, 0), ORKNET_ERR_NULL_RECORD);
    EXPECT_EQ(param->Decode(none.doc, &shield, sizeof shield, 0, 0, 0), ORKNET_ERR_FAILED);
}

// A caller's buffer shorter than the record: the entries a node's ch or id
// picks, the clearing and the fields are kept within it (each buffer has
// exactly its size, so the sanitizer build catches a byte beyond it).
TEST(EventRecords, TheCallersSizeBoundsEntriesPickedByChannelOrId)
{
    // Nodes are listed from the highest ch or id down, so each entry must be placed by its ch or
    // id rather than by its position in the reply.
    std::string schemes = "<root>", actions = "<root>";
    for (int ch = 7; ch >= 0; --ch) {
        const std::string n = std::to_string(ch);
        schemes += "<scheme ch='" + n + "' on='1' name='s" + n + "'><action>" + n + "</action></scheme>";
        actions += "<action ch='" + n + "' valid='1' action_type='1'><snap num='" + n + "'/></action>";
    }
    schemes += "</root>";
    actions += "</root>";
    std::string shield = "<root><shieldlinkage mode='1' begintime='20260102030405678'>";
    for (int id = 27; id >= 0; --id)
        shield += "<segment id='" + std::to_string(id) + "' on='1' end_hour='3'/>";
    shield += "<segmode segmode='1234567'/></shieldlinkage></root>";

    struct Case
    {
        const char *className;
        const std::string &xml;
        std::size_t size;       // the caller's buffer
        // For example, in the scheme case filledUpTo is the end of entry 1. The 100 bytes of entry
        // 2 that fit stay 0xEE.
        std::size_t filledUpTo; // bytes that receive the reply (whole entries); the rest keeps its bytes
        bool cleared;           // the record is cleared first: its bytes within the size become zero
    } const cases[] = {
        // Two schemes and a part of the third.
        {"CParamScheme", schemes, 2 * sizeof(ParamSchemeEntry) + 100, 2 * sizeof(ParamSchemeEntry), false},
        // One action and a part of the second: no parameter byte of entry 1.
        {"CParamAction", actions, sizeof(ParamActionEntry) + offsetof(ParamActionEntry, param) + 2,
         sizeof(ParamActionEntry), false},
        // Up to inside segment 3: segments 0-2, no date-time, no segment modes.
        {"CParamShieldLinkage", shield, offsetof(ParamShieldLinkage, segment) + 3 * sizeof(ScheduleSegment) + 5,
         offsetof(ParamShieldLinkage, segment) + 3 * sizeof(ScheduleSegment), true},
    };
    for (const Case &c : cases) {
        Reply reply(c.xml.c_str());
        ASSERT_TRUE(reply.parsed) << c.className;
        std::vector<uint8_t> buffer(c.size, 0xEE);
        ASSERT_EQ(codecOf(c.className)->Decode(reply.doc, buffer.data(), uint32_t(buffer.size()), 0, 0, 0), ORKNET_OK)
            << c.className;

        // What the whole record receives from the same reply, as far as the buffer goes.
        std::vector<uint8_t> whole(c.size + 4096, 0xEE);
        // Decoding the same reply into a buffer 4096 bytes longer gives the reference bytes that
        // the short buffer must match up to filledUpTo.
        ASSERT_EQ(codecOf(c.className)->Decode(reply.doc, whole.data(), uint32_t(whole.size()), 0, 0, 0), ORKNET_OK);
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + std::ptrdiff_t(c.filledUpTo)),
                  std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(c.filledUpTo)))
            << c.className << ": the entries that fit are filled";
        // Past filledUpTo, the scheme and action cases keep 0xEE, while the shield record, cleared
        // first, holds zeros.
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + std::ptrdiff_t(c.filledUpTo), buffer.end()),
                  std::vector<uint8_t>(c.size - c.filledUpTo, c.cleared ? 0 : 0xEE))
            << c.className << ": an entry or field that does not fit whole is not written";
    }
}

// File lists store names in order, one entry per stride, up to the record's count. Five names give
// 3 https files, 20 give 12 voice files and 130 give 128 OEM files, while fewer names than the
// count fill only that many.
TEST(FileLists, NamesInOrderUpToTheRecordsCount)
{
    struct Case
    {
        const char *className;
        int listed;
        int stored;
        std::size_t stride;
        std::size_t size;
    } const cases[] = {
        {"CParamHttpsFile", 5, 3, sizeof(ParamFileEntry), sizeof(ParamHttpsFile)},
        {"CParamVoiceFile", 20, 12, sizeof(ParamFileEntry), sizeof(ParamVoiceFile)},
        {"CParamVoiceFile", 2, 2, sizeof(ParamFileEntry), sizeof(ParamVoiceFile)},
        {"CParamOemFiles", 130, 128, sizeof(ParamOemFileEntry), sizeof(ParamOemFiles)},
    };
    for (const Case &c : cases) {
        std::string xml = "<root>";
        for (int i = 0; i < c.listed; ++i)
            xml += "<file type='0' name='file" + std::to_string(i) + ".bin'/>";
        xml += "</root>";
        Reply reply(xml.c_str());
        std::vector<char> record(c.size, char(0xEE));
        ASSERT_EQ(codecOf(c.className)->Decode(reply.doc, record.data(), uint32_t(record.size()), 0, 0, 0), ORKNET_OK);
        for (int i = 0; i < c.stored; ++i)
            EXPECT_STREQ(record.data() + i * c.stride, ("file" + std::to_string(i) + ".bin").c_str()) << c.className;
        // Entries past the stored ones, and any bytes after them, keep 0xEE, so the list is not
        // cleared.
        EXPECT_EQ(std::vector<char>(record.begin() + std::ptrdiff_t(c.stored * c.stride), record.end()),
                  std::vector<char>(c.size - c.stored * c.stride, char(0xEE)))
            << c.className << ": entries not listed keep their bytes";

        // Encode reports ORKNET_OK yet leaves the body empty, replacing the "previous" text rather
        // than appending to it.
        QByteArray body = "previous";
        EXPECT_EQ(codecOf(c.className)->Encode(record.data(), body, 0, 0), ORKNET_OK);
        EXPECT_TRUE(body.isEmpty()) << c.className;
    }
}

} // namespace
