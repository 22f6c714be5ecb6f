/*
 * Scales the library's delays by a process-wide percentage held in a relaxed atomic.
 */
#include "base/timing.h"

#include <algorithm>
#include <atomic>

namespace ZARIRI {
namespace Timing {
namespace {
std::atomic<uint32_t> g_percent{100};
}

uint32_t scaled(uint32_t ms)
{
    const uint64_t value = uint64_t(ms) * g_percent.load(std::memory_order_relaxed) / 100u;
    // A nonzero input never drops below 1 ms and never exceeds UINT32_MAX; for example, 3000 at 10
    // percent gives 300, and 5 at 10 percent gives 1.
    return ms == 0 ? 0 : uint32_t(std::max<uint64_t>(1, std::min<uint64_t>(value, UINT32_MAX)));
}

void setScalePercent(uint32_t percent)
{
    // A 0 is stored as 1, so scalePercent() never reports 0.
    g_percent.store(percent == 0 ? 1 : percent, std::memory_order_relaxed);
}

uint32_t scalePercent()
{
    return g_percent.load(std::memory_order_relaxed);
}

} // namespace Timing
} // namespace ZARIRI
