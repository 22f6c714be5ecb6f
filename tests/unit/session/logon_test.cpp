// CLogonObj: login, logout and the heartbeat against the camera simulator
// and against scripted peers for replies the simulator does not give.

#include "../../common/time_scale.h"
#include "../../common/waits.h"
#include "api/library_manager.h"
#include "connection/cgi.h"
#include "session/logon_obj.h"
#include "test_peer.h"

#include <camsim/simulator.h>

#include <orknet/orknet_codes.h>
#include <orknet/orknet_records.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace ZARIRI;
using testpeer::Peer;

namespace {

/** Every session event raised in the process, in order. */
class EventLog
{
public:
    struct Event
    {
        int32_t code;
        SessionEventRecord record;
    };

    static EventLog &instance()
    {
        // Never destroyed: a heartbeat thread a test let go may still raise
        // an event while the process exits.
        static EventLog &log = *new EventLog;
        return log;
    }

    static int32_t ORKNET_CALL callback(int32_t code, void *data)
    {
        Event event{code, *static_cast<const SessionEventRecord *>(data)};
        std::function<void(const Event &)> hook;
        {
            std::lock_guard<std::mutex> lock(instance().m_lock);
            instance().m_events.push_back(event);
            hook = instance().m_hook;
        }
        instance().m_changed.notify_all();
        if (hook)
            hook(event);
        return 0;
    }

    void reset(std::function<void(const Event &)> hook = nullptr)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_events.clear();
        m_hook = std::move(hook);
    }

    std::vector<Event> events() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }

    std::vector<int32_t> codes() const
    {
        std::vector<int32_t> codes;
        for (const Event &event : events())
            codes.push_back(event.code);
        return codes;
    }

    bool waitFor(size_t count, int timeoutMs = testwait::kGenerousMs)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_events.size() >= count; });
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
    std::function<void(const Event &)> m_hook;
};

// The exchanges run with the library's real time-outs: the camera answers at
// once, and a loaded machine cannot make a healthy exchange time out. Only
// the steps that wait for a silent camera shorten them (ScopedTimeScale).
class LogonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
        CLibraryManager::instance().setEventCallback(&EventLog::callback);
        EventLog::instance().reset();
    }

    void TearDown() override { EventLog::instance().reset(); }

    std::shared_ptr<CLogonObj> loggedIn(uint32_t userValue = 77)
    {
        auto session = CLogonObj::create(CLibraryManager::instance().events());
        const int32_t result = session->login("127.0.0.1", sim.httpPort(), "admin", "admin", userValue);
        EXPECT_EQ(result, ORKNET_OK);
        return session;
    }

    int requests(const char *route) const { return sim.traffic(QString::fromLatin1(route)).size(); }

    camsim::Simulator sim;
};

/** A peer answering each request with the reply @p replyFor gives for it. */
Peer::Script answer(std::function<std::string(const std::string &request)> replyFor)
{
    return [replyFor](int fd, Peer &peer) {
        const std::string request = testpeer::readFor(fd, testwait::kGenerousMs, "\r\n\r\n");
        peer.record(request);
        testpeer::writeAll(fd, replyFor(request));
        testpeer::readFor(fd, 100);
    };
}

std::string httpReply(const std::string &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

} // namespace

