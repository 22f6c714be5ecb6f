#ifndef ORKNET_PARAMS_ANALYTICS_RECORDS_H
#define ORKNET_PARAMS_ANALYTICS_RECORDS_H

// Wire form of the video-analytics records: face, perimeter, line crossing, perimeter
// intrusion, rule counts and working status.
//
// Kinds marked pending() are not read or written yet: their type codes
// answer ORKNET_ERR_FAILED.

#include "params/layout.h"

#include <orknet/orknet_params.h>

namespace ZARIRI {
namespace Params {
namespace Analytics {

using namespace Fields;

inline constexpr RecordKind kFace = pending("CParamFace");
inline constexpr RecordKind kPerimeter = pending("CParamPerimeter");
inline constexpr RecordKind kLineCrossing = pending("CParamLineCrossing");
inline constexpr RecordKind kPerimeterIntrusion = pending("CParamPerimeterIntrusion");
inline constexpr RecordKind kAiAreaRuleNum = pending("CParamAiAreaRuleNum");
inline constexpr RecordKind kWorkingStatus = pending("CParamWorkingStatus");

/** The record kinds of this family. */
inline constexpr const RecordKind *kKinds[] = {
    &kFace,
    &kPerimeter,
    &kLineCrossing,
    &kPerimeterIntrusion,
    &kAiAreaRuleNum,
    &kWorkingStatus,
};

} // namespace Analytics
} // namespace Params
} // namespace ZARIRI

#endif
