#include "session/upload_obj.h"

#include <orknet/orknet_records.h>

#include "api/library_manager.h"
#include "api/timing.h"

#include <QtEndian>

#include <chrono>
#include <cstring>
#include <thread>

namespace ZARIRI {

namespace {

/** A point in time some milliseconds ahead, on the monotonic clock. */
class Deadline
{
public:
    explicit Deadline(uint32_t ms) : m_end(Clock::now() + std::chrono::milliseconds(ms)) {}

    /** Milliseconds left, 0 once passed. */
    uint32_t remainingMs() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - Clock::now()).count();
        return left > 0 ? uint32_t(left) : 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_end;
};

void sleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void raiseProgress(uint32_t userValue, uint32_t stage, uint32_t value)
{
    UpdateProgressRecord record;
    std::memset(&record, 0, sizeof record);
    record.userValue = userValue;
    record.value = value;
    record.stage = stage;
    CLibraryManager::instance().raiseEvent(ORKNET_EVENT_UPDATE_PROGRESS, &record);
}

/** Copies @p text into a zero-filled field of @p width bytes at @p out. */
void putField(char *out, const QByteArray &text, uint32_t width)
{
    std::memcpy(out, text.constData(), size_t(qMin<int>(text.size(), int(width) - 1)));
}

} // namespace

// ---- StreamHeader -------------------------------------------------------------

StreamHeader::Bytes StreamHeader::encode() const
{
    Bytes bytes{};
    qToLittleEndian<quint32>(magic, bytes.data());
    qToLittleEndian<quint32>(length, bytes.data() + 4);
    qToLittleEndian<quint16>(command, bytes.data() + 8);
    qToLittleEndian<quint32>(quint32(result), bytes.data() + 12);
    return bytes;
}

StreamHeader StreamHeader::decode(const char *bytes)
{
    StreamHeader header;
    header.magic = qFromLittleEndian<quint32>(bytes);
    header.length = qFromLittleEndian<quint32>(bytes + 4);
    header.command = qFromLittleEndian<quint16>(bytes + 8);
    header.result = int32_t(qFromLittleEndian<quint32>(bytes + 12));
    return header;
}

// ---- CStreamObj ---------------------------------------------------------------

void CStreamObj::closeStream()
{
    disconnectRequestChannel();
}

int32_t CStreamObj::sendFrame(const StreamHeader &header, const char *data, uint32_t length, uint16_t tries,
                              uint32_t timeoutMs)
{
    const StreamHeader::Bytes bytes = header.encode();
    return streamSendWithHeader(bytes.data(), data, length, tries, timeoutMs);
}

int32_t CStreamObj::sendData(const char *data, uint32_t length, uint16_t tries, uint32_t timeoutMs)
{
    return streamSend(data, length, tries, timeoutMs);
}

int32_t CStreamObj::receiveData(char *buffer, uint32_t capacity, uint32_t timeoutMs)
{
    return streamReceive(buffer, capacity, 1, timeoutMs);
}

uint32_t CStreamObj::receiveAtLeast(char *buffer, uint32_t capacity, uint32_t minimum, uint32_t timeoutMs)
{
    const Deadline deadline(timeoutMs);
    uint32_t held = 0;
    while (held < minimum && held < capacity) {
        const uint32_t left = deadline.remainingMs();
        if (left == 0)
            break;
        const int32_t n = receiveData(buffer + held, capacity - held, left);
        if (n > 0)
            held += uint32_t(n);
        else if (n == -2)
            sleepMs(UpdateProtocol::kPollMs); // nothing yet, or the peer is closing
        else
            break; // the channel is gone
    }
    return held;
}

// ---- Update protocol pieces -----------------------------------------------------

