// The video-analytics records through liborknet.so against the simulator:
// one round trip per settable kind (read, change, write, read again, compare
// the bytes), the rule counts, and a reply with the no-record code.

#include "records_fixture.h"

#include <QString>

#include <cstring>

namespace {

using recordtest::bytesOf;
using recordtest::daySegment;
using recordtest::keepSegmentsOn;
using recordtest::RecordsE2E;

using AnalyticsE2E = RecordsE2E;

// The prefix the face set's body must start with: an XML declaration naming GBK as the encoding,
// followed by the opening root element.
const char kGbkHeader[] = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n";

TEST_F(AnalyticsE2E, FaceRoundTrip)
{
    ParamFace face{};
    // The final argument is the channel word, so this reads channel 1's face record; the expected
    // numbers are the values the simulator holds for it.
    ASSERT_EQ(get(ORKNET_CFG_FACE, face, 1), ORKNET_OK);
    EXPECT_EQ(float(face.score), 75.0f);
    EXPECT_EQ(uint32_t(face.periodic_interval), 5u);
    EXPECT_EQ(uint16_t(face.polygon[0].max_face_pixel), 400);
    EXPECT_EQ(int32_t(face.polygon[0].point[3].x), 500);
    EXPECT_EQ(int32_t(face.polygon[1].point[0].x), 150);

    // Each edit below changes a value away from its seeded one, so the byte comparison after the
    // write can only pass if the device stored the edits.
    face.score = 40.0f;
    face.periodic_interval = 7;
    face.action[3] = 4;
    face.polygon[2].enable = 1;
    face.polygon[2].point[6] = ParamAiPoint{-3, 9};
    face.segment[1] = daySegment(0, 7, 30, 9, 0);
    // Called after the last segment edit and before the set, as in every round trip in this file.
    keepSegmentsOn(face.segment, 28);
    // setOnDevice returns the body that reached the device, so the checks below can inspect its
    // text.
    const QByteArray body = setOnDevice(ORKNET_CFG_FACE, face, "/cgi/ai.cgi?set=face", 1);
    EXPECT_TRUE(body.startsWith(kGbkHeader)) << body.constData();
    // Values are rescaled on the wire: the score 40.0 is written as 0.40, a hundredth, and
    // periodic_interval 7 as 7000, a thousand times.
    EXPECT_TRUE(body.contains("score='0.40'") && body.contains("periodic_interval='7000'")) << body.constData();

    ParamFace after{};
    ASSERT_EQ(get(ORKNET_CFG_FACE, after, 1), ORKNET_OK);
    // A whole-record byte comparison also covers the untouched polygons and segments, not just the
    // fields edited above.
    EXPECT_EQ(bytesOf(after), bytesOf(face));

    ParamFace defaults{};
    ASSERT_EQ(get(ORKNET_CFG_FACE_DEF, defaults, 1), ORKNET_OK);
    // The defaults are read with their own kind and still hold 75, although the live score is now
    // 40.
    EXPECT_EQ(float(defaults.score), 75.0f) << "the defaults are another record";
}

TEST_F(AnalyticsE2E, FaceNoRecordReplyLeavesTheRecord)
{
    // The no-record code is set only on the faceex target, so the plain face record used by the
    // other tests is unaffected.
    sim.setFault(QStringLiteral("/cgi/ai.cgi?get=faceex"), camsim::Fault::code(camsim::kCodeNoRecord));
    ParamFace face;
    // Filling the record with 0x5A makes any byte a failed get writes show up in the comparison
    // below.
    std::memset(&face, 0x5A, sizeof face);
    const std::string untouched = bytesOf(face);
    EXPECT_EQ(get(ORKNET_CFG_FACEEX, face), ORKNET_DEV_NO_RECORD);
    EXPECT_EQ(bytesOf(face), untouched);
    // Exactly one request on the target, so the library neither retries the exchange nor sends it
    // again.
    EXPECT_EQ(sim.traffic(QStringLiteral("/cgi/ai.cgi?get=faceex")).size(), 1) << "one exchange, no retry";
}

TEST_F(AnalyticsE2E, PerimeterRoundTripWritesEightPolygons)
{
    ParamPerimeter perimeter{};
    ASSERT_EQ(get(ORKNET_CFG_PERIMETER, perimeter), ORKNET_OK);
    EXPECT_EQ(float(perimeter.score), 80.0f);
    // The expected x is 200 + 3 * 40 + 500 = 820, a value that depends on polygon index 3.
    EXPECT_EQ(int32_t(perimeter.polygon[3].point[1].x), 200 + 3 * 40 + 500);

    perimeter.sensitivity = 30;
    perimeter.polygon[6].point[7] = ParamAiPoint{1, -1};
    keepSegmentsOn(perimeter.segment, 28);
    const QByteArray body = setOnDevice(ORKNET_CFG_PERIMETER, perimeter, "/cgi/ai.cgi?set=perimeter");
    // Every polygon is written whether or not it was edited: 8 polygon elements and 8 * 8 = 64
    // point elements.
    EXPECT_EQ(body.count("<polygon id="), 8);
    EXPECT_EQ(body.count(" <point id="), 64);

    ParamPerimeter after{};
    ASSERT_EQ(get(ORKNET_CFG_PERIMETER, after), ORKNET_OK);
    EXPECT_EQ(bytesOf(after), bytesOf(perimeter));

    ParamPerimeter defaults{};
    ASSERT_EQ(get(ORKNET_CFG_PERIMETER_DEF, defaults), ORKNET_OK);
    // The defaults record keeps 60 after the live sensitivity was set to 30.
    EXPECT_EQ(defaults.sensitivity, 60);
}

TEST_F(AnalyticsE2E, LineCrossingRoundTripKeepsTheSizes)
{
    ParamLineCrossing crossing{};
    ASSERT_EQ(get(ORKNET_CFG_LINECROSSING, crossing, 1), ORKNET_OK);
    EXPECT_EQ(float(crossing.score), 70.0f);
    // A negative coordinate, so the check also covers the sign of the parsed point.
    EXPECT_EQ(int32_t(crossing.line[0].end_point.y), -20);
    EXPECT_EQ(uint32_t(crossing.max_motor_vehicle_size.w), 400u);
    EXPECT_EQ(uint32_t(crossing.min_human_body_size.h), 40u);

    crossing.score = 55.0f;
    crossing.line[3].end_point = ParamAiPoint{-7, 8};
    crossing.line[3].forbidden_direct = 2;
    keepSegmentsOn(crossing.segment, 28);
    const QByteArray body = setOnDevice(ORKNET_CFG_LINECROSSING, crossing, "/cgi/ai.cgi?set=linecrossing", 1);
    EXPECT_EQ(body.count("<line id="), 4);
    // The size fields are left out of the body, yet the byte comparison below still passes, so the
    // device kept its seeded sizes.
    EXPECT_FALSE(body.contains("_size")) << "the sizes are not written";

    ParamLineCrossing after{};
    ASSERT_EQ(get(ORKNET_CFG_LINECROSSING, after, 1), ORKNET_OK);
    EXPECT_EQ(bytesOf(after), bytesOf(crossing));
}

TEST_F(AnalyticsE2E, PerimeterIntrusionRoundTrip)
{
    ParamPerimeterIntrusion intrusion{};
    ASSERT_EQ(get(ORKNET_CFG_PERIMETERINTRUSION, intrusion), ORKNET_OK);
    EXPECT_EQ(intrusion.polygon[0].enable, 1);
    EXPECT_EQ(intrusion.polygon[0].time_threshold, 2);

    intrusion.polygon[1].enable = 1;
    intrusion.polygon[1].direct = 2;
    intrusion.polygon[1].point[5] = ParamAiPoint{640, 360};
    intrusion.segment[0] = daySegment(0, 1, 0, 2, 0);
    keepSegmentsOn(intrusion.segment, 28);
    setOnDevice(ORKNET_CFG_PERIMETERINTRUSION, intrusion, "/cgi/ai.cgi?set=perimeterintrusion");

    ParamPerimeterIntrusion after{};
    ASSERT_EQ(get(ORKNET_CFG_PERIMETERINTRUSION, after), ORKNET_OK);
    EXPECT_EQ(bytesOf(after), bytesOf(intrusion));
}

TEST_F(AnalyticsE2E, RuleCountsAndWorkingStatus)
{
    ParamAiAreaRuleNum counts{};
    // Read-only limits: the test reads them and never writes them.
    ASSERT_EQ(get(ORKNET_CFG_AI_RULE_NUM, counts), ORKNET_OK);
    EXPECT_EQ(uint32_t(counts.max_ai_pv_rule), 4u);
    EXPECT_EQ(uint32_t(counts.max_ai_face_rule), 2u);

    ParamWorkingStatus status{};
    ASSERT_EQ(get(ORKNET_CFG_WORKINGSTATUS, status, 1), ORKNET_OK);
    EXPECT_EQ(uint32_t(status.ai_pv), 1u);
    EXPECT_EQ(uint32_t(status.ai_vg), 0u);
    status.ai_vg = 1;
    status.ai_face = 1;
    const QByteArray body = setOnDevice(ORKNET_CFG_WORKINGSTATUS, status, "/cgi/ai.cgi?set=workingstatus", 1);
    // The body ends with ai_face, the last field, and with the closing root tag and no trailing
    // newline.
    EXPECT_TRUE(body.endsWith("<ai_face>1</ai_face></workingstatus>\n</root>")) << body.constData();
    ParamWorkingStatus after{};
    ASSERT_EQ(get(ORKNET_CFG_WORKINGSTATUS, after, 1), ORKNET_OK);
    EXPECT_EQ(bytesOf(after), bytesOf(status));
}

} // namespace
