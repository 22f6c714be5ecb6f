// Device operations, the file download, the parameter check and the
// parameter export through liborknet.so against the simulator (and a
// hand-scripted peer where the simulator cannot give the reply).

#include <orknet/orknet.h>

#include <camsim/simulator.h>

#include "../../unit/session/test_peer.h"
#include "../../unit/workers/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Tests that drive the library's exported device calls against a local simulator. Each fixture
// logs in once, keeps the session id and clears the recorded traffic, so every check sees only the
// requests of the call under test. Where the simulator cannot give a wanted reply, a hand-written
// peer answers instead and the session's port is moved to it. The checks cover the result code,
// the recorded route, target and decoded data= XML, and side effects such as simulator accounts,
// stored files and the files the export writes under a temporary folder.
const QByteArray kProlog = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
const QString kReboot = QStringLiteral("/cgi/devicemanage.cgi?act=reboot");
const QString kDownload = QStringLiteral("/cgi/event.cgi?act=download_file");

/** A peer that answers every request with @p reply (written in the pieces
 *  given, with a short pause between them) and closes. */
testpeer::Peer answering(std::vector<std::string> pieces)
{
    // The lambda captures the pieces by value, so the peer keeps its own copy after the caller's
    // vector is gone; it records what it read up to the header end (waiting at most 3000 ms) so
    // tests can search peer.received().
    return testpeer::Peer([pieces](int fd, testpeer::Peer &peer) {
        peer.record(testpeer::readFor(fd, 3000, "\r\n\r\n"));
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // The pause goes only between pieces, so a one-piece reply is written as soon as the
            // request header has been read, and an empty list writes nothing at all.
            if (i > 0)
                testpeer::pause(150);
            testpeer::writeAll(fd, pieces[i]);
        }
    });
}

// With length set, the header carries the body's byte count, e.g. a body of "ok" gives
// "Content-Length: 2"; with length false the header is left out, which the download test uses to
// get a reply it must refuse.
std::string httpReply(const std::string &body, bool length = true)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n"
           + (length ? "Content-Length: " + std::to_string(body.size()) + "\r\n" : std::string()) + "\r\n" + body;
}

class DeviceE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
        ASSERT_EQ(ORKNET_Login("127.0.0.1", sim.httpPort(), "admin", "admin", 0, &handle), ORKNET_OK);
        // Exactly one session must exist after the login; its id becomes authid, which every
        // expected target ends or continues with as "&auth=" plus this value.
        ASSERT_EQ(sim.sessions().size(), 1);
        authid = sim.sessions().first().toLatin1();
        // Cleared after the login so the login's own requests never count in a test's traffic.
        sim.clearTraffic();
    }

    void TearDown() override
    {
        // handle stays 0 when the login assertion failed, and then no logout is tried.
        if (handle)
            ORKNET_Logout(handle);
    }

    /** Sends the session's operations to @p port (a peer) from now on. */
    void redirect(uint16_t port) { ASSERT_EQ(ORKNET_UpdateConnPort(handle, port), ORKNET_OK); }

    /** The value of @p header in @p request. */
    static QByteArray header(const camsim::Request &request, const char *name)
    {
        // Header names are compared case-insensitively and the first match wins; an absent header
        // yields an empty array, which fails any comparison with an expected non-empty value.
        for (const auto &h : request.headers) {
            if (h.first.toLower() == QByteArray(name).toLower())
                return h.second;
        }
        return QByteArray();
    }

    camsim::Simulator sim;
    ORKNET_HANDLE handle = 0;
    QByteArray authid;
};

