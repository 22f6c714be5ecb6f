/*
 * orknet — Media and image records (ORKNET_CFG_VIDEO, _OSD, _MASK, _IMG, _ISP, _AE, _AWB,
 * _AUDIO, _ROI, _STITCH, _FISHEYEMASK, _DIGITPTZ) and the capability query
 * (ORKNET_GetServerCapability).
 * Conventions as in <orknet/orknet_params.h>, which includes this header;
 * include that header instead.
 *
 * Channel word: the records of a video channel take the channel from the low
 * half of the channel word; the records kept per stream or per image profile
 * (ISP, AE, AWB, ROI) also take the stream half, and a get fills the record
 * only from the device's instance of that channel and stream. When the device
 * has no such instance the record is left as it was and the get succeeds.
 */
#ifndef ORKNET_PARAMS_MEDIA_H
#define ORKNET_PARAMS_MEDIA_H

#ifndef ORKNET_PARAMS_H
#error "include <orknet/orknet_params.h> instead"
#endif

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/* ------------------------------------------------------------------------
 * Video, on-screen display, masks
 * ---------------------------------------------------------------------- */

/** One encoder stream of ParamVideo. */
typedef struct ParamVideoEncoder {
    uint32_t maxreso;            /**< largest picture, in pixels (width * height) */
    uint8_t  qulity;             /**< picture quality level */
    uint8_t  br_type;            /**< bit-rate type: 0 constant, 1 variable */
    uint8_t  reserved0[2];
    uint16_t enc_type;           /**< encoder (96: H.264, 265: H.265) */
    uint16_t keyinterval;        /**< frames between key frames */
    uint16_t width;
    uint16_t height;
    uint32_t bitrate;            /**< kbit/s */
    uint16_t fr_numerator;       /**< frame rate = fr_numerator / fr_denominator */
    uint16_t fr_denominator;
    uint8_t  bpinterval;
    uint8_t  profiles;           /**< encoder profile */
    uint8_t  reserved1[30];
} ParamVideoEncoder;

/**
 * ORKNET_CFG_VIDEO (and ORKNET_CFG_VIDEO_DEF, the factory values, read
 * only): the video input and its encoder streams, per channel.
 *
 * A get fills the input fields and venc[i] from the device's stream i
 * (0 to 5; other streams are skipped). A set writes the input fields and
 * only the encoder stream that the stream half of the channel word names:
 * a stream above 5 fails the set (ORKNET_ERR_FAILED, nothing is sent).
 * Values travel as signed decimal numbers.
 */
typedef struct ParamVideo {
    uint16_t vi_width;           /**< sensor picture width */
    uint16_t vi_height;
    uint8_t  system;             /**< 0 PAL, 1 NTSC */
    uint8_t  rotate;
    uint8_t  mirror;
    uint8_t  reserved0;
    uint16_t crop_width;
    uint16_t crop_height;
    uint8_t  reserved1[52];
    ParamVideoEncoder venc[6];   /**< by stream */
} ParamVideo;

/** One element of the on-screen display (ParamOsd). */
typedef struct ParamOsdItem {
    uint8_t  on;
    uint8_t  bmp;
    uint8_t  reserved0[2];
    uint32_t color;              /**< 0xRRGGBB */
    uint16_t x;                  /**< position and size in pixels */
    uint16_t y;
    uint16_t width;
    uint16_t height;
    uint8_t  reserved1[16];
} ParamOsdItem;

/**
 * ORKNET_CFG_OSD: the on-screen display of a channel: the date, the title,
 * two custom texts and the alarm sign. The texts of title, custom1 and
 * custom2 are the items' texts (at most 63 bytes read). A set writes every
 * item, the date and alarm ones with an empty text; the texts travel as
 * CDATA sections (a "]]>" inside a text is split so that it stays text).
 */
typedef struct ParamOsd {
    ParamOsdItem date;
    ParamOsdItem title;
    ParamOsdItem custom1;
    ParamOsdItem custom2;
    ParamOsdItem alarm;
    uint32_t date_type;          /**< date format */
    char     title_text[64];
    char     custom1_text[64];
    char     custom2_text[64];
    uint32_t font_size;
    uint32_t transparency;
    uint32_t transparencybg;
    uint32_t rotate;
    uint32_t hoursystem;         /**< 12 or 24 */
    uint8_t  reserved[26];
    uint16_t fontinvertcolorhigh;
    uint16_t fontinvertcolorlow;
} ParamOsd;

