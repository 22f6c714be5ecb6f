#ifndef ORKNET_SESSION_ABSTRACT_OBJ_H
#define ORKNET_SESSION_ABSTRACT_OBJ_H

#include <orknet/orknet_types.h>

#include <atomic>

namespace ZARIRI {

/**
 * Common base of the device, talk and update sessions and of the per-call
 * workers. The registry keeps sessions as shared pointers to this base and
 * tells each one the handle it was registered under.
 */
class CAbstractObj
{
public:
    CAbstractObj() = default;
    virtual ~CAbstractObj() = default;

    CAbstractObj(const CAbstractObj &) = delete;
    CAbstractObj &operator=(const CAbstractObj &) = delete;

    /** The handle the registry issued for this session; 0 when unregistered. */
    ORKNET_HANDLE handle() const { return m_handle.load(); }
    void setHandle(ORKNET_HANDLE handle) { m_handle.store(handle); }

private:
    std::atomic<ORKNET_HANDLE> m_handle{0};
};

} // namespace ZARIRI

#endif
