// The CGI connection and the stream connection against small TCP peers on
// 127.0.0.1.

#include "../../common/waits.h"
#include "connection/cgi_connection.h"
#include "connection/net_channel.h"
#include "connection/stream_connection.h"
#include "test_peer.h"

#include <orknet/orknet_codes.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using namespace ZARIRI;
using testpeer::Peer;

namespace {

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
        CCgiConnection cgi;
        EXPECT_EQ(cgi.connect(c.host, c.port, 1000), ORKNET_ERR_NETWORK) << c.host.constData();
        EXPECT_FALSE(cgi.isConnected());
        CStreamConnection stream;
        EXPECT_EQ(stream.connect(c.host, c.port, 1000), ORKNET_ERR_NETWORK) << c.host.constData();
        EXPECT_FALSE(stream.isConnected());
    }
    EXPECT_EQ(peer.accepted(), 0);

    // A name is resolved by the channel itself.
    CCgiConnection named;
    ASSERT_EQ(named.connect("localhost", peer.port(), 1000), ORKNET_OK);
    EXPECT_TRUE(named.isConnected());
}

TEST(Channel, SendsTheRequestTextOnceWithTheConnectedAddress)
{
    Peer peer(recordUntilClosed());
    CCgiConnection cgi;
    EXPECT_EQ(cgi.sendRequest("/cgi/x.cgi?a=1"), ORKNET_ERR_FAILED); // not connected
    ASSERT_EQ(cgi.connect("127.0.0.1", peer.port(), 1000), ORKNET_OK);
    EXPECT_EQ(cgi.sendRequest(""), ORKNET_ERR_FAILED);
    EXPECT_EQ(cgi.sendRequest("/cgi/x.cgi?a=1", 0, 500), ORKNET_OK); // tries 0: one attempt
    EXPECT_EQ(cgi.sendRaw("tail", 4, 0, 500), ORKNET_OK);
    cgi.disconnect();
    EXPECT_FALSE(cgi.isConnected());
    EXPECT_EQ(cgi.sendRaw("x", 1, 1, 500), ORKNET_ERR_FAILED);
    char buffer[8];
    EXPECT_EQ(cgi.receive(buffer, sizeof buffer, 1, 10), ORKNET_ERR_NETWORK);
    EXPECT_EQ(cgi.receive(nullptr, 8, 1, 10), ORKNET_ERR_FAILED);
    EXPECT_EQ(cgi.receiveReply(buffer, 0, 10), ORKNET_ERR_FAILED);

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
        int32_t result; // count, or ORKNET_ERR_NETWORK for an empty read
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
        {"silence", [](int fd, Peer &) { holdUntilClosed(fd); }, 1024, 400, ORKNET_ERR_NETWORK, ""},
        {"closed without a reply", [](int fd, Peer &) { testpeer::readFor(fd, 100, "\r\n\r\n"); }, 1024, 400,
         ORKNET_ERR_NETWORK, ""},
    };
    for (const auto &c : cases) {
        Peer peer(c.script);
        CCgiConnection cgi;
        ASSERT_EQ(cgi.connect("127.0.0.1", peer.port(), 1000), ORKNET_OK);
        ASSERT_EQ(cgi.sendRequest("/cgi/x"), ORKNET_OK);
        std::vector<char> buffer(c.capacity, '\0');
        const int32_t got = cgi.receiveReply(buffer.data(), c.capacity, c.timeoutMs);
        EXPECT_EQ(got, c.result) << c.name;
        if (got > 0) {
            EXPECT_EQ(std::string(buffer.data(), size_t(got)), c.text) << c.name;
        }
        cgi.disconnect();
    }
}

