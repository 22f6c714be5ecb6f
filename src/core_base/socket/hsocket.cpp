/*
 * Wraps one native socket handle: Create opens it, the bind, join, send and receive methods build
 * the native address structures and make the calls, and Close or the destructor releases it.
 * Nearly every call runs through wrapped, which returns -1 without calling while a sticky error is
 * set and otherwise passes the result on, reporting a failure through LogSocketError and logError.
 * Only a stream socket stores that sticky error, and only for errors that are not quiet, so it
 * stops at such a failure until Create clears it. Lookups go through resolve, and the getaddrinfo
 * list it fills is freed by AddrInfoList.
 */
#include "core_base/socket/hsocket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <process.h>
#else
#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace KELVOR {

namespace {

using native::closeHandle;
using native::lastError;
constexpr SocketHandle kInvalid = native::kInvalidSocket;

#ifdef _WIN32
int currentPid() { return _getpid(); }
using OptionLength = int;
#else
int currentPid() { return int(getpid()); }
using OptionLength = socklen_t;
#endif

// Errors that are part of normal operation and not worth a line.
bool isQuietError(int errorNumber)
{
#ifdef _WIN32
    return errorNumber == WSAEADDRINUSE || errorNumber == WSAECONNRESET;
#else
    // A quiet error returns before the sticky error is set too, so a stream socket whose peer
    // reset the connection or broke the pipe still accepts later wrapped calls.
    return errorNumber == EADDRINUSE || errorNumber == ECONNRESET || errorNumber == EPIPE
        || errorNumber == ENOENT;
#endif
}

// The C library's text of an error number, thread-safe on either strerror_r.
const char *errorText(int errorNumber, char *buffer, std::size_t size)
{
#ifdef _WIN32
    strerror_s(buffer, size, errorNumber);
    return buffer;
#else
    // strerror_r comes in two forms, one returning an int (0 means the text is in the buffer) and
    // one returning the text pointer, which may not be the buffer; overloading on the return type
    // picks the matching handling when compiling.
    struct Pick {
        static const char *from(int result, const char *buffer) { return result == 0 ? buffer : "Unknown error"; }
        static const char *from(const char *result, const char *) { return result; }
    };
    buffer[0] = '\0';
    return Pick::from(strerror_r(errorNumber, buffer, size), buffer);
#endif
}

// Owns the getaddrinfo list, so each early return of a caller frees it; a null list, as resolve
// leaves after a failure, is skipped.
struct AddrInfoList
{
    addrinfo *list = nullptr;
    ~AddrInfoList()
    {
        if (list)
            freeaddrinfo(list);
    }
};

} // namespace

// IPv6 selects AF_INET6 and any other version AF_INET; the handle starts invalid, so Close in the
// destructor does nothing until Create has succeeded.
hSocket::hSocket(int ipVersion, int sockType)
    : m_handle(kInvalid)
    , m_ipVersion(ipVersion)
    , m_family(ipVersion == IPv6 ? AF_INET6 : AF_INET)
    , m_sockType(sockType)
{
}

hSocket::~hSocket()
{
    Close();
}

bool hSocket::IsOpen() const
{
    return m_handle != kInvalid;
}

void hSocket::logError(const char *func, int errorNumber, const char *text)
{
    if (isQuietError(errorNumber))
        return;
    char line[320];
    std::snprintf(line, sizeof line, "socket error!! errorno=%d(%s),func=%s,pid=%d,socket=%d", errorNumber, text,
                  func, currentPid(), int(m_handle));
    // Standard error: a host program's standard output stays its own.
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
    // Datagram sockets never store the error, so one failed send or receive does not stop the
    // next.
    if (m_sockType == Stream)
        m_stickyError = errorNumber;
}

void hSocket::LogSocketError(const char *func)
{
    // The error number is read first, before any other call can overwrite it.
    const int errorNumber = lastError();
    char text[160];
    logError(func, errorNumber, errorText(errorNumber, text, sizeof text));
}

