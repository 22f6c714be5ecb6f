// The socket wrapper on loopback: address holder limits, timed receive, the
// error line and the sticky error of stream sockets.

#include "core_base/socket/hsocket.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <string>

#include <unistd.h>

using namespace KELVOR;

namespace {

// A datagram socket bound to 127.0.0.1 on a free port.
struct LoopbackUdp
{
    hSocket socket{hSocket::IPv4, hSocket::Datagram};
    hSocketAddr address;

    LoopbackUdp()
    {
        EXPECT_TRUE(socket.Create());
        EXPECT_TRUE(socket.BindLocal("127.0.0.1", 0));
        address = hSocketAddr("127.0.0.1", uint16_t(socket.LocalPort()));
    }
};

/** What @p action wrote on stderr; the library's one log line never goes to
 *  stdout, where a host program's own output is. */
std::string captureLine(const std::function<void()> &action)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    action();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    return errors;
}

} // namespace

TEST(SocketAddr, TextsLongerThan48AreRefusedAndKeepTheOldValue)
{
    const std::string fits(48, '1');
    const std::string tooLong(49, '2');
    hSocketAddr address("10.0.0.1", 60002, "239.255.255.239");
    EXPECT_EQ(address.Port(), 60002);

    EXPECT_TRUE(address.SetIp(fits.c_str()));
    EXPECT_EQ(address.Ip(), fits);
    EXPECT_FALSE(address.SetIp(tooLong.c_str()));
    EXPECT_EQ(address.Ip(), fits);
    EXPECT_FALSE(address.SetIp(nullptr));
    EXPECT_EQ(address.Ip(), fits);

    EXPECT_FALSE(address.SetGroup(tooLong.c_str()));
    EXPECT_STREQ(address.Group(), "239.255.255.239");

    const hSocketAddr copy = address;
    EXPECT_EQ(copy.Ip(), fits);
    EXPECT_STREQ(copy.Group(), "239.255.255.239");
    EXPECT_EQ(copy.Port(), 60002);

    const hSocketAddr fresh;
    EXPECT_STREQ(fresh.Ip(), "");
    EXPECT_EQ(fresh.Port(), 1);
}

TEST(SocketReceive, TimeOutEmptyDatagramAndData)
{
    LoopbackUdp receiver;
    LoopbackUdp sender;
    char buffer[64];

    EXPECT_EQ(receiver.socket.ReceiveWait(buffer, sizeof buffer, 200, false), -2);

    // A datagram of no bytes is an empty read.
    EXPECT_EQ(sender.socket.SendToAddress("", 0, receiver.address), -1);
    EXPECT_EQ(receiver.socket.ReceiveWait(buffer, sizeof buffer, 1000, false), -1);

    ASSERT_EQ(sender.socket.SendToAddress("hello", 5, receiver.address), 5);
    EXPECT_EQ(receiver.socket.ReceiveWait(buffer, sizeof buffer, -1, false), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");

    // With packet information: who sent it, where to, on which interface.
    ASSERT_TRUE(receiver.socket.SetPacketInfo(true));
    ASSERT_EQ(sender.socket.SendToAddress("abc", 3, receiver.address), 3);
    hDatagramInfo info;
    EXPECT_EQ(receiver.socket.ReceiveWaitInfo(buffer, sizeof buffer, 1000, &info), 3);
    EXPECT_STREQ(info.source, "127.0.0.1");
    EXPECT_EQ(info.sourcePort, sender.socket.LocalPort());
    EXPECT_STREQ(info.destination, "127.0.0.1");
    EXPECT_NE(info.ifIndex, 0u);
    EXPECT_EQ(receiver.socket.ReceiveWaitInfo(buffer, sizeof buffer, 50, &info), -2);
}

TEST(SocketReceive, BindAddressAllowsTwoSocketsOnOnePort)
{
    LoopbackUdp first;
    hSocket second(hSocket::IPv4, hSocket::Datagram);
    ASSERT_TRUE(second.Create());
    hSocket third(hSocket::IPv4, hSocket::Datagram);
    ASSERT_TRUE(third.Create());
    const hSocketAddr shared("127.0.0.1", first.address.Port());
    // The first socket did not ask for reuse: refused. Two that both ask share.
    EXPECT_FALSE(second.BindAddress(shared));
    ASSERT_TRUE(second.BindAddress(hSocketAddr("127.0.0.1", 0)));
    EXPECT_TRUE(third.BindAddress(hSocketAddr("127.0.0.1", uint16_t(second.LocalPort()))));
}

TEST(SocketError, LineFormatAndWhichErrorsAreSilent)
{
    const QRegularExpression line(QStringLiteral(
        "^socket error!! errorno=9\\(Bad file descriptor\\),func=setsockopt,pid=%1,socket=-1\n$")
                                      .arg(getpid()));
    hSocket closed(hSocket::IPv4, hSocket::Datagram);
    const std::string printed = captureLine([&] { EXPECT_FALSE(closed.SetBroadcast(true)); });
    EXPECT_TRUE(line.match(QString::fromStdString(printed)).hasMatch()) << printed;
    EXPECT_EQ(closed.StickyError(), 0) << "datagram sockets keep trying";

    // A name where a number is required fails resolution and says so.
    hSocket udp(hSocket::IPv4, hSocket::Datagram);
    ASSERT_TRUE(udp.Create());
    const std::string resolution = captureLine([&] {
        EXPECT_EQ(udp.SendToAddress("x", 1, hSocketAddr("not-a-number", 9)), -1);
    });
    EXPECT_NE(resolution.find("func=getaddrinfo"), std::string::npos) << resolution;

    // Address in use is expected and not worth a line.
    hSocket holder(hSocket::IPv4, hSocket::Stream);
    ASSERT_TRUE(holder.Create());
    ASSERT_TRUE(holder.BindLocal("127.0.0.1", 0));
    hSocket clash(hSocket::IPv4, hSocket::Stream);
    ASSERT_TRUE(clash.Create());
    const std::string quiet = captureLine([&] {
        EXPECT_FALSE(clash.BindLocal("127.0.0.1", uint16_t(holder.LocalPort())));
    });
    EXPECT_EQ(quiet, "");
    EXPECT_EQ(clash.StickyError(), 0);
}

TEST(SocketError, StreamSocketRefusesEveryCallAfterAFailure)
{
    hSocket stream(hSocket::IPv4, hSocket::Stream);
    ASSERT_TRUE(stream.Create());
    // Multicast options do not apply to a stream socket: the failure sticks.
    const std::string failed = captureLine([&] {
        EXPECT_FALSE(stream.JoinGroup(hSocketAddr("127.0.0.1", 0, "239.255.255.239"), true));
    });
    EXPECT_NE(failed.find("func=setsockopt"), std::string::npos) << failed;
    EXPECT_NE(stream.StickyError(), 0);
    const std::string later = captureLine([&] {
        EXPECT_EQ(stream.LocalPort(), -1);
        EXPECT_FALSE(stream.SetReuseAddress(true));
        EXPECT_FALSE(stream.BindLocal("127.0.0.1", 0));
    });
    EXPECT_EQ(later, "") << "no call reaches the system once the error stuck";

    ASSERT_TRUE(stream.Create());
    EXPECT_EQ(stream.StickyError(), 0);
    EXPECT_TRUE(stream.SetReuseAddress(true));
    EXPECT_TRUE(stream.BindLocal("127.0.0.1", 0));
    EXPECT_GT(stream.LocalPort(), 0);
}
