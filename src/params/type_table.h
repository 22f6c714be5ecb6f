#ifndef ORKNET_PARAMS_TYPE_TABLE_H
#define ORKNET_PARAMS_TYPE_TABLE_H

// The configuration type table: for every ORKNET_CFG_ code the request path
// of a get and of a set and the record class that converts the record. A row
// whose record class has no table yet (record_layouts.h) is refused in both
// directions. Data only: usable by the library and by orknetctl.

#include "record_layouts.h"

#include <orknet/orknet_codes.h>

#include <cstring>

namespace ZARIRI {
namespace Params {

/** Request data a get sends besides the time stamp. */
enum class GetData : uint8_t {
    None,          ///< "data=" carries the current Unix time
    UserLinks,     ///< the fixed user-links query
    FileListType,  ///< the file-list query of the type in the stream half
};

/** Which halves of the channel word the record uses (for documentation and orknetctl). */
enum : uint8_t { kUsesChannel = 1, kUsesStream = 2, kUsesStreamInRequest = 4, kUsesChannelOnSet = 8 };

struct TypeRow
{
    uint32_t code;
    const char *name;          ///< the constant's name, "ORKNET_CFG_TIME"
    const char *getPath;       ///< null: no get
    const char *setPath;       ///< null: no set
    const char *recordClass;
    uint8_t uses;
    GetData data;
    const char *getPathStream; ///< get path when the stream half is non-zero (code 80)
    const char *setPathStream; ///< set path when the stream half is non-zero (code 80)

