// The network and service records through liborknet.so against the
// simulator: a round trip of every settable kind, the seeded values of the
// read-only ones, and replies that list more than a record holds.

#include "records_fixture.h"

#include <QByteArray>

#include <cstring>

namespace {

using recordtest::copyText;

// Adds nothing to the shared fixture. Google Test builds a new fixture for each test, so each test
// gets its own simulator and logged-in session, and a record changed in one test does not carry
// into another.
class NetworkE2E : public recordtest::RecordsE2E
{
};

// Each case reads its record, applies its change, sets it and reads it again, expecting the same
// bytes back. A change that alters no byte fails the case, so every change here moves at least one
// field off its seeded value.
TEST_F(NetworkE2E, SettableRecordsRoundTrip)
{
    // Records kept per channel take the channel in the channel word; the others pass 0.
    const uint32_t channel1 = 1;
    expectRoundTrips({
        roundTrip<ParamNet>("net", ORKNET_CFG_NET, 0, [](ParamNet &r) { r.http = 8080, r.multicast_ttl = 32; }),
        roundTrip<ParamEth>("eth", ORKNET_CFG_ETH, 0,
                            [](ParamEth &r) {
                                r.ip = 0xC0A80101; // 192.168.1.1
                                r.dns2 = 0x09090909;
                                r.dhcp_fixed_time = 120;
                                // copyText pads the rest of the field with zeros, so the bytes
                                // after a short text are fixed and compare equal on the read back.
                                copyText(r.hostname, "porch-cam");
                            }),
        roundTrip<ParamDdns>("ddns", ORKNET_CFG_DDNS, 0,
                             [](ParamDdns &r) {
                                 // Set in clear here; SeededValuesAndWireForms checks that the
                                 // password never crosses the wire in clear.
                                 copyText(r.pwd, "newDdnsPass1234");
                                 r.times = 600;
                             }),
        roundTrip<ParamHttps>("https", ORKNET_CFG_HTTPS, 0,
                              [](ParamHttps &r) { copyText(r.key_path, "/mnt/mtd/cert/other.key"); }),
        roundTrip<ParamIpFilter>("ipfilter", ORKNET_CFG_IPFILTER, 0,
                                 [](ParamIpFilter &r) {
                                     r.open = 1;
                                     // Only entry 5 of the filter table changes, so the table must
                                     // come back by position and not just through its first entry.
                                     copyText(r.filter[5].ipaddr, "10.9.8.7");
                                 }),
        roundTrip<ParamWifiAP>("wifiap", ORKNET_CFG_WIFIAP, 0,
                               [](ParamWifiAP &r) {
                                   r.channel = 11;
                                   // A field filled to its last byte must come back at full width
                                   // and not be cut one short to make room for a terminator.
                                   std::memset(r.pwd, 'p', sizeof r.pwd); // 64 characters, no terminator
                               }),
        roundTrip<ParamWifiSTA>("wifista", ORKNET_CFG_WIFISTA, 0,
                                [](ParamWifiSTA &r) {
                                    copyText(r.pwd, "twenty-characters-pw");
                                    // Quotes, an ampersand and angle brackets must be escaped in
                                    // the XML body and come back unescaped.
                                    copyText(r.ssidex, "Guest 'net' & <more>");
                                    r.ipdhcp = 0;
                                }),
        roundTrip<ParamNtp>("ntp", ORKNET_CFG_NTP, 0,
                            [](ParamNtp &r) {
                                // A negative, fractional zone; -5.5 is exact in a float, so the
                                // byte comparison holds only if both the sign and the half hour
                                // survive.
                                r.timezone = -5.5f;
                                r.end.hour = 3;
                                copyText(r.server, "time.example.org");
                            }),
        roundTrip<ParamFtp>("ftp ch 1", ORKNET_CFG_FTP, channel1,
                            [](ParamFtp &r) {
                                copyText(r.psw, "ftp-pass-16chars");
                                r.port = 2121;
                            }),
        roundTrip<ParamSmtp>("smtp ch 1", ORKNET_CFG_SMTP, channel1,
                             [](ParamSmtp &r) {
                                 copyText(r.title, "Motion on the gate");
                                 // A one-character password: the shortest non-empty value,
                                 // zero-padded by copyText.
                                 copyText(r.psw, "m");
                             }),
        roundTrip<ParamRtsp>("rtsp", ORKNET_CFG_RTSP, 0,
                             [](ParamRtsp &r) {
                                 r.port = 8554;
                                 copyText(r.audiobackflag, "talk");
                             }),
        roundTrip<ParamRtp>("rtp", ORKNET_CFG_RTP, 0, [](ParamRtp &r) { r.enable = 1, r.mtu = 1200; }),
        roundTrip<ParamRtmp>("rtmp", ORKNET_CFG_RTMP, 0,
                             [](ParamRtmp &r) { copyText(r.url[1].url, "rtmp://10.1.1.1:1936/app/sub_1"); }),
        roundTrip<ParamRtmp>("rtmpex", ORKNET_CFG_RTMP, 1u << 16,
                             [](ParamRtmp &r) {
                                 // Bit 16 of the channel word selects the extended RTMP form,
                                 // which the next test shows is read from its own get=rtmpex path;
                                 // this URL adds a query and XML-special characters to it.
                                 r.on = 0;
                                 copyText(r.url[2].url, "rtmp://10.1.1.1:1936/app/third?key=a&b='c'<d>");
                             }),
        roundTrip<ParamOnvif>("onvif", ORKNET_CFG_ONVIF, 0,
                              [](ParamOnvif &r) {
                                  copyText(r.location, "Back yard");
                                  r.wlanip = 0x0A000001;
                              }),
        roundTrip<ParamOnvifEx>("onvifex", ORKNET_CFG_ONVIFEX, 0,
                                [](ParamOnvifEx &r) { copyText(r.hardware_id, "B2540-0002"); }),
        roundTrip<ParamMobile>("mobile", ORKNET_CFG_MOBILE, 0, [](ParamMobile &r) { r.on = 0; }),
        roundTrip<ParamHik>("hik", ORKNET_CFG_HIK, 0, [](ParamHik &r) { r.on = 1, r.dataport = 8201; }),
        roundTrip<ParamMeari>("meari", ORKNET_CFG_MEARI, 0, [](ParamMeari &r) { r.port = 9001; }),
        roundTrip<ParamNas>("nas ch 1", ORKNET_CFG_NAS, channel1,
                            [](ParamNas &r) { copyText(r.path, "/volume2/cam1"); }),
        roundTrip<ParamUart>("uart ch 1", ORKNET_CFG_UART, channel1, [](ParamUart &r) { r.buadrate = 115200; }),
        roundTrip<ParamAlarmCenter>("alarm_center", ORKNET_CFG_ALARM_CENTER, 0,
                                    [](ParamAlarmCenter &r) { r.port = 7071; }),
    });
}

// Checks the values seeded in the simulator and the exact text the library writes into set bodies.
TEST_F(NetworkE2E, SeededValuesAndWireForms)
{
    ParamEth eth{};
    ASSERT_EQ(get(ORKNET_CFG_ETH, eth), ORKNET_OK);
    EXPECT_EQ(uint32_t(eth.gateway), 0xC0A80101u);
    EXPECT_EQ(uint32_t(eth.dns1), 0x08080808u);
    eth.ip = 0xC0A80101;
    ASSERT_EQ(set(ORKNET_CFG_ETH, eth), ORKNET_OK);
    // Only one set is expected: SetUp cleared the login's traffic, and the get above is not on
    // this route.
    const auto sets = sim.traffic(QStringLiteral("/cgi/network.cgi?set=eth"));
    ASSERT_EQ(sets.size(), 1);
    // The attributes must open the element in this order. On failure the whole body is printed.
    EXPECT_TRUE(sets[0].data.contains("<eth ondhcp='0' ip='192.168.1.1' submask='255.255.255.0'")) << sets[0].data.constData();
    // The body ends at the closing root tag, with no line feed after it.
    EXPECT_TRUE(sets[0].data.endsWith("</eth>\n</root>"));

    // The vendor MAC: read in the device's dashed form, written with colons.
    ParamOemEth oem{};
    ASSERT_EQ(get(ORKNET_CFG_OEM_ETH, oem), ORKNET_OK);
    // The six raw bytes are compared as hex, so each byte of the seeded MAC is checked in order.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(oem.mac), 6).toHex(), "001a2b3c4d5e");
    // Changing the first byte makes the written MAC differ from the seeded one; it is written in
    // upper case with colons, 03:1A:2B:3C:4D:5E.
    oem.mac[0] = 0x03;
    ASSERT_EQ(set(ORKNET_CFG_OEM_ETH, oem), ORKNET_OK);
    const auto oemSets = sim.traffic(QStringLiteral("/cgi/network.cgi?set=oem_eth"));
    ASSERT_EQ(oemSets.size(), 1);
    EXPECT_TRUE(oemSets[0].data.contains("<oemeth mac='03:1A:2B:3C:4D:5E' >\n</oemeth>\n</root>"));

    // Passwords: deciphered on the way in, never in clear on the wire.
    ParamWifiSTA sta{};
    ASSERT_EQ(get(ORKNET_CFG_WIFISTA, sta), ORKNET_OK);
    // The seeded passwords come back in clear in the record after the get.
    EXPECT_STREQ(sta.pwd, "homeWifiPass");
    EXPECT_STREQ(sta.pwdex, "officePass");
    EXPECT_EQ(sta.status, 1);
    ParamDdns ddns{};
    ASSERT_EQ(get(ORKNET_CFG_DDNS, ddns), ORKNET_OK);
    EXPECT_STREQ(ddns.pwd, "ddnsSecret1");
    // The record is set back unchanged. Both the request target, query included, and the body are
    // searched for the clear password.
    ASSERT_EQ(set(ORKNET_CFG_DDNS, ddns), ORKNET_OK);
    const auto ddnsSets = sim.traffic(QStringLiteral("/cgi/network.cgi?set=ddns"));
    ASSERT_EQ(ddnsSets.size(), 1);
    EXPECT_FALSE(ddnsSets[0].target.contains("ddnsSecret1"));
    EXPECT_FALSE(ddnsSets[0].data.contains("ddnsSecret1"));

    // RTMP: each form from its own path.
    ParamRtmp plain{}, extended{};
    ASSERT_EQ(get(ORKNET_CFG_RTMP, plain), ORKNET_OK);
    ASSERT_EQ(get(ORKNET_CFG_RTMP, extended, 1u << 16), ORKNET_OK);
    EXPECT_STREQ(plain.url[2].url, "rtmp://192.168.1.10:1935/live/cam0_2");
    EXPECT_STREQ(extended.url[2].url, "rtmp://192.168.1.10:1935/live/cam0_2?key=abc");
    EXPECT_EQ(sim.traffic(QStringLiteral("/cgi/network.cgi?get=rtmpex")).size(), 1);
}

// The read-only kinds return their seeded values, and a set on any of them returns OK without a
// request.
TEST_F(NetworkE2E, ReadOnlyRecordsAreRead)
{
    ParamWifiScan scan{};
    ASSERT_EQ(get(ORKNET_CFG_WIFI_SCAN, scan), ORKNET_OK);
    // The seeded scan lists three access points; the checks below pick the second and third.
    ASSERT_EQ(uint32_t(scan.count), 3u);
    EXPECT_STREQ(scan.ap[1].ssid, "OfficeNet");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(scan.ap[2].mac), 6).toHex(), "021122334455");
    EXPECT_EQ(uint32_t(scan.ap[1].channel), 11u);

    ParamWifiApConnect clients{};
    ASSERT_EQ(get(ORKNET_CFG_WIFI_APCONNECT, clients), ORKNET_OK);
    EXPECT_EQ(uint32_t(clients.count), 1u);
    EXPECT_EQ(uint32_t(clients.connect[0].ipaddr), 0xC0A80A14u);

    ParamMobileCuid cuid{};
    ASSERT_EQ(get(ORKNET_CFG_MOBILE_CUID, cuid), ORKNET_OK);
    // Only the suffix of the seeded identifier is checked.
    EXPECT_TRUE(QByteArray(cuid.cuid).endsWith("-cuid-7f3a")) << cuid.cuid;

    ParamFtpTest ftp;
    ParamSmtpTest smtp;
    // The records are left uninitialized and filled with 0xEE, so a status of 0 shows that the get
    // wrote the field rather than finding it zero.
    std::memset(&ftp, 0xEE, sizeof ftp);
    std::memset(&smtp, 0xEE, sizeof smtp);
    ASSERT_EQ(get(ORKNET_CFG_FTP_TEST, ftp), ORKNET_OK);
    ASSERT_EQ(get(ORKNET_CFG_SMTP_TEST, smtp), ORKNET_OK);
    EXPECT_EQ(uint32_t(ftp.status), 0u);
    EXPECT_EQ(uint32_t(smtp.status), 0u);

    // One zeroed buffer serves all five types; for each, its size is sizeof(ParamWifiScan).
    uint8_t any[sizeof(ParamWifiScan)] = {};
    // Cleared so that any request counted below comes from these sets.
    sim.clearTraffic();
    for (uint32_t type : {ORKNET_CFG_WIFI_SCAN, ORKNET_CFG_WIFI_APCONNECT, ORKNET_CFG_MOBILE_CUID, ORKNET_CFG_FTP_TEST,
                          ORKNET_CFG_SMTP_TEST})
        EXPECT_EQ(ORKNET_SetServerConfig(handle, type, any, sizeof any, 0), ORKNET_OK) << type;
    EXPECT_TRUE(sim.traffic().isEmpty()) << "read-only records send no set";
}

