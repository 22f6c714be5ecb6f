/*
 * orknet — packed configuration records (the buffers of
 * ORKNET_GetServerConfig, ORKNET_SetServerConfig and their V2 forms), one
 * struct per record kind.
 *
 * Conventions shared by every record:
 *  - 1-byte packing: no padding anywhere; a 16-bit field may start at an odd
 *    offset. Integers are little-endian, unsigned unless documented signed.
 *  - Text fields are fixed 8-bit arrays, zero-terminated when shorter than
 *    the array. The library never converts character sets.
 *  - IPv4 addresses are 32-bit integers in host byte order: a.b.c.d is
 *    a * 2^24 + b * 2^16 + c * 2^8 + d.
 *  - Floating-point fields are IEEE single precision.
 *  - Password fields hold plain text; they are enciphered only on the wire.
 *  - reserved bytes are never read or written by the library.
 *
 * A get fills only the fields whose value the device sent and leaves the
 * others as the caller left them; the buffer passed to a get or a set must
 * be at least the record's size (ORKNET_ERR_PARAM otherwise).
 *
 * Included by <orknet/orknet.h>; include that header instead.
 */
#ifndef ORKNET_PARAMS_H
#define ORKNET_PARAMS_H

#include "orknet_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/**
 * One time segment of a schedule: a 64-bit little-endian bit-field, bit 0
 * being the least significant bit of bits[0].
 *
 * | bits  | field            | bits  | field          |
 * |-------|------------------|-------|----------------|
 * | 0     | on               | 32-36 | end day        |
 * | 1-5   | begin day        | 37-41 | end hour       |
 * | 6-10  | begin hour       | 42-47 | end minute     |
 * | 11-16 | begin minute     | 48-53 | end second     |
 * | 17-22 | begin second     | 54-62 | end millisecond|
 * | 23-31 | begin millisecond| 63    | type           |
 */
typedef struct ScheduleSegment {
    uint8_t bits[8];
} ScheduleSegment;

/* ------------------------------------------------------------------------
 * Device and system records
 * ---------------------------------------------------------------------- */

/**
 * ORKNET_CFG_DEVICEINFO: the device's identity and addresses. A get fills
 * the fields up to serial; the extended read (ORKNET_GetServerConfigV2)
 * fills the same first fields and those from origin_mac on. A set writes
 * only the name.
 */
typedef struct ParamDeviceInfo {
    char     name[32];
    uint8_t  reserved0[2];
    uint8_t  mac_addr[6];        /**< least significant bit of byte 0 always clear */
    uint32_t ip;                 /**< IPv4, host order */
    uint32_t submask;            /**< IPv4, host order */
    uint32_t gateway;            /**< IPv4, host order */
    uint16_t listen_port;
    uint16_t http_port;
    uint8_t  reserved1[2];
    uint16_t update_port;
    char     id[16];
    char     version[48];
    uint8_t  reserved2[24];
    char     serial[24];
    uint8_t  reserved3[120];
    /* Filled by the extended read only. Its texts hold at most 31 characters. */
    uint8_t  origin_mac[6];
    uint32_t all_subnet_onvif;
    uint32_t running_time;
    char     manufacturer[48];
    char     software_ver[48];
    char     machine_info[48];
    char     af_ver[48];
    char     ptz_type_name[48];
    uint32_t channel_num;
    uint32_t inner_video_in;
    uint32_t face_type;
    uint32_t external_type;
    uint8_t  reserved4[4];
    uint32_t is_stitch_mode;
    uint8_t  reserved5[4];
    uint32_t wifi_mac;
    uint32_t nic;
    uint32_t web_oem_type;
} ParamDeviceInfo;

/** ORKNET_CFG_SYSINFO: the system description (read only). */
typedef struct ParamSys {
    char     id[16];
    uint8_t  reserved0[48];
    char     machinetype[24];
    char     serial[24];
    uint8_t  channelnum;
    uint8_t  streamnum;
    uint8_t  alarmin;
    uint8_t  alarmout;
    uint8_t  rs232;
    uint8_t  rs485;
    uint8_t  enable_ain;
    uint8_t  enable_talk;
    uint8_t  disknum;
    uint8_t  language;
    uint8_t  hardflip;
    uint8_t  lenstype;
    uint16_t sensortype;
    uint16_t facetype;
    uint32_t externaltype;
    uint32_t odm;
    uint8_t  hwplatform;
    uint8_t  hwplatform_child;
    uint8_t  hardware_version;
    uint8_t  video_offline_mode;
    uint32_t language_list;
    uint8_t  inner_vi;
    uint8_t  wifi;
} ParamSys;

/**
 * ORKNET_CFG_SYS_CAP_ALL: the capability flags (read only), 58 signed
 * values. A get sets sys_cap_sdcard and sys_cap_audioaec to 1 before
 * reading, so they are 1 when the device does not report them, and sets
 * rotate_present to 1 when the device reports sys_cap_rotate.
 */