// Every export that talks to a device, in one table: its result against the
// simulator and the request the simulator recorded for it.
TEST_F(DeviceE2E, EveryExportSendsItsRequest)
{
    // The bytes 3, 4 and 5 after the three filler bytes come back as cmd, data1 and data2 in the
    // expected ptz_ctrl XML.
    const PtzControlRecord ptz{{0xEE, 0xEE, 0xEE}, 3, 4, 5};
    uint8_t preset[32] = {}, tour[32] = {}, track[32] = {};
    // Only the bytes shown are set: index 5 of preset gives id 2, index 4 of tour gives id 1 and
    // index 4 of track gives id 0 in the expected XML.
    preset[5] = 2; // "Parking"
    tour[4] = 1;
    track[4] = 0;
    UserEntryRecord guest{};
    std::strcpy(guest.name, "guest");
    std::strcpy(guest.password, "g-pass");
    guest.groupid = 1;
    // A copy of guest with the current password moved to old_password and a new one set; the
    // ModUser row expects the simulator to hold "new-pass" afterwards.
    UserEntryRecord changed = guest;
    std::strcpy(changed.old_password, "g-pass");
    std::strcpy(changed.password, "new-pass");
    const int32_t modules[] = {1, 2};
    // The explicit length of 15 keeps the bytes after the embedded NULs, so the upload check can
    // expect Content-Length 15 and the body byte for byte.
    const QByteArray binary("head\0\0\0\xff\xfe tail\0", 15);
    const QByteArray voice = "RIFF voice bytes";
    // sizeof covers the text, a NUL and the trailing bytes, yet the AddHttpsFile row expects only
    // the text before the first NUL to be sent.
    const char certificate[] = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n\0garbage";
    // Year 127 is expected as year='2027' in the check XML, an offset from 1900; the fourth field
    // does not appear in that XML.
    ParamTime time{127, 1, 2, 0, 3, 4, 5};
    const uint32_t timeSize = sizeof time;
    // Starts at a value the call must overwrite, so the check row can see it set to 0.
    uint32_t description = 0xABCD;
    std::vector<char> download(8192);
    // In: the buffer's capacity (8192); out: the downloaded file's length, compared with the
    // simulator's copy.
    uint32_t downloadSize = uint32_t(download.size());
    QTemporaryDir exportRoot;
    ASSERT_TRUE(exportRoot.isValid());
    // For this test's scope PUBLIC points at the temporary folder, under which the ExportParam row
    // expects Documents/Quorvel/devConfigFile.
    const ScopedEnv publicFolder("PUBLIC", exportRoot.path().toUtf8());
    // Code 3 is the one the ExportParam row expects to request media.cgi?get=video and store as
    // 000/video.def.
    const uint32_t exportCodes[] = {3};

    struct Row
    {
        const char *name;
        std::function<int32_t()> call;
        QString route;
        QByteArray data; // the XML of data= (empty: the target has no data)
        std::function<void(const camsim::Request &)> check = nullptr;
    };
    // The rows run in order and share simulator state: AddUser creates guest, ModUser changes its
    // password, DelUser removes it leaving one account, and AddVoiceFile stores door.wav before
    // DelVoiceFile deletes it; reordering breaks these checks.
    const std::vector<Row> rows = {
        {"Reboot", [&] { return ORKNET_Reboot(handle); }, kReboot, ""},
        {"FormatSDCard", [&] { return ORKNET_FormatSDCard(handle, 0); }, "/cgi/storage.cgi?act=sd_format", ""},
        {"FtpTest", [&] { return ORKNET_FtpTest(handle); }, "/cgi/network.cgi?act=ftp_test", ""},
        {"SmtpTest", [&] { return ORKNET_SmtpTest(handle); }, "/cgi/network.cgi?act=smtp_test", ""},
        {"ToDefaultParam", [&] { return ORKNET_ToDefaultParam(handle); }, "/cgi/devicemanage.cgi?act=reset",
         kProlog + "<reset filter='' module='' reboot='1' />\n</root>\n"},
        {"ToDefaultParamEx", [&] { return ORKNET_ToDefaultParamEx(handle, modules, 2, nullptr, 5, 0); },
         "/cgi/devicemanage.cgi?act=reset", kProlog + "<reset filter='' module='1,2' reboot='0' />\n</root>\n"},
        {"PTZControl", [&] { return ORKNET_PTZControl(handle, &ptz); }, "/cgi/ptz.cgi?act=ptz_ctrl",
         kProlog + "<ptz_ctrl cmd='3' data1='4' data2='5' />\n</root>\n"},
        {"DelPreset", [&] { return ORKNET_DelPreset(handle, preset); }, "/cgi/ptz.cgi?act=preset_del",
         kProlog + "<preset id='2' />\n</root>\n"},
        {"DelTour", [&] { return ORKNET_DelTour(handle, tour); }, "/cgi/ptz.cgi?act=tour_del",
         kProlog + "<tour id='1' />\n</root>\n"},
        {"DelTrack", [&] { return ORKNET_DelTrack(handle, track); }, "/cgi/ptz.cgi?act=track_del",
         kProlog + "<track id='0' />\n</root>\n"},
        {"AddUser", [&] { return ORKNET_AddUser(handle, &guest, 3); }, "/cgi/devicemanage.cgi?act=user_add", "",
         [&](const camsim::Request &r) {
             // The id given as AddUser's third argument (3) appears in the user element; the
             // password attribute's value is not checked here, only what surrounds it.
             EXPECT_TRUE(r.data.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<user id='3' "
                                           "username='guest' password='"))
                 << r.data.constData();
             EXPECT_TRUE(r.data.endsWith("' groupid='1' used='1'/>\n</root>\n"));
             // The raw request must not contain the plain password, while the next check finds it
             // plain in the simulator's accounts.
             EXPECT_FALSE(r.raw.contains("g-pass")) << "the password travels enciphered";
             bool added = false;
             for (const camsim::Account &a : sim.accounts())
                 added = added || (a.user == QLatin1String("guest") && a.password == QLatin1String("g-pass"));
             EXPECT_TRUE(added) << "the device deciphers the password it got";
         }},
        {"ModUser", [&] { return ORKNET_ModUser(handle, &changed); }, "/cgi/devicemanage.cgi?act=user_edit", "",
         [&](const camsim::Request &r) {
             EXPECT_TRUE(r.data.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<user "
                                           "username='guest' oldpwd='"));
             EXPECT_FALSE(r.raw.contains("g-pass") || r.raw.contains("new-pass"));
             // The changed user is expected to be the last account, now holding the new password.
             EXPECT_EQ(sim.accounts().last().password, QStringLiteral("new-pass"));
         }},
        {"DelUser", [&] { return ORKNET_DelUser(handle, "guest"); }, "/cgi/devicemanage.cgi?act=user_del",
         kProlog + "<user username='guest' /></root>",
         [&](const camsim::Request &) { EXPECT_EQ(sim.accounts().size(), 1); }},
        {"UploadFile",
         [&] {
             // Connect to the port given; the Host header keeps the session's port.
             ORKNET_UpdateConnPort(handle, 1);
             const int32_t result = ORKNET_UploadFile(handle, binary.constData(), uint32_t(binary.size()),
                                                      "blob.bin", 0, sim.httpPort());
             // Restored before returning so the rows after this one talk to the simulator again.
             ORKNET_UpdateConnPort(handle, sim.httpPort());
             return result;
         },
         "/cgi/event.cgi?act=upload_file", kProlog + "<file filename='blob.bin' /></root>",
         [&](const camsim::Request &r) {
             EXPECT_EQ(r.method, "POST");
             EXPECT_EQ(header(r, "Host"), "127.0.0.1:1");
             EXPECT_EQ(header(r, "Content-Length"), "15");
             EXPECT_EQ(r.body, binary) << "sent whole, NUL bytes and all";
             EXPECT_EQ(sim.file(QStringLiteral("blob.bin")), binary);
         }},
        {"AddVoiceFile",
         [&] { return ORKNET_AddVoiceFile(handle, voice.constData(), uint32_t(voice.size()), "door.wav", 0, 0); },
         "/cgi/event.cgi?act=alarm_voice_file_add", kProlog + "<file name='door.wav' /></root>",
         [&](const camsim::Request &r) {
             EXPECT_EQ(r.method, "POST");
             // With 0 given as the port, the Host header carries the session's own port.
             EXPECT_EQ(header(r, "Host"), "127.0.0.1:" + QByteArray::number(sim.httpPort()));
             EXPECT_EQ(r.body, voice);
             EXPECT_TRUE(sim.record(QStringLiteral("alarm_voice_file_list")).contains("name=\"door.wav\""));
         }},
        {"AlarmVoiceFileTest", [&] { return ORKNET_AlarmVoiceFileTest(handle, 3); },
         "/cgi/event.cgi?act=alarm_voice_file_test", kProlog + "<file id='3' /></root>"},
        {"DelVoiceFile", [&] { return ORKNET_DelVoiceFile(handle, "door.wav", 0, 3); },
         "/cgi/event.cgi?act=alarm_voice_file_del", kProlog + "<file id='3' name='door.wav' /></root>"},
        {"AddHttpsFile",
         [&] { return ORKNET_AddHttpsFile(handle, certificate, 0, "ca.pem", sizeof certificate, 0); },
         "/cgi/event.cgi?act=https_file_add", kProlog + "<file name='ca.pem' /></root>",
         [&](const camsim::Request &r) {
             // The text up to its first zero byte goes, and the length says so.
             EXPECT_EQ(r.body, QByteArray(certificate));
             // The length counts the bytes up to the first NUL, not sizeof certificate.
             EXPECT_EQ(header(r, "Content-Length"), QByteArray::number(int(std::strlen(certificate))));
         }},
        {"DelHttpsFile", [&] { return ORKNET_DelHttpsFile(handle, "ca.pem", 0); },
         "/cgi/event.cgi?act=https_file_del", kProlog + "<file name='ca.pem' /></root>"},
        {"RelayActiveTest", [&] { return ORKNET_RelayActiveTest(handle, 10); },
         "/cgi/event.cgi?act=relay_output_test", kProlog + "<relay ch='0' state='0' duration='10' /></root>"},
        {"RelayDeactivateTest", [&] { return ORKNET_RelayDeactivateTest(handle); },
         "/cgi/event.cgi?act=relay_output_test", kProlog + "<relay ch='0' state='1' duration='0' /></root>"},
        {"DownloadFile", [&] { return ORKNET_DownloadFile(handle, "syslog.txt", 0, download.data(), &downloadSize, 0); },
         kDownload, kProlog + "<file filename='syslog.txt' />\n</root>\n",
         [&](const camsim::Request &) {
             const QByteArray file = sim.file(QStringLiteral("syslog.txt"));
             // ASSERT stops this check on a wrong size before the buffer is read for that many
             // bytes.
             ASSERT_EQ(downloadSize, uint32_t(file.size()));
             EXPECT_EQ(QByteArray(download.data(), int(downloadSize)), file);
         }},
        {"CheckParam", [&] { return ORKNET_CheckParam(handle, ORKNET_CFG_TIME, &time, &timeSize, 0, &description); },
         "/cgi/network.cgi?check=time",
         kProlog + "<time year='2027' month='1' day='2' hour='3' minute='4' second='5' />\n</root>\n",
         [&](const camsim::Request &) { EXPECT_EQ(description, 0u); }},
        {"ExportParam", [&] { return ORKNET_ExportParam(handle, exportCodes, 1, 0, 0); }, "/cgi/media.cgi?get=video",
         "",
         [&](const camsim::Request &r) {
             // Unlike the other rows, auth comes after data= here and data is a number, so the
             // target is matched by pattern; the row's data is empty with a check, so the loop
             // leaves the target to this check.
             EXPECT_TRUE(QRegularExpression(QStringLiteral("^/cgi/media\\.cgi\\?get=video&data=\\d+&auth=%1$")
                                                .arg(QString::fromLatin1(authid)))
                             .match(QString::fromLatin1(r.target))
                             .hasMatch())
                 << r.target.constData();
             // The exported file must match the simulator's stored video record byte for byte.
             QFile file(exportRoot.filePath(QStringLiteral("Documents/Quorvel/devConfigFile/000/video.def")));
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             EXPECT_EQ(file.readAll(), sim.record(QStringLiteral("video")));
         }},
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        sim.clearTraffic();
        EXPECT_EQ(row.call(), ORKNET_OK);
        const QList<camsim::Request> requests = sim.traffic();
        // Each export must send exactly one request; the clear before each call makes this count
        // per row.
        ASSERT_EQ(requests.size(), 1);
        const camsim::Request &request = requests.first();
        EXPECT_EQ(request.route, row.route);
        // Three cases: no data and no check compares the whole target as route plus auth; any data
        // compares the decoded XML and the target with the percent-encoded data appended; empty
        // data with a check leaves the target to the check.
        if (row.data.isEmpty() && !row.check) {
            EXPECT_EQ(request.target, row.route.toLatin1() + "&auth=" + authid);
        } else if (!row.data.isEmpty()) {
            EXPECT_EQ(request.data.toStdString(), row.data.toStdString());
            EXPECT_EQ(request.target,
                      row.route.toLatin1() + "&auth=" + authid + "&data=" + row.data.toPercentEncoding());
        }
        if (row.check)
            row.check(request);
    }
}

