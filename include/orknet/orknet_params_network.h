/*
 * orknet — Network and service records (ORKNET_CFG_NET, _ETH, _DDNS, _NTP, _FTP, _SMTP, _RTSP,
 * _RTMP, _ONVIF, Wi-Fi, ...).
 * Conventions as in <orknet/orknet_params.h>, which includes this header;
 * include that header instead.
 *
 * Lists of variable length (Wi-Fi scan, connected clients, RTMP addresses)
 * have a fixed array length here (ORKNET_WIFI_SCAN_MAX, ...). A get never
 * writes an entry beyond that length or beyond the buffer size the caller
 * passes, and a count field holds the number of entries actually filled, so
 * a caller walking `count` entries stays inside what the get wrote.
 *
 * Password fields (pwd, psw, pwdex) hold plain text: a get stores the
 * deciphered text (terminated only when shorter than the field), a set
 * enciphers the whole field.
 */
#ifndef ORKNET_PARAMS_NETWORK_H
#define ORKNET_PARAMS_NETWORK_H

#ifndef ORKNET_PARAMS_H
#error "include <orknet/orknet_params.h> instead"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** Access points a ParamWifiScan holds. */
#define ORKNET_WIFI_SCAN_MAX 64
/** Clients a ParamWifiApConnect holds. */
#define ORKNET_WIFI_CLIENTS_MAX 32
/** RTMP addresses per video channel: entry = channel * 6 + stream type. */
#define ORKNET_RTMP_STREAMS 6
/** Video channels a ParamRtmp holds addresses for. */
#define ORKNET_RTMP_CHANNELS 4
/** RTMP addresses a ParamRtmp holds (ORKNET_RTMP_CHANNELS * ORKNET_RTMP_STREAMS). */
#define ORKNET_RTMP_URLS 24

#pragma pack(push, 1)

/**
 * ORKNET_CFG_NET: the service ports. A set writes multicast_ttl and the
 * listen, http, update and https ports; multicast_port, oldlisten and the
 * broken-link fields are read only.
 */
typedef struct ParamNet {
    uint16_t listen;             /**< SDK listen port */
    uint16_t http;
    uint8_t  reserved0[4];
    uint16_t multicast_port;     /**< get only */
    uint16_t update;             /**< firmware update port */
    uint8_t  reserved1[8];
    uint8_t  broken_detect;      /**< get only: network-loss detection on */
    uint8_t  reserved2;
    uint16_t multicast_ttl;
    uint16_t oldlisten;          /**< get only */
    uint16_t https;
    uint32_t broken_ip;          /**< get only: IPv4, host order; address probed for the link */
} ParamNet;

/**
 * ORKNET_CFG_ETH: the wired interface. Addresses are IPv4 in host order
 * (written as dotted text); the IPv6 ones are texts. A set re-addresses the
 * device.
 */
typedef struct ParamEth {
    uint32_t ip;
    uint32_t submask;
    uint32_t gateway;
    uint8_t  reserved0[6];
    uint8_t  ondhcp;             /**< address from DHCP */
    uint8_t  dns_ondhcp;         /**< name servers from DHCP */
    uint8_t  reserved1[4];
    uint32_t dns1;
    uint32_t dns2;
    char     ip6[48];
    char     submask6[48];
    char     gateway6[48];
    uint8_t  dhcp_mode;
    uint8_t  reserved2;
    uint16_t dhcp_fixed_time;
    char     hostname[32];
} ParamEth;

/**
 * ORKNET_CFG_OEM_ETH: the vendor MAC address. A get stores it only when the
 * device sends six numbers joined by dashes ("00-1A-2B-3C-4D-5E"); a set
 * writes it with colons, upper case.
 */
typedef struct ParamOemEth {
    uint8_t mac[6];
} ParamOemEth;

/** ORKNET_CFG_DDNS: dynamic DNS. */
typedef struct ParamDdns {
    uint8_t  on;
    uint8_t  type;               /**< service provider */
    uint8_t  reserved0[2];
    char     account[64];
    char     name[32];           /**< host name; a get stores at most 30 characters, byte 31 untouched */
    char     pwd[16];            /**< password, plain text */
    uint16_t port;
    uint8_t  reserved1[2];
    uint32_t times;              /**< update interval */
} ParamDdns;

/** ORKNET_CFG_HTTPS: paths of the certificate files on the device. */
typedef struct ParamHttps {
    char crt_path[64];
    char key_path[64];
    char key_pwd_path[64];
} ParamHttps;

