// The device session through liborknet.so, as the calling tool uses it,
// against the simulator on 127.0.0.1 at the library's real periods.

#include <orknet/orknet.h>

#include "../../common/waits.h"
#include "../../unit/session/test_peer.h"

#include <camsim/simulator.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

struct Event
{
    int32_t code;
    uint32_t handle;
    uint16_t port;
    uint32_t userValue;
};

std::mutex g_lock;
std::condition_variable g_changed;
std::vector<Event> g_events;
bool g_logoutInCallback = false;
int32_t g_logoutResult = 1;

int32_t ORKNET_CALL onEvent(int32_t code, void *data)
{
    const auto *record = static_cast<const SessionEventRecord *>(data);
    const Event event{code, record->handle, record->port, record->userValue};
    // Each change is announced under the lock, and the logout's is the last
    // thing done here: once the test has seen it, this thread (which nobody
    // joins) touches nothing of the test's any more.
    bool logout = false;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_events.push_back(event);
        logout = g_logoutInCallback;
        g_changed.notify_all();
    }
    if (logout) {
        // Logout from the event function, on the heartbeat thread itself.
        const int32_t result = ORKNET_Logout(event.handle);
        std::lock_guard<std::mutex> lock(g_lock);
        g_logoutResult = result;
        g_changed.notify_all();
    }
    return 0;
}

template <class Predicate>
bool waitUntil(int timeoutMs, Predicate predicate)
{
    std::unique_lock<std::mutex> lock(g_lock);
    return g_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), predicate);
}

bool waitForEvents(size_t count, int timeoutMs)
{
    return waitUntil(timeoutMs, [count] { return g_events.size() >= count; });
}

class SessionE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
        ORKNET_SetEventCallback(&onEvent);
        std::lock_guard<std::mutex> lock(g_lock);
        g_events.clear();
        g_logoutInCallback = false;
        g_logoutResult = 1;
    }

    int32_t login(ORKNET_HANDLE *handle, const char *password = "admin", uint32_t userValue = 0)
    {
        return ORKNET_Login("127.0.0.1", sim.httpPort(), "admin", password, userValue, handle);
    }

    camsim::Simulator sim;
};

} // namespace

TEST_F(SessionE2E, LoginResults)
{
    EXPECT_EQ(login(nullptr), ORKNET_ERR_PARAM);
    EXPECT_TRUE(sim.traffic().isEmpty());

    ORKNET_HANDLE handle = 12345;
    EXPECT_EQ(login(&handle, "wrong"), camsim::kCodeLoginFailed);
    EXPECT_EQ(handle, 12345u); // untouched, and no session left behind
    EXPECT_EQ(ORKNET_Login("127.0.0.1", 0, "admin", "admin", 0, &handle), ORKNET_ERR_NETWORK);
    EXPECT_EQ(ORKNET_Login("127.0.0.1", sim.httpPort(), "admin", "admin\r\n", 0, &handle), ORKNET_ERR_PARAM);

    // The notice code counts as success and gives a usable session.
    sim.setFault(QString::fromLatin1(camsim::kLoginRoute), camsim::Fault::code(camsim::kCodeOkNotice).once());
    ORKNET_HANDLE notice = 0, plain = 0;
    ASSERT_EQ(login(&notice), ORKNET_OK);
    ASSERT_EQ(login(&plain), ORKNET_OK);
    EXPECT_NE(notice, 0u);
    EXPECT_NE(plain, 0u);
    EXPECT_NE(notice, plain);
    EXPECT_EQ(sim.sessions().size(), 2);
    EXPECT_EQ(ORKNET_UpdateConnPort(notice, sim.httpPort()), ORKNET_OK);
    EXPECT_EQ(ORKNET_Logout(notice), ORKNET_OK);
    EXPECT_EQ(ORKNET_Logout(plain), ORKNET_OK);
    EXPECT_TRUE(sim.sessions().isEmpty());
}

