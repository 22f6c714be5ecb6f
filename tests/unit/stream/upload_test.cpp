// CUploadObj against the simulator's update port, with the library's long
// time bounds shortened by the timing hook.

#include "session/upload_obj.h"

#include "../../common/time_scale.h"
#include "../../common/waits.h"
#include "base/event_sink.h"

#include "stream_testing.h"

#include <camsim/stream_servers.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace ZARIRI;
using namespace ZARIRI::UpdateProtocol;
using streamtest::EventRecorder;

namespace {

using Progress = std::vector<std::pair<uint32_t, uint32_t>>;
// Drives CUploadObj through login and image updates against a simulated update server whose
// options make the device accept, refuse, stay silent, split or cut its replies, report progress,
// fail or drop the connection. loggedIn makes a session on the shared sink and expects a plain
// login; update reads the file written by imagePath and raises progress events tagged with
// kUserValue, which EventRecorder::progress picks out; finish takes the session, logs it out and
// waits until every server session is closed before returning the latest record. ScopedTimeScale
// blocks shrink the library's waits by a percentage, so cases with a silent device end quickly.
constexpr uint32_t kUserValue = 0x5eed;

bool closedAll(const std::vector<camsim::UpdateSession> &s)
{
    // An empty list counts as not done, so a wait cannot succeed before the server has seen any
    // connection.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](const camsim::UpdateSession &x) { return x.closed; });
}

class UploadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        sink->setCallback(&EventRecorder::callback);
        EventRecorder::clear();
        ASSERT_TRUE(server.start());
    }

    /** Where the sessions of the test raise their events. */
    const std::shared_ptr<CEventSink> sink = std::make_shared<CEventSink>();

    /** A fresh session logged in as admin/admin. */
    std::unique_ptr<CUploadObj> loggedIn()
    {
        auto session = std::make_unique<CUploadObj>(sink);
        EXPECT_EQ(session->login("127.0.0.1", server.port(), "admin", "admin"), ORKNET_OK);
        return session;
    }

    /** Logs the session out and returns the server's record of it. */
    camsim::UpdateSession finish(std::unique_ptr<CUploadObj> session)
    {
        session->logout();
        EXPECT_TRUE(server.waitFor(closedAll, testwait::kGenerousMs));
        return server.sessions().back();
    }

    // Each call overwrites the same image.bin in the temporary folder and returns its path.
    QString imagePath(const QByteArray &content) { return streamtest::writeFile(dir.filePath("image.bin"), content); }

    camsim::UpdateServer server;
    QTemporaryDir dir;
};

} // namespace

