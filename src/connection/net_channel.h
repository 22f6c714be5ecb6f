#ifndef ORKNET_CONNECTION_NET_CHANNEL_H
#define ORKNET_CONNECTION_NET_CHANNEL_H

#include "core_base/socket/hsocketaddr.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QTcpSocket;
QT_END_NAMESPACE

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
 * The TCP channel of every exchange with a device, over a QTcpSocket used
 * through its blocking wait functions.
 *
 * Host names are resolved by the channel itself (not by QHostInfo, which
 * needs a Qt application object), so the channel prints nothing in a host
 * process that never created one.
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
    qint64 pendingBytes() const;

    /** True while a connection is open. */
    bool isConnected() const;

    /** The address of the last successful Connect(). */
    const KELVOR::hSocketAddr &peer() const { return m_peer; }

private:
    /** Waits until earlier sends have left the socket's buffer; false when
     *  nothing moved for @p stallMs or the connection ended. */
    bool drainPending(int64_t stallMs);

    std::unique_ptr<QTcpSocket> m_socket;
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