template <class Call>
int hSocket::wrapped(const char *name, Call &&call, bool zeroFails)
{
    // While the sticky error is set, the call is not made and nothing is logged again.
    if (m_stickyError != 0)
        return -1;
    const int result = int(call());
    // With zeroFails, as the send calls use it, zero bytes also counts as a failure and is logged;
    // recv passes false, so an empty read goes unlogged.
    if (result < 0 || (zeroFails && result == 0))
        LogSocketError(name);
    return result;
}

int hSocket::setOption(int level, int option, int value)
{
    return wrapped("setsockopt", [&] {
        // The option value goes by address, cast to char for the Winsock signature, with sizeof
        // int as its length.
        return setsockopt(m_handle, level, option, reinterpret_cast<const char *>(&value), sizeof value);
    });
}

// getaddrinfo reports through its own codes, not the socket error: those go
// into the line (with their own text) so that a resolution failure is seen.
int hSocket::resolve(const char *host, uint16_t port, int flags, addrinfo **result)
{
    if (m_stickyError != 0)
        return -1;
    char service[8];
    // A port is at most 65535, five digits, so the text and its terminator fit in eight bytes.
    std::snprintf(service, sizeof service, "%u", unsigned(port));
    addrinfo hints{};
    hints.ai_flags = flags;
    hints.ai_family = m_family;
    hints.ai_socktype = m_sockType == Stream ? SOCK_STREAM : SOCK_DGRAM;
    // A null or empty host reaches getaddrinfo as null, which with AI_PASSIVE yields the wildcard
    // address; BindAddress relies on this for IPv6.
    const int code = getaddrinfo(host && *host ? host : nullptr, service, &hints, result);
    if (code != 0) {
        *result = nullptr;
#ifdef _WIN32
        LogSocketError("getaddrinfo");
#else
        // EAI_SYSTEM means the cause is in the socket error, so that is read; other codes are
        // logged with their own number and gai_strerror text.
        if (code == EAI_SYSTEM)
            LogSocketError("getaddrinfo");
        else
            logError("getaddrinfo", code, gai_strerror(code));
#endif
        return -1;
    }
    return 0;
}

bool hSocket::Create()
{
    // Closing first means a second Create opens a fresh handle instead of losing the old one.
    Close();
    const int type = m_sockType == Stream ? SOCK_STREAM : SOCK_DGRAM;
#ifdef SOCK_CLOEXEC
    // SOCK_CLOEXEC, where defined, keeps the handle from passing to programs the process executes.
    m_handle = socket(m_family, type | SOCK_CLOEXEC, 0);
#else
    m_handle = socket(m_family, type, 0);
#endif
    if (m_handle == kInvalid) {
        LogSocketError("open");
        return false;
    }
    // The sticky error is cleared only once a handle exists; a failed open instead records its own
    // error on a stream socket.
    m_stickyError = 0;
    if (m_sockType == Stream) {
        // The option results are not checked; Create returns true once the handle is open.
        setOption(IPPROTO_TCP, TCP_NODELAY, 1);
        setOption(SOL_SOCKET, SO_KEEPALIVE, 1);
#ifdef TCP_KEEPIDLE
        setOption(IPPROTO_TCP, TCP_KEEPIDLE, 3);
#endif
#ifdef TCP_KEEPINTVL
        setOption(IPPROTO_TCP, TCP_KEEPINTVL, 3);
#endif
    }
    return true;
}

bool hSocket::Close()
{
    if (m_handle != kInvalid) {
        closeHandle(m_handle);
        m_handle = kInvalid;
    }
    return true;
}

bool hSocket::SetReuseAddress(bool on)
{
    return setOption(SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0) >= 0;
}

bool hSocket::SetBroadcast(bool on)
{
    return setOption(SOL_SOCKET, SO_BROADCAST, on ? 1 : 0) >= 0;
}

