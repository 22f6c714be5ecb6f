// CPollTimer: the expiry rules the heartbeat and the search loops rely on.

#include "../../common/waits.h"
#include "base/poll_timer.h"

#include <gtest/gtest.h>

#include <chrono>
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
