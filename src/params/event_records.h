#ifndef ORKNET_PARAMS_EVENT_RECORDS_H
#define ORKNET_PARAMS_EVENT_RECORDS_H

// Wire form of the event, alarm and file-list records: motion, digital input, alarm output,
// schemes, actions, action schemes, shield linkage and the file lists.
//
// Kinds marked pending() are not read or written yet: their type codes
// answer ORKNET_ERR_FAILED.

#include "params/layout.h"

#include <orknet/orknet_params.h>

namespace ZARIRI {
namespace Params {
namespace Event {

using namespace Fields;

inline constexpr RecordKind kMotion = pending("CParamMotion");
inline constexpr RecordKind kIO = pending("CParamIO");
inline constexpr RecordKind kDoAlarm = pending("CParamDoAlarm");
inline constexpr RecordKind kScheme = pending("CParamScheme");
inline constexpr RecordKind kAction = pending("CParamAction");
inline constexpr RecordKind kActionScheme = pending("CParamActionScheme");
inline constexpr RecordKind kShieldLinkage = pending("CParamShieldLinkage");
inline constexpr RecordKind kVoiceFile = pending("CParamVoiceFile");
inline constexpr RecordKind kHttpsFile = pending("CParamHttpsFile");
inline constexpr RecordKind kOemFiles = pending("CParamOemFiles");

/** The record kinds of this family. */
inline constexpr const RecordKind *kKinds[] = {
    &kMotion,
    &kIO,
    &kDoAlarm,
    &kScheme,
    &kAction,
    &kActionScheme,
    &kShieldLinkage,
    &kVoiceFile,
    &kHttpsFile,
    &kOemFiles,
};

} // namespace Event
} // namespace Params
} // namespace ZARIRI

#endif
