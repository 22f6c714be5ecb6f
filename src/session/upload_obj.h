#ifndef ORKNET_SESSION_UPLOAD_OBJ_H
#define ORKNET_SESSION_UPLOAD_OBJ_H

// The two binary TCP protocols of a device: the firmware update session
// (CUploadObj) and, built on the same frame and channel discipline, the talk
// session (workers/talk_obj.h).

#include <orknet/orknet_codes.h>

#include "session/abstract_obj.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace ZARIRI {

/**
 * The 24-byte little-endian header that frames every message of the update
 * and talk channels, in both directions:
 *
 *   0 u32 magic, 4 u32 length of the data that follows, 8 u16 command,
 *   10 u16 zero, 12 u32 result, 16 eight zero bytes.
 *
 * The library sends ORKNET_ERR_NO_RESULT in the result field of its
 * requests; a device answers 0 for success or an error code.
 */
struct StreamHeader {
    static constexpr uint32_t kSize = 24;
    using Bytes = std::array<char, kSize>;

    uint32_t magic = 0;
    uint32_t length = 0;
    uint16_t command = 0;
    int32_t result = ORKNET_ERR_NO_RESULT;

    Bytes encode() const;
    /** Reads a header from @p bytes, which hold at least kSize bytes. */
    static StreamHeader decode(const char *bytes);
};

/**
 * Base of the talk and update sessions: the request channel stays open from
 * login to logout and carries frames in both directions.
 *
 * Every send, receive and the close go through the request lock of
 * CAbstractObj, so a send on one thread and a logout on another never
 * interleave on the socket: the logout waits for the write in progress, and
 * every later operation finds no channel (-1). A failed send or receive
 * drops the channel.
 */
class CStreamObj : public CAbstractObj
{
public:
    /** Closes the channel, if any. Safe against operations on other threads. */
    void closeStream();

protected:
    /** @p header and @p length bytes of @p data (may be null for 0) in one write.
     *  @return the count written, -1 without a channel, or an error code. */
    int32_t sendFrame(const StreamHeader &header, const char *data, uint32_t length, uint16_t tries,
                      uint32_t timeoutMs);
    /** @p data alone, as sendFrame(). */
    int32_t sendData(const char *data, uint32_t length, uint16_t tries, uint32_t timeoutMs);
    /** One read of at most @p capacity bytes within @p timeoutMs.
     *  @return the count, -2 when nothing came in time, -1 without a channel. */
    int32_t receiveData(char *buffer, uint32_t capacity, uint32_t timeoutMs);

    /**
     * Reads into @p buffer until it holds at least @p minimum bytes (it may
     * hold more, up to @p capacity), the channel fails, or @p timeoutMs pass.
     * A message cut across several reads is put back together this way.
     * @return the number of bytes held (0 when nothing came).
     */
    uint32_t receiveAtLeast(char *buffer, uint32_t capacity, uint32_t minimum, uint32_t timeoutMs);
};

/** Constants of the update protocol. */
namespace UpdateProtocol {

constexpr uint32_t kLoginMagic = 0x8877;
constexpr uint16_t kCmdLogin = 101;
constexpr uint16_t kCmdDeviceProgress = 402;
constexpr uint16_t kCmdFinished = 403;
constexpr uint16_t kCmdImage = 704;
constexpr uint16_t kCmdPrepare = 712;

constexpr uint32_t kLoginBodySize = 80;
constexpr uint32_t kUserField = 32;      ///< user name field: at most 31 characters
constexpr uint32_t kPasswordField = 16;  ///< password field: at most 15 characters
constexpr uint32_t kLoginConstant = 95336;
constexpr uint32_t kMaxHostLength = 127;
constexpr uint32_t kLoginReplySize = 316; ///< header and 292 bytes of the device's

constexpr uint32_t kImageMagic = 0x46554241; ///< "ABUF" in file order
constexpr uint32_t kImageHeaderSize = 48;
constexpr uint32_t kPrepareFlagOffset = 25;
constexpr uint32_t kBlockSize = 1048576;

constexpr uint32_t kDeviceMessageSize = StreamHeader::kSize + 4;
constexpr uint32_t kReceiveBufferSize = 4096;
constexpr uint32_t kPrepareHeldLimit = 4047; ///< bytes held without the prepare answer: give up

// Time bounds (the long ones are scaled by the Timing test hook).
constexpr uint32_t kConnectTimeoutMs = 5000;
constexpr uint32_t kLoginTimeoutMs = 30000;
constexpr uint32_t kCommandTries = 5;
constexpr uint32_t kCommandTimeoutMs = 500;
constexpr uint32_t kPrepareWaitMs = 20000;
constexpr uint32_t kPrepareReadMs = 500;
constexpr uint32_t kDeviceWaitMs = 300000;
constexpr uint32_t kDeviceReadMs = 5000;
constexpr uint32_t kBlockPauseMs = 20;
constexpr uint32_t kPollMs = 10;

/** The 80-byte login body for texts that fit their fields (see checkLoginTexts()). */
QByteArray loginBody(const QByteArray &user, const QByteArray &password);

/** ORKNET_ERR_PARAM for a null or over-long host, user name or password; else 0. */
int32_t checkLoginTexts(const char *host, const char *user, const char *password);

/** Percent of the image sent when @p remaining of @p size bytes are left,
 *  truncated (never 100 while a byte remains). */
uint32_t percentSent(uint64_t remaining, uint64_t size);

/** One 28-byte message of the device during the wait. */
struct DeviceMessage {
    StreamHeader header;
    uint32_t value = 0;
};

/**
 * Device messages put back together from what the reads deliver: whole
 * 28-byte messages are taken in order, a partial one is kept until the rest
 * arrives.
 */
class CDeviceMessageQueue
{
public:
    void append(const char *data, uint32_t length);
    /** Takes the next whole message; false when none is complete. */
    bool take(DeviceMessage *message);
    /** Bytes held that do not yet make a whole message. */
    int pending() const { return m_held.size() - m_offset; }

private:
    QByteArray m_held;
    int m_offset = 0;
};

/**
 * A firmware image file read block by block into one reused 1 MiB buffer:
 * the image is never held whole in memory.
 */
class CImageReader
{
public:
    CImageReader();
    ~CImageReader();

