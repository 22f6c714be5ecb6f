#ifndef ORKNET_API_EXPORT_GUARD_H
#define ORKNET_API_EXPORT_GUARD_H

#include <orknet/orknet_codes.h>

#include "api/library_manager.h"

#include <memory>

namespace ZARIRI {

/**
 * Runs @p work and turns any exception that escapes it into @p onException
 * (ORKNET_ERR_EXCEPTION unless the export says otherwise). Every exported
 * function runs its work through this: no exception leaves the library.
 */
template <class Work>
int32_t guarded(Work &&work, int32_t onException = ORKNET_ERR_EXCEPTION) noexcept
{
    try {
        return work();
    } catch (...) {
        return onException;
    }
}

/** The registered session of @p handle if it is a @p Session, else null. */
template <class Session>
std::shared_ptr<Session> sessionOf(ORKNET_HANDLE handle)
{
    return CLibraryManager::instance().find<Session>(handle);
}

/** True when @p handle names a registered session of any kind. */
inline bool isRegistered(ORKNET_HANDLE handle)
{
    return CLibraryManager::instance().findSession(handle) != nullptr;
}

/**
 * An export whose operation is not available yet: ORKNET_ERR_PARAM when
 * @p handle names no @p Session (unknown, logged out, or of another family),
 * else ORKNET_ERR_FAILED; inside the guard like every export.
 */
template <class Session>
int32_t notAvailable(ORKNET_HANDLE handle) noexcept
{
    return guarded([handle] { return sessionOf<Session>(handle) ? ORKNET_ERR_FAILED : ORKNET_ERR_PARAM; });
}

} // namespace ZARIRI

#endif
