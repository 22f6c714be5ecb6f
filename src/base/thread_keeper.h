#ifndef ORKNET_BASE_THREAD_KEEPER_H
#define ORKNET_BASE_THREAD_KEEPER_H

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ZARIRI {

/**
 * Threads of the library that end by themselves but cannot be joined where
 * they are let go: the heartbeat thread of a session closed or logged out
 * from its own event function cannot wait for itself. The library context
 * keeps such threads here and joins them on a caller's thread, at the next
 * close or logout and at unload, so that no thread of the library outlives
 * it and nothing runs on unnoticed.
 *
 * The library's own threads (heartbeat and search receivers, where the event
 * function runs) mark themselves; on them joinAll() does nothing, since a
 * thread kept here may be waiting for the very thread that would join it.
 */
class CThreadKeeper
{
public:
    CThreadKeeper() = default;
    /** Joins what is still kept (a thread that is the calling one is let go). */
    ~CThreadKeeper();
    CThreadKeeper(const CThreadKeeper &) = delete;
    CThreadKeeper &operator=(const CThreadKeeper &) = delete;

    /** Keeps @p thread, which ends by itself, until the next joinAll(). */
    void keep(std::thread thread);

    /**
     * Joins every thread kept so far, waiting for those still ending (a
     * heartbeat thread ends once its event function has returned). A second
     * caller waits until the first has joined what it took. Does nothing on
     * a thread of the library.
     */
    void joinAll();

    /** Threads kept and not joined yet. */
    size_t count() const;

    /** Marks the calling thread as one of the library's own. */
    static void markLibraryThread();
    /** True on a thread that marked itself with markLibraryThread(). */
    static bool onLibraryThread();

private:
    static void joinOrLetGo(std::thread &thread);

    mutable std::mutex m_lock; // guards m_threads
    std::vector<std::thread> m_threads;
    std::mutex m_joinLock; // held by the caller that joins
};

/**
 * A session's hold on the keeper, shared for the reason of EventSinkRef: a
 * session left open may outlive the library context.
 */
using ThreadKeeperRef = std::shared_ptr<CThreadKeeper>;

} // namespace ZARIRI

#endif