TEST_F(UploadTest, LoginMessageAndTheDevicesAnswers)
{
    using Login = camsim::UpdateServerOptions::Login;
    struct Case {
        const char *name;
        Login mode;
        const char *password;
        int32_t expected;
        int splitBytes;
    };
    const Case cases[] = {
        {"accepted", Login::Check, "admin", ORKNET_OK, 0},
        {"wrong password", Login::Check, "nimda", 0x2001, 0},
        {"refused", Login::Refuse, "admin", 0x2001, 0},
        {"no answer", Login::Silent, "admin", ORKNET_ERR_NO_RESULT, 0},
        // A refusal that arrives in pieces is read whole: its first piece,
        // zero-filled, would look like an acceptance.
        {"refused, cut across reads", Login::Refuse, "admin", 0x2001, 12},
        {"accepted, cut across reads", Login::Check, "admin", ORKNET_OK, 20},
        // An answer cut off before its result field accepts nothing.
        {"answer cut short", Login::Truncated, "admin", ORKNET_ERR_NO_RESULT, 0},
        {"answer cut short, in pieces", Login::Truncated, "admin", ORKNET_ERR_NO_RESULT, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        camsim::UpdateServerOptions options;
        options.login = c.mode;
        options.splitBytes = c.splitBytes;
        server.setOptions(options);
        // The count of earlier sessions, so the waits below only look at the session this case
        // opens.
        const size_t before = server.sessions().size();

        CUploadObj session(sink);
        {
            // The 30 s login wait shortened for the silent device: 1.5 s.
            testwait::ScopedTimeScale shorter(c.mode == Login::Silent ? 5 : 100);
            EXPECT_EQ(session.login("127.0.0.1", server.port(), "admin", c.password), c.expected);
        }
        // After a refused or unanswered login the server already sees the connection closed,
        // before logout is called.
        if (c.expected != ORKNET_OK) { // a refused login leaves no connection behind
            EXPECT_TRUE(server.waitFor([&](const auto &s) { return s.size() > before && s.back().closed; }, testwait::kGenerousMs));
        }
        // logout runs for every case, a failed login included, and the session record must still
        // end closed.
        session.logout();
        ASSERT_TRUE(server.waitFor([&](const auto &s) { return s.size() > before && s.back().closed; }, testwait::kGenerousMs));

        const camsim::UpdateSession seen = server.sessions().back();
        EXPECT_EQ(seen.user, "admin");
        // The server records the password as sent, the wrong one included, so the login message is
        // checked for every case.
        EXPECT_EQ(seen.password, c.password);
        QByteArray expected = QByteArray::fromHex("77880000" "50000000" "6500" "0000" "6a8f0080" "0000000000000000");
        // The expected message is the fixed header followed by loginBody of the user and password,
        // the same whatever the device answers.
        expected += loginBody("admin", c.password);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(seen.loginMessage.data()), int(seen.loginMessage.size())).toHex(),
                  expected.toHex());
    }
}

TEST_F(UploadTest, LoginFailsWithoutConnectionOrWithTextsThatDoNotFit)
{
    camsim::UpdateServer closed;
    ASSERT_TRUE(closed.start());
    const uint16_t deadPort = closed.port();
    closed.stop();

    CUploadObj session(sink);
    EXPECT_EQ(session.login("127.0.0.1", deadPort, "admin", "admin"), ORKNET_ERR_NETWORK);
    // A 16-character password does not fit its text, and a null user is refused the same way, both
    // before any connection is made.
    EXPECT_EQ(session.login("127.0.0.1", server.port(), "admin", "sixteen-letters!"), ORKNET_ERR_PARAM);
    EXPECT_EQ(session.login("127.0.0.1", server.port(), nullptr, "admin"), ORKNET_ERR_PARAM);
    EXPECT_TRUE(server.sessions().empty()); // refused before connecting
}

TEST_F(UploadTest, UpdateSendsTheImageAndFollowsTheDevice)
{
    struct Case {
        const char *name;
        bool prepare;
        int splitBytes;
    };
    const Case cases[] = {
        {"plain", false, 0},
        {"with prepare", true, 0},
        {"device messages cut across reads", false, 11},
        {"prepare answer and device messages cut across reads", true, 9},
    };
    // One byte past 1048576 is the size that yields the two-block progress expected below.
    const QByteArray content = streamtest::image(1048576 + 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EventRecorder::clear();
        camsim::UpdateServerOptions options;
        options.progress = {10, 55, 100};
        options.splitBytes = c.splitBytes;
        server.setOptions(options);
        QByteArray file = content;
        // Byte 25 of the image selects the prepare exchange: with 1 the commands start with
        // kCmdPrepare.
        file[25] = c.prepare ? 1 : 0;

        auto session = loggedIn();
        EXPECT_EQ(session->update(imagePath(file).toUtf8().constData(), kUserValue), ORKNET_OK);
        // totalBytes is the file size plus 24, and after a successful update sentBytes has reached
        // it.
        EXPECT_EQ(session->totalBytes(), uint32_t(file.size() + 24));
        EXPECT_EQ(session->sentBytes(), session->totalBytes());
        const camsim::UpdateSession seen = finish(std::move(session));

        const std::vector<uint16_t> withPrepare = {kCmdPrepare, kCmdImage, kCmdFinished};
        const std::vector<uint16_t> withoutPrepare = {kCmdImage, kCmdFinished};
        EXPECT_EQ(seen.commands, c.prepare ? withPrepare : withoutPrepare);
        EXPECT_EQ(seen.imageLength, uint32_t(file.size()));
        EXPECT_EQ(seen.imageSha256, streamtest::sha256(file));
        // The last command result recorded by the server is the finish acknowledgement.
        EXPECT_EQ(seen.commandResults.back(), 0); // the finish acknowledgement carries 0
        EXPECT_TRUE(seen.finishAcked);

        // Two blocks: 0 after the first, 99 after the second, then 100;
        // the device's own values; finished twice.
        const Progress expected = {{1, 0}, {1, 99}, {1, 100}, {2, 10}, {2, 55}, {2, 100}, {0, 0}, {0, 0}};
        EXPECT_EQ(EventRecorder::progress(kUserValue), expected);
    }
}

