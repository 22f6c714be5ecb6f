// Hostile devices on 127.0.0.1: each exchange of the library against a peer
// that answers garbage, partial headers, a huge Content-Length, endless data,
// nothing, or closes early must end with a result code (the test's own time
// limit catches a hang) and without a sanitizer report.

#include "mutator.h"

#include "../../common/time_scale.h"
#include "../../common/waits.h"
#include "session/logon_obj.h"
#include "session/upload_obj.h"
#include "test_peer.h"
#include "workers/param_obj.h"
#include "workers/talk_obj.h"

#include <orknet/orknet_codes.h>
#include <orknet/orknet_params.h>

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace ZARIRI;
using testpeer::Peer;

namespace {

using Clock = std::chrono::steady_clock;

/** Writes @p chunk again and again until the client goes away or @p ms pass (at most 4000 writes). */
void flood(int fd, const std::string &chunk, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (int n = 0; n < 4000 && Clock::now() < end; ++n) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN)
            return;
    }
}

/** Reads @p count bytes, or what arrives within @p ms. */
void readCount(int fd, size_t count, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    size_t held = 0;
    while (held < count && Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0)
            continue;
        char chunk[4096];
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, count - held));
        if (got <= 0)
            return;
        held += size_t(got);
    }
}

/** Holds the connection open, reading, until the client closes it or @p ms pass. */
void stall(int fd, int ms)
{
    testpeer::readFor(fd, ms);
}

struct Behaviour
{
    const char *name;
    std::function<void(int fd)> act;
};

