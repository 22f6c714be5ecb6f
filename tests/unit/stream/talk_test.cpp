// CTalkObj against the simulator's talk port.

#include "workers/talk_obj.h"

#include "../../common/time_scale.h"
#include "../../common/waits.h"
#include "base/event_sink.h"

#include "stream_testing.h"

#include <camsim/stream_servers.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <thread>

using namespace ZARIRI;
using streamtest::EventRecorder;

namespace {

// Drives a CTalkObj session against a simulated talk server over loopback and checks both what the
// object returns and what the server recorded of it. SetUp routes the shared sink's events to
// EventRecorder and clears it first, so events from earlier tests never count. closedSession logs
// the object out and waits until the server marks its latest session closed, so the record it
// returns is final. toBytes turns the server's byte vectors into a QByteArray, so they can be
// compared as hex.
QByteArray toBytes(const std::vector<uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size()));
}

class TalkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        sink->setCallback(&EventRecorder::callback);
        EventRecorder::clear();
        // Every test connects to server.port(), so a listener that cannot start ends the test
        // here.
        ASSERT_TRUE(server.start());
    }

    /** Where the sessions of the test raise their events. */
    const std::shared_ptr<CEventSink> sink = std::make_shared<CEventSink>();

    camsim::TalkSession closedSession(CTalkObj &talk)
    {
        talk.logout();
        // The wait is for a closed session, not for any session, so the frame and byte counts read
        // next include everything the server got before the close.
        EXPECT_TRUE(server.waitFor([](const auto &s) { return !s.empty() && s.back().closed; }, testwait::kGenerousMs));
        return server.sessions().back();
    }

    camsim::TalkServer server;
};

} // namespace

TEST_F(TalkTest, HandshakeAndTheDevicesAnswers)
{
    using Answer = camsim::TalkServerOptions::Answer;
    struct Case {
        const char *name;
        Answer answer;
        int32_t expected;
        bool carriesAudio;
        int splitBytes;
    };
    // The expected code must be the same whether the answer arrives whole or, with a nonzero
    // splitBytes, cut across several reads.
    const Case cases[] = {
        {"accepted", Answer::Accept, ORKNET_OK, true, 0},
        {"accepted with the notice code", Answer::Notice, ORKNET_DEV_OK_NOTICE, true, 0},
        {"refused", Answer::Refuse, 0x2002, false, 0},
        {"no answer", Answer::Silent, ORKNET_ERR_NO_RESULT, false, 0},
        {"accepted, cut across reads", Answer::Accept, ORKNET_OK, true, 10},
        {"refused, cut across reads", Answer::Refuse, 0x2002, false, 13},
    };
    const QByteArray handshake = QByteArray::fromHex("77880000" "24000000" "6700" "0000" "6a8f0080" "0000000000000000"
                                                     "00000000" "6874" "000000000000000000000000000000000000"
                                                     "ff000000" "0000000000000000");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        camsim::TalkServerOptions options;
        options.answer = c.answer;
        options.splitBytes = c.splitBytes;
        server.setOptions(options);

        // A new CTalkObj for each case, so a refused or silent login leaves nothing behind for the
        // next one.
        CTalkObj talk(sink);
        {
            // The 5 s handshake wait shortened for the silent device: 0.5 s.
            testwait::ScopedTimeScale shorter(c.answer == Answer::Silent ? 10 : 100);
            EXPECT_EQ(talk.login("127.0.0.1", server.port(), 77), c.expected);
        }
        const char frame[] = "abc";
        // sendData is tried whatever login returned: only the accepted and notice cases may carry
        // the three bytes, and the server's frame count must agree.
        EXPECT_EQ(talk.sendData(frame, 3) > 0, c.carriesAudio);
        const camsim::TalkSession seen = closedSession(talk);
        // The handshake is compared for every case, since it goes out before the device gives any
        // answer.
        EXPECT_EQ(toBytes(seen.handshake).toHex(), handshake.toHex());
        EXPECT_EQ(seen.frames, c.carriesAudio ? 1u : 0u);
    }
    // Login itself raises nothing (the export announces a registered session);
    // each logout raised event 10.
    const auto events = EventRecorder::events();
    // One event per case, refused and silent logins included.
    EXPECT_EQ(events.size(), std::size(cases));
    for (const auto &e : events) {
        EXPECT_EQ(e.code, ORKNET_EVENT_TALK_STOP);
        EXPECT_EQ(e.talk.userValue, 77u);
    }
}

