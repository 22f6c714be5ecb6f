// Configuration get and set through liborknet.so against the simulator.

#include "records_fixture.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// The time targets that faults and traffic filters use; the actual requests append further query
// pairs after them.
const QString kGetTime = QStringLiteral("/cgi/network.cgi?get=time");
const QString kSetTime = QStringLiteral("/cgi/network.cgi?set=time");

using ConfigE2E = recordtest::RecordsE2E;

// Copies a record's raw bytes, padding included, into a QByteArray so they can be compared with a
// fill pattern or with toHex output.
template <class T>
QByteArray bytesOf(const T &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), int(sizeof record));
}

TEST_F(ConfigE2E, GetTargetCarriesTimeAndAuthidAndSetPutsAuthBeforeData)
{
    ParamTime time{};
    ASSERT_EQ(get(ORKNET_CFG_TIME, time), ORKNET_OK);
    const auto gets = sim.traffic(kGetTime);
    ASSERT_EQ(gets.size(), 1);
    // The get target carries the time query, then data holding a number, then auth holding the
    // session.
    const QRegularExpression form(QStringLiteral("^/cgi/network\\.cgi\\?get=time&data=(\\d+)&auth=(.+)$"));
    const auto match = form.match(QString::fromLatin1(gets[0].target));
    ASSERT_TRUE(match.hasMatch()) << gets[0].target.constData();
    // The data number is the current time in seconds since the epoch, checked to within 60
    // seconds.
    EXPECT_NEAR(match.captured(1).toLongLong(), QDateTime::currentSecsSinceEpoch(), 60);
    ASSERT_EQ(sim.sessions().size(), 1);
    // Exactly one session exists after login, and auth carries its id.
    EXPECT_EQ(match.captured(2), sim.sessions().first());

    // The year counts from 1900: 127 is written as 2027 in the body checked below.
    time.year = 127;
    time.month = 1;
    time.day = 2;
    time.hour = 3;
    time.minute = 4;
    time.second = 5;
    ASSERT_EQ(set(ORKNET_CFG_TIME, time), ORKNET_OK);
    const auto sets = sim.traffic(kSetTime);
    ASSERT_EQ(sets.size(), 1);
    const auto &query = sets[0].query;
    // Exactly three query pairs, with auth second and data third, so the session comes before the
    // body.
    ASSERT_EQ(query.size(), 3);
    EXPECT_EQ(query[1].first, QStringLiteral("auth"));
    EXPECT_EQ(query[1].second, sim.sessions().first().toLatin1());
    EXPECT_EQ(query[2].first, QStringLiteral("data"));
    // The set body uses a utf-8 declaration and single-quoted attributes, and each field is
    // written as a plain number.
    EXPECT_EQ(sets[0].data.toStdString(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                                          "<time year='2027' month='1' day='2' hour='3' minute='4' second='5' />\n"
                                          "</root>\n");
    // The same body is also in the target, percent-encoded: '<' becomes %3C, '?' %3F, a space %20,
    // '=' %3D and '"' %22.
    EXPECT_TRUE(sets[0].target.contains("&data=%3C%3Fxml%20version%3D%221.0%22")) << "percent-encoded body";
}

// One round trip per settable record kind: read, change, write, read again.
TEST_F(ConfigE2E, SettableRecordsRoundTrip)
{
    // Each case gives a record kind, a zeroed buffer of that kind's size, and an edit to apply
    // between the two gets.
    struct Case
    {
        uint32_t type;
        std::vector<char> record;
        std::function<void(char *)> change;
    };
    std::vector<Case> cases = {
        {ORKNET_CFG_TIME, std::vector<char>(sizeof(ParamTime)),
         [](char *p) {
             auto *t = reinterpret_cast<ParamTime *>(p);
             t->year = 130;
             t->hour = 23;
             t->second = 59;
         }},
        {ORKNET_CFG_DEVICEINFO, std::vector<char>(sizeof(ParamDeviceInfo)),
         [](char *p) { std::strcpy(reinterpret_cast<ParamDeviceInfo *>(p)->name, "Porch 'east' & <gate>"); }},
        {ORKNET_CFG_REBOOT_SCHEME, std::vector<char>(sizeof(ParamRebootScheme)),
         [](char *p) {
             auto *r = reinterpret_cast<ParamRebootScheme *>(p);
             r->everyday = 1;
             r->hour = 4;
             r->minute = 15;
         }},
    };
    for (Case &c : cases) {
        // The same size serves the first get, the set and the second get, so all three calls work
        // on whole records.
        const uint32_t size = uint32_t(c.record.size());
        ASSERT_EQ(ORKNET_GetServerConfig(handle, c.type, c.record.data(), &size, 0), ORKNET_OK) << c.type;
        const std::vector<char> before = c.record;
        c.change(c.record.data());
        // Makes sure the edit changed some byte; otherwise the round trip would pass without
        // anything having been written.
        ASSERT_NE(before, c.record);
        ASSERT_EQ(ORKNET_SetServerConfig(handle, c.type, c.record.data(), size, 0), ORKNET_OK);
        std::vector<char> after(c.record.size());
        ASSERT_EQ(ORKNET_GetServerConfig(handle, c.type, after.data(), &size, 0), ORKNET_OK);
        EXPECT_EQ(after, c.record) << "type " << c.type;
    }
}

TEST_F(ConfigE2E, ReadOnlyRecordsAreRead)
{
    ParamSys sys{};
    ASSERT_EQ(get(ORKNET_CFG_SYSINFO, sys), ORKNET_OK);
    // Read-only records: each check pins a value the simulator holds for it.
    EXPECT_STREQ(sys.machinetype, "IPC-B2540");
    EXPECT_EQ(sys.channelnum, 2);
    EXPECT_EQ(uint16_t(sys.sensortype), 415);

    ParamSysModule module{};
    ASSERT_EQ(get(ORKNET_CFG_SYSMODULE, module), ORKNET_OK);
    EXPECT_STREQ(module.machine_type, "IPC-B2540-IR");

    ParamResourceMonitor resource{};
    ASSERT_EQ(get(ORKNET_CFG_RESOURCE_MONITOR, resource), ORKNET_OK);
    EXPECT_FLOAT_EQ(float(resource.cpu_occupy), 23.5f);
    EXPECT_EQ(int32_t(resource.mem_free), 48211);

    ParamStorage sd{};
    ASSERT_EQ(get(ORKNET_CFG_SD, sd), ORKNET_OK);
    EXPECT_EQ(uint32_t(sd.total), 30436u);

    ParamNasInfo nas{};
    ASSERT_EQ(get(ORKNET_CFG_NASINFO, nas), ORKNET_OK);
    EXPECT_EQ(uint32_t(nas.free), 401277u);

    ParamUserLink links{};
    ASSERT_EQ(get(ORKNET_CFG_USER_LINKS, links), ORKNET_OK);
    // The whole link record is compared as hex, padding included, because the get zero-initialised
    // it.
    EXPECT_EQ(bytesOf(links).toHex(), "010200010001");
    const auto linkRequests = sim.traffic(QStringLiteral("/cgi/network.cgi?act=user_links"));
    ASSERT_EQ(linkRequests.size(), 1);
    // The user-links request sends a fixed XML body that asks for channel 0xff and from 0xff.
    EXPECT_EQ(linkRequests[0].data, "<?xml version=\"1.0\"?><root><userlink  channel=\"0xff\" from=\"0xff\" /></root>");

    ParamUser users{};
    ASSERT_EQ(get(ORKNET_CFG_USER, users), ORKNET_OK);
    EXPECT_STREQ(users.entries[0].name, "admin");
    EXPECT_EQ(users.entries[0].used, 1);

    ParamSysCapability caps;
    // With a 0x7F fill, any int field the get filled can no longer read 0x7F7F7F7F.
    std::memset(&caps, 0x7F, sizeof caps);
    ASSERT_EQ(get(ORKNET_CFG_SYS_CAP_ALL, caps), ORKNET_OK);
    EXPECT_NE(int32_t(caps.sys_cap_wifi), 0x7F7F7F7F);
    EXPECT_EQ(int32_t(caps.rotate_present), 1);

    ParamDeviceInfo info{};
    const uint32_t size = sizeof info;
    // The V2 get of device info uses the deviceinfoxml target, which is counted below.
    ASSERT_EQ(ORKNET_GetServerConfigV2(handle, ORKNET_CFG_DEVICEINFO, &info, &size, 0), ORKNET_OK);
    EXPECT_STREQ(info.manufacturer, "Quorvel");
    EXPECT_EQ(uint32_t(info.running_time), 86400u);
    EXPECT_EQ(info.mac_addr[0], 0x00);
    EXPECT_EQ(sim.traffic(QStringLiteral("/cgi/devicemanage.cgi?get=deviceinfoxml")).size(), 1);
}

TEST_F(ConfigE2E, UserSetChangesThePassword)
{
    ParamUser change{};
    std::strcpy(change.entries[0].name, "admin");
    std::strcpy(change.entries[0].old_password, "admin");
    std::strcpy(change.entries[0].password, "n3w-Pass");
    ASSERT_EQ(set(ORKNET_CFG_USER, change), ORKNET_OK);
    const auto edits = sim.traffic(QStringLiteral("/cgi/devicemanage.cgi?act=user_edit"));
    ASSERT_EQ(edits.size(), 1);
    EXPECT_FALSE(edits[0].target.contains("n3w")) << "the password travels enciphered";

    ORKNET_HANDLE second = 0;
    // After the change the old password is refused and the new one is accepted; the second session
    // is closed so the fixture's own session stays the only one.
    EXPECT_NE(ORKNET_Login("127.0.0.1", sim.httpPort(), "admin", "admin", 0, &second), ORKNET_OK);
    ASSERT_EQ(ORKNET_Login("127.0.0.1", sim.httpPort(), "admin", "n3w-Pass", 0, &second), ORKNET_OK);
    ORKNET_Logout(second);
}

TEST_F(ConfigE2E, RefusalsSendNothing)
{
    ParamTime time{};
    // One byte short of a ParamTime.
    uint32_t small = sizeof time - 1;
    // A null size pointer, a size one byte short and an unknown handle all give ORKNET_ERR_PARAM.
    EXPECT_EQ(ORKNET_GetServerConfig(handle, ORKNET_CFG_TIME, &time, nullptr, 0), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_GetServerConfigV2(handle, ORKNET_CFG_DEVICEINFO, &time, nullptr, 0), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_GetServerConfig(handle, ORKNET_CFG_TIME, &time, &small, 0), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_SetServerConfig(handle, ORKNET_CFG_TIME, &time, small, 0), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_GetServerConfigV2(handle, ORKNET_CFG_DEVICEINFO, &time, &small, 0), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_GetServerConfig(handle + 1000, ORKNET_CFG_TIME, &time, &small, 0), ORKNET_ERR_PARAM);

    uint8_t big[4096] = {};
    const uint32_t size = sizeof big;
    // These type numbers fail with ORKNET_ERR_FAILED even with a 4096-byte buffer, as does a null
    // record pointer.
    for (uint32_t type : {100u, 103u, 104u, 135u, 9999u})
        EXPECT_EQ(ORKNET_GetServerConfig(handle, type, big, &size, 0), ORKNET_ERR_FAILED) << type;
    EXPECT_EQ(ORKNET_GetServerConfig(handle, ORKNET_CFG_TIME, nullptr, &size, 0), ORKNET_ERR_FAILED);
    // Sets of these types return OK for any size, even one byte; the traffic check at the end
    // shows they send nothing.
    for (uint32_t type : {0u, 128u, 200u}) {
        EXPECT_EQ(ORKNET_SetServerConfig(handle, type, big, size, 0), ORKNET_OK) << type;
        EXPECT_EQ(ORKNET_SetServerConfig(handle, type, big, 1, 0), ORKNET_OK) << type << ": no set, no size rule";
    }
    EXPECT_EQ(ORKNET_SetServerConfig(handle, ORKNET_CFG_TIME, nullptr, size, 0), ORKNET_ERR_FAILED);
    // The V2 set and get of time both return OK, yet the traffic check shows they send no request
    // either.
    EXPECT_EQ(ORKNET_SetServerConfigV2(handle, ORKNET_CFG_TIME, big, size, 0), ORKNET_OK);
    EXPECT_EQ(ORKNET_GetServerConfigV2(handle, ORKNET_CFG_TIME, big, &size, 0), ORKNET_OK);
    // The streamed message, which calls first(), is only evaluated when the check fails, that is,
    // when the traffic is not empty.
    EXPECT_TRUE(sim.traffic().isEmpty()) << sim.traffic().first().target.constData();
}

// A set reports what became of it: the device's refusal, a reply that is no
// answer, or no reply at all.
TEST_F(ConfigE2E, ASetReportsTheDevicesAnswer)
{
    struct Case
    {
        const char *name;
        camsim::Fault fault;
        int32_t result;
    } const cases[] = {
        {"refused with a code", camsim::Fault::code(532229), 532229},
        {"refused with a negative code", camsim::Fault::code(-5), -5},
        {"a reply that is not XML", camsim::Fault::garbage(), ORKNET_ERR_FAILED},
        {"closed without a reply", camsim::Fault::close(), ORKNET_ERR_NETWORK},
    };
    // Year 126 is 2026, counted from 1900.
    ParamTime time{126, 1, 1, 0, 0, 0, 0};
    for (const Case &c : cases) {
        sim.setFault(kSetTime, c.fault);
        EXPECT_EQ(set(ORKNET_CFG_TIME, time), c.result) << c.name;
    }
    // One request per faulted set: four cases, four requests, so none was retried.
    EXPECT_EQ(sim.traffic(kSetTime).size(), 4);
    sim.clearFaults();
    EXPECT_EQ(set(ORKNET_CFG_TIME, time), ORKNET_OK);

    // A device that cannot be reached.
    sim.unplug(camsim::Unplug::Refuse);
    // A refused connection is also ORKNET_ERR_NETWORK; replug must succeed before the test ends.
    EXPECT_EQ(set(ORKNET_CFG_TIME, time), ORKNET_ERR_NETWORK);
    ASSERT_TRUE(sim.replug());
}

// A get answered with nothing but a device code returns that code and leaves
// the record as it was.
TEST_F(ConfigE2E, AGetAnsweredWithOnlyACodeReturnsIt)
{
    // Each code, ORKNET_DEV_NO_RECORD included, comes back as the get's result, and the 0xAB fill
    // shows the record was not written.
    for (const qint64 code : {qint64(532225), qint64(-5), qint64(ORKNET_DEV_NO_RECORD)}) {
        sim.setFault(kGetTime, camsim::Fault::code(code));
        ParamTime time;
        std::memset(&time, 0xAB, sizeof time);
        EXPECT_EQ(get(ORKNET_CFG_TIME, time), int32_t(code)) << code;
        EXPECT_EQ(bytesOf(time), QByteArray(sizeof time, char(0xAB))) << code;
    }
    sim.setFault(kGetTime, camsim::Fault::code(0));
    ParamTime untouched;
    std::memset(&untouched, 0xAB, sizeof untouched);
    // A code-only reply with code 0 counts as success but supplies no fields, so the fill stays.
    EXPECT_EQ(get(ORKNET_CFG_TIME, untouched), ORKNET_OK) << "code 0 without a record: nothing to take";
    EXPECT_EQ(bytesOf(untouched), QByteArray(sizeof untouched, char(0xAB)));
}

TEST_F(ConfigE2E, SplitRepliesAreReadWhole)
{
    // Two ways of splitting the reply over the connection; the get must gather all of it and parse
    // the same seeded time each time.
    const camsim::Fault faults[] = {camsim::Fault::headersThenBody(200), camsim::Fault::chunks(16, 5)};
    for (const camsim::Fault &fault : faults) {
        sim.setFault(kGetTime, fault);
        ParamTime time{};
        ASSERT_EQ(get(ORKNET_CFG_TIME, time), ORKNET_OK);
        // The seeded time has year 126 (2026) and second 53.
        EXPECT_EQ(time.year, 126);
        EXPECT_EQ(time.second, 53);
    }
}

TEST_F(ConfigE2E, BrokenRepliesEndTheGet)
{
    struct Case
    {
        const char *name;
        camsim::Fault fault;
        int32_t result;
    } const cases[] = {
        {"not xml, complete", camsim::Fault::garbage(), ORKNET_ERR_FAILED},
        {"truncated, peer closed", camsim::Fault::truncated(5), ORKNET_ERR_FAILED},
        {"closed without reply", camsim::Fault::close(), ORKNET_ERR_NETWORK},
        {"larger than the reply buffer", camsim::Fault::oversized(30000), ORKNET_ERR_FAILED},
    };
    // Whatever breaks the reply, the record keeps its 0xAB fill; only a connection closed without
    // a reply is a network error, the rest are ORKNET_ERR_FAILED.
    for (const Case &c : cases) {
        sim.setFault(kGetTime, c.fault);
        ParamTime time;
        std::memset(&time, 0xAB, sizeof time);
        EXPECT_EQ(get(ORKNET_CFG_TIME, time), c.result) << c.name;
        EXPECT_EQ(bytesOf(time), QByteArray(sizeof time, char(0xAB))) << c.name;
    }
}

TEST_F(ConfigE2E, ConcurrentCallsOnOneSession)
{
    // 4 threads, 5 rounds each, two gets per round, all on the fixture's single handle.
    constexpr int kThreads = 4;
    constexpr int kCalls = 5;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCalls; ++i) {
                ParamTime time{};
                ParamSys sys{};
                const uint32_t timeSize = sizeof time, sysSize = sizeof sys;
                // The sysinfo get passes the thread index as its channel word; any wrong result or
                // value counts as a failure.
                if (ORKNET_GetServerConfig(handle, ORKNET_CFG_TIME, &time, &timeSize, 0) != ORKNET_OK || time.year != 126
                    || ORKNET_GetServerConfig(handle, ORKNET_CFG_SYSINFO, &sys, &sysSize, uint32_t(t)) != ORKNET_OK
                    || std::strcmp(sys.machinetype, "IPC-B2540") != 0)
                    ++failures;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // 2 * 4 * 5 = 40 requests, one per call, so no call was dropped, merged or retried.
    EXPECT_EQ(sim.traffic().size(), 2 * kThreads * kCalls);
}

} // namespace