TEST_F(DeviceE2E, MissingRecordsAndOverlongRequestsSendNothing)
{
    // 3000 characters, too long for a request the library will build, so the call is refused
    // before sending.
    const std::string longName(3000, 'n');
    // 70000 bytes of certificate text, refused as too long before any connection is made.
    const QByteArray bigText(70000, 't');
    struct Row
    {
        const char *name;
        std::function<int32_t()> call;
        int32_t result;
    } const rows[] = {
        {"PTZControl", [&] { return ORKNET_PTZControl(handle, nullptr); }, ORKNET_ERR_PARAM},
        {"DelUser", [&] { return ORKNET_DelUser(handle, nullptr); }, ORKNET_ERR_PARAM},
        {"AddUser", [&] { return ORKNET_AddUser(handle, nullptr, 1); }, ORKNET_ERR_PARAM},
        {"ModUser", [&] { return ORKNET_ModUser(handle, nullptr); }, ORKNET_ERR_PARAM},
        {"DelVoiceFile", [&] { return ORKNET_DelVoiceFile(handle, nullptr, 0, 1); }, ORKNET_ERR_PARAM},
        {"DelHttpsFile", [&] { return ORKNET_DelHttpsFile(handle, nullptr, 0); }, ORKNET_ERR_PARAM},
        {"DelPreset", [&] { return ORKNET_DelPreset(handle, nullptr); }, ORKNET_ERR_PARAM},
        {"DelTour", [&] { return ORKNET_DelTour(handle, nullptr); }, ORKNET_ERR_PARAM},
        {"DelTrack", [&] { return ORKNET_DelTrack(handle, nullptr); }, ORKNET_ERR_PARAM},
        {"UploadFile without a name", [&] { return ORKNET_UploadFile(handle, "x", 1, nullptr, 0, 0); },
         ORKNET_ERR_PARAM},
        {"UploadFile without content", [&] { return ORKNET_UploadFile(handle, nullptr, 1, "a.bin", 0, 0); },
         ORKNET_ERR_FAILED},
        {"AddVoiceFile without content", [&] { return ORKNET_AddVoiceFile(handle, nullptr, 1, "a.wav", 0, 0); },
         ORKNET_ERR_FAILED},
        {"DelUser, name too long", [&] { return ORKNET_DelUser(handle, longName.c_str()); }, ORKNET_ERR_FAILED},
        {"UploadFile, headers too long",
         [&] { return ORKNET_UploadFile(handle, "x", 1, longName.substr(0, 1000).c_str(), 0, 0); },
         ORKNET_ERR_FAILED},
        {"AddHttpsFile, text too long",
         [&] { return ORKNET_AddHttpsFile(handle, bigText.constData(), 0, "c.pem", uint32_t(bigText.size()), 0); },
         ORKNET_ERR_FAILED},
        {"DownloadFile without a name",
         [&] {
             // The buffer exists so only the missing name makes the call fail.
             char b[4];
             uint32_t s = sizeof b;
             return ORKNET_DownloadFile(handle, nullptr, 0, b, &s, 0);
         },
         ORKNET_ERR_FAILED},
        {"DownloadFile without a size", [&] { return ORKNET_DownloadFile(handle, "f", 0, &handle, nullptr, 0); },
         ORKNET_ERR_FAILED},
    };
    // Traffic is never cleared in this loop, so a request sent by any row also fails every row
    // after it.
    for (const auto &row : rows) {
        EXPECT_EQ(row.call(), row.result) << row.name;
        EXPECT_TRUE(sim.traffic().isEmpty()) << row.name;
    }
}

