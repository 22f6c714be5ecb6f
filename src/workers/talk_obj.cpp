/*
 * Runs a talk session: login connects, sends a handshake frame, reads one reply header and closes
 * the stream unless the device accepted. Audio then goes out as framed writes with no reads, and
 * logout closes the stream before raising the stop event. Each event carries a zeroed record
 * holding only the session's handle and user value.
 */
#include "workers/talk_obj.h"

#include <orknet/orknet_records.h>

#include "base/timing.h"

#include <cstring>

namespace ZARIRI {

namespace TalkProtocol {

std::array<char, kHandshakeSize> handshakePayload()
{
    // Value-initialised, so every byte except the three set below is zero.
    std::array<char, kHandshakeSize> payload{};
    payload[4] = 'h';
    payload[5] = 't';
    payload[24] = char(255); // u32 255, little-endian
    return payload;
}

} // namespace TalkProtocol

using namespace TalkProtocol;

CTalkObj::CTalkObj(EventSinkRef events) : m_events(std::move(events)) {}

CTalkObj::~CTalkObj() = default;

int32_t CTalkObj::login(const char *host, uint16_t port, uint32_t userValue)
{
    const int32_t connected = m_stream.connect(QByteArray(host), port, kConnectTimeoutMs);
    if (connected != ORKNET_OK)
        return connected;
    m_userValue = userValue;

    StreamHeader header;
    header.magic = kMagic;
    header.length = kHandshakeSize;
    header.command = kCmdHandshake;
    const auto payload = handshakePayload();
    const int32_t sent = m_stream.sendFrame(header, payload.data(), kHandshakeSize, 1, kHandshakeSendMs);
    if (sent < 1)
        return sent; // the connection is gone

    char reply[StreamHeader::kSize] = {};
    // Waits for exactly one header; a short read counts as no answer.
    const uint32_t held = m_stream.receiveAtLeast(reply, sizeof reply, sizeof reply, Timing::receiveTimeoutMs());
    const int32_t result = held == sizeof reply ? StreamHeader::decode(reply).result : ORKNET_ERR_NO_RESULT;
    // The notice code is an acceptance too: the session keeps its channel.
    if (result != ORKNET_OK && result != ORKNET_DEV_OK_NOTICE)
        m_stream.close();
    return result;
}

void CTalkObj::announceStart() const
{
    raise(ORKNET_EVENT_TALK_START);
}

int32_t CTalkObj::sendData(const char *data, uint32_t length)
{
    // Returns before any framing, so an empty audio frame is never sent.
    if (!data || length == 0)
        return 0;
    StreamHeader header;
    header.magic = kMagic;
    header.length = length;
    header.command = kCmdAudio;
    return m_stream.sendFrame(header, data, length, 1, kAudioSendMs);
}

int32_t CTalkObj::logout()
{
    m_stream.close();
    raise(ORKNET_EVENT_TALK_STOP);
    return ORKNET_OK;
}

void CTalkObj::raise(int32_t event) const
{
    TalkEventRecord record;
    // Zeroed first so the fields not set below reach the sink as zero.
    std::memset(&record, 0, sizeof record);
    record.handle = handle();
    record.userValue = userValue();
    if (m_events)
        m_events->raise(event, &record);
}

} // namespace ZARIRI