/** A rectangle of a mask or a region of interest, in pixels. */
typedef struct ParamRect {
    uint16_t x;
    uint16_t y;
    uint16_t width;
    uint16_t height;
} ParamRect;

/**
 * ORKNET_CFG_MASK: the privacy masks of a channel. Area i of the device's
 * list (in document order, at most 8) fills area[i], pan[i], tilt[i],
 * zoom[i] and areaflag[i]; a set writes all eight areas.
 */
typedef struct ParamMask {
    uint8_t   on;
    uint8_t   reserved[3];
    ParamRect area[8];
    uint16_t  pan[8];            /**< the position the area belongs to (PTZ cameras) */
    uint16_t  tilt[8];
    uint16_t  zoom[8];
    uint8_t   areaflag[8];       /**< 1 when the area is in use */
} ParamMask;

/**
 * ORKNET_CFG_ROI: the regions of interest of a channel and stream (the
 * stream half of the channel word). Region i of the device's list (at most
 * 8) fills area[i]; a set writes all eight.
 */
typedef struct ParamRoi {
    uint8_t   on;
    uint8_t   reserved[3];
    ParamRect area[8];
} ParamRoi;

/* ------------------------------------------------------------------------
 * Image, ISP, exposure, white balance
 * ---------------------------------------------------------------------- */

/** ORKNET_CFG_IMG: day/night switching and lighting of a channel. */
typedef struct ParamImg {
    uint8_t  profile;
    uint8_t  icr_mode;           /**< infrared cut filter mode */
    uint8_t  sensitivity;
    uint8_t  reserved0;
    uint8_t  d2n_threshold;      /**< day to night */
    uint8_t  n2d_threshold;      /**< night to day */
    uint8_t  reserved1[2];
    uint32_t d2n_sec;            /**< seconds before switching to night */
    uint32_t n2d_sec;
    uint8_t  light_mode;
    uint8_t  ir_bright;
    uint8_t  white_bright;
    uint8_t  bright_control_mode;
    uint8_t  aiispd2n_threshold;
    uint8_t  aiispn2d_threshold;
    uint8_t  aiisp_sensitivity;
    uint8_t  aiisp_enable;
} ParamImg;

/**
 * ORKNET_CFG_ISP (and ORKNET_CFG_ISP_14): the image signal processor of a
 * channel and image profile (the stream half of the channel word).
 * wdr_level is a float at the odd offset 17; it travels with two decimals.
 */
typedef struct ParamIsp {
    uint8_t color_mode;
    uint8_t noise;
    uint8_t img_stabilize;
    uint8_t wdr_mode;
    uint8_t brightness;
    uint8_t saturation;
    uint8_t contrast;
    uint8_t sharpness;
    uint8_t auto_iris;
    uint8_t iris_speed;
    uint8_t defog;
    uint8_t gamma_mode;
    uint8_t dis;
    uint8_t ldc;
    uint8_t ldc_strength;
    uint8_t digital_zoom;
    uint8_t wdr_type;
    float   wdr_level;
} ParamIsp;

/** ORKNET_CFG_AE: automatic exposure of a channel and image profile (the stream half). */
typedef struct ParamAE {
    uint8_t  mode;
    uint8_t  meter;
    uint8_t  antiflicker;
    uint8_t  fixgain_flag;
    uint32_t max_shutter;        /**< microseconds */
    uint32_t fix_shutter;
    uint32_t max_gain;
    uint32_t fix_gain;
    uint8_t  reserved0[255];
    uint8_t  flicker_type;
    uint8_t  reserved1;
    uint8_t  nuc_mode;
    uint8_t  blc;                /**< back-light compensation */
    uint8_t  hl;                 /**< highlight suppression */
    uint16_t nuc_interval;
    uint16_t smooth_interval;
    uint32_t fix_again;
    uint32_t fix_dgain;
    uint32_t fix_ispgain;
    uint8_t  slow_shutter;
    uint8_t  reserved2[3];
    uint32_t min_shutter;
} ParamAE;

