/*
 * orknet — Event, alarm and file-list records (ORKNET_CFG_MOTION, _ALARM_IO, _ALARM_DO,
 * _SCHEME, _ACTION, _ACTSCHEME, _SHIELDLINKAGE and the file lists).
 * Conventions as in <orknet/orknet_params.h>, which includes this header;
 * include that header instead.
 *
 * Schedules are arrays of ScheduleSegment (<orknet/orknet_params.h>). An
 * action list is eight 32-bit action ids, written in every body (zeros
 * included). A get fills segments and actions in the order the device lists
 * them, unless a record says that an id picks the entry.
 */
#ifndef ORKNET_PARAMS_EVENT_H
#define ORKNET_PARAMS_EVENT_H

#ifndef ORKNET_PARAMS_H
#error "include <orknet/orknet_params.h> instead"
#endif

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/**
 * ORKNET_CFG_MOTION: motion detection of the channel named by the channel
 * word (low half).
 *
 * A get fills the fields the device sends; the detection grid is read two
 * hexadecimal digits per byte (either case) up to the first pair that is
 * not two digits, bytes beyond it keep their values. A set writes the whole
 * record: the grid as 792 lower-case hexadecimal digits, the eight actions
 * and each segment whose on bit is set.
 */
typedef struct ParamMotion {
    uint8_t         on;
    uint8_t         reserved0;
    uint8_t         sensitivity;
    uint8_t         threshold;
    uint32_t        persistent;
    uint8_t         block[396];   /**< detection grid, one bit per cell */
    ScheduleSegment segment[28];
    uint32_t        action[8];    /**< action ids */
} ParamMotion;

/**
 * ORKNET_CFG_ALARM_IO: the digital (alarm) input of the channel named by
 * the channel word. Read and written as motion, without a grid.
 */
typedef struct ParamIO {
    uint8_t         type;         /**< contact type as the device numbers it */
    uint8_t         on;
    uint8_t         reserved0[2];
    ScheduleSegment segment[28];
    uint32_t        action[8];
    uint32_t        persistent;
} ParamIO;

/** ORKNET_CFG_ALARM_DO: the alarm output of the channel named by the channel word. */
typedef struct ParamDoAlarm {
    uint8_t type;
} ParamDoAlarm;

/** One channel's scheduling scheme (ParamScheme). */
typedef struct ParamSchemeEntry {
    uint8_t         on;
    uint8_t         type;
    uint8_t         reserved0[2];
    ScheduleSegment segment[28];
    uint32_t        action[8];
    char            name[16];
    uint8_t         reserved1[44];
} ParamSchemeEntry;

/**
 * ORKNET_CFG_SCHEME (and _SCHEME_55): the scheduling schemes of channels 0
 * to 7. A get fills entry i from the device's scheme of channel i (others
 * are skipped); a set writes scheme[0] as the scheme of the channel named by
 * the channel word.
 */
typedef struct ParamScheme {
    ParamSchemeEntry scheme[8];
} ParamScheme;

/** Parameters of a snapshot action (action_type 1, child `snap`). */
typedef struct ParamActionSnap {
    uint16_t num;                 /**< pictures taken */
    uint16_t interval;
    uint8_t  snap_streamid;
    uint8_t  reserved[7];
} ParamActionSnap;

/** Parameters of a recording action (action_type 2, child `record`). */
typedef struct ParamActionRecord {
    uint32_t streamid;
    uint8_t  reserved0[2];
    uint8_t  audio;
    uint8_t  timelapse;
    uint16_t prerectime;          /**< seconds recorded before the event */
    uint8_t  timelapse_playfr;
    uint8_t  reserved1;
} ParamActionRecord;

/** Parameters of a PTZ action (action_type 3, child `ptz`). */
typedef struct ParamActionPtz {
    uint16_t cmd;
    uint8_t  param1;
    uint8_t  param2;
    uint8_t  reserved[8];
} ParamActionPtz;

/** Parameters of an alarm-output action (action_type 4, child `do`). */
typedef struct ParamActionOutput {
    uint32_t status;
    uint8_t  reserved[8];
} ParamActionOutput;

