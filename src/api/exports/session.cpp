// Exported functions of the device session: login, logout, heartbeat, port.

#include <orknet/orknet.h>

#include "api/export_guard.h"
#include "session/logon_obj.h"

#include <utility>

using namespace ZARIRI;

namespace {

/** Runs @p work on the device session of @p handle; ORKNET_ERR_PARAM for a
 *  handle that names no device session (unknown, logged out, or of another
 *  family). */
template <class Work>
int32_t onSession(ORKNET_HANDLE handle, Work &&work)
{
    return guarded([&]() -> int32_t {
        const std::shared_ptr<CLogonObj> session = sessionOf<CLogonObj>(handle);
        if (!session)
            return ORKNET_ERR_PARAM;
        return work(*session);
    });
}

} // namespace

int32_t ORKNET_CALL ORKNET_Login(const char *host, uint16_t port, const char *user, const char *password,
                                 uint32_t userValue, ORKNET_HANDLE *handle)
{
    if (!handle)
        return ORKNET_ERR_PARAM;
    return guarded([&]() -> int32_t {
        CLibraryManager &manager = CLibraryManager::instance();
        const std::shared_ptr<CLogonObj> session = CLogonObj::create(manager.events(), manager.threads());
        const int32_t result = session->login(host, port, user, password, userValue);
        if (result != ORKNET_OK && result != ORKNET_DEV_OK_NOTICE)
            return result;
        *handle = manager.addSession(session);
        return ORKNET_OK;
    });
}

/** As onSession(), then joins the heartbeat threads that ended on their own
 *  event function (on the caller's thread; from an event function, nothing). */
template <class Work>
int32_t onSessionThenJoin(ORKNET_HANDLE handle, Work &&work)
{
    const int32_t result = onSession(handle, std::forward<Work>(work));
    const int32_t joined = guarded([] {
        CLibraryManager::instance().joinKeptThreads();
        return ORKNET_OK;
    });
    return result != ORKNET_OK ? result : joined;
}

int32_t ORKNET_CALL ORKNET_Logout(ORKNET_HANDLE handle)
{
    return onSessionThenJoin(handle, [handle](CLogonObj &session) {
        session.logout(); // the device's answer is not passed on
        CLibraryManager::instance().removeSession(handle);
        return ORKNET_OK;
    });
}

int32_t ORKNET_CALL ORKNET_OpenHeartBeat(ORKNET_HANDLE handle)
{
    return onSession(handle, [](CLogonObj &session) { return session.openHeartbeat(); });
}

int32_t ORKNET_CALL ORKNET_CloseHeartBeat(ORKNET_HANDLE handle)
{
    return onSessionThenJoin(handle, [](CLogonObj &session) { return session.closeHeartbeat(); });
}

int32_t ORKNET_CALL ORKNET_UpdateConnPort(ORKNET_HANDLE handle, uint16_t port)
{
    return onSession(handle, [port](CLogonObj &session) { return session.setPort(port); });
}