TEST_F(LogonTest, LoginSendsTheExactRequestAndKeepsTheAuthid)
{
    const auto session = loggedIn();
    const QList<camsim::Request> logins = sim.traffic(QString::fromLatin1(camsim::kLoginRoute));
    ASSERT_EQ(logins.size(), 1);
    const std::string expected =
        "GET /cgi/auth.cgi?act=auth&data=%3C%3Fxml%20version%3D%271.0%27%3F%3E%3Croot%3E%3Cencrypt%3E"
        "d2abaa37a7c3db1137d385e1d8c15fd2%3C%2Fencrypt%3E%3C%2Froot%3E HTTP/1.1\r\nHost: 127.0.0.1:"
        + std::to_string(sim.httpPort())
        + "\r\nAccept: */*\r\ncache-control: no-cache\r\ncontent-type: multipart/form-data\r\n\r\n";
    EXPECT_EQ(logins.first().raw.toStdString(), expected);
    EXPECT_EQ(sim.sessions(), QStringList{QString::fromLatin1(session->authidCopy())});
    EXPECT_EQ(session->hostCopy(), QByteArray("127.0.0.1"));
    EXPECT_EQ(session->port(), sim.httpPort());

    // A Latin-1 user name is hashed in its UTF-8 form, as the device does.
    sim.setAccounts({camsim::Account{QStringLiteral("J\u00e9r\u00f4me"), QStringLiteral("pw")}});
    auto latin1 = CLogonObj::create(CLibraryManager::instance().events());
    EXPECT_EQ(latin1->login("127.0.0.1", sim.httpPort(), "J\xE9r\xF4me", "pw", 0), ORKNET_OK);
    auto wrong = CLogonObj::create(CLibraryManager::instance().events());
    EXPECT_EQ(wrong->login("127.0.0.1", sim.httpPort(), "J\xE9r\xF4me", "nope", 0), camsim::kCodeLoginFailed);
    EXPECT_TRUE(wrong->authidCopy().isEmpty());
}

TEST_F(LogonTest, ArgumentLimitsRefuseBeforeAnythingIsSent)
{
    const std::string user31(31, 'u'), user32(32, 'u'), host127(127, 'h'), host128(128, 'h');
    const struct {
        const char *host;
        const char *user;
        const char *password;
        int32_t result;
    } cases[] = {
        {nullptr, "admin", "admin", ORKNET_ERR_PARAM},
        {"127.0.0.1", nullptr, "admin", ORKNET_ERR_PARAM},
        {"127.0.0.1", "admin", nullptr, ORKNET_ERR_PARAM},
        {"127.0.0.1", user32.c_str(), "admin", ORKNET_ERR_PARAM},
        {"127.0.0.1", "admin", user32.c_str(), ORKNET_ERR_PARAM},
        {host128.c_str(), "admin", "admin", ORKNET_ERR_PARAM},
        {"127.0.0.1\r\nX-Injected: 1", "admin", "admin", ORKNET_ERR_PARAM},
        {"127.0.0.1", "adm\nin", "admin", ORKNET_ERR_PARAM},
        {"127.0.0.1", "admin", "ad\tmin", ORKNET_ERR_PARAM},
        // Accepted by the checks: a long name does not fit a socket address,
        // a user of 31 characters is unknown to the camera.
        {host127.c_str(), "admin", "admin", ORKNET_ERR_NETWORK},
        {"", "admin", "admin", ORKNET_ERR_NETWORK},
        {"127.0.0.1", user31.c_str(), "admin", camsim::kCodeLoginFailed},
    };
    for (const auto &c : cases) {
        auto session = CLogonObj::create(CLibraryManager::instance().events());
        EXPECT_EQ(session->login(c.host, sim.httpPort(), c.user, c.password, 0), c.result)
            << (c.host ? c.host : "null") << " / " << (c.user ? c.user : "null");
    }
    EXPECT_EQ(requests(camsim::kLoginRoute), 1); // the 31-character user only
}