// For ETH the V2 get and set exchange no request, leave the record as it was, and still return OK.
// The plain get rejects a missing or short size before it sends anything.
TEST_F(NetworkE2E, TheSecondFormsExchangeNothingForTheseTypes)
{
    ParamEth eth;
    std::memset(&eth, 0xEE, sizeof eth);
    const uint32_t size = sizeof eth;
    EXPECT_EQ(ORKNET_GetServerConfigV2(handle, ORKNET_CFG_ETH, &eth, &size, 0), ORKNET_OK);
    EXPECT_EQ(ORKNET_SetServerConfigV2(handle, ORKNET_CFG_ETH, &eth, size, 0), ORKNET_OK);
    EXPECT_TRUE(sim.traffic().isEmpty()) << "the extended read is the device information's alone";
    EXPECT_EQ(uint32_t(eth.ip), 0xEEEEEEEEu);
    // A null size pointer is rejected with ORKNET_ERR_PARAM.
    EXPECT_EQ(ORKNET_GetServerConfig(handle, ORKNET_CFG_ETH, &eth, nullptr, 0), ORKNET_ERR_PARAM);
    // A size one byte short of the record is rejected the same way, and no request is sent.
    const uint32_t small = sizeof eth - 1;
    EXPECT_EQ(ORKNET_GetServerConfig(handle, ORKNET_CFG_ETH, &eth, &small, 0), ORKNET_ERR_PARAM);
    EXPECT_TRUE(sim.traffic().isEmpty());
}

