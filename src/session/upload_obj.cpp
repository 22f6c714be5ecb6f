/*
 * Runs a firmware update session over one stream connection. login() connects and exchanges the
 * login frame, and update() works over the connection that login() left open until logout() closes
 * it. update() opens the image, sends the prepare command and waits for its echo when the image
 * needs it, streams the image in blocks, then reads device messages until the finished command
 * arrives and acknowledges it. Progress reaches the event sink as stage and value records, while
 * m_total and m_sent count the bytes of the current upload for readers on other threads.
 */
#include "session/upload_obj.h"

#include "base/deadline.h"
#include "base/timing.h"
#include "session/device_message.h"
#include "session/image_reader.h"

#include <orknet/orknet_records.h>

#include <QString>

#include <cstring>

namespace ZARIRI {

using namespace UpdateProtocol;

CUploadObj::CUploadObj(EventSinkRef events) : m_events(std::move(events)) {}

CUploadObj::~CUploadObj() = default;

// With no event sink, progress is silently dropped.
void CUploadObj::raiseProgress(uint32_t userValue, uint32_t stage, uint32_t value) const
{
    if (!m_events)
        return;
    UpdateProgressRecord record;
    // The record is zero-filled first, so any field not set below reaches the event function as
    // zero.
    std::memset(&record, 0, sizeof record);
    record.userValue = userValue;
    record.value = value;
    record.stage = stage;
    m_events->raise(ORKNET_EVENT_UPDATE_PROGRESS, &record);
}

int32_t CUploadObj::login(const char *host, uint16_t port, const char *user, const char *password)
{
    const int32_t checked = checkLoginTexts(host, user, password);
    if (checked != ORKNET_OK)
        return checked;
    const int32_t connected = m_stream.connect(QByteArray(host), port, kConnectTimeoutMs);
    if (connected != ORKNET_OK)
        return connected;

    StreamHeader header;
    header.magic = kLoginMagic;
    header.length = kLoginBodySize;
    header.command = kCmdLogin;
    const QByteArray body = loginBody(QByteArray(user), QByteArray(password));
    const int32_t sent = m_stream.sendFrame(header, body.constData(), kLoginBodySize, 1, kLoginTimeoutMs);
    if (sent < 1)
        return sent; // the connection is gone

    // The answer: a header, then as many of the device's 292 bytes as the
    // header announces, so that none of them is left for a later read.
    char reply[kLoginReplySize] = {};
    const Deadline deadline(Timing::scaled(kLoginTimeoutMs));
    // Both reads share one deadline, so the second read only gets the time the first one left.
    uint32_t held = m_stream.receiveAtLeast(reply, sizeof reply, StreamHeader::kSize, deadline.remainingMs());
    if (held < StreamHeader::kSize) {
        m_stream.close();
        return ORKNET_ERR_NO_RESULT;
    }
    const StreamHeader answer = StreamHeader::decode(reply);
    // The announced length is capped at the room left after the header, so expected never passes
    // the 316-byte buffer: an answer that announces 1000 bytes still reads no more than 316.
    const uint32_t expected = StreamHeader::kSize + qMin(answer.length, kLoginReplySize - StreamHeader::kSize);
    if (held < expected)
        held += m_stream.receiveAtLeast(reply + held, expected - held, expected - held, deadline.remainingMs());
    // The notice code is an acceptance too: the export registers the
    // session, so it keeps its channel for the update.
    if (answer.result != ORKNET_OK && answer.result != ORKNET_DEV_OK_NOTICE)
        m_stream.close();
    return answer.result;
}

int32_t CUploadObj::update(const char *path, uint32_t userValue)
{
    // exchange sets the flag and returns its old value. A second caller therefore sees true and
    // leaves without touching the flag, and the Done guard clears it on every return from run().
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
    m_stream.close();
    return ORKNET_OK;
}

int32_t CUploadObj::prepare()
{
    StreamHeader command;
    command.command = kCmdPrepare;
    if (m_stream.sendFrame(command, nullptr, 0, kCommandTries, kCommandTimeoutMs) < 1)
        return ORKNET_ERR_SEND;

    char held[kReceiveBufferSize] = {};
    uint32_t count = 0;
    // Bytes pile up in held until a header decoded from its start carries the prepare command.
    // Only the header at offset 0 is checked, so the loop gives up once more than
    // kPrepareHeldLimit bytes arrive without it, before the buffer fills.
    const Deadline deadline(Timing::scaled(kPrepareWaitMs));
    for (;;) {
        const uint32_t left = deadline.remainingMs();
        if (left == 0)
            return ORKNET_ERR_FAILED;
        // Each read waits at most kPrepareReadMs so the deadline is checked often. A read of 0
        // only means nothing has come yet.
        const int32_t n = m_stream.receive(held + count, sizeof held - count, qMin(left, kPrepareReadMs));
        if (n > 0)
            count += uint32_t(n);
        else if (n < 0)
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
    // m_total includes the header because the first frame carries it together with the image
    // bytes. m_sent adds whatever each send reports.
    m_total = image.size() + StreamHeader::kSize;
    m_sent = 0;
    StreamHeader header;
    header.length = image.size();
    header.command = kCmdImage;

    uint32_t percent = 0;
    // The first block travels in one frame with the image header announcing the whole size; later
    // blocks go as raw data.
    for (bool first = true;; first = false) {
        const char *data = nullptr;
        uint32_t length = 0;
        const int32_t read = image.nextBlock(&data, &length);
        if (read != ORKNET_OK)
            return read;
        if (length == 0)
            break;
        const int32_t sent = first ? m_stream.sendFrame(header, data, length, kCommandTries, kCommandTimeoutMs)
                                   : m_stream.send(data, length, kCommandTries, kCommandTimeoutMs);
        if (sent < 1)
            return ORKNET_ERR_SEND;
        m_sent += uint32_t(sent);
        // Each event reports the share sent before this block: 100 comes
        // only once the last block is out.
        raiseProgress(userValue, ORKNET_UPDATE_STAGE_SENDING, percent);
        sleepMs(kBlockPauseMs);
        // When the reader reports 2 MiB of a 3 MiB image remaining, the next event carries (3 - 2)
        // * 100 / 3 = 33.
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
        // Reads wait at most kDeviceReadMs, so the five-minute deadline is checked between them.
        const int32_t n = m_stream.receive(chunk, sizeof chunk, qMin(left, kDeviceReadMs));
        if (n > 0)
            messages.append(chunk, uint32_t(n));
        else if (n < 0)
            return ORKNET_ERR_FAILED;

        DeviceMessage message;
        // Every message the queue can yield is handled before the next read.
        while (messages.take(&message)) {
            // A nonzero result in any device message ends the wait with that result.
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
    // The finished stage is raised once before the acknowledgement and once after it; a failed
    // send returns after only the first.
    raiseProgress(userValue, ORKNET_UPDATE_STAGE_FINISHED, 0);
    StreamHeader ack;
    ack.command = kCmdFinished;
    ack.result = ORKNET_OK;
    const int32_t sent = m_stream.sendFrame(ack, nullptr, 0, kCommandTries, kCommandTimeoutMs);
    if (sent < 1)
        return sent;
    raiseProgress(userValue, ORKNET_UPDATE_STAGE_FINISHED, 0);
    return ORKNET_OK;
}

} // namespace ZARIRI
