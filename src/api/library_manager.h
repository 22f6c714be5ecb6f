#ifndef ORKNET_API_LIBRARY_MANAGER_H
#define ORKNET_API_LIBRARY_MANAGER_H

#include <orknet/orknet_types.h>

#include <QMap>
#include <QMutex>

#include <atomic>
#include <memory>

namespace ZARIRI {

class CAbstractObj;

/**
 * The library-wide object: the caller's event function, the registry of open
 * sessions and the receive time-out. Built once, on first use (at the latest
 * when the library is loaded), and alive until the process unloads it.
 *
 * Handles are 32-bit ids issued here, starting at 1 and never reused. The
 * registry shares ownership with the calls in flight: removal takes a session
 * out of the registry, and the object dies when the last call using it lets
 * go of it.
 */
class CLibraryManager
{
public:
    static CLibraryManager &instance();

    /** Calls the event function, if one is set, on the calling thread, with no
     *  lock held; its return value is ignored. Always 0. */
    int32_t raiseEvent(int32_t code, void *data) const;

    /** Stores @p callback unless it is null. Always 0. */
    int32_t setEventCallback(ORKNET_EventCallback callback);

    /** Registers a session, tells it its new handle and returns the handle;
     *  0 (and nothing registered) for a null object. */
    ORKNET_HANDLE addSession(const std::shared_ptr<CAbstractObj> &session);

    /** Takes the session out of the registry; false when it was not there.
     *  The object is destroyed once no call holds it any more. */
    bool removeSession(ORKNET_HANDLE handle);

    /** The session of @p handle, or null for 0, an unknown or a removed handle. */
    std::shared_ptr<CAbstractObj> findSession(ORKNET_HANDLE handle) const;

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

    std::atomic<ORKNET_EventCallback> m_callback{nullptr};
    mutable QMutex m_registryLock;
    QMap<ORKNET_HANDLE, std::shared_ptr<CAbstractObj>> m_registry;
    ORKNET_HANDLE m_nextHandle = 1;
};

} // namespace ZARIRI

#endif
