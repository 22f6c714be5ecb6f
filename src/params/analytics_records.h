/*
 * Declares constant layout tables that tell the generic record codec how the attributes and child
 * elements of each analytics body map onto the members of a packed record. Each kind is built from
 * the bottom up: Field arrays describe the attributes of one element, Element arrays nest fields
 * and child elements at byte offsets inside the record, and record<T>() wraps the top element with
 * a kind name and a description. The points() and rule() helpers keep the polygon points and the
 * rule options identical across the four rule kinds. kKinds collects all six kinds, and
 * CRecordParam drives Decode and Encode through one of them.
 */
#ifndef ORKNET_PARAMS_ANALYTICS_RECORDS_H
#define ORKNET_PARAMS_ANALYTICS_RECORDS_H

// Wire form of the video-analytics records: face, perimeter, line crossing, perimeter
// intrusion, rule counts and working status. Each row names the attribute, the member of the
// packed struct (include/orknet/orknet_params_analytics.h) and the conversion; the order of
// the rows is the order of the attributes in a body.
//
// The four rule records share their shape: a per-channel element with flags and a score
// (a fraction on the wire, percent in the record), eight actions, polygons or lines of signed
// points, 28 segments; bodies declare GBK, and a reply with the code 532229 leaves the record
// untouched.

#include "params/layout.h"
#include "params/schedule.h"

#include <orknet/orknet_params.h>

#include <cstddef>