std::string randomBytes(uint32_t seed, int length)
{
    const QByteArray bytes = robust::Mutator(seed).bytes(length);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

/** What a hostile device does once it has read a request. */
const std::vector<Behaviour> &behaviours()
{
    static const std::vector<Behaviour> table = {
        {"garbage then close", [](int fd) { testpeer::writeAll(fd, randomBytes(1, 3000)); }},
        {"garbage then silence", [](int fd) { testpeer::writeAll(fd, randomBytes(2, 500)); stall(fd, 1200); }},
        {"partial header", [](int fd) { testpeer::writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Le"); stall(fd, 1200); }},
        {"header without end, endless", [](int fd) { flood(fd, "X-Pad: aaaaaaaaaaaaaaaaaaaaaaaa\r\n", 3000); }},
        {"huge Content-Length, short body",
         [](int fd) {
             testpeer::writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n<root><code>0</code>");
             stall(fd, 1200);
         }},
        {"negative Content-Length",
         [](int fd) { testpeer::writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: -40\r\n\r\n<root><co"); }},
        {"endless body",
         [](int fd) {
             testpeer::writeAll(fd, "HTTP/1.1 200 OK\r\n\r\n<root><code>");
             flood(fd, std::string(4096, '7'), 3000);
         }},
        {"zero bytes in the reply",
         [](int fd) { testpeer::writeAll(fd, "HTTP/1.1 200 OK\r\n\r\n" + std::string(5000, '\0')); }},
        {"nested far too deep",
         [](int fd) {
             std::string body;
             for (int i = 0; i < 2000; ++i)
                 body += "<a>";
             testpeer::writeAll(fd, "HTTP/1.1 200 OK\r\n\r\n<root>" + body);
         }},
        {"early close", [](int) {}},
        {"silence", [](int fd) { stall(fd, 1200); }},
    };
    return table;
}

/** A device that logs in properly and then, on every other request, behaves as @p behaviour. */
Peer::Script hostileCgi(const Behaviour &behaviour)
{
    return [&behaviour](int fd, Peer &) {
        const std::string request = testpeer::readFor(fd, testwait::kGenerousMs, "\r\n\r\n");
        if (request.find("act=auth&") != std::string::npos) {
            testpeer::writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 44\r\n\r\n"
                                   "<root><code>0</code><authid>ab12</authid></root>");
            return;
        }
        behaviour.act(fd);
    };
}

// What must succeed (a login to the device before it turns hostile) runs
// with the real time-outs; the hostile exchanges with shortened ones, since
// they end in an error whatever the time-outs are (see time_scale.h).

TEST(HostilePeers, CgiExchangesEndWithAnError)
{
    for (const Behaviour &behaviour : behaviours()) {
        SCOPED_TRACE(behaviour.name);
        {
            // The login itself against the hostile device.
            Peer peer([&behaviour](int fd, Peer &) {
                testpeer::readFor(fd, testwait::kGenerousMs, "\r\n\r\n");
                behaviour.act(fd);
            });
            const auto session = CLogonObj::create(nullptr);
            testwait::ScopedTimeScale shorter(4);
            EXPECT_NE(session->login("127.0.0.1", peer.port(), "admin", "admin", 0), ORKNET_OK);
        }
        {
            // A session, then its keep-alive and the configuration worker against the hostile device.
            Peer peer(hostileCgi(behaviour));
            const auto session = CLogonObj::create(nullptr);
            ASSERT_EQ(session->login("127.0.0.1", peer.port(), "admin", "admin", 0), ORKNET_OK);
            testwait::ScopedTimeScale shorter(4);
            session->keepAliveExchange();
            session->heartbeatTick(); // keep-alive, then a login again once the failures pass the silent ones
            session->heartbeatTick();
            session->heartbeatTick();

            CParamObj worker(session.get());
            ParamTime time{};
            EXPECT_NE(worker.GetConfig(ORKNET_CFG_TIME, &time, sizeof time, 0, 0), ORKNET_OK);
            std::vector<char> info(4096);
            EXPECT_NE(worker.GetConfigV2(ORKNET_CFG_DEVICEINFO, info.data(), uint32_t(info.size()), 0, 0), ORKNET_OK);
            EXPECT_NE(worker.SetConfig(ORKNET_CFG_TIME, &time, sizeof time, 0, 0), ORKNET_OK);
            EXPECT_NE(session->logoutExchange(), ORKNET_OK);
        }
    }
}

TEST(HostilePeers, StreamLoginsEnd)
{
    testwait::ScopedTimeScale shorter(1); // the update login waits 30 s at real periods
    for (const Behaviour &behaviour : behaviours()) {
        SCOPED_TRACE(behaviour.name);
        Peer peer([&behaviour](int fd, Peer &) {
            testpeer::readFor(fd, 300);
            behaviour.act(fd);
        });
        const int32_t updateLogin = CUploadObj(nullptr).login("127.0.0.1", peer.port(), "admin", "admin");
        const int32_t talkLogin = CTalkObj(nullptr).login("127.0.0.1", peer.port(), 0);
        // What a login of garbage gives depends on the garbage; silence and an early close give no result.
        if (std::string(behaviour.name) == "silence" || std::string(behaviour.name) == "early close") {
            EXPECT_EQ(updateLogin, ORKNET_ERR_NO_RESULT);
            EXPECT_EQ(talkLogin, ORKNET_ERR_NO_RESULT);
        }
    }
}

TEST(HostilePeers, UpdateWaitEndsOnAHostileDevice)
{
    QTemporaryFile image;
    ASSERT_TRUE(image.open());
    QByteArray header(48, '\0');
    header[0] = 'A';
    header[1] = 'B';
    header[2] = 'U';
    header[3] = 'F';
    image.write(header + QByteArray(1000, 'i'));
    image.close();

    const char *cases[] = {"garbage then close", "endless body", "zero bytes in the reply", "early close", "silence"};
    for (int c = 0; c < 2 * int(std::size(cases)); ++c) {
        const char *name = cases[c / 2];
        const bool prepare = c % 2 == 1; // the image asks for the prepare exchange first
        SCOPED_TRACE(name);
        SCOPED_TRACE(prepare ? "with prepare" : "without prepare");
        QFile file(image.fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(UpdateProtocol::kPrepareFlagOffset);
        file.write(prepare ? "\1" : QByteArray(1, '\0'));
        file.close();
        const Behaviour *behaviour = nullptr;
        for (const Behaviour &b : behaviours())
            behaviour = std::string(b.name) == name ? &b : behaviour;
        ASSERT_TRUE(behaviour);
        Peer peer([behaviour, prepare](int fd, Peer &) {
            readCount(fd, StreamHeader::kSize + UpdateProtocol::kLoginBodySize, testwait::kGenerousMs);
            std::string accept(316, '\0');
            accept[0] = char(0x77);
            accept[1] = char(0x88);
            accept[4] = char(292 & 0xFF);
            accept[5] = char(292 >> 8);
            testpeer::writeAll(fd, accept);
            readCount(fd, prepare ? StreamHeader::kSize : StreamHeader::kSize + 1048, testwait::kGenerousMs);
            behaviour->act(fd);
        });
        CUploadObj update(nullptr);
        ASSERT_EQ(update.login("127.0.0.1", peer.port(), "admin", "admin"), ORKNET_OK);
        testwait::ScopedTimeScale shorter(1); // the device's write phase may last 300 s at real periods
        const int32_t result = update.update(image.fileName().toUtf8().constData(), 0);
        EXPECT_NE(result, ORKNET_OK);
    }
}

} // namespace
