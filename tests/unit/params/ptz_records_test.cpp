// The PTZ records: the pinned bodies (the PTZ element followed directly by
// "</root>\n", the tour without line feeds) and the id rules of the lists.

#include "test_support.h"

#include <orknet/orknet_codes.h>
#include <orknet/orknet_params.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using paramtest::bodyOf;
using paramtest::codecOf;
using paramtest::decodeInto;
using paramtest::filled;
using paramtest::hexOf;
using paramtest::Reply;
using paramtest::val;

namespace {

const std::string kUtf8 = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";

// Decoding with channel 1 takes the ptz element whose ch is 1 and skips the ch='0' one. The
// watchtime of 60000 milliseconds is stored as 60 seconds. The reserved byte keeps its 0xEE fill,
// so decoding touches only the named fields.
TEST(PtzRecord, WatchtimeTravelsInMillisecondsAndTheBodyEndsWithoutALineFeed)
{
    ParamPtz ptz = filled<ParamPtz>(0xEE);
    ASSERT_EQ(decodeInto("CParamPtz",
                         "<root><ptz ch='0' watchtime='1000'/>"
                         "<ptz ch='1' address='1' protocol='2' uart_no='1' watchenable='1' watchaction='3' "
                         "watchtime='60000' watchactiontype='1' poweractiontype='0' poweraction='0' sensortype='7' "
                         "powertime='30' zoompos='1200' panpos='1800' tiltpos='450' memoryoperatetype='0' "
                         "memoryoperate='0' autotrackenable='1' targetlostreturntime='10'/></root>",
                         ptz, 1),
              ORKNET_OK);
    EXPECT_EQ(val(ptz.watchtime), 60u) << "the node of channel 1";
    EXPECT_EQ(val(ptz.protocol), 2);
    EXPECT_EQ(val(ptz.zoompos), 1200u);
    EXPECT_EQ(ptz.reserved0, 0xEE);
    ptz.reserved0 = 0;

    // Encoding for channel 1 turns the stored 60 seconds back into 60 × 1000 = 60000. The ptz
    // element is followed directly by "</root>\n", with no line feed between them.
    EXPECT_EQ(bodyOf("CParamPtz", ptz, 1),
              kUtf8 + "<ptz ch='1' address='1' protocol='2' uart_no='1' watchenable='1' watchaction='3' "
                      "watchtime='60000' watchactiontype='1' poweractiontype='0' poweraction='0' sensortype='7' "
                      "powertime='30' zoompos='1200' panpos='1800' tiltpos='450' memoryoperatetype='0' "
                      "memoryoperate='0' autotrackenable='1' targetlostreturntime='10'/></root>\n");

    // 5000000 seconds is 5000000000 milliseconds, which is more than the 4294967295 that 32 bits
    // can hold. The encoder writes that maximum rather than a wrapped value.
    ParamPtz big{};
    big.watchtime = 5000000; // beyond what milliseconds in 32 bits hold
    const std::string body = bodyOf("CParamPtz", big);
    EXPECT_NE(body.find("watchtime='4294967295'"), std::string::npos) << body;
}

// A preset with id N lands in entry N − 1, so ids 1, 3 and 255 fill entries 0, 2 and 254. Ids 0
// and 256, and a preset with no id, fill none of the entries that are checked.
TEST(PresetRecord, IdsPickEntryIdMinusOneAndASetWritesEntryZero)
{
    ParamPreset presets = filled<ParamPreset>(0xEE);
    ASSERT_EQ(decodeInto("CParamPreset",
                         "<root><preset id='1' name='Gate' chn='0' type='1'/><preset id='3' name='Door' chn='2'/>"
                         "<preset id='0' name='zero'/><preset id='256' name='beyond'/><preset name='no-id'/>"
                         "<preset id='255' name='last'/></root>",
                         presets),
              ORKNET_OK);
    EXPECT_STREQ(presets.preset[0].name, "Gate");
    EXPECT_EQ(presets.preset[0].id, 1);
    EXPECT_EQ(presets.preset[0].type, 1);
    EXPECT_STREQ(presets.preset[2].name, "Door");
    EXPECT_EQ(presets.preset[2].id, 3);
    EXPECT_EQ(presets.preset[2].chn, 2);
    EXPECT_STREQ(presets.preset[254].name, "last");
    // These entries sit between or beside the slots that ids 1, 3 and 255 pick. They keep their
    // fill bytes unchanged, with no partial writes.
    for (int i : {1, 3, 4, 253})
        EXPECT_EQ(hexOf(presets.preset[i]), hexOf(filled<ParamPresetEntry>(0xEE))) << i;

    // A set writes only entry 0's id and name, with the apostrophes escaped as &apos;. Its chn and
    // every later entry are left out of the body.
    ParamPreset add{};
    add.preset[0].id = 9;
    std::strcpy(add.preset[0].name, "Roof 'north'");
    add.preset[0].chn = 4; // not written
    add.preset[1].id = 10;  // only entry 0 is written
    EXPECT_EQ(bodyOf("CParamPreset", add), kUtf8 + "<preset id='9' name='Roof &apos;north&apos;' />\n</root>\n");
}

// Here a tour id picks the entry directly, so id 2 fills tour[2]. The tour with id 8 and the tour
// with no id leave every entry untouched.
TEST(TourRecord, IdsPickTheEntryPointsGoByPositionAndTheBodyHasNoLineFeed)
{
    ParamTour tours = filled<ParamTour>(0);
    ASSERT_EQ(decodeInto("CParamTour",
                         "<root><tour id='2'><point used='1' preset_index='3' timein_terval='10'/>"
                         "<point used='1' preset_index='4' timein_terval='0x10'/></tour>"
                         "<tour id='8'><point used='1' preset_index='9'/></tour><tour><point used='1'/></tour></root>",
                         tours),
              ORKNET_OK);
    EXPECT_EQ(tours.tour[2].filled, 1);
    EXPECT_EQ(tours.tour[2].id, 2);
    EXPECT_EQ(tours.tour[2].point[1].preset_index, 4);
    // The value '0x10' is read as hexadecimal, giving 16.
    EXPECT_EQ(val(tours.tour[2].point[1].timein_terval), 16);
    // The tour lists only two points, so point 2 stays unused at its zero fill.
    EXPECT_EQ(tours.tour[2].point[2].used, 0);
    for (int i : {0, 1, 3, 4, 5, 6, 7})
        EXPECT_EQ(hexOf(tours.tour[i]), hexOf(filled<ParamTourEntry>(0))) << "tour " << i << ": id 8 and no id are ignored";

    // Only tour 0 is written, so tour[1] with id 6 is absent from the body. Its points appear in
    // array order, and point 2 is skipped because its used is 0. The body has no line feeds and
    // ends in "</root>" with no trailing line feed.
    ParamTour set{};
    set.tour[0].id = 5;
    set.tour[0].point[0] = ParamTourPoint{1, 3, 10, {0}};
    set.tour[0].point[5] = ParamTourPoint{7, 4, 20, {0}}; // used: any value but 0, written as 1
    set.tour[0].point[2] = ParamTourPoint{0, 9, 99, {0}}; // not in use
    set.tour[1].id = 6;
    EXPECT_EQ(bodyOf("CParamTour", set),
              kUtf8 + "<tour id='5'><point used='1' preset_index='3' timein_terval='10'/>"
                      "<point used='1' preset_index='4' timein_terval='20'/></tour></root>");
}

// A track's id picks its entry, and id 8 is ignored. Track 7 is marked filled even though it has
// no timein_terval, so that field keeps its 0xEEEE fill.
TEST(TrackAndTypeRecords, ReadOnly)
{
    ParamTrack tracks = filled<ParamTrack>(0xEE);
    ASSERT_EQ(decodeInto("CParamTrack",
                         "<root><track id='0' timein_terval='30'/><track id='8' timein_terval='1'/>"
                         "<track id='7'/></root>",
                         tracks),
              ORKNET_OK);
    EXPECT_EQ(tracks.track[0].filled, 1);
    EXPECT_EQ(val(tracks.track[0].timein_terval), 30);
    EXPECT_EQ(tracks.track[0].reserved0[0], 0xEE);
    EXPECT_EQ(tracks.track[7].filled, 1);
    EXPECT_EQ(val(tracks.track[7].timein_terval), 0xEEEE);
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(hexOf(tracks.track[i]), hexOf(filled<ParamTrackEntry>(0xEE))) << "track " << i;

    ParamPtzType type = filled<ParamPtzType>(0xEE);
    // The text content of the ptztype element is copied into the ptztype field.
    ASSERT_EQ(decodeInto("CParamPtzType", "<root><ptztype>PT-DOME-20X</ptztype></root>", type), ORKNET_OK);
    EXPECT_STREQ(type.ptztype, "PT-DOME-20X");

    // Both kinds can only be read. Their Encode returns OK and leaves the body empty, replacing
    // its earlier contents; the record passed in is not even of the matching type.
    for (const char *className : {"CParamTrack", "CParamPtzType"}) {
        QByteArray body = "previous";
        EXPECT_EQ(codecOf(className)->Encode(&tracks, body, 0, 0), ORKNET_OK) << className;
        EXPECT_TRUE(body.isEmpty()) << className;
    }
}

// Every kind is given one buffer the size of a ParamPreset. A null record fails. A reply without
// the kind's element succeeds and leaves all bytes at 0x5A.
TEST(PtzRecords, NullRecordFailsAndAMissingElementLeavesTheRecord)
{
    Reply other("<root><unrelated a='1'/></root>");
    for (const char *className : {"CParamPtz", "CParamPreset", "CParamTour", "CParamTrack", "CParamPtzType"}) {
        auto param = codecOf(className);
        std::vector<uint8_t> record(sizeof(ParamPreset), 0x5A);
        EXPECT_EQ(param->Decode(other.doc, nullptr, uint32_t(record.size()), 0, 0, 0), ORKNET_ERR_FAILED) << className;
        EXPECT_EQ(param->Decode(other.doc, record.data(), uint32_t(record.size()), 0, 0, 0), ORKNET_OK) << className;
        EXPECT_EQ(record, std::vector<uint8_t>(sizeof(ParamPreset), 0x5A)) << className;
    }
    // Encoding a null record fails for each of the three kinds that write a body.
    QByteArray body = "kept";
    for (const char *className : {"CParamPtz", "CParamPreset", "CParamTour"})
        EXPECT_EQ(codecOf(className)->Encode(nullptr, body, 0, 0), ORKNET_ERR_FAILED) << className;
}

} // namespace