TEST_F(LogonTest, LoginReplyRules)
{
    const std::string encodedAuthid = Cgi::percentEncode("<root><authid>abc</authid></root>").toStdString();
    const struct {
        const char *name;
        std::string reply;
        int32_t result;
        const char *authid;
    } cases[] = {
        {"authid without code", httpReply("<root><authid>abc</authid></root>"), ORKNET_OK, "abc"},
        {"percent-encoded body", httpReply(encodedAuthid), ORKNET_OK, "abc"},
        {"authid and notice code", httpReply("<root><authid>abc</authid><code>532379</code></root>"),
         ORKNET_DEV_OK_NOTICE, "abc"},
        {"refusal code", httpReply("<root><code>532225</code></root>"), 532225, ""},
        {"neither element", httpReply("<root><x/></root>"), ORKNET_ERR_FAILED, ""},
        // A login accepted without an authid gives no session.
        {"code 0 without authid", httpReply("<root><code>0</code></root>"), ORKNET_ERR_FAILED, ""},
        {"notice code without authid", httpReply("<root><code>532379</code></root>"), ORKNET_ERR_FAILED, ""},
        {"empty authid", httpReply("<root><authid></authid><code>0</code></root>"), ORKNET_ERR_FAILED, ""},
        {"no empty line", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n", ORKNET_ERR_FAILED, ""},
        {"body not XML", httpReply("authid=abc"), ORKNET_ERR_FAILED, ""},
        {"nothing at all", "", ORKNET_ERR_NETWORK, ""},
        // An authid that would change later request lines is refused.
        {"authid with '&'", httpReply("<root><authid>a&amp;auth=b</authid></root>"), ORKNET_ERR_FAILED, ""},
        {"authid with a line end", httpReply("<root><authid>a%0D%0AX: y</authid></root>"), ORKNET_ERR_FAILED, ""},
    };
    for (const auto &c : cases) {
        const std::string reply = c.reply;
        Peer peer(answer([reply](const std::string &) { return reply; }));
        auto session = CLogonObj::create(CLibraryManager::instance().events());
        EXPECT_EQ(session->login("127.0.0.1", peer.port(), "admin", "admin", 0), c.result) << c.name;
        EXPECT_EQ(session->authidCopy(), QByteArray(c.authid)) << c.name;
    }
}

TEST_F(LogonTest, ReplySplitInTwoSegmentsStillLogsIn)
{
    sim.setFault(QString::fromLatin1(camsim::kLoginRoute), camsim::Fault::headersThenBody(200));
    const auto session = loggedIn();
    EXPECT_FALSE(session->authidCopy().isEmpty());
    sim.setFault(QString::fromLatin1(camsim::kLoginRoute), camsim::Fault::chunks(40, 20));
    sim.setPercentEncodedReplies(true);
    EXPECT_FALSE(loggedIn()->authidCopy().isEmpty());
}

TEST_F(LogonTest, LogoutRules)
{
    const struct {
        const char *name;
        std::string logoutReply;
        int32_t result;
        bool authidKept;
    } cases[] = {
        {"code 0 clears the authid", httpReply("<root><code>0</code></root>"), ORKNET_OK, false},
        {"another code keeps it", httpReply("<root><code>5</code></root>"), ORKNET_OK, true},
        {"no code", httpReply("<root/>"), ORKNET_ERR_FAILED, true},
    };
    for (const auto &c : cases) {
        const std::string logoutReply = c.logoutReply;
        Peer peer(answer([logoutReply](const std::string &request) {
            return request.find("act=auth_logout") != std::string::npos
                       ? logoutReply
                       : httpReply("<root><authid>abc</authid></root>");
        }));
        auto session = CLogonObj::create(CLibraryManager::instance().events());
        ASSERT_EQ(session->login("127.0.0.1", peer.port(), "admin", "admin", 0), ORKNET_OK);
        EXPECT_EQ(session->logout(), c.result) << c.name;
        EXPECT_EQ(session->authidCopy().isEmpty(), !c.authidKept) << c.name;
    }

    // Without an authid nothing is sent.
    Peer peer(answer([](const std::string &) { return httpReply("<root><code>532225</code></root>"); }));
    auto never = CLogonObj::create(CLibraryManager::instance().events());
    EXPECT_EQ(never->login("127.0.0.1", peer.port(), "admin", "admin", 0), 532225);
    EXPECT_EQ(never->logout(), ORKNET_ERR_FAILED);
    EXPECT_EQ(peer.accepted(), 1);

    // Against the camera: the session is gone afterwards.
    const auto session = loggedIn();
    EXPECT_EQ(session->logout(), ORKNET_OK);
    EXPECT_TRUE(sim.sessions().isEmpty());
    EXPECT_TRUE(session->authidCopy().isEmpty());
}

TEST_F(LogonTest, AfterALogoutHasBegunNoHeartbeatOpensAndNoTickLogsInAgain)
{
    // A logout racing an opening of the heartbeat or a tick on another
    // thread: whatever comes after the logout's start must not bring the
    // session back on the device.
    const auto session = loggedIn();
    ASSERT_EQ(session->logout(), ORKNET_OK);
    EXPECT_EQ(session->openHeartbeat(), ORKNET_ERR_PARAM);
    EXPECT_FALSE(session->isHeartbeatOpen());

    const int logins = requests(camsim::kLoginRoute);
    EventLog::instance().reset();
    for (int tick = 0; tick < 4; ++tick)
        session->heartbeatTick(); // ticks already running when the logout began (past the silent failures)
    EXPECT_EQ(requests(camsim::kLoginRoute), logins) << "no login again";
    EXPECT_TRUE(sim.sessions().isEmpty());
}

TEST_F(LogonTest, HeartbeatTickSequence)
{
    const auto session = loggedIn(77);
    const ORKNET_HANDLE handle = CLibraryManager::instance().addSession(session);
    const QString keepAlive = QString::fromLatin1(camsim::kKeepAliveRoute);
    const struct {
        const char *what;
        std::function<void()> before;
        int32_t event; // 0: no event
        int logins;    // login requests so far
        bool silent = false; // the tick waits out the receive time-out (shortened)
    } steps[] = {
        {"healthy", [] {}, ORKNET_EVENT_ONLINE, 1},
        {"unplugged: first failure is silent", [&] { sim.unplug(camsim::Unplug::Refuse); }, 0, 1},
        {"second failure is silent", [] {}, 0, 1},
        {"third failure", [] {}, ORKNET_EVENT_OFFLINE, 1},
        {"every later failure", [] {}, ORKNET_EVENT_OFFLINE, 1},
        {"back again", [&] { ASSERT_TRUE(sim.replug()); }, ORKNET_EVENT_ONLINE, 1},
        {"session lost: re-login on the same tick",
         [&] { sim.setFault(keepAlive, camsim::Fault::code(camsim::kCodeSessionLost).once()); },
         ORKNET_EVENT_ONLINE, 2},
        {"notice", [&] { sim.setFault(keepAlive, camsim::Fault::code(camsim::kCodeOkNotice).once()); },
         ORKNET_EVENT_ONLINE_NOTICE, 2},
        {"stale: silent at first",
         [&] { sim.setFault(keepAlive, camsim::Fault::code(camsim::kCodeSessionStale).count(3)); }, 0, 2},
        {"stale again: silent", [] {}, 0, 2},
        {"stale after two failures: re-login", [] {}, ORKNET_EVENT_ONLINE, 3},
        {"camera rebooted", [&] { sim.dropSessions(); }, ORKNET_EVENT_ONLINE, 4},
        {"silent camera", [&] { sim.unplug(camsim::Unplug::Silent); }, 0, 4, true},
    };
    for (const auto &step : steps) {
        EventLog::instance().reset();
        step.before();
        {
            testwait::ScopedTimeScale shorter(step.silent ? 10 : 100);
            session->heartbeatTick();
        }
        const std::vector<EventLog::Event> events = EventLog::instance().events();
        if (step.event == 0) {
            EXPECT_TRUE(events.empty()) << step.what;
        } else {
            ASSERT_EQ(events.size(), 1u) << step.what;
            EXPECT_EQ(events[0].code, step.event) << step.what;
            const SessionEventRecord record = events[0].record; // packed: read by value
            EXPECT_EQ(uint32_t(record.handle), handle);
            EXPECT_EQ(uint16_t(record.port), sim.httpPort());
            EXPECT_EQ(uint32_t(record.userValue), 77u);
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(record.reserved), 80), std::string(80, '\0'));
        }
        EXPECT_EQ(requests(camsim::kLoginRoute), step.logins) << step.what;
    }
    sim.replug();
    CLibraryManager::instance().removeSession(handle);
}