/** ORKNET_CFG_AWB (and _AWB_11, _AWB_53): white balance of a channel and image profile (the stream half). */
typedef struct ParamAWB {
    uint8_t  mode;
    uint8_t  rgb;
    uint8_t  reserved[2];
    uint16_t rgain;
    uint16_t grgain;
    uint16_t gbgain;
    uint16_t bgain;
} ParamAWB;

/* ------------------------------------------------------------------------
 * Audio, stitching, fisheye mask, digital PTZ
 * ---------------------------------------------------------------------- */

/**
 * ORKNET_CFG_AUDIO: audio input and output of a channel, one 72-byte slot.
 *
 * A get of channel N stores every field in this slot, except enable_anr,
 * which goes to the enable_anr byte of slot N (offset 72 * N + 25): pass an
 * array of N + 1 slots to read it for channel N. It is written only when the
 * buffer size holds that byte; with one slot it is read for channel 0 only.
 * A set writes on, enable_aec, input_type, encode_type, sample_rate,
 * capture_volume, playback_volume, aec_intensity and denoise_level, always
 * for channel 0 whatever the channel word says; the other fields are read
 * only.
 */
typedef struct ParamAudio {
    uint8_t  on;
    uint8_t  input_type;
    uint8_t  encode_type;
    uint8_t  bit;                /**< bits per sample (read only) */
    uint32_t sample_rate;        /**< Hz */
    uint8_t  capture_volume;
    uint8_t  playback_volume;
    uint16_t packet_len;         /**< read only */
    uint8_t  channel_num;        /**< read only */
    uint8_t  ao_channel_num;     /**< read only */
    uint16_t ao_packet_len;      /**< read only */
    uint32_t aec_intensity;      /**< echo cancellation strength */
    uint32_t anr_intensity;      /**< noise reduction strength (read only) */
    uint8_t  enable_aec;
    uint8_t  enable_anr;         /**< read only; see above */
    uint8_t  denoise_level;
    uint8_t  reserved[45];
} ParamAudio;

/** ORKNET_CFG_STITCH: panorama stitching. A set names the stream half of the channel word. */
typedef struct ParamStitch {
    uint8_t  mode;
    uint8_t  reserved[3];
    uint32_t distance;
} ParamStitch;

/** ORKNET_CFG_FISHEYEMASK: the circle of a fisheye picture, per channel (pixels). */
typedef struct ParamFisheyeMask {
    uint8_t  open;
    uint8_t  auto_crop;
    uint8_t  reserved[2];
    uint32_t center_x;
    uint32_t center_y;
    uint32_t radius;
} ParamFisheyeMask;

/** ORKNET_CFG_DIGITPTZ: digital pan/tilt/zoom of a channel. */
typedef struct ParamDigitPtz {
    uint8_t enable;
    uint8_t multiple;            /**< zoom factor */
} ParamDigitPtz;

/* ------------------------------------------------------------------------
 * The capability query (ORKNET_GetServerCapability)
 * ---------------------------------------------------------------------- */

