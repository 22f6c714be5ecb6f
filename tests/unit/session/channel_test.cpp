// The request, keep-alive and stream channels of CAbstractObj against small
// TCP peers on 127.0.0.1.

#include "../../common/waits.h"
#include "session/abstract_obj.h"
#include "session/net_channel.h"
#include "test_peer.h"

#include <orknet/orknet_codes.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using namespace ZARIRI;
using testpeer::Peer;

namespace {

class Obj : public CAbstractObj
{
};

/** A peer that records what it receives until the client closes the connection. */
Peer::Script recordUntilClosed()
{
    return [](int fd, Peer &peer) { peer.record(testpeer::readFor(fd, testwait::kGenerousMs)); };
}

/** Silence until the client closes the connection. */
void holdUntilClosed(int fd)
{
    testpeer::readFor(fd, testwait::kGenerousMs);
}

} // namespace

TEST(Channel, ConnectRefusesUnusableAddressesWithoutTrying)
{
    Peer peer(recordUntilClosed());
    testpeer::ClosedPort closed;
    const struct {
        QByteArray host;
        uint16_t port;
    } cases[] = {
        {"", peer.port()},
        {"127.0.0.1", 0},
        {QByteArray(49, '1'), peer.port()}, // does not fit the socket address
        {"127.0.0.1", closed.port()},
    };
    for (const auto &c : cases) {
        Obj obj;
        EXPECT_EQ(obj.connectRequestChannel(c.host, c.port, 1000), ORKNET_ERR_NETWORK) << c.host.constData();
        EXPECT_EQ(obj.connectKeepAliveChannel(c.host, c.port), ORKNET_ERR_NETWORK) << c.host.constData();
        EXPECT_TRUE(obj.host().isEmpty());
        EXPECT_EQ(obj.port(), 80);
    }
    EXPECT_EQ(peer.accepted(), 0);

    // A name is resolved by the channel itself.
    Obj named;
    ASSERT_EQ(named.connectRequestChannel("localhost", peer.port(), 1000), ORKNET_OK);
    EXPECT_EQ(named.host(), QByteArray("localhost"));
    EXPECT_EQ(named.port(), peer.port());
}

TEST(Channel, SendsTheRequestTextOnceWithTheObjectsAddress)
{
    Peer peer(recordUntilClosed());
    Obj obj;
    EXPECT_EQ(obj.sendRequest("/cgi/x.cgi?a=1"), ORKNET_ERR_NETWORK); // no host yet
    ASSERT_EQ(obj.connectRequestChannel("127.0.0.1", peer.port(), 1000), ORKNET_OK);
    EXPECT_EQ(obj.sendRequest(""), ORKNET_ERR_FAILED);
    EXPECT_EQ(obj.sendRequest("/cgi/x.cgi?a=1", 0, 500), ORKNET_OK); // tries 0: one attempt
    EXPECT_EQ(obj.sendRaw("tail", 4, 0, 500), ORKNET_OK);
    obj.disconnectRequestChannel();
    EXPECT_EQ(obj.sendRaw("x", 1, 1, 500), ORKNET_ERR_FAILED);
    char buffer[8];
    EXPECT_EQ(obj.receive(buffer, sizeof buffer, 1, 10), ORKNET_ERR_NETWORK);
    EXPECT_EQ(obj.receive(nullptr, 8, 1, 10), ORKNET_ERR_FAILED);

    ASSERT_TRUE(testwait::until([&] { return peer.finished() == 1; }));
    const std::string expected = "GET /cgi/x.cgi?a=1 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(peer.port())
                                 + "\r\nAccept: */*\r\ncache-control: no-cache\r\n"
                                   "content-type: multipart/form-data\r\n\r\ntail";
    EXPECT_EQ(peer.received(), expected);
}

