// The device session through liborknet.so, as the calling tool uses it,
// against the simulator on 127.0.0.1 at the library's real periods.

#include <orknet/orknet.h>

#include "../../common/waits.h"
#include "../../unit/session/test_peer.h"

#include <camsim/simulator.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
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
long g_callbackThread = 0;     // the thread the logout from the event function ran on
bool g_holdAfterLogout = false; // the event function waits for the test after that logout

int32_t ORKNET_CALL onEvent(int32_t code, void *data)
{
    const auto *record = static_cast<const SessionEventRecord *>(data);
    const Event event{code, record->handle, record->port, record->userValue};
    // Each change is announced under the lock, and nothing of the test's is
    // touched after the logout's announcement (and the test letting go): the
    // test may end as soon as it has seen it.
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
        std::unique_lock<std::mutex> lock(g_lock);
        g_logoutResult = result;
        g_callbackThread = long(syscall(SYS_gettid));
        g_changed.notify_all();
        // The event function may have more to do after the logout: it goes on
        // until the test lets it (bounded, should the test fail first).
        g_changed.wait_for(lock, std::chrono::seconds(30), [] { return !g_holdAfterLogout; });
    }
    return 0;
}

/** Entries of a /proc folder of this process ("task": threads, "fd": descriptors). */
int countOf(const char *folder)
{
    const std::string path = std::string("/proc/self/") + folder;
    DIR *dir = opendir(path.c_str());
    if (!dir)
        return -1;
    int count = 0;
    while (const dirent *entry = readdir(dir))
        count += entry->d_name[0] != '.';
    closedir(dir);
    return count - (std::string(folder) == "fd" ? 1 : 0); // the one opendir() holds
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
        g_callbackThread = 0;
        g_holdAfterLogout = false;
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

TEST_F(SessionE2E, HeartbeatThreadOfALogoutFromTheEventFunctionIsJoinedByTheNextCloseOrLogout)
{
    // The next call made on a caller's thread after a logout from the event
    // function; it joins the heartbeat thread that logout could not wait for.
    const struct {
        const char *what;
        int32_t (*next)(ORKNET_HANDLE gone, ORKNET_HANDLE other);
        int32_t expected;
    } cases[] = {
        {"close of the handle that is gone", [](ORKNET_HANDLE gone, ORKNET_HANDLE) { return ORKNET_CloseHeartBeat(gone); },
         ORKNET_ERR_PARAM},
        {"close of another session", [](ORKNET_HANDLE, ORKNET_HANDLE other) { return ORKNET_CloseHeartBeat(other); },
         ORKNET_OK},
        {"logout of another session", [](ORKNET_HANDLE, ORKNET_HANDLE other) { return ORKNET_Logout(other); },
         ORKNET_OK},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ORKNET_HANDLE handle = 0, other = 0;
        ASSERT_EQ(login(&handle), ORKNET_OK);
        ASSERT_EQ(login(&other), ORKNET_OK);
        {
            std::lock_guard<std::mutex> lock(g_lock);
            g_logoutInCallback = true;
            g_holdAfterLogout = true;
            g_logoutResult = 1;
            g_callbackThread = 0;
        }
        ASSERT_EQ(ORKNET_OpenHeartBeat(handle), ORKNET_OK);
        ASSERT_TRUE(waitUntil(10000, [] { return g_logoutResult != 1; }));
        long heartbeatThread = 0;
        {
            std::lock_guard<std::mutex> lock(g_lock);
            EXPECT_EQ(g_logoutResult, ORKNET_OK);
            heartbeatThread = g_callbackThread;
            g_logoutInCallback = false;
        }
        ASSERT_NE(heartbeatThread, 0);

        // The event function is still running on the heartbeat thread: the
        // next call waits for that thread to end.
        auto next = std::async(std::launch::async, [&c, handle, other] { return c.next(handle, other); });
        const bool returnedWhileHeld = next.wait_for(std::chrono::milliseconds(300)) == std::future_status::ready;
        {
            std::lock_guard<std::mutex> lock(g_lock);
            g_holdAfterLogout = false;
        }
        g_changed.notify_all();
        ASSERT_EQ(next.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(next.get(), c.expected);
        EXPECT_FALSE(returnedWhileHeld) << "returned while the heartbeat thread was still running";
        // Joined: the kernel lets go of the thread a moment after the join.
        EXPECT_TRUE(testwait::until([&] { return testwait::threadGone(heartbeatThread); }))
            << "the heartbeat thread outlived the next call";
        ORKNET_Logout(other); // where the case did not
    }
    EXPECT_EQ(sim.traffic(QString::fromLatin1(camsim::kLogoutRoute)).size(), 6);
    EXPECT_TRUE(sim.sessions().isEmpty());
}

namespace {

// The thousand-session run: each handle marked here logs itself out from its
// own event function.
std::mutex g_fleetLock;
std::condition_variable g_fleetChanged;
std::set<uint32_t> g_logoutInEvent;
std::atomic<int> g_fleetLogoutFailures{0};

int32_t ORKNET_CALL onFleetEvent(int32_t code, void *data)
{
    const uint32_t handle = static_cast<const SessionEventRecord *>(data)->handle;
    if (code != ORKNET_EVENT_ONLINE && code != ORKNET_EVENT_OFFLINE && code != ORKNET_EVENT_ONLINE_NOTICE)
        return 0;
    bool logout = false;
    {
        std::lock_guard<std::mutex> lock(g_fleetLock);
        logout = g_logoutInEvent.count(handle) != 0;
    }
    if (logout) {
        if (ORKNET_Logout(handle) != ORKNET_OK)
            ++g_fleetLogoutFailures;
        {
            std::lock_guard<std::mutex> lock(g_fleetLock);
            g_logoutInEvent.erase(handle);
        }
        g_fleetChanged.notify_all();
    }
    return 0;
}

} // namespace

TEST(SessionFleetE2E, AThousandSessionsFromFourThreadsLeaveNoThreadOrDescriptorBehind)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 250;
    // Leftovers of earlier tests are joined, and the first use of the library
    // done, before the counts are taken.
    ORKNET_CloseHeartBeat(0);
    testwait::startRuntimeHelpers();
    const int threadsBefore = countOf("task");
    const int descriptorsBefore = countOf("fd");
    ASSERT_GT(threadsBefore, 0);
    ASSERT_GT(descriptorsBefore, 0);
    {
        camsim::Options options;
        options.maxConnections = 2 * kThreads * kPerThread; // a thousand first keep-alives come at once
        camsim::Simulator sim(options);
        ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
        ORKNET_SetEventCallback(&onFleetEvent);

        // Each thread opens its sessions with the heartbeat running, then ends
        // them in turn: close then logout, logout alone, or a logout from the
        // session's own event function.
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&sim, &failures] {
                std::vector<ORKNET_HANDLE> handles;
                for (int i = 0; i < kPerThread; ++i) {
                    ORKNET_HANDLE handle = 0;
                    const int32_t in = ORKNET_Login("127.0.0.1", sim.httpPort(), "admin", "admin", uint32_t(i), &handle);
                    const int32_t open = in == ORKNET_OK ? ORKNET_OpenHeartBeat(handle) : 0;
                    if (in != ORKNET_OK || open != ORKNET_OK) {
                        ++failures;
                        continue;
                    }
                    handles.push_back(handle);
                }
                for (size_t i = 0; i < handles.size(); ++i) {
                    switch (i % 3) {
                    case 0:
                        failures += ORKNET_CloseHeartBeat(handles[i]) != ORKNET_OK;
                        failures += ORKNET_Logout(handles[i]) != ORKNET_OK;
                        break;
                    case 1:
                        failures += ORKNET_Logout(handles[i]) != ORKNET_OK;
                        break;
                    default: {
                        std::lock_guard<std::mutex> lock(g_fleetLock);
                        g_logoutInEvent.insert(handles[i]);
                    }
                    }
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        EXPECT_EQ(failures.load(), 0);
        {
            // The marked sessions log out at their next tick (every 3 s).
            std::unique_lock<std::mutex> lock(g_fleetLock);
            EXPECT_TRUE(g_fleetChanged.wait_for(lock, std::chrono::seconds(60), [] { return g_logoutInEvent.empty(); }))
                << g_logoutInEvent.size() << " sessions did not log out from their event function";
        }
        EXPECT_EQ(g_fleetLogoutFailures.load(), 0);
        // The next close joins the threads of those logouts.
        ORKNET_CloseHeartBeat(0);
        EXPECT_TRUE(sim.sessions().isEmpty()) << sim.sessions().size() << " sessions still open on the device";
        EXPECT_EQ(sim.traffic(QString::fromLatin1(camsim::kLogoutRoute)).size(), kThreads * kPerThread);
        sim.stop();
    }
    EXPECT_TRUE(testwait::until([&] { return countOf("task") == threadsBefore; }))
        << countOf("task") - threadsBefore << " threads left behind";
    EXPECT_EQ(countOf("fd"), descriptorsBefore) << "descriptors left behind";
}