bool hSocket::BindAddress(const hSocketAddr &address)
{
    // Reuse is switched on before the bind, so the bind can take a port that another socket with
    // reuse still holds.
    SetReuseAddress(true);
    if (m_ipVersion == IPv4) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(address.Port());
        // Text that inet_pton cannot read as dotted IPv4, the empty text included, leaves
        // INADDR_NONE as the address.
        if (inet_pton(AF_INET, address.Ip(), &local.sin_addr) != 1)
            local.sin_addr.s_addr = INADDR_NONE;
        // This bind goes straight to the system, so it ignores the sticky error and a failure is
        // not logged.
        return bind(m_handle, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0;
    }
    if (m_ipVersion == IPv6) {
        AddrInfoList found;
        // The IPv6 branch binds the wildcard address on the given port; address.Ip() plays no part
        // here.
        if (resolve(nullptr, address.Port(), AI_PASSIVE, &found.list) != 0)
            return false;
        return bind(m_handle, found.list->ai_addr, OptionLength(found.list->ai_addrlen)) == 0;
    }
    // Any other version returns true without binding.
    return true;
}

bool hSocket::BindLocal(const char *address, uint16_t port)
{
    if (!address)
        return false;
    AddrInfoList found;
    if (resolve(address, port, AI_PASSIVE, &found.list) != 0)
        return false;
    // Only the first entry of the resolved list is tried.
    return wrapped("bind", [&] {
               return bind(m_handle, found.list->ai_addr, OptionLength(found.list->ai_addrlen));
           }) == 0;
}

bool hSocket::JoinGroup(const hSocketAddr &address, bool useInterface)
{
    if (m_ipVersion == IPv4) {
        ip_mreq request{};
        inet_pton(AF_INET, address.Group(), &request.imr_multiaddr);
        // Without useInterface, the membership uses any interface and the system chooses.
        request.imr_interface.s_addr = htonl(INADDR_ANY);
        if (useInterface) {
            // With useInterface, Ip() becomes both the membership interface and the outgoing
            // multicast interface; if setting the outgoing one fails, the group is not joined.
            inet_pton(AF_INET, address.Ip(), &request.imr_interface);
            const in_addr outgoing = request.imr_interface;
            if (wrapped("setsockopt", [&] {
                    return setsockopt(m_handle, IPPROTO_IP, IP_MULTICAST_IF,
                                      reinterpret_cast<const char *>(&outgoing), sizeof outgoing);
                }) < 0)
                return false;
        }
        return wrapped("setsockopt", [&] {
                   return setsockopt(m_handle, IPPROTO_IP, IP_ADD_MEMBERSHIP,
                                     reinterpret_cast<const char *>(&request), sizeof request);
               }) >= 0;
    }
    if (m_ipVersion == IPv6) {
        AddrInfoList found;
        if (resolve(address.Group(), address.Port(), 0, &found.list) != 0)
            return false;
        const auto *group = reinterpret_cast<const sockaddr_in6 *>(found.list->ai_addr);
        ipv6_mreq request{};
        request.ipv6mr_multiaddr = group->sin6_addr;
        // The interface is the scope id of the resolved group: a group text with a scope suffix
        // yields that interface's index, and one without gives 0, which leaves the choice to the
        // system.
        request.ipv6mr_interface = group->sin6_scope_id;
        return wrapped("setsockopt", [&] {
                   return setsockopt(m_handle, IPPROTO_IPV6, IPV6_JOIN_GROUP,
                                     reinterpret_cast<const char *>(&request), sizeof request);
               }) >= 0;
    }
    return true;
}

