/*
 * orknet — Video-analytics records (ORKNET_CFG_FACE, _PERIMETER, _LINECROSSING,
 * _PERIMETERINTRUSION, _AI_RULE_NUM, _WORKINGSTATUS).
 * Conventions as in <orknet/orknet_params.h>, which includes this header;
 * include that header instead.
 *
 * The four rule records (face, perimeter, line crossing, perimeter
 * intrusion) are kept per channel (the low half of the channel word). A get
 * whose reply carries the code 532229 returns ORKNET_DEV_NO_RECORD and
 * leaves the record untouched. Their score is the device's fraction times
 * 100 (0.75 on the wire is 75.0 here); segments, actions, polygons, lines
 * and points are filled in the order the device lists them.
 */
#ifndef ORKNET_PARAMS_ANALYTICS_H
#define ORKNET_PARAMS_ANALYTICS_H

#ifndef ORKNET_PARAMS_H
#error "include <orknet/orknet_params.h> instead"
#endif

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/** A point of a detection area, in the device's picture coordinates. */
typedef struct ParamAiPoint {
    int32_t x;
    int32_t y;
} ParamAiPoint;

/** A face-detection area (ParamFace). */
typedef struct ParamFacePolygon {
    uint8_t      enable;
    uint8_t      sensitivity;
    uint8_t      reserved0[2];
    uint16_t     min_face_pixel;
    uint16_t     max_face_pixel;
    ParamAiPoint point[8];
    uint8_t      reserved1[52];
} ParamFacePolygon;

/**
 * ORKNET_CFG_FACE (also _FACEEX and, read only, _FACE_DEF): face detection.
 * A get fills up to eight polygons of up to eight points; a set writes
 * polygons 0 to 3, each with its eight points.
 */
typedef struct ParamFace {
    uint8_t          on;
    uint8_t          drawline_flag;
    uint8_t          draw_video_osd;
    uint8_t          leave_interval;
    uint8_t          capture_picture;
    uint8_t          draw_face_info;
    uint8_t          rect_osd_flicker_mode;
    uint8_t          reserved0;
    float            score;             /**< percent: the device's fraction times 100 */
    uint8_t          open_snap_mode;
    uint8_t          snap_mode;
    uint8_t          snap_num;
    uint8_t          max_face_num;
    uint32_t         periodic_interval; /**< seconds (milliseconds on the wire) */
    uint32_t         speed_duration;
    uint8_t          reserved1[256];
    ScheduleSegment  segment[28];
    uint32_t         action[8];
    ParamFacePolygon polygon[8];
} ParamFace;

/** A perimeter area: eight points (ParamPerimeter). */
typedef struct ParamPerimeterPolygon {
    ParamAiPoint point[8];
} ParamPerimeterPolygon;

/**
 * ORKNET_CFG_PERIMETER (also _PERIMETER_100 for a set and, read only,
 * _PERIMETER_DEF): region detection. A get fills up to eight polygons; a set
 * writes all eight, each with its eight points.
 */
typedef struct ParamPerimeter {
    uint8_t               on;
    uint8_t               drawline_flag;
    uint8_t               sensitivity;
    uint8_t               leave_interval;
    uint32_t              detect_type;
    float                 score;        /**< percent: the device's fraction times 100 */
    uint8_t               rect_osd_flicker_mode;
    uint8_t               draw_video_osd;
    uint8_t               reserved0[50];
    ScheduleSegment       segment[28];
    uint32_t              action[8];
    ParamPerimeterPolygon polygon[8];
} ParamPerimeter;

/** A crossing line (ParamLineCrossing). */
typedef struct ParamCrossingLine {
    uint8_t      enable;
    uint8_t      percentage;
    uint8_t      reserved0[2];
    uint8_t      double_direct;
    uint8_t      sensitivity;
    uint8_t      priority;
    uint8_t      time_threshold;
    uint32_t     forbidden_direct;
    uint32_t     detect_type;
    ParamAiPoint start_point;
    ParamAiPoint end_point;
    uint8_t      reserved1[56];
} ParamCrossingLine;

/** A width and height in picture coordinates. */
typedef struct ParamAiSize {
    uint32_t w;
    uint32_t h;
} ParamAiSize;

/**
 * ORKNET_CFG_LINECROSSING (and, read only, _LINECROSSING_DEF): line
 * crossing. A get fills up to eight lines and the six object sizes the
 * device reports; a set writes lines 0 to 3 (the sizes are not written).
 */
typedef struct ParamLineCrossing {
    uint8_t           on;
    uint8_t           drawline_flag;
    uint8_t           draw_video_osd;
    uint8_t           leave_interval;
    float             score;            /**< percent: the device's fraction times 100 */
    ParamAiSize       max_motor_vehicle_size;   /**< read only */
    ParamAiSize       min_motor_vehicle_size;   /**< read only */
    ParamAiSize       max_nonmotor_vehicle_size; /**< read only */
    ParamAiSize       min_nonmotorvehicle_size; /**< read only */
    ParamAiSize       max_human_body_size;      /**< read only */
    ParamAiSize       min_human_body_size;      /**< read only */
    uint8_t           rect_osd_flicker_mode;
    uint8_t           reserved0[51];
    ScheduleSegment   segment[28];
    uint32_t          action[8];
    ParamCrossingLine line[8];
} ParamLineCrossing;

