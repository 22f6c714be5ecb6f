/*
 * Holds constexpr tables that map the packed device and system structs onto XML. Field rows
 * describe single values, Element rows group them under a tag, and each RecordKind binds its
 * elements to a struct type for the codec to walk in both directions. Every kind here has exactly
 * one top-level element, and the builder calls chained on each row set how the codec treats it.
 * Device info carries a second table, kDeviceInfoExtended_, reached only by the V2 get. kKinds
 * lists all eleven kinds of this family.
 */
#ifndef ORKNET_PARAMS_DEVICE_RECORDS_H
#define ORKNET_PARAMS_DEVICE_RECORDS_H

// Wire form of the device and system records: identity, system description,
// capabilities, clock, reboot schedule, accounts, stream users, resource
// monitor, storage and module name. Each row names the attribute, the member
// of the packed struct (include/orknet/orknet_params.h) and the conversion;
// the order of the rows is the order of the attributes in a body.

#include "params/layout.h"

#include <orknet/orknet_params.h>

namespace ZARIRI {
namespace Params {
namespace Device {

using namespace Fields;

// Shortens ORKNET_MEMBER for the rows below. It is undefined at the end so it does not leak into
// files that include this header.
#define M(Type, member) ORKNET_MEMBER(Type, member)

// ---- CParamDeviceInfo ---------------------------------------------------

// A get reads every field up to serial; a set writes the name only.
inline constexpr Field kDeviceInfoFields[] = {
    text("name", M(ParamDeviceInfo, name)),
    mac("mac_addr", M(ParamDeviceInfo, mac_addr)).decodeOnly(),
    ipv4("ip", M(ParamDeviceInfo, ip)).decodeOnly(),
    ipv4("submask", M(ParamDeviceInfo, submask)).decodeOnly(),
    ipv4("gateway", M(ParamDeviceInfo, gateway)).decodeOnly(),
    number("listen_port", M(ParamDeviceInfo, listen_port)).base10().decodeOnly(),
    number("http_port", M(ParamDeviceInfo, http_port)).base10().decodeOnly(),
    number("update_port", M(ParamDeviceInfo, update_port)).base10().decodeOnly(),
    text("id", M(ParamDeviceInfo, id)).decodeOnly(),
    text("version", M(ParamDeviceInfo, version)).decodeOnly(),
    text("serial", M(ParamDeviceInfo, serial)).decodeOnly(),
};
// Body::Open ends the start tag with ">\n" and the end tag with "\n" (kStyles in codec.cpp). A set
// therefore writes <deviceinfo name='…'> and </deviceinfo> on lines of their own.
inline constexpr Element kDeviceInfo_[] = {element("deviceinfo", kDeviceInfoFields, Body::Open)};

// The extended read: attributes of the reply's root element itself, under
// other names. Its 48-byte texts take at most 31 characters.
inline constexpr Field kDeviceInfoExtendedFields[] = {
    text("DeviceName", M(ParamDeviceInfo, name)),
    mac("mac_addr", M(ParamDeviceInfo, mac_addr)),
    ipv4("DeviceIp", M(ParamDeviceInfo, ip)),
    ipv4("Submask", M(ParamDeviceInfo, submask)),
    ipv4("Gateway", M(ParamDeviceInfo, gateway)),
    number("Port", M(ParamDeviceInfo, listen_port)).base10(),
    number("HttpPort", M(ParamDeviceInfo, http_port)).base10(),
    number("UpdatePort", M(ParamDeviceInfo, update_port)).base10(),
    mac("OriginMacAddress", M(ParamDeviceInfo, origin_mac)),
    number("AllSubNetOnvif", M(ParamDeviceInfo, all_subnet_onvif)).base10(),
    // Base 10 here, as every number of this reply; the search reply's
    // RunningTime (discovery/device_info.h) is another device text, read
    // with an automatic base.
    number("RunningTime", M(ParamDeviceInfo, running_time)).base10(),
    text("ManufacturerName", M(ParamDeviceInfo, manufacturer), 32),
    text("SoftwareVer", M(ParamDeviceInfo, software_ver), 32),
    text("MachineInfo", M(ParamDeviceInfo, machine_info), 32),
    text("AFVer", M(ParamDeviceInfo, af_ver), 32),
    text("PtzTypeName", M(ParamDeviceInfo, ptz_type_name), 32),
    number("ChannelNum", M(ParamDeviceInfo, channel_num)).base10(),
    number("InnerVideoIn", M(ParamDeviceInfo, inner_video_in)).base10(),
    number("FaceType", M(ParamDeviceInfo, face_type)).base10(),
    number("ExternalType", M(ParamDeviceInfo, external_type)).base10(),
    number("IsStitchMode", M(ParamDeviceInfo, is_stitch_mode)).base10(),
    number("WifiMac", M(ParamDeviceInfo, wifi_mac)).base10(),
    number("Nic", M(ParamDeviceInfo, nic)).base10(),
    number("WebOEMType", M(ParamDeviceInfo, web_oem_type)).base10(),
};
// The element itself is decodeOnly, so encoding skips it. CParamDeviceInfo::DecodeV2 passes this
// table to DecodeRecord as the elements to read.
inline constexpr Element kDeviceInfoExtended_[] = {
    element("MulticastInfoCommand", kDeviceInfoExtendedFields).readFrom("MulticastInfoCommand").decodeOnly(),
};

// The plain table serves the usual get and set; the extended table is attached for the V2 get
// only.
inline constexpr RecordKind kDeviceInfo = record<ParamDeviceInfo>("CParamDeviceInfo", kDeviceInfo_)
                                              .extendedRead(kDeviceInfoExtended_)
                                              .describedAs("device identity and addresses (set: name only)");

// ---- CParamSys ----------------------------------------------------------

inline constexpr Field kSysFields[] = {
    text("id", M(ParamSys, id)),
    text("machinetype", M(ParamSys, machinetype)),
    text("serial", M(ParamSys, serial)),
    number("channelnum", M(ParamSys, channelnum)),
    number("streamnum", M(ParamSys, streamnum)),
    number("alarmin", M(ParamSys, alarmin)),
    number("alarmout", M(ParamSys, alarmout)),
    number("rs232", M(ParamSys, rs232)),
    number("rs485", M(ParamSys, rs485)),
    number("enable_ain", M(ParamSys, enable_ain)),
    number("enable_talk", M(ParamSys, enable_talk)),
    number("disknum", M(ParamSys, disknum)),
    number("language", M(ParamSys, language)),
    number("hardflip", M(ParamSys, hardflip)),
    number("lenstype", M(ParamSys, lenstype)),
    number("sensortype", M(ParamSys, sensortype)),
    number("facetype", M(ParamSys, facetype)),
    number("externaltype", M(ParamSys, externaltype)),
    number("odm", M(ParamSys, odm)),
    number("hwplatform", M(ParamSys, hwplatform)),
    number("hwplatform_child", M(ParamSys, hwplatform_child)),
    number("hardware_version", M(ParamSys, hardware_version)),
    number("video_offline_mode", M(ParamSys, video_offline_mode)),
    number("language_list", M(ParamSys, language_list)),
    number("inner_vi", M(ParamSys, inner_vi)),
    number("wifi", M(ParamSys, wifi)),
};
// One sysinfo element whose attributes fill ParamSys.
inline constexpr Element kSys_[] = {element("sysinfo", kSysFields)};
inline constexpr RecordKind kSys =
    record<ParamSys>("CParamSys", kSys_).readOnly().describedAs("system description (read only)");

// ---- CParamSysCapability ------------------------------------------------

// Each value is the text of its own element directly under root.
#define ORKNET_CAP(member) signedNumber(#member, M(ParamSysCapability, member)).elementText()
// All rows are element-text fields with one-step names, far more than kChildIndexFrom, so the
// codec finds them through one CHXmlChildIndex of the node's children. The second sys_cap_rotate
// row stores 1 in rotate_present whenever that element has text, which tells a zero value from an
// absent one. sys_cap_sdcard and sys_cap_audioaec are preset to 1 before reading, so a reply
// lacking them leaves 1.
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
    number("sys_cap_rotate", M(ParamSysCapability, rotate_present)).elementText().presence(),
    ORKNET_CAP(sys_cap_ptzcfg),
    ORKNET_CAP(sys_cap_sdcard).preset(1),
    ORKNET_CAP(sys_cap_audioaec).preset(1),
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
inline constexpr Element kSysCapability_[] = {element("root", kSysCapabilityFields).readFrom("root")};
// Capabilities are only read; the kind offers no set.
inline constexpr RecordKind kSysCapability = record<ParamSysCapability>("CParamSysCapability", kSysCapability_)
                                                 .notSettable()
                                                 .describedAs("capability flags (read only)");

// ---- CParamTime ---------------------------------------------------------

inline constexpr Field kTimeFields[] = {
    number("year", M(ParamTime, year)).year1900(),
    number("month", M(ParamTime, month)).range(1, 12),
    number("day", M(ParamTime, day)).range(1, 31),
    number("week", M(ParamTime, week)).decodeOnly(),
    number("hour", M(ParamTime, hour)).range(0, 23),
    number("minute", M(ParamTime, minute)).range(0, 59),
    bits("second", M(ParamTime, second), 0, 6).range(0, 59),
};
// On a set, attributes follow row order, so a body reads year, month, day, hour, minute, second.
// Week is read but not written.
inline constexpr Element kTime_[] = {element("time", kTimeFields)};
inline constexpr RecordKind kTime =
    record<ParamTime>("CParamTime", kTime_).describedAs("device clock (year counts from 1900)");

// ---- CParamRebootScheme -------------------------------------------------

inline constexpr Field kRebootSchemeFields[] = {
    number("on", M(ParamRebootScheme, on)),
    number("everyday", M(ParamRebootScheme, everyday)),
    number("week", M(ParamRebootScheme, week)),
    number("hour", M(ParamRebootScheme, hour)).range(0, 23),
    number("minute", M(ParamRebootScheme, minute)).range(0, 59),
    number("second", M(ParamRebootScheme, second)).range(0, 59),
};
// Uses the same Open body as deviceinfo, so the rebootscheme start and end tags each end a line.
inline constexpr Element kRebootScheme_[] = {element("rebootscheme", kRebootSchemeFields, Body::Open)};
// Hour, minute and second carry range() limits; on, everyday and week carry none.
inline constexpr RecordKind kRebootScheme =
    record<ParamRebootScheme>("CParamRebootScheme", kRebootScheme_).describedAs("automatic reboot schedule");

// ---- CParamUser ---------------------------------------------------------

// A get lists the accounts, the id of each user node picking its entry. A
// set changes the account of entry 0, with group and use as fixed texts.
inline constexpr Field kUserFields[] = {
    text("name", M(ParamUserEntry, name)).setAs("username"),
    password("oldpwd", M(ParamUserEntry, old_password)).encodeOnly(),
    password("newpwd", M(ParamUserEntry, password)).encodeOnly(),
    number("groupid", M(ParamUserEntry, groupid)).setFixed("0"),
    number("used", M(ParamUserEntry, used)).setFixed("1"),
};
// byId makes the codec derive each user node's entry from its id attribute through entryById, so
// the node order in a reply does not matter. writeFirst makes encodeElement write entry 0 only,
// with args.index 0.
inline constexpr Element kUser_[] = {
    element("user", kUserFields).byId("id", 8, sizeof(ParamUserEntry)).writeFirst(),
};
// A set body carries the name (written as username), oldpwd and newpwd from entry 0, plus the
// groupid and used texts.
inline constexpr RecordKind kUser = record<ParamUser>("CParamUser", kUser_)
                                        .describedAs("accounts (get: by id 0-7; set: changes the account of entry 0)");

// ---- CParamUserLink -----------------------------------------------------

inline constexpr Field kUserLinkFields[] = {
    number("rtmplink/av", M(ParamUserLink, rtmplink)).elementText(),
    number("rtsplink/av", M(ParamUserLink, rtsplink)).elementText(),
    number("netsdklink/av", M(ParamUserLink, netsdklink)).elementText(),
    number("h5link/av", M(ParamUserLink, h5link)).elementText(),
    number("mearilink/av", M(ParamUserLink, mearilink)).elementText(),
    number("rtmplink/av", M(ParamUserLink, rtmplink_present)).elementText().presence(),
};
// Each path has two steps, so none of these rows counts toward kChildIndexFrom and each is looked
// up with SelectText. The last row reuses rtmplink/av as a presence flag, setting rtmplink_present
// to 1 when that text exists.
inline constexpr Element kUserLink_[] = {element("root", kUserLinkFields).readFrom("root")};
inline constexpr RecordKind kUserLink = record<ParamUserLink>("CParamUserLink", kUserLink_)
                                            .notSettable()
                                            .describedAs("logged-in stream users per protocol (read only)");

// ---- CParamResourceMonitor ---------------------------------------------

inline constexpr Field kResourceFields[] = {
    real("cpu_occupy", M(ParamResourceMonitor, cpu_occupy)),
    signedNumber("mem_free", M(ParamResourceMonitor, mem_free)).base10(),
};
// cpu_occupy is read as a real number and mem_free as a signed base-10 integer.
inline constexpr Element kResource_[] = {element("resource", kResourceFields)};
inline constexpr RecordKind kResourceMonitor = record<ParamResourceMonitor>("CParamResourceMonitor", kResource_)
                                                   .notSettable()
                                                   .describedAs("processor load and free memory (read only)");

// ---- CParamStorage, CParamNasInfo, CParamSysModule ------------------------

inline constexpr Field kStorageFields[] = {
    number("total", M(ParamStorage, total)),
    number("free", M(ParamStorage, free)),
    number("formate", M(ParamStorage, formate)),
};
// The sd element's total, free and formate attributes fill ParamStorage; the attribute is named
// formate on the wire as well.
inline constexpr Element kStorage_[] = {element("sd", kStorageFields)};
inline constexpr RecordKind kStorage =
    record<ParamStorage>("CParamStorage", kStorage_).readOnly().describedAs("SD-card status (read only)");

inline constexpr Field kNasInfoFields[] = {
    number("total", M(ParamNasInfo, total)),
    number("free", M(ParamNasInfo, free)),
};
// Same shape as the SD-card kind: total and free, read from the nas element.
inline constexpr Element kNasInfo_[] = {element("nas", kNasInfoFields)};
inline constexpr RecordKind kNasInfo =
    record<ParamNasInfo>("CParamNasInfo", kNasInfo_).readOnly().describedAs("network storage status (read only)");

inline constexpr Field kSysModuleFields[] = {
    text("machine_type", M(ParamSysModule, machine_type)),
};
// Reads the same sysinfo element as kSys but keeps only machine_type.
inline constexpr Element kSysModule_[] = {element("sysinfo", kSysModuleFields)};
inline constexpr RecordKind kSysModule =
    record<ParamSysModule>("CParamSysModule", kSysModule_).readOnly().describedAs("module name (read only)");

#undef M

/** The record kinds of this family. */
inline constexpr const RecordKind *kKinds[] = {
    &kDeviceInfo,     &kSys,     &kSysCapability, &kTime,      &kRebootScheme, &kUser,
    &kUserLink,       &kResourceMonitor, &kStorage, &kNasInfo, &kSysModule,
};

} // namespace Device
} // namespace Params
} // namespace ZARIRI

#endif
