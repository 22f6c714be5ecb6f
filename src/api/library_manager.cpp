#include "api/library_manager.h"

#include "api/timing.h"
#include "session/abstract_obj.h"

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
{
#ifdef _WIN32
    WSADATA data;
    WSAStartup(0x202, &data);
#endif
    // Every TCP connection of the library goes straight to the device,
    // whatever proxy the system or the host application has configured.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

CLibraryManager::~CLibraryManager()
{
    // Sessions still registered are left as they are: the process is going,
    // and their heartbeat threads may still run. The registry moves to
    // static storage that is never destroyed, so they are neither destroyed
    // nor lost (a leak checker still finds them from there).
    using Registry = decltype(m_registry);
    alignas(Registry) static unsigned char leftOpen[sizeof(Registry)];
    QMutexLocker lock(&m_registryLock);
    new (leftOpen) Registry(std::move(m_registry));
#ifdef _WIN32
    WSACleanup();
#endif
}

int32_t CLibraryManager::raiseEvent(int32_t code, void *data) const
{
    const ORKNET_EventCallback callback = m_callback.load(std::memory_order_acquire);
    if (callback)
        callback(code, data);
    return 0;
}

int32_t CLibraryManager::setEventCallback(ORKNET_EventCallback callback)
{
    if (callback)
        m_callback.store(callback, std::memory_order_release);
    return 0;
}

ORKNET_HANDLE CLibraryManager::addSession(const std::shared_ptr<CAbstractObj> &session)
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
    std::shared_ptr<CAbstractObj> removed;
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

std::shared_ptr<CAbstractObj> CLibraryManager::findSession(ORKNET_HANDLE handle) const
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
    return Timing::scaled(Timing::kReceiveTimeoutMs);
}

} // namespace ZARIRI
