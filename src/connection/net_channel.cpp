#include "connection/net_channel.h"

#include <orknet/orknet_codes.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QTcpSocket>

#include <algorithm>
#include <climits>
#include <new>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

namespace ZARIRI {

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

int attemptsOf(uint16_t tries)
{
    return tries == 0 ? 1 : tries;
}

/** Qt's wait functions take an int; -1 there would mean "forever". */
int waitMs(int64_t ms)
{
    return int(std::clamp<int64_t>(ms, 0, INT_MAX));
}

/**
 * The addresses of @p host: the address itself when it is a literal, else
 * what the system resolver gives (QHostInfo is avoided: it needs a Qt
 * application object and warns on stderr without one).
 */
QList<QHostAddress> resolve(const char *host)
{
    QList<QHostAddress> addresses;
    if (!host || !*host)
        return addresses;
    const QHostAddress literal(QString::fromUtf8(host));
    if (!literal.isNull()) {
        addresses << literal;
        return addresses;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0)
        return addresses;
    for (const addrinfo *entry = found; entry; entry = entry->ai_next) {
        const QHostAddress address(entry->ai_addr);
        if (!address.isNull() && !addresses.contains(address))
            addresses << address;
    }
    freeaddrinfo(found);
    return addresses;
}

} // namespace

std::unique_ptr<CAppTcpClient> openChannel(const QByteArray &host, uint16_t port, uint32_t timeoutMs)
{
    if (host.isEmpty() || port == 0)
        return nullptr;
    KELVOR::hSocketAddr address;
    address.SetIp(host.constData());
    address.SetPort(port);
    auto channel = std::make_unique<CAppTcpClient>();
    if (channel->Connect(address, timeoutMs) != ORKNET_OK)
        return nullptr;
    return channel;
}

CAppTcpClient::CAppTcpClient(QObject *parent) : CNetChannel(parent) {}

CAppTcpClient::~CAppTcpClient()
{
    Close();
}

bool CAppTcpClient::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

int32_t CAppTcpClient::Connect(const KELVOR::hSocketAddr &address, uint32_t timeoutMs)
{
    Close();
    QElapsedTimer clock;
    clock.start();
    // A name may resolve to several addresses: try them in turn within the
    // one time-out, as QTcpSocket itself does for a name.
    for (const QHostAddress &candidate : resolve(address.Ip())) {
        const int64_t remaining = int64_t(timeoutMs) - clock.elapsed();
        if (remaining <= 0)
            break;
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(candidate, address.Port(), QIODevice::ReadWrite);
        if (socket->waitForConnected(waitMs(remaining))) {
            m_socket = std::move(socket);
            m_peer = address;
            return ORKNET_OK;
        }
        socket->abort();
    }
    return ORKNET_ERR_FAILED;
}

void CAppTcpClient::Close()
{
    if (!m_socket)
        return;
    m_socket->abort();
    m_socket.reset();
}

int32_t CAppTcpClient::Send(const char *data, uint32_t length, uint16_t tries, uint32_t timeoutMs)
{
    if (!data || length == 0 || length > uint32_t(INT32_MAX) || !isConnected())
        return ORKNET_ERR_FAILED;
    // What earlier sends left in the socket's buffer (a device that reads
    // slowly) goes out first: memory stays bounded by one send, however long
    // the stream. A device that takes nothing for the whole time-out budget
    // fails the send.
    if (!drainPending(int64_t(timeoutMs) * attemptsOf(tries)))
        return ORKNET_ERR_FAILED;
    int64_t total = 0;
    for (int attempt = 0; attempt < attemptsOf(tries); ++attempt) {
        const qint64 written = m_socket->write(data, length);
        // The socket buffers what it accepts; wait (within the time-out) until
        // it has all reached the network, so that a Close() right after a
        // send does not throw data away.
        QElapsedTimer clock;
        clock.start();
        while (m_socket->bytesToWrite() > 0) {
            const int64_t remaining = int64_t(timeoutMs) - clock.elapsed();
            if (remaining <= 0 || !m_socket->waitForBytesWritten(waitMs(remaining)))
                break;
        }
        if (written < 0)
            break;
        if (written == qint64(length))
            return int32_t(length);
        total += written;
    }
    return total > 0 ? int32_t(std::min<int64_t>(total, INT32_MAX)) : ORKNET_ERR_FAILED;
}

bool CAppTcpClient::drainPending(int64_t stallMs)
{
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    qint64 pending = m_socket->bytesToWrite();
    while (pending > 0) {
        const int64_t remaining = stallMs - sinceProgress.elapsed();
        if (remaining <= 0)
            return false;
        m_socket->waitForBytesWritten(waitMs(remaining));
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return false;
        const qint64 now = m_socket->bytesToWrite();
        if (now < pending)
            sinceProgress.restart();
        pending = now;
    }
    return true;
}

qint64 CAppTcpClient::pendingBytes() const
{
    return m_socket ? m_socket->bytesToWrite() : 0;
}

int32_t CAppTcpClient::SendGather(const std::vector<const char *> &pieces, const std::vector<uint32_t> &lengths,
                                  uint16_t tries, uint32_t timeoutMs)
{
    const size_t count = std::min(pieces.size(), lengths.size());
    uint64_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += pieces[i] ? lengths[i] : 0;
    if (total == 0 || total >= uint64_t(INT32_MAX))
        return ORKNET_ERR_FAILED;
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
    return SendGather({header, data}, {kStreamHeaderLength, dataLength}, tries, timeoutMs);
}

int32_t CAppTcpClient::Receive(char *buffer, uint32_t capacity, uint16_t tries, uint32_t timeoutMs)
{
    // A peer that answered and closed at once leaves its reply buffered in a
    // socket that is no longer connected: that reply is still read.
    if (!buffer || capacity == 0 || !m_socket
        || (!isConnected() && m_socket->bytesAvailable() <= 0))
        return -1;
    const uint32_t limit = std::min<uint32_t>(capacity, uint32_t(INT32_MAX));
    uint32_t received = 0;
    for (int attempt = 0;;) {
        if (m_socket->bytesAvailable() <= 0 && !m_socket->waitForReadyRead(waitMs(timeoutMs)))
            return -2;
        const qint64 got = m_socket->read(buffer + received, limit - received);
        if (got == 0)
            return -2;
        if (got < 0)
            return -1;
        received += uint32_t(got);
        if (++attempt >= attemptsOf(tries) || received >= limit)
            return int32_t(received);
    }
}

} // namespace ZARIRI
