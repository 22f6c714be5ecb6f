#ifndef ORKNET_TESTS_COMMON_TIME_SCALE_H
#define ORKNET_TESTS_COMMON_TIME_SCALE_H

// The library's time hook in tests, used one way only: real time-outs while a
// step expects an answer (an answer comes at once; a long time-out costs
// nothing and a loaded machine cannot make it expire), shortened ones around
// the steps whose result is a time-out (the wait for silence is all they
// shorten, so the result does not depend on the machine's load).

#include "base/timing.h"

#include <cstdint>

namespace testwait {

/** Runs the library's time constants at @p percent of their value until the scope ends. */
class ScopedTimeScale
{
public:
    explicit ScopedTimeScale(uint32_t percent) : m_before(ZARIRI::Timing::scalePercent())
    {
        ZARIRI::Timing::setScalePercent(percent);
    }
    ~ScopedTimeScale() { ZARIRI::Timing::setScalePercent(m_before); }

    ScopedTimeScale(const ScopedTimeScale &) = delete;
    ScopedTimeScale &operator=(const ScopedTimeScale &) = delete;

private:
    uint32_t m_before;
};

} // namespace testwait

#endif
