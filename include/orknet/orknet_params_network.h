/*
 * orknet — Network and service records (ORKNET_CFG_NET, _ETH, _DDNS, _NTP, _FTP, _SMTP, _RTSP,
 * _RTMP, _ONVIF, Wi-Fi, ...).
 * Conventions as in <orknet/orknet_params.h>, which includes this header;
 * include that header instead.
 */
#ifndef ORKNET_PARAMS_NETWORK_H
#define ORKNET_PARAMS_NETWORK_H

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

#endif /* ORKNET_PARAMS_NETWORK_H */
