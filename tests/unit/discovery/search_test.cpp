// The search receiver on a loopback socket (no group, no broadcast: replies
// are sent to 127.0.0.1 directly), and the controller's argument rules.

#include "../../common/waits.h"
#include "base/event_sink.h"
#include "core_base/socket/hsocket.h"
#include "discovery/datagram.h"
#include "discovery/device_search.h"

#include <orknet/orknet_codes.h>
#include <orknet/orknet_records.h>

#include <gtest/gtest.h>

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <net/if.h>
#include <poll.h>

#include <stdexcept>

using namespace ZARIRI;

namespace {

QMutex g_lock;
QList<QByteArray> g_names;

int32_t ORKNET_CALL recordEvent(int32_t code, void *data)
{
    if (code == ORKNET_EVENT_DEVICE_FOUND) {
        QMutexLocker lock(&g_lock);
        g_names.append(static_cast<const DeviceInfoRecord *>(data)->DeviceName);
    }
    return 0;
}

// An event function written in C++ that lets an exception out.
int32_t ORKNET_CALL throwingEvent(int32_t code, void *data)
{
    recordEvent(code, data);
    throw std::runtime_error("out of the event function");
}

QList<QByteArray> namesSeen()
{
    QMutexLocker lock(&g_lock);
    return g_names;
}

QByteArray reply(const QByteArray &name, uint32_t code = CMD_SEARCH_REPLY)
{
    CommandHeader command;
    command.code = code;
    return BuildDatagram(DatagramHeader(), command, "<MulticastInfoCommand DeviceName='" + name + "' />");
}

} // namespace

TEST(SearchReceiver, ReportsRepliesOfItsOwnNetworkOnly)
{
    const uint32_t loopback = if_nametoindex("lo");
    ASSERT_NE(loopback, 0u);
    const struct {
        const char *what;
        uint32_t workerInterface;
        ORKNET_EventCallback callback;
        QList<QByteArray> expected;
    } cases[] = {
        {"the worker of the interface the replies came in on", loopback, recordEvent, {"first", "third"}},
        {"the worker of another interface", loopback + 1000, recordEvent, {}},
        {"an event function that throws", loopback, throwingEvent, {"first", "third"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto sink = std::make_shared<CEventSink>();
        sink->setCallback(c.callback);
        {
            QMutexLocker lock(&g_lock);
            g_names.clear();
        }
        KELVOR::hSocket socket(KELVOR::hSocket::IPv4, KELVOR::hSocket::Datagram);
        ASSERT_TRUE(socket.Create());
        ASSERT_TRUE(socket.BindLocal("127.0.0.1", 0));
        ASSERT_TRUE(socket.SetPacketInfo(true));
        const KELVOR::hSocketAddr target("127.0.0.1", uint16_t(socket.LocalPort()));
        KELVOR::hSocket sender(KELVOR::hSocket::IPv4, KELVOR::hSocket::Datagram);
        ASSERT_TRUE(sender.Create());
        for (const QByteArray &datagram : {reply("first"), reply("request", CMD_SEARCH_REQUEST),
                                           reply("cut").left(100), QByteArray("junk"), reply("third")})
            ASSERT_EQ(sender.SendToAddress(datagram.constData(), datagram.size(), target), datagram.size());

        CRecvThread receiver(sink);
        EXPECT_EQ(receiver.start(nullptr, LocalAddress()), -1);
        ASSERT_EQ(receiver.start(&socket, LocalAddress{"127.0.0.1", "lo", c.workerInterface}), 0);
        // Five datagrams wait in the socket: the receiver has taken them all
        // once none is left, and has handled them once the expected devices
        // are reported (a late report of another would show after the join).
        const auto handled = [&] {
            pollfd pending{socket.Handle(), POLLIN, 0};
            return poll(&pending, 1, 0) == 0 && namesSeen().size() >= c.expected.size();
        };
        EXPECT_TRUE(testwait::until(handled));
        receiver.clearRunning();
        receiver.wait();
        EXPECT_EQ(namesSeen(), c.expected);
    }
}

TEST(SearchController, ArgumentsThatStartNothing)
{
    CDeviceSearch search(std::make_shared<CEventSink>());
    EXPECT_EQ(search.Stop(), ORKNET_OK) << "stop with nothing running";
    EXPECT_EQ(search.Start(nullptr, 1000), ORKNET_ERR_PARAM);
    // An empty text and a text naming no local address select no address:
    // nothing is sent, and the start still succeeds.
    EXPECT_EQ(search.Start("", 1000), ORKNET_OK);
    EXPECT_EQ(search.Start("not an address", 1000), ORKNET_OK);
    EXPECT_EQ(search.workerCount(), 0);
    EXPECT_EQ(search.Stop(), ORKNET_OK);
}
