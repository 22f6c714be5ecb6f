/*
 * orknet — PTZ records (ORKNET_CFG_PTZ, _PRESET, _TOUR, _TRACK, _PTZ_TYPE).
 * Conventions as in <orknet/orknet_params.h>, which includes this header;
 * include that header instead.
 */
#ifndef ORKNET_PARAMS_PTZ_H
#define ORKNET_PARAMS_PTZ_H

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

#endif /* ORKNET_PARAMS_PTZ_H */
