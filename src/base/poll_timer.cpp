#include "base/poll_timer.h"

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
    m_changed.notify_all();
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
    m_changed.notify_all();
}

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
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        Clock::time_point due;
        if (expiredLocked(Clock::now(), &due))
            return true;
        if (!m_active)
            return false;
        if (due == Clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, due + std::chrono::microseconds(1));
    }
}

void CPollTimer::restart()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_start = Clock::now();
    }
    m_changed.notify_all();
}

void CPollTimer::fireNow()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_fireNow = true;
    }
    m_changed.notify_all();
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