TEST_F(TalkTest, ConnectFailureIsANetworkError)
{
    // A server started and stopped again leaves a port with no listener, so the connect is
    // refused.
    camsim::TalkServer closed;
    ASSERT_TRUE(closed.start());
    const uint16_t deadPort = closed.port();
    closed.stop();
    CTalkObj talk(sink);
    EXPECT_EQ(talk.login("127.0.0.1", deadPort, 1), ORKNET_ERR_NETWORK);
    // An empty or null host gives the same network error as a refused connect, not a parameter
    // error.
    EXPECT_EQ(talk.login("", server.port(), 1), ORKNET_ERR_NETWORK);
    EXPECT_EQ(talk.login(nullptr, server.port(), 1), ORKNET_ERR_NETWORK);
}

TEST_F(TalkTest, EachFrameIsOneHeaderAndItsData)
{
    CTalkObj talk(sink);
    ASSERT_EQ(talk.login("127.0.0.1", server.port(), 1), ORKNET_OK);
    QByteArray audio(320, '\0');
    for (int i = 0; i < audio.size(); ++i)
        audio[i] = char(i);
    // 320 data bytes return 344, the data plus the 24-byte header that the first frame below
    // starts with; 5 bytes likewise return 29.
    EXPECT_EQ(talk.sendData(audio.constData(), 320), 344);
    // Zero length and null data send nothing and return 0; the frame lengths below show no frame
    // for them.
    EXPECT_EQ(talk.sendData(audio.constData(), 0), 0);
    EXPECT_EQ(talk.sendData(nullptr, 320), 0);
    EXPECT_EQ(talk.sendData(audio.constData(), 5), 29);

    const camsim::TalkSession seen = closedSession(talk);
    const QByteArray header = QByteArray::fromHex("77880000" "40010000" "ca00" "0000" "6a8f0080" "0000000000000000");
    EXPECT_EQ(toBytes(seen.firstFrame).toHex(), (header + audio).toHex());
    // bytes counts data only: 320 + 5 = 325, headers excluded.
    EXPECT_EQ(seen.frameLengths, (std::vector<uint32_t>{320, 5}));
    EXPECT_EQ(seen.bytes, 325u);
    // sendData emits audio frames only, no other command.
    EXPECT_TRUE(seen.otherCommands.empty());
}

TEST_F(TalkTest, LogoutOnAnotherThreadNeverCutsAFrame)
{
    CTalkObj talk(sink);
    ASSERT_EQ(talk.login("127.0.0.1", server.port(), 1), ORKNET_OK);
    const QByteArray audio(4000, 'a');
    std::atomic<int> sent{0};
    std::atomic<bool> done{false};
    // The sender counts only calls that returned a positive size.
    std::thread sender([&] {
        for (int i = 0; i < 400; ++i) {
            if (talk.sendData(audio.constData(), uint32_t(audio.size())) > 0)
                ++sent;
        }
        done = true;
    });
    // The logout comes while frames are going out.
    testwait::until([&] { return sent.load() >= 20 || done.load(); });
    const camsim::TalkSession seen = closedSession(talk);
    sender.join();

    // Only whole frames reached the device, and nothing went out after the close.
    EXPECT_FALSE(seen.malformed);
    // A frame the sender counted may be lost at the close, so the server may see fewer frames,
    // never more.
    EXPECT_LE(seen.frames, uint64_t(sent.load()));
    // Every recorded frame holds exactly 4000 bytes, so the logout cut none in half.
    EXPECT_EQ(seen.bytes, seen.frames * 4000u);
    EXPECT_EQ(talk.sendData(audio.constData(), 10), ORKNET_ERR_FAILED); // no connection any more
}
