/*
 * orknet — result codes, device reply codes, event codes, configuration type
 * codes and device operation codes.
 *
 * Included by <orknet/orknet.h>; include that header instead.
 */
#ifndef ORKNET_CODES_H
#define ORKNET_CODES_H

#include <stdint.h>

/* ------------------------------------------------------------------------
 * Library result codes. 0 is success; library errors have the high bit set
 * (negative as int32_t); any other positive value is a device reply code
 * passed through unchanged.
 * ---------------------------------------------------------------------- */
#define ORKNET_OK                   ((int32_t)0)
/** General failure: no authid, request not written, no header end, body not
 *  XML or missing its element, unknown record type or operation. */
#define ORKNET_ERR_FAILED           ((int32_t)0x80008f01u)
/** No connection: empty host or port 0, connect failed or timed out,
 *  nothing received before the time-out. */
#define ORKNET_ERR_NETWORK          ((int32_t)0x80008f04u)
/** Firmware update: a command or an image block could not be sent. */
#define ORKNET_ERR_SEND             ((int32_t)0x80008f05u)
/** Search receiver: no usable datagram within its wait. */
#define ORKNET_ERR_SEARCH           ((int32_t)0x80008f06u)
/** Invalid argument: null or unknown handle, null pointer, text too long. */
#define ORKNET_ERR_PARAM            ((int32_t)0x80008f08u)
/** An exception reached an exported function and was caught there. */
#define ORKNET_ERR_EXCEPTION        ((int32_t)0x80008f0eu)
/** Firmware update: image file cannot be opened or read. */
#define ORKNET_ERR_FILE             ((int32_t)0x80008f10u)
/** Firmware image header shorter than 48 bytes. */
#define ORKNET_ERR_UPDATE_HEADER    ((int32_t)0x80008f12u)
/** Firmware image magic is not 0x46554241. */
#define ORKNET_ERR_UPDATE_MAGIC     ((int32_t)0x80008f14u)
/** Operation not carried out; also the result field the talk and update
 *  headers carry until a device overwrites it. */
#define ORKNET_ERR_NO_RESULT        ((int32_t)0x80008f6au)
/** A record codec was called without its record or document. */
#define ORKNET_ERR_NULL_RECORD      ((int32_t)0x80008f6du)

/* ------------------------------------------------------------------------
 * Device reply codes the library itself reacts to (from root/code).
 * ---------------------------------------------------------------------- */
/** Keep-alive: the device dropped the session; the heartbeat logs in again. */
#define ORKNET_DEV_SESSION_LOST     ((int32_t)0x81f03)
/** The reply carries no record. */
#define ORKNET_DEV_NO_RECORD        ((int32_t)0x81f05)
/** Keep-alive: stale session; re-login once two failures are counted. */
#define ORKNET_DEV_SESSION_STALE    ((int32_t)0x81f06)
/** Login or keep-alive answer that counts as success (event 13). */
#define ORKNET_DEV_OK_NOTICE        ((int32_t)0x81f9b)

/* ------------------------------------------------------------------------
 * Event codes passed to the event function, with their data records.
 * ---------------------------------------------------------------------- */
#define ORKNET_EVENT_ONLINE           2  /**< SessionEventRecord */
#define ORKNET_EVENT_OFFLINE          3  /**< SessionEventRecord */
#define ORKNET_EVENT_DEVICE_FOUND     5  /**< DeviceInfoRecord */
#define ORKNET_EVENT_UPDATE_PROGRESS  6  /**< UpdateProgressRecord */
#define ORKNET_EVENT_TALK_START       9  /**< TalkEventRecord */
#define ORKNET_EVENT_TALK_STOP        10 /**< TalkEventRecord */
#define ORKNET_EVENT_ONLINE_NOTICE    13 /**< SessionEventRecord */

/* ------------------------------------------------------------------------
 * Configuration type codes (ORKNET_GetServerConfig / ORKNET_SetServerConfig).
 * The channel word carries the channel in its low 16 bits and the stream
 * (or sub-selector) in its high 16 bits.
 * ---------------------------------------------------------------------- */
