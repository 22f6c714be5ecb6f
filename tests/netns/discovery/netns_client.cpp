// The library side of the namespace tests, through liborknet.so as the
// calling tool uses it. Reports on stdout, one line each:
//   search ADDRESS DURATION_MS RUN_MS [--no-stop | --summary | --stop-in-callback | --start-in-callback]:
//     start RESULT
//     event MS_SINCE_START LATE HEX-OF-RECORD   (LATE 1: raised after the stop returned)
//     callback-stop RESULT                      (--stop-in-callback: the event function's own stop)
//     callback-start RESULT                     (--start-in-callback: a start from the event function
//                                                while the program's stop waits for that function)
//     stopped MS_SINCE_START
//     summary EVENTS LAST_EVENT_MS              (--summary: counts instead of event lines)
//     end
//   broadcast KIND MAC [--v2] [--mode N] [--ip A --gateway A --mask A --dns1 A --dns2 A --ipdhcp N --dnsdhcp N]:
//     result RESULT
// KIND: modify-ip, reboot, reset, all-subnet.

#include <orknet/orknet.h>

#include "namespace_guard.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_print;
Clock::time_point g_start;
std::atomic<bool> g_stopped{false};
bool g_summaryOnly = false;
bool g_stopInCallback = false;
bool g_startInCallback = false;
std::atomic<bool> g_callbackStopped{false};
std::atomic<bool> g_callbackEntered{false};
std::atomic<long> g_events{0};
std::atomic<long long> g_lastEventMs{0};

long long sinceStart()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_start).count();
}

int32_t ORKNET_CALL onEvent(int32_t code, void *data)
{
    if (code != ORKNET_EVENT_DEVICE_FOUND || !data)
        return 0;
    const bool late = g_stopped.load();
    if (g_summaryOnly) {
        ++g_events;
        g_lastEventMs.store(sinceStart());
        return 0;
    }
    const auto *bytes = static_cast<const unsigned char *>(data);
    std::string hex;
    for (size_t i = 0; i < sizeof(DeviceInfoRecord); ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        hex += pair;
    }
    {
        std::lock_guard<std::mutex> lock(g_print);
        std::printf("event %lld %d %s\n", sinceStart(), late ? 1 : 0, hex.c_str());
        std::fflush(stdout);
    }
    // The first device found ends the search, from the event function itself.
    if (g_stopInCallback && !g_callbackStopped.exchange(true)) {
        const int32_t result = ORKNET_StopSearchDevice();
        std::lock_guard<std::mutex> lock(g_print);
        std::printf("callback-stop %d\n", result);
        std::fflush(stdout);
    }
    // The first device found starts another search, once the program's own
    // stop is under way and waiting for this function to return.
    if (g_startInCallback && !g_callbackEntered.exchange(true)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const int32_t result = ORKNET_StartSearchDevice("0.0.0.0", 60000, 0, 0);
        std::lock_guard<std::mutex> lock(g_print);
        std::printf("callback-start %d\n", result);
        std::fflush(stdout);
    }
    return 0;
}

bool parseMac(const char *text, uint8_t mac[6])
{
    unsigned v[6];
    if (std::sscanf(text, "%x:%x:%x:%x:%x:%x", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        mac[i] = uint8_t(v[i]);
    return true;
}

void copyText(char (&field)[16], const char *text)
{
    // The whole field when the text fills it: no terminator then, as a caller may pass it.
    const size_t length = strnlen(text, sizeof field);
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, length);
}

int search(int argc, char **argv)
{
    if (argc < 5)
        return 2;
    const bool noStop = argc > 5 && std::strcmp(argv[5], "--no-stop") == 0;
    g_summaryOnly = argc > 5 && std::strcmp(argv[5], "--summary") == 0;
    g_stopInCallback = argc > 5 && std::strcmp(argv[5], "--stop-in-callback") == 0;
    g_startInCallback = argc > 5 && std::strcmp(argv[5], "--start-in-callback") == 0;
    ORKNET_SetEventCallback(onEvent);
    g_start = Clock::now();
    const int32_t result = ORKNET_StartSearchDevice(argv[2], uint32_t(std::atoi(argv[3])), 0, 0);
    {
        std::lock_guard<std::mutex> lock(g_print);
        std::printf("start %d\n", result);
        std::fflush(stdout);
    }
    const auto runUntil = Clock::now() + std::chrono::milliseconds(std::atoi(argv[4]));
    while (Clock::now() < runUntil && !(g_startInCallback && g_callbackEntered.load()))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (noStop) {
        // Leave it to the library's unload to stop and join the search.
        std::printf("exit\n");
        std::fflush(stdout);
        return 0;
    }
    ORKNET_StopSearchDevice();
    g_stopped.store(true);
    {
        std::lock_guard<std::mutex> lock(g_print);
        std::printf("stopped %lld\n", sinceStart());
        std::fflush(stdout);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (g_summaryOnly)
        std::printf("summary %ld %lld\n", g_events.load(), g_lastEventMs.load());
    std::printf("end\n");
    return 0;
}

int broadcast(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const std::string kind = argv[2];
    uint8_t mac[6];
    if (!parseMac(argv[3], mac))
        return 2;
    bool v2 = false;
    uint8_t mode = 0;
    NetAddressRecord address{};
    std::memcpy(address.mac, mac, 6);
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--v2") {
            v2 = true;
            continue;
        }
        ++i;
        if (option == "--mode")
            mode = uint8_t(std::atoi(value));
        else if (option == "--ip")
            copyText(address.ip, value);
        else if (option == "--gateway")
            copyText(address.gateway, value);
        else if (option == "--mask")
            copyText(address.submask, value);
        else if (option == "--dns1")
            copyText(address.dns1, value);
        else if (option == "--dns2")
            copyText(address.dns2, value);
        else if (option == "--ipdhcp")
            address.ipDhcp = uint8_t(std::atoi(value));
        else if (option == "--dnsdhcp")
            address.dnsDhcp = uint8_t(std::atoi(value));
        else
            return 2;
    }
    int32_t result = ORKNET_ERR_PARAM;
    if (kind == "modify-ip")
        result = v2 ? ORKNET_ModifyIPBroadcastV2(0, 0, &address) : ORKNET_ModifyIPBroadcast(0, 0, &address);
    else if (kind == "reboot")
        result = v2 ? ORKNET_RebootBroadcastV2(0, 0, mac) : ORKNET_RebootBroadcast(0, 0, mac);
    else if (kind == "reset")
        result = v2 ? ORKNET_ToDefaultParamBroadcastV2(0, 0, mac) : ORKNET_ToDefaultParamBroadcast(0, 0, mac);
    else if (kind == "all-subnet")
        result = v2 ? ORKNET_AllSubnetBroadcastV2(0, 0, mac, mode) : ORKNET_AllSubnetBroadcast(0, 0, mac, mode);
    else
        return 2;
    std::printf("result %d\n", result);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!netns_guard::requireTestNamespace("netns_client"))
        return 3;
    const std::string command = argc > 1 ? argv[1] : "";
    const int status = command == "search" ? search(argc, argv) : command == "broadcast" ? broadcast(argc, argv) : 2;
    if (status == 2)
        std::fprintf(stderr, "usage: netns_client search ADDRESS DURATION_MS RUN_MS | broadcast KIND MAC [...]\n");
    return status;
}
