#ifndef ORKNET_WORKERS_DEVICE_MANAGE_OBJ_H
#define ORKNET_WORKERS_DEVICE_MANAGE_OBJ_H

#include "connection/cgi_connection.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace ZARIRI {

class CLogonObj;

/**
 * The five arguments of a device operation; which ones an operation reads is
 * its own (see CDeviceManageObj::Operate).
 */
struct OperationArgs
{
    const void *a = nullptr; ///< a record, a text or file content
    const char *b = nullptr; ///< a file name or a list text
    uint32_t c = 0;          ///< a number (a file id, an account id)
    uint32_t d = 0;          ///< a count, a length, a duration or a flag
    uint32_t port = 0;       ///< the port to connect to; 0: the session's
};

/**
 * The device-management worker: one device operation ("act=" request) or
 * one file download of a device session, over a connection of its own.
 *
 * Made by an export for one call and destroyed after it. Like the
 * configuration worker it copies the session's host, port and authid at the
 * start and never touches the session's connections.
 *
 * Requests are never cut: a target or a POST that would not fit its buffer
 * is refused with ORKNET_ERR_FAILED before anything is sent.
 */
class CDeviceManageObj
{
public:
    /** Buffer of the request target, encoded XML included. */
    static constexpr size_t kTargetSize = 2048;
    /** Buffer of a POST with a text body, headers included. */
    static constexpr size_t kTextPostSize = 65536;
    /** Room of the headers of a binary upload, beside the data. */
    static constexpr size_t kUploadHeaderRoom = 1024;
    /** Reply buffer of an operation. */
    static constexpr uint32_t kReplySize = 2048;
    /** The largest file a download takes (ORKNET_DOWNLOAD_MAX). */
    static constexpr uint32_t kDownloadLimit = 0x80400;
    /** Room of the reply headers of a download, beside the file. */
    static constexpr uint32_t kDownloadHeaderRoom = 2048;
    /** A download reply shorter than this may be the device's refusal. */
    static constexpr uint32_t kRefusalSize = 256;
    /** Connect time-out of a download. */
    static constexpr uint32_t kDownloadConnectMs = 500;

    /** @p session: the session the call came in on; not owned, may be null. */
    explicit CDeviceManageObj(const CLogonObj *session);
    ~CDeviceManageObj();

    CDeviceManageObj(const CDeviceManageObj &) = delete;
    CDeviceManageObj &operator=(const CDeviceManageObj &) = delete;

    /**
     * Runs the device operation @p code (an ORKNET_OP_ code; 703 and 704 act
     * as ORKNET_OP_PTZ_CTRL): builds its request from @p args, connects to
     * args.port (the session's port when 0), sends it, reads the reply and
     * returns its root/code.
     *
     * What each operation reads of @p args:
     *  - reboot, SD format, FTP and SMTP tests, relay deactivation: nothing;
     *  - reset: a (module list text), b (filter list text; both may be null
     *    for none), d (reboot flag);
     *  - PTZ control: a (PtzControlRecord);
     *  - voice file test: a (uint32_t file id);
     *  - user delete: a (name text); user add: a (UserEntryRecord), c (id);
     *    user edit: a (UserEntryRecord);
     *  - upload, voice file add, HTTPS file add: a (content), b (file name),
     *    d (content length), port (Host still names the session's port);
     *  - voice file delete: a (file name), c (file id); HTTPS file delete:
     *    a (file name);
     *  - preset delete: a (preset record, id in its sixth byte); tour and
     *    track delete: a (record, id in its fifth byte);
     *  - relay active test: d (duration).
     *
     * @return the device's code (0 on success); ORKNET_ERR_PARAM for a null
     *         record or name the operation needs (nothing sent);
     *         ORKNET_ERR_FAILED (no session or authid, an unknown code, null
     *         content to upload, a request too long for its buffer, a reply
     *         without an empty line, XML or root/code); ORKNET_ERR_NETWORK.
     */
    int32_t Operate(uint32_t code, const OperationArgs &args);

    /**
     * Downloads the file @p fileName into @p buffer: *@p size is the capacity
     * (body bytes; the reply's headers do not count) and receives the file's
     * length. The reply is read whole (headers and Content-Length bytes).
     *
     * @return ORKNET_OK; the device's code when it refused (a reply under 256
     *         bytes whose body is XML with root/code; buffer and size
     *         untouched); ORKNET_ERR_FAILED (a null argument, no session or
     *         authid, no or a zero Content-Length, no empty line, a file
     *         larger than the capacity or kDownloadLimit, a reply cut short:
     *         nothing copied); ORKNET_ERR_NETWORK.
     */
    int32_t DownloadFile(const char *fileName, uint32_t unused, void *buffer, uint32_t *size, uint32_t port);

    // ---- The requests, without a device ------------------------------------------------------

    /**
     * The request target of operation @p code with @p args and @p authid:
     * "PATH&auth=AUTHID" for the operations without data, else
     * "PATH&auth=AUTHID&data=XML" with the XML percent-encoded.
     * @return 0; ORKNET_ERR_PARAM (a needed record or name is null);
     *         ORKNET_ERR_FAILED (unknown code, a target over 2047 bytes).
     */
    static int32_t OperationTarget(uint32_t code, const OperationArgs &args, const QByteArray &authid,
                                   QByteArray *target);

    /** The XML of operation @p code (empty for those without data). Results as OperationTarget. */
    static int32_t OperationXml(uint32_t code, const OperationArgs &args, QByteArray *xml);

    /** The target of a download of @p fileName (empty when it would not fit). */
    static QByteArray DownloadTarget(const char *fileName, const QByteArray &authid);

    /** The id list of a reset: signed decimals joined by ",", empty for a null
     *  array or a count of 0. Stops once the text no longer fits a target. */
    static QByteArray IdList(const int32_t *ids, uint32_t count);

private:
    /** Reads the reply of an operation and returns its root/code. */
    int32_t receiveCode();

    const CLogonObj *m_session;
    CCgiConnection m_connection;
};

} // namespace ZARIRI

#endif
