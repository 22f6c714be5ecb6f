/*
 * orknet — packed records of events and of the discovery and broadcast calls.
 *
 * Every record is 1-byte packed, integers little-endian, text fields fixed
 * 8-bit arrays that always end with a zero byte when the library fills them.
 * Included by <orknet/orknet.h>; include that header instead.
 */
#ifndef ORKNET_RECORDS_H
#define ORKNET_RECORDS_H

#include "orknet_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/** Data of events 2, 3 and 13 (heartbeat of a device session). */
typedef struct SessionEventRecord {
    uint32_t handle;          /**< the session's handle */
    uint8_t  reserved[80];    /**< zero */
    uint16_t port;            /**< the session's current HTTP port */
    uint32_t userValue;       /**< user value given to ORKNET_Login */
} SessionEventRecord;

/** Data of events 9 and 10 (talk session opened and closed). */
typedef struct TalkEventRecord {
    uint32_t handle;          /**< the talk session's handle */
    uint32_t userValue;       /**< user value given to ORKNET_LoginTalk */
    uint8_t  reserved[68];    /**< zero */
} TalkEventRecord;

/** Stages of UpdateProgressRecord. */
#define ORKNET_UPDATE_STAGE_FINISHED 0 /**< value 0 */
#define ORKNET_UPDATE_STAGE_SENDING  1 /**< value: percent of the image sent */
#define ORKNET_UPDATE_STAGE_DEVICE   2 /**< value: the device's own progress */

/** Data of event 6 (firmware update progress). */
typedef struct UpdateProgressRecord {
    uint32_t reserved0;       /**< zero */
    uint32_t userValue;       /**< value given to ORKNET_Update */
    uint32_t value;           /**< progress value, see stage */
    uint8_t  reserved1[12];   /**< zero */
    uint32_t stage;           /**< ORKNET_UPDATE_STAGE_ */
} UpdateProgressRecord;

/**
 * A device as it answered a search (data of event 5), and the command record
 * of the broadcast calls. Texts are cut to their field width minus one.
 */
typedef struct DeviceInfoRecord {
    char     DeviceId[16];
    char     DeviceName[32];
    char     SN[32];
    char     SoftwareVer[48];
    char     MachineType[48];
    uint16_t HttpPort;
    uint16_t DeviceType;
    uint16_t Port;
    uint16_t UpdatePort;
    uint8_t  reserved0[4];
    char     DeviceIp[16];
    char     Gateway[16];
    char     Submask[16];
    char     DNS1[16];
    char     DNS2[16];
    uint8_t  DHCP1;            /**< 1 = address from DHCP */
    uint8_t  DHCP2;            /**< 1 = DNS from DHCP */
    uint8_t  MacAddress[6];
    uint8_t  OriginMacAddress[6];
    uint8_t  FactoryFlag;
    uint8_t  AllSubNetOnvif;
    char     MachineInfo[48];
    uint32_t RunningTime;
    char     AFVer[64];        /**< non-printable characters replaced by blanks */
    uint32_t ExternalType;
    char     PtzTypeName[32];
    uint16_t FaceType;
    uint8_t  ChannelNum;
    uint8_t  InnerVideoIn;
    uint8_t  IsStitchMode;
    uint8_t  Nic;
    uint8_t  reserved1[6];
    uint8_t  WebOEMType;
    uint8_t  reserved2[255];
} DeviceInfoRecord;

/** Caller's record of ORKNET_ModifyIPBroadcast and its V2 form. */
typedef struct NetAddressRecord {
    char    ip[16];           /**< new IPv4 address, dotted text */
    char    gateway[16];      /**< new default gateway */
    char    submask[16];      /**< new subnet mask */
    char    dns1[16];         /**< first DNS server */
    char    dns2[16];         /**< second DNS server */
    uint8_t ipDhcp;           /**< 1 = address from DHCP */
    uint8_t dnsDhcp;          /**< 1 = DNS servers from DHCP */
    uint8_t mac[6];           /**< MAC address of the target camera */
} NetAddressRecord;

#pragma pack(pop)

ORKNET_CHECK_SIZE(SessionEventRecord, 90);
ORKNET_CHECK_OFFSET(SessionEventRecord, reserved, 4);
ORKNET_CHECK_OFFSET(SessionEventRecord, port, 84);
ORKNET_CHECK_OFFSET(SessionEventRecord, userValue, 86);

ORKNET_CHECK_SIZE(TalkEventRecord, 76);
ORKNET_CHECK_OFFSET(TalkEventRecord, userValue, 4);
ORKNET_CHECK_OFFSET(TalkEventRecord, reserved, 8);

ORKNET_CHECK_SIZE(UpdateProgressRecord, 28);
ORKNET_CHECK_OFFSET(UpdateProgressRecord, userValue, 4);
ORKNET_CHECK_OFFSET(UpdateProgressRecord, value, 8);
ORKNET_CHECK_OFFSET(UpdateProgressRecord, stage, 24);

ORKNET_CHECK_SIZE(DeviceInfoRecord, 704);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, DeviceName, 16);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, SN, 48);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, SoftwareVer, 80);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, MachineType, 128);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, HttpPort, 176);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, DeviceType, 178);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, Port, 180);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, UpdatePort, 182);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, DeviceIp, 188);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, Gateway, 204);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, Submask, 220);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, DNS1, 236);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, DNS2, 252);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, DHCP1, 268);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, DHCP2, 269);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, MacAddress, 270);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, OriginMacAddress, 276);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, FactoryFlag, 282);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, AllSubNetOnvif, 283);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, MachineInfo, 284);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, RunningTime, 332);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, AFVer, 336);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, ExternalType, 400);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, PtzTypeName, 404);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, FaceType, 436);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, ChannelNum, 438);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, InnerVideoIn, 439);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, IsStitchMode, 440);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, Nic, 441);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, WebOEMType, 448);
ORKNET_CHECK_OFFSET(DeviceInfoRecord, reserved2, 449);

ORKNET_CHECK_SIZE(NetAddressRecord, 88);
ORKNET_CHECK_OFFSET(NetAddressRecord, gateway, 16);
ORKNET_CHECK_OFFSET(NetAddressRecord, submask, 32);
ORKNET_CHECK_OFFSET(NetAddressRecord, dns1, 48);
ORKNET_CHECK_OFFSET(NetAddressRecord, dns2, 64);
ORKNET_CHECK_OFFSET(NetAddressRecord, ipDhcp, 80);
ORKNET_CHECK_OFFSET(NetAddressRecord, dnsDhcp, 81);
ORKNET_CHECK_OFFSET(NetAddressRecord, mac, 82);

#ifdef __cplusplus
}
#endif

#endif /* ORKNET_RECORDS_H */
