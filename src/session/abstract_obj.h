#ifndef ORKNET_SESSION_ABSTRACT_OBJ_H
#define ORKNET_SESSION_ABSTRACT_OBJ_H

#include <orknet/orknet_types.h>

#include "session/cgi.h"

#include <QByteArray>
#include <QMutex>

#include <atomic>
#include <memory>

namespace KELVOR {
class CHXml;
}

namespace ZARIRI {

class CAppTcpClient;

/**
 * Common base of the device, talk and update sessions and of the per-call
 * workers: the device address and the two TCP channels every exchange with
 * the device goes through.
 *
 * - The request channel carries the exchanges of the object's own thread:
 *   connect it, send, receive, disconnect (one request per connection, except
 *   where a caller sends several in turn). Send and receive take the request
 *   lock; connect and disconnect belong to the thread that owns the exchange.
 * - The keep-alive channel is the heartbeat's own, under its own lock, so a
 *   keep-alive never waits behind a request on the request channel.
 * - Host and port are the address of the last successful connect of the
 *   request channel (a device session also sets them at login); both are
 *   read and written under the port lock.
 *
 * No operation takes a second lock while holding one. Results are the
 * ORKNET_ codes; receive operations pass the channel's count, -1 or -2 on.
 *
 * The registry keeps sessions as shared pointers to this base and tells each
 * one the handle it was registered under.
 */
class CAbstractObj
{
public:
    static constexpr uint16_t kDefaultPort = 80;

    CAbstractObj();
    virtual ~CAbstractObj();

    CAbstractObj(const CAbstractObj &) = delete;
    CAbstractObj &operator=(const CAbstractObj &) = delete;

    /** The handle the registry issued for this session; 0 when unregistered. */
    ORKNET_HANDLE handle() const { return m_handle.load(); }
    void setHandle(ORKNET_HANDLE handle) { m_handle.store(handle); }

    // ---- Address ------------------------------------------------------------

    /** A copy of the host text (UTF-8). */
    QByteArray host() const;
    void setHost(const QByteArray &host);
    /** The HTTP port (80 until set). */
    uint16_t port() const;
    /** Replaces the port; the next exchange that reads it uses it. Returns 0. */
    int32_t setPort(uint16_t port);

    // ---- Request channel ------------------------------------------------------

    /**
     * Opens the request channel to @p host : @p port within @p timeoutMs and,
     * on success, makes them the object's host and port. A host longer than
     * 48 characters cannot be addressed and fails like an unreachable one.
     * @return 0; ORKNET_ERR_NETWORK for an empty host, port 0 or no connection.
     */
    int32_t connectRequestChannel(const QByteArray &host, uint16_t port, uint32_t timeoutMs);

    /** Closes and drops the request channel, if any. Returns 0. */
    int32_t disconnectRequestChannel();

    /**
     * Writes the GET request text for @p query (with the object's host and
     * port in its Host header, 20480-byte buffer) on the request channel.
     * @return 0; ORKNET_ERR_NETWORK for an empty host or port 0;
     *         ORKNET_ERR_FAILED for an empty query, no channel or a failed write.
     */
    int32_t sendRequest(const QByteArray &query, uint16_t tries = 1, uint32_t timeoutMs = Cgi::kSendTimeoutMs);

    /** Writes @p data as it is on the request channel.
     *  @return 0, or ORKNET_ERR_FAILED (also without a channel). */
    int32_t sendRaw(const char *data, uint32_t length, uint16_t tries, uint32_t timeoutMs);

    /**
     * One CNetChannel::Receive() on the request channel.
     * @return the count, -1 or -2 as the channel gives them; ORKNET_ERR_FAILED
     *         for a null buffer or capacity 0; ORKNET_ERR_NETWORK without a channel.
     */
    int32_t receive(char *buffer, uint32_t capacity, uint16_t tries, uint32_t timeoutMs);

    /** As receive(), reading one whole HTTP reply (Cgi::receiveReply()). */
    int32_t receiveReply(char *buffer, uint32_t capacity, uint32_t timeoutMs);