/** Ability ids: what an AbilityRequest asks for. Other ids (114, 207-212 ...) are refused. */
enum {
    ORKNET_ABILITY_VI = 1,              /**< input resolutions: AbilityResolution items */
    ORKNET_ABILITY_VENC = 2,            /**< encoders: AbilityEncoder items */
    ORKNET_ABILITY_RES = 3,             /**< resolutions of the stream: AbilitySize items */
    ORKNET_ABILITY_SAMPLE = 4,          /**< audio sample rates: AbilityNumber items */
    ORKNET_ABILITY_AWB = 5,             /**< the lists 4-11: AbilityNumber items */
    ORKNET_ABILITY_AE = 6,
    ORKNET_ABILITY_AENC = 7,
    ORKNET_ABILITY_ADEC = 8,
    ORKNET_ABILITY_AIN = 9,
    ORKNET_ABILITY_SHUTTER = 10,
    ORKNET_ABILITY_PHOTOMETRY = 11,
    ORKNET_ABILITY_COLOR = 12,          /**< colour modes of the profile named by the stream: AbilityNumber */
    ORKNET_ABILITY_WDR = 13,            /**< AbilityNumber items */
    ORKNET_ABILITY_HDR = 14,            /**< 14-19: no answer is stored */
    ORKNET_ABILITY_BLC = 15,
    ORKNET_ABILITY_STABILIZE = 16,
    ORKNET_ABILITY_NUC_MODE = 17,
    ORKNET_ABILITY_SLOW_SHUTTER = 18,
    ORKNET_ABILITY_GAMMA = 19,
    ORKNET_ABILITY_IMG_PROFILE = 20,    /**< 20, 21: AbilityNumber items */
    ORKNET_ABILITY_ICR_MODE = 21,
    ORKNET_ABILITY_IRIS_MODE = 22,      /**< 22-26: no answer is stored */
    ORKNET_ABILITY_DIS = 23,
    ORKNET_ABILITY_LDC = 24,
    ORKNET_ABILITY_DIGITAL_ZOOM = 25,
    ORKNET_ABILITY_AF = 26,
    ORKNET_ABILITY_WDR_TYPE = 27,       /**< 27, 28: AbilityNumber items */
    ORKNET_ABILITY_IR_BRIGHT_ENABLE = 28,
    ORKNET_ABILITY_HNR_MODE = 29,       /**< AbilityRange items */
    ORKNET_ABILITY_VBITRATE = 100,      /**< bit-rate range of the stream: AbilityRange */
    ORKNET_ABILITY_FRAMERATE = 101,     /**< 101-109, 112, 113, 115: AbilityRange items */
    ORKNET_ABILITY_GOV = 102,
    ORKNET_ABILITY_QUALITY = 103,
    ORKNET_ABILITY_GAIN = 104,
    ORKNET_ABILITY_SATURATION = 105,
    ORKNET_ABILITY_CONTRAST = 106,
    ORKNET_ABILITY_BRIGHTNESS = 107,
    ORKNET_ABILITY_SHARPNESS = 108,
    ORKNET_ABILITY_NR = 109,
    ORKNET_ABILITY_DEFOG = 110,         /**< 110, 111: no answer is stored */
    ORKNET_ABILITY_HUE = 111,
    ORKNET_ABILITY_IR_BRIGHTNESS = 112,
    ORKNET_ABILITY_WHITE_BRIGHTNESS = 113,
    ORKNET_ABILITY_RECOMMEND_VBITRATE = 115,
    ORKNET_ABILITY_MAX_RES = 200,       /**< 200-206: no answer is stored */
    ORKNET_ABILITY_MAX_PRESET = 201,
    ORKNET_ABILITY_MAX_SCAN = 202,
    ORKNET_ABILITY_MAX_TOUR = 203,
    ORKNET_ABILITY_MAX_TRACK = 204,
    ORKNET_ABILITY_MAX_GROUP = 205,
    ORKNET_ABILITY_MAX_MASK = 206,
    ORKNET_ABILITY_MIN_AI_FACE_PIXEL = 213, /**< 213-215, 300-305: AbilitySigned items */
    ORKNET_ABILITY_MAX_AI_FACE_PIXEL = 214,
    ORKNET_ABILITY_IMG_AE_FLICKER = 215,
    ORKNET_ABILITY_AI_VG = 300,
    ORKNET_ABILITY_AI_REGION = 301,
    ORKNET_ABILITY_AI_FACE = 302,
    ORKNET_ABILITY_AI_PV = 303,
    ORKNET_ABILITY_AI_FACE_RECOGNITION = 304,
    ORKNET_ABILITY_AI_PET = 305
};

/**
 * One entry of the array given to ORKNET_GetServerCapability. The query
 * carries one channel and one stream, those of the last entry; the answers
 * of every entry are read for them.
 */
typedef struct AbilityRequest {
    uint16_t id;                 /**< an ORKNET_ABILITY_ id */
    uint8_t  channel;
    uint8_t  stream;
} AbilityRequest;

/** An item of a list: one value (sample rates, modes, colours ...). */
typedef struct AbilityNumber {
    uint32_t value;
} AbilityNumber;

