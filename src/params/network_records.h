#ifndef ORKNET_PARAMS_NETWORK_RECORDS_H
#define ORKNET_PARAMS_NETWORK_RECORDS_H

// Wire form of the network and service records: ports, Ethernet, vendor MAC, DDNS, HTTPS,
// IP filter, Wi-Fi, NTP, FTP, SMTP, RTSP, RTMP, RTP, ONVIF, mobile push,
// platform access, NAS, serial port and alarm centre.
//
// Kinds marked pending() are not read or written yet: their type codes
// answer ORKNET_ERR_FAILED.

#include "params/layout.h"

#include <orknet/orknet_params.h>

namespace ZARIRI {
namespace Params {
namespace Net {

using namespace Fields;

inline constexpr RecordKind kNet = pending("CParamNet");
inline constexpr RecordKind kEth = pending("CParamEth");
inline constexpr RecordKind kOemEth = pending("CParamOemEth");
inline constexpr RecordKind kDdns = pending("CParamDdns");
inline constexpr RecordKind kHttps = pending("CParamHttps");
inline constexpr RecordKind kIpFilter = pending("CParamIpFilter");
inline constexpr RecordKind kWifiAP = pending("CParamWifiAP");
inline constexpr RecordKind kWifiSTA = pending("CParamWifiSTA");
inline constexpr RecordKind kWifiScan = pending("CParamWifiScan");
inline constexpr RecordKind kWifiApConnect = pending("CParamWifiApConnect");
inline constexpr RecordKind kNtp = pending("CParamNtp");
inline constexpr RecordKind kFtp = pending("CParamFtp");
inline constexpr RecordKind kFtpTest = pending("CParamFtpTest");
inline constexpr RecordKind kSmtp = pending("CParamSmtp");
inline constexpr RecordKind kSmtpTest = pending("CParamSmtpTest");
inline constexpr RecordKind kRtsp = pending("CParamRtsp");
inline constexpr RecordKind kRtp = pending("CParamRtp");
inline constexpr RecordKind kRtmp = pending("CParamRTMP");
inline constexpr RecordKind kOnvif = pending("CParamOnvif");
inline constexpr RecordKind kOnvifEx = pending("CParamOnvifEx");
inline constexpr RecordKind kMobile = pending("CParamMobile");
inline constexpr RecordKind kMobileCuid = pending("CParamMobileCUID");
inline constexpr RecordKind kHik = pending("CParamHik");
inline constexpr RecordKind kMeari = pending("CParamMeari");
inline constexpr RecordKind kNas = pending("CParamNas");
inline constexpr RecordKind kUart = pending("CParamUart");
inline constexpr RecordKind kAlarmCenter = pending("CParamAlarmCenter");

/** The record kinds of this family. */
inline constexpr const RecordKind *kKinds[] = {
    &kNet,
    &kEth,
    &kOemEth,
    &kDdns,
    &kHttps,
    &kIpFilter,
    &kWifiAP,
    &kWifiSTA,
    &kWifiScan,
    &kWifiApConnect,
    &kNtp,
    &kFtp,
    &kFtpTest,
    &kSmtp,
    &kSmtpTest,
    &kRtsp,
    &kRtp,
    &kRtmp,
    &kOnvif,
    &kOnvifEx,
    &kMobile,
    &kMobileCuid,
    &kHik,
    &kMeari,
    &kNas,
    &kUart,
    &kAlarmCenter,
};

} // namespace Net
} // namespace Params
} // namespace ZARIRI

#endif