TEST_F(LogonTest, PortChangeTakesEffectAtTheNextTick)
{
    camsim::Simulator other;
    ASSERT_TRUE(other.start());
    const auto session = loggedIn();
    session->heartbeatTick();
    EXPECT_EQ(session->setPort(other.httpPort()), ORKNET_OK);
    EventLog::instance().reset();
    session->heartbeatTick();
    // The other camera does not know the session: it is logged in there again.
    EXPECT_EQ(other.traffic(QString::fromLatin1(camsim::kKeepAliveRoute)).size(), 1);
    EXPECT_EQ(other.traffic(QString::fromLatin1(camsim::kLoginRoute)).size(), 1);
    ASSERT_EQ(EventLog::instance().codes(), std::vector<int32_t>{ORKNET_EVENT_ONLINE});
    EXPECT_EQ(uint16_t(EventLog::instance().events()[0].record.port), other.httpPort());
    EXPECT_EQ(requests(camsim::kKeepAliveRoute), 1);
}

TEST_F(LogonTest, HeartbeatThreadFirstTickAtOnceAndCloseWaitsForTheTick)
{
    const auto session = loggedIn();
    sim.setFault(QString::fromLatin1(camsim::kKeepAliveRoute), camsim::Fault::delay(300));
    EXPECT_EQ(session->openHeartbeat(), ORKNET_OK);
    EXPECT_EQ(session->openHeartbeat(), ORKNET_OK); // a running heartbeat goes on
    EXPECT_TRUE(session->isHeartbeatOpen());
    // The first keep-alive goes out at once, not after the period.
    ASSERT_TRUE(sim.waitForRequests(1, testwait::kGenerousMs, QString::fromLatin1(camsim::kKeepAliveRoute)));
    EXPECT_EQ(session->closeHeartbeat(), ORKNET_OK);
    // The tick in progress was finished before close returned.
    EXPECT_EQ(EventLog::instance().codes(), std::vector<int32_t>{ORKNET_EVENT_ONLINE});
    EXPECT_FALSE(session->isHeartbeatOpen());
    EXPECT_EQ(requests(camsim::kKeepAliveRoute), 1);

    // Opened again after a close, it starts a new loop.
    sim.clearFaults();
    EventLog::instance().reset();
    EXPECT_EQ(session->openHeartbeat(), ORKNET_OK);
    EXPECT_TRUE(EventLog::instance().waitFor(1));
    EXPECT_EQ(session->logout(), ORKNET_OK); // logout closes the heartbeat first
    EXPECT_FALSE(session->isHeartbeatOpen());
}

