/*
 * Builds constexpr tables that describe each network and service record: rows bind an attribute to
 * a member of a packed struct, rows are grouped into elements, and elements can nest children or
 * repeat by id, by position or by channel. Each element array is passed to record<T>() with its
 * codec class name to make one RecordKind. kKinds then gathers every kind so the whole family can
 * be walked as one list. Offsets in entry and rule rows are relative to their own struct; at()
 * places them within the record. The tables only hold names, offsets, sizes and flags.
 */
#ifndef ORKNET_PARAMS_NETWORK_RECORDS_H
#define ORKNET_PARAMS_NETWORK_RECORDS_H

// Wire form of the network and service records: ports, Ethernet, vendor MAC, DDNS, HTTPS,
// IP filter, Wi-Fi, NTP, FTP, SMTP, RTSP, RTMP, RTP, ONVIF, mobile push,
// platform access, NAS, serial port and alarm centre. Each row names the
// attribute, the member of the packed struct (include/orknet/orknet_params_network.h)
// and the conversion; the order of the rows is the order of the attributes
// in a body.

#include "params/layout.h"
#include "params/stream_url.h"

#include <orknet/orknet_params.h>

namespace ZARIRI {
namespace Params {
namespace Net {

using namespace Fields;

// Short alias for the row builders below; it is undefined again before kKinds, so M does not leak
// into files that include this header.
#define M(Type, member) ORKNET_MEMBER(Type, member)

// ---- CParamNet ------------------------------------------------------------

// "<net multicast_ttl='..'>\n<port listen='..' http='..' update='..' https='..' />\n</net>\n";
// the multicast port, oldlisten and the link-loss fields are only read.
inline constexpr Field kNetPortFields[] = {
    number("listen", M(ParamNet, listen)),
    number("http", M(ParamNet, http)),
    number("update", M(ParamNet, update)),
    number("https", M(ParamNet, https)),
    number("oldlisten", M(ParamNet, oldlisten)).decodeOnly(),
};
// Read into multicast_port; because the multicast element is decode-only, this row never reaches a
// body.
inline constexpr Field kNetMulticastFields[] = {
    number("port", M(ParamNet, multicast_port)),
};
// The port child appears in bodies, but multicast is only read, so a written net element has
// exactly one child, as the sample above shows.
inline constexpr Element kNetChildren[] = {
    element("port", kNetPortFields),
    element("multicast", kNetMulticastFields).decodeOnly(),
};
// Attributes on the net start tag itself. With broken_detect and broken_ip read only, a body's net
// tag carries multicast_ttl alone.
inline constexpr Field kNetFields[] = {
    number("multicast_ttl", M(ParamNet, multicast_ttl)),
    number("broken_detect", M(ParamNet, broken_detect)).decodeOnly(),
    ipv4("broken_ip", M(ParamNet, broken_ip)).decodeOnly(),
};
// Open body: the start tag ends, the children are written inside it, and then the net element is
// closed.
inline constexpr Element kNet_[] = {element("net", kNetFields, Body::Open).withChildren(kNetChildren)};
// Binds ParamNet to the class name "CParamNet"; the text given to describedAs is the one-line
// summary of the kind.
inline constexpr RecordKind kNet = record<ParamNet>("CParamNet", kNet_).describedAs("service ports");

// ---- CParamEth ------------------------------------------------------------

inline constexpr Field kEthDnsFields[] = {
    number("ondhcp", M(ParamEth, dns_ondhcp)),
    ipv4("dns1", M(ParamEth, dns1)),
    ipv4("dns2", M(ParamEth, dns2)),
};
// The dns child has its own ondhcp row, stored in dns_ondhcp. It is kept apart from the eth tag's
// ondhcp, which goes to ondhcp, so the two same-named attributes never collide.
inline constexpr Element kEthChildren[] = {element("dns", kEthDnsFields)};
inline constexpr Field kEthFields[] = {
    number("ondhcp", M(ParamEth, ondhcp)),
    ipv4("ip", M(ParamEth, ip)),
    ipv4("submask", M(ParamEth, submask)),
    ipv4("gateway", M(ParamEth, gateway)),
    text("ip6", M(ParamEth, ip6)),
    text("submask6", M(ParamEth, submask6)),
    text("gateway6", M(ParamEth, gateway6)),
    text("hostname", M(ParamEth, hostname)),
    number("dhcp_mode", M(ParamEth, dhcp_mode)),
    number("dhcp_fixed_time", M(ParamEth, dhcp_fixed_time)),
};
// Attributes first, in the row order above, then the dns child inside the open element.
inline constexpr Element kEth_[] = {element("eth", kEthFields, Body::OpenSpaced).withChildren(kEthChildren)};
// Unlike CParamNet, this kind also sets rootBare, which changes how its body's root closes.
inline constexpr RecordKind kEth =
    record<ParamEth>("CParamEth", kEth_).rootBare().describedAs("wired interface: addresses, DHCP, DNS");

// ---- CParamOemEth ---------------------------------------------------------

// Read with dashes between the numbers, written with colons.
inline constexpr Field kOemEthFields[] = {mac("mac", M(ParamOemEth, mac)).dashes()};
// A single attribute inside an element whose body opens; it has no children.
inline constexpr Element kOemEth_[] = {element("oemeth", kOemEthFields, Body::OpenSpaced)};
// rootBare, like the wired-interface record.
inline constexpr RecordKind kOemEth =
    record<ParamOemEth>("CParamOemEth", kOemEth_).rootBare().describedAs("vendor MAC address");

// ---- CParamDdns -----------------------------------------------------------

inline constexpr Field kDdnsFields[] = {
    number("on", M(ParamDdns, on)),
    number("type", M(ParamDdns, type)),
    text("account", M(ParamDdns, account)),
    number("port", M(ParamDdns, port)),
    text("name", M(ParamDdns, name), 31),
    password("pwd", M(ParamDdns, pwd)),
    number("times", M(ParamDdns, times)),
};
// The start tag closes without a Body argument, so this element has no content.
inline constexpr Element kDdns_[] = {element("ddns", kDdnsFields)};
// Only name passes an explicit bound (31) to text(); the other text rows here pass none.
inline constexpr RecordKind kDdns = record<ParamDdns>("CParamDdns", kDdns_).describedAs("dynamic DNS");

// ---- CParamHttps ----------------------------------------------------------

inline constexpr Field kHttpsFields[] = {
    text("crt_path", M(ParamHttps, crt_path)),
    text("key_path", M(ParamHttps, key_path)),
    text("key_pwd_path", M(ParamHttps, key_pwd_path)),
};
// Open body with no children, so the three paths sit on the start tag of an otherwise empty open
// element.
inline constexpr Element kHttps_[] = {element("https", kHttpsFields, Body::Open)};
// Holds paths only; the certificate contents are not part of the record.
inline constexpr RecordKind kHttps =
    record<ParamHttps>("CParamHttps", kHttps_).describedAs("HTTPS certificate paths");

// ---- CParamIpFilter -------------------------------------------------------

// A filter's id picks its entry; a body writes all eight, empty ones included.
inline constexpr Field kIpFilterEntryFields[] = {
    indexArg("id"),
    text("ipaddr", M(ParamIpFilterEntry, ipaddr)),
};
// Eight slots, each sizeof(ParamIpFilterEntry) bytes apart, starting at offsetof(ParamIpFilter,
// filter). The id attribute picks the slot, so slot k starts at filter + k * sizeof(entry).
// indexArg has no member, so the id is carried by the slot's place, not stored in the entry.
inline constexpr Element kIpFilterChildren[] = {
    element("filter", kIpFilterEntryFields)
        .byId("id", 8, uint16_t(sizeof(ParamIpFilterEntry)))
        .at(uint16_t(offsetof(ParamIpFilter, filter))),
};
// Written on the ipfilter start tag, before the eight filter children.
inline constexpr Field kIpFilterFields[] = {
    number("open", M(ParamIpFilter, open)),
    number("type", M(ParamIpFilter, type)),
};
// Open body: attributes, then the filter children, then the closing tag.
inline constexpr Element kIpFilter_[] = {
    element("ipfilter", kIpFilterFields, Body::Open).withChildren(kIpFilterChildren),
};
// The summary's count of eight matches the byId count above; change both together.
inline constexpr RecordKind kIpFilter =
    record<ParamIpFilter>("CParamIpFilter", kIpFilter_).describedAs("address filter (8 addresses by id)");

// ---- CParamWifiAP, CParamWifiSTA ----------------------------------------------------

inline constexpr Field kWifiApFields[] = {
    number("on", M(ParamWifiAP, on)),
    number("channel", M(ParamWifiAP, channel)),
    number("connectnum", M(ParamWifiAP, connectnum)).decodeOnly(),
    ipv4("gateway", M(ParamWifiAP, gateway)),
    text("ssid", M(ParamWifiAP, ssid)),
    password("pwd", M(ParamWifiAP, pwd)),
};
// Single element; connectnum is only read, so a body omits it.
inline constexpr Element kWifiAP_[] = {element("wifiap", kWifiApFields)};
// rootBare, like the other interface records.
inline constexpr RecordKind kWifiAP =
    record<ParamWifiAP>("CParamWifiAP", kWifiAP_).rootBare().describedAs("the device's Wi-Fi access point");

// Two sets of network settings. The second set's rows run ssidex, pwdex, authtypeex, pairwiseex,
// an order different from the first set's, and bodies follow the rows, so reordering them changes
// the wire order. status is only read.
inline constexpr Field kWifiStaFields[] = {
    number("on", M(ParamWifiSTA, on)),
    number("authtype", M(ParamWifiSTA, authtype)),
    number("pairwise", M(ParamWifiSTA, pairwise)),
    number("watchap", M(ParamWifiSTA, watchap)),
    text("ssid", M(ParamWifiSTA, ssid)),
    password("pwd", M(ParamWifiSTA, pwd)),
    text("ssidex", M(ParamWifiSTA, ssidex)),
    password("pwdex", M(ParamWifiSTA, pwdex)),
    number("authtypeex", M(ParamWifiSTA, authtypeex)),
    number("pairwiseex", M(ParamWifiSTA, pairwiseex)),
    number("ipdhcp", M(ParamWifiSTA, ipdhcp)),
    ipv4("ip", M(ParamWifiSTA, ip)),
    ipv4("submask", M(ParamWifiSTA, submask)),
    ipv4("gateway", M(ParamWifiSTA, gateway)),
    number("dnsdhcp", M(ParamWifiSTA, dnsdhcp)),
    ipv4("dns1", M(ParamWifiSTA, dns1)),
    ipv4("dns2", M(ParamWifiSTA, dns2)),
    number("status", M(ParamWifiSTA, status)).decodeOnly(),
};
// Spaced open body with no children.
inline constexpr Element kWifiSTA_[] = {element("wifista", kWifiStaFields, Body::OpenSpaced)};
// rootBare, like the access-point record.
inline constexpr RecordKind kWifiSTA =
    record<ParamWifiSTA>("CParamWifiSTA", kWifiSTA_).rootBare().describedAs("the device as a Wi-Fi client");

// ---- CParamWifiScan, CParamWifiApConnect -------------------------------------------

// Lists by position; the count holds the entries filled, never more than the array.
inline constexpr Field kWifiScanEntryFields[] = {
    text("ssid", M(ParamWifiScanEntry, ssid)),
    mac("mac", M(ParamWifiScanEntry, mac)).keepLowBit(),
    number("wpatype", M(ParamWifiScanEntry, wpatype)),
    number("cipher", M(ParamWifiScanEntry, cipher)),
    number("channel", M(ParamWifiScanEntry, channel)),
    number("strength", M(ParamWifiScanEntry, strength)),
};
// Reply nodes fill ap[0], ap[1] and so on, in order, up to ORKNET_WIFI_SCAN_MAX. The number filled
// goes to count, so three ap nodes give count 3 and leave the later entries untouched by this
// list.
inline constexpr Element kWifiScan_[] = {
    element("ap", kWifiScanEntryFields)
        .byPosition(ORKNET_WIFI_SCAN_MAX, uint16_t(sizeof(ParamWifiScanEntry)))
        .at(uint16_t(offsetof(ParamWifiScan, ap)))
        .countInto(uint16_t(offsetof(ParamWifiScan, count))),
};
// readOnly: this kind describes what the device reports and is not meant to be set.
inline constexpr RecordKind kWifiScan = record<ParamWifiScan>("CParamWifiScan", kWifiScan_)
                                            .readOnly()
                                            .describedAs("access points the device sees (read only)");

// Member offsets are relative to ParamWifiApConnectEntry; at() below adds the connect array's
// base.
inline constexpr Field kWifiApConnectEntryFields[] = {
    ipv4("ipaddr", M(ParamWifiApConnectEntry, ipaddr)),
    mac("mac", M(ParamWifiApConnectEntry, mac)).keepLowBit(),
};
// Same positional scheme as the scan list, capped at ORKNET_WIFI_CLIENTS_MAX, with the filled
// count stored in count.
inline constexpr Element kWifiApConnect_[] = {
    element("connect", kWifiApConnectEntryFields)
        .byPosition(ORKNET_WIFI_CLIENTS_MAX, uint16_t(sizeof(ParamWifiApConnectEntry)))
        .at(uint16_t(offsetof(ParamWifiApConnect, connect)))
        .countInto(uint16_t(offsetof(ParamWifiApConnect, count))),
};
// readOnly, like the scan list.
inline constexpr RecordKind kWifiApConnect =
    record<ParamWifiApConnect>("CParamWifiApConnect", kWifiApConnect_)
        .readOnly()
        .describedAs("clients of the device's access point (read only)");

// ---- CParamNtp ------------------------------------------------------------

inline constexpr Field kNtpRuleFields[] = {
    number("month", M(ParamNtpRule, month)),
    number("week_index", M(ParamNtpRule, week_index)),
    number("week", M(ParamNtpRule, week)),
    number("hour", M(ParamNtpRule, hour)),
    number("minute", M(ParamNtpRule, minute)),
};
// begin and end share kNtpRuleFields, whose offsets are relative to ParamNtpRule. at() moves each
// copy onto ParamNtp::begin or ParamNtp::end, so one row list serves both rules. Both elements
// close tight with no content.
inline constexpr Element kNtpSummerChildren[] = {
    element("begin", kNtpRuleFields, Body::EmptyTight).at(uint16_t(offsetof(ParamNtp, begin))),
    element("end", kNtpRuleFields, Body::EmptyTight).at(uint16_t(offsetof(ParamNtp, end))),
};
// on here is stored in summer_on, separate from the ntp tag's on.
inline constexpr Field kNtpSummerFields[] = {
    number("on", M(ParamNtp, summer_on)),
    number("advancetime", M(ParamNtp, advancetime)),
};
// summer opens and holds begin then end, in that order.
inline constexpr Element kNtpChildren[] = {
    element("summer", kNtpSummerFields, Body::Open).withChildren(kNtpSummerChildren),
};
// timezone is the only real-valued row; the others are integers, text or addresses.
inline constexpr Field kNtpFields[] = {
    number("on", M(ParamNtp, on)),
    real("timezone", M(ParamNtp, timezone)),
    number("reftime", M(ParamNtp, reftime)),
    text("server", M(ParamNtp, server)),
    number("clientindex", M(ParamNtp, clientindex)),
    number("ntpport", M(ParamNtp, ntpport)),
};
// Nesting: ntp holds summer, which holds begin and end.
inline constexpr Element kNtp_[] = {element("ntp", kNtpFields, Body::Open).withChildren(kNtpChildren)};
// Plain record with no extra options.
inline constexpr RecordKind kNtp =
    record<ParamNtp>("CParamNtp", kNtp_).describedAs("time server, time zone and daylight saving");

// ---- CParamFtp, CParamSmtp and their tests ---------------------------------------------

inline constexpr Field kFtpFields[] = {
    channelArg("ch"),
    text("url", M(ParamFtp, url)),
    text("user", M(ParamFtp, user)),
    password("psw", M(ParamFtp, psw)),
    number("port", M(ParamFtp, port)),
    text("path", M(ParamFtp, path)),
};
// perChannel plus the member-less channelArg("ch"): each body names the channel it is for, and ch
// is not stored in ParamFtp.
inline constexpr Element kFtp_[] = {element("ftp", kFtpFields, Body::OpenSpaced).perChannel()};
// The channel chosen for a get or set comes from outside this table.
inline constexpr RecordKind kFtp = record<ParamFtp>("CParamFtp", kFtp_).describedAs("FTP upload target per channel");

// Per channel like FTP; ch is the first attribute written, ahead of hub.
inline constexpr Field kSmtpFields[] = {
    channelArg("ch"),
    text("hub", M(ParamSmtp, hub)),
    text("addr", M(ParamSmtp, addr)),
    text("user", M(ParamSmtp, user)),
    password("psw", M(ParamSmtp, psw)),
    text("recipient_addr", M(ParamSmtp, recipient_addr)),
    number("port", M(ParamSmtp, port)),
    text("title", M(ParamSmtp, title)),
    number("enable_ssl", M(ParamSmtp, enable_ssl)),
};
// Spaced open body with no children, one element per channel.
inline constexpr Element kSmtp_[] = {element("smtp", kSmtpFields, Body::OpenSpaced).perChannel()};
// Plain record apart from the per-channel element.
inline constexpr RecordKind kSmtp = record<ParamSmtp>("CParamSmtp", kSmtp_).describedAs("mail sender per channel");

// A single status value.
inline constexpr Field kFtpTestFields[] = {number("status", M(ParamFtpTest, status))};
inline constexpr Element kFtpTest_[] = {element("ftptest", kFtpTestFields)};
// notSettable, where the scan lists use readOnly; these are two different builder calls and each
// is kept as written.
inline constexpr RecordKind kFtpTest = record<ParamFtpTest>("CParamFtpTest", kFtpTest_)
                                           .notSettable()
                                           .describedAs("result of the last FTP test (read only)");

// A single status value, mirroring the FTP test.
inline constexpr Field kSmtpTestFields[] = {number("status", M(ParamSmtpTest, status))};
// Mirrors the FTP test element.
inline constexpr Element kSmtpTest_[] = {element("smtptest", kSmtpTestFields)};
// notSettable, like the FTP test.
inline constexpr RecordKind kSmtpTest = record<ParamSmtpTest>("CParamSmtpTest", kSmtpTest_)
                                            .notSettable()
                                            .describedAs("result of the last mail test (read only)");

// ---- CParamRtsp, CParamRtp, CParamRTMP ----------------------------------------------------

inline constexpr Field kRtspFields[] = {
    number("port", M(ParamRtsp, port)),
    number("rtspsport", M(ParamRtsp, rtspsport)),
    number("authorized", M(ParamRtsp, authorized)),
    number("mtu", M(ParamRtsp, mtu)),
    text("videoflag", M(ParamRtsp, videoflag)),
    text("audioflag", M(ParamRtsp, audioflag)),
    text("audiobackflag", M(ParamRtsp, audiobackflag)),
};
// Single element, no Body argument and no children.
inline constexpr Element kRtsp_[] = {element("rtsp", kRtspFields)};
// Plain record with no extra options.
inline constexpr RecordKind kRtsp = record<ParamRtsp>("CParamRtsp", kRtsp_).describedAs("RTSP server");

// streamid is stored as a plain number next to the port and url.
inline constexpr Field kRtpFields[] = {
    number("enable", M(ParamRtp, enable)),
    number("streamid", M(ParamRtp, streamid)),
    number("rtpport", M(ParamRtp, rtpport)),
    text("url", M(ParamRtp, url)),
    number("mtu", M(ParamRtp, mtu)),
};
// Single element.
inline constexpr Element kRtp_[] = {element("rtp", kRtpFields)};
// rootBare.
inline constexpr RecordKind kRtp =
    record<ParamRtp>("CParamRtp", kRtp_).rootBare().describedAs("multicast RTP sender");

// The url nodes are picked by ch * 6 + streamtype and read and written by
// the address codec (stream_url.h); the row names the entry for the view.
inline constexpr Field kRtmpUrlFields[] = {text("url", M(ParamRtmpUrl, url))};
// Two keys pick an entry: ch (up to ORKNET_RTMP_STREAMS) and streamtype (up to ORKNET_RTMP_URLS).
// For example, ch 1 and streamtype 2 give url[8], at offsetof(url) + 8 * sizeof(ParamRtmpUrl).
// codedBy hands reading and writing to kRtmpUrlCodec, and writeCountOf(3) is passed as it stands.
inline constexpr Element kRtmpChildren[] = {
    element("url", kRtmpUrlFields)
        .byIds("ch", ORKNET_RTMP_STREAMS, "streamtype", ORKNET_RTMP_URLS, uint16_t(sizeof(ParamRtmpUrl)))
        .at(uint16_t(offsetof(ParamRtmp, url)))
        .writeCountOf(3)
        .codedBy(kRtmpUrlCodec),
};
// on is the rtmp tag's only attribute; the addresses are children.
inline constexpr Field kRtmpFields[] = {number("on", M(ParamRtmp, on))};
// Open body wrapping the url children.
inline constexpr Element kRtmp_[] = {element("rtmp", kRtmpFields, Body::Open).withChildren(kRtmpChildren)};
// gbk header and rootBare; the summary records the url indexing and the --stream 1 form.
inline constexpr RecordKind kRtmp = record<ParamRtmp>("CParamRTMP", kRtmp_)
                                        .gbk()
                                        .rootBare()
                                        .describedAs("RTMP addresses (url[ch * 6 + streamtype]; --stream 1: "
                                                     "extended form)");

// ---- CParamOnvif, CParamOnvifEx ---------------------------------------------------------

inline constexpr Field kOnvifFields[] = {
    number("on", M(ParamOnvif, on)),
    number("enabletalk", M(ParamOnvif, enabletalk)),
    number("synctime", M(ParamOnvif, synctime)),
    number("syncparam", M(ParamOnvif, syncparam)),
    number("enablemeta", M(ParamOnvif, enablemeta)),
    number("authorized", M(ParamOnvif, authorized)),
    number("compatiblemode", M(ParamOnvif, compatiblemode)),
    text("companyname", M(ParamOnvif, companyname)),
    text("hostname", M(ParamOnvif, hostname)),
    text("location", M(ParamOnvif, location)),
    ipv4("wlanip", M(ParamOnvif, wlanip)),
};
// Single element named onvif.
inline constexpr Element kOnvif_[] = {element("onvif", kOnvifFields)};
// gbk selects the GBK header instead of UTF-8.
inline constexpr RecordKind kOnvif = record<ParamOnvif>("CParamOnvif", kOnvif_).gbk().describedAs("ONVIF service");

// A body leaves out the texts that are empty.
inline constexpr Field kOnvifExFields[] = {
    text("manufacturer", M(ParamOnvifEx, manufacturer)).omitEmpty(),
    text("hardware_name", M(ParamOnvifEx, hardware_name)).omitEmpty(),
    text("hardware_id", M(ParamOnvifEx, hardware_id)).omitEmpty(),
    text("firmware", M(ParamOnvifEx, firmware)).decodeOnly(),
};
// Same element name as CParamOnvif but a different struct and class name, so the two records stay
// separate kinds. firmware is only read.
inline constexpr Element kOnvifEx_[] = {element("onvif", kOnvifExFields)};
// gbk, like CParamOnvif.
inline constexpr RecordKind kOnvifEx =
    record<ParamOnvifEx>("CParamOnvifEx", kOnvifEx_).gbk().describedAs("identity the ONVIF service reports");

// ---- CParamMobile, CParamMobileCUID ---------------------------------------------------------

inline constexpr Field kMobileFields[] = {
    number("on", M(ParamMobile, on)),
    number("sendalarm", M(ParamMobile, sendalarm)).decodeOnly(),
    text("cuid", M(ParamMobile, cuid)).decodeOnly(),
};
// Only on is written, as the summary says; sendalarm and cuid come from replies.
inline constexpr Element kMobile_[] = {element("mobile", kMobileFields)};
// gbk header.
inline constexpr RecordKind kMobile =
    record<ParamMobile>("CParamMobile", kMobile_).gbk().describedAs("push notices (set: on only)");

// content(): the cuid is the element's text, not an attribute.
inline constexpr Field kMobileCuidFields[] = {text("cuid", M(ParamMobileCuid, cuid)).content()};
// Single element, read only through its text.
inline constexpr Element kMobileCuid_[] = {element("cuid", kMobileCuidFields)};
// readOnly: the id is reported, not set.
inline constexpr RecordKind kMobileCuid = record<ParamMobileCuid>("CParamMobileCUID", kMobileCuid_)
                                              .readOnly()
                                              .describedAs("push-service id (read only)");

// ---- CParamHik, CParamMeari -----------------------------------------------------------------

inline constexpr Field kHikFields[] = {
    number("on", M(ParamHik, on)),
    number("authorized", M(ParamHik, authorized)),
    number("port", M(ParamHik, port)),
    number("dataport", M(ParamHik, dataport)),
};
// Single element with four number rows.
inline constexpr Element kHik_[] = {element("hik", kHikFields)};
// rootBare.
inline constexpr RecordKind kHik =
    record<ParamHik>("CParamHik", kHik_).rootBare().describedAs("platform access, first service");

// Same layout as kHikFields without dataport.
inline constexpr Field kMeariFields[] = {
    number("on", M(ParamMeari, on)),
    number("authorized", M(ParamMeari, authorized)),
    number("port", M(ParamMeari, port)),
};
// Single element.
inline constexpr Element kMeari_[] = {element("meari", kMeariFields)};
// rootBare.
inline constexpr RecordKind kMeari =
    record<ParamMeari>("CParamMeari", kMeari_).rootBare().describedAs("platform access, second service");

// ---- CParamNas, CParamUart, CParamAlarmCenter ---------------------------------------------------

inline constexpr Field kNasFields[] = {
    channelArg("ch"),
    text("server", M(ParamNas, server)),
    text("path", M(ParamNas, path)),
    number("file_system", M(ParamNas, file_system)),
};
// Per channel; ch is written first and not stored.
inline constexpr Element kNas_[] = {element("nas", kNasFields, Body::OpenSpaced).perChannel()};
// Plain record apart from the per-channel element.
inline constexpr RecordKind kNas = record<ParamNas>("CParamNas", kNas_).describedAs("network storage per channel");

// ch first, then line settings; the row reads "buadrate", and that spelling is both the attribute
// name and the member name.
inline constexpr Field kUartFields[] = {
    channelArg("ch"),
    number("databit", M(ParamUart, databit)),
    number("stopbit", M(ParamUart, stopbit)),
    number("parity", M(ParamUart, parity)),
    number("flowctrl", M(ParamUart, flowctrl)),
    number("buadrate", M(ParamUart, buadrate)),
    text("devname", M(ParamUart, devname)),
    number("gpio", M(ParamUart, gpio)),
    number("useptz", M(ParamUart, useptz)),
};
// Per channel, closed tight with no content.
inline constexpr Element kUart_[] = {element("uart", kUartFields, Body::EmptyTight).perChannel()};
// Plain record apart from the per-channel element.
inline constexpr RecordKind kUart = record<ParamUart>("CParamUart", kUart_).describedAs("serial port per channel");

// base10() on port only: the port is read in base 10, while the other number rows keep the
// builder's default.
inline constexpr Field kAlarmCenterFields[] = {
    number("open", M(ParamAlarmCenter, open)),
    number("port", M(ParamAlarmCenter, port)).base10(),
    text("domain", M(ParamAlarmCenter, domain)),
};
// Single element.
inline constexpr Element kAlarmCenter_[] = {element("alarmcenter", kAlarmCenterFields)};
// rootBare.
inline constexpr RecordKind kAlarmCenter =
    record<ParamAlarmCenter>("CParamAlarmCenter", kAlarmCenter_).rootBare().describedAs("alarm centre");

#undef M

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
