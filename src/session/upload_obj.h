#ifndef ORKNET_SESSION_UPLOAD_OBJ_H
#define ORKNET_SESSION_UPLOAD_OBJ_H

#include "base/event_sink.h"
#include "connection/stream_connection.h"
#include "session/session_obj.h"
#include "session/update_protocol.h"

#include <atomic>
#include <cstdint>

namespace ZARIRI {

namespace UpdateProtocol {
class CImageReader;
}

/**
 * Firmware update session: logs in on the device's update port, uploads an
 * image in 1 MiB blocks over the same connection and waits while the device
 * writes it, reporting progress as ORKNET_EVENT_UPDATE_PROGRESS on the
 * calling thread. Created by ORKNET_LoginUpdate, used by ORKNET_Update,
 * destroyed by ORKNET_LogoutUpdate.
 *
 * It owns one stream connection, open from login to logout; a failed send
 * or receive drops it (see CStreamConnection), and a logout on another
 * thread waits for the write in progress.
 */
class CUploadObj : public CSessionObj
{
public:
    /** A session that raises its progress events through @p events (null:
     *  none are raised). */
    explicit CUploadObj(EventSinkRef events);
    ~CUploadObj() override;

    /**
     * Connects to @p host : @p port and logs in.
     * @return 0 with the channel open; ORKNET_ERR_PARAM for a null or
     *         over-long text (host 128, user 32, password 16 characters or
     *         more); ORKNET_ERR_NETWORK; ORKNET_ERR_FAILED (the login did
     *         not go out);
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
    void raiseProgress(uint32_t userValue, uint32_t stage, uint32_t value) const;

    const EventSinkRef m_events;
    CStreamConnection m_stream;

    std::atomic<uint32_t> m_total{0};
    std::atomic<uint32_t> m_sent{0};
    std::atomic<bool> m_updating{false}; // one update at a time
};

} // namespace ZARIRI

#endif
