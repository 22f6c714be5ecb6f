/*
 * orknet — packed records of the device operations (ORKNET_PTZControl,
 * ORKNET_AddUser, ORKNET_ModUser) and the limit of ORKNET_DownloadFile.
 *
 * Every record is 1-byte packed; texts are 8-bit and end at their first zero
 * byte or at the end of their field. Included by <orknet/orknet.h>; include
 * that header instead.
 */
#ifndef ORKNET_DEVICE_H
#define ORKNET_DEVICE_H

#include "orknet_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/** The largest file ORKNET_DownloadFile takes from a device, in bytes. */
#define ORKNET_DOWNLOAD_MAX 525312u

#pragma pack(push, 1)

/** Record of ORKNET_PTZControl. The command numbers and the meaning of
 *  their two data bytes are the device's. */
typedef struct PtzControlRecord {
    uint8_t reserved[3];      /**< not read */
    uint8_t command;          /**< PTZ command */
    uint8_t data1;            /**< first data byte (for example a speed) */
    uint8_t data2;            /**< second data byte */
} PtzControlRecord;

/**
 * Record of ORKNET_AddUser and ORKNET_ModUser. Passwords travel enciphered.
 * Its first 66 bytes are those of ParamUserEntry: an entry read with
 * ORKNET_CFG_USER can be passed as it is.
 */
typedef struct UserEntryRecord {
    char    name[32];         /**< account name */
    char    password[16];     /**< new password (add: the account's password) */
    uint8_t groupid;          /**< group of the account */
    uint8_t reserved;         /**< not read */
    char    old_password[16]; /**< ORKNET_ModUser: the current password */
} UserEntryRecord;

#pragma pack(pop)

ORKNET_CHECK_SIZE(PtzControlRecord, 6);
ORKNET_CHECK_OFFSET(PtzControlRecord, command, 3);
ORKNET_CHECK_OFFSET(PtzControlRecord, data1, 4);
ORKNET_CHECK_OFFSET(PtzControlRecord, data2, 5);

ORKNET_CHECK_SIZE(UserEntryRecord, 66);
ORKNET_CHECK_OFFSET(UserEntryRecord, password, 32);
ORKNET_CHECK_OFFSET(UserEntryRecord, groupid, 48);
ORKNET_CHECK_OFFSET(UserEntryRecord, reserved, 49);
ORKNET_CHECK_OFFSET(UserEntryRecord, old_password, 50);

#ifdef __cplusplus
}
#endif

#endif /* ORKNET_DEVICE_H */