TEST_F(UploadTest, LoginAcceptedWithTheNoticeCodeKeepsTheChannelForTheUpdate)
{
    camsim::UpdateServerOptions options;
    options.login = camsim::UpdateServerOptions::Login::Notice;
    server.setOptions(options);

    auto session = std::make_unique<CUploadObj>(sink);
    // The notice code counts as success: the same connection carries the update, which returns
    // ORKNET_OK.
    ASSERT_EQ(session->login("127.0.0.1", server.port(), "admin", "admin"), ORKNET_DEV_OK_NOTICE);
    const QByteArray file = streamtest::image(4096);
    EXPECT_EQ(session->update(imagePath(file).toUtf8().constData(), kUserValue), ORKNET_OK);
    const camsim::UpdateSession seen = finish(std::move(session));
    EXPECT_EQ(seen.imageSha256, streamtest::sha256(file));
}

TEST_F(UploadTest, SecondUpdateOnTheSessionIsRefusedWhileOneRuns)
{
    // The event function starts another update on the same session while the
    // first one reports its progress: it is refused at once, and the running
    // update goes on undisturbed.
    auto session = loggedIn();
    const QByteArray file = streamtest::image(4096);
    const QByteArray path = imagePath(file).toUtf8();
    std::vector<int32_t> nested;
    // The hook sees every recorded event; for each progress event of the first update it starts a
    // second update with another user value.
    EventRecorder::setHook([&](const streamtest::Event &e) {
        if (e.code == ORKNET_EVENT_UPDATE_PROGRESS && e.progress.userValue == kUserValue)
            nested.push_back(session->update(path.constData(), kUserValue + 1));
    });
    EXPECT_EQ(session->update(path.constData(), kUserValue), ORKNET_OK);
    EventRecorder::setHook(nullptr);
    // One ORKNET_ERR_FAILED per progress event of the first update: every nested attempt was
    // refused.
    EXPECT_EQ(nested, std::vector<int32_t>(EventRecorder::progress(kUserValue).size(), ORKNET_ERR_FAILED));
    // The refused attempts raised no progress under their own user value.
    EXPECT_TRUE(EventRecorder::progress(kUserValue + 1).empty());
    const camsim::UpdateSession seen = finish(std::move(session));
    // Only one image and one finish reached the device.
    EXPECT_EQ(seen.commands, (std::vector<uint16_t>{kCmdImage, kCmdFinished}));
    EXPECT_EQ(seen.imageSha256, streamtest::sha256(file));
}

TEST_F(UploadTest, DeviceErrorDuringTheWaitEndsTheUpdateWithItsValue)
{
    camsim::UpdateServerOptions options;
    options.progress = {30};
    // The device sends this error after its progress 30, and update returns that value itself
    // rather than a generic failure.
    options.deviceError = 0x3003;
    server.setOptions(options);

    auto session = loggedIn();
    EXPECT_EQ(session->update(imagePath(streamtest::image(4096)).toUtf8().constData(), kUserValue), 0x3003);
    // Progress stops at the device's 30; no finished events follow.
    const Progress expected = {{1, 0}, {1, 100}, {2, 30}};
    EXPECT_EQ(EventRecorder::progress(kUserValue), expected);
    // No finish acknowledgement is recorded after the error.
    EXPECT_FALSE(finish(std::move(session)).finishAcked);
}

