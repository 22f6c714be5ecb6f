// The library manager beyond the registry: start-up settings, event raising
// from several threads, and sessions whose destructor calls back into it.

#include "api/library_manager.h"
#include "base/timing.h"
#include "session/session_obj.h"

#include <gtest/gtest.h>

#include <QNetworkProxy>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace ZARIRI;

namespace {

CLibraryManager &manager()
{
    return CLibraryManager::instance();
}

/** A session whose destructor asks the registry something, as a session
 *  stopping its heartbeat thread may. */
class ReentrantSession : public CSessionObj
{
public:
    explicit ReentrantSession(std::atomic<int> *seen) : m_seen(seen) {}
    ~ReentrantSession() override { *m_seen = manager().sessionCount() + 1; }

private:
    std::atomic<int> *m_seen;
};

std::atomic<int> g_calls{0};
std::atomic<int> g_codeSum{0};
std::atomic<int> g_dataMismatch{0};
std::atomic<int> g_registryCalls{0};

int32_t ORKNET_CALL firstCallback(int32_t code, void *data)
{
    ++g_calls;
    g_codeSum += code;
    if (data && *static_cast<int32_t *>(data) != code)
        ++g_dataMismatch;
    return -1; // ignored
}

int32_t ORKNET_CALL secondCallback(int32_t code, void *data)
{
    return firstCallback(code, data);
}

int32_t ORKNET_CALL registryCallback(int32_t, void *)
{
    // The registry lock is not held while an event is raised.
    g_registryCalls += manager().sessionCount() >= 0;
    return 0;
}

} // namespace

TEST(ManagerStartup, DirectConnectionsAndRealReceiveTimeout)
{
    manager();
    EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);

    const uint32_t before = Timing::scalePercent();
    Timing::setScalePercent(100);
    EXPECT_EQ(manager().receiveTimeoutMs(), 5000u);
    Timing::setScalePercent(10);
    EXPECT_EQ(manager().receiveTimeoutMs(), 500u);
    Timing::setScalePercent(before);
}

TEST(ManagerEvents, RaisedFromManyThreadsWhileTheFunctionIsReplaced)
{
    manager().setEventCallback(firstCallback);
    g_calls = 0;
    g_codeSum = 0;
    g_dataMismatch = 0;

    constexpr int kThreads = 4;
    constexpr int kEvents = 500;
    std::atomic<bool> raising{true};
    std::thread swapper([&] {
        for (int i = 0; raising && i < 100000; ++i)
            manager().setEventCallback(i % 2 ? firstCallback : secondCallback);
    });
    std::vector<std::thread> raisers;
    for (int t = 0; t < kThreads; ++t) {
        raisers.emplace_back([] {
            for (int i = 0; i < kEvents; ++i) {
                int32_t code = 2 + i % 12;
                EXPECT_EQ(manager().raiseEvent(code, &code), 0);
            }
        });
    }
    for (auto &t : raisers)
        t.join();
    raising = false;
    swapper.join();

    // Every event reached exactly one of the functions, with its own data.
    EXPECT_EQ(g_calls, kThreads * kEvents);
    int expectedSum = 0;
    for (int i = 0; i < kEvents; ++i)
        expectedSum += 2 + i % 12;
    EXPECT_EQ(g_codeSum, kThreads * expectedSum);
    EXPECT_EQ(g_dataMismatch, 0);
}

TEST(ManagerEvents, EventFunctionMayUseTheRegistry)
{
    std::atomic<int> alive{0};
    const ORKNET_HANDLE h = manager().addSession(std::make_shared<ReentrantSession>(&alive));
    manager().setEventCallback(registryCallback);
    g_registryCalls = 0;
    EXPECT_EQ(manager().raiseEvent(3, nullptr), 0);
    EXPECT_EQ(g_registryCalls, 1);
    manager().removeSession(h);
}

TEST(ManagerRegistry, SessionDestructorMayUseTheRegistry)
{
    // Destroying the removed session under the (non-recursive) registry lock
    // would deadlock here.
    std::atomic<int> seen{-1};
    const int before = manager().sessionCount();
    const ORKNET_HANDLE h = manager().addSession(std::make_shared<ReentrantSession>(&seen));
    EXPECT_TRUE(manager().removeSession(h));
    EXPECT_EQ(seen, before + 1);
}

namespace {
/** A session whose destruction at exit would show in the exit status. */
class LeftOpenSession : public CSessionObj
{
public:
    ~LeftOpenSession() override { std::_Exit(3); }
};
} // namespace

TEST(ManagerShutdown, SessionsLeftOpenAreNeitherDestroyedNorReportedAtExit)
{
    // The process ends with a session the caller never logged out: it is left
    // as it is (its threads may still run), and nothing counts it as a leak.
    EXPECT_EXIT(
        {
            manager().addSession(std::make_shared<LeftOpenSession>());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