/** An intrusion area (ParamPerimeterIntrusion). */
typedef struct ParamIntrusionPolygon {
    uint8_t      enable;
    uint8_t      percentage;
    uint8_t      reserved0[2];
    uint8_t      direct;
    uint8_t      sensitivity;
    uint8_t      priority;
    uint8_t      time_threshold;
    uint32_t     detect_type;
    ParamAiPoint point[8];
    uint8_t      reserved1[52];
} ParamIntrusionPolygon;

/**
 * ORKNET_CFG_PERIMETERINTRUSION (and, read only, _PERIMETERINTRUSION_DEF):
 * perimeter intrusion. A get fills up to eight polygons; a set writes
 * polygons 0 to 3, each with its eight points.
 */
typedef struct ParamPerimeterIntrusion {
    uint8_t               on;
    uint8_t               drawline_flag;
    uint8_t               draw_video_osd;
    uint8_t               leave_interval;
    float                 score;        /**< percent: the device's fraction times 100 */
    uint8_t               reserved0[48];
    uint8_t               rect_osd_flicker_mode;
    uint8_t               reserved1[51];
    ScheduleSegment       segment[28];
    uint32_t              action[8];
    ParamIntrusionPolygon polygon[8];
} ParamPerimeterIntrusion;

/**
 * ORKNET_CFG_AI_RULE_NUM (read only): the most rules of each analytic. A
 * get sets every count to 4 before reading, so a count the device does not
 * report is 4.
 */
typedef struct ParamAiAreaRuleNum {
    uint32_t max_ai_pv_rule;
    uint32_t max_ai_vg_rule;
    uint32_t max_ai_region_rule;
    uint32_t max_ai_face_rule;
} ParamAiAreaRuleNum;

/** ORKNET_CFG_WORKINGSTATUS: which analytics run on the channel named by the channel word. */
typedef struct ParamWorkingStatus {
    uint8_t  reserved[4];
    uint32_t ai_pv;
    uint32_t ai_vg;
    uint32_t ai_region;
    uint32_t ai_face;
} ParamWorkingStatus;

#pragma pack(pop)

ORKNET_CHECK_SIZE(ParamAiPoint, 8);
ORKNET_CHECK_OFFSET(ParamAiPoint, y, 4);

ORKNET_CHECK_SIZE(ParamFacePolygon, 124);
ORKNET_CHECK_OFFSET(ParamFacePolygon, sensitivity, 1);
ORKNET_CHECK_OFFSET(ParamFacePolygon, min_face_pixel, 4);
ORKNET_CHECK_OFFSET(ParamFacePolygon, max_face_pixel, 6);
ORKNET_CHECK_OFFSET(ParamFacePolygon, point, 8);
ORKNET_CHECK_OFFSET(ParamFacePolygon, reserved1, 72);
ORKNET_CHECK_SIZE(ParamFace, 536 + 8 * 124);
ORKNET_CHECK_OFFSET(ParamFace, drawline_flag, 1);
ORKNET_CHECK_OFFSET(ParamFace, draw_video_osd, 2);
ORKNET_CHECK_OFFSET(ParamFace, leave_interval, 3);
ORKNET_CHECK_OFFSET(ParamFace, capture_picture, 4);
ORKNET_CHECK_OFFSET(ParamFace, draw_face_info, 5);
ORKNET_CHECK_OFFSET(ParamFace, rect_osd_flicker_mode, 6);
ORKNET_CHECK_OFFSET(ParamFace, score, 8);
ORKNET_CHECK_OFFSET(ParamFace, open_snap_mode, 12);
ORKNET_CHECK_OFFSET(ParamFace, snap_mode, 13);
ORKNET_CHECK_OFFSET(ParamFace, snap_num, 14);
ORKNET_CHECK_OFFSET(ParamFace, max_face_num, 15);
ORKNET_CHECK_OFFSET(ParamFace, periodic_interval, 16);
ORKNET_CHECK_OFFSET(ParamFace, speed_duration, 20);
ORKNET_CHECK_OFFSET(ParamFace, segment, 280);
ORKNET_CHECK_OFFSET(ParamFace, action, 504);
ORKNET_CHECK_OFFSET(ParamFace, polygon, 536);

ORKNET_CHECK_SIZE(ParamPerimeterPolygon, 64);
ORKNET_CHECK_SIZE(ParamPerimeter, 320 + 8 * 64);
ORKNET_CHECK_OFFSET(ParamPerimeter, drawline_flag, 1);
ORKNET_CHECK_OFFSET(ParamPerimeter, sensitivity, 2);
ORKNET_CHECK_OFFSET(ParamPerimeter, leave_interval, 3);
ORKNET_CHECK_OFFSET(ParamPerimeter, detect_type, 4);
ORKNET_CHECK_OFFSET(ParamPerimeter, score, 8);
ORKNET_CHECK_OFFSET(ParamPerimeter, rect_osd_flicker_mode, 12);
ORKNET_CHECK_OFFSET(ParamPerimeter, draw_video_osd, 13);
ORKNET_CHECK_OFFSET(ParamPerimeter, segment, 64);
ORKNET_CHECK_OFFSET(ParamPerimeter, action, 288);
ORKNET_CHECK_OFFSET(ParamPerimeter, polygon, 320);

