#ifndef ORKNET_API_LIBRARY_MANAGER_H
#define ORKNET_API_LIBRARY_MANAGER_H

#include <orknet/orknet_types.h>

#include "base/event_sink.h"
#include "base/thread_keeper.h"

#include <QMap>
#include <QMutex>

#include <memory>

namespace ZARIRI {

class CDeviceSearch;
class CSessionObj;

/**
 * The library context: the one object of the process that owns the event
 * sink (the caller's event function), the registry of open sessions, the
 * search controller and the keeper of the heartbeat threads that ended
 * where they could not be joined. Built once, when the library is loaded (at the latest on
 * first use), and destroyed when the process unloads it.
 *
 * Nothing below the exported functions reaches it: a session, a worker or
 * the search is given what it needs (the event sink) when it is created, and
 * takes its time-outs from the base layer's Timing.
 *
 * Handles are 32-bit ids issued here, starting at 1 and never reused. The
 * registry shares ownership with the calls in flight: removal takes a session
 * out of the registry, and the object dies when the last call using it lets
 * go of it.
 *
 * Destruction, in this order (see ~CLibraryManager()):
 *  1. the search controller stops and joins every search thread, while the
 *     event sink can still take their events, and is destroyed; the
 *     heartbeat threads kept are joined;
 *  2. sessions still registered are left as they are (neither logged out nor
 *     destroyed: their heartbeat threads may still run);
 *  3. the socket library is cleaned up (Windows);
 *  4. the context's hold on the event sink goes; sessions left open keep
 *     their own, so a heartbeat that still runs never raises into freed
 *     memory.
 */
class CLibraryManager
{
public:
    static CLibraryManager &instance();

    /** The event sink, for the sessions the exports create. */
    EventSinkRef events() const { return m_events; }

    /** The keeper of threads that cannot be joined where they end, for the
     *  sessions the exports create. */
    ThreadKeeperRef threads() const { return m_threads; }

    /** Joins the heartbeat threads kept so far (see CThreadKeeper::joinAll()):
     *  the close and logout exports call it, and the unload. */
    void joinKeptThreads();

    /** Raises an event through the sink (see CEventSink::raise()). Always 0. */
    int32_t raiseEvent(int32_t code, void *data) const;

    /** Stores @p callback unless it is null. Always 0. */
    int32_t setEventCallback(ORKNET_EventCallback callback);

    /** The search controller. */
    CDeviceSearch &search() { return *m_search; }

    /** Registers a session, tells it its new handle and returns the handle;
     *  0 (and nothing registered) for a null object. */
    ORKNET_HANDLE addSession(const std::shared_ptr<CSessionObj> &session);

    /** Takes the session out of the registry; false when it was not there.
     *  The object is destroyed once no call holds it any more. */
    bool removeSession(ORKNET_HANDLE handle);

    /** The session of @p handle, or null for 0, an unknown or a removed handle. */
    std::shared_ptr<CSessionObj> findSession(ORKNET_HANDLE handle) const;

    /** The session of @p handle if it is a @p T, else null. */
    template <class T>
    std::shared_ptr<T> find(ORKNET_HANDLE handle) const
    {
        return std::dynamic_pointer_cast<T>(findSession(handle));
    }

    /** Number of registered sessions. */
    int sessionCount() const;

    /** Receive time-out of the session code, in milliseconds (5000; shortened
     *  only by the internal test hook). */
    uint32_t receiveTimeoutMs() const;

private:
    CLibraryManager();
    ~CLibraryManager();
    CLibraryManager(const CLibraryManager &) = delete;
    CLibraryManager &operator=(const CLibraryManager &) = delete;

    const std::shared_ptr<CEventSink> m_events;
    const ThreadKeeperRef m_threads;

    mutable QMutex m_registryLock;
    QMap<ORKNET_HANDLE, std::shared_ptr<CSessionObj>> m_registry;
    ORKNET_HANDLE m_nextHandle = 1;

    std::unique_ptr<CDeviceSearch> m_search;
};

} // namespace ZARIRI

#endif
