#ifndef ORKNET_CONNECTION_STREAM_CONNECTION_H
#define ORKNET_CONNECTION_STREAM_CONNECTION_H

#include "connection/stream_header.h"

#include <QByteArray>
#include <QMutex>

#include <cstdint>
#include <memory>

namespace ZARIRI {

class CAppTcpClient;

/**
 * One TCP connection that carries framed messages (StreamHeader and data) in
 * both directions, kept open from a talk or update login to its logout and
 * dropped on the first failure.
 *
 * Every result is a count of bytes or an ORKNET_ code:
 *  - a send gives the count written (> 0), or ORKNET_ERR_FAILED when there
 *    is no connection or the write failed (the connection is then dropped);
 *  - a receive gives the count read (> 0), 0 when nothing arrived in time
 *    (the connection is kept), or ORKNET_ERR_FAILED when there is no
 *    connection or it failed or closed (it is then dropped).
 *
 * Every operation and the close hold the connection's lock, so a send on one
 * thread and a logout on another never interleave on the socket: the close
 * waits for the write in progress, and every later operation finds no
 * connection.
 */
class CStreamConnection
{
public:
    /** Pause between two reads that found nothing (receiveAtLeast()). */
    static constexpr uint32_t kPollMs = 10;

    CStreamConnection();
    ~CStreamConnection();

    CStreamConnection(const CStreamConnection &) = delete;
    CStreamConnection &operator=(const CStreamConnection &) = delete;

    /** Connects to @p host : @p port within @p timeoutMs, replacing an open
     *  connection. @return 0, or ORKNET_ERR_NETWORK (empty host, port 0, no
     *  connection). */
    int32_t connect(const QByteArray &host, uint16_t port, uint32_t timeoutMs);

    /** True while the connection is open. */
    bool isConnected() const;

    /** Closes the connection, if any. Safe against operations on other threads. */
    void close();

    /** @p header and @p length bytes of @p data (may be null for 0) in one write. */
    int32_t sendFrame(const StreamHeader &header, const char *data, uint32_t length, uint16_t tries,
                      uint32_t timeoutMs);

    /** @p data alone, in one write. */
    int32_t send(const char *data, uint32_t length, uint16_t tries, uint32_t timeoutMs);

    /** One read of at most @p capacity bytes within @p timeoutMs. */
    int32_t receive(char *buffer, uint32_t capacity, uint32_t timeoutMs);

    /**
     * Reads into @p buffer until it holds at least @p minimum bytes (it may
     * hold more, up to @p capacity), the connection fails, or @p timeoutMs
     * pass. A message cut across several reads is put back together this way.
     * @return the number of bytes held (0 when nothing came).
     */
    uint32_t receiveAtLeast(char *buffer, uint32_t capacity, uint32_t minimum, uint32_t timeoutMs);

private:
    /** Runs @p operation on the channel under the lock; a result below 1
     *  drops the channel unless it is a receive that found nothing in time. */
    template <class Operation>
    int32_t run(Operation operation, bool isReceive);

    mutable QMutex m_lock;
    std::unique_ptr<CAppTcpClient> m_channel;
};

} // namespace ZARIRI

#endif
