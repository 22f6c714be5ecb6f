// CPollTimer: the expiry rules the heartbeat and the search loops rely on.

#include "../../common/waits.h"
#include "base/poll_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace ZARIRI;

TEST(PollTimer, ExpiryRules)
{
    CPollTimer timer;
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(timer.expired()); // never started

    timer.start(0, false);
    EXPECT_TRUE(timer.expired()); // period 0 is always due
    EXPECT_TRUE(timer.expired());

    timer.start(60000, true);
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(timer.expired());  // fire-now, once
    EXPECT_FALSE(timer.expired());
    timer.fireNow();
    EXPECT_TRUE(timer.expired());
    EXPECT_FALSE(timer.expired());

    // Not yet due: a period no loaded machine passes between two statements.
    timer.start(60000, false);
    EXPECT_FALSE(timer.expired());
    timer.restart();
    EXPECT_FALSE(timer.expired());

    // Due once the period has passed, and until it is restarted.
    timer.start(2000, false);
    ASSERT_TRUE(testwait::until([&] { return timer.expired(); }));
    EXPECT_TRUE(timer.expired()); // a check does not restart the period
    timer.restart();
    EXPECT_FALSE(timer.expired()); // counted from now again: 2 s away

    timer.stop();
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timer.period(), CPollTimer::kStopped);
    timer.fireNow();
    EXPECT_FALSE(timer.expired()); // fire-now does not wake a stopped timer
}

namespace {

using Clock = std::chrono::steady_clock;

/** Runs waitExpired() on another thread; the future holds its answer. */
std::future<bool> waitOn(CPollTimer &timer)
{
    return std::async(std::launch::async, [&timer] { return timer.waitExpired(); });
}

bool answersWithin(std::future<bool> &wait, int ms)
{
    return wait.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
}

} // namespace

TEST(PollTimer, WaitAnswersWhenDueAndAtOnceWhenInactive)
{
    CPollTimer timer;
    EXPECT_FALSE(timer.waitExpired()); // never started: no wait at all

    timer.start(60000, true);
    EXPECT_TRUE(timer.waitExpired()); // fire-now, at once and once
    EXPECT_FALSE(timer.expired());

    timer.start(0, false);
    EXPECT_TRUE(timer.waitExpired()); // period 0 is always due

    // Not before the period (a lower bound holds however loaded the machine).
    const auto started = Clock::now();
    timer.start(150, false);
    EXPECT_TRUE(timer.waitExpired());
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(150));
    timer.restart();
    EXPECT_FALSE(timer.expired()); // the period counts again from the restart
}

TEST(PollTimer, StopAndFireNowWakeALongWait)
{
    // A period of an hour: only a wake-up ends these waits.
    const struct {
        const char *what;
        void (*wake)(CPollTimer &);
        bool answer;
    } cases[] = {
        {"stop", [](CPollTimer &t) { t.stop(); }, false},
        {"fire now", [](CPollTimer &t) { t.fireNow(); }, true},
        {"start again with fire-now", [](CPollTimer &t) { t.start(3600000, true); }, true},
        {"start with period 0", [](CPollTimer &t) { t.start(0, false); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CPollTimer timer;
        timer.start(3600000, false);
        std::future<bool> wait = waitOn(timer);
        EXPECT_FALSE(answersWithin(wait, 50)); // asleep
        c.wake(timer);
        ASSERT_TRUE(answersWithin(wait, 10000)) << "the wait was not woken";
        EXPECT_EQ(wait.get(), c.answer);
    }

    // A stopped period never expires: the wait goes on until a stop.
    CPollTimer timer;
    timer.start(CPollTimer::kStopped, false);
    std::future<bool> wait = waitOn(timer);
    EXPECT_FALSE(answersWithin(wait, 50));
    timer.stop();
    ASSERT_TRUE(answersWithin(wait, 10000));
    EXPECT_FALSE(wait.get());
}