/** An item of a signed answer (face sizes, AI functions). */
typedef struct AbilitySigned {
    int32_t value;
} AbilitySigned;

/** A range (bit rate, frame rate, picture settings ...). */
typedef struct AbilityRange {
    uint32_t min;
    uint32_t max;
} AbilityRange;

/** A video input resolution (ORKNET_ABILITY_VI); reserved bytes are left as they were. */
typedef struct AbilityResolution {
    uint16_t width;
    uint16_t height;
    uint8_t  reserved[8];
} AbilityResolution;

/** A picture size of a stream (ORKNET_ABILITY_RES). */
typedef struct AbilitySize {
    uint16_t width;
    uint16_t height;
} AbilitySize;

/**
 * An encoder (ORKNET_ABILITY_VENC): its type, its bit-rate types and its
 * profiles. Slots without a value hold 0xFF; a device naming more than six
 * bit-rate types or four profiles has the first ones stored.
 */
typedef struct AbilityEncoder {
    uint16_t encodetype;
    uint8_t  reserved[2];        /**< left as they were */
    uint8_t  bitratetype[6];
    uint8_t  profile[4];
} AbilityEncoder;

#pragma pack(pop)

/**
 * The size of one item of the answer to ability @p id, or 0 when the library
 * stores no answer for that id (it then takes no room in the result).
 *
 * The result buffer of ORKNET_GetServerCapability holds, for each request
 * entry in order whose id has an item size, a uint32_t count n followed by
 * n items of that size (no padding; copy values out with memcpy, the buffer
 * need not be aligned). Walking it:
 *
 *     const uint8_t *p = result;
 *     for (i = 0; i < entryCount; ++i) {
 *         uint32_t size = ORKNET_AbilityItemSize(entries[i].id), n;
 *         if (size == 0)
 *             continue;
 *         memcpy(&n, p, sizeof n);
 *         p += sizeof n;
 *         ... n items of size bytes at p (AbilityRange for ORKNET_ABILITY_VBITRATE ...)
 *         p += (size_t)n * size;
 *     }
 */
static inline uint32_t ORKNET_AbilityItemSize(uint16_t id)
{
    if ((id >= 4 && id <= 11) || id == 12 || id == 13 || id == 20 || id == 21 || id == 27 || id == 28)
        return (uint32_t)sizeof(AbilityNumber);
    if (id == 29 || (id >= 100 && id <= 109) || id == 112 || id == 113 || id == 115)
        return (uint32_t)sizeof(AbilityRange);
    if ((id >= 213 && id <= 215) || (id >= 300 && id <= 305))
        return (uint32_t)sizeof(AbilitySigned);
    if (id == 1)
        return (uint32_t)sizeof(AbilityResolution);
    if (id == 2)
        return (uint32_t)sizeof(AbilityEncoder);
    if (id == 3)
        return (uint32_t)sizeof(AbilitySize);
    return 0;
}

ORKNET_CHECK_SIZE(ParamVideoEncoder, 56);
ORKNET_CHECK_OFFSET(ParamVideoEncoder, maxreso, 0);
ORKNET_CHECK_OFFSET(ParamVideoEncoder, qulity, 4);
ORKNET_CHECK_OFFSET(ParamVideoEncoder, br_type, 5);
ORKNET_CHECK_OFFSET(ParamVideoEncoder, enc_type, 8);
ORKNET_CHECK_OFFSET(ParamVideoEncoder, keyinterval, 10);
ORKNET_CHECK_OFFSET(ParamVideoEncoder, width, 12);
ORKNET_CHECK_OFFSET(ParamVideoEncoder, height, 14);
ORKNET_CHECK_OFFSET(ParamVideoEncoder, bitrate, 16);
ORKNET_CHECK_OFFSET(ParamVideoEncoder, fr_numerator, 20);
ORKNET_CHECK_OFFSET(ParamVideoEncoder, fr_denominator, 22);
ORKNET_CHECK_OFFSET(ParamVideoEncoder, bpinterval, 24);
ORKNET_CHECK_OFFSET(ParamVideoEncoder, profiles, 25);