TEST(Channel, RequestTextIsCutAtTheConnectionsBufferAndAConnectReplacesTheOpenOne)
{
    // The keep-alive connection formats into 8192 bytes, the request
    // connection into 20480: a longer request text is cut there.
    const QByteArray query = "/" + QByteArray(30000, 'q');
    for (const size_t capacity : {Cgi::kKeepAliveRequestSize, Cgi::kRequestSize}) {
        Peer peer(recordUntilClosed());
        CCgiConnection cgi(capacity);
        ASSERT_EQ(cgi.connect("127.0.0.1", peer.port(), 1000), ORKNET_OK);
        ASSERT_EQ(cgi.connect("127.0.0.1", peer.port(), 1000), ORKNET_OK); // the first one is closed
        EXPECT_EQ(cgi.sendRequest(query), ORKNET_OK);
        cgi.disconnect();
        EXPECT_EQ(cgi.sendRequest(query), ORKNET_ERR_FAILED);
        // Both connections served: the first closed by the second connect, the second by the disconnect.
        ASSERT_TRUE(testwait::until([&] { return peer.finished() == 2 && peer.idle(); }));
        EXPECT_EQ(peer.accepted(), 2);
        EXPECT_EQ(peer.received().size(), capacity - 1) << capacity;
        EXPECT_EQ(peer.received().rfind("GET /qqq", 0), 0u);
    }
}

TEST(Channel, StreamConnectionKeepsItsChannelUntilAFailure)
{
    std::atomic<bool> firstReceiveOver{false};
    Peer peer([&firstReceiveOver](int fd, Peer &p) {
        p.record(testpeer::readFor(fd, testwait::kGenerousMs, "data"));
        testwait::until([&] { return firstReceiveOver.load(); }); // the first receive times out meanwhile
        testpeer::writeAll(fd, "answer");
        holdUntilClosed(fd);
    });
    CStreamConnection stream;
    char buffer[16] = {};
    EXPECT_EQ(stream.send("x", 1, 1, 100), ORKNET_ERR_FAILED); // no connection
    ASSERT_EQ(stream.connect("127.0.0.1", peer.port(), 1000), ORKNET_OK);

    StreamHeader header;
    header.magic = 0x8877;
    header.length = 4;
    header.command = 0xCA;
    EXPECT_EQ(stream.sendFrame(header, "data", 4, 1, 500), 28);
    EXPECT_EQ(stream.receive(buffer, sizeof buffer, 100), 0); // nothing yet: connection kept
    EXPECT_TRUE(stream.isConnected());
    firstReceiveOver = true;
    EXPECT_EQ(stream.receive(buffer, sizeof buffer, testwait::kGenerousMs), 6);
    EXPECT_EQ(std::string(buffer, 6), "answer");

    EXPECT_EQ(stream.send("x", 0, 1, 100), ORKNET_ERR_FAILED); // a failed send drops the connection
    EXPECT_FALSE(stream.isConnected());
    EXPECT_EQ(stream.send("x", 1, 1, 100), ORKNET_ERR_FAILED);
    EXPECT_EQ(stream.receive(buffer, sizeof buffer, 100), ORKNET_ERR_FAILED);
    const auto bytes = header.encode();
    EXPECT_EQ(peer.received(), std::string(bytes.data(), bytes.size()) + "data");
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

TEST(Channel, APeerThatAnswersAndEndsIsReadToTheEndAndThenGone)
{
    Peer peer([](int fd, Peer &) {
        testpeer::readFor(fd, testwait::kGenerousMs, "ping");
        testpeer::writeAll(fd, "abc");
    });
    CAppTcpClient client;
    ASSERT_EQ(client.Connect(KELVOR::hSocketAddr("127.0.0.1", peer.port()), 1000), ORKNET_OK);
    ASSERT_EQ(client.Send("ping", 4, 1, 1000), 4);

    // Three reads allowed: the second meets the end of the stream, and the
    // bytes of the first are still the answer.
    char buffer[16] = {};
    EXPECT_EQ(client.Receive(buffer, sizeof buffer, 3, testwait::kGenerousMs), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(client.Receive(buffer, sizeof buffer, 1, 100), -1);
    EXPECT_EQ(client.Send("x", 1, 1, 100), ORKNET_ERR_FAILED);
}

TEST(Channel, SendingToAPeerThatHasGoneFailsWithoutASignal)
{
    // The peer closes without reading: its kernel answers later data with a
    // reset, and a send must then fail (not raise SIGPIPE in the host).
    Peer peer([](int, Peer &) {});
    CAppTcpClient client;
    ASSERT_EQ(client.Connect(KELVOR::hSocketAddr("127.0.0.1", peer.port()), 1000), ORKNET_OK);
    ASSERT_TRUE(testwait::until([&] { return peer.finished() == 1; }));
    EXPECT_TRUE(testwait::until([&] { return client.Send("data", 4, 1, 100) == ORKNET_ERR_FAILED; }));
    EXPECT_FALSE(client.isConnected());
}
