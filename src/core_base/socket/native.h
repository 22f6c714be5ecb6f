#ifndef ORKNET_CORE_BASE_SOCKET_NATIVE_H
#define ORKNET_CORE_BASE_SOCKET_NATIVE_H

// The few socket calls whose spelling differs between BSD sockets and
// Winsock, for the wrappers that hold a socket handle themselves (hSocket
// and the TCP channel of the device exchanges).

#include <cstdint>

namespace KELVOR {

#ifdef _WIN32
using SocketHandle = uintptr_t;
#else
using SocketHandle = int;
#endif

namespace native {

/** The value of a handle that is not open. */
#ifdef _WIN32
constexpr SocketHandle kInvalidSocket = ~SocketHandle(0);
#else
constexpr SocketHandle kInvalidSocket = -1;
#endif

/** The error number of the calling thread's last failed socket call. */
int lastError();

/** Closes @p handle. @return 0, or -1 with the error in lastError(). */
int closeHandle(SocketHandle handle);

/** What waitReady() waits for. */
enum class Ready { Readable, Writable };

/**
 * Waits until @p handle is readable (data, an end of stream or an error is
 * waiting) or writable (room in the send buffer, or a connect in progress
 * has ended either way), for at most @p timeoutMs (negative: no limit). An
 * interrupted wait goes on for what is left of the time.
 * @return 1 ready, 0 time-out, -1 failure (error in lastError()).
 */
int waitReady(SocketHandle handle, Ready what, int timeoutMs);

} // namespace native

} // namespace KELVOR

#endif