    /**
     * Opens @p path and checks its 48-byte image header.
     * @return 0; ORKNET_ERR_FILE (cannot open, or too large for the 32-bit
     *         length field); ORKNET_ERR_UPDATE_HEADER (shorter than 48 bytes);
     *         ORKNET_ERR_UPDATE_MAGIC.
     */
    int32_t open(const QString &path);

    /** The image header asks for the prepare exchange (its byte 25 is set). */
    bool needsPrepare() const { return m_prepare; }
    uint32_t size() const { return m_size; }
    /** Bytes not yet handed out by nextBlock(). */
    uint32_t remaining() const { return m_size - m_done; }

    /**
     * The next block (at most 1 MiB) from the start of the file. @p data
     * points into the reader's buffer, valid until the next call.
     * @return 0 (with @p length 0 at the end), or ORKNET_ERR_FILE for a
     *         short read.
     */
    int32_t nextBlock(const char **data, uint32_t *length);

private:
    QFile m_file;
    std::unique_ptr<char[]> m_buffer;
    uint32_t m_size = 0;
    uint32_t m_done = 0;
    bool m_prepare = false;
};

} // namespace UpdateProtocol

/**
 * Firmware update session: logs in on the device's update port, uploads an
 * image in 1 MiB blocks over the same connection and waits while the device
 * writes it, reporting progress as ORKNET_EVENT_UPDATE_PROGRESS on the
 * calling thread. Created by ORKNET_LoginUpdate, used by ORKNET_Update,
 * destroyed by ORKNET_LogoutUpdate.
 */
class CUploadObj : public CStreamObj
{
public:
    /**
     * Connects to @p host : @p port and logs in.
     * @return 0 with the channel open; ORKNET_ERR_PARAM for a null or
     *         over-long text (host 128, user 32, password 16 characters or
     *         more); ORKNET_ERR_NETWORK; the failed send's value;
     *         ORKNET_ERR_NO_RESULT without an answer; or the device's result.
     */
    int32_t login(const char *host, uint16_t port, const char *user, const char *password);

    /**
     * Uploads the image at @p path (UTF-8) and waits for the device to finish.
     * One update at a time: a call while another runs on this session (from
     * another thread, or from the event function) does nothing and returns
     * ORKNET_ERR_FAILED; no lock is held while events are raised.
     * @return 0; ORKNET_ERR_FILE; ORKNET_ERR_UPDATE_HEADER;
     *         ORKNET_ERR_UPDATE_MAGIC; ORKNET_ERR_SEND (the channel is then
     *         gone: log in again); ORKNET_ERR_FAILED (no answer in time,
     *         receive error, another update running); or the device's error.
     */
    int32_t update(const char *path, uint32_t userValue);

    /** Closes the channel. Always 0. */
    int32_t logout();

    /** Image bytes plus header of the current or last upload, and how many were sent. */
    uint32_t totalBytes() const { return m_total.load(); }
    uint32_t sentBytes() const { return m_sent.load(); }

private:
    int32_t run(const char *path, uint32_t userValue);
    int32_t prepare();
    int32_t sendImage(UpdateProtocol::CImageReader &image, uint32_t userValue);
    int32_t waitForDevice(uint32_t userValue);
    int32_t acknowledgeFinish(uint32_t userValue);

    std::atomic<uint32_t> m_total{0};
    std::atomic<uint32_t> m_sent{0};
    std::atomic<bool> m_updating{false}; // one update at a time
};

} // namespace ZARIRI

#endif