int hSocket::SendToAddress(const void *buffer, int length, const hSocketAddr &address)
{
    AddrInfoList found;
    // AI_NUMERICHOST rules out name lookup, so a host name fails here; a negative length is
    // refused before it is turned into a size below.
    if (length < 0 || resolve(address.Ip(), address.Port(), AI_PASSIVE | AI_NUMERICHOST, &found.list) != 0)
        return -1;
#if defined(__linux__)
    // This path needs Linux, an IPv4 socket and a nonzero interface index from SetSendSource.
    if (m_sendIfIndex != 0 && m_family == AF_INET) {
        // Leave through the chosen interface with the chosen source address,
        // whatever the socket is bound to and whatever the routes say.
        iovec piece{const_cast<void *>(buffer), std::size_t(length)};
        // The buffer is sized by CMSG_SPACE and aligned for cmsghdr, so CMSG_FIRSTHDR and
        // CMSG_DATA land on valid offsets.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr message{};
        message.msg_name = found.list->ai_addr;
        message.msg_namelen = found.list->ai_addrlen;
        message.msg_iov = &piece;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_ifindex = int(m_sendIfIndex);
        // A zero source from SetSendSource lets the kernel choose the source address while the
        // interface stays fixed.
        info.ipi_spec_dst.s_addr = m_sendSource;
        // memcpy is used because CMSG_DATA need not be aligned for in_pktinfo.
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
        const int sent = wrapped("sendmsg", [&] { return sendmsg(m_handle, &message, 0); }, true);
        return sent < 1 ? -1 : sent;
    }
#endif
    const int sent = wrapped("sendto", [&] {
        return sendto(m_handle, static_cast<const char *>(buffer), length, 0, found.list->ai_addr,
                      OptionLength(found.list->ai_addrlen));
    }, true);
    return sent < 1 ? -1 : sent;
}

int hSocket::ReceiveWait(void *buffer, int capacity, int timeoutMs, bool noWait)
{
    // With noWait, recv is called at once without checking readiness.
    if (!noWait) {
        const int ready = wrapped("select",
                                  [&] { return native::waitReady(m_handle, native::Ready::Readable, timeoutMs); });
        if (ready < 0)
            return -1;
        // A time-out returns -2, distinct from -1, so a caller can tell an idle wait from a
        // failure.
        if (ready == 0)
            return -2;
    }
    const int received = wrapped("recv", [&] {
        // A negative capacity is clamped to zero before the call.
        return recv(m_handle, static_cast<char *>(buffer), capacity < 0 ? 0 : capacity, 0);
    });
    // Zero bytes, whether an orderly end of stream or an empty datagram, also becomes -1.
    return received < 1 ? -1 : received;
}

int hSocket::ReceiveWaitInfo(void *buffer, int capacity, int timeoutMs, hDatagramInfo *info)
{
    const int ready = wrapped("select",
                              [&] { return native::waitReady(m_handle, native::Ready::Readable, timeoutMs); });
    if (ready < 0)
        return -1;
    if (ready == 0)
        return -2;
    // Zero-filled, so a sender the kernel did not fill in has family 0 and leaves found.source
    // empty.
    sockaddr_storage sender{};
    int received;
    hDatagramInfo found;
#if defined(__linux__)
    iovec piece{buffer, std::size_t(capacity < 0 ? 0 : capacity)};
    // The 64 extra bytes leave room for other control messages ahead of IP_PKTINFO, which the loop
    // below skips.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo)) + 64] = {};
    msghdr message{};
    message.msg_name = &sender;
    message.msg_namelen = sizeof sender;
    message.msg_iov = &piece;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    received = wrapped("recvmsg", [&] { return recvmsg(m_handle, &message, 0); });
    if (received >= 0) {
        // IP_PKTINFO entries appear only after SetPacketInfo(true); if several appear, the last
        // one's values stay.
        for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_PKTINFO)
                continue;
            in_pktinfo packet;
            std::memcpy(&packet, CMSG_DATA(header), sizeof packet);
            found.ifIndex = uint32_t(packet.ipi_ifindex);
            // ipi_addr is the destination from the packet header, which can be a unicast, group or
            // broadcast address.
            inet_ntop(AF_INET, &packet.ipi_addr, found.destination, sizeof found.destination);
        }
    }
#else
    OptionLength senderLength = sizeof sender;
    received = wrapped("recvfrom", [&] {
        return recvfrom(m_handle, static_cast<char *>(buffer), capacity < 0 ? 0 : capacity, 0,
                        reinterpret_cast<sockaddr *>(&sender), &senderLength);
    });
