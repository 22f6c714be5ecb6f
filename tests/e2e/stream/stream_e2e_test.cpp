// Firmware update and talk through liborknet.so against the simulator, at
// the library's real periods: images stay small here.

#include <orknet/orknet.h>

#include "../../common/waits.h"

#include "stream_testing.h"

#include <camsim/stream_servers.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>

using streamtest::EventRecorder;

namespace {

using Progress = std::vector<std::pair<uint32_t, uint32_t>>;

// Predicate for update.waitFor: true once the server has recorded at least one update session and
// the most recent one is closed, so it stays false before any connection arrives.
bool lastClosed(const std::vector<camsim::UpdateSession> &s)
{
    return !s.empty() && s.back().closed;
}

// Same check for talk sessions, used after a talk logout or a failed talk login.
bool lastTalkClosed(const std::vector<camsim::TalkSession> &s)
{
    return !s.empty() && s.back().closed;
}

// Each test gets its own update and talk servers and temporary directory, and the events reported
// through the library's callback are collected by EventRecorder.
class StreamE2E : public testing::Test
{
protected:
    void SetUp() override
    {
        // The callback is set and the recorder emptied before any login, so recorded events come
        // only from sessions this test opens.
        ORKNET_SetEventCallback(&EventRecorder::callback);
        EventRecorder::clear();
        ASSERT_TRUE(update.start());
        ASSERT_TRUE(talk.start());
    }

    // Uses EXPECT rather than ASSERT, so a failed login lets the test go on with handle 0 and fail
    // on the later calls instead.
    ORKNET_HANDLE loginUpdate()
    {
        ORKNET_HANDLE handle = 0;
        EXPECT_EQ(ORKNET_LoginUpdate("127.0.0.1", update.port(), "admin", "admin", 0, &handle), ORKNET_OK);
        return handle;
    }

    // The userValue given here comes back in every talk event record; TalkSessionFromStartToStop
    // checks it against 0xabcd.
    ORKNET_HANDLE loginTalk(uint32_t userValue)
    {
        ORKNET_HANDLE handle = 0;
        EXPECT_EQ(ORKNET_LoginTalk("127.0.0.1", talk.port(), 0, 0, userValue, &handle), ORKNET_OK);
        return handle;
    }

    camsim::UpdateServer update;
    camsim::TalkServer talk;
    QTemporaryDir dir;
};

} // namespace

// One image of exactly 1 MiB and one a byte longer, checking the progress sequence on each side of
// the block boundary.
TEST_F(StreamE2E, UpdateOfOneAndOfTwoBlocks)
{
    struct Case {
        int size;
        Progress sending;
    };
    // Exactly 1 MiB goes as one block with its header; one byte more makes
    // a second block of one byte.
    const Case cases[] = {{1048576, {{1, 0}, {1, 100}}}, {1048577, {{1, 0}, {1, 99}, {1, 100}}}};
    // Each case logs in again and logs out, so the server's last session and the recorder's events
    // belong to this case only.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        EventRecorder::clear();
        const QByteArray content = streamtest::image(c.size);
        const QString path = streamtest::writeFile(dir.filePath("fw.bin"), content);
        const ORKNET_HANDLE handle = loginUpdate();
        // The 42 passed here is the value that EventRecorder::progress(42) selects this update's
        // progress events by.
        EXPECT_EQ(ORKNET_Update(handle, path.toUtf8().constData(), 42), ORKNET_OK);
        EXPECT_EQ(ORKNET_LogoutUpdate(handle), ORKNET_OK);
        // The first logout removed the handle, so a second logout of it is a parameter error.
        EXPECT_EQ(ORKNET_LogoutUpdate(handle), ORKNET_ERR_PARAM);
        // Logout can return before the server sees the connection close, so the test waits before
        // reading the session.
        ASSERT_TRUE(update.waitFor(lastClosed, testwait::kGenerousMs));

        const camsim::UpdateSession seen = update.sessions().back();
        EXPECT_EQ(seen.imageSha256, streamtest::sha256(content));
        EXPECT_TRUE(seen.finishAcked);
        Progress expected = c.sending;
        // Both sizes share this tail after their own opening entries: for 1048577 bytes the full
        // expectation is {1,0},{1,99},{1,100},{2,25},{2,50},{2,75},{2,100},{0,0},{0,0}.
        expected.insert(expected.end(), {{2, 25}, {2, 50}, {2, 75}, {2, 100}, {0, 0}, {0, 0}});
        EXPECT_EQ(EventRecorder::progress(42), expected);
    }
}

