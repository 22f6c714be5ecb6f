#include "api/library_manager.h"

#include "base/timing.h"
#include "discovery/device_search.h"
#include "session/session_obj.h"

#include <QMutexLocker>
#include <QNetworkProxy>

#include <new>

#ifdef _WIN32
#include <winsock2.h>
#endif

namespace ZARIRI {

CLibraryManager &CLibraryManager::instance()
{
    static CLibraryManager manager;
    return manager;
}

CLibraryManager::CLibraryManager()
    : m_events(std::make_shared<CEventSink>()), m_threads(std::make_shared<CThreadKeeper>())
{
#ifdef _WIN32
    WSADATA data;
    WSAStartup(0x202, &data);
#endif
    // Every TCP connection of the library goes straight to the device,
    // whatever proxy the system or the host application has configured.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    m_search = std::make_unique<CDeviceSearch>(m_events);
}

CLibraryManager::~CLibraryManager()
{
    // 1. Every search thread stops and is joined while the sink can still
    //    take its events; then the controller goes. Heartbeat threads that
    //    ended where they could not be joined are joined now.
    m_search.reset();
    m_threads->joinAll();

    // 2. Sessions still registered are left as they are: the process is
    //    going, and their heartbeat threads may still run. The registry moves
    //    to static storage that is never destroyed, so they are neither
    //    destroyed nor lost (a leak checker still finds them from there).
    //    An empty registry goes with the context (an unloaded library leaves
    //    nothing behind).
    {
        using Registry = decltype(m_registry);
        alignas(Registry) static unsigned char leftOpen[sizeof(Registry)];
        QMutexLocker lock(&m_registryLock);
        if (!m_registry.isEmpty())
            new (leftOpen) Registry(std::move(m_registry));
    }

    // 3. The socket library.
#ifdef _WIN32
    WSACleanup();
#endif

    // 4. The members: the context's hold on the sink goes last; a session
    //    left open keeps the sink alive through its own reference.
}

void CLibraryManager::joinKeptThreads()
{
    m_threads->joinAll();
}

int32_t CLibraryManager::raiseEvent(int32_t code, void *data) const
{
    return m_events->raise(code, data);
}

int32_t CLibraryManager::setEventCallback(ORKNET_EventCallback callback)
{
    return m_events->setCallback(callback);
}

ORKNET_HANDLE CLibraryManager::addSession(const std::shared_ptr<CSessionObj> &session)
{
    if (!session)
        return 0;
    QMutexLocker lock(&m_registryLock);
    const ORKNET_HANDLE handle = m_nextHandle++;
    if (m_nextHandle == 0) // 2^32 logins later: never hand out 0
        m_nextHandle = 1;
    session->setHandle(handle);
    m_registry.insert(handle, session);
    return handle;
}

bool CLibraryManager::removeSession(ORKNET_HANDLE handle)
{
    std::shared_ptr<CSessionObj> removed;
    {
        QMutexLocker lock(&m_registryLock);
        auto it = m_registry.find(handle);
        if (it == m_registry.end())
            return false;
        removed = std::move(it.value());
        m_registry.erase(it);
    }
    // The last reference may go here, outside the lock: a session's
    // destructor may wait for its own threads.
    return true;
}

std::shared_ptr<CSessionObj> CLibraryManager::findSession(ORKNET_HANDLE handle) const
{
    if (handle == 0)
        return nullptr;
    QMutexLocker lock(&m_registryLock);
    return m_registry.value(handle);
}

int CLibraryManager::sessionCount() const
{
    QMutexLocker lock(&m_registryLock);
    return m_registry.size();
}

uint32_t CLibraryManager::receiveTimeoutMs() const
{
    return Timing::receiveTimeoutMs();
}

} // namespace ZARIRI
