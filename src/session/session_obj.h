#ifndef ORKNET_SESSION_SESSION_OBJ_H
#define ORKNET_SESSION_SESSION_OBJ_H

#include <orknet/orknet_types.h>

#include <atomic>

namespace ZARIRI {

/**
 * What the registry keeps of a session (device, update or talk session): the
 * handle it was registered under. The registry holds sessions as shared
 * pointers to this class and finds their family by a dynamic cast.
 */
class CSessionObj
{
public:
    CSessionObj() = default;
    virtual ~CSessionObj() = default;

    CSessionObj(const CSessionObj &) = delete;
    CSessionObj &operator=(const CSessionObj &) = delete;

    /** The handle the registry issued for this session; 0 when unregistered. */
    ORKNET_HANDLE handle() const { return m_handle.load(); }
    void setHandle(ORKNET_HANDLE handle) { m_handle.store(handle); }

private:
    std::atomic<ORKNET_HANDLE> m_handle{0};
};

} // namespace ZARIRI

#endif
