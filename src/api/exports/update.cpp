// Exported functions of the firmware update session.

#include <orknet/orknet.h>

#include "api/export_guard.h"
#include "session/upload_obj.h"

using namespace ZARIRI;

int32_t ORKNET_CALL ORKNET_LoginUpdate(const char *host, uint16_t port, const char *user, const char *password,
                                       uint32_t, ORKNET_HANDLE *handle)
{
    if (!handle)
        return ORKNET_ERR_PARAM;
    return guarded([&] {
        CLibraryManager &manager = CLibraryManager::instance();
        auto session = std::make_shared<CUploadObj>(manager.events());
        // As in the talk login, the notice code counts as success and is reported as ORKNET_OK.
        const int32_t result = session->login(host, port, user, password);
        if (result != ORKNET_OK && result != ORKNET_DEV_OK_NOTICE)
            return result;
        *handle = manager.addSession(session);
        return ORKNET_OK;
    });
}

int32_t ORKNET_CALL ORKNET_Update(ORKNET_HANDLE handle, const char *imagePath, uint32_t userValue)
{
    return guarded([&] {
        const auto session = sessionOf<CUploadObj>(handle);
        if (!session) // no session at all, or one of another family
            return isRegistered(handle) ? ORKNET_ERR_PARAM : ORKNET_ERR_FAILED;
        if (!imagePath) // a null required pointer, as documented in the header
            return ORKNET_ERR_PARAM;
        return session->update(imagePath, userValue);
    });
}

int32_t ORKNET_CALL ORKNET_LogoutUpdate(ORKNET_HANDLE handle)
{
    return guarded([&] {
        const auto session = sessionOf<CUploadObj>(handle);
        if (!session)
            return ORKNET_ERR_PARAM;
        session->logout();
        // The session is logged out first, while its handle is still registered, and only then
        // removed.
        CLibraryManager::instance().removeSession(handle);
        return ORKNET_OK;
    });
}
