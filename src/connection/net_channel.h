#ifndef ORKNET_CONNECTION_NET_CHANNEL_H
#define ORKNET_CONNECTION_NET_CHANNEL_H

#include "core_base/socket/hsocketaddr.h"
#include "core_base/socket/native.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

namespace ZARIRI {

/**
 * One TCP exchange with a device: connect, send, receive, close. The base
 * class has no transport: every operation returns ORKNET_ERR_NO_RESULT.
 *
 * Common arguments: @c tries is the number of attempts (0 counts as 1);
 * @c timeoutMs bounds each wait. All work is synchronous and needs no event
 * loop, so a channel works on any thread, Qt-started or not; it is created,
 * used and destroyed on one thread.
 */
class CNetChannel : public QObject
{
public:
    explicit CNetChannel(QObject *parent = nullptr) : QObject(parent) {}
    ~CNetChannel() override = default;

    /** Writes @p length bytes. @return the count written, or ORKNET_ERR_FAILED. */
    virtual int32_t Send(const char *data, uint32_t length, uint16_t tries, uint32_t timeoutMs);

    /** Writes a 24-byte @p header followed by @p data in one write; as Send(). */
    virtual int32_t SendWithHeader(const char *header, const char *data, uint32_t dataLength,
                                   uint16_t tries, uint32_t timeoutMs);

    /** Writes the pieces one after another in one write (pieces of length 0
     *  are skipped; the shorter list ends the sequence); as Send(). */
    virtual int32_t SendGather(const std::vector<const char *> &pieces, const std::vector<uint32_t> &lengths,
                               uint16_t tries, uint32_t timeoutMs);

    /**
     * Reads into @p buffer: up to @p tries reads, each after waiting up to
     * @p timeoutMs when nothing is buffered.
     * @return the count read (> 0); -2 when nothing arrived in time or the
     *         peer closed; -1 for a read error, no connection or capacity 0.
     */
    virtual int32_t Receive(char *buffer, uint32_t capacity, uint16_t tries, uint32_t timeoutMs);

    /** Connects to @p address within @p timeoutMs. @return 0 or ORKNET_ERR_FAILED. */
    virtual int32_t Connect(const KELVOR::hSocketAddr &address, uint32_t timeoutMs);

    /** Drops the connection at once (no graceful close). */
    virtual void Close() {}
};

/**
 * The TCP channel of every exchange with a device, over a non-blocking socket
 * of the system's own and a wait on it before each step: a heartbeat of
 * thousands of sessions makes one of these exchanges every few milliseconds,
 * so a step costs the system calls it needs and nothing more.
 *
 * A send hands what the kernel takes at once to it and waits, within its
 * time-out, for room for the rest; what is still left then stays with the
 * channel and goes out first at the next send, so memory stays bounded by one
 * send however long the stream. Close() drops it.
 *
 * Host names are resolved by the system's resolver (Qt's needs an
 * application object), so the channel prints nothing in a host process that
 * never created one.
 */
class CAppTcpClient : public CNetChannel
{
public:
    explicit CAppTcpClient(QObject *parent = nullptr);
    ~CAppTcpClient() override;

    int32_t Send(const char *data, uint32_t length, uint16_t tries, uint32_t timeoutMs) override;
    int32_t SendWithHeader(const char *header, const char *data, uint32_t dataLength, uint16_t tries,
                           uint32_t timeoutMs) override;
    int32_t SendGather(const std::vector<const char *> &pieces, const std::vector<uint32_t> &lengths,
                       uint16_t tries, uint32_t timeoutMs) override;
    int32_t Receive(char *buffer, uint32_t capacity, uint16_t tries, uint32_t timeoutMs) override;
    int32_t Connect(const KELVOR::hSocketAddr &address, uint32_t timeoutMs) override;
    void Close() override;

    /** Bytes accepted by earlier sends that have not reached the network yet. */
    qint64 pendingBytes() const { return m_pending.size(); }

    /** True while a connection is open and its peer has not been seen to close it. */
    bool isConnected() const;

    /** The address of the last successful Connect(). */
    const KELVOR::hSocketAddr &peer() const { return m_peer; }

private:
    /** Hands what earlier sends left to the kernel as room comes; false
     *  when some is still left after @p ms (with @p stallOnly: after @p ms
     *  without progress) or the connection failed. */
    bool flushPending(int64_t ms, bool stallOnly);

    /** Hands the kernel what it takes of @p data now; the count, or -1 when
     *  the connection failed (it is then broken for later calls). */
    int64_t writeSome(const char *data, int64_t length);

    KELVOR::SocketHandle m_socket = KELVOR::native::kInvalidSocket;
    // The connection failed or its peer ended it: later sends fail and later
    // receives answer -1.
    bool m_broken = false;
    QByteArray m_pending; // what the kernel has not taken of the last send
    KELVOR::hSocketAddr m_peer;
};

/**
 * A channel connected to @p host : @p port within @p timeoutMs, or null for
 * an empty host, port 0 or no connection. A host that does not fit the
 * socket address (over 48 characters) stays empty there and fails to connect.
 */
std::unique_ptr<CAppTcpClient> openChannel(const QByteArray &host, uint16_t port, uint32_t timeoutMs);

/** Length of the header every stream frame of the talk and update channels starts with. */
constexpr uint32_t kStreamHeaderLength = 24;

} // namespace ZARIRI

#endif