// How a reply becomes the result: the one-reply rule, as the device writes it.
TEST_F(DeviceE2E, ReplyCodeRules)
{
    // Percent-encoded bodies are decoded; a refusal's code passes through.
    sim.setPercentEncodedReplies(true);
    // With percent-encoded replies the decoded body still yields success, and the refusal for an
    // unknown user passes its code through unchanged.
    EXPECT_EQ(ORKNET_Reboot(handle), ORKNET_OK);
    EXPECT_EQ(ORKNET_DelUser(handle, "nobody"), camsim::kCodeBadData);
    // Confirms the recorded reply really was percent-encoded, so the results above came from
    // decoding it.
    EXPECT_TRUE(sim.traffic().last().reply.contains("%3Croot%3E")) << sim.traffic().last().reply.constData();
    sim.setPercentEncodedReplies(false);
    // Headers first, the body later: the reply is read whole.
    sim.setFault(kReboot, camsim::Fault::headersThenBody(300));
    EXPECT_EQ(ORKNET_Reboot(handle), ORKNET_OK);
    // A device code other than success becomes the call's result as it stands.
    sim.setFault(kReboot, camsim::Fault::code(532379));
    EXPECT_EQ(ORKNET_Reboot(handle), 532379);
    sim.clearFaults();

    // Code -1 is expected back as the int32 bit pattern 0xFFFFFFFF.
    const std::string minusOne = "<?xml version=\"1.0\"?><root><code>-1</code></root>";
    struct Case
    {
        const char *name;
        std::vector<std::string> pieces;
        int32_t result;
    } const cases[] = {
        {"code -1", {httpReply(minusOne)}, int32_t(0xFFFFFFFFu)},
        {"split inside the body", {httpReply(minusOne).substr(0, 80), httpReply(minusOne).substr(80)},
         int32_t(0xFFFFFFFFu)},
        {"no code", {httpReply("<root><describe>1</describe></root>")}, ORKNET_ERR_FAILED},
        {"not XML", {httpReply("ok")}, ORKNET_ERR_FAILED},
        {"no empty line", {"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n"}, ORKNET_ERR_FAILED},
        {"nothing", {}, ORKNET_ERR_NETWORK},
    };
    // Each case gets a fresh peer; with no pieces it closes after reading the request, which must
    // give ORKNET_ERR_NETWORK rather than ORKNET_ERR_FAILED.
    for (const Case &c : cases) {
        testpeer::Peer peer = answering(c.pieces);
        redirect(peer.port());
        EXPECT_EQ(ORKNET_FtpTest(handle), c.result) << c.name;
        // One accepted connection per call: no case may connect twice.
        EXPECT_EQ(peer.accepted(), 1) << c.name;
    }
}