/** One address of ParamIpFilter. */
typedef struct ParamIpFilterEntry {
    char    ipaddr[48];          /**< address text; empty: unused */
    uint8_t reserved[16];
} ParamIpFilterEntry;

/**
 * ORKNET_CFG_IPFILTER: the address filter. A get fills filter[i] from the
 * device's filter of id i (0 to 7); a set writes all eight, empty ones
 * included.
 */
typedef struct ParamIpFilter {
    uint8_t            open;
    uint8_t            type;     /**< allow or deny list */
    uint8_t            reserved0[2];
    ParamIpFilterEntry filter[8];
} ParamIpFilter;

/** ORKNET_CFG_WIFIAP: the device's own Wi-Fi access point. */
typedef struct ParamWifiAP {
    uint8_t  on;
    uint8_t  channel;
    uint8_t  connectnum;         /**< get only: clients connected */
    uint8_t  reserved0;
    uint32_t gateway;            /**< IPv4, host order */
    char     ssid[64];
    char     pwd[64];            /**< password, plain text (all 64 bytes may be used) */
} ParamWifiAP;

/** ORKNET_CFG_WIFISTA: the device as a Wi-Fi client, with a second network (the fields ending in ex). */
typedef struct ParamWifiSTA {
    uint8_t  on;
    uint8_t  authtype;
    uint8_t  pairwise;
    uint8_t  watchap;
    uint32_t ip;                 /**< IPv4, host order */
    uint32_t submask;
    uint32_t gateway;
    uint8_t  ipdhcp;
    uint8_t  dnsdhcp;
    uint8_t  reserved0[2];
    uint32_t dns1;
    uint32_t dns2;
    char     ssid[64];
    char     pwd[64];            /**< password, plain text (all 64 bytes may be used) */
    char     ssidex[64];
    char     pwdex[64];          /**< password, plain text (all 64 bytes may be used) */
    uint8_t  authtypeex;
    uint8_t  pairwiseex;
    uint8_t  status;             /**< get only: connection state */
} ParamWifiSTA;

/** One access point of ParamWifiScan. */
typedef struct ParamWifiScanEntry {
    char     ssid[64];
    uint8_t  mac[6];
    uint8_t  wpatype;
    uint8_t  cipher;
    uint32_t channel;
    uint32_t strength;
    uint8_t  reserved[68];
} ParamWifiScanEntry;

/**
 * ORKNET_CFG_WIFI_SCAN (read only): the access points the device sees, in
 * the device's order. count is the number of entries filled: at most
 * ORKNET_WIFI_SCAN_MAX, also when the device lists more.
 */
typedef struct ParamWifiScan {
    uint32_t           count;
    uint8_t            reserved0[8];
    ParamWifiScanEntry ap[ORKNET_WIFI_SCAN_MAX];
} ParamWifiScan;

/** One client of ParamWifiApConnect. */
typedef struct ParamWifiApConnectEntry {
    uint32_t ipaddr;             /**< IPv4, host order */
    uint8_t  mac[6];
    uint8_t  reserved[70];
} ParamWifiApConnectEntry;

/**
 * ORKNET_CFG_WIFI_APCONNECT (read only): the clients of the device's access
 * point. count is the number of entries filled (at most
 * ORKNET_WIFI_CLIENTS_MAX).
 */
typedef struct ParamWifiApConnect {
    uint32_t                count;
    uint8_t                 reserved0[8];
    ParamWifiApConnectEntry connect[ORKNET_WIFI_CLIENTS_MAX];
} ParamWifiApConnect;

/** A daylight-saving change of ParamNtp: the week_index-th week day `week` of month, at hour:minute. */
typedef struct ParamNtpRule {
    uint8_t month;
    uint8_t week_index;
    uint8_t week;
    uint8_t hour;
    uint8_t minute;
} ParamNtpRule;

/** ORKNET_CFG_NTP: time synchronisation and daylight saving. */
typedef struct ParamNtp {
    uint8_t      on;
    uint8_t      clientindex;
    uint8_t      summer_on;      /**< daylight saving on */
    uint8_t      reftime;
    float        timezone;       /**< hours from UTC, written with 2 decimals */
    char         server[64];
    ParamNtpRule begin;          /**< daylight saving starts */
    ParamNtpRule end;            /**< daylight saving ends */
    uint16_t     advancetime;    /**< minutes the clock moves */
    uint16_t     ntpport;
} ParamNtp;

