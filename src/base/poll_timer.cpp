/*
 * A period timer that a loop polls or waits on. start, stop, restart and fireNow change the state
 * under m_lock and then bump a change counter. waitExpired sleeps on that counter until the due
 * time or the next change. On Linux the sleep is a futex wait on the counter; elsewhere it is a
 * condition variable with its own mutex. A period of 0 expires on every check, and fireNow makes
 * the next check expire once.
 */
#include "base/poll_timer.h"

#ifdef __linux__
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#endif

namespace ZARIRI {

void CPollTimer::start(uint32_t periodMs, bool fireNow)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_active = true;
        m_periodMs = periodMs;
        m_fireNow = fireNow;
        m_start = Clock::now();
    }
    wakeWaiters();
}

void CPollTimer::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_fireNow = false;
        m_periodMs = kStopped;
        m_start = Clock::time_point();
        m_active = false;
    }
    wakeWaiters();
}

// Cases in order: inactive never expires; a pending fireNow expires once and is cleared; kStopped
// never expires; a period of 0 always expires; otherwise expiry needs the time strictly past start
// plus period. For example, started at t=0 with 1000 ms, a check at t=1000 is not yet expired and
// one at t=1001 is. In every case except the last, due stays at max, so waitExpired sleeps with no
// time limit.
bool CPollTimer::expiredLocked(Clock::time_point now, Clock::time_point *due)
{
    *due = Clock::time_point::max();
    if (!m_active)
        return false;
    if (m_fireNow) {
        m_fireNow = false;
        return true;
    }
    if (m_periodMs == kStopped)
        return false;
    if (m_periodMs == 0)
        return true;
    *due = m_start + std::chrono::milliseconds(m_periodMs);
    return now > *due;
}

bool CPollTimer::expired()
{
    std::lock_guard<std::mutex> lock(m_lock);
    Clock::time_point due;
    return expiredLocked(Clock::now(), &due);
}

bool CPollTimer::waitExpired()
{
    for (;;) {
        // Read before the state: a change after this read makes the sleep
        // below return at once.
        const uint32_t seen = m_changes.load();
        Clock::time_point due;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (expiredLocked(Clock::now(), &due))
                return true;
            // After a stop, the wait ends with false instead of sleeping again.
            if (!m_active)
                return false;
        }
        // Expiry wants the time strictly past the due time.
        sleepUntilChanged(seen, due == Clock::time_point::max() ? due : due + std::chrono::microseconds(1));
    }
}

void CPollTimer::sleepUntilChanged(uint32_t seen, Clock::time_point until)
{
    // Sleepers are counted so that wakeWaiters can skip the wake call when nobody sleeps.
    ++m_sleepers;
#ifdef __linux__
    // A futex on the change counter: the sleep is one system call, and the
    // lock is not taken again on waking.
    timespec at{};
    const bool timed = until != Clock::time_point::max();
    if (timed) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(until.time_since_epoch()).count();
        // The steady-clock time becomes an absolute timespec for the monotonic bitset wait.
        at.tv_sec = time_t(ns / 1000000000);
        at.tv_nsec = long(ns % 1000000000);
    }
    static_assert(sizeof(m_changes) == sizeof(uint32_t), "the futex word is 32 bits");
    // steady_clock is CLOCK_MONOTONIC, the clock of an absolute bitset wait.
    syscall(SYS_futex, reinterpret_cast<uint32_t *>(&m_changes), FUTEX_WAIT_BITSET_PRIVATE, seen,
            timed ? &at : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
#else
    std::unique_lock<std::mutex> lock(m_sleepLock);
    const auto changed = [this, seen] { return m_changes.load() != seen; };
    if (until == Clock::time_point::max())
        m_changed.wait(lock, changed);
    else
        m_changed.wait_until(lock, until, changed);
#endif
    --m_sleepers;
}

void CPollTimer::wakeWaiters()
{
    // The counter is bumped before sleepers are checked. A waiter that read the old value before
    // this change then finds a different value, and its sleep returns at once.
    ++m_changes;
    if (m_sleepers.load() == 0)
        return; // the common case: the loop itself restarts its timer
#ifdef __linux__
    syscall(SYS_futex, reinterpret_cast<uint32_t *>(&m_changes), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
#else
    {
        // Taking and releasing m_sleepLock here means a waiter that has tested the predicate but
        // not yet begun waiting cannot miss the notify below.
        std::lock_guard<std::mutex> lock(m_sleepLock);
    }
    m_changed.notify_all();
#endif
}

void CPollTimer::restart()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_start = Clock::now();
    }
    wakeWaiters();
}

void CPollTimer::fireNow()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_fireNow = true;
    }
    wakeWaiters();
}

bool CPollTimer::isActive() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_active;
}

uint32_t CPollTimer::period() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_periodMs;
}

} // namespace ZARIRI