ORKNET_CHECK_SIZE(ParamVideo, 400);
ORKNET_CHECK_OFFSET(ParamVideo, vi_width, 0);
ORKNET_CHECK_OFFSET(ParamVideo, vi_height, 2);
ORKNET_CHECK_OFFSET(ParamVideo, system, 4);
ORKNET_CHECK_OFFSET(ParamVideo, rotate, 5);
ORKNET_CHECK_OFFSET(ParamVideo, mirror, 6);
ORKNET_CHECK_OFFSET(ParamVideo, crop_width, 8);
ORKNET_CHECK_OFFSET(ParamVideo, crop_height, 10);
ORKNET_CHECK_OFFSET(ParamVideo, venc, 64);

ORKNET_CHECK_SIZE(ParamOsdItem, 32);
ORKNET_CHECK_OFFSET(ParamOsdItem, on, 0);
ORKNET_CHECK_OFFSET(ParamOsdItem, bmp, 1);
ORKNET_CHECK_OFFSET(ParamOsdItem, color, 4);
ORKNET_CHECK_OFFSET(ParamOsdItem, x, 8);
ORKNET_CHECK_OFFSET(ParamOsdItem, y, 10);
ORKNET_CHECK_OFFSET(ParamOsdItem, width, 12);
ORKNET_CHECK_OFFSET(ParamOsdItem, height, 14);

ORKNET_CHECK_SIZE(ParamOsd, 406);
ORKNET_CHECK_OFFSET(ParamOsd, date, 0);
ORKNET_CHECK_OFFSET(ParamOsd, title, 32);
ORKNET_CHECK_OFFSET(ParamOsd, custom1, 64);
ORKNET_CHECK_OFFSET(ParamOsd, custom2, 96);
ORKNET_CHECK_OFFSET(ParamOsd, alarm, 128);
ORKNET_CHECK_OFFSET(ParamOsd, date_type, 160);
ORKNET_CHECK_OFFSET(ParamOsd, title_text, 164);
ORKNET_CHECK_OFFSET(ParamOsd, custom1_text, 228);
ORKNET_CHECK_OFFSET(ParamOsd, custom2_text, 292);
ORKNET_CHECK_OFFSET(ParamOsd, font_size, 356);
ORKNET_CHECK_OFFSET(ParamOsd, transparency, 360);
ORKNET_CHECK_OFFSET(ParamOsd, transparencybg, 364);
ORKNET_CHECK_OFFSET(ParamOsd, rotate, 368);
ORKNET_CHECK_OFFSET(ParamOsd, hoursystem, 372);
ORKNET_CHECK_OFFSET(ParamOsd, fontinvertcolorhigh, 402);
ORKNET_CHECK_OFFSET(ParamOsd, fontinvertcolorlow, 404);

ORKNET_CHECK_SIZE(ParamRect, 8);
ORKNET_CHECK_OFFSET(ParamRect, y, 2);
ORKNET_CHECK_OFFSET(ParamRect, width, 4);
ORKNET_CHECK_OFFSET(ParamRect, height, 6);

ORKNET_CHECK_SIZE(ParamMask, 124);
ORKNET_CHECK_OFFSET(ParamMask, on, 0);
ORKNET_CHECK_OFFSET(ParamMask, area, 4);
ORKNET_CHECK_OFFSET(ParamMask, pan, 68);
ORKNET_CHECK_OFFSET(ParamMask, tilt, 84);
ORKNET_CHECK_OFFSET(ParamMask, zoom, 100);
ORKNET_CHECK_OFFSET(ParamMask, areaflag, 116);

ORKNET_CHECK_SIZE(ParamRoi, 68);
ORKNET_CHECK_OFFSET(ParamRoi, on, 0);
ORKNET_CHECK_OFFSET(ParamRoi, area, 4);