// A device that accepts a login without giving an authid gives no session:
// every later request would need one.
TEST_F(SessionE2E, ALoginWithoutAnAuthidIsNoSession)
{
    for (const std::string body : {"<root><code>0</code></root>", "<root><authid></authid><code>0</code></root>",
                                   "<root><code>532379</code></root>"}) {
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        testpeer::Peer peer([reply](int fd, testpeer::Peer &) {
            testpeer::readFor(fd, 5000, "\r\n\r\n");
            testpeer::writeAll(fd, reply);
        });
        ORKNET_HANDLE handle = 777;
        EXPECT_EQ(ORKNET_Login("127.0.0.1", peer.port(), "admin", "admin", 0, &handle), ORKNET_ERR_FAILED) << body;
        EXPECT_EQ(handle, 777u) << "nothing registered";
    }
}

TEST_F(SessionE2E, HandlesAreCheckedAndStaleAfterLogout)
{
    ORKNET_HANDLE handle = 0;
    ASSERT_EQ(login(&handle), ORKNET_OK);
    ASSERT_EQ(ORKNET_Logout(handle), ORKNET_OK);
    for (ORKNET_HANDLE stale : {handle, ORKNET_HANDLE(0), handle + 1000}) {
        EXPECT_EQ(ORKNET_Logout(stale), ORKNET_ERR_PARAM);
        EXPECT_EQ(ORKNET_OpenHeartBeat(stale), ORKNET_ERR_PARAM);
        EXPECT_EQ(ORKNET_CloseHeartBeat(stale), ORKNET_ERR_PARAM);
        EXPECT_EQ(ORKNET_UpdateConnPort(stale, 80), ORKNET_ERR_PARAM);
    }
    EXPECT_EQ(sim.traffic(QString::fromLatin1(camsim::kLogoutRoute)).size(), 1);
}

TEST_F(SessionE2E, LogoutOfAnUnreachableDeviceStillEndsTheSession)
{
    ORKNET_HANDLE handle = 0;
    ASSERT_EQ(login(&handle), ORKNET_OK);
    sim.unplug(camsim::Unplug::Refuse);
    EXPECT_EQ(ORKNET_Logout(handle), ORKNET_OK);
    EXPECT_EQ(ORKNET_OpenHeartBeat(handle), ORKNET_ERR_PARAM);
}

TEST_F(SessionE2E, HeartbeatAtTheRealPeriodThenLogoutFromTheEventFunction)
{
    ORKNET_HANDLE handle = 0;
    ASSERT_EQ(login(&handle, "admin", 4242), ORKNET_OK);
    ASSERT_EQ(ORKNET_OpenHeartBeat(handle), ORKNET_OK);
    // The first keep-alive goes out at once; the next one after 3 s.
    ASSERT_TRUE(waitForEvents(1, testwait::kGenerousMs));
    {
        std::lock_guard<std::mutex> lock(g_lock);
        EXPECT_EQ(g_events[0].code, ORKNET_EVENT_ONLINE);
        EXPECT_EQ(g_events[0].handle, handle);
        EXPECT_EQ(g_events[0].port, sim.httpPort());
        EXPECT_EQ(g_events[0].userValue, 4242u);
        g_logoutInCallback = true;
    }
    // The next tick's event function logs out on the heartbeat thread.
    ASSERT_TRUE(waitUntil(testwait::kGenerousMs, [] { return g_logoutResult != 1; }));
    {
        std::lock_guard<std::mutex> lock(g_lock);
        EXPECT_EQ(g_logoutResult, ORKNET_OK);
        EXPECT_EQ(g_events.size(), 2u);
    }
    EXPECT_EQ(sim.traffic(QString::fromLatin1(camsim::kLogoutRoute)).size(), 1);
    EXPECT_EQ(ORKNET_CloseHeartBeat(handle), ORKNET_ERR_PARAM);
    EXPECT_TRUE(sim.sessions().isEmpty());
}