#define ORKNET_CFG_SYSINFO                       0
#define ORKNET_CFG_DEVICEINFO                    1
#define ORKNET_CFG_TIME                          2
#define ORKNET_CFG_VIDEO                         3
#define ORKNET_CFG_AUDIO                         4
#define ORKNET_CFG_OSD                           5
#define ORKNET_CFG_IMG                           6
#define ORKNET_CFG_MASK                          7
#define ORKNET_CFG_ROI                           8
#define ORKNET_CFG_MOTION                        9
#define ORKNET_CFG_AWB                           10
#define ORKNET_CFG_AWB_11                        11
#define ORKNET_CFG_AE                            12
#define ORKNET_CFG_ISP                           13
#define ORKNET_CFG_ISP_14                        14
#define ORKNET_CFG_STITCH                        17
#define ORKNET_CFG_FISHEYEMASK                   18
#define ORKNET_CFG_NET                           25
#define ORKNET_CFG_DDNS                          26
#define ORKNET_CFG_ETH                           27
#define ORKNET_CFG_NTP                           28
#define ORKNET_CFG_FTP                           29
#define ORKNET_CFG_SMTP                          30
#define ORKNET_CFG_UART                          31
#define ORKNET_CFG_ALARM_CENTER                  32
#define ORKNET_CFG_NAS                           33
#define ORKNET_CFG_OEM_ETH                       35
#define ORKNET_CFG_HTTPS                         36
#define ORKNET_CFG_IPFILTER                      37
#define ORKNET_CFG_WIFIAP                        38
#define ORKNET_CFG_WIFISTA                       39
#define ORKNET_CFG_ACTION                        50
#define ORKNET_CFG_SCHEME                        51
#define ORKNET_CFG_ALARM_IO                      52
#define ORKNET_CFG_AWB_53                        53
#define ORKNET_CFG_USER                          54
#define ORKNET_CFG_SCHEME_55                     55
#define ORKNET_CFG_ACTSCHEME                     57
#define ORKNET_CFG_ALARM_DO                      59
#define ORKNET_CFG_REBOOT_SCHEME                 60
#define ORKNET_CFG_SHIELDLINKAGE                 62
#define ORKNET_CFG_ONVIF                         75
#define ORKNET_CFG_RTSP                          76
#define ORKNET_CFG_RTP                           78
#define ORKNET_CFG_MOBILE                        79
#define ORKNET_CFG_RTMP                          80
#define ORKNET_CFG_HIK                           81
#define ORKNET_CFG_MEARI                         82
#define ORKNET_CFG_PERIMETER_100                 100
#define ORKNET_CFG_PERIMETER                     101
#define ORKNET_CFG_LINECROSSING                  102
#define ORKNET_CFG_PERIMETERINTRUSION            105
#define ORKNET_CFG_FACE                          106
#define ORKNET_CFG_PTZ                           125
#define ORKNET_CFG_PRESET                        126
#define ORKNET_CFG_TOUR                          127
#define ORKNET_CFG_TRACK                         128
#define ORKNET_CFG_DIGITPTZ                      136
#define ORKNET_CFG_SD                            200
#define ORKNET_CFG_VOICE_FILE_LIST               201
#define ORKNET_CFG_ONVIFEX                       202
#define ORKNET_CFG_MOBILE_CUID                   203
#define ORKNET_CFG_SYSMODULE                     204
#define ORKNET_CFG_FTP_TEST                      205
#define ORKNET_CFG_SMTP_TEST                     206
#define ORKNET_CFG_RESOURCE_MONITOR              207
#define ORKNET_CFG_SYS_CAP_ALL                   208
#define ORKNET_CFG_USER_LINKS                    209
#define ORKNET_CFG_HTTPS_FILE_LIST               210
#define ORKNET_CFG_NASINFO                       211
#define ORKNET_CFG_FACEEX                        212
#define ORKNET_CFG_PERIMETER_DEF                 213
#define ORKNET_CFG_LINECROSSING_DEF              214
#define ORKNET_CFG_PERIMETERINTRUSION_DEF        215
#define ORKNET_CFG_FACE_DEF                      216
#define ORKNET_CFG_WORKINGSTATUS                 217
#define ORKNET_CFG_AI_RULE_NUM                   218
#define ORKNET_CFG_OEM_FILE_LIST                 219
#define ORKNET_CFG_PTZ_TYPE                      220
#define ORKNET_CFG_WIFI_APCONNECT                221
#define ORKNET_CFG_WIFI_SCAN                     222
#define ORKNET_CFG_VIDEO_DEF                     500

/* ------------------------------------------------------------------------
 * Device operation codes (the device-management dispatcher).
 * ---------------------------------------------------------------------- */
#define ORKNET_OP_REBOOT                         701
#define ORKNET_OP_RESET                          702
#define ORKNET_OP_PTZ_CTRL                       705
#define ORKNET_OP_SD_FORMAT                      706
#define ORKNET_OP_UPLOAD_FILE                    719
#define ORKNET_OP_VOICE_FILE_TEST                732
#define ORKNET_OP_USER_DEL                       733
#define ORKNET_OP_USER_ADD                       734
#define ORKNET_OP_USER_EDIT                      735
#define ORKNET_OP_FTP_TEST                       736
#define ORKNET_OP_SMTP_TEST                      737
#define ORKNET_OP_VOICE_FILE_ADD                 738
#define ORKNET_OP_VOICE_FILE_DEL                 739
#define ORKNET_OP_PRESET_DEL                     740
#define ORKNET_OP_TOUR_DEL                       741
#define ORKNET_OP_TRACK_DEL                      742
#define ORKNET_OP_HTTPS_FILE_ADD                 743
#define ORKNET_OP_HTTPS_FILE_DEL                 744
#define ORKNET_OP_RELAY_ACTIVE_TEST              745
#define ORKNET_OP_RELAY_DEACTIVATE_TEST          746
/** Builds the channel word of the configuration calls. */
#define ORKNET_CHANNEL_WORD(channel, stream) \
    ((uint32_t)(((uint32_t)(stream) & 0xFFFFu) << 16) | ((uint32_t)(channel) & 0xFFFFu))

#endif /* ORKNET_CODES_H */
