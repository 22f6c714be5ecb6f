// The simulated camera's firmware update port.

#include "camsim/stream_servers.h"

#include "frames.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstring>

namespace camsim {

using detail::FrameHeader;
using detail::kFrameHeaderSize;
using detail::kNoticeCode;

namespace {

// Command codes and layout sizes of this port's messages. Each message starts with a FrameHeader
// of kFrameHeaderSize bytes, and its length field counts the body bytes that follow.
constexpr uint16_t kCmdLogin = 101;
constexpr uint16_t kCmdImage = 704;
constexpr uint16_t kCmdPrepare = 712;
constexpr uint16_t kCmdProgress = 402;
constexpr uint16_t kCmdFinished = 403;
constexpr uint32_t kLoginMagic = 0x8877;
constexpr uint32_t kLoginBodySize = 80;
constexpr uint32_t kLoginReplyBody = 292;
constexpr uint32_t kMaxOtherLength = 1 << 20; // anything but an image is small
constexpr size_t kTruncatedAnswer = 12;       // stops just before the result field

// Reads a fixed-width text field: the text ends at the first NUL, or at width bytes when the field
// has none, so a 32-byte user field with no NUL yields all 32 bytes.
std::string fieldText(const uint8_t *p, size_t width)
{
    const auto *text = reinterpret_cast<const char *>(p);
    return std::string(text, strnlen(text, width));
}

// Appends one device message of kFrameHeaderSize + 4 bytes: a header with length 4 and the given
// command and result, then value as a little-endian 32-bit body; header fields not set here keep
// their FrameHeader defaults.
void appendMessage(std::vector<uint8_t> &out, uint16_t command, int32_t result, uint32_t value)
{
    uint8_t message[kFrameHeaderSize + 4];
    FrameHeader header;
    header.length = 4;
    header.command = command;
    header.result = result;
    header.write(message);
    detail::writeLe32(message + kFrameHeaderSize, value);
    out.insert(out.end(), message, message + sizeof message);
}

/** One connection of the update port, from the login to the close. */
class UpdateConversation : public detail::Conversation<UpdateServerOptions, UpdateSession>
{
public:
    using Conversation::Conversation;

    // A false login ends the conversation at once, so commands are served only after an accepted,
    // fully written and untruncated login answer.
    void run()
    {
        if (login())
            serveCommands();
    }

private:
    // The header is read alone first, so a wrong magic, command or length is refused before any
    // body is read. Only then comes the 80-byte body: user (32 bytes at 0), password (16 at 32)
    // and a little-endian 32-bit constant at 48.
    bool login()
    {
        uint8_t message[kFrameHeaderSize + kLoginBodySize];
        if (!m_connection.readExact(message, kFrameHeaderSize))
            return false;
        const FrameHeader header = FrameHeader::parse(message);
        if (header.magic != kLoginMagic || header.command != kCmdLogin || header.length != kLoginBodySize)
            return false; // not a login: the device drops the connection
        if (!m_connection.readExact(message + kFrameHeaderSize, kLoginBodySize))
            return false;

        const uint8_t *body = message + kFrameHeaderSize;
        const std::string user = fieldText(body, 32);
        const std::string password = fieldText(body + 32, 16);
        // This is recorded before the mode is looked at, so a Silent or refused login still shows
        // what the client sent.
        record([&](UpdateSession &s) {
            s.loginMessage.assign(message, message + sizeof message);
            s.user = user;
            s.password = password;
            s.loginConstant = detail::readLe32(body + 48);
        });

        // Silent sends no answer at all: input is discarded until the peer gives up or the service
        // stops, and the conversation then ends.
        if (m_options.login == UpdateServerOptions::Login::Silent) {
            m_connection.drainUntilClosed();
            return false;
        }
        const auto &accounts = m_options.accounts;
        const bool known = std::any_of(accounts.begin(), accounts.end(), [&](const StreamAccount &a) {
            return a.user == user && a.password == password;
        });
        const bool notice = m_options.login == UpdateServerOptions::Login::Notice;
        const bool truncated = m_options.login == UpdateServerOptions::Login::Truncated;
        // Only Check, Notice and Truncated ever accept, and only for a listed account; any other
        // mode that reaches here is refused. Worked case: Notice with a known account gives
        // kNoticeCode, while an unknown account gives refuseCode in every mode.
        const bool accepted = (m_options.login == UpdateServerOptions::Login::Check || notice || truncated) && known;
        const int32_t result = !accepted ? m_options.refuseCode : notice ? kNoticeCode : 0;

        // The reply body is zero-filled apart from the model text at its start, which is copied
        // together with its terminating NUL.
        std::vector<uint8_t> reply(kFrameHeaderSize + kLoginReplyBody, 0);
        FrameHeader answer;
        answer.magic = kLoginMagic;
        answer.length = kLoginReplyBody;
        answer.command = kCmdLogin;
        answer.result = result;
        answer.write(reply.data());
        const char model[] = "CAMSIM-UPDATE";
        std::memcpy(reply.data() + kFrameHeaderSize, model, sizeof model);
        // Cut short: the answer stops before its result field, and the device closes.
        const size_t length = truncated ? kTruncatedAnswer : reply.size();
        // splitBytes makes the answer arrive across several client reads. written is recorded as
        // loginAnswered whether or not the login was accepted.
        const bool written = m_connection.writeInPieces(reply.data(), length, m_options.splitBytes);
        record([&](UpdateSession &s) {
            s.loginAnswered = written;
            s.loginResult = result;
        });
        // Truncated returns false even for a known account, so nothing is served after the cut
        // answer.
        return written && accepted && !truncated;
    }

