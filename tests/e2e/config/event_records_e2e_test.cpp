// The event, alarm and file-list records through liborknet.so against the
// simulator: one round trip per settable kind (read, change, write, read
// again, compare the bytes), the seeded values of the read-only ones.

#include "records_fixture.h"

#include <QString>

#include <cstring>

namespace {

using recordtest::bytesOf;
using recordtest::daySegment;
using recordtest::keepSegmentsOn;
using recordtest::RecordsE2E;

using EventE2E = RecordsE2E;

TEST_F(EventE2E, MotionRoundTrip)
{
    ParamMotion motion{};
    // Channel word 1: the checks read channel 1's seeded motion record.
    ASSERT_EQ(get(ORKNET_CFG_MOTION, motion, 1), ORKNET_OK);
    EXPECT_EQ(motion.sensitivity, 60);
    EXPECT_EQ(uint32_t(motion.persistent), 10u);
    EXPECT_EQ(motion.block[0], 0xAB);
    EXPECT_EQ(motion.block[1], 0x01);
    // Index 395 is the last block byte checked; the seeded block has distinct first, second and
    // last bytes.
    EXPECT_EQ(motion.block[395], 0xFF);
    EXPECT_EQ(uint32_t(motion.action[1]), 2u);
    EXPECT_EQ(motion.segment[4].bits[0], 0x03) << "Monday's first segment: on, begin day 1";

    motion.sensitivity = 75;
    motion.block[2] = 0x5A;
    motion.action[7] = 9;
    motion.segment[1] = daySegment(0, 12, 0, 13, 30);
    keepSegmentsOn(motion.segment, 28);
    const QByteArray body = setOnDevice(ORKNET_CFG_MOTION, motion, "/cgi/event.cgi?set=motion", 1);
    // The body names channel 1 and on='1', with the new sensitivity right after them.
    EXPECT_TRUE(body.contains("<motion ch='1' on='1' sensitivity='75'")) << body.constData();

    ParamMotion after{};
    ASSERT_EQ(get(ORKNET_CFG_MOTION, after, 1), ORKNET_OK);
    EXPECT_EQ(bytesOf(after), bytesOf(motion));
    ParamMotion other{};
    ASSERT_EQ(get(ORKNET_CFG_MOTION, other, 0), ORKNET_OK);
    // Channel 0's record is read separately and still holds the seeded 60, so the set wrote only
    // channel 1.
    EXPECT_EQ(other.sensitivity, 60) << "channel 0 unchanged";
}

TEST_F(EventE2E, InputAndOutputRoundTrips)
{
    ParamIO input{};
    ASSERT_EQ(get(ORKNET_CFG_ALARM_IO, input), ORKNET_OK);
    EXPECT_EQ(input.type, 1);
    EXPECT_EQ(uint32_t(input.persistent), 5u);
    EXPECT_EQ(uint32_t(input.action[0]), 4u);
    input.on = 0;
    input.persistent = 120;
    // Segment 27, the last of the 28, placed on day 6.
    input.segment[27] = daySegment(6, 22, 0, 23, 0);
    keepSegmentsOn(input.segment, 28);
    setOnDevice(ORKNET_CFG_ALARM_IO, input, "/cgi/event.cgi?set=alarm_io");
    ParamIO inputAfter{};
    ASSERT_EQ(get(ORKNET_CFG_ALARM_IO, inputAfter), ORKNET_OK);
    EXPECT_EQ(bytesOf(inputAfter), bytesOf(input));

    // Only the first member starts as 0xEE and the rest as zero, so the get has to overwrite the
    // seeded fields for the checks below to pass.
    ParamDoAlarm output{0xEE};
    ASSERT_EQ(get(ORKNET_CFG_ALARM_DO, output, 1), ORKNET_OK);
    EXPECT_EQ(output.type, 0);
    output.type = 1;
    setOnDevice(ORKNET_CFG_ALARM_DO, output, "/cgi/event.cgi?set=alarm_do", 1);
    ParamDoAlarm outputAfter{};
    ASSERT_EQ(get(ORKNET_CFG_ALARM_DO, outputAfter, 1), ORKNET_OK);
    EXPECT_EQ(outputAfter.type, 1);
}

TEST_F(EventE2E, SchemeSetWritesEntryZeroAsTheChannelsScheme)
{
    ParamScheme before{};
    ASSERT_EQ(get(ORKNET_CFG_SCHEME, before), ORKNET_OK);
    EXPECT_STREQ(before.scheme[0].name, "scheme0");
    EXPECT_STREQ(before.scheme[1].name, "scheme1");

    ParamScheme change{};
    // Entry 0 is what the set writes; it starts as a copy of entry 1 and is then edited.
    change.scheme[0] = before.scheme[1];
    std::strncpy(change.scheme[0].name, "night", sizeof change.scheme[0].name); // the rest zero, as a get leaves it
    change.scheme[0].type = 1;
    change.scheme[0].action[2] = 5;
    change.scheme[0].segment[2] = daySegment(0, 20, 0, 23, 59);
    keepSegmentsOn(change.scheme[0].segment, 28);
    // The set passes channel word 1, and the read-back shows entry 0 landing at index 1 while
    // index 0 is unchanged.
    setOnDevice(ORKNET_CFG_SCHEME, change, "/cgi/event.cgi?set=scheme", 1);

    ParamScheme after{};
    // Read back through the SCHEME_55 kind, which returns the same entries.
    ASSERT_EQ(get(ORKNET_CFG_SCHEME_55, after), ORKNET_OK);
    EXPECT_EQ(bytesOf(after.scheme[1]), bytesOf(change.scheme[0]));
    EXPECT_EQ(bytesOf(after.scheme[0]), bytesOf(before.scheme[0]));
}

TEST_F(EventE2E, ActionSetWritesEntryZeroAsTheChannelsAction)
{
    ParamAction before{};
    ASSERT_EQ(get(ORKNET_CFG_ACTION, before), ORKNET_OK);
    EXPECT_EQ(before.action[1].action_type, 1);
    EXPECT_EQ(uint16_t(before.action[1].param.snap.num), 3);
    EXPECT_EQ(before.action[2].param.record.timelapse_playfr, 25);
    EXPECT_EQ(uint16_t(before.action[7].param.voice.interval), 5);
    EXPECT_EQ(before.action[6].param.light.light_frequency, 2);

    ParamAction change{};
    // Only entry 0 is sent; with channel word 2 it is expected to come back at index 2.
    ParamActionEntry &entry = change.action[0];
    entry = before.action[2];
    std::strncpy(entry.action_name, "pan left", sizeof entry.action_name);
    entry.action_type = 3;
    // Clearing the parameter block first leaves only the three ptz fields set, which is the state
    // the byte comparison expects back.
    std::memset(&entry.param, 0, sizeof entry.param);
    entry.param.ptz.cmd = 12;
    entry.param.ptz.param1 = 3;
    entry.param.ptz.param2 = 4;
    const QByteArray body = setOnDevice(ORKNET_CFG_ACTION, change, "/cgi/event.cgi?set=action", 2);
    // The ptz element is self-closing and is the last child before the action closes.
    EXPECT_TRUE(body.contains("<ptz cmd='12' param1='3' param2='4'/>\n</action>")) << body.constData();

    ParamAction after{};
    ASSERT_EQ(get(ORKNET_CFG_ACTION, after), ORKNET_OK);
    EXPECT_EQ(bytesOf(after.action[2]), bytesOf(entry));
    // The neighbouring entry 3 keeps its bytes, so the set wrote a single entry.
    EXPECT_EQ(bytesOf(after.action[3]), bytesOf(before.action[3]));
}

TEST_F(EventE2E, ActionSchemeRoundTrip)
{
    ParamActionScheme scheme{};
    ASSERT_EQ(get(ORKNET_CFG_ACTSCHEME, scheme), ORKNET_OK);
    const ParamLinkageBlock &record = scheme.alarmsource[0].record;
    EXPECT_EQ(record.seg_mode, 3);
    // The seeded segments equal what daySegment builds: 08:00 to 18:00 and 20:00 to 23:59 on day
    // 0.
    EXPECT_EQ(bytesOf(record.segment[0]), bytesOf(daySegment(0, 8, 0, 18, 0)));
    EXPECT_EQ(bytesOf(record.segment[1]), bytesOf(daySegment(0, 20, 0, 23, 59)));
    EXPECT_EQ(scheme.alarmsource[0].snap.seg_mode, 1);

    scheme.alarmsource[1].record.seg_mode = 3;
    scheme.alarmsource[1].record.segment[2] = daySegment(0, 6, 15, 7, 45);
    ParamLinkageBlock &last = scheme.alarmsource[15].record;
    ASSERT_EQ(last.seg_mode, 3);
    last.seg_mode = 2; // its segments are not written: the simulator drops them
    // Zeroed because a record read back with seg_mode 2 has no segments, and the whole-record
    // comparison below needs them to match.
    std::memset(last.segment, 0, sizeof last.segment);
    setOnDevice(ORKNET_CFG_ACTSCHEME, scheme, "/cgi/event.cgi?set=actscheme");

    ParamActionScheme after;
    std::memset(&after, 0x5A, sizeof after); // cleared by the get
    ASSERT_EQ(get(ORKNET_CFG_ACTSCHEME, after), ORKNET_OK);
    EXPECT_EQ(bytesOf(after), bytesOf(scheme));

    ParamActionScheme none{};
    // A get for channel 7 fails instead of returning an empty record.
    EXPECT_EQ(get(ORKNET_CFG_ACTSCHEME, none, 7), ORKNET_ERR_FAILED) << "no alarm module for channel 7";
}

TEST_F(EventE2E, ShieldLinkageRoundTrip)
{
    ParamShieldLinkage shield{};
    ASSERT_EQ(get(ORKNET_CFG_SHIELDLINKAGE, shield), ORKNET_OK);
    EXPECT_EQ(shield.num, 2);
    EXPECT_EQ(bytesOf(shield.begintime), "7e010200030485a9") << "20260102030405678";
    EXPECT_EQ(bytesOf(shield.endtime), "7e0c1f00173b3b00") << "20261231235959000";
    EXPECT_EQ(bytesOf(shield.segmode), "01020304050607");

    shield.mode = 0;
    // Year 127 is 2027, as in the time record; the body below shows this endtime as a single digit
    // string.
    shield.endtime = ParamDateTime{127, 6, 30, 0, 12, 0, uint8_t(1 | 1 << 6), 0};
    for (int i = 0; i < 7; ++i)
        shield.segmode[i] = uint8_t(7 - i);
    shield.segment[4].bits[0] &= 0xFE; // off, written all the same
    shield.segment[5] = daySegment(1, 9, 0, 17, 0);
    const QByteArray body = setOnDevice(ORKNET_CFG_SHIELDLINKAGE, shield, "/cgi/event.cgi?set=shieldlinkage");
    EXPECT_TRUE(body.contains("endtime='20270630120001001'>")) << body.constData();
    EXPECT_TRUE(body.contains("<segmode segmode='7654321'></segmode></shieldlinkage>\n")) << body.constData();

    ParamShieldLinkage after;
    std::memset(&after, 0x5A, sizeof after);
    ASSERT_EQ(get(ORKNET_CFG_SHIELDLINKAGE, after), ORKNET_OK);
    EXPECT_EQ(bytesOf(after), bytesOf(shield));
}

TEST_F(EventE2E, FileListsAreRead)
{
    ParamVoiceFile voice{};
    ASSERT_EQ(get(ORKNET_CFG_VOICE_FILE_LIST, voice), ORKNET_OK);
    EXPECT_STREQ(voice.file[0].name, "doorbell.wav");
    EXPECT_STREQ(voice.file[2].name, "welcome.wav");
    // The fourth name is empty: the seeded list has three voice files.
    EXPECT_EQ(voice.file[3].name[0], '\0');

    ParamHttpsFile https{};
    ASSERT_EQ(get(ORKNET_CFG_HTTPS_FILE_LIST, https), ORKNET_OK);
    EXPECT_STREQ(https.file[0].name, "server.crt");
    EXPECT_STREQ(https.file[1].name, "server.key");
    ParamHttpsFile other{};
    // The file type goes in the upper half of the channel word: 3 << 16 is 196608, which the
    // request body carries as type='3'.
    ASSERT_EQ(get(ORKNET_CFG_HTTPS_FILE_LIST, other, 3u << 16), ORKNET_OK);
    EXPECT_EQ(other.file[0].name[0], '\0') << "no file of type 3";
    const auto queries = sim.traffic(QStringLiteral("/cgi/event.cgi?act=https_file_list"));
    // One file-list query per get; the second one carries the requested type.
    ASSERT_EQ(queries.size(), 2);
    EXPECT_EQ(queries[1].data, "<?xml version=\"1.0\"?><root><file type='3' /></root>");

    ParamOemFiles oem{};
    ASSERT_EQ(get(ORKNET_CFG_OEM_FILE_LIST, oem), ORKNET_OK);
    EXPECT_STREQ(oem.file[2].name, "web_theme.tar");
}

} // namespace