ORKNET_CHECK_SIZE(ParamImg, 24);
ORKNET_CHECK_OFFSET(ParamImg, profile, 0);
ORKNET_CHECK_OFFSET(ParamImg, icr_mode, 1);
ORKNET_CHECK_OFFSET(ParamImg, sensitivity, 2);
ORKNET_CHECK_OFFSET(ParamImg, d2n_threshold, 4);
ORKNET_CHECK_OFFSET(ParamImg, n2d_threshold, 5);
ORKNET_CHECK_OFFSET(ParamImg, d2n_sec, 8);
ORKNET_CHECK_OFFSET(ParamImg, n2d_sec, 12);
ORKNET_CHECK_OFFSET(ParamImg, light_mode, 16);
ORKNET_CHECK_OFFSET(ParamImg, ir_bright, 17);
ORKNET_CHECK_OFFSET(ParamImg, white_bright, 18);
ORKNET_CHECK_OFFSET(ParamImg, bright_control_mode, 19);
ORKNET_CHECK_OFFSET(ParamImg, aiispd2n_threshold, 20);
ORKNET_CHECK_OFFSET(ParamImg, aiispn2d_threshold, 21);
ORKNET_CHECK_OFFSET(ParamImg, aiisp_sensitivity, 22);
ORKNET_CHECK_OFFSET(ParamImg, aiisp_enable, 23);

ORKNET_CHECK_SIZE(ParamIsp, 21);
ORKNET_CHECK_OFFSET(ParamIsp, color_mode, 0);
ORKNET_CHECK_OFFSET(ParamIsp, noise, 1);
ORKNET_CHECK_OFFSET(ParamIsp, img_stabilize, 2);
ORKNET_CHECK_OFFSET(ParamIsp, wdr_mode, 3);
ORKNET_CHECK_OFFSET(ParamIsp, brightness, 4);
ORKNET_CHECK_OFFSET(ParamIsp, saturation, 5);
ORKNET_CHECK_OFFSET(ParamIsp, contrast, 6);
ORKNET_CHECK_OFFSET(ParamIsp, sharpness, 7);
ORKNET_CHECK_OFFSET(ParamIsp, auto_iris, 8);
ORKNET_CHECK_OFFSET(ParamIsp, iris_speed, 9);
ORKNET_CHECK_OFFSET(ParamIsp, defog, 10);
ORKNET_CHECK_OFFSET(ParamIsp, gamma_mode, 11);
ORKNET_CHECK_OFFSET(ParamIsp, dis, 12);
ORKNET_CHECK_OFFSET(ParamIsp, ldc, 13);
ORKNET_CHECK_OFFSET(ParamIsp, ldc_strength, 14);
ORKNET_CHECK_OFFSET(ParamIsp, digital_zoom, 15);
ORKNET_CHECK_OFFSET(ParamIsp, wdr_type, 16);
ORKNET_CHECK_OFFSET(ParamIsp, wdr_level, 17);

ORKNET_CHECK_SIZE(ParamAE, 304);
ORKNET_CHECK_OFFSET(ParamAE, mode, 0);
ORKNET_CHECK_OFFSET(ParamAE, meter, 1);
ORKNET_CHECK_OFFSET(ParamAE, antiflicker, 2);
ORKNET_CHECK_OFFSET(ParamAE, fixgain_flag, 3);
ORKNET_CHECK_OFFSET(ParamAE, max_shutter, 4);
ORKNET_CHECK_OFFSET(ParamAE, fix_shutter, 8);
ORKNET_CHECK_OFFSET(ParamAE, max_gain, 12);
ORKNET_CHECK_OFFSET(ParamAE, fix_gain, 16);
ORKNET_CHECK_OFFSET(ParamAE, flicker_type, 275);
ORKNET_CHECK_OFFSET(ParamAE, nuc_mode, 277);
ORKNET_CHECK_OFFSET(ParamAE, blc, 278);
ORKNET_CHECK_OFFSET(ParamAE, hl, 279);
ORKNET_CHECK_OFFSET(ParamAE, nuc_interval, 280);
ORKNET_CHECK_OFFSET(ParamAE, smooth_interval, 282);
ORKNET_CHECK_OFFSET(ParamAE, fix_again, 284);
ORKNET_CHECK_OFFSET(ParamAE, fix_dgain, 288);
ORKNET_CHECK_OFFSET(ParamAE, fix_ispgain, 292);
ORKNET_CHECK_OFFSET(ParamAE, slow_shutter, 296);
ORKNET_CHECK_OFFSET(ParamAE, min_shutter, 300);

