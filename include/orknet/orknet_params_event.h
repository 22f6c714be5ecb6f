/*
 * orknet — Event, alarm and file-list records (ORKNET_CFG_MOTION, _ALARM_IO, _ALARM_DO,
 * _SCHEME, _ACTION, _ACTSCHEME, _SHIELDLINKAGE and the file lists).
 * Conventions as in <orknet/orknet_params.h>, which includes this header;
 * include that header instead.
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

#pragma pack(pop)

#ifdef __cplusplus
}
#endif

#endif /* ORKNET_PARAMS_EVENT_H */
