#ifndef ORKNET_WORKERS_TALK_OBJ_H
#define ORKNET_WORKERS_TALK_OBJ_H

#include "base/event_sink.h"
#include "connection/stream_connection.h"
#include "session/session_obj.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace ZARIRI {

/** Constants of the talk protocol. */
namespace TalkProtocol {

constexpr uint32_t kMagic = 0x8877;
constexpr uint16_t kCmdHandshake = 0x67;
constexpr uint16_t kCmdAudio = 0xCA;
constexpr uint32_t kHandshakeSize = 36;

constexpr uint32_t kConnectTimeoutMs = 500;
constexpr uint32_t kHandshakeSendMs = 200;
constexpr uint32_t kAudioSendMs = 500;

/** The 36-byte handshake payload: "ht" at offset 4 and the value 255 at 24. */
std::array<char, kHandshakeSize> handshakePayload();

} // namespace TalkProtocol

/**
 * Talk session: one TCP connection straight to the device's talk port, a
 * short handshake, then audio frames one way (nothing is read after the
 * handshake). Opening and closing are announced as ORKNET_EVENT_TALK_START
 * and ORKNET_EVENT_TALK_STOP on the calling thread.
 *
 * It owns one stream connection. A send and the logout may come from
 * different threads: they are serialised on the connection's lock (see
 * CStreamConnection).
 */
class CTalkObj : public CSessionObj
{
public:
    /** A session that raises its events through @p events (null: none are raised). */
    explicit CTalkObj(EventSinkRef events);
    ~CTalkObj() override;

    /**
     * Connects to @p host : @p port and performs the handshake.
     * @return 0 or ORKNET_DEV_OK_NOTICE with the channel open (the device
     *         accepted); ORKNET_ERR_NETWORK; ORKNET_ERR_FAILED (the
     *         handshake did not go out);
     *         ORKNET_ERR_NO_RESULT when no answer came; or the device's
     *         refusal, with the channel closed.
     */
    int32_t login(const char *host, uint16_t port, uint32_t userValue);

    /** Raises ORKNET_EVENT_TALK_START; called once the session is registered,
     *  so that the event carries its handle. */
    void announceStart() const;

    /**
     * Sends one audio frame: a header and @p length bytes of @p data in one
     * write. Null data or length 0 sends nothing. A failed write drops the
     * channel, after which sends do nothing.
     * @return the count written, 0 for nothing to send, or ORKNET_ERR_FAILED.
     */
    int32_t sendData(const char *data, uint32_t length);

    /** Closes the channel and raises ORKNET_EVENT_TALK_STOP. Always 0. */
    int32_t logout();

    uint32_t userValue() const { return m_userValue.load(); }

private:
    void raise(int32_t event) const;

    const EventSinkRef m_events;
    CStreamConnection m_stream;
    std::atomic<uint32_t> m_userValue{0};
};

} // namespace ZARIRI

#endif
