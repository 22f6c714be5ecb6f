// Search and broadcast commands end to end, inside network namespaces made
// for each test: the library (liborknet.so, in netns_client) on one side,
// the simulator's discovery side (netns_sim) on the other.

#include "netns.h"

#include <orknet/orknet_records.h>

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include <cstring>

using netns::Process;
using netns::Topology;

namespace {

// The group and the broadcast address that the tests compare request destinations against.
const char kGroup[] = "239.255.255.239";
const char kBroadcast[] = "255.255.255.255";

// The search request as the devices expect it, written out piece by piece.
QByteArray expectedRequest()
{
    const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?> "
                            "<MulticastRequestCommand DeviceType=\"0\" />";
    // The pieces add up to a 108-byte header before the text; byte 12 holds 2 and byte 35 holds
    // 24, the same offsets that requestsOf and the broadcast test check.
    return QByteArray::fromHex("FE51") + QByteArray(10, '\0') + QByteArray::fromHex("02") + QByteArray(11, '\0')
        + QByteArray::fromHex("000000B3") + QByteArray::fromHex("1133224400000018") + QByteArray::fromHex("01")
        + QByteArray(63, '\0') + QByteArray::fromHex("01010000") + QByteArray::fromHex("00000063") + text;
}

// One datagram from the simulator's "recv" line: source address, destination address and payload.
struct Received
{
    QByteArray source;
    QByteArray destination;
    QByteArray bytes;
};

QList<Received> receivedOf(Process &sim)
{
    QList<Received> all;
    for (const QByteArray &line : sim.linesOf("recv")) {
        const QList<QByteArray> parts = line.split(' ');
        // Fields 0, 1 and 3 are used; field 2 is skipped.
        all.append(Received{parts.value(0), parts.value(1), QByteArray::fromHex(parts.value(3))});
    }
    return all;
}

QList<Received> requestsOf(Process &sim)
{
    QList<Received> requests;
    for (const Received &datagram : receivedOf(sim))
        if (datagram.bytes.size() > 36 && datagram.bytes[35] == 24)
            requests.append(datagram);
    return requests;
}

struct Event
{
    long long ms;
    bool late;
    DeviceInfoRecord record;
};

QList<Event> eventsOf(Process &client)
{
    QList<Event> events;
    for (const QByteArray &line : client.linesOf("event")) {
        const QList<QByteArray> parts = line.split(' ');
        // From "event MS LATE HEX": LATE "1" means the event was raised after the client's stop
        // had returned.
        Event event{parts.value(0).toLongLong(), parts.value(1) == "1", {}};
        const QByteArray bytes = QByteArray::fromHex(parts.value(2));
        // A wrong length fails the test, but the copy is capped, so a short record leaves the rest
        // zero.
        EXPECT_EQ(bytes.size(), int(sizeof event.record));
        std::memcpy(&event.record, bytes.constData(), std::min(sizeof event.record, size_t(bytes.size())));
        events.append(event);
    }
    return events;
}

int repliesSent(Process &sim)
{
    const QList<QByteArray> counts = sim.linesOf("replies");
    // The last "replies" line holds the final count, for example "replies 6" gives 6; no such line
    // gives 0.
    return counts.isEmpty() ? 0 : counts.last().split(' ').value(0).toInt();
}

// Final state of each simulated device: index -> the fields of its line.
QList<QList<QByteArray>> devicesOf(Process &sim)
{
    QList<QList<QByteArray>> devices;
    for (const QByteArray &line : sim.linesOf("device"))
        devices.append(line.split(' ').mid(1)); // without the index
    return devices;
}

QByteArray macText(const uint8_t *mac)
{
    // Lower-case hex joined by colons, e.g. "00:1a:2b:00:00:01", the form the simulator's device
    // lines use.
    return QByteArray(reinterpret_cast<const char *>(mac), 6).toHex(':');
}

class NetnsDiscovery : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::string reason = netns::unavailableReason();
        // Without root or ip, every test is skipped rather than failed.
        if (!reason.empty())
            GTEST_SKIP() << reason;
    }

    void startSim(Process &sim, const Topology &topology, const QStringList &arguments)
    {
        ASSERT_TRUE(sim.start(topology.deviceNs(), NETNS_SIM, arguments));
        // Waiting for "ready" makes the simulator listen before the client sends anything.
        ASSERT_TRUE(sim.waitForLine("ready", 10000)) << sim.errorOutput().constData();
    }

    // Runs a search in the client namespace and waits for the client to end.
    void search(Process &client, const Topology &topology, const QString &address, int durationMs, int runMs)
    {
        ASSERT_TRUE(client.start(topology.clientNs(), NETNS_CLIENT,
                                 {"search", address, QString::number(durationMs), QString::number(runMs)}));
        // The client prints "end" only after its run time and stop; 20 s of slack covers slow
        // set-ups.
        ASSERT_TRUE(client.waitForLine("end", runMs + 20000)) << client.errorOutput().constData();
        ASSERT_TRUE(client.finish(5000));
        EXPECT_EQ(client.exitCode(), 0) << client.errorOutput().constData();
    }
};

} // namespace

