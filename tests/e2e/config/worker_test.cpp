// The configuration worker against the simulator: what the exports hide
// (the worker's own result of a set) and the request targets of the types
// whose records are not read here.

#include "../../common/time_scale.h"
#include "../../common/waits.h"
#include "../../unit/session/test_peer.h"
#include "params/type_table.h"
#include "connection/cgi.h"
#include "session/logon_obj.h"
#include "workers/param_obj.h"

#include <camsim/simulator.h>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ZARIRI;

namespace {

TEST(ParamWorker, SessionWithoutAuthidSendsNothing)
{
    camsim::Simulator sim;
    ASSERT_TRUE(sim.start());
    const std::shared_ptr<CLogonObj> session = CLogonObj::create(nullptr); // never logged in
    session->setHost("127.0.0.1");
    session->setPort(sim.httpPort());
    CParamObj worker(session.get());
    ParamTime time{};
    EXPECT_EQ(worker.GetConfig(ORKNET_CFG_TIME, &time, sizeof time, 0, 0), ORKNET_ERR_FAILED);
    EXPECT_EQ(worker.SetConfig(ORKNET_CFG_TIME, &time, sizeof time, 0, 0), ORKNET_ERR_FAILED);
    EXPECT_EQ(worker.GetConfigV2(ORKNET_CFG_DEVICEINFO, &time, sizeof time, 0, 0), ORKNET_ERR_FAILED);
    CParamObj orphan(nullptr);
    EXPECT_EQ(orphan.GetConfig(ORKNET_CFG_TIME, &time, sizeof time, 0, 0), ORKNET_ERR_FAILED);
    EXPECT_TRUE(sim.traffic().isEmpty());
}

TEST(ParamWorker, SetPassesTheDeviceCodeOn)
{
    camsim::Simulator sim;
    ASSERT_TRUE(sim.start());
    const std::shared_ptr<CLogonObj> session = CLogonObj::create(nullptr);
    ASSERT_EQ(session->login("127.0.0.1", sim.httpPort(), "admin", "admin", 0), ORKNET_OK);
    ParamTime time{126, 5, 6, 0, 7, 8, 9};
    CParamObj worker(session.get());
    EXPECT_EQ(worker.SetConfig(ORKNET_CFG_TIME, &time, sizeof time, 0, 0), ORKNET_OK);

    sim.setFault(QStringLiteral("/cgi/network.cgi?set=time"), camsim::Fault::code(532229));
    EXPECT_EQ(worker.SetConfig(ORKNET_CFG_TIME, &time, sizeof time, 0, 0), 532229);
    sim.setFault(QStringLiteral("/cgi/network.cgi?set=time"), camsim::Fault::garbage());
    EXPECT_EQ(worker.SetConfig(ORKNET_CFG_TIME, &time, sizeof time, 0, 0), ORKNET_ERR_FAILED);
    session->logout();
}

// The receive loop of a get against a peer that answers by hand: what ends
// the loop, and with which result. A reply in pieces 100 ms apart is read
// with the real receive time-out (5 s); the peer that holds back the rest of
// its header until the client gives up is read with a shortened one.
TEST(ParamWorker, GetLoopEndsAsTheReplyAllows)
{
    camsim::Simulator sim;
    ASSERT_TRUE(sim.start());
    const std::shared_ptr<CLogonObj> session = CLogonObj::create(nullptr);
    ASSERT_EQ(session->login("127.0.0.1", sim.httpPort(), "admin", "admin", 0), ORKNET_OK);

    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n";
    const std::string time = "<root><time year='2026' month='3' day='4' hour='5' minute='6' second='7'/></root>";
    constexpr int kUntilClosed = -1; // the next piece waits until the client has closed the connection
    struct Case
    {
        const char *name;
        std::vector<std::string> pieces; // written with a pause between them, then the peer closes
        int pauseMs;
        int32_t result;
    } const cases[] = {
        // The header end has not come when the read gives up: the reply is refused at once,
        // not read again.
        {"header end after the time-out", {head, "\r\n" + time}, kUntilClosed, ORKNET_ERR_FAILED},
        // Without Content-Length the body is decoded again as more of it arrives.
        {"body split, no length", {head + "\r\n" + time.substr(0, 30), time.substr(30)}, 100, ORKNET_OK},
        {"body never a record, peer closed", {head + "\r\n<root><time"}, 0, ORKNET_ERR_FAILED},
        {"closed without a byte", {}, 0, ORKNET_ERR_NETWORK},
    };
    for (const Case &c : cases) {
        testpeer::Peer peer([&c](int fd, testpeer::Peer &) {
            testpeer::readFor(fd, testwait::kGenerousMs, "\r\n\r\n");
            for (std::size_t i = 0; i < c.pieces.size(); ++i) {
                if (i > 0 && c.pauseMs == kUntilClosed)
                    testpeer::readFor(fd, testwait::kGenerousMs);
                else if (i > 0)
                    testpeer::pause(c.pauseMs);
                testpeer::writeAll(fd, c.pieces[i]);
            }
        });
        session->setPort(peer.port());
        ParamTime record;
        std::memset(&record, 0xAB, sizeof record);
        CParamObj worker(session.get());
        {
            testwait::ScopedTimeScale shorter(c.pauseMs == kUntilClosed ? 10 : 100);
            EXPECT_EQ(worker.GetConfig(ORKNET_CFG_TIME, &record, sizeof record, 0, 0), c.result) << c.name;
        }
        if (c.result == ORKNET_OK)
            EXPECT_EQ(record.year, 126) << c.name;
        else
            EXPECT_EQ(record.year, 0xAB) << c.name;
    }
    session->setPort(sim.httpPort());
    session->logout();
}

// A reply without Content-Length whose body comes in two pieces is decoded as
// soon as the second piece is there: the read that receives it judges the
// whole reply, not its own bytes (which hold no header end). The receive
// time-out is made long, so that a read waiting it out is plain to see.
TEST(ParamWorker, ALaterReadEndsAsSoonAsTheReplyIsWhole)
{
    camsim::Simulator sim;
    ASSERT_TRUE(sim.start());
    const std::shared_ptr<CLogonObj> session = CLogonObj::create(nullptr);
    ASSERT_EQ(session->login("127.0.0.1", sim.httpPort(), "admin", "admin", 0), ORKNET_OK);
    Timing::setScalePercent(1000); // a 50 s receive time-out

    const std::string time = "<root><time year='2026' month='3' day='4' hour='5' minute='6' second='7'/></root>";
    testpeer::Peer peer([&time](int fd, testpeer::Peer &) {
        testpeer::readFor(fd, 5000, "\r\n\r\n");
        testpeer::writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n" + time.substr(0, 30));
        testpeer::pause(50);
        testpeer::writeAll(fd, time.substr(30));
        testpeer::readFor(fd, 60000); // keeps the connection open, silent
    });
    session->setPort(peer.port());
    ParamTime record{};
    CParamObj worker(session.get());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(worker.GetConfig(ORKNET_CFG_TIME, &record, sizeof record, 0, 0), ORKNET_OK);
    EXPECT_LT(clock.elapsed(), 25000) << "the second read waited for its time-out";
    EXPECT_EQ(record.year, 126);
    Timing::setScalePercent(100);
    session->setPort(sim.httpPort());
    session->logout();
}

TEST(ParamWorker, GetTargets)
{
    const QByteArray fileList = Cgi::percentEncode("<?xml version=\"1.0\"?><root><file type='3' /></root>");
    const QByteArray userLinks =
        Cgi::percentEncode("<?xml version=\"1.0\"?><root><userlink  channel=\"0xff\" from=\"0xff\" /></root>");
    struct Case
    {
        uint32_t type, stream;
        QByteArray target;
    } const cases[] = {
        {ORKNET_CFG_HTTPS_FILE_LIST, 3, "/cgi/event.cgi?act=https_file_list&data=" + fileList + "&auth=AB12"},
        {ORKNET_CFG_USER_LINKS, 0, "/cgi/network.cgi?act=user_links&data=" + userLinks + "&auth=AB12"},
        {ORKNET_CFG_RTMP, 0, "/cgi/network.cgi?get=rtmp&data="},
        {ORKNET_CFG_RTMP, 1, "/cgi/network.cgi?get=rtmpex&data="},
        {ORKNET_CFG_AWB_53, 0, "/cgi/media.cgi?get=awb&data="},
        {ORKNET_CFG_FACE_DEF, 0, "/cgi/ai.cgi?get=face_def&data="},
        {ORKNET_CFG_PERIMETER_100, 0, ""},
        {135, 0, ""},
    };
    for (const Case &c : cases) {
        const QByteArray target = CParamObj::GetTarget(c.type, c.stream, "AB12");
        if (c.target.isEmpty() || c.target.contains("&auth="))
            EXPECT_EQ(target, c.target) << c.type;
        else
            EXPECT_TRUE(target.startsWith(c.target) && target.endsWith("&auth=AB12")) << target.constData();
    }
    EXPECT_STREQ(Params::findType(ORKNET_CFG_RTMP)->setPathFor(1), "/cgi/network.cgi?set=rtmpex");
}

} // namespace
