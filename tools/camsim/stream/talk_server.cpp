// The simulated camera's talk port: a handshake, then audio frames one way.

#include "camsim/stream_servers.h"

#include "frames.h"

#include <algorithm>

namespace camsim {

using detail::FrameHeader;
using detail::kFrameHeaderSize;
using detail::kNoticeCode;

namespace {

constexpr uint16_t kCmdHandshake = 0x67;
constexpr uint16_t kCmdAudio = 0xCA;
constexpr uint32_t kTalkMagic = 0x8877;
constexpr uint32_t kHandshakePayload = 36;
constexpr uint32_t kMaxFrame = 16u << 20; // no audio frame comes near this
// Caps TalkSession::frameLengths only; frames and bytes keep counting past it.
constexpr size_t kMaxFrameLengths = 4096;

/** One connection of the talk port, from the handshake to the close. */
class TalkConversation : public detail::Conversation<TalkServerOptions, TalkSession>
{
public:
    using Conversation::Conversation;

    // Audio is read only after a handshake answer that was written and was not a refusal.
    void run()
    {
        if (handshake())
            receiveAudio();
    }

private:
    bool handshake()
    {
        uint8_t message[kFrameHeaderSize + kHandshakePayload];
        // A client that closes before sending a full header leaves the record untouched, apart
        // from closed.
        if (!m_connection.readExact(message, kFrameHeaderSize))
            return false;
        const FrameHeader header = FrameHeader::parse(message);
        // The header is checked before the payload is read. A wrong command or length is therefore
        // recorded with only the 24 header bytes and marked malformed.
        if (header.command != kCmdHandshake || header.length != kHandshakePayload) {
            record([&](TalkSession &s) {
                s.handshake.assign(message, message + kFrameHeaderSize);
                s.malformed = true;
            });
            return false;
        }
        if (!m_connection.readExact(message + kFrameHeaderSize, kHandshakePayload))
            return false;
        record([&](TalkSession &s) { s.handshake.assign(message, message + sizeof message); });

        using Answer = TalkServerOptions::Answer;
        // Silent keeps reading and discarding until the client closes or the server stops, and
        // never answers.
        if (m_options.answer == Answer::Silent) {
            m_connection.drainUntilClosed();
            return false;
        }
        // Notice answers with the notice code but carries on as Accept does; any other answer
        // value uses refuseCode.
        const int32_t result = m_options.answer == Answer::Accept   ? 0
                               : m_options.answer == Answer::Notice ? kNoticeCode
                                                                    : m_options.refuseCode;
        uint8_t reply[kFrameHeaderSize];
        FrameHeader answer;
        answer.magic = kTalkMagic;
        answer.command = kCmdHandshake;
        answer.result = result;
        answer.write(reply);
        const bool written = m_connection.writeInPieces(reply, sizeof reply, m_options.splitBytes);
        record([&](TalkSession &s) {
            // answered tells whether the whole reply was written, while answerResult holds the
            // intended value even when the write failed.
            s.answered = written;
            s.answerResult = result;
        });
        // After a refusal the conversation ends and the connection is closed.
        return written && m_options.answer != Answer::Refuse;
    }

    void receiveAudio()
    {
        std::vector<uint8_t> frame;
        uint8_t raw[kFrameHeaderSize];
        while (m_connection.readExact(raw, kFrameHeaderSize)) {
            const FrameHeader header = FrameHeader::parse(raw);
            // The bound is checked before resizing, so a garbage length cannot make the frame
            // buffer grow huge; the connection ends as malformed.
            if (header.length > kMaxFrame) {
                record([](TalkSession &s) { s.malformed = true; });
                return;
            }
            frame.assign(raw, raw + kFrameHeaderSize);
            frame.resize(kFrameHeaderSize + header.length);
            // A frame cut short by a close is not counted.
            if (!m_connection.readExact(frame.data() + kFrameHeaderSize, header.length))
                return;
            record([&](TalkSession &s) { count(s, header, frame); });
        }
    }

    void count(TalkSession &s, const FrameHeader &header, const std::vector<uint8_t> &frame) const
    {
        // Non-audio frames are listed by command only, and their data is not kept.
        if (header.command != kCmdAudio) {
            s.otherCommands.push_back(header.command);
            return;
        }
        if (s.frames == 0)
            s.firstFrame = frame;
        ++s.frames;
        s.bytes += header.length;
        if (s.frameLengths.size() < kMaxFrameLengths)
            s.frameLengths.push_back(header.length);
        // room is what keepAudioBytes still allows, clamped at zero. Example: with keepAudioBytes
        // 1000, 900 bytes kept and a 320-byte frame, room is 100 and keep is 100, so only the
        // frame's first 100 data bytes are stored.
        const size_t room = m_options.keepAudioBytes - std::min(m_options.keepAudioBytes, s.audio.size());
        const size_t keep = std::min<size_t>(room, header.length);
        s.audio.insert(s.audio.end(), frame.begin() + long(kFrameHeaderSize),
                       frame.begin() + long(kFrameHeaderSize + keep));
    }
};

} // namespace

namespace detail {
void serveConnection(Connection &connection, const TalkServerOptions &options, RecordBook<TalkSession> &book,
                     size_t index)
{
    TalkConversation(connection, options, book, index).run();
}
} // namespace detail

} // namespace camsim
