#ifndef ORKNET_PARAMS_MEDIA_RECORDS_H
#define ORKNET_PARAMS_MEDIA_RECORDS_H

// Wire form of the media and image records: video streams, on-screen display, masks, image,
// ISP, exposure, white balance, audio, regions of interest, stitching, fisheye
// mask and digital PTZ.
//
// Kinds marked pending() are not read or written yet: their type codes
// answer ORKNET_ERR_FAILED.

#include "params/layout.h"

#include <orknet/orknet_params.h>

namespace ZARIRI {
namespace Params {
namespace Media {

using namespace Fields;

inline constexpr RecordKind kVideo = pending("CParamVideo");
inline constexpr RecordKind kOsd = pending("CParamOsd");
inline constexpr RecordKind kMask = pending("CParamMask");
inline constexpr RecordKind kImg = pending("CParamImg");
inline constexpr RecordKind kIsp = pending("CParamIsp");
inline constexpr RecordKind kAE = pending("CParamAE");
inline constexpr RecordKind kAWB = pending("CParamAWB");
inline constexpr RecordKind kAudio = pending("CParamAudio");
inline constexpr RecordKind kRoi = pending("CParamRoi");
inline constexpr RecordKind kStitch = pending("CParamStitch");
inline constexpr RecordKind kFisheyeMask = pending("CParamFisheyeMask");
inline constexpr RecordKind kDigitPtz = pending("CParamDigitPtz");

/** The record kinds of this family. */
inline constexpr const RecordKind *kKinds[] = {
    &kVideo,
    &kOsd,
    &kMask,
    &kImg,
    &kIsp,
    &kAE,
    &kAWB,
    &kAudio,
    &kRoi,
    &kStitch,
    &kFisheyeMask,
    &kDigitPtz,
};

} // namespace Media
} // namespace Params
} // namespace ZARIRI

#endif
