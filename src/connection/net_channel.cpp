/*
 * Implements the TCP channel over a non-blocking native socket, with the base class as a
 * transport-less stub. Connect() resolves the host into endpoints and tries each one within a
 * single deadline, keeping the first socket that connects. Send() first flushes what earlier sends
 * left in m_pending, then writes and queues any remainder, and SendGather() and SendWithHeader()
 * join their pieces into one Send(). Receive() waits for readability before each recv. Failures
 * set m_broken, which makes isConnected() false for later calls until Close() or Connect() resets
 * it.
 */
#include "connection/net_channel.h"

#include <orknet/orknet_codes.h>

#include "base/deadline.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace ZARIRI {

// Each base operation answers ORKNET_ERR_NO_RESULT; CAppTcpClient overrides them with a real
// socket.
int32_t CNetChannel::Send(const char *, uint32_t, uint16_t, uint32_t)
{
    return ORKNET_ERR_NO_RESULT;
}

int32_t CNetChannel::SendWithHeader(const char *, const char *, uint32_t, uint16_t, uint32_t)
{
    return ORKNET_ERR_NO_RESULT;
}

int32_t CNetChannel::SendGather(const std::vector<const char *> &, const std::vector<uint32_t> &, uint16_t,
                                uint32_t)
{
    return ORKNET_ERR_NO_RESULT;
}

int32_t CNetChannel::Receive(char *, uint32_t, uint16_t, uint32_t)
{
    return ORKNET_ERR_NO_RESULT;
}

int32_t CNetChannel::Connect(const KELVOR::hSocketAddr &, uint32_t)
{
    return ORKNET_ERR_NO_RESULT;
}

namespace {

using KELVOR::SocketHandle;
using KELVOR::native::kInvalidSocket;
using KELVOR::native::Ready;

#ifdef _WIN32
constexpr int kSendFlags = 0;
using IoLength = int;
// In-progress counts as would-block, so connectWithin() waits for a pending connect instead of
// failing it.
bool wouldBlock(int error) { return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS; }
bool interrupted(int error) { return error == WSAEINTR; }
#else
#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL; // a peer that went away must not raise SIGPIPE in the host
#else
constexpr int kSendFlags = 0;
#endif
using IoLength = size_t;
bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS; }
bool interrupted(int error) { return error == EINTR; }
#endif

// A tries of 0 still gives one attempt; 3 gives 3.
int attemptsOf(uint16_t tries)
{
    return tries == 0 ? 1 : tries;
}

/** A wait in milliseconds as the system's wait takes it (never negative:
 *  that would mean "forever"). */
int waitMs(int64_t ms)
{
    // Example: 5000000000 becomes INT_MAX and -5 becomes 0.
    return int(std::clamp<int64_t>(ms, 0, INT_MAX));
}

/** A time-out in milliseconds as a Deadline takes it. */
uint32_t boundedMs(int64_t ms)
{
    // Send's budget, timeoutMs times attempts, is computed in 64 bits; 4294967295 × 3 is clamped
    // here to UINT32_MAX.
    return uint32_t(std::clamp<int64_t>(ms, 0, UINT32_MAX));
}

/** One address to connect to. */
struct Endpoint
{
    // sockaddr_storage holds either family; length tells connect() and operator== how many bytes
    // are meaningful.
    sockaddr_storage address{};
    socklen_t length = 0;

    bool operator==(const Endpoint &other) const
    {
        // Only the first length bytes are compared; storage is zero-initialised, so unused padding
        // cannot make equal addresses differ.
        return length == other.length && std::memcmp(&address, &other.address, length) == 0;
    }
};

/**
 * The addresses of @p host with @p port: the address itself when it is a
 * numeric IPv4 or IPv6 address, else what the system resolver gives, each
 * once, in its order.
 */