    /**
     * One complete CGI exchange on the request channel: connect to the
     * object's host and port within @p connectTimeoutMs, send the GET text of
     * @p query (one attempt, 500 ms), read the whole reply into a zero-filled
     * buffer of @p replyCapacity bytes within @p receiveTimeoutMs, disconnect,
     * and parse the body into @p document.
     * @return 0; ORKNET_ERR_NETWORK (no connection, nothing received);
     *         ORKNET_ERR_FAILED (send failed, no empty line, body not XML).
     */
    int32_t cgiExchange(const QByteArray &query, uint32_t connectTimeoutMs, uint32_t replyCapacity,
                        uint32_t receiveTimeoutMs, Cgi::Body body, KELVOR::CHXml &document);

    // ---- Keep-alive channel -------------------------------------------------

    /** Opens the keep-alive channel (500 ms connect time-out) unless it is
     *  open already. @return 0 or ORKNET_ERR_NETWORK. */
    int32_t connectKeepAliveChannel(const QByteArray &host, uint16_t port);
    /** Closes and drops the keep-alive channel, if any. Returns 0. */
    int32_t disconnectKeepAliveChannel();
    /** As sendRequest(), on the keep-alive channel (8192-byte request buffer). */
    int32_t sendKeepAliveRequest(const QByteArray &query, uint16_t tries = 1,
                                 uint32_t timeoutMs = Cgi::kSendTimeoutMs);
    /** As receive(), on the keep-alive channel. */
    int32_t receiveKeepAlive(char *buffer, uint32_t capacity, uint16_t tries, uint32_t timeoutMs);
    /** As receiveReply(), on the keep-alive channel. */
    int32_t receiveKeepAliveReply(char *buffer, uint32_t capacity, uint32_t timeoutMs);
    /** As cgiExchange(), on the keep-alive channel (its own 500 ms connect
     *  time-out; an open keep-alive channel is reused, and closed at the end). */
    int32_t keepAliveExchange(const QByteArray &query, uint32_t replyCapacity, uint32_t receiveTimeoutMs,
                              Cgi::Body body, KELVOR::CHXml &document);

    // ---- Stream operations (talk and update sessions) -------------------------
    //
    // These keep the request channel open across many sends and receives and
    // lose it on the first failure: a result below 1 closes and drops it, so
    // that every later stream operation returns -1 (no channel).

    /** A 24-byte @p header and @p data in one write. @return the count, -1
     *  without a channel, or the channel's error code. */
    int32_t streamSendWithHeader(const char *header, const char *data, uint32_t length, uint16_t tries,
                                 uint32_t timeoutMs);
    /** @p data in one write; as streamSendWithHeader(). */
    int32_t streamSend(const char *data, uint32_t length, uint16_t tries, uint32_t timeoutMs);
    /** One Receive(); -2 (nothing in time) keeps the channel open, any other
     *  result below 1 drops it. @return the count, -1 or -2. */
    int32_t streamReceive(char *buffer, uint32_t capacity, uint16_t tries, uint32_t timeoutMs);

private:
    /** A channel slot with the lock that guards its use. */
    struct Slot
    {
        QMutex lock;
        std::unique_ptr<CAppTcpClient> channel;
    };

    /** connectRequestChannel() without making the address the object's own. */
    int32_t openRequestChannel(const QByteArray &host, uint16_t port, uint32_t timeoutMs);
    int32_t sendOn(Slot &slot, size_t textCapacity, const QByteArray &query, uint16_t tries, uint32_t timeoutMs);
    int32_t receiveOn(Slot &slot, char *buffer, uint32_t capacity, uint16_t tries, uint32_t timeoutMs,
                      bool wholeReply);
    static void drop(Slot &slot);
    int32_t exchangeOn(Slot &slot, const QByteArray &query, uint32_t replyCapacity, uint32_t receiveTimeoutMs,
                       Cgi::Body body, KELVOR::CHXml &document);
    template <class Operation>
    static int32_t streamOn(Slot &slot, Operation operation, bool keepOnTimeout);

    std::atomic<ORKNET_HANDLE> m_handle{0};

    Slot m_request;   // the request lock and channel
    Slot m_keepAlive; // the keep-alive lock and channel
    mutable QMutex m_portLock; // guards m_host and m_port
    QByteArray m_host;
    uint16_t m_port = kDefaultPort;
};

} // namespace ZARIRI

#endif