TEST(Channel, WholeReplyReading)
{
    const std::string header = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n";
    // A reply that arrives whole ends the read at once: those cases allow a
    // generous time-out. The cases that read until the time-out hold the
    // connection open until the client gives up.
    constexpr uint32_t kWhole = testwait::kGenerousMs;
    const struct {
        const char *name;
        Peer::Script script;
        uint32_t capacity;
        uint32_t timeoutMs;
        int32_t result; // count, or the -1 / -2 of an empty read
        std::string text;
    } cases[] = {
        {"two segments 200 ms apart",
         [&](int fd, Peer &) {
             testpeer::readFor(fd, testwait::kGenerousMs, "\r\n\r\n");
             testpeer::writeAll(fd, header + "<roo");
             testpeer::pause(200);
             testpeer::writeAll(fd, "t/>   ");
             holdUntilClosed(fd);
         },
         1024, kWhole, int32_t(header.size() + 10), header + "<root/>   "},
        {"headers, then the body 200 ms later, without a Content-Length",
         [](int fd, Peer &) {
             testpeer::readFor(fd, testwait::kGenerousMs, "\r\n\r\n");
             testpeer::writeAll(fd, "HTTP/1.1 200 OK\r\n\r\n");
             testpeer::pause(200);
             testpeer::writeAll(fd, "<a/>");
             holdUntilClosed(fd);
         },
         1024, kWhole, 23, "HTTP/1.1 200 OK\r\n\r\n<a/>"},
        {"answer and close at once",
         [](int fd, Peer &) {
             testpeer::readFor(fd, testwait::kGenerousMs, "\r\n\r\n");
             testpeer::writeAll(fd, "HTTP/1.1 200 OK\r\n\r\n<a/>");
         },
         1024, kWhole, 23, "HTTP/1.1 200 OK\r\n\r\n<a/>"},
        {"reply larger than the buffer",
         [&](int fd, Peer &) {
             testpeer::readFor(fd, testwait::kGenerousMs, "\r\n\r\n");
             testpeer::writeAll(fd, header + "0123456789");
             holdUntilClosed(fd);
         },
         16, kWhole, 16, header.substr(0, 16)},
        {"no header end: read until the time-out",
         [](int fd, Peer &) {
             testpeer::readFor(fd, testwait::kGenerousMs, "\r\n\r\n");
             testpeer::writeAll(fd, "HTTP/1.1 200");
             holdUntilClosed(fd);
         },
         1024, 1500, 12, "HTTP/1.1 200"},
        {"silence", [](int fd, Peer &) { holdUntilClosed(fd); }, 1024, 400, -2, ""},
        {"closed without a reply", [](int fd, Peer &) { testpeer::readFor(fd, 100, "\r\n\r\n"); }, 1024, kWhole, -2, ""},
    };
    for (const auto &c : cases) {
        Peer peer(c.script);
        Obj obj;
        ASSERT_EQ(obj.connectRequestChannel("127.0.0.1", peer.port(), 1000), ORKNET_OK);
        ASSERT_EQ(obj.sendRequest("/cgi/x"), ORKNET_OK);
        std::vector<char> buffer(c.capacity, '\0');
        const int32_t got = obj.receiveReply(buffer.data(), c.capacity, c.timeoutMs);
        EXPECT_EQ(got, c.result) << c.name;
        if (got > 0) {
            EXPECT_EQ(std::string(buffer.data(), size_t(got)), c.text) << c.name;
        }
        obj.disconnectRequestChannel();
    }
}

TEST(Channel, KeepAliveChannelIsConnectedOnce)
{
    Peer peer(recordUntilClosed());
    Obj obj;
    obj.setHost("127.0.0.1");
    obj.setPort(peer.port());
    ASSERT_EQ(obj.connectKeepAliveChannel("127.0.0.1", peer.port()), ORKNET_OK);
    ASSERT_EQ(obj.connectKeepAliveChannel("127.0.0.1", peer.port()), ORKNET_OK);
    EXPECT_EQ(obj.sendKeepAliveRequest("/k"), ORKNET_OK);
    EXPECT_EQ(obj.disconnectKeepAliveChannel(), ORKNET_OK);
    EXPECT_EQ(obj.sendKeepAliveRequest("/k"), ORKNET_ERR_FAILED);
    // Every connection the object made has been served (a second one would
    // wait in the peer's queue or be served still).
    ASSERT_TRUE(testwait::until([&] { return peer.finished() >= 1 && peer.idle(); }));
    EXPECT_EQ(peer.accepted(), 1);
    EXPECT_EQ(peer.received().rfind("GET /k HTTP/1.1\r\n", 0), 0u);
}

TEST(Channel, StreamOperationsKeepTheChannelUntilAFailure)
{
    std::atomic<bool> firstReceiveOver{false};
    Peer peer([&firstReceiveOver](int fd, Peer &p) {
        p.record(testpeer::readFor(fd, testwait::kGenerousMs, "data"));
        testwait::until([&] { return firstReceiveOver.load(); }); // the first receive times out meanwhile
        testpeer::writeAll(fd, "answer");
        holdUntilClosed(fd);
    });
    Obj obj;
    char buffer[16] = {};
    EXPECT_EQ(obj.streamSend("x", 1, 1, 100), -1); // no channel
    ASSERT_EQ(obj.connectRequestChannel("127.0.0.1", peer.port(), 1000), ORKNET_OK);

    const std::string header(24, 'H');
    EXPECT_EQ(obj.streamSendWithHeader(header.data(), "data", 4, 1, 500), 28);
    EXPECT_EQ(obj.streamReceive(buffer, sizeof buffer, 1, 100), -2);   // nothing yet: channel kept
    firstReceiveOver = true;
    EXPECT_EQ(obj.streamReceive(buffer, sizeof buffer, 1, testwait::kGenerousMs), 6);
    EXPECT_EQ(std::string(buffer, 6), "answer");

    EXPECT_EQ(obj.streamSend("x", 0, 1, 100), ORKNET_ERR_FAILED); // a failed send drops the channel
    EXPECT_EQ(obj.streamSend("x", 1, 1, 100), -1);
    EXPECT_EQ(obj.streamReceive(buffer, sizeof buffer, 1, 100), -1);
    EXPECT_EQ(peer.received(), header + "data");
}

TEST(Channel, SendsQueueNoMoreThanOneSendBehindADeviceThatDoesNotRead)
{
    // The device takes nothing: once the kernel's buffers are full, earlier
    // sends must not pile up in memory behind the next one.
    Peer peer([](int, Peer &) { testpeer::pause(1500); });
    CAppTcpClient client;
    ASSERT_EQ(client.Connect(KELVOR::hSocketAddr("127.0.0.1", peer.port()), 1000), ORKNET_OK);

    const std::string block(1 << 20, 'b');
    int sent = 0;
    while (sent < 64 && client.Send(block.data(), uint32_t(block.size()), 1, 100) == int32_t(block.size())) {
        ++sent;
        ASSERT_LE(client.pendingBytes(), qint64(block.size())) << "after send " << sent;
    }
    EXPECT_LT(sent, 64) << "a device that reads nothing must make a send fail";
}
