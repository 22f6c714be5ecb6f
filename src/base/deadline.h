#ifndef ORKNET_BASE_DEADLINE_H
#define ORKNET_BASE_DEADLINE_H

#include <chrono>
#include <cstdint>
#include <thread>

namespace ZARIRI {

/** A point in time some milliseconds ahead, on the monotonic clock. */
class Deadline
{
public:
    explicit Deadline(uint32_t ms) : m_end(Clock::now() + std::chrono::milliseconds(ms)) {}

    /** Milliseconds left, 0 once passed. */
    uint32_t remainingMs() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - Clock::now()).count();
        return left > 0 ? uint32_t(left) : 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_end;
};

/** Sleeps @p ms milliseconds on the calling thread. */
inline void sleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace ZARIRI

#endif
