/*
 * Keeps one CAppTcpClient behind a mutex for framed traffic. connect() opens it with openChannel()
 * and close() destroys it. Every send and receive goes through run(), which holds the lock, passes
 * positive counts through, turns a receive's "nothing yet" into 0 and drops the channel on any
 * other result. receiveAtLeast() calls receive() in a loop under one deadline to gather a message
 * split across reads.
 */
#include "connection/stream_connection.h"

#include "base/deadline.h"
#include "connection/net_channel.h"

#include <orknet/orknet_codes.h>

#include <QMutexLocker>

namespace ZARIRI {

namespace {

/** The channel's "nothing arrived in time" (CNetChannel::Receive()). */
constexpr int32_t kChannelNothingYet = -2;

} // namespace

CStreamConnection::CStreamConnection() = default;

CStreamConnection::~CStreamConnection()
{
    // Destruction drops the channel under the lock like an explicit close().
    close();
}

int32_t CStreamConnection::connect(const QByteArray &host, uint16_t port, uint32_t timeoutMs)
{
    // The previous channel is dropped first; the new one is opened outside the lock so a slow
    // connect does not block other callers.
    close();
    std::unique_ptr<CAppTcpClient> channel = openChannel(host, port, timeoutMs);
    if (!channel)
        return ORKNET_ERR_NETWORK;
    QMutexLocker lock(&m_lock);
    m_channel = std::move(channel);
    return ORKNET_OK;
}

bool CStreamConnection::isConnected() const
{
    QMutexLocker lock(&m_lock);
    return m_channel != nullptr;
}

void CStreamConnection::close()
{
    // The lock makes close() wait for an operation in progress on another thread.
    QMutexLocker lock(&m_lock);
    m_channel.reset(); // the channel's destructor aborts the connection
}

template <class Operation>
int32_t CStreamConnection::run(Operation operation, bool isReceive)
{
    QMutexLocker lock(&m_lock);
    if (!m_channel)
        return ORKNET_ERR_FAILED;
    const int32_t result = operation(*m_channel);
    if (result > 0)
        return result;
    // A peer close also reports -2, so it first yields 0; the next receive then gets -1 from the
    // broken channel and drops it.
    if (isReceive && result == kChannelNothingYet)
        return 0;
    // Any other result ends the connection, so every later operation answers ORKNET_ERR_FAILED.
    m_channel.reset();
    return ORKNET_ERR_FAILED;
}

int32_t CStreamConnection::sendFrame(const StreamHeader &header, const char *data, uint32_t length, uint16_t tries,
                                     uint32_t timeoutMs)
{
    // The encoded bytes live on this stack frame until SendWithHeader() returns.
    const StreamHeader::Bytes bytes = header.encode();
    return run([&](CAppTcpClient &channel) { return channel.SendWithHeader(bytes.data(), data, length, tries, timeoutMs); },
               false);
}

int32_t CStreamConnection::send(const char *data, uint32_t length, uint16_t tries, uint32_t timeoutMs)
{
    return run([&](CAppTcpClient &channel) { return channel.Send(data, length, tries, timeoutMs); }, false);
}

int32_t CStreamConnection::receive(char *buffer, uint32_t capacity, uint32_t timeoutMs)
{
    // Exactly one read per call; repeating is left to receiveAtLeast().
    return run([&](CAppTcpClient &channel) { return channel.Receive(buffer, capacity, 1, timeoutMs); }, true);
}

uint32_t CStreamConnection::receiveAtLeast(char *buffer, uint32_t capacity, uint32_t minimum, uint32_t timeoutMs)
{
    // One deadline bounds the whole loop, not each read: with 1000 ms and a first read taking 700
    // ms, the next read waits at most 300 ms.
    const Deadline deadline(timeoutMs);
    uint32_t held = 0;
    while (held < minimum && held < capacity) {
        const uint32_t left = deadline.remainingMs();
        if (left == 0)
            break;
        const int32_t n = receive(buffer + held, capacity - held, left);
        // A 0 result pauses kPollMs before retrying, so a peer that has closed does not cause a
        // busy loop before the next read fails.
        if (n > 0)
            held += uint32_t(n);
        else if (n == 0)
            sleepMs(kPollMs); // nothing yet, or the peer is closing
        else
            break; // the connection is gone
    }
    // The count may fall short of minimum after a time-out or failure, so callers must check it.
    return held;
}

} // namespace ZARIRI