/** Parameters of a light action (action_type 6, child `light`). */
typedef struct ParamActionLight {
    uint32_t status;
    uint8_t  reserved0;
    uint8_t  light_frequency;
    uint8_t  reserved1[6];
} ParamActionLight;

/** Parameters of a voice action (action_type 7, child `voice`). */
typedef struct ParamActionVoice {
    uint8_t  num;                 /**< times played */
    uint8_t  fileid;
    uint16_t interval;
    uint8_t  reserved[8];
} ParamActionVoice;

/** The parameters of an action: the member that action_type names (none for 0, 5 and from 8 up). */
typedef union ParamActionParams {
    ParamActionSnap   snap;
    ParamActionRecord record;
    ParamActionPtz    ptz;
    ParamActionOutput output;
    ParamActionLight  light;
    ParamActionVoice  voice;
    uint8_t           bytes[12];
} ParamActionParams;

/** One channel's alarm action (ParamAction). */
typedef struct ParamActionEntry {
    uint8_t           valid;
    uint8_t           reserved0[3];
    char              action_name[16];
    uint8_t           action_type; /**< 1 snap, 2 record, 3 ptz, 4 do, 6 light, 7 voice; others carry no parameters */
    uint8_t           dev_chn;
    uint16_t          prepare_second;
    uint32_t          action_millisec;
    uint32_t          save_type;
    uint8_t           ftp_id;
    uint8_t           smtp_id;
    uint8_t           act_mode;
    uint8_t           reserved1;
    ParamActionParams param;       /**< read and written for the action_type only */
    uint8_t           reserved2[24];
} ParamActionEntry;

/**
 * ORKNET_CFG_ACTION: the alarm actions of channels 0 to 7. A get fills
 * entry i from the device's action of channel i (others are skipped) and
 * the parameters of its action_type; a set writes action[0] as the action
 * of the channel named by the channel word, with the parameter element of
 * its action_type (none for 0, 5 and from 8 up).
 */
typedef struct ParamAction {
    ParamActionEntry action[8];
} ParamAction;

/**
 * One linkage block of an alarm source (ParamAlarmSource): up to four
 * segments, of which only the on bit, the begin hour and minute and the end
 * hour and minute travel (as minutes of the day), and the segment mode. The
 * segments are written only in seg_mode 3, each one whose on bit is set.
 */
typedef struct ParamLinkageBlock {
    ScheduleSegment segment[4];
    uint8_t         seg_mode;
    uint8_t         reserved[31];
} ParamLinkageBlock;

/** The six linkage blocks of one alarm source (ParamActionScheme). */
typedef struct ParamAlarmSource {
    ParamLinkageBlock record;
    ParamLinkageBlock snap;
    ParamLinkageBlock light;
    ParamLinkageBlock relay;
    ParamLinkageBlock ptz;
    ParamLinkageBlock voice;
    uint8_t           reserved[256];
} ParamAlarmSource;

/**
 * ORKNET_CFG_ACTSCHEME: the action scheme of the channel named by the
 * channel word: sixteen alarm sources of six linkage blocks each.
 *
 * A get clears the whole record first, then fills source i from the
 * device's source of id i and segment j of a block from its segment of id j;
 * it fails (ORKNET_ERR_FAILED) when the reply has no element for the
 * channel or that element no alarm source. A set writes all sixteen sources.
 */
typedef struct ParamActionScheme {
    ParamAlarmSource alarmsource[16];
    uint8_t          reserved[128];
} ParamActionScheme;

/**
 * A date and time to the millisecond. On the wire it is the 17 digits
 * YYYYMMDDhhmmssmmm; a shorter text, or one with other characters, sets the
 * pieces its leading digits reach and leaves the others 0.
 */
typedef struct ParamDateTime {
    uint8_t year;                 /**< years since 1900 */
    uint8_t month;
    uint8_t day;
    uint8_t reserved;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;               /**< bits 0-5: second; bits 6-7: bits 0-1 of the millisecond */
    uint8_t millisec;             /**< bits 2-9 of the millisecond */
} ParamDateTime;

