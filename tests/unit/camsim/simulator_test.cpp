// The camera simulator driven over raw sockets: login, records, operations,
// faults and bad input.
#include "../../common/waits.h"
#include "raw_client.h"

#include <camsim/simulator.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRegularExpression>

#include <pwencrypt.h>

namespace {

using camsim::Fault;
using camsim::Simulator;

// The digest is the hex MD5 of "user:password", sent in the encrypt element. For example admin
// with s3cret hashes the text "admin:s3cret".
QByteArray loginXml(const QByteArray &user, const QByteArray &password)
{
    const QByteArray digest = QCryptographicHash::hash(user + ':' + password, QCryptographicHash::Md5).toHex();
    return "<?xml version='1.0'?><root><encrypt>" + digest + "</encrypt></root>";
}

QByteArray authidXml(const QByteArray &authid)
{
    return "<?xml version='1.0'?><root><authid>" + authid + "</authid></root>";
}

// Each test gets a fresh simulator with two accounts. The port is read only after start, because
// the fixture leaves its choice to the simulator. The ASSERT in SetUp stops the test when start
// fails.
class CamsimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        camsim::Options options;
        options.accounts = {{QStringLiteral("admin"), QStringLiteral("s3cret")},
                            {QStringLiteral("viewer"), QStringLiteral("view")}};
        sim = std::make_unique<Simulator>(options);
        ASSERT_TRUE(sim->start()) << sim->errorString().toStdString();
        port = sim->httpPort();
    }

    // Each call opens a new connection, so no test depends on the server keeping a connection
    // open.
    QByteArray get(const QByteArray &target) { return exchange(port, getRequest(target, port)); }

    // Returns an empty array when the login is refused, so callers that check the size or
    // emptiness of the result notice the failure.
    QByteArray login()
    {
        const QByteArray reply = get(withData("/cgi/auth.cgi?act=auth", loginXml("admin", "s3cret")));
        return textOf(bodyOf(reply), "authid");
    }

    /** Body of a get of a configuration path in the session @p authid. */
    QByteArray getRecord(const QByteArray &path, const QByteArray &authid)
    {
        // The path already holds its own ?get=..., so data and auth are joined with &.
        return bodyOf(get(path + "&data=1700000000&auth=" + authid));
    }

    qint64 set(const QByteArray &path, const QByteArray &authid, const QByteArray &xml)
    {
        // The XML is percent-encoded into data, and the reply's code comes back, or -1 when the
        // body has no code.
        return codeOf(bodyOf(get(path + "&auth=" + authid + "&data=" + xml.toPercentEncoding())));
    }

    // Replaced for every test by SetUp, so records changed by one test do not reach the next.
    std::unique_ptr<Simulator> sim;
    quint16 port = 0;
};

// ---- login, keep-alive, logout ----------------------------------------------

