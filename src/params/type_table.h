/*
 * Maps each configuration code to the request paths of its get and set, the data a get sends and
 * the record kind that converts the body, all as constexpr data. A row is made by type() and then
 * shaped by modifiers, each returning a changed copy, so a whole row is one expression. At run
 * time findType picks a row by code, getPathFor and setPathFor choose between the plain and stream
 * paths, and canGet, canSet and canGetExtended combine the row's paths with the kind's built flag,
 * its encode mode and its extended read, so a row whose kind is unfinished is refused.
 */
#ifndef ORKNET_PARAMS_TYPE_TABLE_H
#define ORKNET_PARAMS_TYPE_TABLE_H

// The configuration type table: for every ORKNET_CFG_ code the request path
// of a get and of a set, the data a get sends, and the record kind that
// converts the record. A row whose kind is not built yet is refused in both
// directions. Data only: usable by the library and by orknetctl.

#include "params/registry.h"

#include <orknet/orknet_codes.h>

namespace ZARIRI {
namespace Params {

/** Which halves of the channel word the record uses (for documentation and orknetctl). */
enum TypeUse : uint8_t { kUsesChannel = 1, kUsesStream = 2, kUsesStreamInRequest = 4, kUsesChannelOnSet = 8 };
// Shorthand flag sets for the uses() modifier: channel only, or channel and stream.
inline constexpr uint8_t kCh = kUsesChannel;
inline constexpr uint8_t kChSt = kUsesChannel | kUsesStream;

/**
 * The "data=" value of a get (before percent-encoding): @c text, followed,
 * when @c streamNumber is set, by the stream half of the channel word in
 * decimal and @c suffix. Without text a get sends the current Unix time.
 */
struct RequestData
{
    // With streamNumber false only this text is sent and suffix is not used.
    const char *text = nullptr;
    bool streamNumber = false;
    const char *suffix = nullptr;
};

/** Request data of the user-links get, sent as it is (two blanks after "userlink"). */
inline constexpr const char *kUserLinksData =
    "<?xml version=\"1.0\"?><root><userlink  channel=\"0xff\" from=\"0xff\" /></root>";
/** The file-list query: prefix, the file type in decimal, suffix. */
inline constexpr const char *kFileListDataPrefix = "<?xml version=\"1.0\"?><root><file type='";
inline constexpr const char *kFileListDataSuffix = "' /></root>";

/** One configuration type. Build with type() and the modifiers. */
struct TypeRow
{
    // Matched by findType; when two rows share a code, the first one in the table is returned.
    uint32_t code = 0;
    const char *name = nullptr;          ///< the constant's name, "ORKNET_CFG_TIME"
    // Set from a reference by type(), and dereferenced by every can* test without a check.
    const RecordKind *kind = nullptr;
    const char *getPath = nullptr;       ///< null: no get
    const char *setPath = nullptr;       ///< null: no set
    const char *getPathStream = nullptr; ///< get path when the stream half is not 0
    const char *setPathStream = nullptr; ///< set path when the stream half is not 0
    const char *extendedPath = nullptr;  ///< get path of the extended read (V2); null: none
    // Left at its defaults (all null), which makes a get send the current Unix time.
    RequestData data;
    // Not read by any method here; it only describes which parts of the channel word a row uses.
    uint8_t halves = 0;                  ///< TypeUse flags