/**
 * ORKNET_CFG_SHIELDLINKAGE: when alarm linkage is suppressed.
 *
 * A get clears the whole record first and fails (ORKNET_ERR_FAILED) when
 * the reply has no shieldlinkage element; segment i is filled from the
 * device's segment of id i (0 to 27). A set writes all 28 segments, on or
 * not, and the segment modes as a string of seven digits.
 */
typedef struct ParamShieldLinkage {
    uint8_t         mode;
    uint8_t         num;
    uint8_t         reserved0[2];
    ScheduleSegment segment[28];
    ParamDateTime   begintime;
    ParamDateTime   endtime;
    uint8_t         reserved1[8];
    uint8_t         segmode[7];   /**< one decimal digit per byte */
    uint8_t         reserved2[61];
} ParamShieldLinkage;

/** A file name of ParamVoiceFile and ParamHttpsFile. */
typedef struct ParamFileEntry {
    char    name[64];
    uint8_t reserved[4];
} ParamFileEntry;

/**
 * ORKNET_CFG_VOICE_FILE_LIST (read only): the voice files on the device,
 * in its order; a get fills as many entries as the device lists, at most
 * twelve, and leaves the others as they were.
 */
typedef struct ParamVoiceFile {
    ParamFileEntry file[12];
} ParamVoiceFile;

/**
 * ORKNET_CFG_HTTPS_FILE_LIST (read only): the HTTPS certificate files of
 * the type named by the high half of the channel word, at most three.
 */
typedef struct ParamHttpsFile {
    ParamFileEntry file[3];
} ParamHttpsFile;

/** A file name of ParamOemFiles. */
typedef struct ParamOemFileEntry {
    char name[64];
} ParamOemFileEntry;

/** ORKNET_CFG_OEM_FILE_LIST (read only): the OEM files on the device, at most 128. */
typedef struct ParamOemFiles {
    ParamOemFileEntry file[128];
} ParamOemFiles;

#pragma pack(pop)

ORKNET_CHECK_SIZE(ParamMotion, 660);
ORKNET_CHECK_OFFSET(ParamMotion, sensitivity, 2);
ORKNET_CHECK_OFFSET(ParamMotion, threshold, 3);
ORKNET_CHECK_OFFSET(ParamMotion, persistent, 4);
ORKNET_CHECK_OFFSET(ParamMotion, block, 8);
ORKNET_CHECK_OFFSET(ParamMotion, segment, 404);
ORKNET_CHECK_OFFSET(ParamMotion, action, 628);

ORKNET_CHECK_SIZE(ParamIO, 264);
ORKNET_CHECK_OFFSET(ParamIO, on, 1);
ORKNET_CHECK_OFFSET(ParamIO, segment, 4);
ORKNET_CHECK_OFFSET(ParamIO, action, 228);
ORKNET_CHECK_OFFSET(ParamIO, persistent, 260);

ORKNET_CHECK_SIZE(ParamDoAlarm, 1);

ORKNET_CHECK_SIZE(ParamSchemeEntry, 320);
ORKNET_CHECK_OFFSET(ParamSchemeEntry, type, 1);
ORKNET_CHECK_OFFSET(ParamSchemeEntry, segment, 4);
ORKNET_CHECK_OFFSET(ParamSchemeEntry, action, 228);
ORKNET_CHECK_OFFSET(ParamSchemeEntry, name, 260);
ORKNET_CHECK_OFFSET(ParamSchemeEntry, reserved1, 276);
ORKNET_CHECK_SIZE(ParamScheme, 2560);