TEST_F(NetnsDiscovery, EachReplyIsReportedOnceWithEveryField)
{
    // repliesPerRequest: "group" or "sender" makes each device answer once per request, "both"
    // twice.
    const struct {
        const char *reply;
        bool encrypted;
        int repliesPerRequest;
    } cases[] = {{"group", false, 1}, {"sender", false, 1}, {"both", false, 2}, {"both", true, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.reply) + (c.encrypted ? " enciphered" : " plain"));
        Topology topology;
        ASSERT_TRUE(topology.ok()) << topology.error();
        Process sim, client;
        QStringList arguments{"--devices", "3", "--reply", c.reply};
        if (c.encrypted)
            arguments << "--encrypted";
        startSim(sim, topology, arguments);
        // One cycle: the worker ends after 1 s, before the 2 s resend.
        search(client, topology, "0.0.0.0", 1000, 1500);
        ASSERT_TRUE(sim.finish(5000));

        EXPECT_EQ(client.linesOf("start"), QList<QByteArray>{"0"});
        const QList<Received> requests = requestsOf(sim);
        ASSERT_EQ(requests.size(), 2);
        // Within a cycle the group request goes out before the broadcast one.
        EXPECT_EQ(requests[0].destination, kGroup) << "the group first";
        EXPECT_EQ(requests[1].destination, kBroadcast);
        for (const Received &request : requests) {
            EXPECT_EQ(request.source, QByteArray::fromStdString(Topology::clientAddress(0)));
            EXPECT_EQ(request.bytes.toHex(), expectedRequest().toHex());
        }

        const QList<Event> events = eventsOf(client);
        // Two requests times three devices times the replies per request, e.g. 2 * 3 * 2 = 12 for
        // "both".
        EXPECT_EQ(repliesSent(sim), 2 * 3 * c.repliesPerRequest);
        // Every reply sent gives exactly one event, duplicates included.
        EXPECT_EQ(events.size(), repliesSent(sim));
        const auto devices = devicesOf(sim);
        ASSERT_EQ(devices.size(), 3);
        QMap<QByteArray, int> seen;
        for (const Event &event : events) {
            EXPECT_FALSE(event.late);
            const DeviceInfoRecord &r = event.record;
            ++seen[r.DeviceName];
            // "IPCamera-2" gives index 1; a name outside 1..3 stops this case.
            const int index = QByteArray(r.DeviceName).mid(int(strlen("IPCamera-"))).toInt() - 1;
            ASSERT_TRUE(index >= 0 && index < 3) << r.DeviceName;
            EXPECT_EQ(macText(r.MacAddress), devices[index].value(0));
            EXPECT_EQ(QByteArray(r.DeviceIp), devices[index].value(1));
            EXPECT_EQ(QByteArray(r.Submask), "255.255.255.0");
            EXPECT_EQ(QByteArray(r.DNS1), "8.8.8.8");
            EXPECT_EQ(QByteArray(r.SoftwareVer), "V5.2.1 build 240601");
            EXPECT_EQ(int(r.HttpPort), 80);
            EXPECT_EQ(int(r.Port), 8000);
            EXPECT_EQ(uint32_t(r.RunningTime), 3600u);
            EXPECT_EQ(int(r.ChannelNum), 1);
        }
        // All three devices were reported, whatever the number of events.
        EXPECT_EQ(seen.size(), 3);
    }
}