/** ORKNET_CFG_FTP: the FTP upload target of a channel (the channel word's low half). */
typedef struct ParamFtp {
    char     url[64];
    char     user[32];
    char     psw[16];            /**< password, plain text */
    char     path[128];
    uint16_t port;
} ParamFtp;

/** ORKNET_CFG_FTP_TEST (read only): the result of the last FTP test. */
typedef struct ParamFtpTest {
    uint32_t status;
} ParamFtpTest;

/** ORKNET_CFG_SMTP: the mail sender of a channel (the channel word's low half). */
typedef struct ParamSmtp {
    char     hub[64];            /**< mail server */
    char     addr[64];           /**< sender address */
    char     user[32];
    char     psw[16];            /**< password, plain text */
    char     recipient_addr[200];
    char     title[32];
    uint8_t  enable_ssl;
    uint8_t  reserved0;
    uint16_t port;
} ParamSmtp;

/** ORKNET_CFG_SMTP_TEST (read only): the result of the last mail test. */
typedef struct ParamSmtpTest {
    uint32_t status;
} ParamSmtpTest;

/** ORKNET_CFG_RTSP: the RTSP server. */
typedef struct ParamRtsp {
    uint8_t  authorized;
    uint8_t  reserved0;
    uint16_t port;
    char     videoflag[32];
    char     audioflag[32];
    char     audiobackflag[32];
    uint16_t mtu;
    uint16_t rtspsport;          /**< RTSP over TLS */
} ParamRtsp;

/** ORKNET_CFG_RTP: the multicast RTP sender. */
typedef struct ParamRtp {
    uint8_t  enable;
    uint8_t  streamid;
    uint16_t rtpport;
    char     url[64];
    uint16_t mtu;
} ParamRtp;

/** One address of ParamRtmp. */
typedef struct ParamRtmpUrl {
    char    url[256];            /**< "rtmp://server:port/application/stream-id"; empty: unused */
    uint8_t reserved[24];
} ParamRtmpUrl;

/**
 * ORKNET_CFG_RTMP: the RTMP publishing addresses. url[ch * 6 + streamtype]
 * holds the address of channel ch, stream type streamtype; a get fills
 * the entries the device lists (channels 0 to ORKNET_RTMP_CHANNELS - 1), a
 * set writes stream types 0, 1 and 2 of channel 0 (url[0] to url[2]). With a
 * stream half of 0 the channel word reads and writes the short form
 * ("rtmp"), otherwise the extended one ("rtmpex"), whose stream id may
 * carry any text.
 */
typedef struct ParamRtmp {
    uint8_t      on;
    uint8_t      reserved0[63];
    ParamRtmpUrl url[ORKNET_RTMP_URLS];
} ParamRtmp;

/** ORKNET_CFG_ONVIF: the ONVIF service. */
typedef struct ParamOnvif {
    uint8_t  on;
    uint8_t  enabletalk;
    uint8_t  synctime;
    uint8_t  syncparam;
    uint8_t  reserved0[2];
    uint8_t  enablemeta;
    uint8_t  authorized;
    char     companyname[32];
    char     hostname[32];
    char     location[48];
    uint32_t wlanip;             /**< IPv4, host order */
    uint8_t  compatiblemode;
} ParamOnvif;

/**
 * ORKNET_CFG_ONVIFEX: the identity the ONVIF service reports. A set writes
 * only the texts that are not empty; firmware is read only.
 */
typedef struct ParamOnvifEx {
    char manufacturer[32];
    char hardware_name[32];
    char hardware_id[32];
    char firmware[48];           /**< get only */
} ParamOnvifEx;

/** ORKNET_CFG_MOBILE: push notices to the mobile application. A set writes on only. */
typedef struct ParamMobile {
    uint8_t on;
    uint8_t sendalarm;           /**< get only */
    uint8_t reserved0[2];
    char    cuid[64];            /**< get only: the device's id with the push service */
} ParamMobile;

/** ORKNET_CFG_MOBILE_CUID (read only): the device's id with the push service. */
typedef struct ParamMobileCuid {
    char cuid[256];
} ParamMobileCuid;

/** ORKNET_CFG_HIK: the first platform-access service. */
typedef struct ParamHik {
    uint8_t  on;
    uint8_t  authorized;
    uint16_t port;
    uint8_t  reserved0[2];
    uint16_t dataport;
} ParamHik;

/** ORKNET_CFG_MEARI: the second platform-access service. */
typedef struct ParamMeari {
    uint8_t  on;
    uint8_t  authorized;
    uint16_t port;
} ParamMeari;