// Replies that list more entries than a record's table holds must be cut to the table, never
// written past the record.
TEST_F(NetworkE2E, RepliesListingMoreThanTheRecordHolds)
{
    QByteArray aps = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
    // Twenty entries more than the scan table holds. The ssids run net0, net1 and so on, and the
    // strength cycles i % 100.
    for (int i = 0; i < ORKNET_WIFI_SCAN_MAX + 20; ++i)
        aps += "<ap ssid='net" + QByteArray::number(i) + "' mac='a0:b1:c2:d3:e4:f5' wpatype='4' cipher='2' channel='6' "
               "strength='" + QByteArray::number(i % 100) + "' />\n";
    ASSERT_TRUE(sim.setRecord(QStringLiteral("wifi_scan"), aps + "</root>\n"));
    // The buffer is 256 bytes larger than the record and filled with 0xEE, but only the record's
    // size is passed. Any write past the record shows up in the tail.
    std::vector<uint8_t> buffer(sizeof(ParamWifiScan) + 256, 0xEE);
    const uint32_t size = sizeof(ParamWifiScan);
    ASSERT_EQ(ORKNET_GetServerConfig(handle, ORKNET_CFG_WIFI_SCAN, buffer.data(), &size, 0), ORKNET_OK);
    ParamWifiScan scan;
    std::memcpy(&scan, buffer.data(), sizeof scan);
    // The count is capped at the table size, not at the number the reply lists.
    EXPECT_EQ(uint32_t(scan.count), uint32_t(ORKNET_WIFI_SCAN_MAX));
    // The last slot holds the entry with that index in the reply, so entries fill slots in reply
    // order and the extra ones are dropped.
    EXPECT_STREQ(scan.ap[ORKNET_WIFI_SCAN_MAX - 1].ssid, "net63");
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + sizeof scan, buffer.end()), std::vector<uint8_t>(256, 0xEE));

    // RTMP entries beyond the table and a hostile address.
    ASSERT_TRUE(sim.setRecord(QStringLiteral("rtmp"),
                              "<?xml version=\"1.0\"?>\n<root><rtmp on='1'>"
                              "<url ch='3' streamtype='5' serverip='last' port='1' appname='a' streamid='b'/>"
                              "<url ch='4' streamtype='0' serverip='beyond' port='1' appname='a' streamid='b'/>"
                              "<url ch='0' streamtype='4294967295' serverip='wraps' port='1' appname='a' streamid='b'/>"
                              "</rtmp></root>\n"));
    // The reply holds one entry with ch 3, one with ch 4, and one with ch 0 and the largest 32-bit
    // streamtype. The buffer is padded and filled as for the scan.
    std::vector<uint8_t> rtmp(sizeof(ParamRtmp) + 256, 0xEE);
    const uint32_t rtmpSize = sizeof(ParamRtmp);
    ASSERT_EQ(ORKNET_GetServerConfig(handle, ORKNET_CFG_RTMP, rtmp.data(), &rtmpSize, 0), ORKNET_OK);
    ParamRtmp table;
    std::memcpy(&table, rtmp.data(), sizeof table);
    EXPECT_STREQ(table.url[ORKNET_RTMP_URLS - 1].url, "rtmp://last:1/a/b");
    EXPECT_EQ(std::vector<uint8_t>(rtmp.begin() + sizeof table, rtmp.end()), std::vector<uint8_t>(256, 0xEE));
    // The earlier slots keep the fill byte: the get writes only the slots a stored entry fills,
    // and neither the ch 4 entry nor the wrapping one landed in them.
    for (int i = 0; i < ORKNET_RTMP_URLS - 1; ++i)
        EXPECT_EQ(uint8_t(table.url[i].url[0]), 0xEE) << i;
}

} // namespace
