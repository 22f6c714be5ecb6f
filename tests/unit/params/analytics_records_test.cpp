// The video-analytics records: the pinned bodies of the rule records with
// their polygon, line and point forms, the score and interval conversions,
// the no-record reply, the rule counts and the working status.

#include "test_support.h"

#include <orknet/orknet_codes.h>
#include <orknet/orknet_params.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace ZARIRI;
using paramtest::codecOf;
using paramtest::decodeInto;
using paramtest::bodyOf;
using paramtest::filled;
using paramtest::hexOf;
using paramtest::Reply;
using paramtest::segmentOf;
using paramtest::val;

namespace {

// Checks the analytics rule records against the codec by class name: each record is built in
// memory, written and compared with a pinned GBK body, or a reply is decoded into a record
// pre-filled with a marker byte so that untouched bytes stay visible. The face, perimeter,
// line-crossing and intrusion bodies share an eight-entry action list and polygons of eight
// points, which the helpers below produce as text. The decode cases show which parts of a reply
// are read, which record parts a reply leaves as they were, and how scores and intervals are
// scaled between the reply and the record.
const std::string kGbkHeader = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n";

// Writes one action element per given id, then pads with zero actions up to eight in all; {1, 2}
// gives 1, 2 and six zeros, and more than eight ids are all written with no padding.
std::string actionsText(std::initializer_list<int> first)
{
    std::string out;
    int written = 0;
    for (int id : first) {
        out += "<action>" + std::to_string(id) + "</action>\n";
        ++written;
    }
    for (; written < 8; ++written)
        out += "<action>0</action>\n";
    return out;
}

/** Points @p from to 7 of a polygon, all at 0,0. */
std::string zeroPoints(int from)
{
    std::string out;
    // Each point begins with a space, as in the written bodies; a start of 8 or more gives an
    // empty string.
    for (int j = from; j < 8; ++j)
        out += " <point id='" + std::to_string(j) + "' x='0' y='0' />";
    return out;
}

// Puts four corners into points 0 to 3 and leaves the rest alone, so the array must hold at least
// four points; kSquare is the text those four points take in a body, the last one showing that
// negative coordinates are written signed.
void square(ParamAiPoint *points)
{
    const ParamAiPoint corners[] = {{100, 100}, {500, 100}, {100, 500}, {-1, -2}};
    std::memcpy(points, corners, sizeof corners);
}
const std::string kSquare = " <point id='0' x='100' y='100' /> <point id='1' x='500' y='100' />"
                            " <point id='2' x='100' y='500' /> <point id='3' x='-1' y='-2' />";

TEST(FaceRecord, BodyWritesFourPolygonsOfEightPoints)
{
    ParamFace face{};
    face.on = 1;
    face.drawline_flag = 1;
    face.draw_video_osd = 1;
    face.leave_interval = 5;
    face.capture_picture = 1;
    face.draw_face_info = 1;
    // A score of 75 is written as a fraction, '0.75', and the interval of 5 as '5000'.
    face.score = 75.0f;
    face.open_snap_mode = 1;
    face.snap_num = 3;
    face.max_face_num = 16;
    face.periodic_interval = 5;
    face.speed_duration = 2;
    face.action[0] = 1;
    face.action[1] = 2;
    // The expected body shows this polygon as enable 1, sensitivity 50, min_face_pixel 40 and
    // max_face_pixel 400.
    face.polygon[0] = {1, 50, {}, 40, 400, {}, {}};
    square(face.polygon[0].point);
    face.polygon[4].enable = 1; // decoded up to 8, written up to 4
    face.segment[0] = segmentOf(paramtest::kWorkday);

    // Polygon 0: the square's four points, then points 4 to 7 at zero.
    std::string polygons = "<polygon id='0' enable='1' sensitivity='50' min_face_pixel='40' max_face_pixel='400'>"
                           + kSquare + zeroPoints(4) + " </polygon>\n";
    // Polygons 1 to 3 keep every attribute at zero and all eight points at 0,0.
    for (int i = 1; i < 4; ++i)
        polygons += "<polygon id='" + std::to_string(i)
                    + "' enable='0' sensitivity='0' min_face_pixel='0' max_face_pixel='0'>" + zeroPoints(0)
                    + " </polygon>\n";
    // Channel 1 gives ch='1', and only the first segment is written because it is the only one
    // set.
    EXPECT_EQ(bodyOf("CParamFace", face, 1),
              kGbkHeader
                  + "<face ch='1' on='1' drawline_flag='1' draw_face_info='1' draw_video_osd='1' "
                    "rect_osd_flicker_mode='0' leave_interval='5' capture_picture='1' score='0.75' open_snap_mode='1' "
                    "snap_mode='0' snap_num='3' max_face_num='16' periodic_interval='5000' speed_duration='2'>\n"
                  + actionsText({1, 2}) + polygons + "<segment id='0' " + paramtest::kWorkdayText + "</face>\n</root>\n");
}

TEST(FaceRecord, ScoreAndIntervalConvertBothWaysAndSaturate)
{
    // Each case gives the reply's texts, the stored values they must give, and the texts written
    // back from those values.
    struct Case
    {
        const char *score;
        const char *interval;
        float storedScore;
        uint32_t storedInterval;
        const char *writtenScore;
        const char *writtenInterval;
    } const cases[] = {
        {"0.75", "5000", 75.0f, 5, "0.75", "5000"},
        {"1", "5999", 100.0f, 5, "1.00", "5000"},
        {"-0.5", "999", -50.0f, 0, "-0.50", "0"},
        {"1e39", "99999999999999", std::numeric_limits<float>::infinity(), 0xFFFFFFFFu, "inf", "4294967295"},
    };
    for (const Case &c : cases) {
        ParamFace face{};
        const std::string xml = std::string("<root><face ch='0' score='") + c.score + "' periodic_interval='"
                                + c.interval + "'/></root>";
        ASSERT_EQ(decodeInto("CParamFace", xml.c_str(), face), ORKNET_OK);
        // The stream operators label a failing case with its input text.
        EXPECT_EQ(val(face.score), c.storedScore) << c.score;
        EXPECT_EQ(val(face.periodic_interval), c.storedInterval) << c.interval;
        const std::string body = bodyOf("CParamFace", face);
        EXPECT_NE(body.find(std::string("score='") + c.writtenScore + "'"), std::string::npos) << body;
        EXPECT_NE(body.find(std::string("periodic_interval='") + c.writtenInterval + "'"), std::string::npos)
            << c.interval;
    }
}

TEST(PerimeterRecord, ReadsThePolygonsGivenAndWritesAllEight)
{
    // Three polygons of four points each, with x = 10 * i + j and y = -j, so polygon 2, point 3
    // reads 23, -3.
    std::string xml = "<root><perimeter ch='1' on='1' score='0.80' detect_type='3'>";
    for (int i = 0; i < 3; ++i) {
        xml += "<polygon id='" + std::to_string(i) + "'>";
        for (int j = 0; j < 4; ++j)
            xml += "<point id='" + std::to_string(j) + "' x='" + std::to_string(10 * i + j) + "' y='-" +
                   std::to_string(j) + "'/>";
        xml += "</polygon>";
    }
    xml += "</perimeter></root>";
    // The 0xEE fill marks every byte the reply does not reach.
    ParamPerimeter perimeter = filled<ParamPerimeter>(0xEE);
    ASSERT_EQ(decodeInto("CParamPerimeter", xml.c_str(), perimeter, 1), ORKNET_OK);
    EXPECT_FLOAT_EQ(val(perimeter.score), 80.0f);
    EXPECT_EQ(val(perimeter.detect_type), 3u);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(val(perimeter.polygon[i].point[j].x), 10 * i + j);
            EXPECT_EQ(val(perimeter.polygon[i].point[j].y), -j);
        }
        // Sixteen hex digits are the point's eight bytes, still 0xEE; point 4 stands for the
        // points the reply leaves out.
        EXPECT_EQ(hexOf(perimeter.polygon[i].point[4]), std::string(16, 'e')) << "points 4-7 are kept";
    }
    // Polygon 3 is absent from the reply and stays whole.
    EXPECT_EQ(hexOf(perimeter.polygon[3]), hexOf(filled<ParamPerimeterPolygon>(0xEE)));

    ParamPerimeter zone{};
    zone.on = 1;
    zone.sensitivity = 60;
    zone.score = 80.0f;
    zone.detect_type = 1;
    zone.leave_interval = 3;
    zone.action[0] = 3;
    // Only the last polygon gets points, which shows all eight are written, each with just its id.
    square(zone.polygon[7].point);
    std::string polygons;
    for (int i = 0; i < 7; ++i)
        polygons += "<polygon id='" + std::to_string(i) + "'>" + zeroPoints(0) + " </polygon>\n";
    polygons += "<polygon id='7'>" + kSquare + zeroPoints(4) + " </polygon>\n";
    // With no channel given, the body carries ch='0'.
    EXPECT_EQ(bodyOf("CParamPerimeter", zone),
              kGbkHeader
                  + "<perimeter ch='0' on='1' drawline_flag='0' draw_video_osd='0' rect_osd_flicker_mode='0' "
                    "sensitivity='60' score='0.80' detect_type='1' leave_interval='3'>\n"
                  + actionsText({3}) + polygons + "</perimeter>\n</root>\n");
}