TEST_F(DeviceE2E, DownloadTakesTheWholeFileOrNothing)
{
    QByteArray file(3000, '\0');
    // Byte i holds i*7 truncated to a char, so a shifted or partial copy does not match.
    for (int i = 0; i < file.size(); ++i)
        file[i] = char(i * 7);
    sim.setFile(QStringLiteral("exact.bin"), file);

    struct Case
    {
        const char *name;
        const char *fileName;
        uint32_t capacity;
        camsim::Fault fault;
        int32_t result;
    };
    // A default Fault, used where the download is served without a fault.
    camsim::Fault none;
    const Case cases[] = {
        {"capacity equal to the length", "exact.bin", 3000, none, ORKNET_OK},
        {"equal, headers and body apart", "exact.bin", 3000, camsim::Fault::headersThenBody(300), ORKNET_OK},
        {"equal, in small pieces", "exact.bin", 3000, camsim::Fault::chunks(500, 20), ORKNET_OK},
        {"one byte short", "exact.bin", 2999, none, ORKNET_ERR_FAILED},
        {"cut short by the device", "exact.bin", 3000, camsim::Fault::truncated(1000), ORKNET_ERR_FAILED},
        {"refused (no such file)", "missing.bin", 3000, none, camsim::kCodeBadData},
        {"refused, capacity 1", "missing.bin", 1, none, camsim::kCodeBadData},
    };
    for (const Case &c : cases) {
        sim.setFault(kDownload, c.fault);
        // The buffer has 16 guard bytes of 0x5A past the capacity, and size passes the capacity
        // in.
        std::vector<char> buffer(c.capacity + 16, '\x5A');
        uint32_t size = c.capacity;
        EXPECT_EQ(ORKNET_DownloadFile(handle, c.fileName, 0, buffer.data(), &size, 0), c.result) << c.name;
        if (c.result == ORKNET_OK) {
            EXPECT_EQ(size, uint32_t(file.size())) << c.name;
            EXPECT_EQ(QByteArray(buffer.data(), file.size()), file) << c.name;
        } else {
            // On any failure the size keeps the capacity passed in and no byte of the buffer is
            // written, not even a partial file.
            EXPECT_EQ(size, c.capacity) << c.name << ": size untouched";
            EXPECT_EQ(std::count(buffer.begin(), buffer.end(), '\x5A'), long(buffer.size())) << c.name;
        }
        // The byte just past the capacity stays a guard byte in every case, including the exact
        // fit of 3000 bytes.
        EXPECT_EQ(buffer[c.capacity], '\x5A') << c.name << ": nothing past the capacity";
    }
    sim.clearFaults();

    // The library's limit: a file of ORKNET_DOWNLOAD_MAX bytes comes whole,
    // one byte more does not, however large the caller's buffer.
    for (const uint32_t length : {uint32_t(ORKNET_DOWNLOAD_MAX), uint32_t(ORKNET_DOWNLOAD_MAX + 1)}) {
        sim.setFile(QStringLiteral("large.bin"), QByteArray(int(length), 'L'));
        // The buffer is 64 bytes larger than the limit, so the refusal of a longer file comes from
        // the library's limit, not from the buffer.
        std::vector<char> large(ORKNET_DOWNLOAD_MAX + 64, '\0');
        uint32_t largeSize = uint32_t(large.size());
        const int32_t want = length <= ORKNET_DOWNLOAD_MAX ? ORKNET_OK : ORKNET_ERR_FAILED;
        EXPECT_EQ(ORKNET_DownloadFile(handle, "large.bin", 0, large.data(), &largeSize, 0), want) << length;
        // On success the size is the file length; on failure it stays the buffer size that was
        // passed in.
        EXPECT_EQ(largeSize, want == ORKNET_OK ? length : uint32_t(large.size())) << length;
    }

    // The port override: the download goes to the port given.
    testpeer::Peer peer = answering({httpReply("data", false)});
    char buffer[16];
    uint32_t size = sizeof buffer;
    // The download's own port argument sends it to the peer, and a reply without Content-Length is
    // refused with the size left unchanged.
    EXPECT_EQ(ORKNET_DownloadFile(handle, "f", 0, buffer, &size, peer.port()), ORKNET_ERR_FAILED)
        << "no Content-Length";
    EXPECT_EQ(peer.accepted(), 1);
    EXPECT_EQ(size, sizeof buffer);
    EXPECT_TRUE(peer.received().find("act=download_file") != std::string::npos);
}