#endif
    // An empty datagram also gives -1, and the collected info is dropped.
    if (received < 1)
        return -1;
    // Other families leave the source empty and the port 0.
    if (sender.ss_family == AF_INET) {
        const auto *from = reinterpret_cast<const sockaddr_in *>(&sender);
        inet_ntop(AF_INET, &from->sin_addr, found.source, sizeof found.source);
        found.sourcePort = ntohs(from->sin_port);
    } else if (sender.ss_family == AF_INET6) {
        const auto *from = reinterpret_cast<const sockaddr_in6 *>(&sender);
        inet_ntop(AF_INET6, &from->sin6_addr, found.source, sizeof found.source);
        found.sourcePort = ntohs(from->sin6_port);
    }
    // The caller's info is written only for a datagram of at least one byte.
    if (info)
        *info = found;
    return received;
}

bool hSocket::SetReceiveBufferSize(int bytes)
{
    setOption(SOL_SOCKET, SO_RCVBUF, bytes);
#if defined(SO_RCVBUFFORCE)
    // Linux stores and reports double the value set: asking for 1,000,000 under a cap of 212,992
    // reads back 425,984, which is below the request, so the forced option is tried.
    if (ReceiveBufferSize() < bytes) {
        // Over the system cap only a privileged process may go; an ordinary
        // one keeps what it got, silently.
        const int value = bytes;
        // Called directly rather than through wrapped, so an unprivileged refusal is neither
        // logged nor made sticky.
        setsockopt(m_handle, SOL_SOCKET, SO_RCVBUFFORCE, &value, sizeof value);
    }
#endif
    // The size is read again, so the result reflects what the kernel kept.
    return ReceiveBufferSize() >= bytes;
}

int hSocket::ReceiveBufferSize()
{
    int value = 0;
    OptionLength length = sizeof value;
    const int result = wrapped("getsockopt", [&] {
        return getsockopt(m_handle, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char *>(&value), &length);
    });
    return result < 0 ? -1 : value;
}

bool hSocket::BindToInterface(const char *interfaceName)
{
#if defined(__linux__) && defined(SO_BINDTODEVICE)
    if (!interfaceName)
        return false;
    // strnlen reads at most IFNAMSIZ bytes; a name that long has no room for the terminator, which
    // length + 1 passes along.
    const std::size_t length = strnlen(interfaceName, IFNAMSIZ);
    if (length == 0 || length >= IFNAMSIZ)
        return false;
    return wrapped("setsockopt", [&] {
               return setsockopt(m_handle, SOL_SOCKET, SO_BINDTODEVICE, interfaceName, socklen_t(length + 1));
           }) >= 0;
#else
    (void)interfaceName;
    return false;
#endif
}

bool hSocket::SetPacketInfo(bool on)
{
#if defined(IP_PKTINFO)
    return setOption(IPPROTO_IP, IP_PKTINFO, on ? 1 : 0) >= 0;
#else
    (void)on;
    return false;
#endif
}

bool hSocket::SetMulticastAll(bool on)
{
#if defined(__linux__) && defined(IP_MULTICAST_ALL)
    return setOption(IPPROTO_IP, IP_MULTICAST_ALL, on ? 1 : 0) >= 0;
#else
    (void)on;
    // Elsewhere nothing is set and the call reports success.
    return true;
#endif
}

void hSocket::SetSendSource(uint32_t ifIndex, const char *localAddress)
{
    in_addr source{};
    // A null or non-numeric address leaves source 0, so the kernel picks the source; an ifIndex of
    // 0 turns the Linux send path off.
    if (!localAddress || inet_pton(AF_INET, localAddress, &source) != 1)
        source.s_addr = 0;
    m_sendIfIndex = ifIndex;
    m_sendSource = source.s_addr;
}

int hSocket::LocalPort()
{
    sockaddr_storage local{};
    OptionLength length = sizeof local;
    if (wrapped("getsockname", [&] { return getsockname(m_handle, reinterpret_cast<sockaddr *>(&local), &length); }) < 0)
        return -1;
    // The port is returned in host order, whatever the family.
    if (local.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in *>(&local)->sin_port);
    if (local.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(&local)->sin6_port);
    return -1;
}

} // namespace KELVOR