TEST_F(LogonTest, LogoutFromTheEventFunctionOnTheHeartbeatThread)
{
    CLibraryManager &manager = CLibraryManager::instance();
    manager.joinKeptThreads();
    std::weak_ptr<CLogonObj> watch;
    ORKNET_HANDLE handle = 0;
    {
        const auto session = CLogonObj::create(manager.events(), manager.threads());
        ASSERT_EQ(session->login("127.0.0.1", sim.httpPort(), "admin", "admin", 0), ORKNET_OK);
        watch = session;
        handle = manager.addSession(session);
    }
    // What ORKNET_Logout does, from inside the event function.
    EventLog::instance().reset([](const EventLog::Event &event) {
        if (const auto session = CLibraryManager::instance().find<CLogonObj>(event.record.handle)) {
            session->logout();
            CLibraryManager::instance().removeSession(event.record.handle);
        }
    });
    ASSERT_EQ(manager.find<CLogonObj>(handle)->openHeartbeat(), ORKNET_OK);
    // The logout request goes out after the heartbeat was closed, which gave
    // the thread (it cannot wait for itself) to the library's keeper.
    ASSERT_TRUE(sim.waitForRequests(1, 5000, QString::fromLatin1(camsim::kLogoutRoute)));
    EXPECT_EQ(manager.threads()->count(), 1u);
    // Joining it waits for the end of its tick, where the session, whose last
    // owner was that thread, was destroyed: no waiting on a guess.
    manager.joinKeptThreads();
    EXPECT_EQ(manager.threads()->count(), 0u);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(manager.findSession(handle), nullptr);
    EXPECT_EQ(requests(camsim::kLogoutRoute), 1);
    EXPECT_TRUE(sim.sessions().isEmpty());
    EXPECT_EQ(EventLog::instance().events().size(), 1u);
}

