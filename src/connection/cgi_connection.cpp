/*
 * Wraps one CAppTcpClient for CGI exchanges, with a mutex guarding the channel, host and port.
 * connect() opens the channel and records the address that sendRequest() later puts into the GET
 * text. Each send and receive holds the lock for its whole call, while disconnect() takes the
 * channel out under the lock and closes it after releasing it. exchange() runs send, receive,
 * disconnect and parse in that order.
 */
#include "connection/cgi_connection.h"

#include "connection/net_channel.h"
#include "core_base/xml/chxml.h"

#include <orknet/orknet_codes.h>

#include <QMutexLocker>

#include <vector>

namespace ZARIRI {

namespace {

/** A count from the channel, or ORKNET_ERR_NETWORK for its -1 / -2. */
int32_t countOrNetwork(int32_t received)
{
    // Zero counts as failure too, so 17 stays 17 while 0, -1 or -2 all become ORKNET_ERR_NETWORK.
    return received > 0 ? received : ORKNET_ERR_NETWORK;
}

} // namespace

CCgiConnection::CCgiConnection(size_t requestCapacity) : m_requestCapacity(requestCapacity) {}

CCgiConnection::~CCgiConnection()
{
    // Destruction closes any open channel through the same path as an explicit disconnect.
    disconnect();
}

std::unique_ptr<CAppTcpClient> CCgiConnection::take()
{
    QMutexLocker lock(&m_lock);
    // The lock waits for any send or receive in progress, and the moved-from member is null
    // afterwards, so later operations find no connection.
    return std::move(m_channel);
}

int32_t CCgiConnection::connect(const QByteArray &host, uint16_t port, uint32_t timeoutMs)
{
    // An open connection is closed first; the new channel is opened outside the lock, so a slow
    // connect does not block isConnected().
    disconnect();
    std::unique_ptr<CAppTcpClient> channel = openChannel(host, port, timeoutMs);
    if (!channel)
        return ORKNET_ERR_NETWORK;
    QMutexLocker lock(&m_lock);
    m_channel = std::move(channel);
    m_host = host;
    m_port = port;
    return ORKNET_OK;
}

bool CCgiConnection::isConnected() const
{
    QMutexLocker lock(&m_lock);
    return m_channel != nullptr;
}

void CCgiConnection::disconnect()
{
    // The locker inside take() is released on return, so Close() runs without holding the
    // connection's lock.
    if (const std::unique_ptr<CAppTcpClient> channel = take())
        channel->Close();
}

int32_t CCgiConnection::sendRequest(const QByteArray &query, uint16_t tries, uint32_t timeoutMs)
{
    if (query.isEmpty())
        return ORKNET_ERR_FAILED;
    QMutexLocker lock(&m_lock);
    if (!m_channel)
        return ORKNET_ERR_FAILED;
    // Host and port are read under the same lock that connect() writes them under.
    const QByteArray text = Cgi::getRequest(query, m_host, m_port, m_requestCapacity);
    return m_channel->Send(text.constData(), uint32_t(text.size()), tries, timeoutMs) > 0 ? ORKNET_OK
                                                                                            : ORKNET_ERR_FAILED;
}

int32_t CCgiConnection::sendRaw(const char *data, uint32_t length, uint16_t tries, uint32_t timeoutMs)
{
    QMutexLocker lock(&m_lock);
    if (!m_channel)
        return ORKNET_ERR_FAILED;
    return m_channel->Send(data, length, tries, timeoutMs) > 0 ? ORKNET_OK : ORKNET_ERR_FAILED;
}

int32_t CCgiConnection::receive(char *buffer, uint32_t capacity, uint16_t tries, uint32_t timeoutMs)
{
    if (!buffer || capacity == 0)
        return ORKNET_ERR_FAILED;
    QMutexLocker lock(&m_lock);
    if (!m_channel)
        return ORKNET_ERR_NETWORK;
    return countOrNetwork(m_channel->Receive(buffer, capacity, tries, timeoutMs));
}

int32_t CCgiConnection::receiveReply(char *buffer, uint32_t capacity, uint32_t timeoutMs, uint32_t already)
{
    // With already equal to capacity the buffer has no room left, so the call fails before
    // locking.
    if (!buffer || capacity == 0 || already >= capacity)
        return ORKNET_ERR_FAILED;
    QMutexLocker lock(&m_lock);
    if (!m_channel)
        return ORKNET_ERR_NETWORK;
    return countOrNetwork(Cgi::receiveReply(*m_channel, buffer, capacity, timeoutMs, already));
}

int32_t CCgiConnection::exchange(const QByteArray &query, uint32_t replyCapacity, uint32_t receiveTimeoutMs,
                                 Cgi::Body body, KELVOR::CHXml &document)
{
    // A failed send closes the connection as well, so an exchange never leaves it open.
    if (sendRequest(query, 1, Cgi::kSendTimeoutMs) != ORKNET_OK) {
        disconnect();
        return ORKNET_ERR_FAILED;
    }
    std::vector<char> reply(replyCapacity, '\0');
    // The count, possibly an error code, goes unchanged to Cgi::parseReply(), which makes the
    // result.
    const int32_t count = receiveReply(reply.data(), replyCapacity, receiveTimeoutMs);
    // The connection is closed whether or not the receive succeeded, keeping one request per
    // connection.
    disconnect();
    return Cgi::parseReply(reply.data(), count, body, document);
}

} // namespace ZARIRI