namespace UpdateProtocol {

QByteArray loginBody(const QByteArray &user, const QByteArray &password)
{
    char body[kLoginBodySize] = {};
    putField(body, user, kUserField);
    putField(body + kUserField, password, kPasswordField);
    qToLittleEndian<quint32>(kLoginConstant, body + 48);
    return QByteArray(body, int(sizeof body));
}

int32_t checkLoginTexts(const char *host, const char *user, const char *password)
{
    if (!host || !user || !password)
        return ORKNET_ERR_PARAM;
    // Each text must fit its field with the final zero byte.
    if (qstrlen(host) > kMaxHostLength || qstrlen(user) >= kUserField || qstrlen(password) >= kPasswordField)
        return ORKNET_ERR_PARAM;
    return ORKNET_OK;
}

uint32_t percentSent(uint64_t remaining, uint64_t size)
{
    if (size == 0 || remaining >= size)
        return 0;
    return uint32_t((size - remaining) * 100 / size);
}

void CDeviceMessageQueue::append(const char *data, uint32_t length)
{
    if (m_offset > 0) { // drop what was taken before growing
        m_held.remove(0, m_offset);
        m_offset = 0;
    }
    m_held.append(data, int(length));
}

bool CDeviceMessageQueue::take(DeviceMessage *message)
{
    if (pending() < int(kDeviceMessageSize))
        return false;
    const char *at = m_held.constData() + m_offset;
    message->header = StreamHeader::decode(at);
    message->value = qFromLittleEndian<quint32>(at + StreamHeader::kSize);
    m_offset += int(kDeviceMessageSize);
    return true;
}

CImageReader::CImageReader() = default;
CImageReader::~CImageReader() = default;

int32_t CImageReader::open(const QString &path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return ORKNET_ERR_FILE;
    const qint64 size = m_file.size();
    // The image header's length field is 32 bits wide, and so is the total.
    if (size < 0 || size > qint64(UINT32_MAX - StreamHeader::kSize))
        return ORKNET_ERR_FILE;

    char header[kImageHeaderSize];
    if (m_file.read(header, kImageHeaderSize) != kImageHeaderSize)
        return ORKNET_ERR_UPDATE_HEADER;
    if (qFromLittleEndian<quint32>(header) != kImageMagic)
        return ORKNET_ERR_UPDATE_MAGIC;
    m_prepare = header[kPrepareFlagOffset] != 0;
    if (!m_file.seek(0))
        return ORKNET_ERR_FILE;
    m_size = uint32_t(size);
    m_done = 0;
    return ORKNET_OK;
}

int32_t CImageReader::nextBlock(const char **data, uint32_t *length)
{
    *data = nullptr;
    *length = 0;
    const uint32_t want = qMin(remaining(), kBlockSize);
    if (want == 0)
        return ORKNET_OK;
    if (!m_buffer)
        m_buffer.reset(new char[kBlockSize]);
    if (m_file.read(m_buffer.get(), want) != qint64(want))
        return ORKNET_ERR_FILE;
    m_done += want;
    *data = m_buffer.get();
    *length = want;
    return ORKNET_OK;
}

} // namespace UpdateProtocol

// ---- CUploadObj -----------------------------------------------------------------

using namespace UpdateProtocol;

int32_t CUploadObj::login(const char *host, uint16_t port, const char *user, const char *password)
{
    const int32_t checked = checkLoginTexts(host, user, password);
    if (checked != ORKNET_OK)
        return checked;
    const int32_t connected = connectRequestChannel(QByteArray(host), port, kConnectTimeoutMs);
    if (connected != ORKNET_OK)
        return connected;

    StreamHeader header;
    header.magic = kLoginMagic;
    header.length = kLoginBodySize;
    header.command = kCmdLogin;
    const QByteArray body = loginBody(QByteArray(user), QByteArray(password));
    const int32_t sent = sendFrame(header, body.constData(), kLoginBodySize, 1, kLoginTimeoutMs);
    if (sent < 1) {
        closeStream();
        return sent;
    }

    // The answer: a header, then as many of the device's 292 bytes as the
    // header announces, so that none of them is left for a later read.
    char reply[kLoginReplySize] = {};
    const Deadline deadline(Timing::scaled(kLoginTimeoutMs));
    uint32_t held = receiveAtLeast(reply, sizeof reply, StreamHeader::kSize, deadline.remainingMs());
    if (held < StreamHeader::kSize) {
        closeStream();
        return ORKNET_ERR_NO_RESULT;
    }
    const StreamHeader answer = StreamHeader::decode(reply);
    const uint32_t expected = StreamHeader::kSize + qMin(answer.length, kLoginReplySize - StreamHeader::kSize);
    if (held < expected)
        held += receiveAtLeast(reply + held, expected - held, expected - held, deadline.remainingMs());
    // The notice code is an acceptance too: the export registers the
    // session, so it keeps its channel for the update.
    if (answer.result != ORKNET_OK && answer.result != ORKNET_DEV_OK_NOTICE)
        closeStream();
    return answer.result;
}

int32_t CUploadObj::update(const char *path, uint32_t userValue)
{
    if (m_updating.exchange(true))
        return ORKNET_ERR_FAILED;
    struct Done {
        std::atomic<bool> &flag;
        ~Done() { flag = false; }
    } done{m_updating};
    return run(path, userValue);
}