TEST_F(StreamE2E, UpdateArgumentsAndHandles)
{
    ORKNET_HANDLE handle = 0;
    // A null out-handle and this sixteen-character password are refused with ORKNET_ERR_PARAM,
    // while "wrong" gives the device's own code 0x2001 and leaves handle at 0.
    EXPECT_EQ(ORKNET_LoginUpdate("127.0.0.1", update.port(), "admin", "admin", 0, nullptr), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_LoginUpdate("127.0.0.1", update.port(), "admin", "0123456789abcdef", 0, &handle),
              ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_LoginUpdate("127.0.0.1", update.port(), "admin", "wrong", 0, &handle), 0x2001);
    EXPECT_EQ(handle, 0u);

    const ORKNET_HANDLE talkHandle = loginTalk(1);
    // Handle 0 and a handle never issued give ORKNET_ERR_FAILED, but a live handle of the wrong
    // kind (a talk handle here) gives ORKNET_ERR_PARAM.
    EXPECT_EQ(ORKNET_Update(0, "fw.bin", 0), ORKNET_ERR_FAILED);
    EXPECT_EQ(ORKNET_Update(0x7fffffff, "fw.bin", 0), ORKNET_ERR_FAILED);
    EXPECT_EQ(ORKNET_Update(talkHandle, "fw.bin", 0), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_LogoutUpdate(talkHandle), ORKNET_ERR_PARAM);

    const ORKNET_HANDLE updateHandle = loginUpdate();
    // A null path is a parameter error, while an empty path and a missing file both give
    // ORKNET_ERR_FILE.
    EXPECT_EQ(ORKNET_Update(updateHandle, nullptr, 0), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_Update(updateHandle, "", 0), ORKNET_ERR_FILE);
    EXPECT_EQ(ORKNET_Update(updateHandle, dir.filePath("none.bin").toUtf8().constData(), 0), ORKNET_ERR_FILE);
    // The talk calls refuse an update handle just as the update calls refuse a talk handle; both
    // handles still log out normally afterwards.
    EXPECT_EQ(ORKNET_SendTalkData(updateHandle, "x", 1), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_LogoutTalk(updateHandle), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_LogoutUpdate(updateHandle), ORKNET_OK);
    EXPECT_EQ(ORKNET_LogoutTalk(talkHandle), ORKNET_OK);
}

// With the Notice login option, the login reply carries a notice code instead of plain success,
// and the handle must still carry a full update.
TEST_F(StreamE2E, UpdateLoginAcceptedWithTheNoticeCodeGivesAWorkingHandle)
{
    camsim::UpdateServerOptions options;
    options.login = camsim::UpdateServerOptions::Login::Notice;
    update.setOptions(options);
    const ORKNET_HANDLE handle = loginUpdate();
    ASSERT_NE(handle, 0u);
    const QByteArray content = streamtest::image(4096);
    EXPECT_EQ(ORKNET_Update(handle, streamtest::writeFile(dir.filePath("fw.bin"), content).toUtf8().constData(), 7),
              ORKNET_OK);
    EXPECT_EQ(ORKNET_LogoutUpdate(handle), ORKNET_OK);
    ASSERT_TRUE(update.waitFor(lastClosed, testwait::kGenerousMs));
    EXPECT_EQ(update.sessions().back().imageSha256, streamtest::sha256(content));
}