    /** The record's table, or null while its family is not built. */
    const RecordLayout *layout() const { return findLayout(recordClass); }
    const char *getPathFor(uint32_t stream) const { return stream && getPathStream ? getPathStream : getPath; }
    const char *setPathFor(uint32_t stream) const { return stream && setPathStream ? setPathStream : setPath; }
    bool canGet() const { return getPath && layout(); }
    bool canSet() const { return setPath && layout() && layout()->encodeKind != EncodeKind::Fails; }
};

#define ORKNET_CGI(prog, query) "/cgi/" prog ".cgi?" query
inline constexpr uint8_t kCh = kUsesChannel;
inline constexpr uint8_t kChSt = kUsesChannel | kUsesStream;

// clang-format off
inline constexpr TypeRow kTypeTable[] = {
    {0, "ORKNET_CFG_SYSINFO", ORKNET_CGI("devicemanage", "get=sysinfo"), nullptr, "CParamSys", 0, GetData::None, nullptr, nullptr},
    {1, "ORKNET_CFG_DEVICEINFO", ORKNET_CGI("devicemanage", "get=deviceinfo"), ORKNET_CGI("devicemanage", "set=deviceinfo"), "CParamDeviceInfo", 0, GetData::None, nullptr, nullptr},
    {2, "ORKNET_CFG_TIME", ORKNET_CGI("network", "get=time"), ORKNET_CGI("network", "set=time"), "CParamTime", 0, GetData::None, nullptr, nullptr},
    {3, "ORKNET_CFG_VIDEO", ORKNET_CGI("media", "get=video"), ORKNET_CGI("media", "set=video"), "CParamVideo", kChSt, GetData::None, nullptr, nullptr},
    {4, "ORKNET_CFG_AUDIO", ORKNET_CGI("media", "get=audio"), ORKNET_CGI("media", "set=audio"), "CParamAudio", kCh, GetData::None, nullptr, nullptr},
    {5, "ORKNET_CFG_OSD", ORKNET_CGI("media", "get=osd"), ORKNET_CGI("media", "set=osd"), "CParamOsd", kCh, GetData::None, nullptr, nullptr},
    {6, "ORKNET_CFG_IMG", ORKNET_CGI("media", "get=img"), ORKNET_CGI("media", "set=img"), "CParamImg", kCh, GetData::None, nullptr, nullptr},
    {7, "ORKNET_CFG_MASK", ORKNET_CGI("media", "get=mask"), ORKNET_CGI("media", "set=mask"), "CParamMask", kCh, GetData::None, nullptr, nullptr},
    {8, "ORKNET_CFG_ROI", ORKNET_CGI("media", "get=roi"), ORKNET_CGI("media", "set=roi"), "CParamRoi", kChSt, GetData::None, nullptr, nullptr},
    {9, "ORKNET_CFG_MOTION", ORKNET_CGI("event", "get=motion"), ORKNET_CGI("event", "set=motion"), "CParamMotion", kCh, GetData::None, nullptr, nullptr},
    {10, "ORKNET_CFG_AWB", ORKNET_CGI("media", "get=awb"), ORKNET_CGI("media", "set=awb"), "CParamAWB", kChSt, GetData::None, nullptr, nullptr},
    {11, "ORKNET_CFG_AWB_11", ORKNET_CGI("media", "get=awb"), ORKNET_CGI("media", "set=awb"), "CParamAWB", kChSt, GetData::None, nullptr, nullptr},
    {12, "ORKNET_CFG_AE", ORKNET_CGI("media", "get=ae"), ORKNET_CGI("media", "set=ae"), "CParamAE", kChSt, GetData::None, nullptr, nullptr},
    {13, "ORKNET_CFG_ISP", ORKNET_CGI("media", "get=isp"), ORKNET_CGI("media", "set=isp"), "CParamIsp", kChSt, GetData::None, nullptr, nullptr},
    {14, "ORKNET_CFG_ISP_14", ORKNET_CGI("media", "get=isp"), ORKNET_CGI("media", "set=isp"), "CParamIsp", kChSt, GetData::None, nullptr, nullptr},
    {17, "ORKNET_CFG_STITCH", ORKNET_CGI("media", "get=stitch"), ORKNET_CGI("media", "set=stitch"), "CParamStitch", kChSt, GetData::None, nullptr, nullptr},
    {18, "ORKNET_CFG_FISHEYEMASK", ORKNET_CGI("media", "get=fisheyemask"), ORKNET_CGI("media", "set=fisheyemask"), "CParamFisheyeMask", kCh, GetData::None, nullptr, nullptr},
    {25, "ORKNET_CFG_NET", ORKNET_CGI("network", "get=net"), ORKNET_CGI("network", "set=net"), "CParamNet", 0, GetData::None, nullptr, nullptr},
    {26, "ORKNET_CFG_DDNS", ORKNET_CGI("network", "get=ddns"), ORKNET_CGI("network", "set=ddns"), "CParamDdns", 0, GetData::None, nullptr, nullptr},
    {27, "ORKNET_CFG_ETH", ORKNET_CGI("network", "get=eth"), ORKNET_CGI("network", "set=eth"), "CParamEth", 0, GetData::None, nullptr, nullptr},
    {28, "ORKNET_CFG_NTP", ORKNET_CGI("network", "get=ntp"), ORKNET_CGI("network", "set=ntp"), "CParamNtp", 0, GetData::None, nullptr, nullptr},
    {29, "ORKNET_CFG_FTP", ORKNET_CGI("network", "get=ftp"), ORKNET_CGI("network", "set=ftp"), "CParamFtp", kCh, GetData::None, nullptr, nullptr},
    {30, "ORKNET_CFG_SMTP", ORKNET_CGI("network", "get=smtp"), ORKNET_CGI("network", "set=smtp"), "CParamSmtp", kCh, GetData::None, nullptr, nullptr},
    {31, "ORKNET_CFG_UART", ORKNET_CGI("network", "get=uart"), ORKNET_CGI("network", "set=uart"), "CParamUart", kCh, GetData::None, nullptr, nullptr},
    {32, "ORKNET_CFG_ALARM_CENTER", ORKNET_CGI("network", "get=alarm_center"), ORKNET_CGI("network", "set=alarm_center"), "CParamAlarmCenter", 0, GetData::None, nullptr, nullptr},
    {33, "ORKNET_CFG_NAS", ORKNET_CGI("network", "get=nas"), ORKNET_CGI("network", "set=nas"), "CParamNas", 0, GetData::None, nullptr, nullptr},
    {35, "ORKNET_CFG_OEM_ETH", ORKNET_CGI("network", "get=oem_eth"), ORKNET_CGI("network", "set=oem_eth"), "CParamOemEth", 0, GetData::None, nullptr, nullptr},
    {36, "ORKNET_CFG_HTTPS", ORKNET_CGI("network", "get=https"), ORKNET_CGI("network", "set=https"), "CParamHttps", 0, GetData::None, nullptr, nullptr},
    {37, "ORKNET_CFG_IPFILTER", ORKNET_CGI("network", "get=ipfilter"), ORKNET_CGI("network", "set=ipfilter"), "CParamIpFilter", 0, GetData::None, nullptr, nullptr},
    {38, "ORKNET_CFG_WIFIAP", ORKNET_CGI("network", "get=wifiap"), ORKNET_CGI("network", "set=wifiap"), "CParamWifiAP", 0, GetData::None, nullptr, nullptr},
    {39, "ORKNET_CFG_WIFISTA", ORKNET_CGI("network", "get=wifista"), ORKNET_CGI("network", "set=wifista"), "CParamWifiSTA", 0, GetData::None, nullptr, nullptr},
    {50, "ORKNET_CFG_ACTION", ORKNET_CGI("event", "get=action"), ORKNET_CGI("event", "set=action"), "CParamAction", kUsesChannelOnSet, GetData::None, nullptr, nullptr},
    {51, "ORKNET_CFG_SCHEME", ORKNET_CGI("event", "get=scheme"), ORKNET_CGI("event", "set=scheme"), "CParamScheme", 0, GetData::None, nullptr, nullptr},
    {52, "ORKNET_CFG_ALARM_IO", ORKNET_CGI("event", "get=alarm_io"), ORKNET_CGI("event", "set=alarm_io"), "CParamIO", kCh, GetData::None, nullptr, nullptr},
    {53, "ORKNET_CFG_AWB_53", ORKNET_CGI("media", "get=awb"), ORKNET_CGI("media", "set=awb"), "CParamAWB", kChSt, GetData::None, nullptr, nullptr},
    {54, "ORKNET_CFG_USER", ORKNET_CGI("devicemanage", "get=user"), ORKNET_CGI("devicemanage", "act=user_edit"), "CParamUser", kCh, GetData::None, nullptr, nullptr},
    {55, "ORKNET_CFG_SCHEME_55", ORKNET_CGI("event", "get=scheme"), ORKNET_CGI("event", "set=scheme"), "CParamScheme", 0, GetData::None, nullptr, nullptr},
    {57, "ORKNET_CFG_ACTSCHEME", ORKNET_CGI("event", "get=actscheme"), ORKNET_CGI("event", "set=actscheme"), "CParamActionScheme", kCh, GetData::None, nullptr, nullptr},
    {59, "ORKNET_CFG_ALARM_DO", ORKNET_CGI("event", "get=alarm_do"), ORKNET_CGI("event", "set=alarm_do"), "CParamDoAlarm", kCh, GetData::None, nullptr, nullptr},
    {60, "ORKNET_CFG_REBOOT_SCHEME", ORKNET_CGI("devicemanage", "get=reboot_scheme"), ORKNET_CGI("devicemanage", "set=reboot_scheme"), "CParamRebootScheme", 0, GetData::None, nullptr, nullptr},
    {62, "ORKNET_CFG_SHIELDLINKAGE", ORKNET_CGI("event", "get=shieldlinkage"), ORKNET_CGI("event", "set=shieldlinkage"), "CParamShieldLinkage", kCh, GetData::None, nullptr, nullptr},
    {75, "ORKNET_CFG_ONVIF", ORKNET_CGI("network", "get=onvif"), ORKNET_CGI("network", "set=onvif"), "CParamOnvif", 0, GetData::None, nullptr, nullptr},
    {76, "ORKNET_CFG_RTSP", ORKNET_CGI("network", "get=rtsp"), ORKNET_CGI("network", "set=rtsp"), "CParamRtsp", 0, GetData::None, nullptr, nullptr},
    {78, "ORKNET_CFG_RTP", ORKNET_CGI("network", "get=rtp"), ORKNET_CGI("network", "set=rtp"), "CParamRtp", 0, GetData::None, nullptr, nullptr},
    {79, "ORKNET_CFG_MOBILE", ORKNET_CGI("network", "get=mobile"), ORKNET_CGI("network", "set=mobile"), "CParamMobile", 0, GetData::None, nullptr, nullptr},
    {80, "ORKNET_CFG_RTMP", ORKNET_CGI("network", "get=rtmp"), ORKNET_CGI("network", "set=rtmp"), "CParamRTMP", kUsesStream, GetData::None, ORKNET_CGI("network", "get=rtmpex"), ORKNET_CGI("network", "set=rtmpex")},
    {81, "ORKNET_CFG_HIK", ORKNET_CGI("network", "get=hik"), ORKNET_CGI("network", "set=hik"), "CParamHik", 0, GetData::None, nullptr, nullptr},
    {82, "ORKNET_CFG_MEARI", ORKNET_CGI("network", "get=meari"), ORKNET_CGI("network", "set=meari"), "CParamMeari", 0, GetData::None, nullptr, nullptr},
    {100, "ORKNET_CFG_PERIMETER_100", nullptr, ORKNET_CGI("ai", "set=perimeter"), "CParamPerimeter", kCh, GetData::None, nullptr, nullptr},
    {101, "ORKNET_CFG_PERIMETER", ORKNET_CGI("ai", "get=perimeter"), ORKNET_CGI("ai", "set=perimeter"), "CParamPerimeter", kCh, GetData::None, nullptr, nullptr},
    {102, "ORKNET_CFG_LINECROSSING", ORKNET_CGI("ai", "get=linecrossing"), ORKNET_CGI("ai", "set=linecrossing"), "CParamLineCrossing", kCh, GetData::None, nullptr, nullptr},
    {105, "ORKNET_CFG_PERIMETERINTRUSION", ORKNET_CGI("ai", "get=perimeterintrusion"), ORKNET_CGI("ai", "set=perimeterintrusion"), "CParamPerimeterIntrusion", kCh, GetData::None, nullptr, nullptr},
    {106, "ORKNET_CFG_FACE", ORKNET_CGI("ai", "get=face"), ORKNET_CGI("ai", "set=face"), "CParamFace", kCh, GetData::None, nullptr, nullptr},
    {125, "ORKNET_CFG_PTZ", ORKNET_CGI("ptz", "get=ptz"), ORKNET_CGI("ptz", "set=ptz"), "CParamPtz", 0, GetData::None, nullptr, nullptr},
    {126, "ORKNET_CFG_PRESET", ORKNET_CGI("ptz", "get=preset"), ORKNET_CGI("ptz", "act=preset_add"), "CParamPreset", 0, GetData::None, nullptr, nullptr},
    {127, "ORKNET_CFG_TOUR", ORKNET_CGI("ptz", "get=tour"), ORKNET_CGI("ptz", "act=tour_add"), "CParamTour", 0, GetData::None, nullptr, nullptr},
    {128, "ORKNET_CFG_TRACK", ORKNET_CGI("ptz", "get=track"), nullptr, "CParamTrack", 0, GetData::None, nullptr, nullptr},
    {136, "ORKNET_CFG_DIGITPTZ", ORKNET_CGI("media", "get=digitptz"), ORKNET_CGI("media", "set=digitptz"), "CParamDigitPtz", kCh, GetData::None, nullptr, nullptr},
    {200, "ORKNET_CFG_SD", ORKNET_CGI("storage", "get=sd"), nullptr, "CParamStorage", 0, GetData::None, nullptr, nullptr},
    {201, "ORKNET_CFG_VOICE_FILE_LIST", ORKNET_CGI("event", "act=alarm_voice_file_list"), nullptr, "CParamVoiceFile", 0, GetData::None, nullptr, nullptr},
    {202, "ORKNET_CFG_ONVIFEX", ORKNET_CGI("network", "get=onvifex"), ORKNET_CGI("network", "set=onvifex"), "CParamOnvifEx", 0, GetData::None, nullptr, nullptr},
    {203, "ORKNET_CFG_MOBILE_CUID", ORKNET_CGI("network", "get=mobile_cuid"), nullptr, "CParamMobileCUID", 0, GetData::None, nullptr, nullptr},
    {204, "ORKNET_CFG_SYSMODULE", ORKNET_CGI("devicemanage", "get=sysmodule"), nullptr, "CParamSysModule", 0, GetData::None, nullptr, nullptr},
    {205, "ORKNET_CFG_FTP_TEST", ORKNET_CGI("network", "get=ftp_test"), nullptr, "CParamFtpTest", 0, GetData::None, nullptr, nullptr},
    {206, "ORKNET_CFG_SMTP_TEST", ORKNET_CGI("network", "get=smtp_test"), nullptr, "CParamSmtpTest", 0, GetData::None, nullptr, nullptr},
    {207, "ORKNET_CFG_RESOURCE_MONITOR", ORKNET_CGI("devicemanage", "get=resource_monitor"), nullptr, "CParamResourceMonitor", 0, GetData::None, nullptr, nullptr},
    {208, "ORKNET_CFG_SYS_CAP_ALL", ORKNET_CGI("ability", "ability=sys_cap_all"), nullptr, "CParamSysCapability", 0, GetData::None, nullptr, nullptr},
    {209, "ORKNET_CFG_USER_LINKS", ORKNET_CGI("network", "act=user_links"), nullptr, "CParamUserLink", 0, GetData::UserLinks, nullptr, nullptr},
    {210, "ORKNET_CFG_HTTPS_FILE_LIST", ORKNET_CGI("event", "act=https_file_list"), nullptr, "CParamHttpsFile", kUsesStreamInRequest, GetData::FileListType, nullptr, nullptr},
    {211, "ORKNET_CFG_NASINFO", ORKNET_CGI("storage", "get=nasinfo"), nullptr, "CParamNasInfo", 0, GetData::None, nullptr, nullptr},
    {212, "ORKNET_CFG_FACEEX", ORKNET_CGI("ai", "get=faceex"), ORKNET_CGI("ai", "set=faceex"), "CParamFace", kCh, GetData::None, nullptr, nullptr},
    {213, "ORKNET_CFG_PERIMETER_DEF", ORKNET_CGI("ai", "get=perimeter_def"), nullptr, "CParamPerimeter", kCh, GetData::None, nullptr, nullptr},
    {214, "ORKNET_CFG_LINECROSSING_DEF", ORKNET_CGI("ai", "get=linecrossing_def"), nullptr, "CParamLineCrossing", kCh, GetData::None, nullptr, nullptr},
    {215, "ORKNET_CFG_PERIMETERINTRUSION_DEF", ORKNET_CGI("ai", "get=perimeterintrusion_def"), nullptr, "CParamPerimeterIntrusion", kCh, GetData::None, nullptr, nullptr},
    {216, "ORKNET_CFG_FACE_DEF", ORKNET_CGI("ai", "get=face_def"), nullptr, "CParamFace", kCh, GetData::None, nullptr, nullptr},
    {217, "ORKNET_CFG_WORKINGSTATUS", ORKNET_CGI("ai", "get=workingstatus"), ORKNET_CGI("ai", "set=workingstatus"), "CParamWorkingStatus", kCh, GetData::None, nullptr, nullptr},
    {218, "ORKNET_CFG_AI_RULE_NUM", ORKNET_CGI("ability", "ability=max_ai_vg_rule,max_ai_region_rule,max_ai_pv_rule,max_ai_face_rule"), nullptr, "CParamAiAreaRuleNum", kCh, GetData::None, nullptr, nullptr},
    {219, "ORKNET_CFG_OEM_FILE_LIST", ORKNET_CGI("event", "act=oem_file_list"), nullptr, "CParamOemFiles", 0, GetData::None, nullptr, nullptr},
    {220, "ORKNET_CFG_PTZ_TYPE", ORKNET_CGI("ptz", "get=ptz_type"), nullptr, "CParamPtzType", 0, GetData::None, nullptr, nullptr},
    {221, "ORKNET_CFG_WIFI_APCONNECT", ORKNET_CGI("network", "get=wifi_apconnect"), nullptr, "CParamWifiApConnect", 0, GetData::None, nullptr, nullptr},
    {222, "ORKNET_CFG_WIFI_SCAN", ORKNET_CGI("network", "get=wifi_scan"), nullptr, "CParamWifiScan", 0, GetData::None, nullptr, nullptr},
    {500, "ORKNET_CFG_VIDEO_DEF", ORKNET_CGI("media", "get=video_def"), nullptr, "CParamVideo", kChSt, GetData::None, nullptr, nullptr},
};
// clang-format on
#undef ORKNET_CGI

/** The extended read (only ORKNET_CFG_DEVICEINFO has one). */
inline constexpr const char *kDeviceInfoExtendedPath = "/cgi/devicemanage.cgi?get=deviceinfoxml";

/** Request data of the user-links get, sent as it is (two blanks after "userlink"). */
inline constexpr const char *kUserLinksData =
    "<?xml version=\"1.0\"?><root><userlink  channel=\"0xff\" from=\"0xff\" /></root>";
/** The file-list query: prefix, the file type in decimal, suffix. */
inline constexpr const char *kFileListDataPrefix = "<?xml version=\"1.0\"?><root><file type='";
inline constexpr const char *kFileListDataSuffix = "' /></root>";

/** The row of @p code, or null for a code outside the table. */
inline const TypeRow *findType(uint32_t code)
{
    for (const TypeRow &row : kTypeTable) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

} // namespace Params
} // namespace ZARIRI

#endif