TEST_F(UploadTest, SilentDeviceGivesFailedAfterTheWait)
{
    struct Case {
        const char *name;
        bool prepare;
        uint32_t scalePercent;
    };
    // 20 s prepare bound at 5 %: 1 s; 300 s device bound at 1 %: 3 s.
    const Case cases[] = {{"prepare not answered", true, 5}, {"no finish", false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        camsim::UpdateServerOptions options;
        // The device neither answers the prepare message, nor finishes, nor reports progress, so
        // update can only end by its time bound.
        options.answerPrepare = false;
        options.finish = false;
        options.progress.clear();
        server.setOptions(options);

        auto session = loggedIn();
        {
            testwait::ScopedTimeScale shorter(c.scalePercent);
            EXPECT_EQ(session->update(imagePath(streamtest::image(100, c.prepare)).toUtf8().constData(), kUserValue),
                      ORKNET_ERR_FAILED);
        }
        const camsim::UpdateSession seen = finish(std::move(session));
        // The prepare message itself still reaches the device when the image asks for it.
        EXPECT_EQ(seen.prepareReceived, c.prepare);
        EXPECT_EQ(seen.imageBytes, c.prepare ? 0u : 100u); // no image without the prepare answer
    }
}

TEST_F(UploadTest, LostChannelEndsTheUpdate)
{
    // The device drops the connection while it writes the image: the wait
    // ends with ORKNET_ERR_FAILED at once, not at the end of its bound.
    camsim::UpdateServerOptions options;
    options.progress = {30};
    options.finish = false;
    options.closeAfterMessages = true;
    server.setOptions(options);
    auto session = loggedIn();
    const QByteArray path = imagePath(streamtest::image(4096)).toUtf8();
    // No ScopedTimeScale here: the 300 s device bound stays whole, so the test ends quickly only
    // because the lost connection ends the wait.
    EXPECT_EQ(session->update(path.constData(), kUserValue), ORKNET_ERR_FAILED);
    const Progress expected = {{1, 0}, {1, 100}, {2, 30}};
    EXPECT_EQ(EventRecorder::progress(kUserValue), expected);

    // Without a channel nothing can be sent, with or without the prepare
    // exchange, and no progress is raised.
    for (bool prepare : {false, true}) {
        SCOPED_TRACE(prepare ? "with prepare" : "plain");
        EventRecorder::clear();
        const QByteArray file = imagePath(streamtest::image(4096, prepare)).toUtf8();
        // The session object remains but its channel is gone, so both kinds of image fail to send.
        EXPECT_EQ(session->update(file.constData(), kUserValue), ORKNET_ERR_SEND);
        EXPECT_TRUE(EventRecorder::progress(kUserValue).empty());
    }
}

TEST_F(UploadTest, BadImageSendsNothing)
{
    // A valid 64-byte image with only byte 3 changed, which breaks the magic but not the header
    // length.
    QByteArray wrongMagic = streamtest::image(64);
    wrongMagic[3] = 'G';
    struct Case {
        const char *name;
        QString path;
        int32_t expected;
    };
    const Case cases[] = {
        {"missing", dir.filePath("missing.bin"), ORKNET_ERR_FILE},
        {"short header", streamtest::writeFile(dir.filePath("short.bin"), streamtest::image(47)),
         ORKNET_ERR_UPDATE_HEADER},
        {"wrong magic", streamtest::writeFile(dir.filePath("magic.bin"), wrongMagic), ORKNET_ERR_UPDATE_MAGIC},
    };
    auto session = loggedIn();
    // One session serves every case; a refused image does not end it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(session->update(c.path.toUtf8().constData(), kUserValue), c.expected);
    }
    // No command of any kind reached the server for the bad files.
    EXPECT_TRUE(finish(std::move(session)).commands.empty());
    EXPECT_TRUE(EventRecorder::progress(kUserValue).empty());
}
