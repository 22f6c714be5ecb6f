/*
 * Gives one spelling for the last socket error, closing a handle and waiting on it, using Winsock
 * under _WIN32 and POSIX calls elsewhere. waitReady uses select on Windows and poll elsewhere,
 * reducing each to 1 ready, 0 time-out and -1 failure.
 */
#include "core_base/socket/native.h"

#include "base/deadline.h"

#include <cerrno>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace KELVOR::native {

#ifdef _WIN32

int lastError()
{
    return WSAGetLastError();
}

int closeHandle(SocketHandle handle)
{
    return closesocket(handle) == 0 ? 0 : -1;
}

int waitReady(SocketHandle handle, Ready what, int timeoutMs)
{
    fd_set wanted;
    fd_set failed;
    FD_ZERO(&wanted);
    FD_ZERO(&failed);
    FD_SET(handle, &wanted);
    FD_SET(handle, &failed); // a connect that failed shows here, not as writable
    // Milliseconds split into seconds and microseconds: 2500 becomes 2 s and 500,000 µs; a
    // negative time-out passes no limit instead.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    const bool reading = what == Ready::Readable;
    const int result = select(0, reading ? &wanted : nullptr, reading ? nullptr : &wanted, &failed,
                              timeoutMs < 0 ? nullptr : &limit);
    return result == SOCKET_ERROR ? -1 : (result > 0 ? 1 : 0);
}

#else

int lastError()
{
    return errno;
}

int closeHandle(SocketHandle handle)
{
    return ::close(handle);
}

int waitReady(SocketHandle handle, Ready what, int timeoutMs)
{
    // The deadline starts before the first poll, so time spent before an interruption counts
    // against the limit; a negative time-out never reads it.
    const ZARIRI::Deadline deadline(uint32_t(timeoutMs < 0 ? 0 : timeoutMs));
    // poll, not select: a handle number above FD_SETSIZE must not overrun a set.
    pollfd entry{handle, short(what == Ready::Readable ? POLLIN : POLLOUT), 0};
    int wait = timeoutMs;
    for (;;) {
        const int result = ::poll(&entry, 1, wait);
        if (result >= 0)
            return result > 0 ? 1 : 0;
        if (errno != EINTR)
            return -1;
        if (timeoutMs >= 0) {
            wait = int(deadline.remainingMs());
            // When the interruptions have used up the time, the wait ends as a time-out.
            if (wait == 0)
                return 0;
        }
    }
}

#endif

} // namespace KELVOR::native
