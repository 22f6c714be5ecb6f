/*
 * orknet — packed configuration records (ORKNET_GetServerConfig and
 * ORKNET_SetServerConfig buffers), one struct per record kind.
 *
 * Included by <orknet/orknet.h>; include that header instead.
 */
#ifndef ORKNET_PARAMS_H
#define ORKNET_PARAMS_H

#include "orknet_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

#pragma pack(pop)

#ifdef __cplusplus
}
#endif

#endif /* ORKNET_PARAMS_H */