TEST_F(DeviceE2E, CheckAsksForTheClockOnly)
{
    // Month 13 is invalid; the simulator refuses it with its bad-data code and describes which
    // field.
    ParamTime time{127, 13, 2, 0, 3, 4, 5}; // month 13
    const uint32_t size = sizeof time;
    uint32_t description = 0xABCD;
    EXPECT_EQ(ORKNET_CheckParam(handle, ORKNET_CFG_TIME, &time, &size, 0, &description), camsim::kCodeBadData);
    EXPECT_EQ(description, 2u) << "the device names the month";
    // A null description pointer is allowed and still gives the device's code.
    EXPECT_EQ(ORKNET_CheckParam(handle, ORKNET_CFG_TIME, &time, &size, 0, nullptr), camsim::kCodeBadData);

    // Other types and short records are refused before anything is sent.
    sim.clearTraffic();
    // Each call in this block fails before sending: another type, a record size below the
    // record's, a null record or a null size; the traffic check after them proves it.
    EXPECT_EQ(ORKNET_CheckParam(handle, ORKNET_CFG_ETH, &time, &size, 0, &description), ORKNET_ERR_FAILED);
    const uint32_t shortSize = 2;
    EXPECT_EQ(ORKNET_CheckParam(handle, ORKNET_CFG_TIME, &time, &shortSize, 0, &description), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_CheckParam(handle, ORKNET_CFG_TIME, nullptr, &size, 0, &description), ORKNET_ERR_FAILED);
    EXPECT_EQ(ORKNET_CheckParam(handle, ORKNET_CFG_TIME, &time, nullptr, 0, &description), ORKNET_ERR_PARAM);
    EXPECT_TRUE(sim.traffic().isEmpty());

    // Without root/describe the value is left alone; without root/code the check failed.
    description = 0xABCD;
    {
        // A reply with root/code but no root/describe returns that code (5) and leaves description
        // as it was.
        testpeer::Peer peer = answering({httpReply("<root><code>5</code></root>")});
        redirect(peer.port());
        EXPECT_EQ(ORKNET_CheckParam(handle, ORKNET_CFG_TIME, &time, &size, 0, &description), 5);
        EXPECT_EQ(description, 0xABCDu);
    }
    {
        // root/describe is read even when root/code is missing: description becomes 4 while the
        // result is ORKNET_ERR_FAILED.
        testpeer::Peer peer = answering({httpReply("<root><describe>4</describe></root>")});
        redirect(peer.port());
        EXPECT_EQ(ORKNET_CheckParam(handle, ORKNET_CFG_TIME, &time, &size, 0, &description), ORKNET_ERR_FAILED);
        EXPECT_EQ(description, 4u);
    }
}

