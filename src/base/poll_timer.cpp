#include "base/poll_timer.h"

#include <QMutexLocker>

#include <chrono>

namespace ZARIRI {

int64_t CPollTimer::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CPollTimer::start(uint32_t periodMs, bool fireNow)
{
    QMutexLocker lock(&m_lock);
    m_active = true;
    m_periodMs = periodMs;
    m_fireNow = fireNow;
    m_startMs = nowMs();
}

void CPollTimer::stop()
{
    QMutexLocker lock(&m_lock);
    m_fireNow = false;
    m_periodMs = kStopped;
    m_startMs = 0;
    m_active = false;
}

bool CPollTimer::expired()
{
    QMutexLocker lock(&m_lock);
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
    const int64_t elapsed = nowMs() - m_startMs;
    return elapsed > int64_t(m_periodMs);
}

void CPollTimer::restart()
{
    QMutexLocker lock(&m_lock);
    m_startMs = nowMs();
}

void CPollTimer::fireNow()
{
    QMutexLocker lock(&m_lock);
    m_fireNow = true;
}

bool CPollTimer::isActive() const
{
    QMutexLocker lock(&m_lock);
    return m_active;
}

uint32_t CPollTimer::period() const
{
    QMutexLocker lock(&m_lock);
    return m_periodMs;
}

} // namespace ZARIRI