    // Every modifier copies the row and changes its own members, so calling the same modifier
    // twice keeps the later value.
    constexpr TypeRow get(const char *path) const
    {
        TypeRow r = *this;
        r.getPath = path;
        return r;
    }
    constexpr TypeRow set(const char *path) const
    {
        TypeRow r = *this;
        r.setPath = path;
        return r;
    }
    /** Other paths when the stream half of the channel word is not 0. */
    constexpr TypeRow byStream(const char *getter, const char *setter) const
    {
        TypeRow r = *this;
        r.getPathStream = getter;
        r.setPathStream = setter;
        return r;
    }
    /** The path of the extended read. */
    constexpr TypeRow extended(const char *path) const
    {
        TypeRow r = *this;
        r.extendedPath = path;
        return r;
    }
    /** A get sends @p text as its data. */
    constexpr TypeRow sending(const char *text) const
    {
        TypeRow r = *this;
        r.data = RequestData{text, false, nullptr};
        return r;
    }
    /** A get sends @p prefix, the stream half in decimal and @p suffix as its data. */
    constexpr TypeRow sendingStream(const char *prefix, const char *suffix) const
    {
        TypeRow r = *this;
        r.data = RequestData{prefix, true, suffix};
        return r;
    }
    // Replaces the flags rather than adding to them, so a row needs all its flags in one call.
    constexpr TypeRow uses(uint8_t flags) const
    {
        TypeRow r = *this;
        r.halves = flags;
        return r;
    }