class ExportE2E : public DeviceE2E
{
protected:
    void SetUp() override
    {
        DeviceE2E::SetUp();
        // The temporary folder must exist before a test points PUBLIC or HOME at it.
        ASSERT_TRUE(root.isValid());
    }

    QString file(const char *name) const
    {
        // An empty name gives the devConfigFile folder itself, which the unwritable-file test
        // creates.
        return root.filePath(QStringLiteral("Documents/Quorvel/devConfigFile/%1").arg(QLatin1String(name)));
    }

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        // A missing file reads as "(missing)", so it cannot compare equal to an empty record.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir root;
};

TEST_F(ExportE2E, FilesOfTheCodesOnOneConnection)
{
    const ScopedEnv publicFolder("PUBLIC", root.path().toUtf8());
    ASSERT_TRUE(sim.setRecord(QStringLiteral("onvifex"),
                              "<root><onvif manufacturer='Quorvel' hardware_name='' firmware='2.1' /></root>"));
    // The &amp; entity is expected to come through escaped in sys.def.
    ASSERT_TRUE(sim.setRecord(QStringLiteral("deviceinfo"), "<root><deviceinfo name='Gate &amp; Yard' /></root>"));

    // An end mark stops the list before its count.
    const uint32_t first[] = {3, 0xFFFFFFFFu, 4};
    EXPECT_EQ(ORKNET_ExportParam(handle, first, 3, 0, 0), ORKNET_OK);
    EXPECT_EQ(contents(file("000/video.def")), sim.record(QStringLiteral("video")));
    EXPECT_FALSE(QFile::exists(file("000/audio.def")));

    sim.clearTraffic();
    const uint32_t codes[] = {1, 202, 0, 80, 103, 4};
    // Six codes give four requests; the last argument 1 makes the rtmp request ask for rtmpex.
    EXPECT_EQ(ORKNET_ExportParam(handle, codes, 6, 0, 1), ORKNET_OK);
    EXPECT_EQ(contents(file("000/sys.def")).toStdString(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<sysinfo name='Gate &amp; Yard' >\n</sysinfo>\n"
              "</root>");
    // Only the manufacturer is written; the empty hardware_name and the firmware attribute do not
    // appear.
    EXPECT_EQ(contents(file("fixed/sysinfo.ini")), "[onvif]\nmanufacturer=Quorvel\n");
    EXPECT_EQ(contents(file("000/rtmp.def")), sim.record(QStringLiteral("rtmpex"))) << "the selector asks for rtmpex";
    EXPECT_EQ(contents(file("000/audio.def")), sim.record(QStringLiteral("audio")));
    // Codes without a file are not asked for; the others share one connection.
    const QList<camsim::Request> requests = sim.traffic();
    ASSERT_EQ(requests.size(), 4);
    const QStringList routes = {QStringLiteral("/cgi/devicemanage.cgi?get=deviceinfo"),
                                QStringLiteral("/cgi/network.cgi?get=onvifex"),
                                QStringLiteral("/cgi/network.cgi?get=rtmpex"), QStringLiteral("/cgi/media.cgi?get=audio")};
    for (int i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].route, routes[i]);
        // All four requests share the first one's connection and arrive in the listed order,
        // numbered 1 to 4 on it.
        EXPECT_EQ(requests[i].connection, requests[0].connection);
        EXPECT_EQ(requests[i].indexOnConnection, i + 1);
    }

    // A code the export does not know ends it there; the files before it stay.
    QDir(root.path()).removeRecursively();
    // Code 11 is unknown: video.def before it is written, the audio code after it is never
    // reached, and the result is ORKNET_ERR_FAILED.
    const uint32_t withUnknown[] = {3, 11, 4};
    EXPECT_EQ(ORKNET_ExportParam(handle, withUnknown, 3, 0, 0), ORKNET_ERR_FAILED);
    EXPECT_TRUE(QFile::exists(file("000/video.def")));
    EXPECT_FALSE(QFile::exists(file("000/audio.def")));

    // An empty list is done at once; a null list or handle is refused.
    EXPECT_EQ(ORKNET_ExportParam(handle, codes, 0, 0, 0), ORKNET_OK);
    // A null list with a non-zero count gives ORKNET_ERR_PARAM, while handle 0 gives
    // ORKNET_ERR_FAILED.
    EXPECT_EQ(ORKNET_ExportParam(handle, nullptr, 1, 0, 0), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_ExportParam(0, codes, 1, 0, 0), ORKNET_ERR_FAILED);
}

