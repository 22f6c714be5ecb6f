/*
 * orknet — Media and image records (ORKNET_CFG_VIDEO, _OSD, _MASK, _IMG, _ISP, _AE, _AWB,
 * _AUDIO, _ROI, _STITCH, _FISHEYEMASK, _DIGITPTZ) and the capability query.
 * Conventions as in <orknet/orknet_params.h>, which includes this header;
 * include that header instead.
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

#pragma pack(pop)

#ifdef __cplusplus
}
#endif

#endif /* ORKNET_PARAMS_MEDIA_H */
