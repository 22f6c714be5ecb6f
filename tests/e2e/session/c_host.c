/*
 * A plain C host process without Qt: logs in from the main thread and from a
 * thread of its own, reads heartbeat events and logs out. Used by
 * run_c_host.sh, which checks that nothing appears on stderr.
 *
 * usage: c_host HOST PORT USER PASSWORD
 */
#include <orknet/orknet.h>

#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* Shared between the event callback and wait_online, always under g_lock. */
static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t g_changed = PTHREAD_COND_INITIALIZER;
static int g_online = 0;

static int32_t ORKNET_CALL on_event(int32_t code, void *data)
{
    (void)data;
    pthread_mutex_lock(&g_lock);
    /* Only online events are counted; every event wakes the waiter, which rechecks the count. */
    if (code == ORKNET_EVENT_ONLINE)
        ++g_online;
    pthread_cond_broadcast(&g_changed);
    pthread_mutex_unlock(&g_lock);
    return 0;
}

struct login_args {
    const char *host;
    uint16_t port;
    const char *user;
    const char *password;
    ORKNET_HANDLE handle;
    /* Read by main only after pthread_join, which orders the thread's writes before those reads. */
    int32_t result;
};

static void *login_thread(void *arg)
{
    struct login_args *a = arg;
    a->result = ORKNET_Login(a->host, a->port, a->user, a->password, 7, &a->handle);
    return NULL;
}

/* Waits until @p count online events arrived, at most @p seconds. */
static int wait_online(int count, int seconds)
{
    struct timespec deadline;
    int ok = 1;
    /* CLOCK_REALTIME, since pthread_cond_timedwait measures an absolute deadline against that
       clock by default. */
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += seconds;
    pthread_mutex_lock(&g_lock);
    /* The loop absorbs spurious wake-ups and stops at the deadline. */
    while (g_online < count && ok)
        ok = pthread_cond_timedwait(&g_changed, &g_lock, &deadline) != ETIMEDOUT;
    /* Rechecked after the loop, so an event that arrived just as the wait timed out still counts. */
    ok = g_online >= count;
    pthread_mutex_unlock(&g_lock);
    return ok;
}

int main(int argc, char **argv)
{
    struct login_args other;
    pthread_t thread;
    ORKNET_HANDLE handle = 0;
    int32_t result;

    if (argc != 5) {
        fprintf(stderr, "usage: c_host HOST PORT USER PASSWORD\n");
        return 2;
    }
    ORKNET_SetEventCallback(on_event);

    result = ORKNET_Login(argv[1], (uint16_t)atoi(argv[2]), argv[3], argv[4], 1, &handle);
    printf("login (main thread): %d\n", result);
    if (result != ORKNET_OK)
        return 1;

    other.host = argv[1];
    other.port = (uint16_t)atoi(argv[2]);
    other.user = argv[3];
    other.password = argv[4];
    other.handle = 0;
    /* -1 marks a login that never ran. */
    other.result = -1;
    if (pthread_create(&thread, NULL, login_thread, &other) != 0)
        return 1;
    pthread_join(thread, NULL);
    printf("login (own thread): %d\n", other.result);
    if (other.result != ORKNET_OK)
        return 1;

    /* C leaves the order of argument evaluation unspecified, so either session's heartbeat may
       open first. */
    printf("open heartbeat: %d %d\n", ORKNET_OpenHeartBeat(handle), ORKNET_OpenHeartBeat(other.handle));
    /* At least two online events from either session within 10 s. */
    if (!wait_online(2, 10)) {
        printf("no online events\n");
        return 1;
    }
    /* Prints at most 2, so the output does not depend on how many ticks came. */
    printf("online events: %d\n", g_online >= 2 ? 2 : g_online);
    /* Only the main thread's heartbeat is closed; the other session's keeps running until its
       logout. */
    result = ORKNET_CloseHeartBeat(handle);
    printf("close heartbeat: %d\n", result);
    if (result != ORKNET_OK)
        return 1;
    result = ORKNET_Logout(handle);
    printf("logout (main thread's session): %d\n", result);
    if (result != ORKNET_OK)
        return 1;
    result = ORKNET_Logout(other.handle);
    printf("logout (own thread's session): %d\n", result);
    if (result != ORKNET_OK)
        return 1;
    /* The handle was logged out above; the program exits 0 only if this second logout is refused
       with ORKNET_ERR_PARAM. */
    result = ORKNET_Logout(handle);
    printf("stale handle: %s\n", result == ORKNET_ERR_PARAM ? "refused" : "ACCEPTED");
    return result == ORKNET_ERR_PARAM ? 0 : 1;
}