TEST_F(ExportE2E, AFileThatCannotBeWrittenIsReported)
{
    const ScopedEnv publicFolder("PUBLIC", root.path().toUtf8());
    // The "000" folder cannot be made: a file stands in its place.
    ASSERT_TRUE(QDir().mkpath(file("")));
    // A plain file named 000 blocks making the folder of that name, so writing video.def fails.
    QFile blocker(file("000"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const uint32_t codes[] = {3, 202};
    // The write failure gives ORKNET_ERR_FILE, yet the export goes on: sysinfo.ini is written and
    // both requests are sent.
    EXPECT_EQ(ORKNET_ExportParam(handle, codes, 2, 0, 0), ORKNET_ERR_FILE);
    EXPECT_TRUE(QFile::exists(file("fixed/sysinfo.ini"))) << "the other files are still written";
    EXPECT_EQ(sim.traffic().size(), 2);
}

TEST_F(ExportE2E, WithoutPublicTheFilesGoToTheDocumentsFolder)
{
    // PUBLIC is taken away, so the folder comes from HOME and XDG_CONFIG_HOME, both placed inside
    // root.
    const ScopedEnv publicFolder("PUBLIC", QByteArray(), false);
    const ScopedEnv home("HOME", root.path().toUtf8());
    const ScopedEnv config("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
    // Code 27 is expected to land as 000/eth.def with the simulator's eth record.
    const uint32_t codes[] = {27};
    EXPECT_EQ(ORKNET_ExportParam(handle, codes, 1, 0, 0), ORKNET_OK);
    EXPECT_EQ(contents(file("000/eth.def")), sim.record(QStringLiteral("eth")));
}

TEST_F(ExportE2E, AReplyThatIsNoXmlWritesNoFile)
{
    const ScopedEnv publicFolder("PUBLIC", root.path().toUtf8());
    // A garbage reply to the video request writes no video.def, but the export goes on to audio
    // and still ends in ORKNET_OK.
    sim.setFault(QStringLiteral("/cgi/media.cgi?get=video"), camsim::Fault::garbage());
    const uint32_t codes[] = {3, 4};
    EXPECT_EQ(ORKNET_ExportParam(handle, codes, 2, 0, 0), ORKNET_OK);
    EXPECT_FALSE(QFile::exists(file("000/video.def")));
    EXPECT_TRUE(QFile::exists(file("000/audio.def")));

    // A device that goes away: the export ends with what it has.
    sim.setFault(QStringLiteral("/cgi/media.cgi?get=audio"), camsim::Fault::close());
    const uint32_t more[] = {5, 4, 6};
    EXPECT_EQ(ORKNET_ExportParam(handle, more, 3, 0, 0), ORKNET_ERR_NETWORK);
    EXPECT_TRUE(QFile::exists(file("000/osd.def")));
    EXPECT_FALSE(QFile::exists(file("000/img.def")));
}

} // namespace
