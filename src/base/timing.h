#ifndef ORKNET_BASE_TIMING_H
#define ORKNET_BASE_TIMING_H

#include <cstdint>

namespace ZARIRI {

/**
 * The library's time constants, and a process-internal hook that lets unit
 * tests run them shorter. The hook is not exported from the shared library:
 * a program using liborknet.so always runs with the real values.
 */
namespace Timing {

constexpr uint32_t kReceiveTimeoutMs = 5000;   ///< connect and receive of CGI exchanges
constexpr uint32_t kHeartbeatPeriodMs = 3000;  ///< keep-alive period
constexpr uint32_t kSearchResendMs = 2000;     ///< search request period
constexpr uint32_t kSearchMinDurationMs = 500; ///< shortest search

/** @p ms scaled by the hook (percent of the real value, at least 1 ms). */
uint32_t scaled(uint32_t ms);

/** The receive time-out of the session code: kReceiveTimeoutMs, scaled. */
inline uint32_t receiveTimeoutMs()
{
    return scaled(kReceiveTimeoutMs);
}

/** Test hook: 100 is real time, 10 runs every scaled constant ten times faster. */
void setScalePercent(uint32_t percent);
uint32_t scalePercent();

} // namespace Timing
} // namespace ZARIRI

#endif