ORKNET_CHECK_SIZE(ParamActionSnap, 12);
ORKNET_CHECK_OFFSET(ParamActionSnap, interval, 2);
ORKNET_CHECK_OFFSET(ParamActionSnap, snap_streamid, 4);
ORKNET_CHECK_SIZE(ParamActionRecord, 12);
ORKNET_CHECK_OFFSET(ParamActionRecord, audio, 6);
ORKNET_CHECK_OFFSET(ParamActionRecord, timelapse, 7);
ORKNET_CHECK_OFFSET(ParamActionRecord, prerectime, 8);
ORKNET_CHECK_OFFSET(ParamActionRecord, timelapse_playfr, 10);
ORKNET_CHECK_SIZE(ParamActionPtz, 12);
ORKNET_CHECK_OFFSET(ParamActionPtz, param1, 2);
ORKNET_CHECK_OFFSET(ParamActionPtz, param2, 3);
ORKNET_CHECK_SIZE(ParamActionOutput, 12);
ORKNET_CHECK_SIZE(ParamActionLight, 12);
ORKNET_CHECK_OFFSET(ParamActionLight, light_frequency, 5);
ORKNET_CHECK_SIZE(ParamActionVoice, 12);
ORKNET_CHECK_OFFSET(ParamActionVoice, fileid, 1);
ORKNET_CHECK_OFFSET(ParamActionVoice, interval, 2);
ORKNET_CHECK_SIZE(ParamActionParams, 12);
ORKNET_CHECK_SIZE(ParamActionEntry, 72);
ORKNET_CHECK_OFFSET(ParamActionEntry, action_name, 4);
ORKNET_CHECK_OFFSET(ParamActionEntry, action_type, 20);
ORKNET_CHECK_OFFSET(ParamActionEntry, dev_chn, 21);
ORKNET_CHECK_OFFSET(ParamActionEntry, prepare_second, 22);
ORKNET_CHECK_OFFSET(ParamActionEntry, action_millisec, 24);
ORKNET_CHECK_OFFSET(ParamActionEntry, save_type, 28);
ORKNET_CHECK_OFFSET(ParamActionEntry, ftp_id, 32);
ORKNET_CHECK_OFFSET(ParamActionEntry, smtp_id, 33);
ORKNET_CHECK_OFFSET(ParamActionEntry, act_mode, 34);
ORKNET_CHECK_OFFSET(ParamActionEntry, param, 36);
ORKNET_CHECK_OFFSET(ParamActionEntry, reserved2, 48);
ORKNET_CHECK_SIZE(ParamAction, 576);

ORKNET_CHECK_SIZE(ParamLinkageBlock, 64);
ORKNET_CHECK_OFFSET(ParamLinkageBlock, seg_mode, 32);
ORKNET_CHECK_SIZE(ParamAlarmSource, 640);
ORKNET_CHECK_OFFSET(ParamAlarmSource, snap, 64);
ORKNET_CHECK_OFFSET(ParamAlarmSource, light, 128);
ORKNET_CHECK_OFFSET(ParamAlarmSource, relay, 192);
ORKNET_CHECK_OFFSET(ParamAlarmSource, ptz, 256);
ORKNET_CHECK_OFFSET(ParamAlarmSource, voice, 320);
ORKNET_CHECK_OFFSET(ParamAlarmSource, reserved, 384);
ORKNET_CHECK_SIZE(ParamActionScheme, 10368);
ORKNET_CHECK_OFFSET(ParamActionScheme, reserved, 10240);

ORKNET_CHECK_SIZE(ParamDateTime, 8);
ORKNET_CHECK_OFFSET(ParamDateTime, hour, 4);
ORKNET_CHECK_OFFSET(ParamDateTime, second, 6);
ORKNET_CHECK_OFFSET(ParamDateTime, millisec, 7);
ORKNET_CHECK_SIZE(ParamShieldLinkage, 320);
ORKNET_CHECK_OFFSET(ParamShieldLinkage, num, 1);
ORKNET_CHECK_OFFSET(ParamShieldLinkage, segment, 4);
ORKNET_CHECK_OFFSET(ParamShieldLinkage, begintime, 228);
ORKNET_CHECK_OFFSET(ParamShieldLinkage, endtime, 236);
ORKNET_CHECK_OFFSET(ParamShieldLinkage, segmode, 252);
ORKNET_CHECK_OFFSET(ParamShieldLinkage, reserved2, 259);

ORKNET_CHECK_SIZE(ParamFileEntry, 68);
ORKNET_CHECK_SIZE(ParamVoiceFile, 12 * 68);
ORKNET_CHECK_SIZE(ParamHttpsFile, 3 * 68);
ORKNET_CHECK_SIZE(ParamOemFileEntry, 64);
ORKNET_CHECK_SIZE(ParamOemFiles, 128 * 64);

#ifdef __cplusplus
}
#endif

#endif /* ORKNET_PARAMS_EVENT_H */
