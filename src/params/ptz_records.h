#ifndef ORKNET_PARAMS_PTZ_RECORDS_H
#define ORKNET_PARAMS_PTZ_RECORDS_H

// Wire form of the PTZ records: the unit's protocol and automatic behaviour, presets, tours,
// tracks and the type name. Each row names the attribute, the member of the
// packed struct (include/orknet/orknet_params_ptz.h) and the conversion; the
// order of the rows is the order of the attributes in a body.

#include "params/layout.h"

#include <orknet/orknet_params.h>

namespace ZARIRI {
namespace Params {
namespace Ptz {

using namespace Fields;

#define M(Type, member) ORKNET_MEMBER(Type, member)

// ---- CParamPtz ------------------------------------------------------------

// The element is followed directly by "</root>\n"; watchtime travels in
// milliseconds and is kept in seconds.
inline constexpr Field kPtzFields[] = {
    channelArg("ch"),
    number("address", M(ParamPtz, address)),
    number("protocol", M(ParamPtz, protocol)),
    number("uart_no", M(ParamPtz, uart_no)),
    number("watchenable", M(ParamPtz, watchenable)),
    number("watchaction", M(ParamPtz, watchaction)),
    number("watchtime", M(ParamPtz, watchtime)).thousand(),
    number("watchactiontype", M(ParamPtz, watchactiontype)),
    number("poweractiontype", M(ParamPtz, poweractiontype)),
    number("poweraction", M(ParamPtz, poweraction)),
    number("sensortype", M(ParamPtz, sensortype)),
    number("powertime", M(ParamPtz, powertime)),
    number("zoompos", M(ParamPtz, zoompos)),
    number("panpos", M(ParamPtz, panpos)),
    number("tiltpos", M(ParamPtz, tiltpos)),
    number("memoryoperatetype", M(ParamPtz, memoryoperatetype)),
    number("memoryoperate", M(ParamPtz, memoryoperate)),
    number("autotrackenable", M(ParamPtz, autotrackenable)),
    number("targetlostreturntime", M(ParamPtz, targetlostreturntime)),
};
inline constexpr Element kPtz_[] = {element("ptz", kPtzFields, Body::EmptyBare).perChannel()};
inline constexpr RecordKind kPtz =
    record<ParamPtz>("CParamPtz", kPtz_).describedAs("PTZ protocol, address and automatic moves per channel");

// ---- CParamPreset ---------------------------------------------------------

// A preset's id picks entry id - 1 (id 0 and ids above 255 are skipped); a
// set adds or renames the preset of entry 0.
inline constexpr Field kPresetFields[] = {
    number("id", M(ParamPresetEntry, id)),
    text("name", M(ParamPresetEntry, name)),
    number("chn", M(ParamPresetEntry, chn)).decodeOnly(),
    number("type", M(ParamPresetEntry, type)).decodeOnly(),
};
inline constexpr Element kPreset_[] = {
    element("preset", kPresetFields).byId("id", ORKNET_PRESET_MAX, uint16_t(sizeof(ParamPresetEntry)), 1).writeFirst(),
};
inline constexpr RecordKind kPreset = record<ParamPreset>("CParamPreset", kPreset_)
                                          .describedAs("presets (get: preset[id - 1]; set: adds preset[0])");

// ---- CParamTour -----------------------------------------------------------

// "<tour id='..'><point used='1' preset_index='..' timein_terval='..'/>...</tour></root>":
// no line feed after the header; only the points in use are written.
inline constexpr Field kTourPointFields[] = {
    number("used", M(ParamTourPoint, used)).setFixed("1"),
    number("preset_index", M(ParamTourPoint, preset_index)),
    number("timein_terval", M(ParamTourPoint, timein_terval)),
};
inline constexpr Element kTourChildren[] = {
    element("point", kTourPointFields, Body::EmptyBare)
        .byPosition(ORKNET_TOUR_POINTS, uint16_t(sizeof(ParamTourPoint)))
        .skipEntryUnless(nonZero(M(ParamTourPoint, used))),
};
inline constexpr Field kTourFields[] = {
    number("id", M(ParamTourEntry, id)),
    number("id", M(ParamTourEntry, filled)).presence(),
};
inline constexpr Element kTour_[] = {
    element("tour", kTourFields, Body::Inline)
        .byId("id", ORKNET_TOUR_MAX, uint16_t(sizeof(ParamTourEntry)))
        .writeFirst()
        .withChildren(kTourChildren),
};
inline constexpr RecordKind kTour = record<ParamTour>("CParamTour", kTour_)
                                        .rootBare()
                                        .describedAs("tours (get: tour[id]; set: writes tour[0])");

// ---- CParamTrack, CParamPtzType -----------------------------------------------------

inline constexpr Field kTrackFields[] = {
    number("id", M(ParamTrackEntry, filled)).presence(),
    number("timein_terval", M(ParamTrackEntry, timein_terval)),
};
inline constexpr Element kTrack_[] = {
    element("track", kTrackFields).byId("id", ORKNET_TRACK_MAX, uint16_t(sizeof(ParamTrackEntry))),
};
inline constexpr RecordKind kTrack =
    record<ParamTrack>("CParamTrack", kTrack_).readOnly().describedAs("recorded tracks (read only)");

inline constexpr Field kPtzTypeFields[] = {text("ptztype", M(ParamPtzType, ptztype)).content()};
inline constexpr Element kPtzType_[] = {element("ptztype", kPtzTypeFields)};
inline constexpr RecordKind kPtzType =
    record<ParamPtzType>("CParamPtzType", kPtzType_).readOnly().describedAs("PTZ unit type name (read only)");

#undef M

/** The record kinds of this family. */
inline constexpr const RecordKind *kKinds[] = {
    &kPtz,
    &kPreset,
    &kTour,
    &kTrack,
    &kPtzType,
};

} // namespace Ptz
} // namespace Params
} // namespace ZARIRI

#endif