std::vector<Endpoint> resolve(const char *host, uint16_t port)
{
    std::vector<Endpoint> endpoints;
    // A null or empty host gives an empty list, which makes Connect() fail without trying
    // anything.
    if (!host || !*host)
        return endpoints;
    Endpoint literal;
    auto *v4 = reinterpret_cast<sockaddr_in *>(&literal.address);
    // A numeric IPv4 host skips the resolver; its port is stored in network byte order.
    if (inet_pton(AF_INET, host, &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        literal.length = sizeof(sockaddr_in);
        endpoints.push_back(literal);
        return endpoints;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    // The resolver takes the port as a decimal string, so port 80 becomes "80".
    const std::string service = std::to_string(port);
    // On a resolver failure no list was allocated, so there is nothing to free.
    if (getaddrinfo(host, service.c_str(), &hints, &found) != 0)
        return endpoints;
    for (const addrinfo *entry = found; entry; entry = entry->ai_next) {
        // Entries that would not fit the storage, or that are neither IPv4 nor IPv6, are skipped.
        if (entry->ai_addrlen > sizeof(sockaddr_storage)
            || (entry->ai_family != AF_INET && entry->ai_family != AF_INET6))
            continue;
        Endpoint endpoint;
        std::memcpy(&endpoint.address, entry->ai_addr, entry->ai_addrlen);
        endpoint.length = socklen_t(entry->ai_addrlen);
        // Duplicates are dropped so one address is not tried twice; the first occurrence keeps its
        // place.
        if (std::find(endpoints.begin(), endpoints.end(), endpoint) == endpoints.end())
            endpoints.push_back(endpoint);
    }
    // Every entry has been copied into endpoints, so the resolver's list can go.
    freeaddrinfo(found);
    return endpoints;
}

/** A non-blocking stream socket of @p family, or kInvalidSocket. */
SocketHandle openNonBlocking(int family)
{
#ifdef _WIN32
    // Windows sets non-blocking mode after creation and closes the socket if that fails.
    SocketHandle handle = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
    u_long on = 1;
    if (handle != kInvalidSocket && ioctlsocket(handle, FIONBIO, &on) != 0) {
        KELVOR::native::closeHandle(handle);
        handle = kInvalidSocket;
    }
    return handle;
#elif defined(SOCK_NONBLOCK) && defined(SOCK_CLOEXEC)
    // Non-blocking and close-on-exec are set at creation, so no other step can fail.
    const SocketHandle handle = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    return handle < 0 ? kInvalidSocket : handle;
#else
    SocketHandle handle = ::socket(family, SOCK_STREAM, 0);
    if (handle < 0)
        return kInvalidSocket;
    // Any failure setting the flags closes the socket, leaving no half-configured handle.
    const int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0 || fcntl(handle, F_SETFL, flags | O_NONBLOCK) < 0 || fcntl(handle, F_SETFD, FD_CLOEXEC) < 0) {
        KELVOR::native::closeHandle(handle);
        return kInvalidSocket;
    }
#ifdef SO_NOSIGPIPE
    const int on = 1;
    // Where the option exists it stops a write to a vanished peer from raising SIGPIPE.
    setsockopt(handle, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    return handle;
#endif
}

/** Connects @p handle to @p endpoint within @p timeoutMs. */
bool connectWithin(SocketHandle handle, const Endpoint &endpoint, uint32_t timeoutMs)
{
    // A non-blocking connect can still succeed at once, for example to a local address.
    if (::connect(handle, reinterpret_cast<const sockaddr *>(&endpoint.address), endpoint.length) == 0)
        return true;
    // Any error other than in-progress or interrupted fails this endpoint immediately.
    if (!wouldBlock(KELVOR::native::lastError()) && !interrupted(KELVOR::native::lastError()))
        return false;
    // Writability only means the attempt has finished; time-out or wait error fails it.
    if (KELVOR::native::waitReady(handle, Ready::Writable, waitMs(timeoutMs)) != 1)
        return false;
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the attempt's outcome, and 0 means connected.
    return getsockopt(handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &length) == 0 && error == 0;
}

} // namespace

std::unique_ptr<CAppTcpClient> openChannel(const QByteArray &host, uint16_t port, uint32_t timeoutMs)
{
    // These are rejected before any object or socket is created.
    if (host.isEmpty() || port == 0)
        return nullptr;
    KELVOR::hSocketAddr address;
    address.SetIp(host.constData());
    address.SetPort(port);
    auto channel = std::make_unique<CAppTcpClient>();
    // On failure the channel is destroyed here and its destructor closes any socket.
    if (channel->Connect(address, timeoutMs) != ORKNET_OK)
        return nullptr;
    return channel;
}

CAppTcpClient::CAppTcpClient(QObject *parent) : CNetChannel(parent) {}

CAppTcpClient::~CAppTcpClient()
{
    // Destruction closes the socket and drops any pending bytes.
    Close();
}

bool CAppTcpClient::isConnected() const
{
    // A peer seen closing or a failed call makes this false even while the socket is still open.
    return m_socket != kInvalidSocket && !m_broken;
}

int32_t CAppTcpClient::Connect(const KELVOR::hSocketAddr &address, uint32_t timeoutMs)
{
    // Close() resets the socket, m_broken and m_pending, so a channel can connect again.
    Close();
    // All candidates share one deadline: with 3000 ms, a first endpoint that fails after 2000 ms
    // leaves 1000 ms for the next.
    const Deadline deadline(timeoutMs);
    // A name may resolve to several addresses: try them in turn within the
    // one time-out.
    for (const Endpoint &candidate : resolve(address.Ip(), address.Port())) {
        const uint32_t remaining = deadline.remainingMs();
        // Once the deadline has passed, the remaining endpoints are not tried.
        if (remaining == 0)
            break;
        const SocketHandle handle = openNonBlocking(candidate.address.ss_family);
        // A socket that cannot be opened for this family moves on to the next endpoint.
        if (handle == kInvalidSocket)
            continue;
        if (connectWithin(handle, candidate, remaining)) {
            m_socket = handle;
            m_peer = address;
            return ORKNET_OK;
        }
        // Only a connected handle is kept; each failed one is closed before the next try.
        KELVOR::native::closeHandle(handle);
    }
    // An unresolvable host ends up here too, with an empty candidate list.
    return ORKNET_ERR_FAILED;
}

void CAppTcpClient::Close()
{
    if (m_socket != kInvalidSocket)
        KELVOR::native::closeHandle(m_socket);
    m_socket = kInvalidSocket;
    m_broken = false;
    m_pending.clear();
}

int64_t CAppTcpClient::writeSome(const char *data, int64_t length)
{
    // send() on Windows takes an int length, so at most INT_MAX bytes go per call; callers loop
    // over the rest.
    const IoLength chunk = IoLength(std::min<int64_t>(length, INT_MAX));
    for (;;) {
        // The kernel may take fewer bytes than offered; the caller handles the remainder.
        const auto written = ::send(m_socket, data, chunk, kSendFlags);
        if (written >= 0)
            return int64_t(written);
        const int error = KELVOR::native::lastError();
        if (interrupted(error))
            continue;
        // Would-block means no room yet: 0 bytes, with the connection still usable.
        if (wouldBlock(error))
            return 0;
        // Any other error marks the channel broken, so later sends fail and receives give -1.
        m_broken = true;
        return -1;
    }
}

bool CAppTcpClient::flushPending(int64_t ms, bool stallOnly)
{
    // With stallOnly the deadline restarts after each write that makes progress, so ms bounds a
    // stall rather than the whole flush: at 1000 ms, a device taking bytes every 800 ms never
    // times out.
    Deadline deadline(boundedMs(ms));
    while (!m_pending.isEmpty()) {
        const uint32_t remaining = deadline.remainingMs();
        if (remaining == 0)
            return false;
        const int ready = KELVOR::native::waitReady(m_socket, Ready::Writable, waitMs(remaining));
        if (ready < 0) {
            m_broken = true;
            return false;
        }
        // A wait that timed out loops back to the remaining-time check, which ends the flush.
        if (ready == 0)
            continue;
        const int64_t written = writeSome(m_pending.constData(), m_pending.size());
        if (written < 0)
            return false;
        if (written > 0) {
            // Only the bytes the kernel took are removed, so the rest keeps its order at the
            // front.
            m_pending.remove(0, int(written));
            if (stallOnly)
                deadline = Deadline(boundedMs(ms));
        }
    }
    return true;
}

int32_t CAppTcpClient::Send(const char *data, uint32_t length, uint16_t tries, uint32_t timeoutMs)
{
    // Lengths over INT32_MAX are refused because the result is the count as an int32_t.
    if (!data || length == 0 || length > uint32_t(INT32_MAX) || !isConnected())
        return ORKNET_ERR_FAILED;
    // What earlier sends left (a device that reads slowly) goes out first:
    // a device that takes nothing for the whole time-out budget fails the send.
    if (!flushPending(int64_t(timeoutMs) * attemptsOf(tries), true))
        return ORKNET_ERR_FAILED;
    // The first write goes straight to the kernel without waiting for room.
    const int64_t written = writeSome(data, length);
    if (written < 0)
        return ORKNET_ERR_FAILED;
    if (written < int64_t(length)) {
        try {
            // If storing the remainder throws bad_alloc, the send reports failure.
            m_pending.append(data + written, int(length - written));
        } catch (const std::bad_alloc &) {
            return ORKNET_ERR_FAILED;
        }
        // Wait, within the time-out, until the rest has gone too, so that a
        // Close() right after a send does not throw data away; what is still
        // left then goes out first at the next send.
        flushPending(timeoutMs, false);
        // A flush that merely ran out of time still reports the full length; only a broken
        // connection fails the send.
        if (m_broken)
            return ORKNET_ERR_FAILED;
    }
    // The count is every byte accepted, including any still waiting in m_pending.
    return int32_t(length);
}

int32_t CAppTcpClient::SendGather(const std::vector<const char *> &pieces, const std::vector<uint32_t> &lengths,
                                  uint16_t tries, uint32_t timeoutMs)
{
    // Extra entries in the longer list are ignored; three pieces with two lengths use two.
    const size_t count = std::min(pieces.size(), lengths.size());
    uint64_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += pieces[i] ? lengths[i] : 0;
    // Capping below INT32_MAX keeps int(total) + 1 from overflowing in reserve().
    if (total == 0 || total >= uint64_t(INT32_MAX))
        return ORKNET_ERR_FAILED;
    // Joining gives one Send(), so header and data are queued and flushed as one stream and are
    // never split across separate sends.
    QByteArray joined;
    try {
        joined.reserve(int(total) + 1);
        for (size_t i = 0; i < count; ++i) {
            if (pieces[i] && lengths[i] != 0)
                joined.append(pieces[i], int(lengths[i]));
        }
    } catch (const std::bad_alloc &) {
        return ORKNET_ERR_FAILED;
    }
    return Send(joined.constData(), uint32_t(joined.size()), tries, timeoutMs);
}

int32_t CAppTcpClient::SendWithHeader(const char *header, const char *data, uint32_t dataLength, uint16_t tries,
                                      uint32_t timeoutMs)
{
    // The header always counts kStreamHeaderLength bytes; a null data pointer contributes nothing.
    return SendGather({header, data}, {kStreamHeaderLength, dataLength}, tries, timeoutMs);
}

int32_t CAppTcpClient::Receive(char *buffer, uint32_t capacity, uint16_t tries, uint32_t timeoutMs)
{
    // A peer that answered and closed at once leaves its reply in the
    // kernel: that reply is still read; the end of the stream after it ends
    // the connection.
    if (!buffer || capacity == 0 || !isConnected())
        return -1;
    // Capping the capacity keeps received small enough to be returned as an int32_t.
    const uint32_t limit = std::min<uint32_t>(capacity, uint32_t(INT32_MAX));
    uint32_t received = 0;
    // What a failed attempt gives back: the bytes already read are never lost.
    const auto ending = [&](int32_t nothing) { return received > 0 ? int32_t(received) : nothing; };
    for (int attempt = 0;;) {
        const int ready = KELVOR::native::waitReady(m_socket, Ready::Readable, waitMs(timeoutMs));
        // A time-out leaves the connection usable; only errors and a closed peer mark it broken.
        if (ready == 0)
            return ending(-2);
        if (ready < 0) {
            m_broken = true;
            return ending(-1);
        }
        const auto got = ::recv(m_socket, buffer + received, IoLength(limit - received), 0);
        // recv() returning 0 is the peer's orderly close; bytes already read are still returned.
        if (got == 0) {
            m_broken = true; // the peer closed its side
            return ending(-2);
        }
        if (got < 0) {
            const int error = KELVOR::native::lastError();
            // An interrupted or spurious wake retries without using up an attempt.
            if (interrupted(error) || wouldBlock(error))
                continue;
            m_broken = true;
            return ending(-1);
        }
        received += uint32_t(got);
        // Each successful recv uses one attempt; with tries 1 the call returns whatever the first
        // read got.
        if (++attempt >= attemptsOf(tries) || received >= limit)
            return int32_t(received);
    }
}

} // namespace ZARIRI
