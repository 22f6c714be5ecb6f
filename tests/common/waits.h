#ifndef ORKNET_TESTS_COMMON_WAITS_H
#define ORKNET_TESTS_COMMON_WAITS_H

// How a test waits for something that should happen: on the condition
// itself, with a generous bound. The wait returns as soon as the condition
// holds, so the bound costs nothing when all goes well, and a loaded machine
// (a parallel ctest beside a build on two cores) does not fail the test.
// A test never sleeps a fixed time to let something happen.

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

namespace testwait {

/** The bound of every wait for something that should happen. */
constexpr int kGenerousMs = 20000;

/** True once @p done() holds; false when @p boundMs pass first. */
template <class Predicate>
bool until(Predicate &&done, int boundMs = kGenerousMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/** True once the thread @p tid of this process is gone from /proc (the
 *  kernel removes a joined thread a moment after the join returns). */
inline bool threadGone(long tid)
{
    struct stat info;
    return stat(("/proc/self/task/" + std::to_string(tid)).c_str(), &info) != 0;
}

/** Starts and joins one thread, before a test counts the threads of the
 *  process: a sanitizer's runtime may start a helper thread of its own with
 *  the first other thread (ThreadSanitizer does), which is not the test's. */
inline void startRuntimeHelpers()
{
    std::thread([] {}).join();
}

} // namespace testwait

#endif