/** ORKNET_CFG_NAS: the network storage of a channel (the channel word's low half). */
typedef struct ParamNas {
    char     server[64];
    char     path[128];
    uint32_t file_system;
} ParamNas;

/** ORKNET_CFG_UART: the serial port of a channel (the channel word's low half). */
typedef struct ParamUart {
    uint32_t buadrate;           /**< bits per second (the device's spelling) */
    uint8_t  databit;
    uint8_t  stopbit;
    uint8_t  parity;
    uint8_t  flowctrl;
    char     devname[64];
    uint8_t  gpio;
    uint8_t  useptz;
} ParamUart;

/** ORKNET_CFG_ALARM_CENTER: the alarm centre the device reports to. */
typedef struct ParamAlarmCenter {
    uint8_t  open;
    uint16_t port;               /**< read in base 10 */
    uint8_t  reserved0[9];
    char     domain[64];
} ParamAlarmCenter;

#pragma pack(pop)

ORKNET_CHECK_SIZE(ParamNet, 32);
ORKNET_CHECK_OFFSET(ParamNet, http, 2);
ORKNET_CHECK_OFFSET(ParamNet, multicast_port, 8);
ORKNET_CHECK_OFFSET(ParamNet, update, 10);
ORKNET_CHECK_OFFSET(ParamNet, broken_detect, 20);
ORKNET_CHECK_OFFSET(ParamNet, multicast_ttl, 22);
ORKNET_CHECK_OFFSET(ParamNet, oldlisten, 24);
ORKNET_CHECK_OFFSET(ParamNet, https, 26);
ORKNET_CHECK_OFFSET(ParamNet, broken_ip, 28);

ORKNET_CHECK_SIZE(ParamEth, 212);
ORKNET_CHECK_OFFSET(ParamEth, submask, 4);
ORKNET_CHECK_OFFSET(ParamEth, gateway, 8);
ORKNET_CHECK_OFFSET(ParamEth, ondhcp, 18);
ORKNET_CHECK_OFFSET(ParamEth, dns_ondhcp, 19);
ORKNET_CHECK_OFFSET(ParamEth, dns1, 24);
ORKNET_CHECK_OFFSET(ParamEth, dns2, 28);
ORKNET_CHECK_OFFSET(ParamEth, ip6, 32);
ORKNET_CHECK_OFFSET(ParamEth, submask6, 80);
ORKNET_CHECK_OFFSET(ParamEth, gateway6, 128);
ORKNET_CHECK_OFFSET(ParamEth, dhcp_mode, 176);
ORKNET_CHECK_OFFSET(ParamEth, dhcp_fixed_time, 178);
ORKNET_CHECK_OFFSET(ParamEth, hostname, 180);

ORKNET_CHECK_SIZE(ParamOemEth, 6);

ORKNET_CHECK_SIZE(ParamDdns, 124);
ORKNET_CHECK_OFFSET(ParamDdns, type, 1);
ORKNET_CHECK_OFFSET(ParamDdns, account, 4);
ORKNET_CHECK_OFFSET(ParamDdns, name, 68);
ORKNET_CHECK_OFFSET(ParamDdns, pwd, 100);
ORKNET_CHECK_OFFSET(ParamDdns, port, 116);
ORKNET_CHECK_OFFSET(ParamDdns, times, 120);

ORKNET_CHECK_SIZE(ParamHttps, 192);
ORKNET_CHECK_OFFSET(ParamHttps, key_path, 64);
ORKNET_CHECK_OFFSET(ParamHttps, key_pwd_path, 128);

ORKNET_CHECK_SIZE(ParamIpFilterEntry, 64);
ORKNET_CHECK_SIZE(ParamIpFilter, 516);
ORKNET_CHECK_OFFSET(ParamIpFilter, type, 1);
ORKNET_CHECK_OFFSET(ParamIpFilter, filter, 4);

ORKNET_CHECK_SIZE(ParamWifiAP, 136);
ORKNET_CHECK_OFFSET(ParamWifiAP, channel, 1);
ORKNET_CHECK_OFFSET(ParamWifiAP, connectnum, 2);
ORKNET_CHECK_OFFSET(ParamWifiAP, gateway, 4);
ORKNET_CHECK_OFFSET(ParamWifiAP, ssid, 8);
ORKNET_CHECK_OFFSET(ParamWifiAP, pwd, 72);