typedef struct ParamSysCapability {
    int32_t sys_cap_rotate;
    int32_t sys_cap_mirror;
    int32_t sys_cap_vmotion;
    int32_t sys_cap_vilost;
    int32_t sys_cap_netbroken;
    int32_t sys_cap_sensorcrop;
    int32_t sys_cap_triggeract;
    int32_t sys_cap_ipv6;
    int32_t sys_cap_pppoe;
    int32_t sys_cap_ddns;
    int32_t sys_cap_rtp;
    int32_t sys_cap_8021x;
    int32_t sys_cap_upnp;
    int32_t sys_cap_qos;
    int32_t sys_cap_ip_filter;
    int32_t sys_cap_wifi;
    int32_t sys_cap_bluetooth;
    int32_t sys_cap_gps;
    int32_t sys_cap_wiegand;
    int32_t sys_cap_vpn;
    int32_t sys_cap_security;
    int32_t sys_cap_ftp;
    int32_t sys_cap_nas;
    int32_t sys_cap_smtp;
    int32_t sys_cap_snmp;
    int32_t sys_cap_rtsp;
    int32_t sys_cap_rtmp;
    int32_t sys_cap_ntp;
    int32_t sys_cap_https;
    int32_t sys_cap_meari;
    int32_t sys_cap_hik;
    int32_t sys_cap_gb28181;
    int32_t sys_cap_gb1400;
    int32_t sys_cap_onvif;
    int32_t sys_cap_mobile;
    int32_t sys_cap_mqtt;
    int32_t sys_cap_stitchcfg;
    int32_t rotate_present;
    int32_t sys_cap_ptzcfg;
    int32_t sys_cap_sdcard;
    int32_t sys_cap_audioaec;
    int32_t sys_cap_video_pal_ntsc;
    int32_t sys_cap_shutterlist_extend;
    int32_t sys_cap_denoise_level_num;
    int32_t sys_cap_digitptz;
    int32_t sys_cap_digitptz_level_num;
    int32_t sys_cap_webtype;
    int32_t sys_cap_wdr_level;
    int32_t sys_cap_stitch_distance_min;
    int32_t sys_cap_stitch_distance_max;
    int32_t ai_cap_face_pid_hide;
    int32_t video_sensor_flip;
    int32_t sys_cap_md_alarm;
    int32_t sys_cap_video_h265ex;
    int32_t sys_cap_aiispcfg;
    int32_t sys_cap_af_data_none;
    int32_t sys_cap_ai_isp;
    int32_t sys_cap_front_fisheye;
} ParamSysCapability;

/**
 * ORKNET_CFG_TIME: the device clock. year counts from 1900 (2026 is 126);
 * the seconds use the low 6 bits of their byte, a get keeps the two high
 * bits; week is read but never written.
 */
typedef struct ParamTime {
    uint8_t year;
    uint8_t month;
    uint8_t day;
    uint8_t week;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;              /**< bits 0-5: second; bits 6-7 left alone */
} ParamTime;

/** ORKNET_CFG_REBOOT_SCHEME: the automatic reboot schedule. */
typedef struct ParamRebootScheme {
    uint8_t on;
    uint8_t everyday;
    uint8_t reserved0[2];
    uint8_t week;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
} ParamRebootScheme;

/** One account of ParamUser. */
typedef struct ParamUserEntry {
    char    name[32];
    char    password[16];        /**< set: the new password */
    uint8_t groupid;             /**< get only */
    uint8_t used;                /**< get only */
    char    old_password[16];    /**< set: the current password */
    uint8_t reserved[50];
} ParamUserEntry;

/**
 * ORKNET_CFG_USER: a get fills entry i from the device's account of id i
 * (0 to 7); a set changes the account of entries[0] (name, old password,
 * new password).
 */
typedef struct ParamUser {
    ParamUserEntry entries[8];
} ParamUser;

/** ORKNET_CFG_USER_LINKS: logged-in stream users per protocol (read only). */
typedef struct ParamUserLink {
    uint8_t rtmplink;
    uint8_t rtsplink;
    uint8_t netsdklink;
    uint8_t h5link;
    uint8_t mearilink;
    uint8_t rtmplink_present;    /**< set to 1 when the device reported rtmplink */
} ParamUserLink;

/** ORKNET_CFG_RESOURCE_MONITOR: processor load and free memory (read only). */
typedef struct ParamResourceMonitor {
    float   cpu_occupy;
    int32_t mem_free;
} ParamResourceMonitor;

/** ORKNET_CFG_SD: SD-card status (read only). */
typedef struct ParamStorage {
    uint32_t total;
    uint32_t free;
    uint32_t formate;
} ParamStorage;

/** ORKNET_CFG_NASINFO: network storage status (read only). */
typedef struct ParamNasInfo {
    uint32_t total;
    uint32_t free;
} ParamNasInfo;

