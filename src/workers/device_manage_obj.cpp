#include "workers/device_manage_obj.h"

#include "base/timing.h"
#include "connection/cgi.h"
#include "core_base/xml/chxml.h"
#include "fields/wire.h"
#include "workers/session_copy.h"

#include <orknet/orknet_codes.h>
#include <orknet/orknet_device.h>

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace ZARIRI {

namespace {

const char kProlog[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
// The account operations declare their encoding in capitals.
const char kAccountProlog[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";

/** How an operation goes to the device. */
enum class Send {
    Get,      ///< a GET of the target
    Upload,   ///< a POST of the target with the raw content as its body
    PostText, ///< a POST of the target with the content text as its body
};

/** Appends the body of an operation after the prolog; false when an
 *  argument it needs is null. */
using BodyFn = bool (*)(const OperationArgs &args, QByteArray &xml);

struct Operation
{
    uint32_t code;
    const char *path;
    Send send;
    const char *prolog; ///< null: the operation sends no data
    BodyFn body;
};

/** Appends a caller's text as an attribute value, escaped. Longer texts
 *  than a target holds are refused later anyway. */
void appendText(QByteArray &xml, const char *text)
{
    Fields::AppendAttributeValue(xml, text, CDeviceManageObj::kTargetSize);
}

/** The byte at @p offset of a caller's record. */
uint8_t byteAt(const void *record, std::size_t offset)
{
    return static_cast<const uint8_t *>(record)[offset];
}

/** A password field of @p width bytes, enciphered: the field is read up to
 *  its first zero byte or its end (a full field is enciphered whole). */
QByteArray encipheredField(const char *field, std::size_t width)
{
    return Fields::EncipherText(QByteArray(field, int(strnlen(field, width))));
}

bool resetBody(const OperationArgs &args, QByteArray &xml)
{
    xml += "<reset filter='";
    if (args.b)
        appendText(xml, args.b);
    xml += "' module='";
    if (args.a)
        appendText(xml, static_cast<const char *>(args.a));
    xml += "' reboot='" + QByteArray::number(args.d) + "' />\n</root>\n";
    return true;
}

bool ptzBody(const OperationArgs &args, QByteArray &xml)
{
    if (!args.a)
        return false;
    const auto *record = static_cast<const PtzControlRecord *>(args.a);
    xml += "<ptz_ctrl cmd='" + QByteArray::number(record->command) + "' data1='"
           + QByteArray::number(record->data1) + "' data2='" + QByteArray::number(record->data2) + "' />\n</root>\n";
    return true;
}

bool voiceTestBody(const OperationArgs &args, QByteArray &xml)
{
    if (!args.a)
        return false;
    uint32_t id = 0;
    std::memcpy(&id, args.a, sizeof id);
    xml += "<file id='" + QByteArray::number(id) + "' /></root>";
    return true;
}

bool userDeleteBody(const OperationArgs &args, QByteArray &xml)
{
    if (!args.a)
        return false;
    xml += "<user username='";
    appendText(xml, static_cast<const char *>(args.a));
    xml += "' /></root>";
    return true;
}

bool userAddBody(const OperationArgs &args, QByteArray &xml)
{
    if (!args.a)
        return false;
    const auto *user = static_cast<const UserEntryRecord *>(args.a);
    xml += "<user id='" + QByteArray::number(args.c) + "' username='";
    Fields::AppendAttributeValue(xml, user->name, sizeof user->name);
    xml += "' password='" + encipheredField(user->password, sizeof user->password) + "' groupid='"
           + QByteArray::number(user->groupid) + "' used='1'/>\n</root>\n";
    return true;
}

bool userEditBody(const OperationArgs &args, QByteArray &xml)
{
    if (!args.a)
        return false;
    const auto *user = static_cast<const UserEntryRecord *>(args.a);
    xml += "<user username='";
    Fields::AppendAttributeValue(xml, user->name, sizeof user->name);
    xml += "' oldpwd='" + encipheredField(user->old_password, sizeof user->old_password) + "' newpwd='"
           + encipheredField(user->password, sizeof user->password) + "' groupid='"
           + QByteArray::number(user->groupid) + "' used='1'/>\n</root>\n";
    return true;
}

/** "<file ATTRIBUTE='NAME' /></root>" of the file name @p name. */
bool fileBody(const char *attribute, const char *name, QByteArray &xml)
{
    if (!name)
        return false;
    xml += "<file ";
    xml += attribute;
    xml += "='";
    appendText(xml, name);
    xml += "' /></root>";
    return true;
}

bool uploadBody(const OperationArgs &args, QByteArray &xml)
{
    return fileBody("filename", args.b, xml);
}

bool fileAddBody(const OperationArgs &args, QByteArray &xml)
{
    return fileBody("name", args.b, xml);
}

bool fileDeleteBody(const OperationArgs &args, QByteArray &xml)
{
    return fileBody("name", static_cast<const char *>(args.a), xml);
}

bool voiceDeleteBody(const OperationArgs &args, QByteArray &xml)
{
    if (!args.a)
        return false;
    xml += "<file id='" + QByteArray::number(args.c) + "' name='";
    appendText(xml, static_cast<const char *>(args.a));
    xml += "' /></root>";
    return true;
}

/** "<ELEMENT id='N' />" with the id byte at @p offset of the caller's record. */
bool itemDeleteBody(const char *element, std::size_t offset, const OperationArgs &args, QByteArray &xml)
{
    if (!args.a)
        return false;
    xml += "<";
    xml += element;
    xml += " id='" + QByteArray::number(byteAt(args.a, offset)) + "' />\n</root>\n";
    return true;
}

bool presetDeleteBody(const OperationArgs &args, QByteArray &xml)
{
    return itemDeleteBody("preset", 5, args, xml);
}

bool tourDeleteBody(const OperationArgs &args, QByteArray &xml)
{
    return itemDeleteBody("tour", 4, args, xml);
}

bool trackDeleteBody(const OperationArgs &args, QByteArray &xml)
{
    return itemDeleteBody("track", 4, args, xml);
}

void relayBody(int32_t state, int32_t duration, QByteArray &xml)
{
    xml += "<relay ch='0' state='" + QByteArray::number(state) + "' duration='" + QByteArray::number(duration)
           + "' /></root>";
}

bool relayActiveBody(const OperationArgs &args, QByteArray &xml)
{
    relayBody(0, int32_t(args.d), xml);
    return true;
}

bool relayDeactivateBody(const OperationArgs &, QByteArray &xml)
{
    relayBody(1, 0, xml);
    return true;
}

const Operation kOperations[] = {
    {ORKNET_OP_REBOOT, "/cgi/devicemanage.cgi?act=reboot", Send::Get, nullptr, nullptr},
    {ORKNET_OP_RESET, "/cgi/devicemanage.cgi?act=reset", Send::Get, kProlog, resetBody},
    {ORKNET_OP_PTZ_CTRL, "/cgi/ptz.cgi?act=ptz_ctrl", Send::Get, kProlog, ptzBody},
    {ORKNET_OP_SD_FORMAT, "/cgi/storage.cgi?act=sd_format", Send::Get, nullptr, nullptr},
    {ORKNET_OP_UPLOAD_FILE, "/cgi/event.cgi?act=upload_file", Send::Upload, kProlog, uploadBody},
    {ORKNET_OP_VOICE_FILE_TEST, "/cgi/event.cgi?act=alarm_voice_file_test", Send::Get, kProlog, voiceTestBody},
    {ORKNET_OP_USER_DEL, "/cgi/devicemanage.cgi?act=user_del", Send::Get, kProlog, userDeleteBody},
    {ORKNET_OP_USER_ADD, "/cgi/devicemanage.cgi?act=user_add", Send::Get, kAccountProlog, userAddBody},
    {ORKNET_OP_USER_EDIT, "/cgi/devicemanage.cgi?act=user_edit", Send::Get, kAccountProlog, userEditBody},
    {ORKNET_OP_FTP_TEST, "/cgi/network.cgi?act=ftp_test", Send::Get, nullptr, nullptr},
    {ORKNET_OP_SMTP_TEST, "/cgi/network.cgi?act=smtp_test", Send::Get, nullptr, nullptr},
    {ORKNET_OP_VOICE_FILE_ADD, "/cgi/event.cgi?act=alarm_voice_file_add", Send::PostText, kProlog, fileAddBody},
    {ORKNET_OP_VOICE_FILE_DEL, "/cgi/event.cgi?act=alarm_voice_file_del", Send::Get, kProlog, voiceDeleteBody},
    {ORKNET_OP_PRESET_DEL, "/cgi/ptz.cgi?act=preset_del", Send::Get, kProlog, presetDeleteBody},
    {ORKNET_OP_TOUR_DEL, "/cgi/ptz.cgi?act=tour_del", Send::Get, kProlog, tourDeleteBody},
    {ORKNET_OP_TRACK_DEL, "/cgi/ptz.cgi?act=track_del", Send::Get, kProlog, trackDeleteBody},
    {ORKNET_OP_HTTPS_FILE_ADD, "/cgi/event.cgi?act=https_file_add", Send::PostText, kProlog, fileAddBody},
    {ORKNET_OP_HTTPS_FILE_DEL, "/cgi/event.cgi?act=https_file_del", Send::Get, kProlog, fileDeleteBody},
    {ORKNET_OP_RELAY_ACTIVE_TEST, "/cgi/event.cgi?act=relay_output_test", Send::Get, kProlog, relayActiveBody},
    {ORKNET_OP_RELAY_DEACTIVATE_TEST, "/cgi/event.cgi?act=relay_output_test", Send::Get, kProlog,
     relayDeactivateBody},
};

const Operation *findOperation(uint32_t code)
{
    // Two older PTZ codes are the PTZ control itself.
    if (code == 703 || code == 704)
        code = ORKNET_OP_PTZ_CTRL;
    const auto it = std::find_if(std::begin(kOperations), std::end(kOperations),
                                 [code](const Operation &op) { return op.code == code; });
    return it == std::end(kOperations) ? nullptr : it;
}

/**
 * @p pattern's arguments formatted into a buffer of @p capacity bytes, or an
 * empty text when they do not fit there with the final zero byte: a cut
 * request would reach the device as another request.
 */
template <class... Args>
QByteArray formatWhole(std::size_t capacity, const char *pattern, Args... args)
{
    // One byte more than the buffer: a text that fills it was cut.
    const QByteArray text = Cgi::format(capacity + 1, pattern, args...);
    return std::size_t(text.size()) < capacity ? text : QByteArray();
}

/** The body of a text POST: the content up to @p length bytes or its first
 *  zero byte, whichever comes first. */
QByteArray postedText(const void *content, uint32_t length)
{
    const char *text = static_cast<const char *>(content);
    return QByteArray(text, int(strnlen(text, std::min<std::size_t>(length, CDeviceManageObj::kTextPostSize))));
}

/**
 * The headers (and for a text POST the body) of a POST of @p target, with the
 * session's port in the Host header whatever port the connection goes to.
 * ORKNET_ERR_FAILED for null content or a POST that does not fit its buffer.
 */
int32_t postRequest(const Operation &op, const QByteArray &target, const QByteArray &host, uint16_t sessionPort,
                    const OperationArgs &args, QByteArray *request)
{
    if (!args.a)
        return ORKNET_ERR_FAILED;
    if (op.send == Send::Upload) {
        // The raw content follows the headers as it is, in a write of its own.
        // (The headers of a target that fits are far below the POST buffer: never cut there.)
        *request = Cgi::postHeader(target, host, sessionPort, args.d, CDeviceManageObj::kTextPostSize);
        return args.d <= uint32_t(INT32_MAX) && std::size_t(request->size()) <= CDeviceManageObj::kUploadHeaderRoom
                   ? ORKNET_OK
                   : ORKNET_ERR_FAILED;
    }
    // The Content-Length announces the bytes that go: up to the first zero byte.
    const QByteArray body = postedText(args.a, args.d);
    *request = Cgi::postHeader(target, host, sessionPort, body.size(), CDeviceManageObj::kTextPostSize) + body;
    return std::size_t(request->size()) < CDeviceManageObj::kTextPostSize ? ORKNET_OK : ORKNET_ERR_FAILED;
}

} // namespace

CDeviceManageObj::CDeviceManageObj(const CLogonObj *session) : m_session(session) {}

CDeviceManageObj::~CDeviceManageObj() = default;

int32_t CDeviceManageObj::OperationXml(uint32_t code, const OperationArgs &args, QByteArray *xml)
{
    const Operation *op = findOperation(code);
    if (!op)
        return ORKNET_ERR_FAILED;
    xml->clear();
    if (!op->prolog)
        return ORKNET_OK;
    *xml = op->prolog;
    return op->body(args, *xml) ? ORKNET_OK : ORKNET_ERR_PARAM;
}

int32_t CDeviceManageObj::OperationTarget(uint32_t code, const OperationArgs &args, const QByteArray &authid,
                                          QByteArray *target)
{
    QByteArray xml;
    const int32_t built = OperationXml(code, args, &xml);
    if (built != ORKNET_OK)
        return built;
    const QByteArray path = findOperation(code)->path;
    // Formatted without a limit, then refused when too long: a cut target
    // would reach the device as another request.
    *target = xml.isEmpty() ? formatWhole(kTargetSize, "%s&auth=%s", path.constData(), authid.constData())
                            : formatWhole(kTargetSize, "%s&auth=%s&data=%s", path.constData(), authid.constData(),
                                          Cgi::percentEncode(xml).constData());
    return target->isEmpty() ? ORKNET_ERR_FAILED : ORKNET_OK;
}

QByteArray CDeviceManageObj::DownloadTarget(const char *fileName, const QByteArray &authid)
{
    if (!fileName)
        return QByteArray();
    QByteArray xml = kProlog;
    xml += "<file filename='";
    appendText(xml, fileName);
    xml += "' />\n</root>\n";
    return formatWhole(kTargetSize, "%s&auth=%s&data=%s", "/cgi/event.cgi?act=download_file", authid.constData(),
                       Cgi::percentEncode(xml).constData());
}

QByteArray CDeviceManageObj::IdList(const int32_t *ids, uint32_t count)
{
    QByteArray text;
    for (uint32_t i = 0; ids && i < count && std::size_t(text.size()) < kTargetSize; ++i) {
        if (i > 0)
            text += ',';
        text += QByteArray::number(ids[i]);
    }
    return text;
}

int32_t CDeviceManageObj::Operate(uint32_t code, const OperationArgs &args)
{
    QByteArray authid, host;
    uint16_t sessionPort = 0;
    if (CopySession(m_session, authid, host, sessionPort) != ORKNET_OK)
        return ORKNET_ERR_FAILED;
    QByteArray target;
    const int32_t built = OperationTarget(code, args, authid, &target);
    if (built != ORKNET_OK)
        return built;
    const Operation &op = *findOperation(code);
    QByteArray post;
    if (op.send != Send::Get) {
        const int32_t prepared = postRequest(op, target, host, sessionPort, args, &post);
        if (prepared != ORKNET_OK)
            return prepared;
    }

    const uint16_t port = args.port ? uint16_t(args.port & 0xFFFFu) : sessionPort;
    const int32_t connected = m_connection.connect(host, port, Timing::receiveTimeoutMs());
    if (connected != ORKNET_OK)
        return connected;
    int32_t sent = op.send == Send::Get
                       ? m_connection.sendRequest(target, 1, Cgi::kSendTimeoutMs)
                       : m_connection.sendRaw(post.constData(), uint32_t(post.size()), 1, Cgi::kSendTimeoutMs);
    if (sent == ORKNET_OK && op.send == Send::Upload && args.d > 0)
        sent = m_connection.sendRaw(static_cast<const char *>(args.a), args.d, 1, Cgi::kSendTimeoutMs);
    if (sent != ORKNET_OK) {
        m_connection.disconnect();
        return sent;
    }
    return receiveCode();
}

int32_t CDeviceManageObj::receiveCode()
{
    std::vector<char> reply(kReplySize, '\0');
    const int32_t count = m_connection.receiveReply(reply.data(), kReplySize, Timing::receiveTimeoutMs());
    m_connection.disconnect();
    KELVOR::CHXml doc;
    const int32_t parsed = Cgi::parseReply(reply.data(), count, Cgi::Body::PercentEncoded, doc);
    if (parsed != ORKNET_OK)
        return parsed;
    bool present = false;
    const int32_t code = Cgi::readCode(doc, &present);
    return present ? code : ORKNET_ERR_FAILED;
}

int32_t CDeviceManageObj::DownloadFile(const char *fileName, uint32_t, void *buffer, uint32_t *size,
                                       uint32_t port)
{
    QByteArray authid, host;
    uint16_t sessionPort = 0;
    if (!fileName || !buffer || !size || CopySession(m_session, authid, host, sessionPort) != ORKNET_OK)
        return ORKNET_ERR_FAILED;
    const QByteArray target = DownloadTarget(fileName, authid);
    if (target.isEmpty())
        return ORKNET_ERR_FAILED;
    const int32_t connected = m_connection.connect(host, port ? uint16_t(port & 0xFFFFu) : sessionPort,
                                                   Timing::scaled(kDownloadConnectMs));
    if (connected != ORKNET_OK)
        return connected;
    if (m_connection.sendRequest(target, 1, Cgi::kSendTimeoutMs) != ORKNET_OK) {
        m_connection.disconnect();
        return ORKNET_ERR_FAILED;
    }

    // Room for the headers beside the file: the capacity counts file bytes only.
    const uint32_t room = std::min(*size, kDownloadLimit);
    std::vector<char> reply(kDownloadHeaderRoom + room, '\0');
    const int32_t count = m_connection.receiveReply(reply.data(), uint32_t(reply.size()), Timing::receiveTimeoutMs());
    m_connection.disconnect();
    if (count < 1)
        return ORKNET_ERR_NETWORK;
    const QByteArray text = QByteArray::fromRawData(reply.data(), count);
    const int bodyStart = Cgi::headerEnd(text);
    if (bodyStart < 0)
        return ORKNET_ERR_FAILED;
    const int64_t length = Cgi::contentLength(text.left(bodyStart), Qt::CaseInsensitive);
    if (length <= 0)
        return ORKNET_ERR_FAILED;

    // A short reply may be the device's refusal: an XML body with a code.
    if (uint32_t(count) < kRefusalSize) {
        KELVOR::CHXml doc;
        const QByteArray body = QString::fromUtf8(text.constData() + bodyStart, count - bodyStart).toUtf8();
        bool present = false;
        const int32_t code = doc.ParseText(body) ? Cgi::readCode(doc, &present) : 0;
        if (present)
            return code;
    }
    // The whole file or nothing: never more than what arrived is copied.
    if (length > int64_t(room) || count - bodyStart < length)
        return ORKNET_ERR_FAILED;
    std::memcpy(buffer, text.constData() + bodyStart, std::size_t(length));
    *size = uint32_t(length);
    return ORKNET_OK;
}

} // namespace ZARIRI