ORKNET_CHECK_SIZE(ParamWifiSTA, 287);
ORKNET_CHECK_OFFSET(ParamWifiSTA, watchap, 3);
ORKNET_CHECK_OFFSET(ParamWifiSTA, ip, 4);
ORKNET_CHECK_OFFSET(ParamWifiSTA, submask, 8);
ORKNET_CHECK_OFFSET(ParamWifiSTA, gateway, 12);
ORKNET_CHECK_OFFSET(ParamWifiSTA, ipdhcp, 16);
ORKNET_CHECK_OFFSET(ParamWifiSTA, dnsdhcp, 17);
ORKNET_CHECK_OFFSET(ParamWifiSTA, dns1, 20);
ORKNET_CHECK_OFFSET(ParamWifiSTA, dns2, 24);
ORKNET_CHECK_OFFSET(ParamWifiSTA, ssid, 28);
ORKNET_CHECK_OFFSET(ParamWifiSTA, pwd, 92);
ORKNET_CHECK_OFFSET(ParamWifiSTA, ssidex, 156);
ORKNET_CHECK_OFFSET(ParamWifiSTA, pwdex, 220);
ORKNET_CHECK_OFFSET(ParamWifiSTA, authtypeex, 284);
ORKNET_CHECK_OFFSET(ParamWifiSTA, pairwiseex, 285);
ORKNET_CHECK_OFFSET(ParamWifiSTA, status, 286);

ORKNET_CHECK_SIZE(ParamWifiScanEntry, 148);
ORKNET_CHECK_OFFSET(ParamWifiScanEntry, mac, 64);
ORKNET_CHECK_OFFSET(ParamWifiScanEntry, wpatype, 70);
ORKNET_CHECK_OFFSET(ParamWifiScanEntry, cipher, 71);
ORKNET_CHECK_OFFSET(ParamWifiScanEntry, channel, 72);
ORKNET_CHECK_OFFSET(ParamWifiScanEntry, strength, 76);
ORKNET_CHECK_OFFSET(ParamWifiScan, ap, 12);
ORKNET_CHECK_SIZE(ParamWifiScan, 12 + 148 * ORKNET_WIFI_SCAN_MAX);

ORKNET_CHECK_SIZE(ParamWifiApConnectEntry, 80);
ORKNET_CHECK_OFFSET(ParamWifiApConnectEntry, mac, 4);
ORKNET_CHECK_OFFSET(ParamWifiApConnect, connect, 12);
ORKNET_CHECK_SIZE(ParamWifiApConnect, 12 + 80 * ORKNET_WIFI_CLIENTS_MAX);

ORKNET_CHECK_SIZE(ParamNtpRule, 5);
ORKNET_CHECK_SIZE(ParamNtp, 86);
ORKNET_CHECK_OFFSET(ParamNtp, clientindex, 1);
ORKNET_CHECK_OFFSET(ParamNtp, summer_on, 2);
ORKNET_CHECK_OFFSET(ParamNtp, reftime, 3);
ORKNET_CHECK_OFFSET(ParamNtp, timezone, 4);
ORKNET_CHECK_OFFSET(ParamNtp, server, 8);
ORKNET_CHECK_OFFSET(ParamNtp, begin, 72);
ORKNET_CHECK_OFFSET(ParamNtp, end, 77);
ORKNET_CHECK_OFFSET(ParamNtp, advancetime, 82);
ORKNET_CHECK_OFFSET(ParamNtp, ntpport, 84);

ORKNET_CHECK_SIZE(ParamFtp, 242);
ORKNET_CHECK_OFFSET(ParamFtp, user, 64);
ORKNET_CHECK_OFFSET(ParamFtp, psw, 96);
ORKNET_CHECK_OFFSET(ParamFtp, path, 112);
ORKNET_CHECK_OFFSET(ParamFtp, port, 240);

ORKNET_CHECK_SIZE(ParamFtpTest, 4);

ORKNET_CHECK_SIZE(ParamSmtp, 412);
ORKNET_CHECK_OFFSET(ParamSmtp, addr, 64);
ORKNET_CHECK_OFFSET(ParamSmtp, user, 128);
ORKNET_CHECK_OFFSET(ParamSmtp, psw, 160);
ORKNET_CHECK_OFFSET(ParamSmtp, recipient_addr, 176);
ORKNET_CHECK_OFFSET(ParamSmtp, title, 376);
ORKNET_CHECK_OFFSET(ParamSmtp, enable_ssl, 408);
ORKNET_CHECK_OFFSET(ParamSmtp, port, 410);

ORKNET_CHECK_SIZE(ParamSmtpTest, 4);