TEST_F(LogonTest, CloseDuringALongWaitReturnsAtOnce)
{
    const testwait::ScopedTimeScale longPeriod(100000); // a period of 50 minutes
    const auto session = loggedIn();
    ASSERT_EQ(session->openHeartbeat(), ORKNET_OK);
    ASSERT_TRUE(EventLog::instance().waitFor(1, 5000)); // the first tick comes at once
    // The loop now sleeps towards its next tick; the close wakes it.
    auto closing = std::async(std::launch::async, [&session] { return session->closeHeartbeat(); });
    ASSERT_EQ(closing.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the close waited for the period";
    EXPECT_EQ(closing.get(), ORKNET_OK);
    EXPECT_FALSE(session->isHeartbeatOpen());
    EXPECT_EQ(requests(camsim::kKeepAliveRoute), 1);

    // The same for a logout, and for the destruction of a session whose
    // heartbeat is still open.
    ASSERT_EQ(session->openHeartbeat(), ORKNET_OK);
    ASSERT_TRUE(sim.waitForRequests(2, 5000, QString::fromLatin1(camsim::kKeepAliveRoute)));
    auto logout = std::async(std::launch::async, [&session] { return session->logout(); });
    ASSERT_EQ(logout.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(logout.get(), ORKNET_OK);

    auto open = loggedIn();
    ASSERT_EQ(open->openHeartbeat(), ORKNET_OK);
    ASSERT_TRUE(sim.waitForRequests(3, 5000, QString::fromLatin1(camsim::kKeepAliveRoute)));
    auto destroyed = std::async(std::launch::async, [&open] { open.reset(); });
    ASSERT_EQ(destroyed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
}

TEST_F(LogonTest, HeartbeatClosedAndOpenedAgainFromTheEventFunction)
{
    CLibraryManager &manager = CLibraryManager::instance();
    const auto session = CLogonObj::create(manager.events(), manager.threads());
    ASSERT_EQ(session->login("127.0.0.1", sim.httpPort(), "admin", "admin", 0), ORKNET_OK);
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> reopened{0};
    const std::weak_ptr<CLogonObj> weak = session;
    EventLog::instance().reset([&](const EventLog::Event &) {
        if (++inside > 1)
            ++overlaps;
        if (reopened.load() < 2) {
            // The old loop's thread goes to the keeper; the new loop's first
            // tick waits for this one to end.
            if (const auto s = weak.lock()) {
                s->closeHeartbeat();
                EXPECT_FALSE(s->isHeartbeatOpen());
                s->openHeartbeat();
                EXPECT_TRUE(s->isHeartbeatOpen());
            }
            ++reopened;
            std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the tick goes on a while
        }
        --inside;
    });
    ASSERT_EQ(session->openHeartbeat(), ORKNET_OK);
    // Two reopenings, each with its first tick at once, then the period.
    ASSERT_TRUE(EventLog::instance().waitFor(4, 10000));
    EXPECT_EQ(session->closeHeartbeat(), ORKNET_OK);
    manager.joinKeptThreads();
    EXPECT_EQ(manager.threads()->count(), 0u);
    EXPECT_EQ(overlaps.load(), 0) << "two ticks of one session ran at once";
    const std::vector<int32_t> online(EventLog::instance().codes().size(), ORKNET_EVENT_ONLINE);
    EXPECT_EQ(EventLog::instance().codes(), online);
}
