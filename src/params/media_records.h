/*
 * Constant tables for the media and image record kinds, built bottom up: Field rows describe one
 * element's attributes, Element values place those rows in the packed struct and say how reply
 * nodes are picked and bodies written, and a RecordKind ties the top elements to the struct's
 * size. kKinds lists the finished kinds at the end of the file. The shared codec engine walks
 * these rows for every kind except the mask areas, whose entries go through kMaskArea
 * (mask_area.cpp). Row order is body order, so reordering rows changes the requests sent.
 */
#ifndef ORKNET_PARAMS_MEDIA_RECORDS_H
#define ORKNET_PARAMS_MEDIA_RECORDS_H

// Wire form of the media and image records: video streams, on-screen display, masks, image,
// ISP, exposure, white balance, audio, regions of interest, stitching, fisheye
// mask and digital PTZ. Each row names the attribute, the member of the
// packed struct (include/orknet/orknet_params_media.h) and the conversion;
// the order of the rows is the order of the attributes in a body.

#include "params/layout.h"

#include <orknet/orknet_params.h>

namespace ZARIRI {
namespace Params {
namespace Media {

using namespace Fields;

// A shorthand for the member rows below; it is undefined again before kKinds so it does not leak
// to files that include this header.
#define M(Type, member) ORKNET_MEMBER(Type, member)

/** @p m as a member of the entry that starts @p base bytes into its struct. */
constexpr Member within(uint16_t base, Member m)
{
    // Rebases a struct member onto an entry that starts base bytes in, because element field
    // offsets are relative to the entry. For example, with base 40 and a member at 48, the result
    // is offset 8 of the same width. The member must lie at or after base, or the uint16_t offset
    // wraps.
    return Member{m.name, uint16_t(m.offset - base), m.width};
}

// ---- CParamVideo ----------------------------------------------------------

// Every value is written with "%d".
inline constexpr Field kVideoFields[] = {
    channelArg("ch"),
    number("vi_width", M(ParamVideo, vi_width)).writeSigned(),
    number("vi_height", M(ParamVideo, vi_height)).writeSigned(),
    number("system", M(ParamVideo, system)).writeSigned(),
    number("rotate", M(ParamVideo, rotate)).writeSigned(),
    number("mirror", M(ParamVideo, mirror)).writeSigned(),
    number("crop_width", M(ParamVideo, crop_width)).writeSigned(),
    number("crop_height", M(ParamVideo, crop_height)).writeSigned(),
};
// The rows of one venc entry. Their M(ParamVideoEncoder, …) offsets are relative to that struct,
// so entry i lands at offsetof(ParamVideo, venc) + i × sizeof(ParamVideoEncoder).
inline constexpr Field kVideoEncoderFields[] = {
    streamArg("streamid"),
    number("maxreso", M(ParamVideoEncoder, maxreso)).writeSigned(),
    number("qulity", M(ParamVideoEncoder, qulity)).writeSigned(),
    number("br_type", M(ParamVideoEncoder, br_type)).writeSigned(),
    number("enc_type", M(ParamVideoEncoder, enc_type)).writeSigned(),
    number("keyinterval", M(ParamVideoEncoder, keyinterval)).writeSigned(),
    number("width", M(ParamVideoEncoder, width)).writeSigned(),
    number("height", M(ParamVideoEncoder, height)).writeSigned(),
    number("bitrate", M(ParamVideoEncoder, bitrate)).writeSigned(),
    number("fr_numerator", M(ParamVideoEncoder, fr_numerator)).writeSigned(),
    number("fr_denominator", M(ParamVideoEncoder, fr_denominator)).writeSigned(),
    number("bpinterval", M(ParamVideoEncoder, bpinterval)).writeSigned(),
    number("profiles", M(ParamVideoEncoder, profiles)).writeSigned(),
};
// A get fills the entry of each streamid 0-5; a set writes the input and the
// entry of the stream argument only (a stream beyond the entries fails it).
inline constexpr Element kVideoChildren[] = {
    element("venc", kVideoEncoderFields, Body::EmptyTight)
        .byId("streamid", 6, sizeof(ParamVideoEncoder))
        .at(offsetof(ParamVideo, venc))
        .writeStreamEntry(),
};
// The channel's video node is the first whose ch equals the channel argument. In a body the Open
// style writes `<video …>\n`, then the selected venc child, then `</video>\n`. A venc whose
// streamid is 6 or more matches no entry and is skipped.
inline constexpr Element kVideo_[] = {
    element("video", kVideoFields, Body::Open).perChannel().withChildren(kVideoChildren),
};
// record<ParamVideo> takes the packed size from sizeof(ParamVideo) and marks the kind built; the
// encode mode stays Encode::Body, so sets build a request body.
inline constexpr RecordKind kVideo = record<ParamVideo>("CParamVideo", kVideo_)
                                         .describedAs("video input and encoder streams (set: the stream's encoder)");

// ---- CParamOsd ------------------------------------------------------------

inline constexpr Field kOsdFields[] = {
    channelArg("ch"),
    fixed("key", "0"),
    number("date_type", M(ParamOsd, date_type)),
    number("font_size", M(ParamOsd, font_size)),
    number("transparency", M(ParamOsd, transparency)),
    number("transparencybg", M(ParamOsd, transparencybg)),
    number("hoursystem", M(ParamOsd, hoursystem)),
    number("rotate", M(ParamOsd, rotate)),
    number("fontinvertcolorhigh", M(ParamOsd, fontinvertcolorhigh)),
    number("fontinvertcolorlow", M(ParamOsd, fontinvertcolorlow)),
};

/** The attributes of an OSD item, then its text: @p content, a CDATA section. */
struct OsdItemFields
{
    // Wrapped in a struct so that a constexpr function can return the eight rows by value.
    // Elements take the array as their Span<Field>.
    Field rows[8];
};
// The seven numeric rows use ParamOsdItem offsets, which are relative to the item's entry, so the
// same rows serve every item placed with at(). Only the eighth row, the text, differs between
// items.
constexpr OsdItemFields osdItem(Field content)
{
    return OsdItemFields{{
        number("on", M(ParamOsdItem, on)),
        number("bmp", M(ParamOsdItem, bmp)),
        number("x", M(ParamOsdItem, x)),
        number("y", M(ParamOsdItem, y)),
        number("width", M(ParamOsdItem, width)),
        number("height", M(ParamOsdItem, height)),
        number("color", M(ParamOsdItem, color)),
        content,
    }};
}
// Date and alarm share this set. Its text row is fixed rather than tied to a member, so no record
// bytes hold their text.
inline constexpr OsdItemFields kOsdPlainItem = osdItem(fixed("text", "").cdata());
// title_text is a ParamOsd member while the item's entry starts at offsetof(ParamOsd, title), so
// within() turns its offset into one relative to the title entry. title_text must lie at or after
// title.
inline constexpr OsdItemFields kOsdTitle =
    osdItem(text("text", within(offsetof(ParamOsd, title), M(ParamOsd, title_text))).cdata());
// The same rebasing for custom1; an item-relative offset would read the wrong bytes.
inline constexpr OsdItemFields kOsdCustom1 =
    osdItem(text("text", within(offsetof(ParamOsd, custom1), M(ParamOsd, custom1_text))).cdata());
inline constexpr OsdItemFields kOsdCustom2 =
    osdItem(text("text", within(offsetof(ParamOsd, custom2), M(ParamOsd, custom2_text))).cdata());

// The first node of each item under the osd node; a body writes all five.
inline constexpr Element kOsdChildren[] = {
    element("date", kOsdPlainItem.rows, Body::Line).at(offsetof(ParamOsd, date)),
    element("title", kOsdTitle.rows, Body::Line).at(offsetof(ParamOsd, title)),
    element("custom1", kOsdCustom1.rows, Body::Line).at(offsetof(ParamOsd, custom1)),
    element("custom2", kOsdCustom2.rows, Body::Line).at(offsetof(ParamOsd, custom2)),
    element("alarm", kOsdPlainItem.rows, Body::Line).at(offsetof(ParamOsd, alarm)),
};
// Each child is read from the first matching node under the channel's osd node and written in the
// Line style, `<date …>` with its content and then `</date>\n`, in the order of kOsdChildren.
inline constexpr Element kOsd_[] = {
    element("osd", kOsdFields, Body::Open).perChannel().withChildren(kOsdChildren),
};
inline constexpr RecordKind kOsd = record<ParamOsd>("CParamOsd", kOsd_).describedAs("on-screen display");

// ---- CParamMask, CParamRoi --------------------------------------------------

inline constexpr Field kRectFields[] = {
    number("x", M(ParamRect, x)),
    number("y", M(ParamRect, y)),
    number("width", M(ParamRect, width)),
    number("height", M(ParamRect, height)),
};

// A mask area carries its rectangle and four values that the record keeps in
// arrays of their own: area i of the reply fills area[i], pan[i], tilt[i],
// zoom[i] and areaflag[i]. The rectangles and the four arrays are read by
// position, each from the same area nodes; a body writes each area whole
// (mask_area.cpp).
inline constexpr Field kMaskPanFields[] = {number("pan", part("pan", 0, 2))};
// Each pan, tilt and zoom entry is 2 bytes (byPosition stride 2) and each areaflag entry is 1
// byte. Each row's member starts its entry.
inline constexpr Field kMaskTiltFields[] = {number("tilt", part("tilt", 0, 2))};
inline constexpr Field kMaskZoomFields[] = {number("zoom", part("zoom", 0, 2))};
inline constexpr Field kMaskAreaFlagFields[] = {number("areaflag", part("areaflag", 0, 1))};
/** Reads the rectangle of an area; writes the whole area element. */
extern const EntryCodec kMaskArea;

// Order matters: encodeArea in mask_area.cpp takes element 0 as the rectangles and every later
// element's first field as a further attribute of the area. A new entry here therefore adds an
// attribute to every written area. The four columns are decode-only and readFrom("area"), so area
// node 2 fills area[2], and pan[2] at byte 4 of pan. Bodies write each area once, through
// kMaskArea.
inline constexpr Element kMaskChildren[] = {
    element("area", kRectFields).byPosition(8, sizeof(ParamRect)).at(offsetof(ParamMask, area)).codedBy(kMaskArea),
    element("pan", kMaskPanFields).readFrom("area").byPosition(8, 2).at(offsetof(ParamMask, pan)).decodeOnly(),
    element("tilt", kMaskTiltFields).readFrom("area").byPosition(8, 2).at(offsetof(ParamMask, tilt)).decodeOnly(),
    element("zoom", kMaskZoomFields).readFrom("area").byPosition(8, 2).at(offsetof(ParamMask, zoom)).decodeOnly(),
    element("areaflag", kMaskAreaFlagFields)
        .readFrom("area")
        .byPosition(8, 1)
        .at(offsetof(ParamMask, areaflag))
        .decodeOnly(),
};
// ch comes from the channel argument and on from the record. These attributes open the mask
// element before its eight area children.
inline constexpr Field kMaskFields[] = {
    channelArg("ch"),
    number("on", M(ParamMask, on)),
};
inline constexpr Element kMask_[] = {
    element("mask", kMaskFields, Body::Open).perChannel().withChildren(kMaskChildren),
};
// 8 is the byPosition count of the area rows; changing one without the other makes this summary
// wrong.
inline constexpr RecordKind kMask = record<ParamMask>("CParamMask", kMask_).describedAs("privacy masks (8 areas)");

// Without a custom codec, an ROI area writes only its four rectangle attributes. With Write::All
// and writeCount 0, a body writes all 8 entries.
inline constexpr Element kRoiChildren[] = {
    element("area", kRectFields).byPosition(8, sizeof(ParamRect)).at(offsetof(ParamRoi, area)),
};
// The stream row names the same attribute that perChannelAnd("stream") matches, so a get reads the
// node of the requested channel and stream.
inline constexpr Field kRoiFields[] = {
    channelArg("ch"),
    streamArg("stream"),
    number("on", M(ParamRoi, on)),
};
inline constexpr Element kRoi_[] = {
    element("roi", kRoiFields, Body::Open).perChannelAnd("stream").withChildren(kRoiChildren),
};
// Summary shown by orknetctl; the 8 matches the byPosition count of kRoiChildren.
inline constexpr RecordKind kRoi =
    record<ParamRoi>("CParamRoi", kRoi_).describedAs("regions of interest of a stream (8 areas)");

// ---- CParamImg ----------------------------------------------------------------

inline constexpr Field kImgFields[] = {
    channelArg("ch"),
    number("profile", M(ParamImg, profile)),
    number("icr_mode", M(ParamImg, icr_mode)),
    number("sensitivity", M(ParamImg, sensitivity)),
    number("d2n_threshold", M(ParamImg, d2n_threshold)),
    number("n2d_threshold", M(ParamImg, n2d_threshold)),
    number("aiisp_sensitivity", M(ParamImg, aiisp_sensitivity)),
    number("aiispd2n_threshold", M(ParamImg, aiispd2n_threshold)),
    number("aiispn2d_threshold", M(ParamImg, aiispn2d_threshold)),
    number("aiisp_enable", M(ParamImg, aiisp_enable)),
    number("d2n_sec", M(ParamImg, d2n_sec)),
    number("n2d_sec", M(ParamImg, n2d_sec)),
    number("light_mode", M(ParamImg, light_mode)),
    number("ir_bright", M(ParamImg, ir_bright)),
    number("white_bright", M(ParamImg, white_bright)),
    number("bright_control_mode", M(ParamImg, bright_control_mode)),
};
// Open with no children, so a body is `<img …>\n` followed at once by `</img>\n`.
inline constexpr Element kImg_[] = {element("img", kImgFields, Body::Open).perChannel()};
inline constexpr RecordKind kImg = record<ParamImg>("CParamImg", kImg_).describedAs("day/night switching and lighting");

// ---- CParamIsp, CParamAE, CParamAWB (per channel and image profile) -------------

inline constexpr Field kIspFields[] = {
    channelArg("ch"),
    streamArg("id"),
    number("color_mode", M(ParamIsp, color_mode)),
    number("noise", M(ParamIsp, noise)),
    number("img_stabilize", M(ParamIsp, img_stabilize)),
    number("wdr_mode", M(ParamIsp, wdr_mode)),
    real("wdr_level", M(ParamIsp, wdr_level)),
    number("wdr_type", M(ParamIsp, wdr_type)),
    number("brightness", M(ParamIsp, brightness)),
    number("saturation", M(ParamIsp, saturation)),
    number("contrast", M(ParamIsp, contrast)),
    number("sharpness", M(ParamIsp, sharpness)),
    number("auto_iris", M(ParamIsp, auto_iris)),
    number("iris_speed", M(ParamIsp, iris_speed)),
    number("defog", M(ParamIsp, defog)),
    number("gamma_mode", M(ParamIsp, gamma_mode)),
    number("dis", M(ParamIsp, dis)),
    number("ldc", M(ParamIsp, ldc)),
    number("ldc_strength", M(ParamIsp, ldc_strength)),
    number("digital_zoom", M(ParamIsp, digital_zoom)),
};
// The image profile is the id attribute, matched against the stream argument, hence the --stream
// note. EmptyTight writes `<isp …/>\n`.
inline constexpr Element kIsp_[] = {element("isp", kIspFields, Body::EmptyTight).perChannelAnd("id")};
inline constexpr RecordKind kIsp =
    record<ParamIsp>("CParamIsp", kIsp_).describedAs("image signal processor of a profile (--stream)");

// ch and id come from the call's arguments, not from the record; the other rows are ParamAE
// members in body order.
inline constexpr Field kAEFields[] = {
    channelArg("ch"),
    streamArg("id"),
    number("mode", M(ParamAE, mode)),
    number("meter", M(ParamAE, meter)),
    number("antiflicker", M(ParamAE, antiflicker)),
    number("fixgain_flag", M(ParamAE, fixgain_flag)),
    number("max_shutter", M(ParamAE, max_shutter)),
    number("min_shutter", M(ParamAE, min_shutter)),
    number("fix_shutter", M(ParamAE, fix_shutter)),
    number("flicker_type", M(ParamAE, flicker_type)),
    number("max_gain", M(ParamAE, max_gain)),
    number("fix_gain", M(ParamAE, fix_gain)),
    number("nuc_mode", M(ParamAE, nuc_mode)),
    number("blc", M(ParamAE, blc)),
    number("hl", M(ParamAE, hl)),
    number("nuc_interval", M(ParamAE, nuc_interval)),
    number("smooth_interval", M(ParamAE, smooth_interval)),
    number("fix_again", M(ParamAE, fix_again)),
    number("fix_dgain", M(ParamAE, fix_dgain)),
    number("fix_ispgain", M(ParamAE, fix_ispgain)),
    number("slow_shutter", M(ParamAE, slow_shutter)),
};
// Same selection as isp, on ch and id, but written in the Open style with an end tag.
inline constexpr Element kAE_[] = {element("ae", kAEFields, Body::Open).perChannelAnd("id")};
inline constexpr RecordKind kAE = record<ParamAE>("CParamAE", kAE_).describedAs("automatic exposure of a profile (--stream)");

// Same ch and id head as isp and ae, so one call's stream argument picks the white-balance
// profile.
inline constexpr Field kAWBFields[] = {
    channelArg("ch"),
    streamArg("id"),
    number("mode", M(ParamAWB, mode)),
    number("rgb", M(ParamAWB, rgb)),
    number("rgain", M(ParamAWB, rgain)),
    number("grgain", M(ParamAWB, grgain)),
    number("gbgain", M(ParamAWB, gbgain)),
    number("bgain", M(ParamAWB, bgain)),
};
// EmptyTight, like isp: `<awb …/>\n` with no end tag.
inline constexpr Element kAWB_[] = {element("awb", kAWBFields, Body::EmptyTight).perChannelAnd("id")};
inline constexpr RecordKind kAWB =
    record<ParamAWB>("CParamAWB", kAWB_).describedAs("white balance of a profile (--stream)");

// ---- CParamAudio ----------------------------------------------------------------

// A set writes channel 0 and nine of the values; the others are read only.
// enable_anr lies in the 72-byte slot of the channel read: it is stored only
// when the caller's buffer reaches that slot's byte.
inline constexpr Field kAudioFields[] = {
    fixed("ch", "0"),
    number("on", M(ParamAudio, on)),
    number("enable_aec", M(ParamAudio, enable_aec)),
    number("input_type", M(ParamAudio, input_type)),
    number("encode_type", M(ParamAudio, encode_type)),
    number("sample_rate", M(ParamAudio, sample_rate)),
    number("capture_volume", M(ParamAudio, capture_volume)),
    number("playback_volume", M(ParamAudio, playback_volume)),
    number("aec_intensity", M(ParamAudio, aec_intensity)),
    number("denoise_level", M(ParamAudio, denoise_level)),
    number("bit", M(ParamAudio, bit)).decodeOnly(),
    number("packet_len", M(ParamAudio, packet_len)).decodeOnly(),
    number("channel_num", M(ParamAudio, channel_num)).decodeOnly(),
    number("ao_channel_num", M(ParamAudio, ao_channel_num)).decodeOnly(),
    number("ao_packet_len", M(ParamAudio, ao_packet_len)).decodeOnly(),
    number("anr_intensity", M(ParamAudio, anr_intensity)).decodeOnly(),
    number("enable_anr", M(ParamAudio, enable_anr)).perChannel(sizeof(ParamAudio)).decodeOnly(),
};
// Reads pick the node whose ch equals the channel argument, but the fixed ch row makes every body
// address channel 0 whatever channel is asked for.
inline constexpr Element kAudio_[] = {element("audio", kAudioFields, Body::Open).perChannel()};
// Only the rows not marked decodeOnly reach a set's body.
inline constexpr RecordKind kAudio =
    record<ParamAudio>("CParamAudio", kAudio_).describedAs("audio input and output (set: channel 0)");

// ---- CParamStitch, CParamFisheyeMask, CParamDigitPtz -------------------------------

inline constexpr Field kStitchFields[] = {
    number("distance", M(ParamStitch, distance)),
    streamArg("stream"),
    number("mode", M(ParamStitch, mode)),
};
// Default First selection reads the first node at root/stitch, with no channel test. The Empty
// style writes `<stitch …/>\n`. distance precedes stream in the body because the rows are in that
// order.
inline constexpr Element kStitch_[] = {element("stitch", kStitchFields)};
inline constexpr RecordKind kStitch = record<ParamStitch>("CParamStitch", kStitch_).describedAs("panorama stitching");

// Rows of the single fisheyemask element: ch from the channel argument, then the record's circle
// values in body order.
inline constexpr Field kFisheyeMaskFields[] = {
    channelArg("ch"),
    number("open", M(ParamFisheyeMask, open)),
    number("auto_crop", M(ParamFisheyeMask, auto_crop)),
    number("center_x", M(ParamFisheyeMask, center_x)),
    number("center_y", M(ParamFisheyeMask, center_y)),
    number("radius", M(ParamFisheyeMask, radius)),
};
// Open with no children: `<fisheyemask …>\n</fisheyemask>\n`.
inline constexpr Element kFisheyeMask_[] = {element("fisheyemask", kFisheyeMaskFields, Body::Open).perChannel()};
inline constexpr RecordKind kFisheyeMask =
    record<ParamFisheyeMask>("CParamFisheyeMask", kFisheyeMask_).describedAs("fisheye picture circle");

// Rows of digitptz: ch from the channel argument, then enable and multiple from the record.
inline constexpr Field kDigitPtzFields[] = {
    channelArg("ch"),
    number("enable", M(ParamDigitPtz, enable)),
    number("multiple", M(ParamDigitPtz, multiple)),
};
// Selected per channel like img, and written as an open element with no content.
inline constexpr Element kDigitPtz_[] = {element("digitptz", kDigitPtzFields, Body::Open).perChannel()};
// Like the other kinds here, a full get and set record: size from sizeof(ParamDigitPtz), encode
// left as a body.
inline constexpr RecordKind kDigitPtz =
    record<ParamDigitPtz>("CParamDigitPtz", kDigitPtz_).describedAs("digital pan/tilt/zoom");

#undef M

/** The record kinds of this family. */
inline constexpr const RecordKind *kKinds[] = {
    &kVideo,
    &kOsd,
    &kMask,
    &kImg,
    &kIsp,
    &kAE,
    &kAWB,
    &kAudio,
    &kRoi,
    &kStitch,
    &kFisheyeMask,
    &kDigitPtz,
};

} // namespace Media
} // namespace Params
} // namespace ZARIRI

#endif