ORKNET_CHECK_SIZE(ParamCrossingLine, 88);
ORKNET_CHECK_OFFSET(ParamCrossingLine, percentage, 1);
ORKNET_CHECK_OFFSET(ParamCrossingLine, double_direct, 4);
ORKNET_CHECK_OFFSET(ParamCrossingLine, sensitivity, 5);
ORKNET_CHECK_OFFSET(ParamCrossingLine, priority, 6);
ORKNET_CHECK_OFFSET(ParamCrossingLine, time_threshold, 7);
ORKNET_CHECK_OFFSET(ParamCrossingLine, forbidden_direct, 8);
ORKNET_CHECK_OFFSET(ParamCrossingLine, detect_type, 12);
ORKNET_CHECK_OFFSET(ParamCrossingLine, start_point, 16);
ORKNET_CHECK_OFFSET(ParamCrossingLine, end_point, 24);
ORKNET_CHECK_OFFSET(ParamCrossingLine, reserved1, 32);
ORKNET_CHECK_SIZE(ParamAiSize, 8);
ORKNET_CHECK_SIZE(ParamLineCrossing, 364 + 8 * 88);
ORKNET_CHECK_OFFSET(ParamLineCrossing, drawline_flag, 1);
ORKNET_CHECK_OFFSET(ParamLineCrossing, draw_video_osd, 2);
ORKNET_CHECK_OFFSET(ParamLineCrossing, leave_interval, 3);
ORKNET_CHECK_OFFSET(ParamLineCrossing, score, 4);
ORKNET_CHECK_OFFSET(ParamLineCrossing, max_motor_vehicle_size, 8);
ORKNET_CHECK_OFFSET(ParamLineCrossing, min_human_body_size, 48);
ORKNET_CHECK_OFFSET(ParamLineCrossing, rect_osd_flicker_mode, 56);
ORKNET_CHECK_OFFSET(ParamLineCrossing, segment, 108);
ORKNET_CHECK_OFFSET(ParamLineCrossing, action, 332);
ORKNET_CHECK_OFFSET(ParamLineCrossing, line, 364);

ORKNET_CHECK_SIZE(ParamIntrusionPolygon, 128);
ORKNET_CHECK_OFFSET(ParamIntrusionPolygon, percentage, 1);
ORKNET_CHECK_OFFSET(ParamIntrusionPolygon, direct, 4);
ORKNET_CHECK_OFFSET(ParamIntrusionPolygon, sensitivity, 5);
ORKNET_CHECK_OFFSET(ParamIntrusionPolygon, priority, 6);
ORKNET_CHECK_OFFSET(ParamIntrusionPolygon, time_threshold, 7);
ORKNET_CHECK_OFFSET(ParamIntrusionPolygon, detect_type, 8);
ORKNET_CHECK_OFFSET(ParamIntrusionPolygon, point, 12);
ORKNET_CHECK_OFFSET(ParamIntrusionPolygon, reserved1, 76);
ORKNET_CHECK_SIZE(ParamPerimeterIntrusion, 364 + 8 * 128);
ORKNET_CHECK_OFFSET(ParamPerimeterIntrusion, score, 4);
ORKNET_CHECK_OFFSET(ParamPerimeterIntrusion, rect_osd_flicker_mode, 56);
ORKNET_CHECK_OFFSET(ParamPerimeterIntrusion, segment, 108);
ORKNET_CHECK_OFFSET(ParamPerimeterIntrusion, action, 332);
ORKNET_CHECK_OFFSET(ParamPerimeterIntrusion, polygon, 364);

ORKNET_CHECK_SIZE(ParamAiAreaRuleNum, 16);
ORKNET_CHECK_OFFSET(ParamAiAreaRuleNum, max_ai_vg_rule, 4);
ORKNET_CHECK_OFFSET(ParamAiAreaRuleNum, max_ai_region_rule, 8);
ORKNET_CHECK_OFFSET(ParamAiAreaRuleNum, max_ai_face_rule, 12);

ORKNET_CHECK_SIZE(ParamWorkingStatus, 20);
ORKNET_CHECK_OFFSET(ParamWorkingStatus, ai_pv, 4);
ORKNET_CHECK_OFFSET(ParamWorkingStatus, ai_vg, 8);
ORKNET_CHECK_OFFSET(ParamWorkingStatus, ai_region, 12);
ORKNET_CHECK_OFFSET(ParamWorkingStatus, ai_face, 16);

#ifdef __cplusplus
}
#endif

#endif /* ORKNET_PARAMS_ANALYTICS_H */