namespace ZARIRI {
namespace Params {
namespace Analytics {

using namespace Fields;

// Short form of ORKNET_MEMBER for the tables below; it is undefined at the end of the file, so the
// short name does not reach files that include this header.
#define M(Type, member) ORKNET_MEMBER(Type, member)

// ---- shared shapes ------------------------------------------------------------

/** A point: " <point id='j' x='..' y='..' />", coordinates signed. */
inline constexpr Field kPointFields[] = {
    indexArg("id"),
    signedNumber("x", M(ParamAiPoint, x)),
    signedNumber("y", M(ParamAiPoint, y)),
};
/** Eight points at @p offset of a polygon, by position. */
constexpr Element points(std::size_t offset)
{
    // The points are laid by position: eight slots, each one ParamAiPoint wide, starting at the
    // given offset in the enclosing polygon. The offset is narrowed to uint16_t, so it must fit in
    // 16 bits.
    return element("point", kPointFields, Body::Point).byPosition(8, sizeof(ParamAiPoint)).at(uint16_t(offset));
}

/** How the rule records are read and written. */
constexpr RecordKind rule(RecordKind kind)
{
    // Only the four rule kinds pass through this helper. The rule-count and working-status kinds
    // keep the default encoding and record check.
    return kind.gbk().withOptions(kNoRecordCheck);
}

// ---- CParamFace -----------------------------------------------------------

inline constexpr Field kFaceFields[] = {
    channelArg("ch"),
    number("on", M(ParamFace, on)),
    number("drawline_flag", M(ParamFace, drawline_flag)),
    number("draw_face_info", M(ParamFace, draw_face_info)),
    number("draw_video_osd", M(ParamFace, draw_video_osd)),
    number("rect_osd_flicker_mode", M(ParamFace, rect_osd_flicker_mode)),
    number("leave_interval", M(ParamFace, leave_interval)),
    number("capture_picture", M(ParamFace, capture_picture)),
    real("score", M(ParamFace, score)).hundred(),
    number("open_snap_mode", M(ParamFace, open_snap_mode)),
    number("snap_mode", M(ParamFace, snap_mode)),
    number("snap_num", M(ParamFace, snap_num)),
    number("max_face_num", M(ParamFace, max_face_num)),
    number("periodic_interval", M(ParamFace, periodic_interval)).thousand(),
    number("speed_duration", M(ParamFace, speed_duration)),
};
// The id attribute names no record member. The remaining attributes belong to one
// ParamFacePolygon, so their offsets are relative to that polygon, not to ParamFace.
inline constexpr Field kFacePolygonFields[] = {
    indexArg("id"),
    number("enable", M(ParamFacePolygon, enable)),
    number("sensitivity", M(ParamFacePolygon, sensitivity)),
    number("min_face_pixel", M(ParamFacePolygon, min_face_pixel)),
    number("max_face_pixel", M(ParamFacePolygon, max_face_pixel)),
};
// The points' offset is taken inside ParamFacePolygon, because each polygon slot carries its own
// eight points.
inline constexpr Element kFacePolygonChildren[] = {points(offsetof(ParamFacePolygon, point))};
// There are eight polygon slots, read by position, while writeCountOf(4) gives request bodies a
// separate polygon count. Actions come before the polygons and the 28 segments come last,
// following the body order.
inline constexpr Element kFaceChildren[] = {
    actions(offsetof(ParamFace, action), 8),
    element("polygon", kFacePolygonFields, Body::Shape)
        .byPosition(8, sizeof(ParamFacePolygon))
        .writeCountOf(4)
        .at(offsetof(ParamFace, polygon))
        .withChildren(kFacePolygonChildren),
    segments(offsetof(ParamFace, segment), 28),
};
// perChannel and the ch attribute tie the face element to the requested channel. The trailing
// underscore keeps this element array apart from the kind of the same name.
inline constexpr Element kFace_[] = {
    element("face", kFaceFields, Body::Open).perChannel().withChildren(kFaceChildren),
};
// The score is scaled by hundred(), so a wire score of 0.75 is 75 in the record. periodic_interval
// is likewise scaled by a factor of a thousand between wire and record.
inline constexpr RecordKind kFace =
    rule(record<ParamFace>("CParamFace", kFace_))
        .describedAs("face detection: areas, schedule and actions (per channel; score in percent)");

// ---- CParamPerimeter ------------------------------------------------------

inline constexpr Field kPerimeterFields[] = {
    channelArg("ch"),
    number("on", M(ParamPerimeter, on)),
    number("drawline_flag", M(ParamPerimeter, drawline_flag)),
    number("draw_video_osd", M(ParamPerimeter, draw_video_osd)),
    number("rect_osd_flicker_mode", M(ParamPerimeter, rect_osd_flicker_mode)),
    number("sensitivity", M(ParamPerimeter, sensitivity)),
    real("score", M(ParamPerimeter, score)).hundred(),
    number("detect_type", M(ParamPerimeter, detect_type)),
    number("leave_interval", M(ParamPerimeter, leave_interval)),
};
// A perimeter polygon carries only its id and its points. Sensitivity and detect type sit on the
// perimeter element itself, not on each polygon.
inline constexpr Field kPerimeterPolygonFields[] = {indexArg("id")};
// Point offsets are relative to ParamPerimeterPolygon.
inline constexpr Element kPerimeterPolygonChildren[] = {points(offsetof(ParamPerimeterPolygon, point))};
// Unlike the face, line crossing and intrusion kinds, this polygon element sets no writeCountOf.
inline constexpr Element kPerimeterChildren[] = {
    actions(offsetof(ParamPerimeter, action), 8),
    element("polygon", kPerimeterPolygonFields, Body::Shape)
        .byPosition(8, sizeof(ParamPerimeterPolygon))
        .at(offsetof(ParamPerimeter, polygon))
        .withChildren(kPerimeterPolygonChildren),
    segments(offsetof(ParamPerimeter, segment), 28),
};
// One perimeter element per channel, selected by its ch attribute.
inline constexpr Element kPerimeter_[] = {
    element("perimeter", kPerimeterFields, Body::Open).perChannel().withChildren(kPerimeterChildren),
};
// The record name, the element table and the rule options are joined here into the kind that
// kKinds lists.
inline constexpr RecordKind kPerimeter =
    rule(record<ParamPerimeter>("CParamPerimeter", kPerimeter_))
        .describedAs("perimeter (region) detection: areas, schedule and actions (per channel; score in percent)");

// ---- CParamLineCrossing ---------------------------------------------------

// The header shared with the perimeter intrusion, in body order.
#define ORKNET_CROSSING_HEADER(Type)                                                                                    \
    channelArg("ch"), number("on", M(Type, on)), number("drawline_flag", M(Type, drawline_flag)),                     \
        number("draw_video_osd", M(Type, draw_video_osd)),                                                           \
        number("rect_osd_flicker_mode", M(Type, rect_osd_flicker_mode)),                                            \
        number("leave_interval", M(Type, leave_interval)), real("score", M(Type, score)).hundred()

// The shared header macro keeps the attribute order of line crossing and perimeter intrusion
// identical: ch, on, drawline_flag, draw_video_osd, rect_osd_flicker_mode, leave_interval, then
// score.
inline constexpr Field kLineCrossingFields[] = {ORKNET_CROSSING_HEADER(ParamLineCrossing)};
// The attributes of a line are written with "%d".
inline constexpr Field kLineFields[] = {
    indexArg("id"),
    number("enable", M(ParamCrossingLine, enable)).writeSigned(),
    number("percentage", M(ParamCrossingLine, percentage)).writeSigned(),
    number("double_direct", M(ParamCrossingLine, double_direct)).writeSigned(),
    number("sensitivity", M(ParamCrossingLine, sensitivity)).writeSigned(),
    number("priority", M(ParamCrossingLine, priority)).writeSigned(),
    number("time_threshold", M(ParamCrossingLine, time_threshold)).writeSigned(),
    number("forbidden_direct", M(ParamCrossingLine, forbidden_direct)).writeSigned(),
    number("detect_type", M(ParamCrossingLine, detect_type)).writeSigned(),
};
// The start and end points share these fields. The x and y offsets are relative to ParamAiPoint,
// and the element's .at() supplies the point's place inside ParamCrossingLine.
inline constexpr Field kLineStartFields[] = {
    signedNumber("x", M(ParamAiPoint, x)),
    signedNumber("y", M(ParamAiPoint, y)),
};
// The two points use the same fields and differ only in their Body form.
inline constexpr Element kLineChildren[] = {
    element("start_point", kLineStartFields, Body::Point).at(offsetof(ParamCrossingLine, start_point)),
    element("end_point", kLineStartFields, Body::EmptyBlank).at(offsetof(ParamCrossingLine, end_point)),
};
// The object sizes the device reports; never written.
inline constexpr Field kSizeFields[] = {
    number("w", M(ParamAiSize, w)),
    number("h", M(ParamAiSize, h)),
};
// The offset is narrowed to uint16_t. Because the element is decodeOnly, each size is filled from
// replies and left out of request bodies.
constexpr Element objectSize(const char *name, std::size_t offset)
{
    // No Body form is given here, unlike the other elements of this file.
    return element(name, kSizeFields).at(uint16_t(offset)).decodeOnly();
}
// The children follow body order: actions, eight line slots with a write count of four, the six
// object sizes, then the 28 segments.
inline constexpr Element kLineCrossingChildren[] = {
    actions(offsetof(ParamLineCrossing, action), 8),
    element("line", kLineFields, Body::Shape)
        .byPosition(8, sizeof(ParamCrossingLine))
        .writeCountOf(4)
        .at(offsetof(ParamLineCrossing, line))
        .withChildren(kLineChildren),
    objectSize("max_motor_vehicle_size", offsetof(ParamLineCrossing, max_motor_vehicle_size)),
    objectSize("min_motor_vehicle_size", offsetof(ParamLineCrossing, min_motor_vehicle_size)),
    objectSize("max_nonmotor_vehicle_size", offsetof(ParamLineCrossing, max_nonmotor_vehicle_size)),
    objectSize("min_nonmotorvehicle_size", offsetof(ParamLineCrossing, min_nonmotorvehicle_size)),
    objectSize("max_human_body_size", offsetof(ParamLineCrossing, max_human_body_size)),
    objectSize("min_human_body_size", offsetof(ParamLineCrossing, min_human_body_size)),
    segments(offsetof(ParamLineCrossing, segment), 28),
};
// One linecrossing element per channel, matched by ch.
inline constexpr Element kLineCrossing_[] = {
    element("linecrossing", kLineCrossingFields, Body::Open).perChannel().withChildren(kLineCrossingChildren),
};
// A rule kind: the same options and score scaling as the face and perimeter kinds.
inline constexpr RecordKind kLineCrossing =
    rule(record<ParamLineCrossing>("CParamLineCrossing", kLineCrossing_))
        .describedAs("line crossing: lines, schedule and actions (per channel; score in percent)");

// ---- CParamPerimeterIntrusion ---------------------------------------------

inline constexpr Field kIntrusionFields[] = {ORKNET_CROSSING_HEADER(ParamPerimeterIntrusion)};
#undef ORKNET_CROSSING_HEADER
// These polygon attributes are plain number() fields, whereas the crossing line's attributes add
// writeSigned().
inline constexpr Field kIntrusionPolygonFields[] = {
    indexArg("id"),
    number("enable", M(ParamIntrusionPolygon, enable)),
    number("percentage", M(ParamIntrusionPolygon, percentage)),
    number("direct", M(ParamIntrusionPolygon, direct)),
    number("sensitivity", M(ParamIntrusionPolygon, sensitivity)),
    number("priority", M(ParamIntrusionPolygon, priority)),
    number("time_threshold", M(ParamIntrusionPolygon, time_threshold)),
    number("detect_type", M(ParamIntrusionPolygon, detect_type)),
};
// Point offsets are relative to ParamIntrusionPolygon.
inline constexpr Element kIntrusionPolygonChildren[] = {points(offsetof(ParamIntrusionPolygon, point))};
// This layout matches the face children: eight polygons read by position, with a write count of
// four.
inline constexpr Element kIntrusionChildren[] = {
    actions(offsetof(ParamPerimeterIntrusion, action), 8),
    element("polygon", kIntrusionPolygonFields, Body::Shape)
        .byPosition(8, sizeof(ParamIntrusionPolygon))
        .writeCountOf(4)
        .at(offsetof(ParamPerimeterIntrusion, polygon))
        .withChildren(kIntrusionPolygonChildren),
    segments(offsetof(ParamPerimeterIntrusion, segment), 28),
};
// One perimeterintrusion element per channel, matched by ch.
inline constexpr Element kPerimeterIntrusion_[] = {
    element("perimeterintrusion", kIntrusionFields, Body::Open).perChannel().withChildren(kIntrusionChildren),
};
// A rule kind, with the shared crossing header fields and score scaling.
inline constexpr RecordKind kPerimeterIntrusion =
    rule(record<ParamPerimeterIntrusion>("CParamPerimeterIntrusion", kPerimeterIntrusion_))
        .describedAs("perimeter intrusion: areas, schedule and actions (per channel; score in percent)");

// ---- CParamAiAreaRuleNum --------------------------------------------------

// Each count is the text of its own element under root, 4 when absent.
inline constexpr Field kRuleNumFields[] = {
    number("max_ai_pv_rule", M(ParamAiAreaRuleNum, max_ai_pv_rule)).elementText().preset(4),
    number("max_ai_vg_rule", M(ParamAiAreaRuleNum, max_ai_vg_rule)).elementText().preset(4),
    number("max_ai_region_rule", M(ParamAiAreaRuleNum, max_ai_region_rule)).elementText().preset(4),
    number("max_ai_face_rule", M(ParamAiAreaRuleNum, max_ai_face_rule)).elementText().preset(4),
};
// The element is named root and read from root, so each count is the text of a direct child of the
// reply's root. There is no channel argument and no per-channel element.
inline constexpr Element kAiAreaRuleNum_[] = {element("root", kRuleNumFields).readFrom("root")};
// Not passed through rule(), so the default encoding and record check apply. readOnly marks that
// this record has no request body.
inline constexpr RecordKind kAiAreaRuleNum = record<ParamAiAreaRuleNum>("CParamAiAreaRuleNum", kAiAreaRuleNum_)
                                                 .readOnly()
                                                 .describedAs("most rules per analytic, 4 when not reported (read only)");

// ---- CParamWorkingStatus --------------------------------------------------

// Each value is the text of its own child element: "<ai_pv>1</ai_pv>".
inline constexpr Field kAiPvFields[] = {number("ai_pv", M(ParamWorkingStatus, ai_pv)).content()};
// Each child element holds exactly one value, so each gets its own one-field array; content()
// takes the element's text instead of an attribute.
inline constexpr Field kAiVgFields[] = {number("ai_vg", M(ParamWorkingStatus, ai_vg)).content()};
// Same pattern as ai_pv, for the ai_vg member.
inline constexpr Field kAiRegionFields[] = {number("ai_region", M(ParamWorkingStatus, ai_region)).content()};
// Same pattern, for the ai_region member.
inline constexpr Field kAiFaceFields[] = {number("ai_face", M(ParamWorkingStatus, ai_face)).content()};
// The four analytics appear as Inline children in this order: ai_pv, ai_vg, ai_region, ai_face.
inline constexpr Element kWorkingStatusChildren[] = {
    element("ai_pv", kAiPvFields, Body::Inline),
    element("ai_vg", kAiVgFields, Body::Inline),
    element("ai_region", kAiRegionFields, Body::Inline),
    element("ai_face", kAiFaceFields, Body::Inline),
};
// The workingstatus element carries only the channel; every status value lives in the children.
inline constexpr Field kWorkingStatusFields[] = {channelArg("ch")};
// One workingstatus element per channel, with a Line body that wraps the inline children.
inline constexpr Element kWorkingStatus_[] = {
    element("workingstatus", kWorkingStatusFields, Body::Line).perChannel().withChildren(kWorkingStatusChildren),
};
// Not a rule kind, so neither GBK nor kNoRecordCheck is added; rootBare is set on this kind alone
// in this file.
inline constexpr RecordKind kWorkingStatus = record<ParamWorkingStatus>("CParamWorkingStatus", kWorkingStatus_)
                                                 .rootBare()
                                                 .describedAs("which analytics run (per channel)");

#undef M

/** The record kinds of this family. */
inline constexpr const RecordKind *kKinds[] = {
    &kFace,
    &kPerimeter,
    &kLineCrossing,
    &kPerimeterIntrusion,
    &kAiAreaRuleNum,
    &kWorkingStatus,
};

} // namespace Analytics
} // namespace Params
} // namespace ZARIRI

#endif
