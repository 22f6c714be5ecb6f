#ifndef ORKNET_PARAMS_PTZ_RECORDS_H
#define ORKNET_PARAMS_PTZ_RECORDS_H

// Wire form of the PTZ records: the unit's protocol and automatic behaviour, presets, tours,
// tracks and the type name.
//
// Kinds marked pending() are not read or written yet: their type codes
// answer ORKNET_ERR_FAILED.

#include "params/layout.h"

#include <orknet/orknet_params.h>

namespace ZARIRI {
namespace Params {
namespace Ptz {

using namespace Fields;

inline constexpr RecordKind kPtz = pending("CParamPtz");
inline constexpr RecordKind kPreset = pending("CParamPreset");
inline constexpr RecordKind kTour = pending("CParamTour");
inline constexpr RecordKind kTrack = pending("CParamTrack");
inline constexpr RecordKind kPtzType = pending("CParamPtzType");

/** The record kinds of this family. */
inline constexpr const RecordKind *kKinds[] = {
    &kPtz,
    &kPreset,
    &kTour,
    &kTrack,
    &kPtzType,
};

} // namespace Ptz
} // namespace Params
} // namespace ZARIRI

#endif