TEST_F(StreamE2E, TalkSessionFromStartToStop)
{
    const ORKNET_HANDLE handle = loginTalk(0xabcd);
    ASSERT_NE(handle, 0u);

    // At event 10 the handle is still valid: the logout removes it afterwards.
    std::atomic<int32_t> sendAtStop{-1};
    // sendAtStop starts at -1, so the check after logout fails if the hook never saw
    // ORKNET_EVENT_TALK_STOP.
    EventRecorder::setHook([&](const streamtest::Event &e) {
        if (e.code == ORKNET_EVENT_TALK_STOP)
            sendAtStop = ORKNET_SendTalkData(e.talk.handle, nullptr, 0);
    });

    // Byte i holds i*3 (wrapping at 256), a known pattern so the audio the server reassembles can
    // be compared byte for byte.
    QByteArray frame(320, '\0');
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = char(i * 3);
    EXPECT_EQ(ORKNET_SendTalkData(handle, frame.constData(), 320), ORKNET_OK);
    // A zero-length send succeeds but sends no frame, which is why the server counts two frames.
    EXPECT_EQ(ORKNET_SendTalkData(handle, frame.constData(), 0), ORKNET_OK);
    EXPECT_EQ(ORKNET_SendTalkData(handle, frame.constData(), 320), ORKNET_OK);
    EXPECT_EQ(ORKNET_LogoutTalk(handle), ORKNET_OK);
    EXPECT_EQ(sendAtStop.load(), ORKNET_OK);
    EXPECT_EQ(ORKNET_SendTalkData(handle, frame.constData(), 320), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_LogoutTalk(handle), ORKNET_ERR_PARAM);

    ASSERT_TRUE(talk.waitFor(lastTalkClosed, testwait::kGenerousMs));
    const camsim::TalkSession seen = talk.sessions().back();
    EXPECT_EQ(seen.frames, 2u);
    // The first frame is 344 bytes: the 320 bytes of audio plus 24 more.
    EXPECT_EQ(seen.firstFrame.size(), 344u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(seen.audio.data()), int(seen.audio.size())), frame + frame);

    const auto events = EventRecorder::events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, ORKNET_EVENT_TALK_START);
    EXPECT_EQ(events[1].code, ORKNET_EVENT_TALK_STOP);
    for (const auto &e : events) {
        EXPECT_EQ(e.talk.handle, handle);
        EXPECT_EQ(e.talk.userValue, 0xabcdu);
        // The 68 reserved bytes of each talk record must all be zero.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(e.talk.reserved), 68), QByteArray(68, '\0'));
    }
}

// Each handshake answer the server can give, mapped to the login result the library must return.
TEST_F(StreamE2E, TalkHandshakeAnswers)
{
    using Answer = camsim::TalkServerOptions::Answer;
    struct Case {
        const char *name;
        Answer answer;
        int32_t expected;
    };
    // The silent device costs the real 5 s receive time-out.
    const Case cases[] = {
        {"notice code", Answer::Notice, ORKNET_OK},
        {"refused", Answer::Refuse, 0x2002},
        {"no answer", Answer::Silent, ORKNET_ERR_NO_RESULT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EventRecorder::clear();
        camsim::TalkServerOptions options;
        options.answer = c.answer;
        talk.setOptions(options);

        ORKNET_HANDLE handle = 0;
        EXPECT_EQ(ORKNET_LoginTalk("127.0.0.1", talk.port(), 0, 0, 5, &handle), c.expected);
        // Only a successful login yields a handle, and 10 bytes of audio must reach the server
        // through it.
        if (c.expected == ORKNET_OK) { // registered, and its channel carries audio
            EXPECT_EQ(ORKNET_SendTalkData(handle, "0123456789", 10), ORKNET_OK);
            EXPECT_EQ(ORKNET_LogoutTalk(handle), ORKNET_OK);
            ASSERT_TRUE(talk.waitFor(lastTalkClosed, testwait::kGenerousMs));
            EXPECT_EQ(talk.sessions().back().bytes, 10u);
            EXPECT_EQ(EventRecorder::events().size(), 2u);
        } else {
            EXPECT_EQ(handle, 0u);
            EXPECT_TRUE(EventRecorder::events().empty());
            // Even after a refused or silent handshake, the server must see the connection closed.
            EXPECT_TRUE(talk.waitFor(lastTalkClosed, testwait::kGenerousMs)); // the library let go of the connection
        }
    }
}