ORKNET_CHECK_SIZE(ParamRtsp, 104);
ORKNET_CHECK_OFFSET(ParamRtsp, port, 2);
ORKNET_CHECK_OFFSET(ParamRtsp, videoflag, 4);
ORKNET_CHECK_OFFSET(ParamRtsp, audioflag, 36);
ORKNET_CHECK_OFFSET(ParamRtsp, audiobackflag, 68);
ORKNET_CHECK_OFFSET(ParamRtsp, mtu, 100);
ORKNET_CHECK_OFFSET(ParamRtsp, rtspsport, 102);

ORKNET_CHECK_SIZE(ParamRtp, 70);
ORKNET_CHECK_OFFSET(ParamRtp, streamid, 1);
ORKNET_CHECK_OFFSET(ParamRtp, rtpport, 2);
ORKNET_CHECK_OFFSET(ParamRtp, url, 4);
ORKNET_CHECK_OFFSET(ParamRtp, mtu, 68);

ORKNET_CHECK_SIZE(ParamRtmpUrl, 280);
ORKNET_CHECK_OFFSET(ParamRtmp, url, 64);
ORKNET_CHECK_SIZE(ParamRtmp, 64 + 280 * ORKNET_RTMP_URLS);
ORKNET_STATIC_ASSERT(ORKNET_RTMP_URLS == ORKNET_RTMP_CHANNELS * ORKNET_RTMP_STREAMS, "six addresses per channel");

ORKNET_CHECK_SIZE(ParamOnvif, 125);
ORKNET_CHECK_OFFSET(ParamOnvif, syncparam, 3);
ORKNET_CHECK_OFFSET(ParamOnvif, enablemeta, 6);
ORKNET_CHECK_OFFSET(ParamOnvif, authorized, 7);
ORKNET_CHECK_OFFSET(ParamOnvif, companyname, 8);
ORKNET_CHECK_OFFSET(ParamOnvif, hostname, 40);
ORKNET_CHECK_OFFSET(ParamOnvif, location, 72);
ORKNET_CHECK_OFFSET(ParamOnvif, wlanip, 120);
ORKNET_CHECK_OFFSET(ParamOnvif, compatiblemode, 124);

ORKNET_CHECK_SIZE(ParamOnvifEx, 144);
ORKNET_CHECK_OFFSET(ParamOnvifEx, hardware_name, 32);
ORKNET_CHECK_OFFSET(ParamOnvifEx, hardware_id, 64);
ORKNET_CHECK_OFFSET(ParamOnvifEx, firmware, 96);

ORKNET_CHECK_SIZE(ParamMobile, 68);
ORKNET_CHECK_OFFSET(ParamMobile, sendalarm, 1);
ORKNET_CHECK_OFFSET(ParamMobile, cuid, 4);

ORKNET_CHECK_SIZE(ParamMobileCuid, 256);

ORKNET_CHECK_SIZE(ParamHik, 8);
ORKNET_CHECK_OFFSET(ParamHik, authorized, 1);
ORKNET_CHECK_OFFSET(ParamHik, port, 2);
ORKNET_CHECK_OFFSET(ParamHik, dataport, 6);

ORKNET_CHECK_SIZE(ParamMeari, 4);
ORKNET_CHECK_OFFSET(ParamMeari, port, 2);

ORKNET_CHECK_SIZE(ParamNas, 196);
ORKNET_CHECK_OFFSET(ParamNas, path, 64);
ORKNET_CHECK_OFFSET(ParamNas, file_system, 192);

ORKNET_CHECK_SIZE(ParamUart, 74);
ORKNET_CHECK_OFFSET(ParamUart, databit, 4);
ORKNET_CHECK_OFFSET(ParamUart, stopbit, 5);
ORKNET_CHECK_OFFSET(ParamUart, parity, 6);
ORKNET_CHECK_OFFSET(ParamUart, flowctrl, 7);
ORKNET_CHECK_OFFSET(ParamUart, devname, 8);
ORKNET_CHECK_OFFSET(ParamUart, gpio, 72);
ORKNET_CHECK_OFFSET(ParamUart, useptz, 73);

ORKNET_CHECK_SIZE(ParamAlarmCenter, 76);
ORKNET_CHECK_OFFSET(ParamAlarmCenter, port, 1);
ORKNET_CHECK_OFFSET(ParamAlarmCenter, domain, 12);

#ifdef __cplusplus
}
#endif

#endif /* ORKNET_PARAMS_NETWORK_H */