TEST(LineCrossingRecord, AlwaysFourLinesWithTheirPointForms)
{
    ParamLineCrossing crossing{};
    crossing.on = 1;
    crossing.score = 70.0f;
    // All eight lines are enabled, yet the body below holds only four.
    for (ParamCrossingLine &line : crossing.line)
        line.enable = 1; // eight lines held, four written
    ParamCrossingLine &first = crossing.line[0];
    first.percentage = 30;
    first.sensitivity = 50;
    first.priority = 1;
    first.time_threshold = 1;
    // All ones is written as '-1', so this field is written signed.
    first.forbidden_direct = 0xFFFFFFFF;
    first.detect_type = 1;
    first.start_point = {100, 200};
    first.end_point = {900, -20};
    // The size is absent from the expected body.
    crossing.max_human_body_size = {150, 400}; // read only

    std::string lines = "<line id='0' enable='1' percentage='30' double_direct='0' sensitivity='50' priority='1' "
                        "time_threshold='1' forbidden_direct='-1' detect_type='1'> <start_point x='100' y='200' />"
                        "<end_point x='900' y='-20' /> </line>\n";
    for (int i = 1; i < 4; ++i)
        lines += "<line id='" + std::to_string(i)
                 + "' enable='1' percentage='0' double_direct='0' sensitivity='0' priority='0' time_threshold='0' "
                   "forbidden_direct='0' detect_type='0'> <start_point x='0' y='0' /><end_point x='0' y='0' /> </line>\n";
    // An action list with no ids still writes eight zero actions.
    EXPECT_EQ(bodyOf("CParamLineCrossing", crossing, 2),
              kGbkHeader
                  + "<linecrossing ch='2' on='1' drawline_flag='0' draw_video_osd='0' rect_osd_flicker_mode='0' "
                    "leave_interval='0' score='0.70'>\n"
                  + actionsText({}) + lines + "</linecrossing>\n</root>\n");

    // Decoding into a 0xEE-filled record shows which parts the reply reaches.
    ParamLineCrossing back = filled<ParamLineCrossing>(0xEE);
    ASSERT_EQ(decodeInto("CParamLineCrossing",
                     "<root><linecrossing ch='0' on='1' score='0.70'>"
                     "<line id='0' enable='1' forbidden_direct='2'> <start_point x='-5' y='6'/><end_point x='7' y='8'/>"
                     "</line><max_human_body_size w='150' h='400'/><min_motor_vehicle_size w='40'/></linecrossing></root>",
                     back),
              ORKNET_OK);
    EXPECT_EQ(val(back.line[0].forbidden_direct), 2u);
    EXPECT_EQ(val(back.line[0].start_point.x), -5);
    EXPECT_EQ(val(back.line[0].end_point.y), 8);
    EXPECT_EQ(val(back.max_human_body_size.w), 150u);
    EXPECT_EQ(val(back.max_human_body_size.h), 400u);
    EXPECT_EQ(val(back.min_motor_vehicle_size.w), 40u);
    // min_motor_vehicle_size gives only w, so h keeps its fill.
    EXPECT_EQ(val(back.min_motor_vehicle_size.h), 0xEEEEEEEEu);
    EXPECT_EQ(hexOf(back.line[1]), hexOf(filled<ParamCrossingLine>(0xEE)));
}

