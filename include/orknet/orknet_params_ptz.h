/*
 * orknet — PTZ records (ORKNET_CFG_PTZ, _PRESET, _TOUR, _TRACK, _PTZ_TYPE).
 * Conventions as in <orknet/orknet_params.h>, which includes this header;
 * include that header instead.
 *
 * The lists (presets, tours, tracks) are fixed arrays indexed by the id the
 * device gives each item; a get fills the entries of the ids the device
 * lists and skips ids outside the array.
 */
#ifndef ORKNET_PARAMS_PTZ_H
#define ORKNET_PARAMS_PTZ_H

#ifndef ORKNET_PARAMS_H
#error "include <orknet/orknet_params.h> instead"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** Presets a ParamPreset holds (ids 1 to 255). */
#define ORKNET_PRESET_MAX 255
/** Tours a ParamTour holds (ids 0 to 7). */
#define ORKNET_TOUR_MAX 8
/** Points of one tour. */
#define ORKNET_TOUR_POINTS 32
/** Tracks a ParamTrack holds (ids 0 to 7). */
#define ORKNET_TRACK_MAX 8

#pragma pack(push, 1)

/**
 * ORKNET_CFG_PTZ: the PTZ unit of a channel (the channel word's low half):
 * its serial protocol and address, and what it does on its own when idle
 * (watch), at power-up, and when a tracked target is lost.
 */
typedef struct ParamPtz {
    uint16_t protocol;
    uint16_t address;
    uint8_t  uart_no;
    uint8_t  watchenable;
    uint8_t  watchaction;
    uint8_t  watchactiontype;
    uint32_t watchtime;          /**< seconds (the device counts milliseconds) */
    uint16_t sensortype;
    uint8_t  poweractiontype;
    uint8_t  poweraction;
    uint32_t powertime;
    uint32_t zoompos;
    uint16_t panpos;
    uint16_t tiltpos;
    uint8_t  memoryoperatetype;
    uint8_t  memoryoperate;
    uint8_t  autotrackenable;
    uint8_t  reserved0;
    uint16_t targetlostreturntime;
} ParamPtz;

/** One preset of ParamPreset. */
typedef struct ParamPresetEntry {
    char    name[32];
    uint8_t reserved0;
    uint8_t chn;                 /**< get only */
    uint8_t type;                /**< get only */
    uint8_t id;                  /**< 1 to 255; 0: no preset */
} ParamPresetEntry;

/**
 * ORKNET_CFG_PRESET: the presets. A get fills preset[id - 1] for each preset
 * the device lists; a set adds or renames one preset: the one of preset[0]
 * (its id and name).
 */
typedef struct ParamPreset {
    ParamPresetEntry preset[ORKNET_PRESET_MAX];
} ParamPreset;

/** One point of a tour. */
typedef struct ParamTourPoint {
    uint8_t  used;
    uint8_t  preset_index;       /**< the preset the tour goes to */
    uint16_t timein_terval;      /**< dwell time at the preset */
    uint8_t  reserved0[4];
} ParamTourPoint;

/** One tour of ParamTour. */
typedef struct ParamTourEntry {
    ParamTourPoint point[ORKNET_TOUR_POINTS]; /**< filled by position */
    uint8_t        id;
    uint8_t        filled;       /**< get: set to 1 when the device listed this tour */
} ParamTourEntry;

/**
 * ORKNET_CFG_TOUR: the tours. A get fills tour[id] for each tour the device
 * lists (ids 0 to 7); a set writes one tour: the one of tour[0] (its id and
 * the points whose used is not 0).
 */
typedef struct ParamTour {
    ParamTourEntry tour[ORKNET_TOUR_MAX];
} ParamTour;

/** One track of ParamTrack. */
typedef struct ParamTrackEntry {
    uint8_t  filled;             /**< set to 1 when the device listed this track */
    uint8_t  reserved0[29];
    uint16_t timein_terval;
    uint8_t  reserved1[392];
} ParamTrackEntry;

/** ORKNET_CFG_TRACK (read only): the recorded tracks; a get fills track[id] (ids 0 to 7). */
typedef struct ParamTrack {
    ParamTrackEntry track[ORKNET_TRACK_MAX];
} ParamTrack;

/** ORKNET_CFG_PTZ_TYPE (read only): the PTZ unit's type name. */
typedef struct ParamPtzType {
    char ptztype[32];
} ParamPtzType;

#pragma pack(pop)

ORKNET_CHECK_SIZE(ParamPtz, 34);
ORKNET_CHECK_OFFSET(ParamPtz, address, 2);
ORKNET_CHECK_OFFSET(ParamPtz, uart_no, 4);
ORKNET_CHECK_OFFSET(ParamPtz, watchenable, 5);
ORKNET_CHECK_OFFSET(ParamPtz, watchaction, 6);
ORKNET_CHECK_OFFSET(ParamPtz, watchactiontype, 7);
ORKNET_CHECK_OFFSET(ParamPtz, watchtime, 8);
ORKNET_CHECK_OFFSET(ParamPtz, sensortype, 12);
ORKNET_CHECK_OFFSET(ParamPtz, poweractiontype, 14);
ORKNET_CHECK_OFFSET(ParamPtz, poweraction, 15);
ORKNET_CHECK_OFFSET(ParamPtz, powertime, 16);
ORKNET_CHECK_OFFSET(ParamPtz, zoompos, 20);
ORKNET_CHECK_OFFSET(ParamPtz, panpos, 24);
ORKNET_CHECK_OFFSET(ParamPtz, tiltpos, 26);
ORKNET_CHECK_OFFSET(ParamPtz, memoryoperatetype, 28);
ORKNET_CHECK_OFFSET(ParamPtz, memoryoperate, 29);
ORKNET_CHECK_OFFSET(ParamPtz, autotrackenable, 30);
ORKNET_CHECK_OFFSET(ParamPtz, targetlostreturntime, 32);

ORKNET_CHECK_SIZE(ParamPresetEntry, 36);
ORKNET_CHECK_OFFSET(ParamPresetEntry, chn, 33);
ORKNET_CHECK_OFFSET(ParamPresetEntry, type, 34);
ORKNET_CHECK_OFFSET(ParamPresetEntry, id, 35);
ORKNET_CHECK_SIZE(ParamPreset, 36 * ORKNET_PRESET_MAX);

ORKNET_CHECK_SIZE(ParamTourPoint, 8);
ORKNET_CHECK_OFFSET(ParamTourPoint, preset_index, 1);
ORKNET_CHECK_OFFSET(ParamTourPoint, timein_terval, 2);
ORKNET_CHECK_SIZE(ParamTourEntry, 258);
ORKNET_CHECK_OFFSET(ParamTourEntry, id, 256);
ORKNET_CHECK_OFFSET(ParamTourEntry, filled, 257);
ORKNET_CHECK_SIZE(ParamTour, 258 * ORKNET_TOUR_MAX);

ORKNET_CHECK_SIZE(ParamTrackEntry, 424);
ORKNET_CHECK_OFFSET(ParamTrackEntry, timein_terval, 30);
ORKNET_CHECK_SIZE(ParamTrack, 424 * ORKNET_TRACK_MAX);

ORKNET_CHECK_SIZE(ParamPtzType, 32);

#ifdef __cplusplus
}
#endif

#endif /* ORKNET_PARAMS_PTZ_H */
