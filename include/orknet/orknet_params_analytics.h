/*
 * orknet — Video-analytics records (ORKNET_CFG_FACE, _PERIMETER, _LINECROSSING,
 * _PERIMETERINTRUSION, _AI_RULE_NUM, _WORKINGSTATUS).
 * Conventions as in <orknet/orknet_params.h>, which includes this header;
 * include that header instead.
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

#pragma pack(pop)

#ifdef __cplusplus
}
#endif

#endif /* ORKNET_PARAMS_ANALYTICS_H */
