// Exported device operations: one CGI action request each. Until the
// device-management worker exists they check their handle and fail.

#include <orknet/orknet.h>

#include "api/export_guard.h"
#include "session/logon_obj.h"

using namespace ZARIRI;

int32_t ORKNET_CALL ORKNET_Reboot(ORKNET_HANDLE handle)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_PTZControl(ORKNET_HANDLE handle, const void *)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_FormatSDCard(ORKNET_HANDLE handle, uint32_t)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_UploadFile(ORKNET_HANDLE handle, const void *, uint32_t, const char *, uint32_t, uint32_t)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_AlarmVoiceFileTest(ORKNET_HANDLE handle, uint32_t)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_DelUser(ORKNET_HANDLE handle, const char *)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_AddUser(ORKNET_HANDLE handle, const void *, uint32_t)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_ModUser(ORKNET_HANDLE handle, const void *)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_FtpTest(ORKNET_HANDLE handle)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_SmtpTest(ORKNET_HANDLE handle)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_AddVoiceFile(ORKNET_HANDLE handle, const char *, uint32_t, const char *, uint32_t, uint32_t)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_DelVoiceFile(ORKNET_HANDLE handle, const char *, uint32_t, uint32_t)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_DelPreset(ORKNET_HANDLE handle, const void *)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_DelTour(ORKNET_HANDLE handle, const void *)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_DelTrack(ORKNET_HANDLE handle, const void *)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_AddHttpsFile(ORKNET_HANDLE handle, const char *, uint32_t, const char *, uint32_t, uint32_t)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_DelHttpsFile(ORKNET_HANDLE handle, const char *, uint32_t)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_RelayActiveTest(ORKNET_HANDLE handle, uint32_t)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_RelayDeactivateTest(ORKNET_HANDLE handle)
{
    return notAvailable<CLogonObj>(handle);
}

int32_t ORKNET_CALL ORKNET_DownloadFile(ORKNET_HANDLE handle, const char *, uint32_t, void *, uint32_t *, uint32_t)
{
    return notAvailable<CLogonObj>(handle);
}