int32_t CUploadObj::run(const char *path, uint32_t userValue)
{
    if (!path)
        return ORKNET_ERR_FILE;
    CImageReader image;
    const int32_t opened = image.open(QString::fromUtf8(path));
    if (opened != ORKNET_OK)
        return opened;
    if (image.needsPrepare()) {
        const int32_t prepared = prepare();
        if (prepared != ORKNET_OK)
            return prepared;
    }
    const int32_t sent = sendImage(image, userValue);
    if (sent != ORKNET_OK)
        return sent;
    return waitForDevice(userValue);
}

int32_t CUploadObj::logout()
{
    closeStream();
    return ORKNET_OK;
}

int32_t CUploadObj::prepare()
{
    StreamHeader command;
    command.command = kCmdPrepare;
    if (sendFrame(command, nullptr, 0, kCommandTries, kCommandTimeoutMs) < 1)
        return ORKNET_ERR_SEND;

    char held[kReceiveBufferSize] = {};
    uint32_t count = 0;
    const Deadline deadline(Timing::scaled(kPrepareWaitMs));
    for (;;) {
        const uint32_t left = deadline.remainingMs();
        if (left == 0)
            return ORKNET_ERR_FAILED;
        const int32_t n = receiveData(held + count, sizeof held - count, qMin(left, kPrepareReadMs));
        if (n > 0)
            count += uint32_t(n);
        else if (n != -2)
            return ORKNET_ERR_FAILED;
        if (count >= StreamHeader::kSize && StreamHeader::decode(held).command == kCmdPrepare)
            return ORKNET_OK;
        if (count > kPrepareHeldLimit)
            return ORKNET_ERR_FAILED;
        sleepMs(kPollMs);
    }
}

int32_t CUploadObj::sendImage(CImageReader &image, uint32_t userValue)
{
    m_total = image.size() + StreamHeader::kSize;
    m_sent = 0;
    StreamHeader header;
    header.length = image.size();
    header.command = kCmdImage;

    uint32_t percent = 0;
    for (bool first = true;; first = false) {
        const char *data = nullptr;
        uint32_t length = 0;
        const int32_t read = image.nextBlock(&data, &length);
        if (read != ORKNET_OK)
            return read;
        if (length == 0)
            break;
        const int32_t sent = first ? sendFrame(header, data, length, kCommandTries, kCommandTimeoutMs)
                                   : sendData(data, length, kCommandTries, kCommandTimeoutMs);
        if (sent < 1)
            return ORKNET_ERR_SEND;
        m_sent += uint32_t(sent);
        // Each event reports the share sent before this block: 100 comes
        // only once the last block is out.
        raiseProgress(userValue, ORKNET_UPDATE_STAGE_SENDING, percent);
        sleepMs(kBlockPauseMs);
        percent = percentSent(image.remaining(), image.size());
    }
    raiseProgress(userValue, ORKNET_UPDATE_STAGE_SENDING, 100);
    return ORKNET_OK;
}

int32_t CUploadObj::waitForDevice(uint32_t userValue)
{
    CDeviceMessageQueue messages;
    char chunk[kReceiveBufferSize];
    const Deadline deadline(Timing::scaled(kDeviceWaitMs));
    for (;;) {
        const uint32_t left = deadline.remainingMs();
        if (left == 0)
            return ORKNET_ERR_FAILED;
        const int32_t n = receiveData(chunk, sizeof chunk, qMin(left, kDeviceReadMs));
        if (n > 0)
            messages.append(chunk, uint32_t(n));
        else if (n != -2)
            return ORKNET_ERR_FAILED;

        DeviceMessage message;
        while (messages.take(&message)) {
            if (message.header.result != ORKNET_OK)
                return message.header.result;
            if (message.header.command == kCmdDeviceProgress)
                raiseProgress(userValue, ORKNET_UPDATE_STAGE_DEVICE, message.value);
            else if (message.header.command == kCmdFinished)
                return acknowledgeFinish(userValue);
        }
        sleepMs(kPollMs);
    }
}

int32_t CUploadObj::acknowledgeFinish(uint32_t userValue)
{
    raiseProgress(userValue, ORKNET_UPDATE_STAGE_FINISHED, 0);
    StreamHeader ack;
    ack.command = kCmdFinished;
    ack.result = ORKNET_OK;
    const int32_t sent = sendFrame(ack, nullptr, 0, kCommandTries, kCommandTimeoutMs);
    if (sent < 1)
        return sent;
    raiseProgress(userValue, ORKNET_UPDATE_STAGE_FINISHED, 0);
    return ORKNET_OK;
}

} // namespace ZARIRI
