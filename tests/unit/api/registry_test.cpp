// The session registry: handles, removal, lookups racing with logout.

#include "api/library_manager.h"
#include "session/session_obj.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace ZARIRI;

namespace {

// Raises the shared counter in its constructor and lowers it in its destructor, so the counter
// tells a test how many objects are still alive. That is how the tests see when the registry has
// let go of its last reference.
class CountedSession : public CSessionObj
{
public:
    explicit CountedSession(std::atomic<int> *alive) : m_alive(alive) { ++*m_alive; }
    ~CountedSession() override { --*m_alive; }

private:
    // Not owned. It points at an atomic local to the test, so every session a test creates must be
    // destroyed before that test returns, which each test does by removing it.
    std::atomic<int> *m_alive;
};

// A second derived type, used only as the wrong type in a typed lookup.
class OtherSession : public CSessionObj
{
};

// Every test works on the same singleton registry in this process, so the counts are compared with
// a value read earlier, never with absolute numbers.
CLibraryManager &manager()
{
    return CLibraryManager::instance();
}

} // namespace

TEST(Registry, NullObjectIsIgnored)
{
    const int before = manager().sessionCount();
    // A null object is given handle 0, the same value that never names a session, and looking up 0
    // finds nothing.
    EXPECT_EQ(manager().addSession(nullptr), 0u);
    EXPECT_EQ(manager().sessionCount(), before);
    EXPECT_EQ(manager().findSession(0), nullptr);
}

TEST(Registry, TwoSessionsGetDistinctHandlesThatAreNotReused)
{
    std::atomic<int> alive{0};
    const ORKNET_HANDLE a = manager().addSession(std::make_shared<CountedSession>(&alive));
    const ORKNET_HANDLE b = manager().addSession(std::make_shared<CountedSession>(&alive));
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // The test expects the object found to report the handle it was registered under.
    EXPECT_EQ(manager().findSession(a)->handle(), a);
    EXPECT_EQ(alive, 2);

    EXPECT_TRUE(manager().removeSession(a));
    EXPECT_EQ(alive, 1);
    // a has already been removed, so c differing from a shows that a freed handle is not given out
    // again.
    const ORKNET_HANDLE c = manager().addSession(std::make_shared<CountedSession>(&alive));
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_TRUE(manager().removeSession(b));
    EXPECT_TRUE(manager().removeSession(c));
    EXPECT_EQ(alive, 0);
}

TEST(Registry, DoubleRemovalAndStaleHandleChangeNothing)
{
    std::atomic<int> alive{0};
    const ORKNET_HANDLE a = manager().addSession(std::make_shared<CountedSession>(&alive));
    const int count = manager().sessionCount();
    EXPECT_TRUE(manager().removeSession(a));
    // The second removal reports false and leaves the count changed by one removal only.
    EXPECT_FALSE(manager().removeSession(a));
    EXPECT_EQ(manager().sessionCount(), count - 1);
    EXPECT_EQ(manager().findSession(a), nullptr);
    // A value that the test expects no session to hold; removing it must fail without changing
    // anything.
    EXPECT_FALSE(manager().removeSession(0xFFFFFFF0u));
}

TEST(Registry, TypedLookupRefusesAnotherFamily)
{
    std::atomic<int> alive{0};
    const ORKNET_HANDLE a = manager().addSession(std::make_shared<CountedSession>(&alive));
    // The same handle is found under its own type and refused under a sibling type, so a caller
    // asking for a family gets null instead of an object of the wrong class.
    EXPECT_NE(manager().find<CountedSession>(a), nullptr);
    EXPECT_EQ(manager().find<OtherSession>(a), nullptr);
    manager().removeSession(a);
}

TEST(Registry, CallInFlightKeepsItsSessionAliveAcrossLogout)
{
    std::atomic<int> alive{0};
    const ORKNET_HANDLE a = manager().addSession(std::make_shared<CountedSession>(&alive));
    // Holding the shared_ptr returned by the lookup plays the part of an export still running on
    // the session.
    std::shared_ptr<CountedSession> inFlight = manager().find<CountedSession>(a);

    // The removal runs on a separate thread and is joined, so the checks below see it finished.
    std::thread logout([&] { manager().removeSession(a); });
    logout.join();
    EXPECT_EQ(manager().findSession(a), nullptr);
    EXPECT_EQ(alive, 1); // still in use by the call
    inFlight.reset();
    EXPECT_EQ(alive, 0);
}

TEST(Registry, ConcurrentAddFindRemoveIsConsistent)
{
    std::atomic<int> alive{0};
    std::vector<std::thread> threads;
    // Four threads each add, find and remove 200 sessions. Each handle is removed by the thread
    // that added it, so every find must succeed. alive goes back to 0 only if every object is
    // destroyed once all of them are gone.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const ORKNET_HANDLE h = manager().addSession(std::make_shared<CountedSession>(&alive));
                auto held = manager().findSession(h);
                ASSERT_NE(held, nullptr);
                ASSERT_TRUE(manager().removeSession(h));
            }
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(alive, 0);
}

namespace {
// Sums the event codes delivered, so one total shows both that the function was called and which
// code it received.
std::atomic<int> g_events{0};
// Returns 99, while raiseEvent is expected to return 0, which shows the callback's own value is
// not passed back to the caller.
int32_t ORKNET_CALL countingCallback(int32_t event, void *)
{
    g_events += event;
    return 99;
}
} // namespace

TEST(EventFunction, NullKeepsTheEarlierFunction)
{
    // An earlier test in the same process may already have set a function, so this first raise may
    // meet either no function or that earlier one; 0 is expected in both cases.
    EXPECT_EQ(manager().raiseEvent(2, nullptr), 0); // none set yet, or the earlier one
    manager().setEventCallback(countingCallback);
    g_events = 0;
    // The later total of exactly 5 shows that the null did not clear countingCallback.
    EXPECT_EQ(manager().setEventCallback(nullptr), 0);
    EXPECT_EQ(manager().raiseEvent(5, nullptr), 0);
    EXPECT_EQ(g_events, 5);
}
