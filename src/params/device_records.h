#ifndef ORKNET_PARAMS_DEVICE_RECORDS_H
#define ORKNET_PARAMS_DEVICE_RECORDS_H

// Wire form of the device and system records: identity, system description,
// capabilities, clock, reboot schedule, accounts, stream users, resource
// monitor, storage and module name. Each table row names the attribute, the
// field of the packed struct (include/orknet/orknet_params.h) and the
// conversion; the order of the rows is the order of the attributes in a body.

#include "param_table.h"

#include <orknet/orknet_params.h>

namespace ZARIRI {
namespace Params {
namespace Device {

// ---- CParamDeviceInfo ---------------------------------------------------

inline constexpr Field kDeviceInfoFields[] = {
    text("name", ORKNET_AT(ParamDeviceInfo, name)),
    num("mac_addr", ORKNET_AT(ParamDeviceInfo, mac_addr), Conv::Mac),
    num("ip", ORKNET_AT(ParamDeviceInfo, ip), Conv::Ip),
    num("submask", ORKNET_AT(ParamDeviceInfo, submask), Conv::Ip),
    num("gateway", ORKNET_AT(ParamDeviceInfo, gateway), Conv::Ip),
    num("listen_port", ORKNET_AT(ParamDeviceInfo, listen_port), Conv::U10),
    num("http_port", ORKNET_AT(ParamDeviceInfo, http_port), Conv::U10),
    num("update_port", ORKNET_AT(ParamDeviceInfo, update_port), Conv::U10),
    text("id", ORKNET_AT(ParamDeviceInfo, id)),
    text("version", ORKNET_AT(ParamDeviceInfo, version)),
    text("serial", ORKNET_AT(ParamDeviceInfo, serial)),
};
inline constexpr Field kDeviceInfoSetFields[] = {
    text("name", ORKNET_AT(ParamDeviceInfo, name)),
};

// The extended read: attributes of the reply's root element itself. Its
// 48-byte texts take at most 31 characters.
#define ORKNET_V2_TEXT(attr, member) named(text(attr, ORKNET_AT(ParamDeviceInfo, member), 32), #member)
#define ORKNET_V2_NUM(attr, member, conv) named(num(attr, ORKNET_AT(ParamDeviceInfo, member), conv), #member)
inline constexpr Field kDeviceInfoV2Only[] = {
    ORKNET_V2_NUM("OriginMacAddress", origin_mac, Conv::Mac),
    ORKNET_V2_NUM("AllSubNetOnvif", all_subnet_onvif, Conv::U10),
    ORKNET_V2_NUM("RunningTime", running_time, Conv::U10),
    ORKNET_V2_TEXT("ManufacturerName", manufacturer),
    ORKNET_V2_TEXT("SoftwareVer", software_ver),
    ORKNET_V2_TEXT("MachineInfo", machine_info),
    ORKNET_V2_TEXT("AFVer", af_ver),
    ORKNET_V2_TEXT("PtzTypeName", ptz_type_name),
    ORKNET_V2_NUM("ChannelNum", channel_num, Conv::U10),
    ORKNET_V2_NUM("InnerVideoIn", inner_video_in, Conv::U10),
    ORKNET_V2_NUM("FaceType", face_type, Conv::U10),
    ORKNET_V2_NUM("ExternalType", external_type, Conv::U10),
    ORKNET_V2_NUM("IsStitchMode", is_stitch_mode, Conv::U10),
    ORKNET_V2_NUM("WifiMac", wifi_mac, Conv::U10),
    ORKNET_V2_NUM("Nic", nic, Conv::U10),
    ORKNET_V2_NUM("WebOEMType", web_oem_type, Conv::U10),
};
inline constexpr Field kDeviceInfoV2Common[] = {
    ORKNET_V2_TEXT("DeviceName", name),
    ORKNET_V2_NUM("mac_addr", mac_addr, Conv::Mac),
    ORKNET_V2_NUM("DeviceIp", ip, Conv::Ip),
    ORKNET_V2_NUM("Submask", submask, Conv::Ip),
    ORKNET_V2_NUM("Gateway", gateway, Conv::Ip),
    ORKNET_V2_NUM("Port", listen_port, Conv::U10),
    ORKNET_V2_NUM("HttpPort", http_port, Conv::U10),
    ORKNET_V2_NUM("UpdatePort", update_port, Conv::U10),
};
#undef ORKNET_V2_TEXT
#undef ORKNET_V2_NUM

inline constexpr Element kDeviceInfoGet[] = {{"deviceinfo", nullptr, kDeviceInfoFields, Close::Open, {}}};
inline constexpr Element kDeviceInfoSet[] = {{"deviceinfo", nullptr, kDeviceInfoSetFields, Close::Open, {}}};
inline constexpr Element kDeviceInfoV2[] = {
    {"MulticastInfoCommand", "MulticastInfoCommand", kDeviceInfoV2Common, Close::Empty, {}},
    {"MulticastInfoCommand", "MulticastInfoCommand", kDeviceInfoV2Only, Close::Empty, {}},
};
// The JSON view shows every field of the struct: those of the ordinary read
// under their attribute names, those of the extended read under their member names.
inline constexpr Element kDeviceInfoView[] = {
    {"deviceinfo", nullptr, kDeviceInfoFields, Close::Open, {}},
    {"deviceinfo", nullptr, kDeviceInfoV2Only, Close::Open, {}},
};

inline constexpr RecordLayout kDeviceInfo{"CParamDeviceInfo", sizeof(ParamDeviceInfo), kDeviceInfoGet,
                                        kDeviceInfoSet, EncodeKind::Body, Header::Utf8, 0, kDeviceInfoView,
                                        "device identity and addresses (set: name only)"};
/** The extended read of CParamDeviceInfo (DecodeV2). */
inline constexpr RecordLayout kDeviceInfoExtended{"CParamDeviceInfo", sizeof(ParamDeviceInfo), kDeviceInfoV2,
                                                {}, EncodeKind::EmptyOk, Header::Utf8, 0, kDeviceInfoView,
                                                "device identity, extended read"};

// ---- CParamSys ----------------------------------------------------------

inline constexpr Field kSysFields[] = {
    text("id", ORKNET_AT(ParamSys, id)),
    text("machinetype", ORKNET_AT(ParamSys, machinetype)),
    text("serial", ORKNET_AT(ParamSys, serial)),
    num("channelnum", ORKNET_AT(ParamSys, channelnum)),
    num("streamnum", ORKNET_AT(ParamSys, streamnum)),
    num("alarmin", ORKNET_AT(ParamSys, alarmin)),
    num("alarmout", ORKNET_AT(ParamSys, alarmout)),
    num("rs232", ORKNET_AT(ParamSys, rs232)),
    num("rs485", ORKNET_AT(ParamSys, rs485)),
    num("enable_ain", ORKNET_AT(ParamSys, enable_ain)),
    num("enable_talk", ORKNET_AT(ParamSys, enable_talk)),
    num("disknum", ORKNET_AT(ParamSys, disknum)),
    num("language", ORKNET_AT(ParamSys, language)),
    num("hardflip", ORKNET_AT(ParamSys, hardflip)),
    num("lenstype", ORKNET_AT(ParamSys, lenstype)),
    num("sensortype", ORKNET_AT(ParamSys, sensortype)),
    num("facetype", ORKNET_AT(ParamSys, facetype)),
    num("externaltype", ORKNET_AT(ParamSys, externaltype)),
    num("odm", ORKNET_AT(ParamSys, odm)),
    num("hwplatform", ORKNET_AT(ParamSys, hwplatform)),
    num("hwplatform_child", ORKNET_AT(ParamSys, hwplatform_child)),
    num("hardware_version", ORKNET_AT(ParamSys, hardware_version)),
    num("video_offline_mode", ORKNET_AT(ParamSys, video_offline_mode)),
    num("language_list", ORKNET_AT(ParamSys, language_list)),
    num("inner_vi", ORKNET_AT(ParamSys, inner_vi)),
    num("wifi", ORKNET_AT(ParamSys, wifi)),
};
inline constexpr Element kSysGet[] = {{"sysinfo", nullptr, kSysFields, Close::Empty, {}}};
inline constexpr RecordLayout kSys{"CParamSys", sizeof(ParamSys), kSysGet, {}, EncodeKind::EmptyOk,
                                 Header::Utf8, 0, {}, "system description (read only)"};

// ---- CParamSysCapability ------------------------------------------------

// Each value is the text of its own element directly under root.
#define ORKNET_CAP(member) num(#member, ORKNET_AT(ParamSysCapability, member), Conv::S, kElementText)
inline constexpr Field kSysCapabilityFields[] = {
    ORKNET_CAP(sys_cap_rotate),
    ORKNET_CAP(sys_cap_mirror),
    ORKNET_CAP(sys_cap_vmotion),
    ORKNET_CAP(sys_cap_vilost),
    ORKNET_CAP(sys_cap_netbroken),
    ORKNET_CAP(sys_cap_sensorcrop),
    ORKNET_CAP(sys_cap_triggeract),
    ORKNET_CAP(sys_cap_ipv6),
    ORKNET_CAP(sys_cap_pppoe),
    ORKNET_CAP(sys_cap_ddns),
    ORKNET_CAP(sys_cap_rtp),
    ORKNET_CAP(sys_cap_8021x),
    ORKNET_CAP(sys_cap_upnp),
    ORKNET_CAP(sys_cap_qos),
    ORKNET_CAP(sys_cap_ip_filter),
    ORKNET_CAP(sys_cap_wifi),
    ORKNET_CAP(sys_cap_bluetooth),
    ORKNET_CAP(sys_cap_gps),
    ORKNET_CAP(sys_cap_wiegand),
    ORKNET_CAP(sys_cap_vpn),
    ORKNET_CAP(sys_cap_security),
    ORKNET_CAP(sys_cap_ftp),
    ORKNET_CAP(sys_cap_nas),
    ORKNET_CAP(sys_cap_smtp),
    ORKNET_CAP(sys_cap_snmp),
    ORKNET_CAP(sys_cap_rtsp),
    ORKNET_CAP(sys_cap_rtmp),
    ORKNET_CAP(sys_cap_ntp),
    ORKNET_CAP(sys_cap_https),
    ORKNET_CAP(sys_cap_meari),
    ORKNET_CAP(sys_cap_hik),
    ORKNET_CAP(sys_cap_gb28181),
    ORKNET_CAP(sys_cap_gb1400),
    ORKNET_CAP(sys_cap_onvif),
    ORKNET_CAP(sys_cap_mobile),
    ORKNET_CAP(sys_cap_mqtt),
    ORKNET_CAP(sys_cap_stitchcfg),
    named(num("sys_cap_rotate", ORKNET_AT(ParamSysCapability, rotate_present), Conv::U, kElementText | kPresence),
          "rotate_present"),
    ORKNET_CAP(sys_cap_ptzcfg),
    num("sys_cap_sdcard", ORKNET_AT(ParamSysCapability, sys_cap_sdcard), Conv::S, kElementText | kDefaultOne),
    num("sys_cap_audioaec", ORKNET_AT(ParamSysCapability, sys_cap_audioaec), Conv::S, kElementText | kDefaultOne),
    ORKNET_CAP(sys_cap_video_pal_ntsc),
    ORKNET_CAP(sys_cap_shutterlist_extend),
    ORKNET_CAP(sys_cap_denoise_level_num),
    ORKNET_CAP(sys_cap_digitptz),
    ORKNET_CAP(sys_cap_digitptz_level_num),
    ORKNET_CAP(sys_cap_webtype),
    ORKNET_CAP(sys_cap_wdr_level),
    ORKNET_CAP(sys_cap_stitch_distance_min),
    ORKNET_CAP(sys_cap_stitch_distance_max),
    ORKNET_CAP(ai_cap_face_pid_hide),
    ORKNET_CAP(video_sensor_flip),
    ORKNET_CAP(sys_cap_md_alarm),
    ORKNET_CAP(sys_cap_video_h265ex),
    ORKNET_CAP(sys_cap_aiispcfg),
    ORKNET_CAP(sys_cap_af_data_none),
    ORKNET_CAP(sys_cap_ai_isp),
    ORKNET_CAP(sys_cap_front_fisheye),
};
#undef ORKNET_CAP
inline constexpr Element kSysCapabilityGet[] = {{"root", "root", kSysCapabilityFields, Close::Empty, {}}};
inline constexpr RecordLayout kSysCapability{"CParamSysCapability", sizeof(ParamSysCapability), kSysCapabilityGet,
                                           {}, EncodeKind::Fails, Header::Utf8, 0, {},
                                           "capability flags (read only)"};

// ---- CParamTime ---------------------------------------------------------

inline constexpr Field kTimeFields[] = {
    num("year", ORKNET_AT(ParamTime, year), Conv::U, 0, Scale::Year1900),
    num("month", ORKNET_AT(ParamTime, month)),
    num("day", ORKNET_AT(ParamTime, day)),
    num("week", ORKNET_AT(ParamTime, week), Conv::U, kDecodeOnly),
    num("hour", ORKNET_AT(ParamTime, hour)),
    num("minute", ORKNET_AT(ParamTime, minute)),
    bits("second", ORKNET_AT(ParamTime, second), 0, 6),
};
inline constexpr Element kTimeElement[] = {{"time", nullptr, kTimeFields, Close::Empty, {}}};
inline constexpr RecordLayout kTime{"CParamTime", sizeof(ParamTime), kTimeElement, kTimeElement,
                                  EncodeKind::Body, Header::Utf8, 0, {}, "device clock (year counts from 1900)"};

// ---- CParamRebootScheme -------------------------------------------------

inline constexpr Field kRebootSchemeFields[] = {
    num("on", ORKNET_AT(ParamRebootScheme, on)),
    num("everyday", ORKNET_AT(ParamRebootScheme, everyday)),
    num("week", ORKNET_AT(ParamRebootScheme, week)),
    num("hour", ORKNET_AT(ParamRebootScheme, hour)),
    num("minute", ORKNET_AT(ParamRebootScheme, minute)),
    num("second", ORKNET_AT(ParamRebootScheme, second)),
};
inline constexpr Element kRebootSchemeElement[] = {{"rebootscheme", nullptr, kRebootSchemeFields, Close::Open, {}}};
inline constexpr RecordLayout kRebootScheme{"CParamRebootScheme", sizeof(ParamRebootScheme), kRebootSchemeElement,
                                          kRebootSchemeElement, EncodeKind::Body, Header::Utf8, 0, {},
                                          "automatic reboot schedule"};

// ---- CParamUser ---------------------------------------------------------

// A get lists the accounts; the id of each user node picks its entry.
inline constexpr Field kUserGetFields[] = {
    text("name", ORKNET_AT(ParamUserEntry, name)),
    num("groupid", ORKNET_AT(ParamUserEntry, groupid)),
    num("used", ORKNET_AT(ParamUserEntry, used)),
};
// A set changes the account of entry 0; group and use are fixed texts.
inline constexpr Field kUserSetFields[] = {
    text("username", ORKNET_AT(ParamUserEntry, name)),
    password("oldpwd", ORKNET_AT(ParamUserEntry, old_password)),
    password("newpwd", ORKNET_AT(ParamUserEntry, password)),
    fixed("groupid", "0"),
    fixed("used", "1"),
};
inline constexpr Field kUserViewFields[] = {
    text("name", ORKNET_AT(ParamUserEntry, name)),
    named(password("newpwd", ORKNET_AT(ParamUserEntry, password)), "password"),
    num("groupid", ORKNET_AT(ParamUserEntry, groupid)),
    num("used", ORKNET_AT(ParamUserEntry, used)),
    named(password("oldpwd", ORKNET_AT(ParamUserEntry, old_password)), "old_password"),
};
inline constexpr Element kUserGet[] = {{"user", nullptr, kUserGetFields, Close::Empty, {}, Select::ById, "id", 8,
                                        sizeof(ParamUserEntry)}};
inline constexpr Element kUserSet[] = {{"user", nullptr, kUserSetFields, Close::Empty, {}}};
inline constexpr Element kUserView[] = {{"user", nullptr, kUserViewFields, Close::Empty, {}, Select::ById, "id", 8,
                                         sizeof(ParamUserEntry)}};
inline constexpr RecordLayout kUser{"CParamUser", sizeof(ParamUser), kUserGet, kUserSet, EncodeKind::Body,
                                  Header::Utf8, 0, kUserView,
                                  "accounts (get: by id 0-7; set: changes the account of entry 0)"};

// ---- CParamUserLink -----------------------------------------------------

inline constexpr Field kUserLinkFields[] = {
    named(num("rtmplink/av", ORKNET_AT(ParamUserLink, rtmplink), Conv::U, kElementText), "rtmplink"),
    named(num("rtsplink/av", ORKNET_AT(ParamUserLink, rtsplink), Conv::U, kElementText), "rtsplink"),
    named(num("netsdklink/av", ORKNET_AT(ParamUserLink, netsdklink), Conv::U, kElementText), "netsdklink"),
    named(num("h5link/av", ORKNET_AT(ParamUserLink, h5link), Conv::U, kElementText), "h5link"),
    named(num("mearilink/av", ORKNET_AT(ParamUserLink, mearilink), Conv::U, kElementText), "mearilink"),
    named(num("rtmplink/av", ORKNET_AT(ParamUserLink, rtmplink_present), Conv::U, kElementText | kPresence),
          "rtmplink_present"),
};
inline constexpr Element kUserLinkGet[] = {{"root", "root", kUserLinkFields, Close::Empty, {}}};
inline constexpr RecordLayout kUserLink{"CParamUserLink", sizeof(ParamUserLink), kUserLinkGet, {},
                                      EncodeKind::Fails, Header::Utf8, 0, {},
                                      "logged-in stream users per protocol (read only)"};

// ---- CParamResourceMonitor ---------------------------------------------

inline constexpr Field kResourceFields[] = {
    num("cpu_occupy", ORKNET_AT(ParamResourceMonitor, cpu_occupy), Conv::F),
    num("mem_free", ORKNET_AT(ParamResourceMonitor, mem_free), Conv::S10),
};
inline constexpr Element kResourceGet[] = {{"resource", nullptr, kResourceFields, Close::Empty, {}}};
inline constexpr RecordLayout kResourceMonitor{"CParamResourceMonitor", sizeof(ParamResourceMonitor), kResourceGet,
                                             {}, EncodeKind::Fails, Header::Utf8, 0, {},
                                             "processor load and free memory (read only)"};

// ---- CParamStorage, CParamNasInfo, CParamSysModule ------------------------

inline constexpr Field kStorageFields[] = {
    num("total", ORKNET_AT(ParamStorage, total)),
    num("free", ORKNET_AT(ParamStorage, free)),
    num("formate", ORKNET_AT(ParamStorage, formate)),
};
inline constexpr Element kStorageGet[] = {{"sd", nullptr, kStorageFields, Close::Empty, {}}};
inline constexpr RecordLayout kStorage{"CParamStorage", sizeof(ParamStorage), kStorageGet, {}, EncodeKind::EmptyOk,
                                     Header::Utf8, 0, {}, "SD-card status (read only)"};

inline constexpr Field kNasInfoFields[] = {
    num("total", ORKNET_AT(ParamNasInfo, total)),
    num("free", ORKNET_AT(ParamNasInfo, free)),
};
inline constexpr Element kNasInfoGet[] = {{"nas", nullptr, kNasInfoFields, Close::Empty, {}}};
inline constexpr RecordLayout kNasInfo{"CParamNasInfo", sizeof(ParamNasInfo), kNasInfoGet, {}, EncodeKind::EmptyOk,
                                     Header::Utf8, 0, {}, "network storage status (read only)"};

inline constexpr Field kSysModuleFields[] = {
    text("machine_type", ORKNET_AT(ParamSysModule, machine_type)),
};
inline constexpr Element kSysModuleGet[] = {{"sysinfo", nullptr, kSysModuleFields, Close::Empty, {}}};
inline constexpr RecordLayout kSysModule{"CParamSysModule", sizeof(ParamSysModule), kSysModuleGet, {},
                                       EncodeKind::EmptyOk, Header::Utf8, 0, {}, "module name (read only)"};

} // namespace Device
} // namespace Params
} // namespace ZARIRI

#endif
