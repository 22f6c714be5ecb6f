#ifndef ORKNET_CONNECTION_CGI_CONNECTION_H
#define ORKNET_CONNECTION_CGI_CONNECTION_H

#include "connection/cgi.h"

#include <QByteArray>
#include <QMutex>

#include <cstdint>
#include <memory>

namespace KELVOR {
class CHXml;
}

namespace ZARIRI {

class CAppTcpClient;

/**
 * One TCP connection to a device's HTTP port for CGI exchanges: connect, send
 * the GET text of a query, read a reply, disconnect. One request per
 * connection, except where a caller sends several in turn.
 *
 * Every result is an ORKNET_ code or, for a receive, a count of bytes:
 *  - 0 (ORKNET_OK) for success;
 *  - ORKNET_ERR_NETWORK when there is no connection to be had or nothing
 *    came back (no host, port 0, refused, unreachable, silence, a peer that
 *    closed without answering, a read error);
 *  - ORKNET_ERR_FAILED for what the caller gave (an empty query, a null
 *    buffer) or a write that did not go out.
 *
 * Send and receive hold the connection's lock, so a disconnect from another
 * thread waits for them and later operations find no connection. Connect and
 * disconnect belong to the thread that owns the exchange.
 */
class CCgiConnection
{
public:
    /** @p requestCapacity: the buffer the GET text is formatted into (a
     *  longer text is cut there). */
    explicit CCgiConnection(size_t requestCapacity = Cgi::kRequestSize);
    ~CCgiConnection();

    CCgiConnection(const CCgiConnection &) = delete;
    CCgiConnection &operator=(const CCgiConnection &) = delete;

    /**
     * Connects to @p host : @p port within @p timeoutMs, replacing an open
     * connection. The host and port also go into the Host header of the
     * requests. A host longer than 48 characters cannot be addressed and
     * fails like an unreachable one.
     * @return 0, or ORKNET_ERR_NETWORK (empty host, port 0, no connection).
     */
    int32_t connect(const QByteArray &host, uint16_t port, uint32_t timeoutMs);

    /** True while a connection is open. */
    bool isConnected() const;

    /** Closes the connection at once, if one is open. */
    void disconnect();

    /**
     * Writes the GET request text of @p query, with the connected host and
     * port in its Host header.
     * @return 0; ORKNET_ERR_FAILED for an empty query, no connection or a
     *         write that did not go out.
     */
    int32_t sendRequest(const QByteArray &query, uint16_t tries = 1, uint32_t timeoutMs = Cgi::kSendTimeoutMs);

    /** Writes @p data as it is. @return 0, or ORKNET_ERR_FAILED (also
     *  without a connection). */
    int32_t sendRaw(const char *data, uint32_t length, uint16_t tries, uint32_t timeoutMs);

    /**
     * Up to @p tries reads into @p buffer, each waiting up to @p timeoutMs.
     * @return the count (> 0); ORKNET_ERR_NETWORK when nothing came or there
     *         is no connection; ORKNET_ERR_FAILED for a null buffer or
     *         capacity 0.
     */
    int32_t receive(char *buffer, uint32_t capacity, uint16_t tries, uint32_t timeoutMs);

    /** As receive(), reading one whole HTTP reply (Cgi::receiveReply(); @p
     *  already bytes of it are in @p buffer from earlier reads). */
    int32_t receiveReply(char *buffer, uint32_t capacity, uint32_t timeoutMs, uint32_t already = 0);

    /**
     * The rest of one CGI exchange on a connected connection: send the GET
     * text of @p query (one attempt, 500 ms), read the whole reply into a
     * zero-filled buffer of @p replyCapacity bytes within @p receiveTimeoutMs,
     * disconnect, and parse the body into @p document.
     * @return 0; ORKNET_ERR_NETWORK (nothing received); ORKNET_ERR_FAILED
     *         (send failed, no empty line, body not XML).
     */
    int32_t exchange(const QByteArray &query, uint32_t replyCapacity, uint32_t receiveTimeoutMs, Cgi::Body body,
                     KELVOR::CHXml &document);

private:
    /** Takes the channel out under the lock; the caller closes it. */
    std::unique_ptr<CAppTcpClient> take();

    const size_t m_requestCapacity;
    mutable QMutex m_lock; // guards the channel and the address
    std::unique_ptr<CAppTcpClient> m_channel;
    QByteArray m_host;
    uint16_t m_port = 0;
};

} // namespace ZARIRI

#endif
