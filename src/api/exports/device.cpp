// Exported device operations: one CGI action request each, run by a
// device-management worker made for the call; and the file download.

#include <orknet/orknet.h>

#include "api/export_guard.h"
#include "session/logon_obj.h"
#include "workers/device_manage_obj.h"

using namespace ZARIRI;

namespace {

/** Runs operation @p code with @p args on the device session of @p handle. */
int32_t operate(ORKNET_HANDLE handle, uint32_t code, const OperationArgs &args) noexcept
{
    // A fresh device-management worker is built on the session for this single call. The
    // shared_ptr keeps the session alive even if another thread removes its handle meanwhile.
    return guarded([&]() -> int32_t {
        const std::shared_ptr<CLogonObj> session = sessionOf<CLogonObj>(handle);
        if (!session)
            return ORKNET_ERR_PARAM;
        return CDeviceManageObj(session.get()).Operate(code, args);
    });
}

// Args for operations that send a body: a is the data, b the file name, d the byte length and port
// the target port; c keeps its default.
OperationArgs content(const void *a, const char *b, uint32_t length, uint32_t port)
{
    OperationArgs args;
    args.a = a;
    args.b = b;
    args.d = length;
    args.port = port;
    return args;
}

// Args for operations on one record: a points at the caller's record or name, and c carries an
// optional number such as a user id or file id.
OperationArgs record(const void *a, uint32_t c = 0)
{
    OperationArgs args;
    args.a = a;
    args.c = c;
    return args;
}

} // namespace

int32_t ORKNET_CALL ORKNET_Reboot(ORKNET_HANDLE handle)
{
    return guarded([&]() -> int32_t {
        const std::shared_ptr<CLogonObj> session = sessionOf<CLogonObj>(handle);
        if (!session)
            return ORKNET_ERR_PARAM;
        // Reboot sends no record, only the session's current port. The record-based calls leave
        // port unset.
        OperationArgs args;
        args.port = session->port();
        return CDeviceManageObj(session.get()).Operate(ORKNET_OP_REBOOT, args);
    });
}

int32_t ORKNET_CALL ORKNET_PTZControl(ORKNET_HANDLE handle, const void *control)
{
    return operate(handle, ORKNET_OP_PTZ_CTRL, record(control));
}

int32_t ORKNET_CALL ORKNET_FormatSDCard(ORKNET_HANDLE handle, uint32_t)
{
    // The second parameter is ignored, and no record is sent.
    return operate(handle, ORKNET_OP_SD_FORMAT, OperationArgs());
}

int32_t ORKNET_CALL ORKNET_UploadFile(ORKNET_HANDLE handle, const void *data, uint32_t length, const char *fileName,
                                      uint32_t, uint32_t port)
{
    return operate(handle, ORKNET_OP_UPLOAD_FILE, content(data, fileName, length, port));
}

int32_t ORKNET_CALL ORKNET_AlarmVoiceFileTest(ORKNET_HANDLE handle, uint32_t fileId)
{
    // The record points at this call's own copy of fileId, so it must not be kept past the call.
    return operate(handle, ORKNET_OP_VOICE_FILE_TEST, record(&fileId));
}

int32_t ORKNET_CALL ORKNET_DelUser(ORKNET_HANDLE handle, const char *userName)
{
    return operate(handle, ORKNET_OP_USER_DEL, record(userName));
}

int32_t ORKNET_CALL ORKNET_AddUser(ORKNET_HANDLE handle, const void *user, uint32_t id)
{
    // id travels in c next to the user record.
    return operate(handle, ORKNET_OP_USER_ADD, record(user, id));
}

int32_t ORKNET_CALL ORKNET_ModUser(ORKNET_HANDLE handle, const void *user)
{
    return operate(handle, ORKNET_OP_USER_EDIT, record(user));
}

int32_t ORKNET_CALL ORKNET_FtpTest(ORKNET_HANDLE handle)
{
    return operate(handle, ORKNET_OP_FTP_TEST, OperationArgs());
}

int32_t ORKNET_CALL ORKNET_SmtpTest(ORKNET_HANDLE handle)
{
    return operate(handle, ORKNET_OP_SMTP_TEST, OperationArgs());
}

int32_t ORKNET_CALL ORKNET_AddVoiceFile(ORKNET_HANDLE handle, const char *text, uint32_t length,
                                        const char *fileName, uint32_t, uint32_t port)
{
    return operate(handle, ORKNET_OP_VOICE_FILE_ADD, content(text, fileName, length, port));
}

int32_t ORKNET_CALL ORKNET_DelVoiceFile(ORKNET_HANDLE handle, const char *fileName, uint32_t, uint32_t fileId)
{
    // fileName goes in a and fileId in c; the third parameter is ignored.
    return operate(handle, ORKNET_OP_VOICE_FILE_DEL, record(fileName, fileId));
}

int32_t ORKNET_CALL ORKNET_DelPreset(ORKNET_HANDLE handle, const void *preset)
{
    return operate(handle, ORKNET_OP_PRESET_DEL, record(preset));
}

int32_t ORKNET_CALL ORKNET_DelTour(ORKNET_HANDLE handle, const void *tour)
{
    return operate(handle, ORKNET_OP_TOUR_DEL, record(tour));
}

int32_t ORKNET_CALL ORKNET_DelTrack(ORKNET_HANDLE handle, const void *track)
{
    return operate(handle, ORKNET_OP_TRACK_DEL, record(track));
}

int32_t ORKNET_CALL ORKNET_AddHttpsFile(ORKNET_HANDLE handle, const char *text, uint32_t, const char *fileName,
                                        uint32_t length, uint32_t port)
{
    // Unlike AddVoiceFile, the length here is the fifth parameter, and the third is ignored.
    return operate(handle, ORKNET_OP_HTTPS_FILE_ADD, content(text, fileName, length, port));
}

int32_t ORKNET_CALL ORKNET_DelHttpsFile(ORKNET_HANDLE handle, const char *fileName, uint32_t)
{
    return operate(handle, ORKNET_OP_HTTPS_FILE_DEL, record(fileName));
}

int32_t ORKNET_CALL ORKNET_RelayActiveTest(ORKNET_HANDLE handle, uint32_t duration)
{
    OperationArgs args;
    // The duration goes in d, with no record and with port left at its default.
    args.d = duration;
    return operate(handle, ORKNET_OP_RELAY_ACTIVE_TEST, args);
}

int32_t ORKNET_CALL ORKNET_RelayDeactivateTest(ORKNET_HANDLE handle)
{
    return operate(handle, ORKNET_OP_RELAY_DEACTIVATE_TEST, OperationArgs());
}

int32_t ORKNET_CALL ORKNET_DownloadFile(ORKNET_HANDLE handle, const char *fileName, uint32_t unused, void *buffer,
                                        uint32_t *size, uint32_t port)
{
    return guarded([&]() -> int32_t {
        const std::shared_ptr<CLogonObj> session = sessionOf<CLogonObj>(handle);
        if (!session)
            return ORKNET_ERR_PARAM;
        // The download does not go through Operate or OperationArgs: it calls the worker's own
        // download method and passes unused on unchanged.
        return CDeviceManageObj(session.get()).DownloadFile(fileName, unused, buffer, size, port);
    });
}
