#ifndef ORKNET_CORE_BASE_SOCKET_HSOCKET_H
#define ORKNET_CORE_BASE_SOCKET_HSOCKET_H

#include "core_base/socket/hsocketaddr.h"
#include "core_base/socket/native.h"

#include <cstdint>

struct addrinfo;

namespace KELVOR {

/** What the kernel tells about one received datagram (see ReceiveWaitInfo). */
struct hDatagramInfo
{
    uint32_t ifIndex = 0;        ///< interface it arrived on; 0 when unknown
    char destination[48] = {};   ///< address it was sent to (unicast, group or broadcast)
    char source[48] = {};        ///< sender's address
    uint16_t sourcePort = 0;     ///< sender's port
};

/**
 * A thin wrapper over one BSD socket (Winsock under _WIN32).
 *
 * Every socket call goes through one rule: when it fails, LogSocketError
 * writes one line on standard error, and a stream socket then refuses every
 * later wrapped call (returning -1 without touching the network) until
 * Create() opens it again. Datagram sockets keep trying.
 *
 * No lock: one datagram socket may be used by one sending and one receiving
 * thread at the same time; it is closed only after the receiver has ended.
 */
class hSocket
{
public:
    enum IpVersion { IPv4 = 1, IPv6 = 2 };
    enum SockType { Stream = 1, Datagram = 2 };

    hSocket(int ipVersion, int sockType);
    virtual ~hSocket();

    hSocket(const hSocket &) = delete;
    hSocket &operator=(const hSocket &) = delete;

    /** Opens a socket of the family and type; stream sockets get TCP_NODELAY
     *  and keep-alive (3 s idle, 3 s interval). Clears the sticky error. */
    bool Create();
    /** Closes the handle if open. Always true. */
    bool Close();

    bool SetReuseAddress(bool on);
    bool SetBroadcast(bool on);

    /** Switches address reuse on and binds to (ip, port) of @p address. A
     *  failure of the bind itself is not logged. */
    bool BindAddress(const hSocketAddr &address);
    /** Resolves @p address (numeric or name) with @p port and binds to it;
     *  port 0 takes any free port. False for a null text. */
    bool BindLocal(const char *address, uint16_t port);

    /** Joins the group of @p address; with @p useInterface the membership
     *  and the outgoing multicast interface are those of address.Ip(). */
    bool JoinGroup(const hSocketAddr &address, bool useInterface);

    /** Sends @p length bytes as one datagram to the numeric address and port
     *  of @p address. Bytes sent, or -1. */
    int SendToAddress(const void *buffer, int length, const hSocketAddr &address);

    /**
     * Waits until the socket is readable (unless @p noWait), then receives up
     * to @p capacity bytes. A negative @p timeoutMs waits without limit.
     * @return bytes received; -1 on error or an empty read; -2 on time-out.
     */
    virtual int ReceiveWait(void *buffer, int capacity, int timeoutMs, bool noWait);

    /** As ReceiveWait (always waiting), and fills @p info with the sender and,
     *  once SetPacketInfo(true) was called, the arrival interface and the
     *  destination address. */
    int ReceiveWaitInfo(void *buffer, int capacity, int timeoutMs, hDatagramInfo *info);

    /** SO_RCVBUF; where the system caps it below @p bytes and the process is
     *  privileged, the cap is passed over. True when the buffer ends up at
     *  least @p bytes (the kernel's doubled figure counts). */
    bool SetReceiveBufferSize(int bytes);
    /** The receive buffer size the system reports, or -1. */
    int ReceiveBufferSize();

    /** Restricts the socket to one interface, by name (Linux; elsewhere false). */
    bool BindToInterface(const char *interfaceName);
    /** Asks for the arrival interface and destination of each datagram. */
    bool SetPacketInfo(bool on);
    /** Whether group datagrams joined by other sockets reach this one too
     *  (Linux; true elsewhere, where it is the only behaviour). */
    bool SetMulticastAll(bool on);
    /** Later SendToAddress calls leave through interface @p ifIndex with the
     *  source address @p localAddress (Linux; ignored elsewhere). */
    void SetSendSource(uint32_t ifIndex, const char *localAddress);

    /** The local port the socket is bound to, or -1. */
    int LocalPort();

    SocketHandle Handle() const { return m_handle; }
    bool IsOpen() const;
    int StickyError() const { return m_stickyError; }

    /**
     * Reports the failure of @p func: reads the platform's last error and,
     * unless it is one of the expected ones (address in use, connection reset,
     * broken pipe, no such file), writes
     * "socket error!! errorno=%d(%s),func=%s,pid=%d,socket=%d" on standard
     * error; a stream socket keeps the error number as its sticky error.
     */
    void LogSocketError(const char *func);

private:
    void logError(const char *func, int errorNumber, const char *text);
    template <class Call>
    int wrapped(const char *name, Call &&call, bool zeroFails = false);
    int resolve(const char *host, uint16_t port, int flags, ::addrinfo **result);
    int setOption(int level, int option, int value);

    SocketHandle m_handle;
    int m_ipVersion;
    int m_family;
    int m_sockType;
    int m_stickyError = 0;
    uint32_t m_sendIfIndex = 0;
    uint32_t m_sendSource = 0; // network order, 0 = none
};

} // namespace KELVOR

#endif
