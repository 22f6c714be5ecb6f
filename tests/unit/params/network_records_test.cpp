// The network and service records: the pinned bodies of the settable ones
// (their closings differ: "</root>" without a line feed, the GBK header,
// child elements) and the reading rules that are easy to get wrong.

#include "params/stream_url.h"

#include "fields/wire.h"
#include "test_support.h"

#include <orknet/orknet_codes.h>
#include <orknet/orknet_params.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace ZARIRI;
using paramtest::bodyOf;
using paramtest::codecOf;
using paramtest::decodeInto;
using paramtest::filled;
using paramtest::hexOf;
using paramtest::Reply;
using paramtest::val;

namespace {

// Checks the network and service record codecs. It pins the full encoded text of each settable
// record, the encode results of the read-only records, and the decoding rules for addresses,
// numbers, enciphered passwords, lists, NTP children and stream URLs. Bodies are pinned whole,
// header included, because records differ in their UTF-8 or GBK header, in whether "</root>" is
// followed by a line feed, and in their child elements. Records are built from zeroed bytes with
// recordOf, encoded through codecOf by class name, and usually decoded with decodeInto into
// marker-filled records. The RTMP tests also call SplitStreamUrl and JoinStreamUrl directly.
const std::string kUtf8 = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
// The GBK header opens the RTMP, ONVIF and mobile bodies.
const std::string kGbk = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n";

// Runs the plain text through Fields::EncipherText and returns the exact attribute text an encode
// should produce for a password, so the tests never spell out cipher text.
std::string enciphered(const char *plain)
{
    return Fields::EncipherText(plain).toStdString();
}

// Copies text into a fixed char array with strncpy, bounded by the array's size, which zero-fills
// any remaining bytes. A text as long as the field leaves no terminator, and the DDNS password
// case relies on that. The static_assert refuses a one-byte field.
template <class T>
void copyText(T &field, const char *text)
{
    static_assert(sizeof field > 1, "a text field");
    std::strncpy(field, text, sizeof field);
}

// ---- bodies -------------------------------------------------------------------

/** One settable record: how it is filled, the arguments and the whole body it gives. */
struct BodyCase
{
    const char *className;
    // The record is kept as raw bytes so cases of different record types fit in one vector.
    std::vector<uint8_t> record;
    uint32_t channel;
    uint32_t stream;
    // The entire expected encode output, header and closing line included.
    std::string body;
};

// Zeroes a T, lets fill set the fields under test, and returns the record's bytes. Because of the
// zeroing, every unset field, padding included, encodes as 0 or as empty text.
template <class T>
std::vector<uint8_t> recordOf(const std::function<void(T &)> &fill)
{
    T record;
    std::memset(&record, 0, sizeof record);
    fill(record);
    const auto *bytes = reinterpret_cast<const uint8_t *>(&record);
    return std::vector<uint8_t>(bytes, bytes + sizeof record);
}

// Lists one case for each settable record and two each for CParamRTMP and CParamOnvifEx, each with
// its channel, stream and complete expected output.
std::vector<BodyCase> bodyCases()
{
    return {
        {"CParamNet", recordOf<ParamNet>([](ParamNet &r) {
             // Only multicast_ttl and the four port attributes reach the body; the fields set on
             // the next line must stay out of it.
             r.listen = 5000, r.http = 80, r.update = 5001, r.https = 443, r.multicast_ttl = 64;
             r.multicast_port = 5002, r.oldlisten = 34567, r.broken_detect = 1, r.broken_ip = 1; // read only
         }),
         0, 0,
         kUtf8 + "<net multicast_ttl='64'>\n<port listen='5000' http='80' update='5001' https='443' />\n</net>\n"
                 "</root>\n"},
        {"CParamEth", recordOf<ParamEth>([](ParamEth &r) {
             r.ip = 0xC0A80101; // 192.168.1.1 in host order
             // Addresses are stored as numbers with the first dotted byte in the high bits and
             // written as dotted quads, so 0xFFFFFF00 is written 255.255.255.0.
             r.submask = 0xFFFFFF00, r.gateway = 0xC0A801FE, r.dns1 = 0x08080808, r.dns2 = 0x01010101;
             r.ondhcp = 0, r.dns_ondhcp = 1, r.dhcp_mode = 2, r.dhcp_fixed_time = 60;
             // The hostname's angle brackets come out as &lt; and &gt;, and the unset gateway6 is
             // still written, empty. This body has no line feed after "</root>".
             copyText(r.ip6, "fe80::1"), copyText(r.submask6, "64"), copyText(r.hostname, "cam<1>");
         }),
         0, 0,
         kUtf8 + "<eth ondhcp='0' ip='192.168.1.1' submask='255.255.255.0' gateway='192.168.1.254' ip6='fe80::1' "
                 "submask6='64' gateway6='' hostname='cam&lt;1&gt;' dhcp_mode='2' dhcp_fixed_time='60' >\n"
                 "<dns ondhcp='1' dns1='8.8.8.8' dns2='1.1.1.1' />\n</eth>\n</root>"},
        {"CParamOemEth", recordOf<ParamOemEth>([](ParamOemEth &r) {
             // The MAC is written in upper case with colon separators, and its first byte 0x03
             // comes out as 03 with no bit changed.
             const uint8_t mac[6] = {0x03, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
             std::memcpy(r.mac, mac, 6);
         }),
         0, 0, kUtf8 + "<oemeth mac='03:1A:2B:3C:4D:5E' >\n</oemeth>\n</root>"},
        {"CParamDdns", recordOf<ParamDdns>([](ParamDdns &r) {
             // account, name and the other fields are written as plain attributes in a
             // self-closing ddns element.
             r.on = 1, r.type = 2, r.port = 80, r.times = 3600;
             copyText(r.account, "me@example.org"), copyText(r.name, "cam.example.org");
             copyText(r.pwd, "0123456789abcdef"); // fills the field: enciphered whole
         }),
         0, 0,
         kUtf8 + "<ddns on='1' type='2' account='me@example.org' port='80' name='cam.example.org' pwd='"
             + enciphered("0123456789abcdef") + "' times='3600' />\n</root>\n"},
        {"CParamHttps", recordOf<ParamHttps>([](ParamHttps &r) {
             copyText(r.crt_path, "/c.crt"), copyText(r.key_path, "/k.key"), copyText(r.key_pwd_path, "/k.pwd");
         }),
         0, 0, kUtf8 + "<https crt_path='/c.crt' key_path='/k.key' key_pwd_path='/k.pwd'>\n</https>\n</root>\n"},
        {"CParamIpFilter", recordOf<ParamIpFilter>([](ParamIpFilter &r) {
             // All eight filter entries are written with their index as id; empty entries get
             // ipaddr=''.
             r.open = 1, r.type = 0;
             copyText(r.filter[2].ipaddr, "10.0.0.7");
         }),
         0, 0,
         kUtf8 + "<ipfilter open='1' type='0'>\n<filter id='0' ipaddr='' />\n<filter id='1' ipaddr='' />\n"
                 "<filter id='2' ipaddr='10.0.0.7' />\n<filter id='3' ipaddr='' />\n<filter id='4' ipaddr='' />\n"
                 "<filter id='5' ipaddr='' />\n<filter id='6' ipaddr='' />\n<filter id='7' ipaddr='' />\n"
                 "</ipfilter>\n</root>\n"},
        {"CParamWifiAP", recordOf<ParamWifiAP>([](ParamWifiAP &r) {
             // connectnum is set but does not appear in the body.
             r.on = 1, r.channel = 6, r.connectnum = 3, r.gateway = 0xC0A80A01;
             copyText(r.ssid, "IPC-AP"), copyText(r.pwd, "apPass1234");
         }),
         0, 0,
         kUtf8 + "<wifiap on='1' channel='6' gateway='192.168.10.1' ssid='IPC-AP' pwd='" + enciphered("apPass1234")
             + "' />\n</root>"},
        {"CParamWifiSTA", recordOf<ParamWifiSTA>([](ParamWifiSTA &r) {
             // status is set but not written. pwdex is empty but still written, and it comes out
             // as ''.
             r.on = 1, r.authtype = 4, r.pairwise = 2, r.watchap = 1, r.authtypeex = 3, r.pairwiseex = 1;
             r.ipdhcp = 0, r.ip = 0xC0A81421, r.submask = 0xFFFFFF00, r.gateway = 0xC0A81401;
             r.dnsdhcp = 1, r.dns1 = 0xC0A81401, r.dns2 = 0x08080404, r.status = 9;
             copyText(r.ssid, "Home"), copyText(r.pwd, "homePass"), copyText(r.ssidex, "Office");
         }),
         0, 0,
         kUtf8 + "<wifista on='1' authtype='4' pairwise='2' watchap='1' ssid='Home' pwd='" + enciphered("homePass")
             + "' ssidex='Office' pwdex='' authtypeex='3' pairwiseex='1' ipdhcp='0' ip='192.168.20.33' "
               "submask='255.255.255.0' gateway='192.168.20.1' dnsdhcp='1' dns1='192.168.20.1' dns2='8.8.4.4' >\n"
               "</wifista>\n</root>"},
        {"CParamNtp", recordOf<ParamNtp>([](ParamNtp &r) {
             // timezone -3.5 is written with two decimals as -3.50. summer_on and advancetime go
             // on the summer child, and the two rules go on begin and end.
             r.on = 1, r.clientindex = 1, r.summer_on = 1, r.reftime = 0, r.timezone = -3.5f, r.ntpport = 123;
             copyText(r.server, "pool.ntp.org");
             // ParamNtpRule's order is month, week_index, week, hour, minute.
             r.begin = ParamNtpRule{3, 2, 0, 2, 0}, r.end = ParamNtpRule{11, 1, 0, 3, 30}, r.advancetime = 60;
         }),
         0, 0,
         kUtf8 + "<ntp on='1' timezone='-3.50' reftime='0' server='pool.ntp.org' clientindex='1' ntpport='123'>\n"
                 "<summer on='1' advancetime='60'>\n"
                 "<begin month='3' week_index='2' week='0' hour='2' minute='0'/>\n"
                 "<end month='11' week_index='1' week='0' hour='3' minute='30'/>\n</summer>\n</ntp>\n</root>\n"},
        {"CParamFtp", recordOf<ParamFtp>([](ParamFtp &r) {
             // The channel argument 1 becomes ch='1', and psw is enciphered while url, user and
             // path are written as they are.
             copyText(r.url, "ftp.example.org"), copyText(r.user, "u"), copyText(r.psw, "ftpPass9");
             copyText(r.path, "/up"), r.port = 21;
         }),
         1, 0,
         kUtf8 + "<ftp ch='1' url='ftp.example.org' user='u' psw='" + enciphered("ftpPass9")
             + "' port='21' path='/up' >\n</ftp>\n</root>\n"},
        {"CParamSmtp", recordOf<ParamSmtp>([](ParamSmtp &r) {
             // The empty psw is written as '', and the ampersand in the title comes out as &amp;.
             copyText(r.hub, "smtp.example.org"), copyText(r.addr, "cam@example.org"), copyText(r.user, "cam");
             copyText(r.recipient_addr, "a@example.org;b@example.org"), copyText(r.title, "Alarm & more");
             r.port = 465, r.enable_ssl = 1;
         }),
         0, 0,
         kUtf8 + "<smtp ch='0' hub='smtp.example.org' addr='cam@example.org' user='cam' psw='' "
                 "recipient_addr='a@example.org;b@example.org' port='465' title='Alarm &amp; more' enable_ssl='1' >\n"
                 "</smtp>\n</root>\n"},
        {"CParamRtsp", recordOf<ParamRtsp>([](ParamRtsp &r) {
             // A self-closing element with the ports, the authorisation flag, the MTU and the
             // three flag texts.
             r.port = 554, r.rtspsport = 322, r.authorized = 1, r.mtu = 1400;
             copyText(r.videoflag, "video"), copyText(r.audioflag, "audio"), copyText(r.audiobackflag, "back");
         }),
         0, 0,
         kUtf8 + "<rtsp port='554' rtspsport='322' authorized='1' mtu='1400' videoflag='video' audioflag='audio' "
                 "audiobackflag='back' />\n</root>\n"},
        {"CParamRtp", recordOf<ParamRtp>([](ParamRtp &r) {
             // Another body that ends without a line feed after "</root>".
             r.enable = 1, r.streamid = 2, r.rtpport = 6000, r.mtu = 1400;
             copyText(r.url, "239.1.1.1");
         }),
         0, 0, kUtf8 + "<rtp enable='1' streamid='2' rtpport='6000' url='239.1.1.1' mtu='1400' />\n</root>"},
        {"CParamRTMP", recordOf<ParamRtmp>([](ParamRtmp &r) {
             // Each URL is split into serverip, port, appname and streamid. Channel 0 gives three
             // url elements for stream types 0 to 2; a missing port is written as 0 and missing
             // parts as ''.
             r.on = 1;
             copyText(r.url[0].url, "rtmp://10.0.0.5:1935/live/cam0");
             copyText(r.url[2].url, "rtmp://host/app");
             copyText(r.url[6].url, "rtmp://10.0.0.5:1935/live/ch1"); // channel 1: not written
         }),
         0, 0,
         kGbk + "<rtmp on='1'>\n"
                "<url ch='0' streamtype='0' serverip='10.0.0.5' port='1935' appname='live' streamid='cam0'></url>"
                "<url ch='0' streamtype='1' serverip='' port='0' appname='' streamid=''></url>"
                "<url ch='0' streamtype='2' serverip='host' port='0' appname='app' streamid=''></url>"
                "</rtmp>\n</root>"},
        {"CParamRTMP", recordOf<ParamRtmp>([](ParamRtmp &r) {
             // With stream 1, the stream part goes into a streamid child as CDATA instead of an
             // attribute, so the "]]>" inside it splits the section. on is written 0 because the
             // zero fill leaves it unset.
             copyText(r.url[0].url, "rtmp://s:1/a/id?k=v&x=]]>y");
         }),
         0, 1,
         kGbk + "<rtmp on='0'>\n"
                "<url ch='0' streamtype='0' serverip='s' port='1' appname='a'><streamid>"
                "<![CDATA[id?k=v&x=]]]]><![CDATA[>y]]></streamid></url>"
                "<url ch='0' streamtype='1' serverip='' port='0' appname=''><streamid><![CDATA[]]></streamid></url>"
                "<url ch='0' streamtype='2' serverip='' port='0' appname=''><streamid><![CDATA[]]></streamid></url>"
                "</rtmp>\n</root>"},
        {"CParamOnvif", recordOf<ParamOnvif>([](ParamOnvif &r) {
             // wlanip 0 is written as an all-zero dotted quad.
             r.on = 1, r.enabletalk = 1, r.synctime = 0, r.syncparam = 1, r.enablemeta = 0, r.authorized = 1;
             r.compatiblemode = 2, r.wlanip = 0;
             copyText(r.companyname, "Maker"), copyText(r.hostname, "cam"), copyText(r.location, "Gate");
         }),
         0, 0,
         kGbk + "<onvif on='1' enabletalk='1' synctime='0' syncparam='1' enablemeta='0' authorized='1' "
                "compatiblemode='2' companyname='Maker' hostname='cam' location='Gate' wlanip='0.0.0.0' />\n</root>\n"},
        {"CParamOnvifEx", recordOf<ParamOnvifEx>([](ParamOnvifEx &r) {
             // firmware is set but not written. The next case, with nothing set, shows that empty
             // text fields are left out entirely.
             copyText(r.hardware_name, "B2540"), copyText(r.hardware_id, "id-1"), copyText(r.firmware, "V1");
         }),
         0, 0, kGbk + "<onvif hardware_name='B2540' hardware_id='id-1' />\n</root>\n"},
        {"CParamOnvifEx", recordOf<ParamOnvifEx>([](ParamOnvifEx &) {}), 0, 0, kGbk + "<onvif />\n</root>\n"},
        {"CParamMobile", recordOf<ParamMobile>([](ParamMobile &r) {
             // Only on reaches the body; sendalarm and the cuid text are not written.
             r.on = 1, r.sendalarm = 1;
             copyText(r.cuid, "read-only");
         }),
         0, 0, kGbk + "<mobile on='1' />\n</root>\n"},
        {"CParamHik", recordOf<ParamHik>([](ParamHik &r) { r.on = 1, r.authorized = 0, r.port = 8000, r.dataport = 8200; }),
         0, 0, kUtf8 + "<hik on='1' authorized='0' port='8000' dataport='8200' />\n</root>"},
        {"CParamMeari", recordOf<ParamMeari>([](ParamMeari &r) { r.on = 0, r.authorized = 1, r.port = 9000; }), 0, 0,
         kUtf8 + "<meari on='0' authorized='1' port='9000' />\n</root>"},
        {"CParamNas", recordOf<ParamNas>([](ParamNas &r) {
             // Attributes are single-quoted, so the apostrophes in path come out as &apos;.
             copyText(r.server, "192.168.1.200"), copyText(r.path, "/v/cam'2'"), r.file_system = 1;
         }),
         2, 0,
         kUtf8 + "<nas ch='2' server='192.168.1.200' path='/v/cam&apos;2&apos;' file_system='1' >\n</nas>\n</root>\n"},
        {"CParamUart", recordOf<ParamUart>([](ParamUart &r) {
             // The body writes buadrate after flowctrl, in its own order, and the element closes
             // without a space before the slash.
             r.buadrate = 9600, r.databit = 8, r.stopbit = 1, r.parity = 0, r.flowctrl = 0, r.gpio = 3, r.useptz = 1;
             copyText(r.devname, "/dev/ttyS1");
         }),
         0, 0,
         kUtf8 + "<uart ch='0' databit='8' stopbit='1' parity='0' flowctrl='0' buadrate='9600' devname='/dev/ttyS1' "
                 "gpio='3' useptz='1'/>\n</root>\n"},
        {"CParamAlarmCenter", recordOf<ParamAlarmCenter>([](ParamAlarmCenter &r) {
             // The body has open, port and domain, with no line feed after "</root>".
             r.open = 1, r.port = 7070;
             copyText(r.domain, "alarm.example.org");
         }),
         0, 0, kUtf8 + "<alarmcenter open='1' port='7070' domain='alarm.example.org' />\n</root>"},
    };
}

// Encodes each case's bytes with its channel and stream and compares the complete output, so
// header, closing and line feeds are all pinned.
TEST(NetworkBodies, EverySettableRecordWritesItsExactBody)
{
    for (const BodyCase &c : bodyCases()) {
        SCOPED_TRACE(c.className);
        QByteArray body;
        ASSERT_EQ(codecOf(c.className)->Encode(c.record.data(), body, c.channel, c.stream), ORKNET_OK);
        EXPECT_EQ(body.toStdString(), c.body);
    }
}

// The scan, AP-connection and mobile CUID records encode to an empty body and return OK. The FTP
// and SMTP test records refuse to encode.
TEST(NetworkBodies, ReadOnlyRecordsEncodeAsDeclared)
{
    struct Expectation
    {
        const char *className;
        int32_t result;
    } const encodes[] = {
        {"CParamWifiScan", ORKNET_OK},        {"CParamWifiApConnect", ORKNET_OK}, {"CParamMobileCUID", ORKNET_OK},
        {"CParamFtpTest", ORKNET_ERR_FAILED}, {"CParamSmtpTest", ORKNET_ERR_FAILED},
    };
    // The same buffer filled with 0x41 is passed to every class.
    const std::vector<uint8_t> record(sizeof(ParamWifiScan), 0x41);
    for (const Expectation &e : encodes) {
        QByteArray body = "previous";
        EXPECT_EQ(codecOf(e.className)->Encode(record.data(), body, 0, 0), e.result) << e.className;
        if (e.result == ORKNET_OK) {
            // An OK encode clears the preset "previous" text instead of appending to it.
            EXPECT_TRUE(body.isEmpty()) << e.className;
        }
    }
}

// ---- reading ------------------------------------------------------------------

TEST(NetworkReading, AddressesChildrenAndReadOnlyAttributes)
{
    // Dotted quads become numbers and an unparsable one becomes all ones. An absent attribute
    // keeps the marker, the host name is cut to 31 characters, and a 0x prefix is read as
    // hexadecimal.
    ParamEth eth = filled<ParamEth>(0xEE);
    ASSERT_EQ(decodeInto("CParamEth",
                         "<root><eth ondhcp='1' ip='192.168.1.1' submask='255.255.0.0' gateway='bad' ip6='fe80::2' "
                         "hostname='a-host-name-longer-than-thirty-one-chars' dhcp_fixed_time='0x3C'>"
                         "<dns ondhcp='0' dns1='8.8.8.8'/></eth></root>",
                         eth),
              ORKNET_OK);
    EXPECT_EQ(val(eth.ip), 0xC0A80101u);
    EXPECT_EQ(val(eth.submask), 0xFFFF0000u);
    EXPECT_EQ(val(eth.gateway), 0xFFFFFFFFu) << "an unparsable address reads as all ones";
    EXPECT_EQ(eth.ondhcp, 1);
    EXPECT_EQ(eth.dns_ondhcp, 0);
    EXPECT_EQ(val(eth.dns1), 0x08080808u);
    EXPECT_EQ(val(eth.dns2), 0xEEEEEEEEu) << "absent: unchanged";
    EXPECT_STREQ(eth.ip6, "fe80::2");
    EXPECT_EQ(std::string(eth.hostname), std::string("a-host-name-longer-than-thirty-one-chars", 31));
    // "0x3C" reads as 60, so this number is parsed with base detection.
    EXPECT_EQ(val(eth.dhcp_fixed_time), 60);
    EXPECT_EQ(hexOf(eth.reserved0), "eeeeeeeeeeee");

    // listen, http, update, oldlisten and https come from the port child and multicast_port from
    // the multicast child. broken_detect and broken_ip are decoded even though the encode leaves
    // them out.
    ParamNet net = filled<ParamNet>(0);
    ASSERT_EQ(decodeInto("CParamNet",
                         "<root><net broken_detect='1' multicast_ttl='64' broken_ip='192.168.1.1'>"
                         "<port listen='5000' http='80' update='5001' oldlisten='34567' https='443'/>"
                         "<multicast port='5002'/></net></root>",
                         net),
              ORKNET_OK);
    EXPECT_EQ(val(net.listen), 5000);
    EXPECT_EQ(val(net.multicast_port), 5002);
    EXPECT_EQ(val(net.oldlisten), 34567);
    EXPECT_EQ(val(net.broken_ip), 0xC0A80101u);
    EXPECT_EQ(net.broken_detect, 1);

    ParamAlarmCenter center = filled<ParamAlarmCenter>(0);
    // open is parsed with automatic base, so the leading zero makes 010 octal, giving 8, while
    // port is parsed in base 10 and reads 10.
    ASSERT_EQ(decodeInto("CParamAlarmCenter", "<root><alarmcenter open='010' port='010'/></root>", center), ORKNET_OK);
    EXPECT_EQ(center.open, 8) << "automatic base";
    EXPECT_EQ(val(center.port), 10) << "base 10";

    ParamFtp ftp = filled<ParamFtp>(0);
    // Channel 1 selects the second ftp element by its ch.
    ASSERT_EQ(decodeInto("CParamFtp",
                         "<root><ftp ch='0' url='zero'/><ftp ch='1' url='one' port='2121'/></root>", ftp, 1),
              ORKNET_OK);
    EXPECT_STREQ(ftp.url, "one");
    EXPECT_EQ(val(ftp.port), 2121);
}

// The OEM MAC is stored only from the dash-separated six-byte form, with every bit kept. Colon
// separators or too few parts leave all six bytes at the marker.
TEST(NetworkReading, OemMacNeedsDashesAndKeepsEveryBit)
{
    struct Case
    {
        const char *mac;
        const char *stored;
    } const cases[] = {
        {"03-1A-2B-3C-4D-5E", "031a2b3c4d5e"},
        {"03:1A:2B:3C:4D:5E", "eeeeeeeeeeee"}, // colons: not the device's form, nothing stored
        {"03-1A-2B", "eeeeeeeeeeee"},
    };
    for (const Case &c : cases) {
        ParamOemEth oem = filled<ParamOemEth>(0xEE);
        const std::string xml = std::string("<root><oemeth mac='") + c.mac + "'/></root>";
        ASSERT_EQ(decodeInto("CParamOemEth", xml.c_str(), oem), ORKNET_OK);
        EXPECT_EQ(hexOf(oem), c.stored) << c.mac;
    }
}

// Enciphered passwords decipher back to plain text but never run past their field. A 20-character
// station password fits with its terminator, and a 64-character one fills pwdex with no terminator
// while the next byte stays untouched.
TEST(NetworkReading, PasswordsAreDecipheredWithinTheirField)
{
    // A station password of 20 characters: all 20 and a terminating zero.
    const std::string twenty = "abcdefghij0123456789";
    ParamWifiSTA sta = filled<ParamWifiSTA>(0xEE);
    std::string xml = "<root><wifista ssid='Home' pwd='" + enciphered(twenty.c_str()) + "' pwdex='"
                      + enciphered(std::string(64, 'x').c_str()) + "' status='2'/></root>";
    ASSERT_EQ(decodeInto("CParamWifiSTA", xml.c_str(), sta), ORKNET_OK);
    EXPECT_EQ(std::string(sta.pwd), twenty);
    // The byte right after the 20 characters is the terminator.
    EXPECT_EQ(sta.pwd[20], 0);
    EXPECT_EQ(std::string(sta.pwdex, 64), std::string(64, 'x')) << "64 characters fill the field";
    EXPECT_EQ(sta.authtypeex, 0xEE) << "the byte after the field is untouched";
    EXPECT_EQ(sta.status, 2);

    // DDNS: at most 16 bytes of password; the name takes at most 30 characters, byte 31 untouched.
    ParamDdns ddns = filled<ParamDdns>(0xEE);
    xml = "<root><ddns pwd='" + enciphered("a-password-of-20-chr") + "' name='" + std::string(40, 'n') + "'/></root>";
    ASSERT_EQ(decodeInto("CParamDdns", xml.c_str(), ddns), ORKNET_OK);
    // Exactly 16 bytes are stored; the last four characters of the 20 are dropped.
    EXPECT_EQ(std::string(ddns.pwd, 16), "a-password-of-20");
    // The name stops at 30 characters, so byte 30 holds the terminator and byte 31 keeps the
    // marker.
    EXPECT_EQ(std::string(ddns.name), std::string(30, 'n'));
    EXPECT_EQ(uint8_t(ddns.name[31]), 0xEE);

    // A set enciphers what a get deciphers.
    ParamWifiAP ap{};
    copyText(ap.pwd, "round-trip");
    const std::string body = bodyOf("CParamWifiAP", ap);
    // Takes the text between "pwd='" and the closing "' />". pwd is the last attribute of wifiap,
    // so this is the enciphered password.
    const std::string cipher = body.substr(body.find("pwd='") + 5, body.find("' />") - body.find("pwd='") - 5);
    EXPECT_EQ(Fields::DecipherText(QByteArray::fromStdString(cipher)), "round-trip");
    // The plain password must not appear anywhere in the body.
    EXPECT_EQ(body.find("round-trip"), std::string::npos);
}

// Entries are placed by id: id 3 fills entry 3, while id 8, past the eight entries, and a filter
// without an id are dropped. An empty ipaddr leaves entry 0 as it was.
TEST(NetworkReading, IpFilterIdsPickTheEntries)
{
    ParamIpFilter filter = filled<ParamIpFilter>(0xEE);
    ASSERT_EQ(decodeInto("CParamIpFilter",
                         "<root><ipfilter open='1' type='1'><filter id='3' ipaddr='10.0.0.3'/>"
                         "<filter id='8' ipaddr='10.0.0.8'/><filter ipaddr='no-id'/><filter id='0' ipaddr=''/>"
                         "</ipfilter></root>",
                         filter),
              ORKNET_OK);
    EXPECT_STREQ(filter.filter[3].ipaddr, "10.0.0.3");
    EXPECT_EQ(hexOf(filter.filter[0]), hexOf(filled<ParamIpFilterEntry>(0xEE))) << "an empty address keeps the entry";
    for (int i : {1, 2, 4, 5, 6, 7})
        EXPECT_EQ(hexOf(filter.filter[i]), hexOf(filled<ParamIpFilterEntry>(0xEE))) << i;
}

// List records stop at the end of their array and at the last whole entry that fits the caller's
// size, and their count equals the number of entries written.
TEST(NetworkReading, ListsStopAtTheirArrayAndTheCallersSize)
{
    std::string xml = "<root>";
    // Five more access points than the array holds. 10 + i % 80 keeps the last MAC part two digits
    // long, and the channel cycles from 1 to 13.
    for (int i = 0; i < ORKNET_WIFI_SCAN_MAX + 5; ++i)
        xml += "<ap ssid='net" + std::to_string(i) + "' mac='a1:b1:c2:d3:e4:" + std::to_string(10 + i % 80)
               + "' wpatype='4' cipher='2' channel='" + std::to_string(1 + i % 13) + "' strength='50'/>";
    xml += "</root>";
    Reply reply(xml.c_str());
    ASSERT_TRUE(reply.parsed);
    auto codec = codecOf("CParamWifiScan");

    // The whole record: the array's length, and a count that says so.
    std::vector<uint8_t> whole(sizeof(ParamWifiScan) + 64, 0xEE);
    // The size passed is the record's own size; the 64 extra marker bytes show that nothing is
    // written past it.
    ASSERT_EQ(codec->Decode(reply.doc, whole.data(), sizeof(ParamWifiScan), 0, 0, 0), ORKNET_OK);
    ParamWifiScan scan;
    std::memcpy(&scan, whole.data(), sizeof scan);
    EXPECT_EQ(val(scan.count), uint32_t(ORKNET_WIFI_SCAN_MAX));
    // The last stored entry is net63; later access points are dropped.
    EXPECT_STREQ(scan.ap[ORKNET_WIFI_SCAN_MAX - 1].ssid, "net63");
    EXPECT_EQ(hexOf(scan.ap[0].mac), "a1b1c2d3e410") << "no bit cleared";
    EXPECT_EQ(std::vector<uint8_t>(whole.begin() + sizeof scan, whole.end()), std::vector<uint8_t>(64, 0xEE));

    // A caller's buffer that ends inside entry 3: three entries, and a count of three.
    const uint32_t size = uint32_t(offsetof(ParamWifiScan, ap) + 3 * sizeof(ParamWifiScanEntry) + 100);
    std::vector<uint8_t> part(size + 64, 0xEE);
    ASSERT_EQ(codec->Decode(reply.doc, part.data(), size, 0, 0, 0), ORKNET_OK);
    uint32_t count;
    // count is the record's first four bytes.
    std::memcpy(&count, part.data(), 4);
    EXPECT_EQ(count, 3u) << "never more than the entries written";
    EXPECT_EQ(std::vector<uint8_t>(part.begin() + offsetof(ParamWifiScan, ap) + 3 * sizeof(ParamWifiScanEntry), part.end()),
              std::vector<uint8_t>(100 + 64, 0xEE));

    ParamWifiApConnect clients = filled<ParamWifiApConnect>(0xEE);
    // connect elements sit directly under root. The second has no mac, so its mac keeps the
    // marker, but it still counts.
    ASSERT_EQ(decodeInto("CParamWifiApConnect",
                         "<root><connect ipaddr='192.168.10.20' mac='5d:cf:7f:01:02:03'/>"
                         "<connect ipaddr='192.168.10.21'/></root>",
                         clients),
              ORKNET_OK);
    EXPECT_EQ(val(clients.count), 2u);
    EXPECT_EQ(val(clients.connect[0].ipaddr), 0xC0A80A14u);
    EXPECT_EQ(hexOf(clients.connect[0].mac), "5dcf7f010203");
    EXPECT_EQ(hexOf(clients.connect[1].mac), "eeeeeeeeeeee");

    ParamWifiScan none = filled<ParamWifiScan>(0xEE);
    ASSERT_EQ(decodeInto("CParamWifiScan", "<root/>", none), ORKNET_OK);
    EXPECT_EQ(val(none.count), 0u) << "no access point: a count of 0";
}

TEST(NetworkReading, NtpChildrenAndTimezone)
{
    ParamNtp ntp = filled<ParamNtp>(0xEE);
    // timezone is read as a float, summer_on and advancetime from the summer child, and each rule
    // as five bytes from begin and end.
    ASSERT_EQ(decodeInto("CParamNtp",
                         "<root><ntp on='1' timezone='8.00' server='pool.ntp.org' ntpport='123'>"
                         "<summer on='1' advancetime='60'><begin month='3' week_index='2' week='0' hour='2' minute='0'/>"
                         "<end month='11' week_index='1' week='0' hour='2' minute='0'/></summer></ntp></root>",
                         ntp),
              ORKNET_OK);
    EXPECT_FLOAT_EQ(val(ntp.timezone), 8.0f);
    EXPECT_EQ(ntp.summer_on, 1);
    // month 3, week_index 2, week 0, hour 2, minute 0.
    EXPECT_EQ(hexOf(ntp.begin), "0302000200");
    // month 11 is stored as 0b.
    EXPECT_EQ(hexOf(ntp.end), "0b01000200");
    EXPECT_EQ(val(ntp.advancetime), 60);
    // No reftime attribute, so the field keeps the marker.
    EXPECT_EQ(ntp.reftime, 0xEE);
}

TEST(NetworkReading, OnvifExMobileAndTests)
{
    ParamOnvifEx onvif = filled<ParamOnvifEx>(0);
    ASSERT_EQ(decodeInto("CParamOnvifEx",
                         "<root><onvif manufacturer='Maker' hardware_name='B2540' hardware_id='x' firmware='V5'/></root>",
                         onvif),
              ORKNET_OK);
    // firmware is read even though the encode does not write it; the manufacturer attribute is
    // ignored.
    EXPECT_STREQ(onvif.firmware, "V5");

    ParamMobileCuid cuid = filled<ParamMobileCuid>(0xEE);
    // The CUID comes from the element's text, not from an attribute.
    ASSERT_EQ(decodeInto("CParamMobileCUID", "<root><cuid>ID-cuid-7f3a</cuid></root>", cuid), ORKNET_OK);
    EXPECT_STREQ(cuid.cuid, "ID-cuid-7f3a");

    ParamMobile mobile = filled<ParamMobile>(0);
    ASSERT_EQ(decodeInto("CParamMobile", "<root><mobile on='1' sendalarm='1' cuid='c-1'/></root>", mobile), ORKNET_OK);
    // The first seven bytes are on 1, sendalarm 1, two zero bytes, then the start of the cuid text
    // "c-1". The cuid is read even though the encode leaves it out.
    EXPECT_EQ(hexOf(mobile).substr(0, 14), "01010000632d31");

    ParamFtpTest ftp{};
    // Each test record reads status from its own element.
    ASSERT_EQ(decodeInto("CParamFtpTest", "<root><ftptest status='3'/></root>", ftp), ORKNET_OK);
    EXPECT_EQ(val(ftp.status), 3u);
    ParamSmtpTest smtp{};
    ASSERT_EQ(decodeInto("CParamSmtpTest", "<root><smtptest status='4'/></root>", smtp), ORKNET_OK);
    EXPECT_EQ(val(smtp.status), 4u);
}

// ---- RTMP -----------------------------------------------------------------------

TEST(RtmpRecord, ChannelAndStreamTypePickTheEntryAndTheStreamArgumentTheStreamId)
{
    // Entries are placed at ch * 6 + streamtype. ch 4 lies past the table, and an element without
    // ch or without streamtype is skipped. The port "0x50" reads as 80.
    const char *reply = "<root><rtmp on='1'>"
                        "<url ch='1' streamtype='2' serverip='10.0.0.9' port='0x50' appname='live' streamid='attr'>"
                        "<streamid><![CDATA[child?key=1]]></streamid></url>"
                        "<url ch='4' streamtype='0' serverip='beyond' port='1' appname='a' streamid='b'/>"
                        "<url streamtype='0' serverip='no-ch'/>"
                        "<url ch='0' serverip='no-streamtype'/>"
                        "</rtmp></root>";
    ParamRtmp plain = filled<ParamRtmp>(0);
    ASSERT_EQ(decodeInto("CParamRTMP", reply, plain, 0, 0), ORKNET_OK);
    EXPECT_EQ(plain.on, 1);
    EXPECT_STREQ(plain.url[8].url, "rtmp://10.0.0.9:80/live/attr") << "entry 1 * 6 + 2";
    for (int i = 0; i < ORKNET_RTMP_URLS; ++i) {
        if (i != 8) {
            EXPECT_EQ(plain.url[i].url[0], 0) << i << ": channel 4 lies beyond the table, the others name nothing";
        }
    }

    ParamRtmp extended = filled<ParamRtmp>(0);
    // Stream argument 1 takes the stream part from the streamid child's text instead of the
    // attribute.
    ASSERT_EQ(decodeInto("CParamRTMP", reply, extended, 0, 1), ORKNET_OK);
    EXPECT_STREQ(extended.url[8].url, "rtmp://10.0.0.9:80/live/child?key=1");

    // A joined address longer than the entry's text is cut to 255 characters.
    const std::string longId(300, 'i');
    const std::string longReply = "<root><rtmp><url ch='0' streamtype='0' serverip='s' port='1' appname='a' streamid='"
                                  + longId + "'/></rtmp></root>";
    ParamRtmp cut = filled<ParamRtmp>(0xEE);
    ASSERT_EQ(decodeInto("CParamRTMP", longReply.c_str(), cut), ORKNET_OK);
    EXPECT_EQ(std::string(cut.url[0].url), ("rtmp://s:1/a/" + longId).substr(0, 255));
    // The reserved bytes after the URL text keep the marker.
    EXPECT_EQ(hexOf(cut.url[0].reserved), hexOf(filled<ParamRtmpUrl>(0xEE).reserved));
}

// SplitStreamUrl takes the host, an optional numeric port after a colon, the application up to the
// next slash, and the rest as the stream. A missing part is empty or port 0, and at most the given
// length is read.
TEST(RtmpRecord, SplittingReadsOnlyTheTextThatIsThere)
{
    struct Case
    {
        const char *url;
        const char *server;
        uint32_t port;
        const char *application;
        const char *stream;
    } const cases[] = {
        {"rtmp://10.0.0.5:1935/live/cam0", "10.0.0.5", 1935, "live", "cam0"},
        {"rtmp://h:1/app/a/b/c", "h", 1, "app", "a/b/c"},
        {"rtmp://host/app", "host", 0, "app", ""},
        {"rtmp://host:99", "host", 99, "", ""},
        {"rtmp://host:", "host", 0, "", ""},
        {"rtmp://host", "host", 0, "", ""},
        {"rtmp://:x/", "", 0, "", ""},
        {"rtmp://", "", 0, "", ""},
        {"rtmp", "", 0, "", ""},
        {"", "", 0, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const Params::StreamUrl url = Params::SplitStreamUrl(c.url, 256);
        EXPECT_EQ(url.server, c.server);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.application, c.application);
        EXPECT_EQ(url.stream, c.stream);
    }
    // Splitting and then joining a full four-part URL gives back the same text.
    EXPECT_EQ(Params::JoinStreamUrl(Params::SplitStreamUrl("rtmp://10.0.0.5:1935/live/cam0", 256)),
              "rtmp://10.0.0.5:1935/live/cam0");

    // A text that fills its field without a terminating zero ends with the field.
    char full[12];
    // Twelve bytes with no terminator. The split stops at the field's end, so the application is
    // "a".
    std::memcpy(full, "rtmp://h:1/a", sizeof full);
    const Params::StreamUrl bounded = Params::SplitStreamUrl(full, sizeof full);
    EXPECT_EQ(bounded.application, "a");
    // A null text gives empty parts.
    EXPECT_EQ(Params::SplitStreamUrl(nullptr, 8).server, "");
}

// An entry that fills its field with no terminator and has quotes and markup in every part must
// encode to a parseable body whose attributes give back the parts. Decoding that body must join
// the same URL.
TEST(RtmpRecord, HostileAddressesStayInsideTheirAttributes)
{
    ParamRtmp rtmp = filled<ParamRtmp>(0);
    // An entry without a terminating zero, with quotes and markup in every part.
    std::memset(rtmp.url[0].url, 'z', sizeof rtmp.url[0].url);
    // Only 20 bytes are copied, so the rest of the field stays 'z'.
    std::memcpy(rtmp.url[0].url, "rtmp://a'b:1/<x>/\"y\"", 20);
    copyText(rtmp.url[1].url, "rtmp://");
    const std::string body = bodyOf("CParamRTMP", rtmp);
    Reply reply(body.c_str());
    ASSERT_TRUE(reply.parsed) << body;
    EXPECT_EQ(reply.doc.SelectAttribute("root/rtmp/url", "serverip").toStdString(), "a'b");
    EXPECT_EQ(reply.doc.SelectAttribute("root/rtmp/url", "appname").toStdString(), "<x>");
    // The stream part runs to the end of the field: 17 prefix characters, 3 quoted characters and
    // 236 'z', 256 bytes in all.
    EXPECT_EQ(reply.doc.SelectAttribute("root/rtmp/url", "streamid").toStdString(), "\"y\"" + std::string(236, 'z'));
    EXPECT_EQ(reply.doc.SelectAttribute("root/rtmp/url", "port", nullptr, 1).toStdString(), "0");

    // The body read back gives the same addresses.
    ParamRtmp back = filled<ParamRtmp>(0);
    ASSERT_EQ(codecOf("CParamRTMP")->Decode(reply.doc, &back, sizeof back, 0, 0, 0), ORKNET_OK);
    // Reading back joins the parts and cuts the result to 255 characters.
    EXPECT_EQ(std::string(back.url[0].url), std::string(rtmp.url[0].url, 255));
    EXPECT_STREQ(back.url[1].url, "rtmp://:0//");
}

// For every network codec: decoding into a null record fails, and an unrelated element leaves the
// marker bytes unchanged while still returning OK. Encoding a null record fails, except for
// CParamMobileCUID.
TEST(NetworkRecords, NullRecordFailsAndAMissingElementLeavesTheRecord)
{
    Reply other("<root><unrelated a='1'/></root>");
    for (const char *className :
         {"CParamNet", "CParamEth", "CParamOemEth", "CParamDdns", "CParamHttps", "CParamIpFilter", "CParamWifiAP",
          "CParamWifiSTA", "CParamNtp", "CParamFtp", "CParamFtpTest", "CParamSmtp", "CParamSmtpTest", "CParamRtsp",
          "CParamRtp", "CParamRTMP", "CParamOnvif", "CParamOnvifEx", "CParamMobile", "CParamMobileCUID", "CParamHik",
          "CParamMeari", "CParamNas", "CParamUart", "CParamAlarmCenter"}) {
        auto param = codecOf(className);
        // A buffer the size of ParamRtmp is used for every record class.
        std::vector<uint8_t> record(sizeof(ParamRtmp), 0x5A);
        EXPECT_EQ(param->Decode(other.doc, nullptr, uint32_t(record.size()), 0, 0, 0), ORKNET_ERR_FAILED) << className;
        EXPECT_EQ(param->Decode(other.doc, record.data(), uint32_t(record.size()), 0, 0, 0), ORKNET_OK) << className;
        EXPECT_EQ(record, std::vector<uint8_t>(sizeof(ParamRtmp), 0x5A)) << className;
        QByteArray body = "kept";
        if (std::strcmp(className, "CParamMobileCUID") != 0) { // read only: an empty body whatever the record
            EXPECT_EQ(param->Encode(nullptr, body, 0, 0), ORKNET_ERR_FAILED) << className;
        }
    }
}

} // namespace
