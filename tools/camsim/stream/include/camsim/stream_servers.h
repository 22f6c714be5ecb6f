#ifndef CAMSIM_STREAM_SERVERS_H
#define CAMSIM_STREAM_SERVERS_H

/*
 * The simulated camera's two binary TCP services: the firmware update port
 * and the talk (two-way audio) port.
 *
 * Both listen on a loopback address (127.0.0.1 by default, port 0 = an
 * ephemeral port), serve each connection on a thread of its own and record
 * what they received so that a test can compare it with what it sent. They
 * parse every frame by themselves and share no code with the library.
 *
 * Frames in both directions start with a 24-byte little-endian header:
 *
 *   offset 0  u32 magic      0x8877 in logins and talk frames, 0 in upload frames
 *   offset 4  u32 length     bytes following the header
 *   offset 8  u16 command
 *   offset 10 u16 zero
 *   offset 12 u32 result     0 = success in the device's answers
 *   offset 16 8 zero bytes
 *
 * Typical use in a test:
 *
 *     camsim::UpdateServer update;                  // accounts: admin/admin
 *     ASSERT_TRUE(update.start());
 *     ... ORKNET_LoginUpdate("127.0.0.1", update.port(), ...) ...
 *     ASSERT_TRUE(update.waitFor([](const auto &s) { return !s.empty() && s.back().finishAcked; }, 5000));
 *     EXPECT_EQ(update.sessions().back().imageSha256, expected);
 *
 * Options may be replaced at any time with setOptions(); a connection uses
 * the options in force when it was accepted. stop() (also run by the
 * destructor) cuts every connection and joins every thread.
 */

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace camsim {

/** A user name and password the update port accepts. */
struct StreamAccount {
    std::string user;
    std::string password;
};

/* ------------------------------------------------------------------------
 * Firmware update port
 * ---------------------------------------------------------------------- */

/** Behaviour of the update port, faults included. */
struct UpdateServerOptions {
    /** Accounts checked against the login message. */
    std::vector<StreamAccount> accounts{{"admin", "admin"}};

    enum class Login {
        Check,  ///< answer 0 for a known account, refuseCode otherwise
        Refuse, ///< answer refuseCode whatever the account
        Silent, ///< read the login and never answer (the connection stays open)
        Notice, ///< accept a known account with the notice code 0x81f9b instead of 0
        Truncated, ///< as Check, but send only the first 12 bytes of the answer and close
    };
    Login login = Login::Check;
    int32_t refuseCode = 0x2001; ///< result field of a refused login

    /** Answer command 712 (prepare) with command 712; false: never answer it. */
    bool answerPrepare = true;

    /** Values of the device progress messages (command 402) sent after the
     *  image was received, in order. */
    std::vector<uint32_t> progress{25, 50, 75, 100};

    /** Non-zero: after the progress messages, send one message (command 402)
     *  carrying this result field instead of the finish message. */
    int32_t deviceError = 0;

    /** Send the finish message (command 403) after the progress messages;
     *  false: stay silent after the image (the client waits in vain). */
    bool finish = true;

    /** Close the connection right after the device messages (a device that
     *  fails while it writes the image). */
    bool closeAfterMessages = false;

    /** Write every answer (the login answer, the prepare answer and the
     *  device messages) in pieces of splitBytes bytes with a short pause
     *  between them, so that messages are cut across reads. 0: each answer
     *  in one write. */
    int splitBytes = 0;

    /** Keep the whole image in UpdateSession::image (small images only). */
    bool keepImage = false;
};

/** What one connection to the update port carried. */
struct UpdateSession {
    std::vector<uint8_t> loginMessage; ///< the login as received: header and body
    std::string user;                  ///< from the login body
    std::string password;              ///< from the login body
    uint32_t loginConstant = 0;        ///< the 32-bit word at offset 48 of the login body
    bool loginAnswered = false;
    int32_t loginResult = 0;           ///< the result field answered

    std::vector<uint16_t> commands;          ///< every command after the login, in order
    std::vector<int32_t> commandResults;     ///< their result fields
    bool prepareReceived = false;

    bool imageComplete = false;        ///< all bytes the image header announced arrived
    uint32_t imageLength = 0;          ///< the length field of the image header
    uint64_t imageBytes = 0;           ///< image bytes received
    std::string imageSha256;           ///< hex SHA-256 of the image bytes (when complete)
    std::vector<uint8_t> image;        ///< the image itself, with keepImage

    bool finishAcked = false;          ///< the client acknowledged the finish message
    int32_t finishAckResult = -1;      ///< result field of that acknowledgement
    bool closed = false;               ///< the client has closed the connection
};

/* ------------------------------------------------------------------------
 * Talk port
 * ---------------------------------------------------------------------- */

/** Behaviour of the talk port, faults included. */
struct TalkServerOptions {
    enum class Answer {
        Accept, ///< answer the handshake with result 0
        Refuse, ///< answer with refuseCode and close
        Silent, ///< never answer the handshake (the connection stays open)
        Notice, ///< answer with 0x81f9b and carry audio as when accepted
    };
    Answer answer = Answer::Accept;
    int32_t refuseCode = 0x2002;
    /** Write the handshake answer in pieces of splitBytes bytes with a short
     *  pause between them. 0: in one write. */
    int splitBytes = 0;
    /** Keep the audio bytes in TalkSession::audio, up to this many bytes. */
    size_t keepAudioBytes = 1 << 20;
};

/** What one connection to the talk port carried. */
struct TalkSession {
    std::vector<uint8_t> handshake;     ///< header and payload as received
    bool answered = false;
    int32_t answerResult = 0;
    uint64_t frames = 0;                ///< audio frames (command 0xCA) received
    uint64_t bytes = 0;                 ///< audio bytes in them
    std::vector<uint32_t> frameLengths; ///< length field of each frame (first 4096)
    std::vector<uint8_t> firstFrame;    ///< header and data of the first audio frame
    std::vector<uint8_t> audio;         ///< the audio bytes, up to keepAudioBytes
    std::vector<uint16_t> otherCommands;///< commands other than audio after the handshake
    bool malformed = false;             ///< a frame that made no sense ended the connection
    bool closed = false;                ///< the client has closed the connection
};

/* ------------------------------------------------------------------------
 * The servers
 * ---------------------------------------------------------------------- */

/** One simulated port: UpdateServer or TalkServer. */
template <class Options, class Session>
class StreamServer
{
public:
    explicit StreamServer(Options options = Options());
    ~StreamServer();
    StreamServer(const StreamServer &) = delete;
    StreamServer &operator=(const StreamServer &) = delete;

    /** Starts listening on @p address (an IPv4 address text) and @p port
     *  (0: ephemeral); false when it cannot be bound. */
    bool start(const std::string &address = "127.0.0.1", uint16_t port = 0);
    /** The bound port (0 before start). */
    uint16_t port() const;
    /** Cuts every connection and joins every thread; idempotent. */
    void stop();

    /** Replaces the options for the connections accepted from now on. */
    void setOptions(Options options);

    /** A copy of every connection's record, oldest first. */
    std::vector<Session> sessions() const;
    /** Waits up to @p timeoutMs until @p done holds for the records; false on time-out. */
    bool waitFor(const std::function<bool(const std::vector<Session> &)> &done, int timeoutMs) const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

using UpdateServer = StreamServer<UpdateServerOptions, UpdateSession>;
using TalkServer = StreamServer<TalkServerOptions, TalkSession>;

} // namespace camsim

#endif
