// Every export that takes a session handle as its first argument, called with
// valid arguments everywhere but the handle, so that the handle is what
// decides the result. Shared by the tests through liborknet.so and the
// in-process ones.
#ifndef ORKNET_TEST_SESSION_CALLS_H
#define ORKNET_TEST_SESSION_CALLS_H

#include <orknet/orknet.h>

#include <functional>
#include <vector>

namespace orknet_test {

// One export bound to fixed arguments, so that a test can loop over all of them, passing only the
// handle.
struct SessionCall
{
    // The export's name without its prefix; the tests pass it to SCOPED_TRACE so that a failing
    // call is named in the report.
    const char *name;
    // Takes only the handle and returns the export's int32_t result code unchanged.
    std::function<int32_t(ORKNET_HANDLE)> call;
};

// Builds the list on the first call and afterwards returns that same vector. The function-local
// statics are initialised once, even when several threads make the first call together. Because
// the function is inline in a header, every translation unit that includes it shares this one
// instance.
inline const std::vector<SessionCall> &sessionCalls()
{
    // Static so that the pointers given to the exports still point at live memory after the lambda
    // returns. The bytes start at zero and only serve as a valid pointer of the right kind; their
    // content is never checked.
    static char buffer[1024];
    // Starts at 1024 and is shared by every entry. Several exports receive its address, so any
    // write made through that pointer changes what later entries pass as a size.
    static uint32_t size = sizeof buffer;
    // A single id, passed together with a count of 1 for both of the id lists that
    // ToDefaultParamEx takes.
    static const int32_t ids[1] = {0};
    // Holds 35 entries. ORKNET_Update also takes a handle first, but it is not listed here; the
    // foreign-handle test calls it separately.
    static const std::vector<SessionCall> calls = {
        {"Logout", [](ORKNET_HANDLE h) { return ORKNET_Logout(h); }},
        {"OpenHeartBeat", [](ORKNET_HANDLE h) { return ORKNET_OpenHeartBeat(h); }},
        {"CloseHeartBeat", [](ORKNET_HANDLE h) { return ORKNET_CloseHeartBeat(h); }},
        {"UpdateConnPort", [](ORKNET_HANDLE h) { return ORKNET_UpdateConnPort(h, 80); }},
        {"GetServerConfig", [](ORKNET_HANDLE h) { return ORKNET_GetServerConfig(h, 27, buffer, &size, 0); }},
        {"SetServerConfig", [](ORKNET_HANDLE h) { return ORKNET_SetServerConfig(h, 27, buffer, size, 0); }},
        {"GetServerConfigV2", [](ORKNET_HANDLE h) { return ORKNET_GetServerConfigV2(h, 27, buffer, &size, 0); }},
        {"SetServerConfigV2", [](ORKNET_HANDLE h) { return ORKNET_SetServerConfigV2(h, 27, buffer, size, 0); }},
        {"GetServerCapability",
         [](ORKNET_HANDLE h) { return ORKNET_GetServerCapability(h, buffer, 4, buffer, &size, "", 0); }},
        {"CheckParam", [](ORKNET_HANDLE h) { return ORKNET_CheckParam(h, 27, buffer, &size, 0, &size); }},
        {"ToDefaultParam", [](ORKNET_HANDLE h) { return ORKNET_ToDefaultParam(h); }},
        {"ToDefaultParamEx", [](ORKNET_HANDLE h) { return ORKNET_ToDefaultParamEx(h, ids, 1, ids, 1, 0); }},
        {"Reboot", [](ORKNET_HANDLE h) { return ORKNET_Reboot(h); }},
        {"PTZControl", [](ORKNET_HANDLE h) { return ORKNET_PTZControl(h, buffer); }},
        {"FormatSDCard", [](ORKNET_HANDLE h) { return ORKNET_FormatSDCard(h, 0); }},
        {"UploadFile", [](ORKNET_HANDLE h) { return ORKNET_UploadFile(h, buffer, 4, "a.bin", 0, 0); }},
        {"AlarmVoiceFileTest", [](ORKNET_HANDLE h) { return ORKNET_AlarmVoiceFileTest(h, 1); }},
        {"DelUser", [](ORKNET_HANDLE h) { return ORKNET_DelUser(h, "guest"); }},
        {"AddUser", [](ORKNET_HANDLE h) { return ORKNET_AddUser(h, buffer, 1); }},
        {"ModUser", [](ORKNET_HANDLE h) { return ORKNET_ModUser(h, buffer); }},
        {"FtpTest", [](ORKNET_HANDLE h) { return ORKNET_FtpTest(h); }},
        {"SmtpTest", [](ORKNET_HANDLE h) { return ORKNET_SmtpTest(h); }},
        {"AddVoiceFile", [](ORKNET_HANDLE h) { return ORKNET_AddVoiceFile(h, buffer, 4, "v.wav", 0, 0); }},
        {"DelVoiceFile", [](ORKNET_HANDLE h) { return ORKNET_DelVoiceFile(h, "v.wav", 0, 0); }},
        {"DelPreset", [](ORKNET_HANDLE h) { return ORKNET_DelPreset(h, buffer); }},
        {"DelTour", [](ORKNET_HANDLE h) { return ORKNET_DelTour(h, buffer); }},
        {"DelTrack", [](ORKNET_HANDLE h) { return ORKNET_DelTrack(h, buffer); }},
        {"AddHttpsFile", [](ORKNET_HANDLE h) { return ORKNET_AddHttpsFile(h, buffer, 0, "c.pem", 4, 0); }},
        {"DelHttpsFile", [](ORKNET_HANDLE h) { return ORKNET_DelHttpsFile(h, "c.pem", 0); }},
        {"RelayActiveTest", [](ORKNET_HANDLE h) { return ORKNET_RelayActiveTest(h, 1); }},
        {"RelayDeactivateTest", [](ORKNET_HANDLE h) { return ORKNET_RelayDeactivateTest(h); }},
        {"DownloadFile", [](ORKNET_HANDLE h) { return ORKNET_DownloadFile(h, "f", 0, buffer, &size, 0); }},
        {"SendTalkData", [](ORKNET_HANDLE h) { return ORKNET_SendTalkData(h, buffer, 160); }},
        {"LogoutTalk", [](ORKNET_HANDLE h) { return ORKNET_LogoutTalk(h); }},
        {"LogoutUpdate", [](ORKNET_HANDLE h) { return ORKNET_LogoutUpdate(h); }},
    };
    // A reference to the static vector, which stays valid until the program exits.
    return calls;
}

} // namespace orknet_test

#endif