TEST(PerimeterIntrusionRecord, BodyWritesFourPolygonsWithTheirAttributes)
{
    ParamPerimeterIntrusion intrusion{};
    intrusion.on = 1;
    intrusion.leave_interval = 3;
    intrusion.score = 80.0f;
    // The expected body below shows how these values map to the polygon's attributes.
    intrusion.polygon[0] = {1, 20, {}, 0, 50, 1, 2, 1, {}, {}};
    square(intrusion.polygon[0].point);
    // Polygon 5 is enabled but lies beyond the four polygons written.
    intrusion.polygon[5].enable = 1;

    std::string polygons = "<polygon id='0' enable='1' percentage='20' direct='0' sensitivity='50' priority='1' "
                           "time_threshold='2' detect_type='1'>"
                           + kSquare + zeroPoints(4) + " </polygon>\n";
    for (int i = 1; i < 4; ++i)
        polygons += "<polygon id='" + std::to_string(i)
                    + "' enable='0' percentage='0' direct='0' sensitivity='0' priority='0' time_threshold='0' "
                      "detect_type='0'>"
                    + zeroPoints(0) + " </polygon>\n";
    EXPECT_EQ(bodyOf("CParamPerimeterIntrusion", intrusion),
              kGbkHeader
                  + "<perimeterintrusion ch='0' on='1' drawline_flag='0' draw_video_osd='0' rect_osd_flicker_mode='0' "
                    "leave_interval='3' score='0.80'>\n"
                  + actionsText({}) + polygons + "</perimeterintrusion>\n</root>\n");
}

