/*
 * orknet from C: log in to a camera, read its clock, set it to this
 * computer's time (UTC), read its identity, log out.
 *
 * usage: orknet_example HOST PORT USER      (the password in ORKNET_PASSWORD)
 *
 * Build against an installed orknet:
 *   cc orknet_example.c $(pkg-config --cflags --libs orknet) -o orknet_example
 * or with CMake: find_package(orknet) and link orknet::orknet (see
 * CMakeLists.txt beside this file).
 */
#define _POSIX_C_SOURCE 200809L /* gmtime_r */

#include <orknet/orknet.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static void print_time(const char *what, const ParamTime *t)
{
    printf("%s: %04d-%02d-%02d %02d:%02d:%02d\n", what, 1900 + t->year, t->month, t->day, t->hour, t->minute,
           t->second & 0x3f);
}

/* Reads the record of @p type into @p record; on failure says so and logs out. */
static int get_record(ORKNET_HANDLE session, uint32_t type, void *record, uint32_t size, const char *what)
{
    const int32_t result = ORKNET_GetServerConfig(session, type, record, &size, 0);
    if (result == ORKNET_OK)
        return 1;
    fprintf(stderr, "reading %s failed: 0x%08x\n", what, (unsigned)result);
    ORKNET_Logout(session);
    return 0;
}

int main(int argc, char **argv)
{
    const char *password = getenv("ORKNET_PASSWORD");
    ORKNET_HANDLE session = 0;
    ParamTime clock;
    ParamDeviceInfo info;
    int32_t result;
    time_t now;
    struct tm utc;

    if (argc != 4 || !password) {
        fprintf(stderr, "usage: ORKNET_PASSWORD=... orknet_example HOST PORT USER\n");
        return 2;
    }
    result = ORKNET_Login(argv[1], (uint16_t)atoi(argv[2]), argv[3], password, 0, &session);
    if (result != ORKNET_OK) {
        fprintf(stderr, "login failed: 0x%08x\n", (unsigned)result);
        return 1;
    }
    printf("logged in with orknet %s, session %u\n", ORKNET_VERSION_STRING, (unsigned)session);

    /* Read the clock: every call takes the record, a pointer to its size and
     * the channel word (0: the device itself). */
    memset(&clock, 0, sizeof clock);
    if (!get_record(session, ORKNET_CFG_TIME, &clock, sizeof clock, "the clock"))
        return 1;
    print_time("device time", &clock);

    /* Set it to this computer's time. The year counts from 1900; the two high
     * bits of the seconds byte are the device's and stay as read. */
    now = time(NULL);
    gmtime_r(&now, &utc);
    clock.year = (uint8_t)utc.tm_year;
    clock.month = (uint8_t)(utc.tm_mon + 1);
    clock.day = (uint8_t)utc.tm_mday;
    clock.hour = (uint8_t)utc.tm_hour;
    clock.minute = (uint8_t)utc.tm_min;
    clock.second = (uint8_t)((clock.second & 0xc0) | utc.tm_sec);
    ORKNET_SetServerConfig(session, ORKNET_CFG_TIME, &clock, sizeof clock, 0);
    /* A set returns ORKNET_OK whatever the device answered: read it back. */
    if (!get_record(session, ORKNET_CFG_TIME, &clock, sizeof clock, "the clock"))
        return 1;
    if (clock.year != (uint8_t)utc.tm_year || clock.month != utc.tm_mon + 1 || clock.day != utc.tm_mday) {
        fprintf(stderr, "the device did not take the time\n");
        ORKNET_Logout(session);
        return 1;
    }
    print_time("set to", &clock);

    memset(&info, 0, sizeof info);
    if (!get_record(session, ORKNET_CFG_DEVICEINFO, &info, sizeof info, "the device info"))
        return 1;
    printf("device: %.32s, serial %.24s, MAC %02x:%02x:%02x:%02x:%02x:%02x, firmware %.48s\n", info.name, info.serial,
           info.mac_addr[0], info.mac_addr[1], info.mac_addr[2], info.mac_addr[3], info.mac_addr[4], info.mac_addr[5],
           info.version);

    result = ORKNET_Logout(session);
    printf("logged out: %d\n", (int)result);
    return result == ORKNET_OK ? 0 : 1;
}