ORKNET_CHECK_SIZE(ParamAWB, 12);
ORKNET_CHECK_OFFSET(ParamAWB, mode, 0);
ORKNET_CHECK_OFFSET(ParamAWB, rgb, 1);
ORKNET_CHECK_OFFSET(ParamAWB, rgain, 4);
ORKNET_CHECK_OFFSET(ParamAWB, grgain, 6);
ORKNET_CHECK_OFFSET(ParamAWB, gbgain, 8);
ORKNET_CHECK_OFFSET(ParamAWB, bgain, 10);

ORKNET_CHECK_SIZE(ParamAudio, 72);
ORKNET_CHECK_OFFSET(ParamAudio, on, 0);
ORKNET_CHECK_OFFSET(ParamAudio, input_type, 1);
ORKNET_CHECK_OFFSET(ParamAudio, encode_type, 2);
ORKNET_CHECK_OFFSET(ParamAudio, bit, 3);
ORKNET_CHECK_OFFSET(ParamAudio, sample_rate, 4);
ORKNET_CHECK_OFFSET(ParamAudio, capture_volume, 8);
ORKNET_CHECK_OFFSET(ParamAudio, playback_volume, 9);
ORKNET_CHECK_OFFSET(ParamAudio, packet_len, 10);
ORKNET_CHECK_OFFSET(ParamAudio, channel_num, 12);
ORKNET_CHECK_OFFSET(ParamAudio, ao_channel_num, 13);
ORKNET_CHECK_OFFSET(ParamAudio, ao_packet_len, 14);
ORKNET_CHECK_OFFSET(ParamAudio, aec_intensity, 16);
ORKNET_CHECK_OFFSET(ParamAudio, anr_intensity, 20);
ORKNET_CHECK_OFFSET(ParamAudio, enable_aec, 24);
ORKNET_CHECK_OFFSET(ParamAudio, enable_anr, 25);
ORKNET_CHECK_OFFSET(ParamAudio, denoise_level, 26);

ORKNET_CHECK_SIZE(ParamStitch, 8);
ORKNET_CHECK_OFFSET(ParamStitch, mode, 0);
ORKNET_CHECK_OFFSET(ParamStitch, distance, 4);

ORKNET_CHECK_SIZE(ParamFisheyeMask, 16);
ORKNET_CHECK_OFFSET(ParamFisheyeMask, open, 0);
ORKNET_CHECK_OFFSET(ParamFisheyeMask, auto_crop, 1);
ORKNET_CHECK_OFFSET(ParamFisheyeMask, center_x, 4);
ORKNET_CHECK_OFFSET(ParamFisheyeMask, center_y, 8);
ORKNET_CHECK_OFFSET(ParamFisheyeMask, radius, 12);

ORKNET_CHECK_SIZE(ParamDigitPtz, 2);
ORKNET_CHECK_OFFSET(ParamDigitPtz, enable, 0);
ORKNET_CHECK_OFFSET(ParamDigitPtz, multiple, 1);

ORKNET_CHECK_SIZE(AbilityRequest, 4);
ORKNET_CHECK_OFFSET(AbilityRequest, channel, 2);
ORKNET_CHECK_OFFSET(AbilityRequest, stream, 3);
ORKNET_CHECK_SIZE(AbilityNumber, 4);
ORKNET_CHECK_SIZE(AbilitySigned, 4);
ORKNET_CHECK_SIZE(AbilityRange, 8);
ORKNET_CHECK_OFFSET(AbilityRange, max, 4);
ORKNET_CHECK_SIZE(AbilityResolution, 12);
ORKNET_CHECK_OFFSET(AbilityResolution, height, 2);
ORKNET_CHECK_SIZE(AbilitySize, 4);
ORKNET_CHECK_OFFSET(AbilitySize, height, 2);
ORKNET_CHECK_SIZE(AbilityEncoder, 14);
ORKNET_CHECK_OFFSET(AbilityEncoder, bitratetype, 4);
ORKNET_CHECK_OFFSET(AbilityEncoder, profile, 10);

#ifdef __cplusplus
}
#endif

#endif /* ORKNET_PARAMS_MEDIA_H */
