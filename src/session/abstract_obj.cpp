/*
 * Keeps a host and port under m_portLock and two channel slots, m_request and m_keepAlive, each
 * pairing a lock with an owned CAppTcpClient. Opening installs a freshly connected client into a
 * slot, and every send or receive locks that slot and uses its client; with no client they fail at
 * once. The exchanges open a channel, send one request built by Cgi::getRequest, read a whole
 * reply, drop the channel, then parse the reply into a document. The stream calls keep the request
 * channel across calls but discard it when an operation fails.
 */
#include "session/abstract_obj.h"

#include "core_base/socket/hsocketaddr.h"
#include "core_base/xml/chxml.h"
#include "session/net_channel.h"

#include <orknet/orknet_codes.h>

#include <QMutexLocker>

#include <vector>

namespace ZARIRI {

namespace {

// The keep-alive slot always connects with this fixed timeout, while the request slot takes the
// caller's.
constexpr uint32_t kKeepAliveConnectTimeoutMs = 500;

/** Opens a channel to @p host : @p port; null when that fails. A host that
 *  does not fit the socket address stays empty there and fails to connect. */
std::unique_ptr<CAppTcpClient> openChannel(const QByteArray &host, uint16_t port, uint32_t timeoutMs)
{
    KELVOR::hSocketAddr address;
    address.SetIp(host.constData());
    address.SetPort(port);
    auto channel = std::make_unique<CAppTcpClient>();
    // On failure the unique_ptr destroys the unconnected client before null is returned.
    if (channel->Connect(address, timeoutMs) != ORKNET_OK)
        return nullptr;
    return channel;
}

/** 0 when a send wrote something, else ORKNET_ERR_FAILED. */
int32_t sent(int32_t count)
{
    // Both zero bytes and a negative error count map to ORKNET_ERR_FAILED.
    return count > 0 ? ORKNET_OK : ORKNET_ERR_FAILED;
}

} // namespace

CAbstractObj::CAbstractObj() = default;

CAbstractObj::~CAbstractObj() = default;

QByteArray CAbstractObj::host() const
{
    QMutexLocker lock(&m_portLock);
    return m_host;
}

void CAbstractObj::setHost(const QByteArray &host)
{
    QMutexLocker lock(&m_portLock);
    m_host = host;
}

uint16_t CAbstractObj::port() const
{
    QMutexLocker lock(&m_portLock);
    return m_port;
}

int32_t CAbstractObj::setPort(uint16_t port)
{
    QMutexLocker lock(&m_portLock);
    m_port = port;
    return ORKNET_OK;
}

// The client is moved out under the slot lock but closed after the lock is released, so other
// users of the slot are not blocked while it closes; it is destroyed when the local goes out of
// scope.
void CAbstractObj::drop(Slot &slot)
{
    std::unique_ptr<CAppTcpClient> channel;
    {
        QMutexLocker lock(&slot.lock);
        channel = std::move(slot.channel);
    }
    if (channel)
        channel->Close();
}

int32_t CAbstractObj::sendOn(Slot &slot, size_t textCapacity, const QByteArray &query, uint16_t tries,
                             uint32_t timeoutMs)
{
    const QByteArray host = this->host();
    const uint16_t port = this->port();
    if (host.isEmpty() || port == 0)
        return ORKNET_ERR_NETWORK;
    if (query.isEmpty())
        return ORKNET_ERR_FAILED;
    // The request text is built before the slot lock is taken, so the lock covers only the send.
    const QByteArray text = Cgi::getRequest(query, host, port, textCapacity);
    QMutexLocker lock(&slot.lock);
    if (!slot.channel)
        return ORKNET_ERR_FAILED;
    return sent(slot.channel->Send(text.constData(), uint32_t(text.size()), tries, timeoutMs));
}

int32_t CAbstractObj::receiveOn(Slot &slot, char *buffer, uint32_t capacity, uint16_t tries, uint32_t timeoutMs,
                                bool wholeReply)
{
    if (!buffer || capacity == 0)
        return ORKNET_ERR_FAILED;
    QMutexLocker lock(&slot.lock);
    if (!slot.channel)
        return ORKNET_ERR_NETWORK;
    // A whole reply goes through Cgi::receiveReply, which takes no tries; otherwise one Receive
    // call returns whatever arrives.
    return wholeReply ? Cgi::receiveReply(*slot.channel, buffer, capacity, timeoutMs)
                      : slot.channel->Receive(buffer, capacity, tries, timeoutMs);
}

int32_t CAbstractObj::exchangeOn(Slot &slot, const QByteArray &query, uint32_t replyCapacity,
                                 uint32_t receiveTimeoutMs, Cgi::Body body, KELVOR::CHXml &document)
{
    // The slot's identity picks the request size: keep-alive requests use the smaller keep-alive
    // capacity.
    const size_t textCapacity = &slot == &m_keepAlive ? Cgi::kKeepAliveRequestSize : Cgi::kRequestSize;
    if (sendOn(slot, textCapacity, query, 1, Cgi::kSendTimeoutMs) != ORKNET_OK) {
        drop(slot);
        return ORKNET_ERR_FAILED;
    }
    std::vector<char> reply(replyCapacity, '\0');
    const int32_t count = receiveOn(slot, reply.data(), replyCapacity, 1, receiveTimeoutMs, true);
    // The channel is dropped after every receive, whatever the result, so each exchange uses its
    // own connection.
    drop(slot);
    // The raw count, possibly negative, is passed on for parseReply to judge.
    return Cgi::parseReply(reply.data(), count, body, document);
}

template <class Operation>
int32_t CAbstractObj::streamOn(Slot &slot, Operation operation, bool keepOnTimeout)
{
    QMutexLocker lock(&slot.lock);
    if (!slot.channel)
        return -1;
    const int32_t result = operation(*slot.channel);
    // A result below 1 discards the channel, except -2 when keepOnTimeout is set; for example a
    // Receive returning 0 or -1 destroys the client under the lock.
    if (result < 1 && !(keepOnTimeout && result == -2))
        slot.channel.reset();
    return result;
}

int32_t CAbstractObj::connectRequestChannel(const QByteArray &host, uint16_t port, uint32_t timeoutMs)
{
    const int32_t result = openRequestChannel(host, port, timeoutMs);
    if (result == ORKNET_OK) {
        QMutexLocker lock(&m_portLock);
        // The address is stored only after the connect succeeded, so a failed connect leaves the
        // previous host and port in place.
        m_host = host;
        m_port = port;
    }
    return result;
}

int32_t CAbstractObj::openRequestChannel(const QByteArray &host, uint16_t port, uint32_t timeoutMs)
{
    if (host.isEmpty() || port == 0)
        return ORKNET_ERR_NETWORK;
    // The old channel is dropped before the new connect is tried, so after a failure the slot is
    // empty.
    drop(m_request);
    // The connect runs with no slot lock held; the client is installed only once connected.
    std::unique_ptr<CAppTcpClient> channel = openChannel(host, port, timeoutMs);
    if (!channel)
        return ORKNET_ERR_NETWORK;
    QMutexLocker lock(&m_request.lock);
    m_request.channel = std::move(channel);
    return ORKNET_OK;
}

int32_t CAbstractObj::disconnectRequestChannel()
{
    drop(m_request);
    return ORKNET_OK;
}

int32_t CAbstractObj::sendRequest(const QByteArray &query, uint16_t tries, uint32_t timeoutMs)
{
    return sendOn(m_request, Cgi::kRequestSize, query, tries, timeoutMs);
}

int32_t CAbstractObj::sendRaw(const char *data, uint32_t length, uint16_t tries, uint32_t timeoutMs)
{
    QMutexLocker lock(&m_request.lock);
    if (!m_request.channel)
        return ORKNET_ERR_FAILED;
    // The data goes out exactly as given, with no CGI wrapping and no host or port check.
    return sent(m_request.channel->Send(data, length, tries, timeoutMs));
}

int32_t CAbstractObj::receive(char *buffer, uint32_t capacity, uint16_t tries, uint32_t timeoutMs)
{
    return receiveOn(m_request, buffer, capacity, tries, timeoutMs, false);
}

int32_t CAbstractObj::receiveReply(char *buffer, uint32_t capacity, uint32_t timeoutMs)
{
    return receiveOn(m_request, buffer, capacity, 1, timeoutMs, true);
}

int32_t CAbstractObj::cgiExchange(const QByteArray &query, uint32_t connectTimeoutMs, uint32_t replyCapacity,
                                  uint32_t receiveTimeoutMs, Cgi::Body body, KELVOR::CHXml &document)
{
    // The address is the object's own: it is not stored back, so that a port
    // changed meanwhile (ORKNET_UpdateConnPort) is not overwritten.
    const int32_t connected = openRequestChannel(host(), port(), connectTimeoutMs);
    if (connected != ORKNET_OK)
        return connected;
    return exchangeOn(m_request, query, replyCapacity, receiveTimeoutMs, body, document);
}

int32_t CAbstractObj::connectKeepAliveChannel(const QByteArray &host, uint16_t port)
{
    if (host.isEmpty() || port == 0)
        return ORKNET_ERR_NETWORK;
    QMutexLocker lock(&m_keepAlive.lock);
    // An existing keep-alive channel is reused as it stands, without comparing its address with
    // host and port.
    if (m_keepAlive.channel)
        return ORKNET_OK;
    // Unlike the request slot, this connect runs while the slot lock is held.
    m_keepAlive.channel = openChannel(host, port, kKeepAliveConnectTimeoutMs);
    return m_keepAlive.channel ? ORKNET_OK : ORKNET_ERR_NETWORK;
}

int32_t CAbstractObj::disconnectKeepAliveChannel()
{
    drop(m_keepAlive);
    return ORKNET_OK;
}

int32_t CAbstractObj::sendKeepAliveRequest(const QByteArray &query, uint16_t tries, uint32_t timeoutMs)
{
    return sendOn(m_keepAlive, Cgi::kKeepAliveRequestSize, query, tries, timeoutMs);
}

int32_t CAbstractObj::receiveKeepAlive(char *buffer, uint32_t capacity, uint16_t tries, uint32_t timeoutMs)
{
    return receiveOn(m_keepAlive, buffer, capacity, tries, timeoutMs, false);
}

int32_t CAbstractObj::receiveKeepAliveReply(char *buffer, uint32_t capacity, uint32_t timeoutMs)
{
    return receiveOn(m_keepAlive, buffer, capacity, 1, timeoutMs, true);
}

int32_t CAbstractObj::keepAliveExchange(const QByteArray &query, uint32_t replyCapacity, uint32_t receiveTimeoutMs,
                                        Cgi::Body body, KELVOR::CHXml &document)
{
    const int32_t connected = connectKeepAliveChannel(host(), port());
    if (connected != ORKNET_OK)
        return connected;
    // Since exchangeOn drops the channel, the next keep-alive exchange connects anew.
    return exchangeOn(m_keepAlive, query, replyCapacity, receiveTimeoutMs, body, document);
}

int32_t CAbstractObj::streamSendWithHeader(const char *header, const char *data, uint32_t length, uint16_t tries,
                                           uint32_t timeoutMs)
{
    // Any send result below 1 discards the request channel.
    return streamOn(
        m_request,
        [&](CAppTcpClient &channel) { return channel.SendWithHeader(header, data, length, tries, timeoutMs); },
        false);
}

int32_t CAbstractObj::streamSend(const char *data, uint32_t length, uint16_t tries, uint32_t timeoutMs)
{
    return streamOn(
        m_request, [&](CAppTcpClient &channel) { return channel.Send(data, length, tries, timeoutMs); }, false);
}

int32_t CAbstractObj::streamReceive(char *buffer, uint32_t capacity, uint16_t tries, uint32_t timeoutMs)
{
    // A -2 result leaves the channel in place, so reading can go on after it.
    return streamOn(
        m_request, [&](CAppTcpClient &channel) { return channel.Receive(buffer, capacity, tries, timeoutMs); },
        true);
}

} // namespace ZARIRI