/** ORKNET_CFG_SYSMODULE: the module name (read only). */
typedef struct ParamSysModule {
    char machine_type[64];
} ParamSysModule;

#pragma pack(pop)

ORKNET_CHECK_SIZE(ScheduleSegment, 8);

ORKNET_CHECK_SIZE(ParamDeviceInfo, 586);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, mac_addr, 34);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, ip, 40);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, submask, 44);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, gateway, 48);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, listen_port, 52);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, http_port, 54);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, update_port, 58);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, id, 60);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, version, 76);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, serial, 148);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, origin_mac, 292);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, all_subnet_onvif, 298);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, running_time, 302);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, manufacturer, 306);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, software_ver, 354);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, machine_info, 402);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, af_ver, 450);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, ptz_type_name, 498);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, channel_num, 546);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, inner_video_in, 550);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, face_type, 554);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, external_type, 558);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, is_stitch_mode, 566);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, wifi_mac, 574);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, nic, 578);
ORKNET_CHECK_OFFSET(ParamDeviceInfo, web_oem_type, 582);

ORKNET_CHECK_SIZE(ParamSys, 146);
ORKNET_CHECK_OFFSET(ParamSys, machinetype, 64);
ORKNET_CHECK_OFFSET(ParamSys, serial, 88);
ORKNET_CHECK_OFFSET(ParamSys, channelnum, 112);
ORKNET_CHECK_OFFSET(ParamSys, lenstype, 123);
ORKNET_CHECK_OFFSET(ParamSys, sensortype, 124);
ORKNET_CHECK_OFFSET(ParamSys, facetype, 126);
ORKNET_CHECK_OFFSET(ParamSys, externaltype, 128);
ORKNET_CHECK_OFFSET(ParamSys, odm, 132);
ORKNET_CHECK_OFFSET(ParamSys, hwplatform, 136);
ORKNET_CHECK_OFFSET(ParamSys, video_offline_mode, 139);
ORKNET_CHECK_OFFSET(ParamSys, language_list, 140);
ORKNET_CHECK_OFFSET(ParamSys, inner_vi, 144);
ORKNET_CHECK_OFFSET(ParamSys, wifi, 145);

ORKNET_CHECK_SIZE(ParamSysCapability, 232);
ORKNET_CHECK_OFFSET(ParamSysCapability, sys_cap_meari, 4 * 29);
ORKNET_CHECK_OFFSET(ParamSysCapability, rotate_present, 4 * 37);
ORKNET_CHECK_OFFSET(ParamSysCapability, sys_cap_ptzcfg, 4 * 38);
ORKNET_CHECK_OFFSET(ParamSysCapability, sys_cap_sdcard, 4 * 39);
ORKNET_CHECK_OFFSET(ParamSysCapability, sys_cap_audioaec, 4 * 40);
ORKNET_CHECK_OFFSET(ParamSysCapability, ai_cap_face_pid_hide, 4 * 50);
ORKNET_CHECK_OFFSET(ParamSysCapability, sys_cap_front_fisheye, 4 * 57);

ORKNET_CHECK_SIZE(ParamTime, 7);
ORKNET_CHECK_OFFSET(ParamTime, week, 3);
ORKNET_CHECK_OFFSET(ParamTime, second, 6);

ORKNET_CHECK_SIZE(ParamRebootScheme, 8);
ORKNET_CHECK_OFFSET(ParamRebootScheme, week, 4);
ORKNET_CHECK_OFFSET(ParamRebootScheme, second, 7);

ORKNET_CHECK_SIZE(ParamUserEntry, 116);
ORKNET_CHECK_OFFSET(ParamUserEntry, password, 32);
ORKNET_CHECK_OFFSET(ParamUserEntry, groupid, 48);
ORKNET_CHECK_OFFSET(ParamUserEntry, used, 49);
ORKNET_CHECK_OFFSET(ParamUserEntry, old_password, 50);
ORKNET_CHECK_OFFSET(ParamUserEntry, reserved, 66);
ORKNET_CHECK_SIZE(ParamUser, 928);

ORKNET_CHECK_SIZE(ParamUserLink, 6);
ORKNET_CHECK_OFFSET(ParamUserLink, rtmplink_present, 5);

ORKNET_CHECK_SIZE(ParamResourceMonitor, 8);
ORKNET_CHECK_OFFSET(ParamResourceMonitor, mem_free, 4);

ORKNET_CHECK_SIZE(ParamStorage, 12);
ORKNET_CHECK_OFFSET(ParamStorage, formate, 8);
ORKNET_CHECK_SIZE(ParamNasInfo, 8);
ORKNET_CHECK_SIZE(ParamSysModule, 64);

#ifdef __cplusplus
}
#endif

/* The record families, each in its own header. */
#include "orknet_params_network.h"
#include "orknet_params_media.h"
#include "orknet_params_event.h"
#include "orknet_params_analytics.h"
#include "orknet_params_ptz.h"

#endif /* ORKNET_PARAMS_H */