// Any rule record whose reply carries code 532229 returns ORKNET_DEV_NO_RECORD and leaves its
// bytes as they were, while other codes decode as usual.
TEST(RuleRecords, NoRecordReplyLeavesTheRecordUntouched)
{
    struct Case
    {
        const char *className;
        const char *element;
        std::size_t size;
    } const cases[] = {
        {"CParamFace", "face", sizeof(ParamFace)},
        {"CParamPerimeter", "perimeter", sizeof(ParamPerimeter)},
        {"CParamLineCrossing", "linecrossing", sizeof(ParamLineCrossing)},
        {"CParamPerimeterIntrusion", "perimeterintrusion", sizeof(ParamPerimeterIntrusion)},
    };
    for (const Case &c : cases) {
        auto param = codecOf(c.className);
        // The 0x5A fill shows whether the no-record reply wrote anything.
        std::vector<uint8_t> record(c.size, 0x5A);
        // 0x81f05 is 532229 in hex, but it is read in base 10 and so is not taken as the no-record
        // code; 0 is not either.
        for (const char *code : {"532229", "0x81f05 ", "0"}) {
            const std::string xml =
                std::string("<root><code>") + code + "</code><" + c.element + " ch='0' on='7'/></root>";
            Reply reply(xml.c_str());
            const int32_t result = param->Decode(reply.doc, record.data(), uint32_t(record.size()), 0, 0, 0);
            if (std::strcmp(code, "532229") == 0) {
                EXPECT_EQ(result, ORKNET_DEV_NO_RECORD) << c.className;
                EXPECT_EQ(record, std::vector<uint8_t>(c.size, 0x5A)) << c.className;
            } else {
                EXPECT_EQ(result, ORKNET_OK) << c.className << " code " << code << " (read in base 10)";
            }
        }
        // The two OK decodes wrote on='7', and the check finds it in the first byte of each
        // record.
        EXPECT_EQ(record[0], 7) << c.className;
        // A null record with size 0 fails for every record.
        EXPECT_EQ(param->Decode(Reply("<root/>").doc, nullptr, 0, 0, 0, 0), ORKNET_ERR_FAILED) << c.className;
    }
}

TEST(RuleCountRecord, FourWhenNotReported)
{
    // The 0xEE fill shows that decoding first sets each count to 4, then overwrites the ones whose
    // text is present.
    ParamAiAreaRuleNum counts = filled<ParamAiAreaRuleNum>(0xEE);
    ASSERT_EQ(decodeInto("CParamAiAreaRuleNum",
                     "<root><max_ai_vg_rule>2</max_ai_vg_rule><max_ai_region_rule>0x10</max_ai_region_rule>"
                     "<max_ai_pv_rule></max_ai_pv_rule></root>",
                     counts),
              ORKNET_OK);
    EXPECT_EQ(val(counts.max_ai_pv_rule), 4u) << "empty text: the preset stays";
    EXPECT_EQ(val(counts.max_ai_vg_rule), 2u);
    // '0x10' is read with its base prefix as 16.
    EXPECT_EQ(val(counts.max_ai_region_rule), 16u);
    EXPECT_EQ(val(counts.max_ai_face_rule), 4u);

    // Encoding this read-only record replaces the body with an empty one and still returns
    // ORKNET_OK.
    QByteArray body = "previous";
    EXPECT_EQ(codecOf("CParamAiAreaRuleNum")->Encode(&counts, body, 0, 0), ORKNET_OK);
    EXPECT_TRUE(body.isEmpty());
}

TEST(WorkingStatusRecord, ElementTextsAndARootWithoutLineFeed)
{
    // Channel 1 picks the second workingstatus node, so the ch='0' node's ai_pv is not read.
    ParamWorkingStatus status = filled<ParamWorkingStatus>(0xEE);
    ASSERT_EQ(decodeInto("CParamWorkingStatus",
                     "<root><workingstatus ch='0'><ai_pv>0</ai_pv></workingstatus>"
                     "<workingstatus ch='1'><ai_pv>1</ai_pv><ai_vg>0</ai_vg><ai_region>1</ai_region>"
                     "<ai_face>0</ai_face></workingstatus></root>",
                     status, 1),
              ORKNET_OK);
    // The first four bytes stay 0xEE; then come four little-endian 32-bit values in the order
    // ai_pv, ai_vg, ai_region, ai_face.
    EXPECT_EQ(hexOf(status), "eeeeeeee" "01000000" "00000000" "01000000" "00000000");
    // This body has a UTF-8 header and ends at </root> with no line feed.
    EXPECT_EQ(bodyOf("CParamWorkingStatus", status, 1),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<workingstatus ch='1'><ai_pv>1</ai_pv>"
              "<ai_vg>0</ai_vg><ai_region>1</ai_region><ai_face>0</ai_face></workingstatus>\n</root>");
}

} // namespace
