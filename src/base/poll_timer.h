#ifndef ORKNET_BASE_POLL_TIMER_H
#define ORKNET_BASE_POLL_TIMER_H

#include <QMutex>

#include <cstdint>

namespace ZARIRI {

/**
 * A polled interval timer: a loop asks expired() at each step, does its work
 * when it answers true and calls restart(), so the period counts from the
 * end of the previous round. fireNow() makes the next check of an active
 * timer answer true at once. Used by the heartbeat and the search threads.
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

    /** Activates the timer with @p periodMs from now; with @p fireNow the
     *  first check expires at once. */
    void start(uint32_t periodMs, bool fireNow);
    /** Deactivates the timer: every check answers false until start(). */
    void stop();
    /**
     * False while inactive; true once (and the flag cleared) when fire-now is
     * set; false for a stopped period; true for period 0; otherwise true when
     * more than the period has passed since start() or restart(). A check does
     * not move the start time.
     */
    bool expired();
    /** Counts the period from now. */
    void restart();
    /** Makes the next check of an active timer answer true. */
    void fireNow();
    bool isActive() const;
    uint32_t period() const;

private:
    static int64_t nowMs();

    mutable QMutex m_lock;
    uint32_t m_periodMs = 0;
    int64_t m_startMs = 0;
    bool m_fireNow = false;
    bool m_active = false;
};

} // namespace ZARIRI

#endif