    // For the RTMP row a stream half of 0 gives "get=rtmp" and 2 gives "get=rtmpex"; rows without
    // stream paths always use the plain path.
    const char *getPathFor(uint32_t stream) const { return stream && getPathStream ? getPathStream : getPath; }
    const char *setPathFor(uint32_t stream) const { return stream && setPathStream ? setPathStream : setPath; }
    // A row with a path is still refused while its kind is not built.
    bool canGet() const { return getPath && kind->built; }
    // A set also needs a kind whose encoding does not fail; rows without a set path, such as the
    // track row, are refused whatever their kind.
    bool canSet() const { return setPath && kind->built && kind->encode != Encode::Fails; }
    // Needs both a path, which in this table only the device-info row has, and a kind that lists
    // an extended read.
    bool canGetExtended() const { return extendedPath && kind->built && !kind->extended.empty(); }
};

/** A configuration type: its code, the constant's name and its record kind. */
constexpr TypeRow type(uint32_t code, const char *name, const RecordKind &kind)
{
    // All paths stay null here, so a row with no modifiers is refused for get, set and extended
    // read.
    TypeRow r;
    r.code = code;
    r.name = name;
    r.kind = &kind;
    return r;
}

// Expands to the code and its spelling, so ORKNET_TYPE(ORKNET_CFG_TIME) gives ORKNET_CFG_TIME,
// "ORKNET_CFG_TIME" and the name always matches the constant.
#define ORKNET_TYPE(constant) constant, #constant
// Builds the path by literal concatenation, so both arguments must be string literals:
// ORKNET_CGI("network", "get=time") is "/cgi/network.cgi?get=time".
#define ORKNET_CGI(prog, query) "/cgi/" prog ".cgi?" query

// clang-format off
inline constexpr TypeRow kTypeTable[] = {
    type(ORKNET_TYPE(ORKNET_CFG_SYSINFO), Device::kSys)
        .get(ORKNET_CGI("devicemanage", "get=sysinfo")),
    type(ORKNET_TYPE(ORKNET_CFG_DEVICEINFO), Device::kDeviceInfo)
        .get(ORKNET_CGI("devicemanage", "get=deviceinfo"))
        .set(ORKNET_CGI("devicemanage", "set=deviceinfo"))
        .extended(ORKNET_CGI("devicemanage", "get=deviceinfoxml")),
    type(ORKNET_TYPE(ORKNET_CFG_TIME), Device::kTime)
        .get(ORKNET_CGI("network", "get=time"))
        .set(ORKNET_CGI("network", "set=time")),
    type(ORKNET_TYPE(ORKNET_CFG_VIDEO), Media::kVideo)
        .get(ORKNET_CGI("media", "get=video"))
        .set(ORKNET_CGI("media", "set=video"))
        .uses(kChSt),
    type(ORKNET_TYPE(ORKNET_CFG_AUDIO), Media::kAudio)
        .get(ORKNET_CGI("media", "get=audio"))
        .set(ORKNET_CGI("media", "set=audio"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_OSD), Media::kOsd)
        .get(ORKNET_CGI("media", "get=osd"))
        .set(ORKNET_CGI("media", "set=osd"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_IMG), Media::kImg)
        .get(ORKNET_CGI("media", "get=img"))
        .set(ORKNET_CGI("media", "set=img"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_MASK), Media::kMask)
        .get(ORKNET_CGI("media", "get=mask"))
        .set(ORKNET_CGI("media", "set=mask"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_ROI), Media::kRoi)
        .get(ORKNET_CGI("media", "get=roi"))
        .set(ORKNET_CGI("media", "set=roi"))
        .uses(kChSt),
    type(ORKNET_TYPE(ORKNET_CFG_MOTION), Event::kMotion)
        .get(ORKNET_CGI("event", "get=motion"))
        .set(ORKNET_CGI("event", "set=motion"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_AWB), Media::kAWB)
        .get(ORKNET_CGI("media", "get=awb"))
        .set(ORKNET_CGI("media", "set=awb"))
        .uses(kChSt),
    type(ORKNET_TYPE(ORKNET_CFG_AWB_11), Media::kAWB)
        .get(ORKNET_CGI("media", "get=awb"))
        .set(ORKNET_CGI("media", "set=awb"))
        .uses(kChSt),
    type(ORKNET_TYPE(ORKNET_CFG_AE), Media::kAE)
        .get(ORKNET_CGI("media", "get=ae"))
        .set(ORKNET_CGI("media", "set=ae"))
        .uses(kChSt),
    type(ORKNET_TYPE(ORKNET_CFG_ISP), Media::kIsp)
        .get(ORKNET_CGI("media", "get=isp"))
        .set(ORKNET_CGI("media", "set=isp"))
        .uses(kChSt),
    type(ORKNET_TYPE(ORKNET_CFG_ISP_14), Media::kIsp)
        .get(ORKNET_CGI("media", "get=isp"))
        .set(ORKNET_CGI("media", "set=isp"))
        .uses(kChSt),
    type(ORKNET_TYPE(ORKNET_CFG_STITCH), Media::kStitch)
        .get(ORKNET_CGI("media", "get=stitch"))
        .set(ORKNET_CGI("media", "set=stitch"))
        .uses(kChSt),
    type(ORKNET_TYPE(ORKNET_CFG_FISHEYEMASK), Media::kFisheyeMask)
        .get(ORKNET_CGI("media", "get=fisheyemask"))
        .set(ORKNET_CGI("media", "set=fisheyemask"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_NET), Net::kNet)
        .get(ORKNET_CGI("network", "get=net"))
        .set(ORKNET_CGI("network", "set=net")),
    type(ORKNET_TYPE(ORKNET_CFG_DDNS), Net::kDdns)
        .get(ORKNET_CGI("network", "get=ddns"))
        .set(ORKNET_CGI("network", "set=ddns")),
    type(ORKNET_TYPE(ORKNET_CFG_ETH), Net::kEth)
        .get(ORKNET_CGI("network", "get=eth"))
        .set(ORKNET_CGI("network", "set=eth")),
    type(ORKNET_TYPE(ORKNET_CFG_NTP), Net::kNtp)
        .get(ORKNET_CGI("network", "get=ntp"))
        .set(ORKNET_CGI("network", "set=ntp")),
    type(ORKNET_TYPE(ORKNET_CFG_FTP), Net::kFtp)
        .get(ORKNET_CGI("network", "get=ftp"))
        .set(ORKNET_CGI("network", "set=ftp"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_SMTP), Net::kSmtp)
        .get(ORKNET_CGI("network", "get=smtp"))
        .set(ORKNET_CGI("network", "set=smtp"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_UART), Net::kUart)
        .get(ORKNET_CGI("network", "get=uart"))
        .set(ORKNET_CGI("network", "set=uart"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_ALARM_CENTER), Net::kAlarmCenter)
        .get(ORKNET_CGI("network", "get=alarm_center"))
        .set(ORKNET_CGI("network", "set=alarm_center")),
    type(ORKNET_TYPE(ORKNET_CFG_NAS), Net::kNas)
        .get(ORKNET_CGI("network", "get=nas"))
        .set(ORKNET_CGI("network", "set=nas")),
    type(ORKNET_TYPE(ORKNET_CFG_OEM_ETH), Net::kOemEth)
        .get(ORKNET_CGI("network", "get=oem_eth"))
        .set(ORKNET_CGI("network", "set=oem_eth")),
    type(ORKNET_TYPE(ORKNET_CFG_HTTPS), Net::kHttps)
        .get(ORKNET_CGI("network", "get=https"))
        .set(ORKNET_CGI("network", "set=https")),
    type(ORKNET_TYPE(ORKNET_CFG_IPFILTER), Net::kIpFilter)
        .get(ORKNET_CGI("network", "get=ipfilter"))
        .set(ORKNET_CGI("network", "set=ipfilter")),
    type(ORKNET_TYPE(ORKNET_CFG_WIFIAP), Net::kWifiAP)
        .get(ORKNET_CGI("network", "get=wifiap"))
        .set(ORKNET_CGI("network", "set=wifiap")),
    type(ORKNET_TYPE(ORKNET_CFG_WIFISTA), Net::kWifiSTA)
        .get(ORKNET_CGI("network", "get=wifista"))
        .set(ORKNET_CGI("network", "set=wifista")),
    type(ORKNET_TYPE(ORKNET_CFG_ACTION), Event::kAction)
        .get(ORKNET_CGI("event", "get=action"))
        .set(ORKNET_CGI("event", "set=action"))
        .uses(kUsesChannelOnSet),
    type(ORKNET_TYPE(ORKNET_CFG_SCHEME), Event::kScheme)
        .get(ORKNET_CGI("event", "get=scheme"))
        .set(ORKNET_CGI("event", "set=scheme")),
    type(ORKNET_TYPE(ORKNET_CFG_ALARM_IO), Event::kIO)
        .get(ORKNET_CGI("event", "get=alarm_io"))
        .set(ORKNET_CGI("event", "set=alarm_io"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_AWB_53), Media::kAWB)
        .get(ORKNET_CGI("media", "get=awb"))
        .set(ORKNET_CGI("media", "set=awb"))
        .uses(kChSt),
    type(ORKNET_TYPE(ORKNET_CFG_USER), Device::kUser)
        .get(ORKNET_CGI("devicemanage", "get=user"))
        .set(ORKNET_CGI("devicemanage", "act=user_edit"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_SCHEME_55), Event::kScheme)
        .get(ORKNET_CGI("event", "get=scheme"))
        .set(ORKNET_CGI("event", "set=scheme")),
    type(ORKNET_TYPE(ORKNET_CFG_ACTSCHEME), Event::kActionScheme)
        .get(ORKNET_CGI("event", "get=actscheme"))
        .set(ORKNET_CGI("event", "set=actscheme"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_ALARM_DO), Event::kDoAlarm)
        .get(ORKNET_CGI("event", "get=alarm_do"))
        .set(ORKNET_CGI("event", "set=alarm_do"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_REBOOT_SCHEME), Device::kRebootScheme)
        .get(ORKNET_CGI("devicemanage", "get=reboot_scheme"))
        .set(ORKNET_CGI("devicemanage", "set=reboot_scheme")),
    type(ORKNET_TYPE(ORKNET_CFG_SHIELDLINKAGE), Event::kShieldLinkage)
        .get(ORKNET_CGI("event", "get=shieldlinkage"))
        .set(ORKNET_CGI("event", "set=shieldlinkage"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_ONVIF), Net::kOnvif)
        .get(ORKNET_CGI("network", "get=onvif"))
        .set(ORKNET_CGI("network", "set=onvif")),
    type(ORKNET_TYPE(ORKNET_CFG_RTSP), Net::kRtsp)
        .get(ORKNET_CGI("network", "get=rtsp"))
        .set(ORKNET_CGI("network", "set=rtsp")),
    type(ORKNET_TYPE(ORKNET_CFG_RTP), Net::kRtp)
        .get(ORKNET_CGI("network", "get=rtp"))
        .set(ORKNET_CGI("network", "set=rtp")),
    type(ORKNET_TYPE(ORKNET_CFG_MOBILE), Net::kMobile)
        .get(ORKNET_CGI("network", "get=mobile"))
        .set(ORKNET_CGI("network", "set=mobile")),
    type(ORKNET_TYPE(ORKNET_CFG_RTMP), Net::kRtmp)
        .get(ORKNET_CGI("network", "get=rtmp"))
        .set(ORKNET_CGI("network", "set=rtmp"))
        .byStream(ORKNET_CGI("network", "get=rtmpex"), ORKNET_CGI("network", "set=rtmpex"))
        .uses(kUsesStream),
    type(ORKNET_TYPE(ORKNET_CFG_HIK), Net::kHik)
        .get(ORKNET_CGI("network", "get=hik"))
        .set(ORKNET_CGI("network", "set=hik")),
    type(ORKNET_TYPE(ORKNET_CFG_MEARI), Net::kMeari)
        .get(ORKNET_CGI("network", "get=meari"))
        .set(ORKNET_CGI("network", "set=meari")),
    type(ORKNET_TYPE(ORKNET_CFG_PERIMETER_100), Analytics::kPerimeter)
        .set(ORKNET_CGI("ai", "set=perimeter"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_PERIMETER), Analytics::kPerimeter)
        .get(ORKNET_CGI("ai", "get=perimeter"))
        .set(ORKNET_CGI("ai", "set=perimeter"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_LINECROSSING), Analytics::kLineCrossing)
        .get(ORKNET_CGI("ai", "get=linecrossing"))
        .set(ORKNET_CGI("ai", "set=linecrossing"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_PERIMETERINTRUSION), Analytics::kPerimeterIntrusion)
        .get(ORKNET_CGI("ai", "get=perimeterintrusion"))
        .set(ORKNET_CGI("ai", "set=perimeterintrusion"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_FACE), Analytics::kFace)
        .get(ORKNET_CGI("ai", "get=face"))
        .set(ORKNET_CGI("ai", "set=face"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_PTZ), Ptz::kPtz)
        .get(ORKNET_CGI("ptz", "get=ptz"))
        .set(ORKNET_CGI("ptz", "set=ptz"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_PRESET), Ptz::kPreset)
        .get(ORKNET_CGI("ptz", "get=preset"))
        .set(ORKNET_CGI("ptz", "act=preset_add")),
    type(ORKNET_TYPE(ORKNET_CFG_TOUR), Ptz::kTour)
        .get(ORKNET_CGI("ptz", "get=tour"))
        .set(ORKNET_CGI("ptz", "act=tour_add")),
    type(ORKNET_TYPE(ORKNET_CFG_TRACK), Ptz::kTrack)
        .get(ORKNET_CGI("ptz", "get=track")),
    type(ORKNET_TYPE(ORKNET_CFG_DIGITPTZ), Media::kDigitPtz)
        .get(ORKNET_CGI("media", "get=digitptz"))
        .set(ORKNET_CGI("media", "set=digitptz"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_SD), Device::kStorage)
        .get(ORKNET_CGI("storage", "get=sd")),
    type(ORKNET_TYPE(ORKNET_CFG_VOICE_FILE_LIST), Event::kVoiceFile)
        .get(ORKNET_CGI("event", "act=alarm_voice_file_list")),
    type(ORKNET_TYPE(ORKNET_CFG_ONVIFEX), Net::kOnvifEx)
        .get(ORKNET_CGI("network", "get=onvifex"))
        .set(ORKNET_CGI("network", "set=onvifex")),
    type(ORKNET_TYPE(ORKNET_CFG_MOBILE_CUID), Net::kMobileCuid)
        .get(ORKNET_CGI("network", "get=mobile_cuid")),
    type(ORKNET_TYPE(ORKNET_CFG_SYSMODULE), Device::kSysModule)
        .get(ORKNET_CGI("devicemanage", "get=sysmodule")),
    type(ORKNET_TYPE(ORKNET_CFG_FTP_TEST), Net::kFtpTest)
        .get(ORKNET_CGI("network", "get=ftp_test")),
    type(ORKNET_TYPE(ORKNET_CFG_SMTP_TEST), Net::kSmtpTest)
        .get(ORKNET_CGI("network", "get=smtp_test")),
    type(ORKNET_TYPE(ORKNET_CFG_RESOURCE_MONITOR), Device::kResourceMonitor)
        .get(ORKNET_CGI("devicemanage", "get=resource_monitor")),
    type(ORKNET_TYPE(ORKNET_CFG_SYS_CAP_ALL), Device::kSysCapability)
        .get(ORKNET_CGI("ability", "ability=sys_cap_all")),
    type(ORKNET_TYPE(ORKNET_CFG_USER_LINKS), Device::kUserLink)
        .get(ORKNET_CGI("network", "act=user_links"))
        .sending(kUserLinksData),
    type(ORKNET_TYPE(ORKNET_CFG_HTTPS_FILE_LIST), Event::kHttpsFile)
        .get(ORKNET_CGI("event", "act=https_file_list"))
        .uses(kUsesStreamInRequest)
        .sendingStream(kFileListDataPrefix, kFileListDataSuffix),
    type(ORKNET_TYPE(ORKNET_CFG_NASINFO), Device::kNasInfo)
        .get(ORKNET_CGI("storage", "get=nasinfo")),
    type(ORKNET_TYPE(ORKNET_CFG_FACEEX), Analytics::kFace)
        .get(ORKNET_CGI("ai", "get=faceex"))
        .set(ORKNET_CGI("ai", "set=faceex"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_PERIMETER_DEF), Analytics::kPerimeter)
        .get(ORKNET_CGI("ai", "get=perimeter_def"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_LINECROSSING_DEF), Analytics::kLineCrossing)
        .get(ORKNET_CGI("ai", "get=linecrossing_def"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_PERIMETERINTRUSION_DEF), Analytics::kPerimeterIntrusion)
        .get(ORKNET_CGI("ai", "get=perimeterintrusion_def"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_FACE_DEF), Analytics::kFace)
        .get(ORKNET_CGI("ai", "get=face_def"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_WORKINGSTATUS), Analytics::kWorkingStatus)
        .get(ORKNET_CGI("ai", "get=workingstatus"))
        .set(ORKNET_CGI("ai", "set=workingstatus"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_AI_RULE_NUM), Analytics::kAiAreaRuleNum)
        .get(ORKNET_CGI("ability", "ability=max_ai_vg_rule,max_ai_region_rule,max_ai_pv_rule,max_ai_face_rule"))
        .uses(kCh),
    type(ORKNET_TYPE(ORKNET_CFG_OEM_FILE_LIST), Event::kOemFiles)
        .get(ORKNET_CGI("event", "act=oem_file_list")),
    type(ORKNET_TYPE(ORKNET_CFG_PTZ_TYPE), Ptz::kPtzType)
        .get(ORKNET_CGI("ptz", "get=ptz_type")),
    type(ORKNET_TYPE(ORKNET_CFG_WIFI_APCONNECT), Net::kWifiApConnect)
        .get(ORKNET_CGI("network", "get=wifi_apconnect")),
    type(ORKNET_TYPE(ORKNET_CFG_WIFI_SCAN), Net::kWifiScan)
        .get(ORKNET_CGI("network", "get=wifi_scan")),
    type(ORKNET_TYPE(ORKNET_CFG_VIDEO_DEF), Media::kVideo)
        .get(ORKNET_CGI("media", "get=video_def"))
        .uses(kChSt),
};
// clang-format on
#undef ORKNET_CGI
#undef ORKNET_TYPE

/** The row of @p code, or null for a code outside the table. */
inline const TypeRow *findType(uint32_t code)
{
    // Linear scan in table order; several codes, such as the three white-balance ones, point at
    // the same kind and paths but each has its own row.
    for (const TypeRow &row : kTypeTable) {
        if (row.code == code)
            return &row;
    }
    // Callers must check for null before using the row's paths or kind.
    return nullptr;
}

} // namespace Params
} // namespace ZARIRI

#endif