TEST_F(CamsimTest, LoginChecksTheDigestAndKeepAliveAndLogoutCheckTheAuthid)
{
    // Each login case names the account tried and the code the simulator must answer.
    struct Case {
        const char *what;
        QByteArray user, password;
        qint64 code;
    } cases[] = {
        {"right digest", "admin", "s3cret", camsim::kCodeOk},
        {"second account", "viewer", "view", camsim::kCodeOk},
        {"wrong password", "admin", "S3cret", camsim::kCodeLoginFailed},
        {"unknown user", "root", "s3cret", camsim::kCodeLoginFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray reply = get(withData("/cgi/auth.cgi?act=auth", loginXml(c.user, c.password)));
        EXPECT_EQ(statusOf(reply), 200);
        EXPECT_EQ(codeOf(bodyOf(reply)), c.code);
        // An authid is expected exactly when the code is 0, and absent from every refused login.
        EXPECT_EQ(textOf(bodyOf(reply), "authid").isEmpty(), c.code != 0);
    }

    const QByteArray id = login();
    // An authid is 32 characters, and the EXPECT_NE on the next line shows that two logins of the
    // same account get different ones.
    ASSERT_EQ(id.size(), 32);
    EXPECT_NE(id, login()) << "every login gets a fresh authid";
    EXPECT_EQ(codeOf(bodyOf(get(withData("/cgi/auth.cgi?set=keep_alive", authidXml(id))))), 0);
    // An authid that no login ever issued is answered as a lost session.
    EXPECT_EQ(codeOf(bodyOf(get(withData("/cgi/auth.cgi?set=keep_alive", authidXml("feedbeef"))))),
              camsim::kCodeSessionLost);
    EXPECT_EQ(codeOf(bodyOf(get(withData("/cgi/auth.cgi?act=auth_logout", authidXml(id))))), 0);
    EXPECT_EQ(codeOf(bodyOf(get(withData("/cgi/auth.cgi?set=keep_alive", authidXml(id))))), camsim::kCodeSessionLost);
    EXPECT_EQ(codeOf(getRecord("/cgi/network.cgi?get=eth", id)), camsim::kCodeSessionLost)
        << "a logged-out authid opens nothing";
    // A body that is not XML is answered with kCodeBadData, not with a login failure.
    EXPECT_EQ(codeOf(bodyOf(get(withData("/cgi/auth.cgi?act=auth", "not xml")))), camsim::kCodeBadData);

    const QByteArray other = login();
    // Ends every open session at once, so the authid from the login just before no longer opens
    // records.
    sim->dropSessions();
    EXPECT_EQ(codeOf(getRecord("/cgi/network.cgi?get=eth", other)), camsim::kCodeSessionLost);
}

// ---- records --------------------------------------------------------------

TEST_F(CamsimTest, GetAnswersTheSeededRecordAndUnknownPathsAre404)
{
    const QByteArray id = login();
    const QByteArray eth = getRecord("/cgi/network.cgi?get=eth", id);
    EXPECT_EQ(eth, sim->record("eth"));
    EXPECT_TRUE(eth.contains("ip='192.168.1.64'") || eth.contains("ip=\"192.168.1.64\"")) << eth.constData();

    // Routes are matched on both the script and the key: a known key under the wrong script, or an
    // act= name asked for as get=, is a 404.
    EXPECT_EQ(statusOf(get("/cgi/network.cgi?get=nosuch&data=1&auth=" + id)), 404);
    EXPECT_EQ(statusOf(get("/cgi/media.cgi?get=eth&data=1&auth=" + id)), 404) << "eth belongs to network.cgi";
    EXPECT_EQ(statusOf(get("/cgi/network.cgi?get=user_links&data=1&auth=" + id)), 404) << "user_links is an act=";
    EXPECT_EQ(statusOf(get("/cgi/nothing.cgi?get=eth&auth=" + id)), 404);
    EXPECT_EQ(statusOf(get("/index.html")), 404);
}

// Every record a client can ask for: its path, the element it holds and a
// few of the attributes (or child elements) that element must carry.
struct RecordCase {
    // The request target, including its script and key.
    const char *path;
    // The element whose opening tag must appear in the reply.
    const char *element;
    // A bare name passes as an attribute " name=" or as a child "<name". A name that begins with
    // "<" must appear exactly as written.
    std::vector<const char *> names;
};

// Several rows share an element name under different paths, and some paths are act= or ability=
// requests that answer records, not codes.
const RecordCase kRecordCases[] = {
    {"/cgi/devicemanage.cgi?get=sysinfo", "sysinfo", {"machinetype", "channelnum", "hwplatform_child", "wifi"}},
    {"/cgi/devicemanage.cgi?get=deviceinfo", "deviceinfo", {"name", "mac_addr", "update_port", "serial"}},
    {"/cgi/devicemanage.cgi?get=deviceinfoxml", "MulticastInfoCommand", {"DeviceName", "OriginMacAddress", "WebOEMType"}},
    {"/cgi/network.cgi?get=time", "time", {"year", "week", "second"}},
    {"/cgi/media.cgi?get=video", "video", {"vi_width", "crop_height", "venc", "fr_denominator", "profiles"}},
    {"/cgi/media.cgi?get=video_def", "video", {"venc", "maxreso"}},
    {"/cgi/media.cgi?get=audio", "audio", {"sample_rate", "ao_packet_len", "denoise_level"}},
    {"/cgi/media.cgi?get=osd", "osd", {"date_type", "custom2", "alarm", "fontinvertcolorlow"}},
    {"/cgi/media.cgi?get=img", "img", {"d2n_sec", "aiisp_enable", "bright_control_mode"}},
    {"/cgi/media.cgi?get=mask", "mask", {"area", "areaflag", "zoom"}},
    {"/cgi/media.cgi?get=roi", "roi", {"stream", "area"}},
    {"/cgi/event.cgi?get=motion", "motion", {"block", "segment", "action", "persistent"}},
    {"/cgi/media.cgi?get=awb", "awb", {"id", "gbgain"}},
    {"/cgi/media.cgi?get=ae", "ae", {"id", "flicker_type", "min_shutter", "fix_ispgain"}},
    {"/cgi/media.cgi?get=isp", "isp", {"id", "wdr_level", "digital_zoom"}},
    {"/cgi/media.cgi?get=stitch", "stitch", {"distance", "mode"}},
    {"/cgi/media.cgi?get=fisheyemask", "fisheyemask", {"auto_crop", "radius"}},
    {"/cgi/network.cgi?get=net", "net", {"port", "multicast", "oldlisten", "broken_ip"}},
    {"/cgi/network.cgi?get=ddns", "ddns", {"account", "pwd", "times"}},
    {"/cgi/network.cgi?get=eth", "eth", {"dns", "dns2", "gateway6", "dhcp_fixed_time", "hostname"}},
    {"/cgi/network.cgi?get=ntp", "ntp", {"summer", "begin", "week_index", "ntpport"}},
    {"/cgi/network.cgi?get=ftp", "ftp", {"psw", "path"}},
    {"/cgi/network.cgi?get=smtp", "smtp", {"recipient_addr", "enable_ssl"}},
    {"/cgi/network.cgi?get=uart", "uart", {"buadrate", "useptz"}},
    {"/cgi/network.cgi?get=alarm_center", "alarmcenter", {"open", "domain"}},
    {"/cgi/network.cgi?get=nas", "nas", {"server", "file_system"}},
    {"/cgi/network.cgi?get=oem_eth", "oemeth", {"mac"}},
    {"/cgi/network.cgi?get=https", "https", {"key_pwd_path"}},
    {"/cgi/network.cgi?get=ipfilter", "ipfilter", {"filter", "ipaddr"}},
    {"/cgi/network.cgi?get=wifiap", "wifiap", {"connectnum", "ssid", "pwd"}},
    {"/cgi/network.cgi?get=wifista", "wifista", {"pwdex", "pairwiseex", "status"}},
    {"/cgi/event.cgi?get=action", "action", {"action_type", "snap", "record", "light_frequency", "fileid"}},
    {"/cgi/event.cgi?get=scheme", "scheme", {"name", "segment", "action"}},
    {"/cgi/event.cgi?get=alarm_io", "di", {"type", "persistent", "segment"}},
    {"/cgi/devicemanage.cgi?get=user", "user", {"name", "groupid", "used"}},
    {"/cgi/event.cgi?get=actscheme", "alarmmodule", {"alarmsource", "seg_mode", "begin_times", "voice"}},
    {"/cgi/event.cgi?get=alarm_do", "docfg", {"type"}},
    {"/cgi/devicemanage.cgi?get=reboot_scheme", "rebootscheme", {"everyday", "second"}},
    {"/cgi/event.cgi?get=shieldlinkage", "shieldlinkage", {"begintime", "segmode", "segment"}},
    {"/cgi/network.cgi?get=onvif", "onvif", {"companyname", "wlanip", "compatiblemode"}},
    {"/cgi/network.cgi?get=rtsp", "rtsp", {"rtspsport", "audiobackflag"}},
    {"/cgi/network.cgi?get=rtp", "rtp", {"streamid", "mtu"}},
    {"/cgi/network.cgi?get=mobile", "mobile", {"sendalarm", "cuid"}},
    {"/cgi/network.cgi?get=rtmp", "rtmp", {"url", "streamtype", "appname", "streamid"}},
    {"/cgi/network.cgi?get=rtmpex", "rtmp", {"url", "<streamid>"}},
    {"/cgi/network.cgi?get=hik", "hik", {"dataport"}},
    {"/cgi/network.cgi?get=meari", "meari", {"authorized"}},
    {"/cgi/ai.cgi?get=perimeter", "perimeter", {"detect_type", "polygon", "point"}},
    {"/cgi/ai.cgi?get=linecrossing", "linecrossing", {"line", "start_point", "forbidden_direct", "min_human_body_size"}},
    {"/cgi/ai.cgi?get=perimeterintrusion", "perimeterintrusion", {"polygon", "direct", "time_threshold"}},
    {"/cgi/ai.cgi?get=face", "face", {"periodic_interval", "min_face_pixel", "point"}},
    {"/cgi/ptz.cgi?get=ptz", "ptz", {"watchtime", "targetlostreturntime"}},
    {"/cgi/ptz.cgi?get=preset", "preset", {"id", "name"}},
    {"/cgi/ptz.cgi?get=tour", "tour", {"point", "preset_index", "timein_terval"}},
    {"/cgi/ptz.cgi?get=track", "track", {"timein_terval"}},
    {"/cgi/media.cgi?get=digitptz", "digitptz", {"multiple"}},
    {"/cgi/storage.cgi?get=sd", "sd", {"total", "formate"}},
    {"/cgi/event.cgi?act=alarm_voice_file_list", "file", {"name"}},
    {"/cgi/network.cgi?get=onvifex", "onvif", {"hardware_id", "firmware"}},
    {"/cgi/network.cgi?get=mobile_cuid", "cuid", {}},
    {"/cgi/devicemanage.cgi?get=sysmodule", "sysinfo", {"machine_type"}},
    {"/cgi/network.cgi?get=ftp_test", "ftptest", {"status"}},
    {"/cgi/network.cgi?get=smtp_test", "smtptest", {"status"}},
    {"/cgi/devicemanage.cgi?get=resource_monitor", "resource", {"cpu_occupy", "mem_free"}},
    {"/cgi/ability.cgi?ability=sys_cap_all", "sys_cap_rotate", {}},
    {"/cgi/network.cgi?act=user_links", "rtmplink", {"<av>"}},
    {"/cgi/event.cgi?act=https_file_list", "file", {"name"}},
    {"/cgi/storage.cgi?get=nasinfo", "nas", {"total", "free"}},
    {"/cgi/ai.cgi?get=faceex", "face", {"score"}},
    {"/cgi/ai.cgi?get=perimeter_def", "perimeter", {"polygon"}},
    {"/cgi/ai.cgi?get=linecrossing_def", "linecrossing", {"line"}},
    {"/cgi/ai.cgi?get=perimeterintrusion_def", "perimeterintrusion", {"polygon"}},
    {"/cgi/ai.cgi?get=face_def", "face", {"polygon"}},
    {"/cgi/ai.cgi?get=workingstatus", "workingstatus", {"ai_pv", "ai_face"}},
    {"/cgi/ability.cgi?ability=max_ai_vg_rule,max_ai_region_rule,max_ai_pv_rule,max_ai_face_rule", "max_ai_vg_rule",
     {"max_ai_face_rule"}},
    {"/cgi/event.cgi?act=oem_file_list", "file", {"name"}},
    {"/cgi/ptz.cgi?get=ptz_type", "ptztype", {}},
    {"/cgi/network.cgi?get=wifi_apconnect", "connect", {"ipaddr", "mac"}},
    {"/cgi/network.cgi?get=wifi_scan", "ap", {"wpatype", "strength"}},
};

TEST_F(CamsimTest, EveryRecordKindHasASeededReplyWithItsNames)
{
    const QByteArray id = login();
    for (const RecordCase &c : kRecordCases) {
        SCOPED_TRACE(c.path);
        // Every row carries data and auth the same way as getRecord does.
        const QByteArray reply = get(QByteArray(c.path) + "&data=1700000000&auth=" + id);
        ASSERT_EQ(statusOf(reply), 200);
        const QByteArray body = bodyOf(reply);
        // codeOf gives -1 when the body has no code element, which is what marks a record rather
        // than an error reply.
        EXPECT_EQ(codeOf(body), -1) << "a record, not a code: " << body.left(200).constData();
        // When the element begins with 's' and the body contains "sys_cap", the closing bracket is
        // added. For the row "sys_cap_rotate", the search is then "<sys_cap_rotate>", which a
        // longer tag starting with the same prefix does not satisfy. Every other row looks only
        // for "<element".
        EXPECT_TRUE(body.contains(QByteArray("<") + c.element + (c.element[0] == 's' && body.contains("sys_cap") ? ">" : "")))
            << body.left(300).constData();
        for (const char *name : c.names) {
            const QByteArray n(name);
            // An entry such as "<streamid>" must be found as written. "url" passes as " url=" in
            // an attribute list or as the start of a child element "<url".
            const bool found = n.startsWith('<') ? body.contains(n)
                                                 : body.contains(" " + n + "=") || body.contains("<" + n);
            EXPECT_TRUE(found) << name;
        }
    }
}

TEST(CamsimRecords, SeededRecordsCarryTheCamerasValuesForEveryChannel)
{
    // The records come from files with placeholders: every one is filled in,
    // and the per-channel parts are there once per channel.
    for (const int channels : {1, 3}) {
        // The two runs cover one and three channels, so that blocks repeated once per channel can
        // be told apart from blocks that appear once.
        SCOPED_TRACE(channels);
        camsim::Options options;
        options.channels = channels;
        options.deviceName = QStringLiteral("YardCam");
        options.ipAddress = QStringLiteral("10.1.2.3");
        // The simulator is never started, so records are checked straight from the store without
        // any connection.
        const Simulator sim(options);
        ASSERT_GE(sim.recordNames().size(), 70);
        for (const QString &name : sim.recordNames()) {
            const QByteArray xml = sim.record(name);
            // "{{" and "{ch}" are the placeholder marks; any left over would mean a field the
            // simulator did not fill in.
            EXPECT_FALSE(xml.contains("{{") || xml.contains("{ch}")) << name.toStdString();
        }
        // With 3 channels, ftp has 3 elements and motion has 28 × 3 = 84 segments.
        EXPECT_EQ(sim.record(QStringLiteral("ftp")).count("<ftp "), channels);
        EXPECT_EQ(sim.record(QStringLiteral("motion")).count("<segment "), 28 * channels);
        EXPECT_TRUE(sim.record(QStringLiteral("deviceinfo")).contains("YardCam"));
        EXPECT_TRUE(sim.record(QStringLiteral("eth")).contains("10.1.2.3"));
        EXPECT_TRUE(sim.record(QStringLiteral("ability")).contains("<max_preset>255</max_preset>"));
    }
}

TEST_F(CamsimTest, SetChangesWhatALaterGetReturns)
{
    const QByteArray id = login();
    // The set sends single quotes, but the checks below look for double quotes, so the test
    // expects the stored record to be written out again rather than kept as the sent text.
    EXPECT_EQ(set("/cgi/network.cgi?set=eth", id,
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<eth ondhcp='0' ip='10.1.2.3' submask='255.0.0.0'"
                  " gateway='10.0.0.1' ip6='' submask6='' gateway6='' hostname='cam' dhcp_mode='0' dhcp_fixed_time='0' >\n"
                  "<dns ondhcp='0' dns1='10.0.0.53' dns2='0.0.0.0' />\n</eth>\n</root>"),
              0);
    const QByteArray eth = getRecord("/cgi/network.cgi?get=eth", id);
    EXPECT_TRUE(eth.contains("ip=\"10.1.2.3\"")) << eth.constData();
    EXPECT_TRUE(eth.contains("dns1=\"10.0.0.53\""));
    EXPECT_FALSE(eth.contains("192.168.1.64"));

    // a video set for stream 1 of channel 1 changes that encoder alone
    EXPECT_EQ(set("/cgi/media.cgi?set=video", id,
                  "<root><video ch='1' vi_width='2592' vi_height='1944' system='0' rotate='1' mirror='0' crop_width='0'"
                  " crop_height='0'>\n<venc streamid='1' bitrate='777'/>\n</video>\n</root>\n"),
              0);
    const QByteArray video = getRecord("/cgi/media.cgi?get=video", id);
    // Matches a channel 1 video element with rotate="1", followed anywhere later by streamid="1"
    // with bitrate="777".
    const QRegularExpression ch1Stream1(QStringLiteral("<video ch=\"1\"[^>]*rotate=\"1\"[\\s\\S]*streamid=\"1\"[^>]*bitrate=\"777\""));
    EXPECT_TRUE(ch1Stream1.match(QString::fromUtf8(video)).hasMatch()) << video.constData();
    // Only one venc element may take the new bitrate, so streams 0 and 2 of channel 1 and all of
    // channel 0 keep theirs.
    EXPECT_EQ(video.count("bitrate=\"777\""), 1);
    EXPECT_EQ(video.count("<venc "), 6) << "three streams on each of two channels stay";

    // the body's segments replace the stored schedule
    EXPECT_EQ(set("/cgi/event.cgi?set=motion", id,
                  "<root><motion ch='0' on='0'><block>00ff</block><segment id='2' on='1' begin_hour='7' /></motion></root>"),
              0);
    const QByteArray motion = sim->record("motion");
    // The set for channel 0 sends one segment, and channel 1 was not in the body.
    EXPECT_EQ(motion.count("<segment "), 28 + 1) << "28 kept on channel 1, one on channel 0";
    EXPECT_TRUE(motion.contains("<block>00ff</block>"));

    // Each row must be refused with its code: kCodeBadData for content the record cannot take,
    // kCodeUnsupported for a record that cannot be set at all.
    struct Bad {
        const char *what;
        const char *path;
        QByteArray xml;
        qint64 code;
    } bad[] = {
        {"not XML", "/cgi/network.cgi?set=eth", "<root><eth ip='1.2.3.4'>", camsim::kCodeBadData},
        {"element of another record", "/cgi/network.cgi?set=eth", "<root><video ch='0'/></root>", camsim::kCodeBadData},
        {"channel the camera lacks", "/cgi/media.cgi?set=video", "<root><video ch='5' rotate='1'/></root>",
         camsim::kCodeBadData},
        {"stream the camera lacks", "/cgi/media.cgi?set=roi", "<root><roi ch='0' stream='3' on='1'/></root>",
         camsim::kCodeBadData},
        {"one good, one bad instance", "/cgi/media.cgi?set=isp",
         "<root><isp ch='0' id='0' noise='9'/><isp ch='0' id='7' noise='9'/></root>", camsim::kCodeBadData},
        {"empty root", "/cgi/network.cgi?set=ntp", "<root></root>", camsim::kCodeBadData},
        {"month 13", "/cgi/network.cgi?set=time", "<root><time year='2026' month='13' day='1' /></root>",
         camsim::kCodeBadData},
        {"read-only record", "/cgi/devicemanage.cgi?set=sysinfo", "<root><sysinfo id='x'/></root>", camsim::kCodeUnsupported},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(set(b.path, id, b.xml), b.code);
    }
    // After all the refused sets the stored records are as before: the month stays 3, and there
    // are still two video and six roi elements.
    EXPECT_TRUE(sim->record("time").contains("month=\"3\"")) << sim->record("time").constData();
    EXPECT_EQ(sim->record("video").count("<video "), 2) << "no channel is added by a set";
    EXPECT_EQ(sim->record("roi").count("<roi "), 6);
    // The isp row had one valid instance and one invalid one, and the check here shows that even
    // the valid one was not applied.
    EXPECT_FALSE(sim->record("isp").contains("noise=\"9\"")) << "a refused set changes nothing";
}

TEST_F(CamsimTest, CheckTimeValidatesWithoutApplying)
{
    const QByteArray id = login();
    // Sends the time fields through check= rather than set=, with data placed after auth.
    auto check = [&](const QByteArray &time) {
        return bodyOf(get("/cgi/network.cgi?check=time&auth=" + id + "&data="
                          + ("<root><time " + time + " /></root>").toPercentEncoding()));
    };
    QByteArray body = check("year='2026' month='5' day='6' hour='7' minute='8' second='9'");
    EXPECT_EQ(codeOf(body), 0);
    // describe is "0" when every field is valid, and names the first bad field otherwise.
    EXPECT_EQ(textOf(body, "describe"), "0");
    body = check("year='2026' month='5' day='6' hour='25' minute='8' second='9'");
    EXPECT_EQ(codeOf(body), camsim::kCodeBadData);
    EXPECT_EQ(textOf(body, "describe"), "4") << "the hour is the fourth field";
    // Both checks leave the stored hour at 9, so check= applies nothing even when the time is
    // valid.
    EXPECT_TRUE(sim->record("time").contains("hour=\"9\""));
}

TEST_F(CamsimTest, HttpsFileListAnswersTheFilesOfTheAskedType)
{
    const QByteArray id = login();
    auto list = [&](const QByteArray &type) {
        return bodyOf(get("/cgi/event.cgi?act=https_file_list&data="
                          + ("<?xml version=\"1.0\"?><root><file type='" + type + "' /></root>").toPercentEncoding()
                          + "&auth=" + id));
    };
    // Type 0 lists two files and type 1 none. The empty list still comes back as a record with no
    // code.
    EXPECT_EQ(list("0").count("<file "), 2);
    EXPECT_EQ(list("1").count("<file "), 0);
    EXPECT_EQ(codeOf(list("1")), -1) << "an empty list, not a code";
}

TEST_F(CamsimTest, AbilityAnswersTheRequestedKeys)
{
    const QByteArray id = login();
    // Four keys asked for channel 0, stream 1. Keys that were not asked for, such as the awb list,
    // must be absent.
    const QByteArray body = bodyOf(get("/cgi/ability.cgi?ability=venc,vbitrate,res,max_preset&ch=0&stream=1&data=1&auth=" + id));
    EXPECT_TRUE(body.contains("<venclist>"));
    EXPECT_TRUE(body.contains("<bitratetype>"));
    // Three vbitrate and three reslist elements are expected for these arguments.
    EXPECT_EQ(body.count("<vbitrate "), 3);
    EXPECT_EQ(body.count("<reslist "), 3);
    EXPECT_TRUE(body.contains("<max_preset>255</max_preset>"));
    EXPECT_FALSE(body.contains("awblist"));
}

// ---- operations -----------------------------------------------------------

TEST_F(CamsimTest, OperationsAnswerACodeAndChangeTheStore)
{
    const QByteArray id = login();
    // data is added only when there is XML, so operations without a body send auth alone.
    auto act = [&](const QByteArray &path, const QByteArray &xml) {
        QByteArray target = path + "&auth=" + id;
        if (!xml.isEmpty())
            target += "&data=" + xml.toPercentEncoding();
        return codeOf(bodyOf(get(target)));
    };
    const QByteArray prolog = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
    // The rows run in order and some depend on earlier ones: the second deletion of preset 2 fails
    // because the first one removed it, and deleting viewer leaves one account.
    struct Op {
        const char *path;
        QByteArray xml;
        qint64 code;
    } ops[] = {
        {"/cgi/devicemanage.cgi?act=reboot", "", 0},
        {"/cgi/network.cgi?act=ftp_test", "", 0},
        {"/cgi/network.cgi?act=smtp_test", "", 0},
        {"/cgi/storage.cgi?act=sd_format", "", 0},
        {"/cgi/ptz.cgi?act=ptz_ctrl", prolog + "<ptz_ctrl cmd='3' data1='1' data2='0' />\n</root>\n", 0},
        {"/cgi/ptz.cgi?act=ptz_ctrl", prolog + "</root>\n", camsim::kCodeBadData},
        {"/cgi/event.cgi?act=relay_output_test", prolog + "<relay ch='0' state='0' duration='10' /></root>", 0},
        {"/cgi/event.cgi?act=alarm_voice_file_test", prolog + "<file id='1' /></root>", 0},
        {"/cgi/event.cgi?act=alarm_voice_file_test", prolog + "<file id='9' /></root>", camsim::kCodeBadData},
        {"/cgi/ptz.cgi?act=preset_add", prolog + "<preset id='9' name='Roof' />\n</root>\n", 0},
        {"/cgi/ptz.cgi?act=preset_add", prolog + "<preset id='0' name='Bad' />\n</root>\n", camsim::kCodeBadData},
        {"/cgi/ptz.cgi?act=preset_del", prolog + "<preset id='2' />\n</root>\n", 0},
        {"/cgi/ptz.cgi?act=preset_del", prolog + "<preset id='2' />\n</root>\n", camsim::kCodeBadData},
        {"/cgi/ptz.cgi?act=tour_add", prolog + "<tour id='5'><point used='1' preset_index='9' timein_terval='3'/></tour></root>", 0},
        {"/cgi/ptz.cgi?act=tour_del", prolog + "<tour id='0' />\n</root>\n", 0},
        {"/cgi/ptz.cgi?act=track_del", prolog + "<track id='1' />\n</root>\n", 0},
        {"/cgi/event.cgi?act=https_file_del", prolog + "<file name='server.key' /></root>", 0},
        {"/cgi/event.cgi?act=alarm_voice_file_del", prolog + "<file id='0' name='doorbell.wav' /></root>", 0},
        {"/cgi/devicemanage.cgi?act=user_del", prolog + "<user username='viewer' /></root>", 0},
        {"/cgi/devicemanage.cgi?act=user_del", prolog + "<user username='nobody' /></root>", camsim::kCodeBadData},
        {"/cgi/devicemanage.cgi?act=nosuch", "", camsim::kCodeUnsupported},
    };
    // The order of the table matters, as the rows change the store and later rows and checks
    // depend on that.
    for (const Op &op : ops) {
        SCOPED_TRACE(QByteArray(op.path + QByteArray(" ") + op.xml).constData());
        EXPECT_EQ(act(op.path, op.xml), op.code);
    }
    const QByteArray presets = sim->record("preset");
    EXPECT_TRUE(presets.contains("name=\"Roof\""));
    EXPECT_FALSE(presets.contains("id=\"2\""));
    EXPECT_TRUE(sim->record("tour").contains("id=\"5\""));
    EXPECT_FALSE(sim->record("tour").contains("<tour id=\"0\""));
    EXPECT_FALSE(sim->record("https_file_list").contains("server.key"));
    EXPECT_FALSE(sim->record("alarm_voice_file_list").contains("doorbell.wav"));
    EXPECT_FALSE(sim->record("user").contains("viewer"));
    EXPECT_EQ(sim->accounts().size(), 1);
    // The test expects this free value in the sd record after the format operation.
    EXPECT_TRUE(sim->record("sd").contains("free=\"30436\""));

    // reset restores the seeded records
    EXPECT_EQ(act("/cgi/devicemanage.cgi?act=reset", prolog + "<reset filter='' module='' reboot='1' />\n</root>\n"), 0);
    EXPECT_TRUE(sim->record("preset").contains("id=\"2\""));
}

TEST_F(CamsimTest, UploadedFilesAreKeptAndDownloadedWithTheirLength)
{
    const QByteArray id = login();
    // 300000 bytes is more than one 64 KiB read, so the server must put the body together from
    // many reads.
    QByteArray content(300000, '\0');  // arrives in many reads
    // i × 7 taken as a char is zero exactly when i is a multiple of 256, since 7 is odd, so NUL
    // bytes occur at 0, 256, 512 and so on.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    const QByteArray target = "/cgi/event.cgi?act=upload_file&auth=" + id + "&data="
                              + QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<file filename='blob.bin' /></root>")
                                    .toPercentEncoding();
    // Built by hand with a Content-Length, because getRequest writes no body. The body follows the
    // empty line directly.
    const QByteArray post = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:80\r\nAccept: */*\r\ncache-control: no-cache\r\n"
                            "Content-Length: " + QByteArray::number(content.size())
                            + "\r\ncontent-type: multipart/form-data\r\n\r\n" + content;
    EXPECT_EQ(codeOf(bodyOf(exchange(port, post))), 0);
    ASSERT_EQ(sim->uploads().size(), 1);
    EXPECT_EQ(sim->uploads().first().name, QStringLiteral("blob.bin"));
    EXPECT_EQ(sim->uploads().first().content, content) << "NUL bytes included";

    auto download = [&](const QByteArray &name) {
        return get("/cgi/event.cgi?act=download_file&auth=" + id + "&data="
                   + ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<file filename='" + name + "' />\n</root>\n")
                         .toPercentEncoding());
    };
    const QByteArray reply = download("blob.bin");
    // The download must announce the exact length and give back every byte, NULs included.
    EXPECT_TRUE(reply.contains("Content-Length: 300000\r\n"));
    EXPECT_EQ(bodyOf(reply), content);
    EXPECT_EQ(codeOf(bodyOf(download("missing.bin"))), camsim::kCodeBadData);
    // syslog.txt is a file the simulator serves without any upload; its reply must match what the
    // simulator reports for that name.
    EXPECT_EQ(bodyOf(download("syslog.txt")), sim->file(QStringLiteral("syslog.txt")));

    // a text upload of a voice file joins the list
    const QByteArray voiceTarget = "/cgi/event.cgi?act=alarm_voice_file_add&auth=" + id + "&data="
                                   + QByteArray("<root><file name='bark.wav' /></root>").toPercentEncoding();
    // Only the five body bytes "RIFF!" are sent; the new name must then appear in the voice file
    // list.
    const QByteArray voice = "POST " + voiceTarget + " HTTP/1.1\r\nHost: 127.0.0.1:80\r\nContent-Length: 5\r\n\r\nRIFF!";
    EXPECT_EQ(codeOf(bodyOf(exchange(port, voice))), 0);
    EXPECT_TRUE(sim->record("alarm_voice_file_list").contains("bark.wav"));
}

// The output buffer is twice the input plus one byte. Any non-zero result gives an empty array.
// Otherwise the text is taken up to its first NUL and len is not read.
QByteArray encipher(const QByteArray &plain)
{
    QByteArray out(plain.size() * 2 + 1, '\0');
    uint32_t len = 0;
    if (PwEncodeText(plain.constData(), uint32_t(plain.size()), out.data(), uint32_t(out.size()), &len) != 0)
        return QByteArray();
    return QByteArray(out.constData());
}

TEST_F(CamsimTest, UserAccountsChangeThroughEncipheredPasswords)
{
    const QByteArray id = login();
    // A failure on a one-byte input is taken to mean the cipher cannot be used here, and the test
    // is skipped.
    if (encipher("x").isEmpty())
        GTEST_SKIP() << "the password cipher is not available";
    auto act = [&](const QByteArray &path, const QByteArray &xml) {
        return codeOf(bodyOf(get(path + "&auth=" + id + "&data=" + xml.toPercentEncoding())));
    };
    EXPECT_EQ(act("/cgi/devicemanage.cgi?act=user_add",
                  "<root><user id='0' username='guard' password='" + encipher("pw1") + "' groupid='1' used='1'/></root>"),
              0);
    EXPECT_EQ(codeOf(bodyOf(get(withData("/cgi/auth.cgi?act=auth", loginXml("guard", "pw1"))))), 0);
    // A wrong old password is refused with the login-failure code and changes nothing; the correct
    // one then moves the account from pw1 to pw2.
    EXPECT_EQ(act("/cgi/devicemanage.cgi?act=user_edit", "<root><user username='guard' oldpwd='" + encipher("wrong")
                                                             + "' newpwd='" + encipher("pw2") + "' groupid='1' used='1'/></root>"),
              camsim::kCodeLoginFailed);
    EXPECT_EQ(act("/cgi/devicemanage.cgi?act=user_edit", "<root><user username='guard' oldpwd='" + encipher("pw1")
                                                             + "' newpwd='" + encipher("pw2") + "' groupid='1' used='1'/></root>"),
              0);
    EXPECT_EQ(codeOf(bodyOf(get(withData("/cgi/auth.cgi?act=auth", loginXml("guard", "pw2"))))), 0);
    // After the change the old password no longer logs in.
    EXPECT_EQ(codeOf(bodyOf(get(withData("/cgi/auth.cgi?act=auth", loginXml("guard", "pw1"))))), camsim::kCodeLoginFailed);
    EXPECT_TRUE(sim->record("user").contains("name=\"guard\""));
}

// ---- faults ---------------------------------------------------------------

TEST_F(CamsimTest, EachFaultSwitchDoesWhatItSays)
{
    const QByteArray id = login();
    const QByteArray target = "/cgi/network.cgi?get=eth&data=1&auth=" + id;
    const QByteArray plain = sim->record("eth");

    // Each case has a fault route key, the fault, and a check that gets the client too, so it can
    // look at the pieces read and whether the connection closed.
    struct Case {
        const char *what;
        QString route;
        Fault fault;
        std::function<void(RawClient &, const QByteArray &)> check;
    } cases[] = {
        {"delay", "/cgi/network.cgi?get=eth", Fault::delay(150),
         [&](RawClient &, const QByteArray &r) { EXPECT_EQ(bodyOf(r), plain); }},
        {"chunks", "/cgi/network.cgi?get=eth", Fault::chunks(64, 30),
         [&](RawClient &c, const QByteArray &r) {
             EXPECT_EQ(bodyOf(r), plain);
             // The reply has to come in more than two reads, which shows it was written out in
             // separate pieces.
             EXPECT_GT(c.pieces().size(), 2);
         }},
        {"headers then body", "/cgi/network.cgi", Fault::headersThenBody(80),
         [&](RawClient &c, const QByteArray &r) {
             EXPECT_EQ(bodyOf(r), plain);
             ASSERT_GE(c.pieces().size(), 2);
             // The first read ends right at the header end, so the headers were sent before the
             // body and apart from it.
             EXPECT_TRUE(r.left(c.pieces().first()).endsWith("\r\n\r\n"));
         }},
        {"close without reply", "", Fault::close(),
         [&](RawClient &c, const QByteArray &r) {
             EXPECT_TRUE(r.isEmpty());
             EXPECT_TRUE(c.waitClosed(testwait::kGenerousMs));
         }},
        {"not XML", "/cgi/network.cgi?get=eth", Fault::garbage(),
         [&](RawClient &, const QByteArray &r) {
             EXPECT_EQ(statusOf(r), 200);
             EXPECT_FALSE(bodyOf(r).startsWith("<?xml"));
         }},
        {"truncated", "/cgi/network.cgi?get=eth", Fault::truncated(40),
         [&](RawClient &c, const QByteArray &r) {
             // The headers announce the full record length, but only 40 body bytes come before the
             // close. readReply returns them when the peer closes.
             EXPECT_TRUE(r.contains("Content-Length: " + QByteArray::number(plain.size())));
             EXPECT_EQ(bodyOf(r), plain.left(40));
             EXPECT_TRUE(c.waitClosed(testwait::kGenerousMs));
         }},
        {"oversized", "/cgi/network.cgi?get=eth", Fault::oversized(30000),
         [&](RawClient &, const QByteArray &r) {
             const QByteArray body = bodyOf(r);
             EXPECT_GE(body.size(), 30000);
             // The plain record from its root element onwards must end the first 40000 bytes of
             // the body.
             EXPECT_TRUE(body.left(40000).endsWith(plain.mid(plain.indexOf("<root>"))));
             EXPECT_GT(body.indexOf("<root>"), 24576) << "the record lies past a 24576-byte buffer";
         }},
        {"fixed code", "/cgi/network.cgi?get=eth", Fault::code(532229),
         [&](RawClient &, const QByteArray &r) { EXPECT_EQ(codeOf(bodyOf(r)), 532229); }},
        {"other route untouched", "/cgi/network.cgi?get=ntp", Fault::close(),
         [&](RawClient &, const QByteArray &r) { EXPECT_EQ(bodyOf(r), plain); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each case, so that only that case's fault is active.
        sim->clearFaults();
        sim->setFault(c.route, c.fault);
        RawClient client;
        ASSERT_TRUE(client.connectTo(port));
        ASSERT_TRUE(client.send(getRequest(target, port)));
        const QByteArray reply = client.readReply(testwait::kGenerousMs);
        c.check(client, reply);
        // Even requests answered by a fault must show up in the traffic list.
        EXPECT_EQ(sim->traffic().last().target, target) << "every request is recorded";
    }
    sim->clearFaults();
    EXPECT_EQ(bodyOf(get(target)), plain);
}

TEST_F(CamsimTest, KeepAliveFaultsCountTheirRequests)
{
    const QByteArray id = login();
    const QByteArray keepAlive = withData("/cgi/auth.cgi?set=keep_alive", authidXml(id));
    // The expected codes only fit if the counting starts again with each setFault, since the
    // earlier case had already sent three keep-alives.
    struct Case {
        const char *what;
        Fault fault;
        std::vector<qint64> codes;
    } cases[] = {
        {"session lost once", Fault::code(camsim::kCodeSessionLost).once(), {camsim::kCodeSessionLost, 0, 0}},
        {"stale from the 3rd", Fault::code(camsim::kCodeSessionStale).from(3),
         {0, 0, camsim::kCodeSessionStale, camsim::kCodeSessionStale}},
        {"two from the 2nd", Fault::code(7).from(2).count(2), {0, 7, 7, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sim->setFault(camsim::kKeepAliveRoute, c.fault);
        for (qint64 code : c.codes)
            EXPECT_EQ(codeOf(bodyOf(get(keepAlive))), code);
    }
    // a login answered with a fixed code still opens its session
    sim->setFault(camsim::kLoginRoute, Fault::code(camsim::kCodeOkNotice));
    const QByteArray body = bodyOf(get(withData("/cgi/auth.cgi?act=auth", loginXml("admin", "s3cret"))));
    EXPECT_EQ(codeOf(body), camsim::kCodeOkNotice);
    // The login body carries the fixed code, and its authid is still listed among the open
    // sessions.
    EXPECT_TRUE(sim->sessions().contains(QString::fromLatin1(textOf(body, "authid"))));
}

TEST_F(CamsimTest, UnpluggedCameraStopsAnsweringUntilReplugged)
{
    const QByteArray id = login();
    const QByteArray request = getRequest("/cgi/network.cgi?get=eth&data=1&auth=" + id, port);

    // Silent: connections are still accepted, but no reply comes within 300 ms.
    sim->unplug(camsim::Unplug::Silent);
    RawClient held;
    ASSERT_TRUE(held.connectTo(port));
    ASSERT_TRUE(held.send(request));
    EXPECT_TRUE(held.readReply(300).isEmpty());
    // replug ends connections held while unplugged, then serves again on the same port.
    ASSERT_TRUE(sim->replug());
    EXPECT_TRUE(held.waitClosed(testwait::kGenerousMs)) << "the held connection is dropped at replug";
    EXPECT_EQ(statusOf(exchange(port, request)), 200);

    // Refuse: a connection attempt fails at once while unplugged.
    sim->unplug(camsim::Unplug::Refuse);
    RawClient refused;
    EXPECT_FALSE(refused.connectTo(port));
    ASSERT_TRUE(sim->replug());
    EXPECT_EQ(statusOf(exchange(port, request)), 200);
    EXPECT_EQ(sim->httpPort(), port);
}

TEST_F(CamsimTest, PercentEncodingCoversOnlyExchangesThatDecodeIt)
{
    // With this switch, the login and operation replies below are expected percent-encoded, so the
    // authid is read only after decoding. Configuration gets stay plain.
    sim->setPercentEncodedReplies(true);
    const QByteArray loginBody = bodyOf(get(withData("/cgi/auth.cgi?act=auth", loginXml("admin", "s3cret"))));
    EXPECT_TRUE(loginBody.startsWith("%3C%3Fxml")) << loginBody.constData();
    const QByteArray id = textOf(QByteArray::fromPercentEncoding(loginBody), "authid");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(bodyOf(get("/cgi/devicemanage.cgi?act=reboot&auth=" + id)).startsWith("%3C"));
    EXPECT_EQ(getRecord("/cgi/network.cgi?get=eth", id), sim->record("eth")) << "configuration gets stay plain";

    // act= routes whose client parses the body as it comes: configuration
    // sets and list reads, and the download (also when a fault fixes the code)
    const QByteArray preset = "<root><preset id='7' name='Pool' /></root>";
    const QByteArray missing = "<root><file filename='none.bin' /></root>";
    // Each target is tried twice, once with its own answer and once with a fixed code applied to
    // every route through the empty route key.
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed code" : "own answer");
        if (fixed)
            sim->setFault(QString(), Fault::code(5));
        for (const QByteArray &target : {"/cgi/ptz.cgi?act=preset_add&auth=" + id + "&data=" + preset.toPercentEncoding(),
                                         "/cgi/event.cgi?act=download_file&auth=" + id + "&data=" + missing.toPercentEncoding(),
                                         "/cgi/event.cgi?act=alarm_voice_file_list&data=1&auth=" + id}) {
            SCOPED_TRACE(target.constData());
            // These act= replies must still begin in plain XML in both passes.
            EXPECT_TRUE(bodyOf(get(target)).startsWith("<?xml"));
        }
    }
}

// ---- connections and bad input ----------------------------------------------

TEST_F(CamsimTest, RequestsOnOneConnectionAreAnsweredInTurnAndRecorded)
{
    const QByteArray id = login();
    sim->clearTraffic();
    RawClient client;
    ASSERT_TRUE(client.connectTo(port));
    const QByteArray a = getRequest("/cgi/network.cgi?get=eth&data=1&auth=" + id, port);
    const QByteArray b = getRequest("/cgi/media.cgi?get=video&data=1&auth=" + id, port);
    // Both requests go in one send. readReply keeps whatever follows the first reply, so the
    // second call gets the second reply.
    ASSERT_TRUE(client.send(a + b));  // pipelined
    EXPECT_EQ(bodyOf(client.readReply()), sim->record("eth"));
    EXPECT_EQ(bodyOf(client.readReply()), sim->record("video"));
    // The traffic list is read only after two requests have been recorded.
    ASSERT_TRUE(sim->waitForRequests(2, testwait::kGenerousMs));
    const QList<camsim::Request> traffic = sim->traffic();
    ASSERT_EQ(traffic.size(), 2);
    EXPECT_EQ(traffic[0].raw, a);
    EXPECT_EQ(traffic[1].raw, b);
    EXPECT_EQ(traffic[0].connection, traffic[1].connection);
    // The count on each connection starts at 1, so the second request on this connection is 2.
    EXPECT_EQ(traffic[1].indexOnConnection, 2);
    EXPECT_EQ(traffic[0].route, QStringLiteral("/cgi/network.cgi?get=eth"));
    // The route keeps only the script and the first key, while queryValue reads any other
    // parameter, here auth.
    EXPECT_EQ(traffic[0].queryValue(QStringLiteral("auth")), id);
    EXPECT_EQ(sim->traffic(QStringLiteral("/cgi/media.cgi?get=video")).size(), 1);
}

TEST_F(CamsimTest, MalformedRequestsGetAnErrorAndServingGoesOn)
{
    // Each malformed request must get its own status on a fresh connection: 400 for bad syntax,
    // 413 for a length too large, 501 for chunked bodies, 431 for 300 KiB of header without an
    // end.
    struct Case {
        const char *what;
        QByteArray bytes;
        int status;
    } cases[] = {
        {"garbage line", "hello there\r\n\r\n", 400},
        {"relative target", "GET cgi/auth.cgi HTTP/1.1\r\n\r\n", 400},
        {"unknown version", "GET / HTTP/2.0\r\n\r\n", 400},
        {"lower-case method", "get / HTTP/1.1\r\n\r\n", 400},
        {"header without colon", "GET / HTTP/1.1\r\nHost 1\r\n\r\n", 400},
        {"bad Content-Length", "POST / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", 400},
        {"negative Content-Length", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n", 400},
        {"huge Content-Length", "POST / HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", 413},
        {"chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 501},
        {"headers too long", "GET /" + QByteArray(300 * 1024, 'a'), 431},
        {"binary noise", QByteArray("\x00\xff\x01\r\n\r\n", 7), 400},
        {"bad percent escapes", "GET /cgi/auth.cgi?act=auth&data=%zz%3 HTTP/1.1\r\n\r\n", 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RawClient client;
        ASSERT_TRUE(client.connectTo(port));
        // The result of send is not checked, because the server may answer and close before all
        // the bytes are written.
        client.send(c.bytes);
        EXPECT_EQ(statusOf(client.readReply(testwait::kGenerousMs)), c.status);
    }
    // mutations of a valid request: whatever comes back, the connection ends
    const QByteArray valid = "POST /cgi/event.cgi?act=upload_file&auth=x&data=%3Croot%2F%3E HTTP/1.1\r\n"
                             "Host: 127.0.0.1:80\r\nContent-Length: 4\r\n\r\nabcd";
    quint32 seed = 12345;
    // A linear congruential step with a fixed seed, so the same 150 mutations are made on every
    // run and a failure can be repeated. Mutation i changes 1 + i % 4 bytes, each chosen by the
    // next value modulo the length and set from the high bits of the value after it.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < 150; ++i) {
        QByteArray bytes = valid;
        for (int k = 0; k < 1 + i % 4; ++k)
            bytes[int(next() % quint32(bytes.size()))] = char(next() >> 16);
        RawClient client;
        ASSERT_TRUE(client.connectTo(port)) << "mutation " << i;
        client.send(bytes);
        // Closing the sending side stops the server from waiting for body bytes a mutation may
        // have removed; the connection must then end whatever the reply was.
        client.finishSending();
        client.readReply(testwait::kGenerousMs);
        EXPECT_TRUE(client.waitClosed(testwait::kGenerousMs)) << "mutation " << i;
    }
    {
        // The client leaves scope with half a request sent, so the server sees the connection
        // close mid-request.
        RawClient gone;  // half a request, then the client leaves
        ASSERT_TRUE(gone.connectTo(port));
        gone.send("GET /cgi/auth.cgi?act=au");
    }
    const QByteArray id = login();
    // A login after all of this, answered with a 32-character authid, shows the server is still
    // serving.
    EXPECT_EQ(id.size(), 32) << "still serving";
}

TEST(CamsimLimits, ARequestTricklingInIsCutOffAndServingGoesOn)
{
    camsim::Options options;
    // Each byte of the trickle comes within the idle time, so only a limit on the whole request
    // can cut it off.
    options.requestTimeoutMs = 300;
    Simulator sim(options);
    ASSERT_TRUE(sim.start());
    RawClient slow;
    ASSERT_TRUE(slow.connectTo(sim.httpPort()));
    ASSERT_TRUE(slow.send("GET /cgi/auth.cgi?act=auth&data="));
    // one byte every 50 ms, each well within the idle time-out, for at most 3 s
    QByteArray reply;
    // At most 60 rounds of about 50 ms each, or around 3 s, which is ten times the 300 ms limit.
    for (int i = 0; i < 60 && reply.isEmpty(); ++i) {
        if (!slow.send("a"))
            break;
        reply = slow.readReply(50);
    }
    if (reply.isEmpty()) // the 408 was on its way when the trickle stopped
        reply = slow.readReply(testwait::kGenerousMs);
    EXPECT_EQ(statusOf(reply), 408);
    EXPECT_TRUE(slow.waitClosed(testwait::kGenerousMs));

    // With the default accounts, the test expects admin with password admin to log in.
    const QByteArray digest = QCryptographicHash::hash("admin:admin", QCryptographicHash::Md5).toHex();
    const QByteArray login = withData("/cgi/auth.cgi?act=auth", "<root><encrypt>" + digest + "</encrypt></root>");
    EXPECT_EQ(codeOf(bodyOf(exchange(sim.httpPort(), getRequest(login, sim.httpPort())))), 0);
}

TEST(CamsimStart, UpdateAndTalkPortsAreServedWhenAskedFor)
{
    // Default options serve HTTP only: talkPort answers 0 and there is no update server.
    Simulator httpOnly;
    ASSERT_TRUE(httpOnly.start());
    EXPECT_EQ(httpOnly.talkPort(), 0);
    EXPECT_EQ(httpOnly.updateServer(), nullptr);

    camsim::Options options;
    // Both are set to 0 to ask for the two servers, and after start the test expects non-zero
    // ports.
    options.updatePort = 0;
    options.talkPort = 0;
    Simulator sim(options);
    // Skipped instead of failed when those extra servers cannot start in this environment.
    if (!sim.start())
        GTEST_SKIP() << sim.errorString().toStdString();
    ASSERT_NE(sim.updatePort(), 0);
    ASSERT_NE(sim.talkPort(), 0);
    EXPECT_NE(sim.updateServer(), nullptr);

    // the talk handshake: a 24-byte header (magic 0x8877, length 36,
    // command 0x67) and its 36-byte payload; the answer's result is 0
    QByteArray hello(24 + 36, '\0');
    hello[0] = char(0x77);
    hello[1] = char(0x88);
    hello[4] = 36;
    hello[8] = 0x67;
    hello[24 + 4] = 'h';
    hello[24 + 5] = 't';
    hello[24 + 24] = char(0xff);
    RawClient talk;
    ASSERT_TRUE(talk.connectTo(sim.talkPort()));
    ASSERT_TRUE(talk.send(hello));
    // The answer's header is read first, and its result is the four bytes at offset 12.
    const QByteArray answer = talk.readBytes(24);
    ASSERT_GE(answer.size(), 24);
    EXPECT_EQ(answer.mid(12, 4), QByteArray(4, '\0'));
}

TEST(CamsimStart, TwoSimulatorsCannotShareAPortAndStopIsFinal)
{
    Simulator first;
    ASSERT_TRUE(first.start());
    camsim::Options options;
    // The second simulator is given the first one's port, so its start must fail and report why.
    options.httpPort = first.httpPort();
    Simulator second(options);
    EXPECT_FALSE(second.start());
    EXPECT_FALSE(second.errorString().isEmpty());
    const quint16 port = first.httpPort();
    // After stop, the port refuses connections.
    first.stop();
    RawClient client;
    EXPECT_FALSE(client.connectTo(port));
}

} // namespace