    // Every header is recorded before it is handled, so a command that ends the loop still appears
    // in commands and commandResults. The loop stops when a header read fails, when the image path
    // says stop, or when a body cannot be skipped.
    void serveCommands()
    {
        uint8_t raw[kFrameHeaderSize];
        while (m_connection.readExact(raw, kFrameHeaderSize)) {
            const FrameHeader header = FrameHeader::parse(raw);
            record([&](UpdateSession &s) {
                s.commands.push_back(header.command);
                s.commandResults.push_back(header.result);
            });
            // An image is followed by the configured device messages. closeAfterMessages ends the
            // conversation after them; otherwise the next command is awaited.
            if (header.command == kCmdImage) {
                if (!receiveImage(header.length) || !sendDeviceMessages() || m_options.closeAfterMessages)
                    return;
                continue;
            }
            // Bodies of other commands are read and discarded; a length over kMaxOtherLength (1
            // MiB) closes the connection instead.
            if (header.length > kMaxOtherLength || !skip(header.length))
                return;
            if (header.command == kCmdPrepare) {
                record([](UpdateSession &s) { s.prepareReceived = true; });
                // The prepare answer is a bare header that carries only the command, with no body.
                if (m_options.answerPrepare && !answer(kCmdPrepare))
                    return;
            } else if (header.command == kCmdFinished) {
                record([&](UpdateSession &s) {
                    s.finishAcked = true;
                    s.finishAckResult = header.result;
                });
            }
        }
    }

    // Reads and drops length bytes in pieces of at most 4096. Returns false when the peer closes
    // or the service stops first, for example after 5000 of 10000 bytes.
    bool skip(uint32_t length)
    {
        uint8_t sink[4096];
        while (length > 0) {
            const size_t n = m_connection.readSome(sink, std::min<size_t>(sizeof sink, length));
            if (n == 0)
                return false;
            length -= uint32_t(n);
        }
        return true;
    }

    bool answer(uint16_t command)
    {
        uint8_t raw[kFrameHeaderSize];
        FrameHeader header;
        header.command = command;
        header.write(raw);
        return m_connection.writeInPieces(raw, sizeof raw, m_options.splitBytes);
    }

    // Streams the image in chunks of at most 256 KiB into a SHA-256 hash and, with keepImage, into
    // a copy. On a short read, imageBytes holds what arrived, imageComplete is false and no hash
    // is recorded, but the partial copy is still stored.
    bool receiveImage(uint32_t length)
    {
        record([&](UpdateSession &s) { s.imageLength = length; });
        QCryptographicHash hash(QCryptographicHash::Sha256);
        std::vector<uint8_t> kept;
        std::vector<uint8_t> chunk(256 * 1024);
        uint64_t received = 0;
        while (received < length) {
            const size_t n = m_connection.readSome(chunk.data(), std::min<uint64_t>(chunk.size(), length - received));
            if (n == 0)
                break;
            hash.addData(reinterpret_cast<const char *>(chunk.data()), int(n));
            if (m_options.keepImage)
                kept.insert(kept.end(), chunk.begin(), chunk.begin() + long(n));
            received += n;
        }
        const bool complete = received == length;
        record([&](UpdateSession &s) {
            s.imageBytes = received;
            s.imageComplete = complete;
            if (complete)
                s.imageSha256 = hash.result().toHex().toStdString();
            s.image = std::move(kept);
        });
        return complete;
    }

    // Each progress value becomes its own message. Then comes either a progress message with
    // deviceError as its result and 0 as its value, or, when there is no error and finish is set,
    // a finished message; deviceError wins over finish. Everything goes out in one writeInPieces
    // call.
    bool sendDeviceMessages()
    {
        std::vector<uint8_t> out;
        for (uint32_t value : m_options.progress)
            appendMessage(out, kCmdProgress, 0, value);
        if (m_options.deviceError != 0)
            appendMessage(out, kCmdProgress, m_options.deviceError, 0);
        else if (m_options.finish)
            appendMessage(out, kCmdFinished, 0, 0);
        return m_connection.writeInPieces(out.data(), out.size(), m_options.splitBytes);
    }
};

} // namespace

namespace detail {
// Called once per accepted connection: one conversation object lives for the whole connection and
// records into the session at index in book.
void serveConnection(Connection &connection, const UpdateServerOptions &options, RecordBook<UpdateSession> &book,
                     size_t index)
{
    UpdateConversation(connection, options, book, index).run();
}
} // namespace detail

} // namespace camsim
