/*
 * Describes, as constant tables, how each event, alarm and file-list record is laid out in an
 * element body: fields name an attribute and a member of a packed struct, elements group fields
 * and nest child elements, and a RecordKind binds a struct type, its class name and its element
 * table. Reusable pieces (action parameter children, linkage blocks, segment lists) come from
 * small constexpr builders, so every kind is assembled at compile time. Each kind carries a
 * description and, where needed, options, a read-only mark or a per-channel, by-id or by-position
 * layout. kKinds lists every kind declared here, for code that walks the family as a whole.
 */
#ifndef ORKNET_PARAMS_EVENT_RECORDS_H
#define ORKNET_PARAMS_EVENT_RECORDS_H

// Wire form of the event, alarm and file-list records: motion, digital input, alarm output,
// schemes, actions, action schemes, shield linkage and the file lists. Each row names the
// attribute, the member of the packed struct (include/orknet/orknet_params_event.h) and the
// conversion; the order of the rows is the order of the attributes in a body.

#include "params/layout.h"
#include "params/schedule.h"

#include <orknet/orknet_params.h>

#include <cstddef>

namespace ZARIRI {
namespace Params {
namespace Event {

using namespace Fields;

// Shortens each row's member reference; it is undefined again after the last table, so the name
// does not leak out of this header to its includers.
#define M(Type, member) ORKNET_MEMBER(Type, member)

// ---- CParamMotion -------------------------------------------------------

inline constexpr Field kMotionFields[] = {
    channelArg("ch"),
    number("on", M(ParamMotion, on)),
    number("sensitivity", M(ParamMotion, sensitivity)),
    number("threshold", M(ParamMotion, threshold)),
    number("persistent", M(ParamMotion, persistent)),
};
// The detection grid: the text of <block>, two hexadecimal digits per byte.
inline constexpr Field kMotionBlockFields[] = {hexBytes("block", M(ParamMotion, block)).content()};
// The grid comes first as a single-line child; actions and segments are helpers from the schedule
// header, given the byte offset of the member in ParamMotion. The same action-and-segment pair
// recurs in the IO and scheme kinds with the same counts.
inline constexpr Element kMotionChildren[] = {
    element("block", kMotionBlockFields, Body::Line),
    actions(offsetof(ParamMotion, action), 8),
    segments(offsetof(ParamMotion, segment), 28),
};
// One top-level element marked per channel, so the channel argument in the fields above picks
// which record the body belongs to.
inline constexpr Element kMotion_[] = {
    element("motion", kMotionFields, Body::Open).perChannel().withChildren(kMotionChildren),
};
// Binds ParamMotion to its class name and element table; the struct type given to record() must
// match the type every M() row above names.
inline constexpr RecordKind kMotion = record<ParamMotion>("CParamMotion", kMotion_)
                                          .describedAs("motion detection: grid, schedule and actions (per channel)");

// ---- CParamIO -----------------------------------------------------------

inline constexpr Field kIOFields[] = {
    channelArg("ch"),
    number("type", M(ParamIO, type)),
    number("on", M(ParamIO, on)),
    number("persistent", M(ParamIO, persistent)),
};
// Same child layout as motion, without the detection grid.
inline constexpr Element kIOChildren[] = {
    actions(offsetof(ParamIO, action), 8),
    segments(offsetof(ParamIO, segment), 28),
};
// The digital input is written under the element name "di", not the class name.
inline constexpr Element kIO_[] = {
    element("di", kIOFields, Body::Open).perChannel().withChildren(kIOChildren),
};
inline constexpr RecordKind kIO =
    record<ParamIO>("CParamIO", kIO_).describedAs("digital alarm input: schedule and actions (per channel)");

// ---- CParamDoAlarm ------------------------------------------------------

inline constexpr Field kDoAlarmFields[] = {
    channelArg("ch"),
    number("type", M(ParamDoAlarm, type)),
};
// A single flat element with no children: the output type is its only stored value besides the
// channel.
inline constexpr Element kDoAlarm_[] = {element("docfg", kDoAlarmFields, Body::Open).perChannel()};
// Every kind from here down to the action scheme uses record() without options; only the action
// scheme and shield linkage add kClearFirst, kRequireElement and kNullRecordCode.
inline constexpr RecordKind kDoAlarm =
    record<ParamDoAlarm>("CParamDoAlarm", kDoAlarm_).describedAs("alarm output (per channel)");

// ---- CParamScheme -------------------------------------------------------

// A get fills the entry of each node's ch (0-7); a set writes entry 0 as the
// scheme of the channel argument.
inline constexpr Field kSchemeFields[] = {
    channelArg("ch"),
    number("on", M(ParamSchemeEntry, on)),
    text("name", M(ParamSchemeEntry, name)),
    number("type", M(ParamSchemeEntry, type)),
};
// Each scheme entry holds its own actions and segments, at offsets relative to the start of that
// entry, not of the whole record.
inline constexpr Element kSchemeChildren[] = {
    actions(offsetof(ParamSchemeEntry, action), 8),
    segments(offsetof(ParamSchemeEntry, segment), 28),
};
// With the entry size as the stride, a node's ch selects the byte offset ch *
// sizeof(ParamSchemeEntry): ch 3 lands three entries in; byId is given 8 entries.
inline constexpr Element kScheme_[] = {
    element("scheme", kSchemeFields, Body::Open)
        .byId("ch", 8, sizeof(ParamSchemeEntry))
        .writeFirst()
        .withChildren(kSchemeChildren),
};
// The record type is ParamScheme while the rows above address ParamSchemeEntry, since each row is
// relative to one entry.
inline constexpr RecordKind kScheme =
    record<ParamScheme>("CParamScheme", kScheme_)
        .describedAs("scheduling schemes of channels 0-7 (a set sends the entry of --channel)");

// ---- CParamAction -------------------------------------------------------

// The parameters of each action type are the attributes of one child
// element, read and written only for that type; all of them lie in the same
// twelve bytes of the entry.
inline constexpr Field kActionSnapFields[] = {
    number("num", M(ParamActionSnap, num)),
    number("snap_streamid", M(ParamActionSnap, snap_streamid)),
    number("interval", M(ParamActionSnap, interval)),
};
// Parameters of action type 2; like the other parameter tables, its offsets are relative to the
// param member, because actionParams() places the child there.
inline constexpr Field kActionRecordFields[] = {
    number("streamid", M(ParamActionRecord, streamid)),
    number("audio", M(ParamActionRecord, audio)),
    number("timelapse", M(ParamActionRecord, timelapse)),
    number("prerectime", M(ParamActionRecord, prerectime)),
    number("timelapse_playfr", M(ParamActionRecord, timelapse_playfr)),
};
// Parameters of action type 3.
inline constexpr Field kActionPtzFields[] = {
    number("cmd", M(ParamActionPtz, cmd)),
    number("param1", M(ParamActionPtz, param1)),
    number("param2", M(ParamActionPtz, param2)),
};
// Parameters of action type 4, written under the child "do".
inline constexpr Field kActionOutputFields[] = {number("status", M(ParamActionOutput, status))};
inline constexpr Field kActionLightFields[] = {
    number("status", M(ParamActionLight, status)),
    number("light_frequency", M(ParamActionLight, light_frequency)),
};
// Parameters of action type 7.
inline constexpr Field kActionVoiceFields[] = {
    number("num", M(ParamActionVoice, num)),
    number("interval", M(ParamActionVoice, interval)),
    number("fileid", M(ParamActionVoice, fileid)),
};

/** The child @p name carrying the parameters of action type @p type. */
constexpr Element actionParams(const char *name, Span<Field> fields, uint32_t type)
{
    // The child's fields are read at the param member of the entry, and the child is used only
    // when action_type equals the given type: an entry with action_type 2 gets <record>, never
    // <snap>. No row below uses type 5, so an entry of that type carries no parameter child.
    return element(name, fields, Body::EmptyTight)
        .at(offsetof(ParamActionEntry, param))
        .onlyWhen(equals(M(ParamActionEntry, action_type), type));
}

// One child per handled action type; only the one matching an entry's action_type is used for that
// entry.
inline constexpr Element kActionChildren[] = {
    actionParams("snap", kActionSnapFields, 1),   actionParams("record", kActionRecordFields, 2),
    actionParams("ptz", kActionPtzFields, 3),     actionParams("do", kActionOutputFields, 4),
    actionParams("light", kActionLightFields, 6), actionParams("voice", kActionVoiceFields, 7),
};
// The common part of an action entry; its parameters come from the typed children above.
inline constexpr Field kActionFields[] = {
    channelArg("ch"),
    number("valid", M(ParamActionEntry, valid)),
    text("action_name", M(ParamActionEntry, action_name)),
    number("action_type", M(ParamActionEntry, action_type)),
    number("dev_chn", M(ParamActionEntry, dev_chn)),
    number("prepare_second", M(ParamActionEntry, prepare_second)),
    number("action_millisec", M(ParamActionEntry, action_millisec)),
    number("save_type", M(ParamActionEntry, save_type)),
    number("ftp_id", M(ParamActionEntry, ftp_id)),
    number("smtp_id", M(ParamActionEntry, smtp_id)),
    number("act_mode", M(ParamActionEntry, act_mode)),
};
// Keyed by ch over 8 entries, with the same first-entry write rule as the scheme kind.
inline constexpr Element kAction_[] = {
    element("action", kActionFields, Body::Open)
        .byId("ch", 8, sizeof(ParamActionEntry))
        .writeFirst()
        .withChildren(kActionChildren),
};
// The record type is ParamAction while the rows above address ParamActionEntry.
inline constexpr RecordKind kAction =
    record<ParamAction>("CParamAction", kAction_)
        .describedAs("alarm actions of channels 0-7 (a set sends the entry of --channel)");

// ---- CParamActionScheme -------------------------------------------------

// A linkage block's segment: the on bit and two times of the day in minutes,
// the segment of each node's id (0-3).
inline constexpr Field kLinkageSegmentFields[] = {
    indexArg("id"),
    kSegmentOn,
    minutesOfDay("begin_times", part("begin", 0, 8), 6, 5, 11, 6),
    minutesOfDay("end_times", part("end", 0, 8), 37, 5, 42, 6),
};
// Four segments are keyed by id with the stride of one ScheduleSegment; an entry whose on bit is
// clear is skipped, each segment is followed by the fixed empty action text, and the segments are
// tied to the block's seg_mode equalling 3.
inline constexpr Element kLinkageSegments[] = {
    element("segment", kLinkageSegmentFields)
        .byId("id", 4, sizeof(ScheduleSegment))
        .skipEntryUnless(bitsSet(kSegmentOn))
        .followedBy("<action id='0'>\n</action>\n")
        .writtenWhen(equals(M(ParamLinkageBlock, seg_mode), 3)),
};
// The only stored value of a linkage block itself; it gates the segments above.
inline constexpr Field kLinkageBlockFields[] = {number("seg_mode", M(ParamLinkageBlock, seg_mode))};

// Every linkage block shares one field table and one segment list, differing only in name and
// offset.
constexpr Element linkageBlock(const char *name, std::size_t offset)
{
    // The offset is narrowed to uint16_t, so each block member must start within the first 65535
    // bytes of ParamAlarmSource.
    return element(name, kLinkageBlockFields, Body::Open).at(uint16_t(offset)).withChildren(kLinkageSegments);
}

// Six blocks, in the order they appear in the body.
inline constexpr Element kAlarmSourceChildren[] = {
    linkageBlock("record", offsetof(ParamAlarmSource, record)),
    linkageBlock("snap", offsetof(ParamAlarmSource, snap)),
    linkageBlock("light", offsetof(ParamAlarmSource, light)),
    linkageBlock("relay", offsetof(ParamAlarmSource, relay)),
    linkageBlock("ptz", offsetof(ParamAlarmSource, ptz)),
    linkageBlock("voice", offsetof(ParamAlarmSource, voice)),
};
// The id attribute is stored nowhere but selects the source entry.
inline constexpr Field kAlarmSourceFields[] = {indexArg("id")};
// Sixteen sources keyed by id, each of the size of ParamAlarmSource.
inline constexpr Element kAlarmModuleChildren[] = {
    element("alarmsource", kAlarmSourceFields, Body::Open)
        .byId("id", 16, sizeof(ParamAlarmSource))
        .required() // a module without any source fails the read
        .withChildren(kAlarmSourceChildren),
};
// The module's only attribute is the channel, marked per channel below.
inline constexpr Field kAlarmModuleFields[] = {channelArg("ch")};
inline constexpr Element kActionScheme_[] = {
    element("alarmmodule", kAlarmModuleFields, Body::Open).perChannel().withChildren(kAlarmModuleChildren),
};
// Shares its option set with kShieldLinkage; the other kinds here use the defaults of record().
inline constexpr RecordKind kActionScheme =
    record<ParamActionScheme>("CParamActionScheme", kActionScheme_)
        .withOptions(kClearFirst | kRequireElement | kNullRecordCode)
        .describedAs("alarm linkage: 16 sources of 6 scheduled blocks (per channel)");

// ---- CParamShieldLinkage ------------------------------------------------

inline constexpr Field kShieldLinkageFields[] = {
    number("mode", M(ParamShieldLinkage, mode)),
    number("num", M(ParamShieldLinkage, num)),
    dateTime("begintime", M(ParamShieldLinkage, begintime)),
    dateTime("endtime", M(ParamShieldLinkage, endtime)),
};
// The segment modes are held in one member written as a digit string.
inline constexpr Field kSegmodeFields[] = {digits("segmode", M(ParamShieldLinkage, segmode))};
// Every segment is written, on or not, and a node's id picks its segment.
inline constexpr Element kShieldLinkageChildren[] = {
    element("segment", kSegmentFields, Body::Pair)
        .byId("id", 28, sizeof(ScheduleSegment))
        .at(offsetof(ParamShieldLinkage, segment))
        .clearEntry(),
    element("segmode", kSegmodeFields, Body::Inline),
};
// The segments and segmode are children of one element; it has no channel argument, unlike the
// per-channel kinds above.
inline constexpr Element kShieldLinkage_[] = {
    element("shieldlinkage", kShieldLinkageFields, Body::Open).withChildren(kShieldLinkageChildren),
};
// Same options as the action scheme, and no channel argument.
inline constexpr RecordKind kShieldLinkage =
    record<ParamShieldLinkage>("CParamShieldLinkage", kShieldLinkage_)
        .withOptions(kClearFirst | kRequireElement | kNullRecordCode)
        .describedAs("when alarm linkage is suppressed: period, schedule and segment modes");

// ---- file lists -----------------------------------------------------------

// The name of each "root/file" node, in document order.
inline constexpr Field kFileFields[] = {text("name", M(ParamFileEntry, name))};
// By position, not by id: the nth file node fills entry n, for at most 12 entries.
inline constexpr Element kVoiceFile_[] = {element("file", kFileFields).byPosition(12, sizeof(ParamFileEntry))};
// At most three entries of ParamFileEntry, the same entry type as the voice files.
inline constexpr Element kHttpsFile_[] = {element("file", kFileFields).byPosition(3, sizeof(ParamFileEntry))};
inline constexpr Field kOemFileFields[] = {text("name", M(ParamOemFileEntry, name))};
// Its own entry type ParamOemFileEntry, with room for 128 entries.
inline constexpr Element kOemFiles_[] = {element("file", kOemFileFields).byPosition(128, sizeof(ParamOemFileEntry))};

// The file lists are the only kinds here marked read only.
inline constexpr RecordKind kVoiceFile = record<ParamVoiceFile>("CParamVoiceFile", kVoiceFile_)
                                             .readOnly()
                                             .describedAs("voice files on the device, at most 12 (read only)");
inline constexpr RecordKind kHttpsFile =
    record<ParamHttpsFile>("CParamHttpsFile", kHttpsFile_)
        .readOnly()
        .describedAs("HTTPS certificate files of the type --stream, at most 3 (read only)");
inline constexpr RecordKind kOemFiles = record<ParamOemFiles>("CParamOemFiles", kOemFiles_)
                                            .readOnly()
                                            .describedAs("OEM files on the device, at most 128 (read only)");

#undef M

/** The record kinds of this family. */
inline constexpr const RecordKind *kKinds[] = {
    &kMotion,
    &kIO,
    &kDoAlarm,
    &kScheme,
    &kAction,
    &kActionScheme,
    &kShieldLinkage,
    &kVoiceFile,
    &kHttpsFile,
    &kOemFiles,
};

} // namespace Event
} // namespace Params
} // namespace ZARIRI

#endif
