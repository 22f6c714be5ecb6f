#ifndef ORKNET_BASE_POLL_TIMER_H
#define ORKNET_BASE_POLL_TIMER_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace ZARIRI {

/**
 * An interval timer for the loops of the heartbeat and the search threads. A
 * loop sleeps in waitExpired() until the timer is due, does its work and
 * calls restart(), so the period counts from the end of the previous round;
 * stop() ends the loop's wait at once. expired() asks without waiting.
 * fireNow() makes an active timer due at once.
 *
 * Time is taken from a monotonic clock, so a change of the system clock
 * neither stalls nor hurries the timer. Every member is thread-safe.
 */
class CPollTimer
{
public:
    /** The period value of a stopped timer. */
    static constexpr uint32_t kStopped = 0xFFFFFFFFu;

    CPollTimer() = default;
    CPollTimer(const CPollTimer &) = delete;
    CPollTimer &operator=(const CPollTimer &) = delete;

    /** Activates the timer with @p periodMs from now; with @p fireNow the
     *  first check expires at once. Wakes a waiting loop. */
    void start(uint32_t periodMs, bool fireNow);
    /** Deactivates the timer: every check answers false until start(), and
     *  a loop waiting in waitExpired() returns false at once. */
    void stop();
    /**
     * False while inactive; true once (and the flag cleared) when fire-now is
     * set; false for a stopped period; true for period 0; otherwise true when
     * more than the period has passed since start() or restart(). A check does
     * not move the start time.
     */
    bool expired();
    /**
     * Sleeps until a check would answer true and answers it as expired() does
     * (true, with fire-now cleared), or until the timer is inactive (false, at
     * once when it already is). start(), stop(), restart() and fireNow() wake
     * the sleeper, which looks again.
     */
    bool waitExpired();
    /** Counts the period from now. */
    void restart();
    /** Makes the next check of an active timer answer true. */
    void fireNow();
    bool isActive() const;
    uint32_t period() const;

private:
    using Clock = std::chrono::steady_clock;

    /** expired() with the lock held; @p due is set to when a period runs out
     *  (Clock::time_point::max() when it never does). */
    bool expiredLocked(Clock::time_point now, Clock::time_point *due);

    /** Sleeps until a change after @p seen (see m_changes) or @p until
     *  (Clock::time_point::max(): no time limit); may return early. */
    void sleepUntilChanged(uint32_t seen, Clock::time_point until);
    /** Counts a change and wakes the sleepers, if any. */
    void wakeWaiters();

    mutable std::mutex m_lock;
    // Changes that may end a sleep, and the threads asleep in waitExpired().
    // A sleep is a wait on the counter (a futex on Linux, where it costs one
    // system call and no lock), not on m_lock.
    std::atomic<uint32_t> m_changes{0};
    std::atomic<int> m_sleepers{0};
#ifndef __linux__
    std::mutex m_sleepLock;
    std::condition_variable m_changed;
#endif
    uint32_t m_periodMs = 0;
    Clock::time_point m_start{};
    bool m_fireNow = false;
    bool m_active = false;
};

} // namespace ZARIRI

#endif