TEST_F(NetnsDiscovery, TwoNetworksAndTheAddressFilter)
{
    Topology topology(2);
    ASSERT_TRUE(topology.ok()) << topology.error();
    const QByteArray first = QByteArray::fromStdString(Topology::clientAddress(0));
    const QByteArray second = QByteArray::fromStdString(Topology::clientAddress(1));
    const struct {
        QString filter;
        QSet<QByteArray> searching;
    } cases[] = {
        {"0.0.0.0", {first, second}},
        {QString::fromLatin1(second), {second}},
        {"", {}},
        {"10.200.9.9", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        Process sim, client;
        // Group replies: each network's reply reaches every socket on the
        // port, and must still be reported by its own network's worker alone.
        startSim(sim, topology, {"--devices", "2", "--reply", "group"});
        search(client, topology, c.filter, 1000, 1500);
        ASSERT_TRUE(sim.finish(5000));

        EXPECT_EQ(client.linesOf("start"), QList<QByteArray>{"0"});
        QSet<QByteArray> sources;
        for (const Received &request : requestsOf(sim))
            sources.insert(request.source);
        EXPECT_EQ(sources, c.searching);
        // Two requests, group and broadcast, for each network searched.
        EXPECT_EQ(requestsOf(sim).size(), 2 * c.searching.size());
        EXPECT_EQ(eventsOf(client).size(), repliesSent(sim));
        EXPECT_EQ(repliesSent(sim), 2 * 2 * c.searching.size());
    }
}

TEST_F(NetnsDiscovery, DurationZeroSearchesHalfASecond)
{
    Topology topology;
    ASSERT_TRUE(topology.ok()) << topology.error();
    Process sim, client;
    startSim(sim, topology, {"--devices", "1", "--reply", "sender"});
    // Running 3 s would see a second cycle at 2 s, had the worker lived on.
    search(client, topology, "0.0.0.0", 0, 3000);
    ASSERT_TRUE(sim.finish(5000));
    EXPECT_EQ(requestsOf(sim).size(), 2);
    EXPECT_EQ(eventsOf(client).size(), 2);
}

TEST_F(NetnsDiscovery, StopEndsTheSearchAndNoEventFollows)
{
    Topology topology;
    ASSERT_TRUE(topology.ok()) << topology.error();
    {
        Process sim, client;
        startSim(sim, topology, {"--devices", "5", "--reply", "both"});
        // Cycles at 0 s and 2.0-2.2 s; the stop at 3 s lies midway between
        // the second cycle and the third (4 s).
        search(client, topology, "0.0.0.0", 60000, 3000);
        ASSERT_TRUE(sim.finish(5000));
        const QList<Event> events = eventsOf(client);
        // Four requests: the cycles at 0 s and 2 s, none at 4 s.
        EXPECT_EQ(requestsOf(sim).size(), 4) << "two cycles before the stop";
        EXPECT_EQ(events.size(), repliesSent(sim));
        for (const Event &event : events)
            EXPECT_FALSE(event.late) << "event at " << event.ms << " ms after the stop returned";
    }
    {
        // A search still running when the program ends: the library's
        // unload stops and joins it, and the program exits cleanly.
        Process sim, client;
        startSim(sim, topology, {"--devices", "5", "--reply", "both"});
        // --no-stop prints "exit" after 700 ms and returns with the search still running.
        ASSERT_TRUE(client.start(topology.clientNs(), NETNS_CLIENT, {"search", "0.0.0.0", "60000", "700", "--no-stop"}));
        ASSERT_TRUE(client.waitForLine("exit", 20000));
        ASSERT_TRUE(client.finish(10000));
        EXPECT_EQ(client.exitCode(), 0) << client.errorOutput().constData();
        ASSERT_TRUE(sim.finish(5000));
        // The search ran long enough for at least one event before the program ended.
        EXPECT_GT(eventsOf(client).size(), 0);
    }
    // Calls from the event function at the first device: neither hangs, and
    // the search ends in its first cycle.
    const struct {
        const char *mode;
        const char *line;
    } fromEvents[] = {
        // Its own stop returns there, and the program's stop later too.
        {"--stop-in-callback", "callback-stop"},
        // A start while the program's stop waits for it starts nothing.
        {"--start-in-callback", "callback-start"},
    };
    for (const auto &c : fromEvents) {
        SCOPED_TRACE(c.mode);
        Process sim, client;
        startSim(sim, topology, {"--devices", "5", "--reply", "both"});
        // A 2500 ms run would reach the second cycle at 2 s had the search not ended in the event
        // function.
        ASSERT_TRUE(client.start(topology.clientNs(), NETNS_CLIENT, {"search", "0.0.0.0", "60000", "2500", c.mode}));
        ASSERT_TRUE(client.waitForLine("end", 20000)) << "a call from the event function hung";
        ASSERT_TRUE(client.finish(5000));
        EXPECT_EQ(client.exitCode(), 0) << client.errorOutput().constData();
        ASSERT_TRUE(sim.finish(5000));
        // The call from the event function returned 0 once only.
        EXPECT_EQ(client.linesOf(c.line), QList<QByteArray>{"0"});
        // Two requests prove the search ended within its first cycle and the start from the event
        // function sent nothing.
        EXPECT_EQ(requestsOf(sim).size(), 2) << "no second cycle, no new search";
        EXPECT_GT(eventsOf(client).size(), 0);
    }
}

TEST_F(NetnsDiscovery, BroadcastCommandsReachTheirDeviceOnly)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
    const QStringList address{"--ip", "10.200.1.77", "--gateway", "10.200.1.254", "--mask", "255.255.0.0",
                              "--dns1", "9.9.9.9", "--dns2", "1.0.0.1", "--ipdhcp", "0", "--dnsdhcp", "1"};
    const QByteArray ethText = head
        + "<eth mac='00:1A:2B:00:00:01' ondhcp='0' ip='10.200.1.77' submask='255.255.0.0' gateway='10.200.1.254'>\n"
          "<dns ondhcp='1' dns1='9.9.9.9' dns2='1.0.0.1'/>\n</eth>\n</root>\n";
    // code is the value expected at byte 35 and in the simulator's "command" line; device is the
    // index the simulator reports acting on, -1 when no device has that MAC.
    const struct {
        const char *what;
        QStringList arguments;
        int code;
        int device;
        QByteArray text;
        // Expected line of device 0 after the command (mac ip mask gw dns1 dns2 ipdhcp dnsdhcp allsubnet reboots resets).
        QByteArray device0;
    } cases[] = {
        {"reboot", {"reboot", "00:1a:2b:00:00:01"}, 26, 0, head + "<reboot mac='00:1A:2B:00:00:01'/>\n</root>\n",
         "00:1a:2b:00:00:01 192.168.1.2 255.255.255.0 192.168.1.1 8.8.8.8 8.8.4.4 0 0 0 1 0"},
        {"reboot V2", {"reboot", "00:1a:2b:00:00:01", "--v2"}, 26, 0,
         head + "<reboot mac='00:1A:2B:00:00:01'/>\n</root>\n",
         "00:1a:2b:00:00:01 192.168.1.2 255.255.255.0 192.168.1.1 8.8.8.8 8.8.4.4 0 0 0 1 0"},
        {"reset", {"reset", "00:1a:2b:00:00:01"}, 27, 0,
         head + "<reset mac='00:1A:2B:00:00:01' filter='' module='' reboot='1' />\n</root>\n",
         "00:1a:2b:00:00:01 192.168.1.2 255.255.255.0 192.168.1.1 8.8.8.8 8.8.4.4 0 0 0 1 1"},
        {"all-subnet V2", {"all-subnet", "00:1a:2b:00:00:01", "--v2", "--mode", "1"}, 32, 0,
         head + "<allsubnetonvif mac='00:1A:2B:00:00:01' mode='1'/>\n</root>\n",
         "00:1a:2b:00:00:01 192.168.1.2 255.255.255.0 192.168.1.1 8.8.8.8 8.8.4.4 0 0 1 0 0"},
        {"modify-ip", QStringList{"modify-ip", "00:1a:2b:00:00:01"} + address, 25, 0, ethText,
         "00:1a:2b:00:00:01 10.200.1.77 255.255.0.0 10.200.1.254 9.9.9.9 1.0.0.1 0 1 0 0 0"},
        {"modify-ip V2", QStringList{"modify-ip", "00:1a:2b:00:00:01", "--v2"} + address, 25, 0, ethText,
         "00:1a:2b:00:00:01 10.200.1.77 255.255.0.0 10.200.1.254 9.9.9.9 1.0.0.1 0 1 0 0 0"},
        {"another MAC", {"reboot", "00:1a:2b:00:00:09"}, 26, -1, head + "<reboot mac='00:1A:2B:00:00:09'/>\n</root>\n",
         "00:1a:2b:00:00:01 192.168.1.2 255.255.255.0 192.168.1.1 8.8.8.8 8.8.4.4 0 0 0 0 0"},
    };
    Topology topology;
    ASSERT_TRUE(topology.ok()) << topology.error();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Process sim, client;
        // Two devices with MACs ending 01 and 02; only device 0 is addressed by a known MAC.
        startSim(sim, topology, {"--devices", "2"});
        ASSERT_TRUE(client.start(topology.clientNs(), NETNS_CLIENT, QStringList{"broadcast"} + c.arguments));
        // A broadcast client sends once and ends on its own, so finish waits for that end.
        ASSERT_TRUE(client.finish(20000));
        EXPECT_EQ(client.exitCode(), 0) << client.errorOutput().constData();
        EXPECT_EQ(client.linesOf("result"), QList<QByteArray>{"0"});
        // The datagram travels on its own; give the simulator a moment to take it.
        sim.waitForLine("command", 20000);
        ASSERT_TRUE(sim.finish(5000));

        const QList<Received> received = receivedOf(sim);
        // One client address, so one datagram; more local addresses would send more.
        ASSERT_EQ(received.size(), 1) << "one datagram per local address";
        const Received &datagram = received[0];
        EXPECT_EQ(datagram.destination, kBroadcast);
        EXPECT_EQ(datagram.source, QByteArray::fromStdString(Topology::clientAddress(0)));
        const bool v2 = c.arguments.contains("--v2");
        // The same 108-byte header as the search request, then the command text.
        ASSERT_EQ(datagram.bytes.size(), 108 + c.text.size());
        // Byte 12 holds 2 for the plain command and 3 for V2.
        EXPECT_EQ(uint8_t(datagram.bytes[12]), v2 ? 3 : 2);
        EXPECT_EQ(uint8_t(datagram.bytes[35]), c.code);
        // Only the plain form carries the text as is; the V2 text is checked through what the
        // simulator read.
        if (!v2) {
            EXPECT_EQ(datagram.bytes.mid(108), c.text);
        }

        const QList<QByteArray> commands = sim.linesOf("command");
        ASSERT_EQ(commands.size(), 1);
        const QList<QByteArray> parts = commands[0].split(' ');
        EXPECT_EQ(parts.value(0).toInt(), c.code);
        // Field 1 of the command line is 1 for V2 and 0 otherwise.
        EXPECT_EQ(parts.value(1), v2 ? "1" : "0");
        EXPECT_EQ(parts.value(2).toInt(), c.device);
        EXPECT_EQ(QByteArray::fromHex(parts.value(4)), c.text) << "the text the device read";

        const auto devices = devicesOf(sim);
        ASSERT_EQ(devices.size(), 2);
        // The last three fields count all-subnet, reboots and resets; a reset raises both reboots
        // and resets.
        EXPECT_EQ(devices[0].join(' '), c.device0);
        // Device 1 never changes, which shows every command reached its own device only.
        EXPECT_EQ(devices[1].join(' '),
                  "00:1a:2b:00:00:02 192.168.1.3 255.255.255.0 192.168.1.1 8.8.8.8 8.8.4.4 0 0 0 0 0");
    }
}
