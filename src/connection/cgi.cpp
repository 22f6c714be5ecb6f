/*
 * Builds the HTTP/1.1 request texts and query strings of a device's CGI exchanges and reads its
 * replies. Every request and query passes through format(), which cuts a text at its buffer size
 * instead of failing. For a reply, receiveReply() appends segments from a CNetChannel until
 * replyComplete() finds the header end and enough body bytes. parseReply() then drops the header,
 * percent-decodes the body when asked and parses it into a CHXml document. readCode() or
 * codeOnlyReply() then take the device's code from that document.
 */
#include "connection/cgi.h"

#include "core_base/xml/chxml.h"
#include "connection/net_channel.h"

#include <orknet/orknet_codes.h>

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace ZARIRI {
namespace Cgi {

namespace {

const char kGetPattern[] = "GET %s HTTP/1.1\r\nHost: %s:%d\r\nAccept: */*\r\ncache-control: no-cache\r\n"
                           "content-type: multipart/form-data\r\n\r\n";
const char kPostPattern[] = "POST %s HTTP/1.1\r\nHost: %s:%d\r\nAccept: */*\r\ncache-control: no-cache\r\n"
                            "Content-Length: %lld\r\ncontent-type: multipart/form-data\r\n\r\n";
const char kHeaderSeparator[] = "\r\n\r\n";

} // namespace

QByteArray format(size_t capacity, const char *pattern, ...)
{
    if (capacity == 0 || !pattern)
        return QByteArray();
    // vsnprintf returns the length the whole text would have, so the result below is clamped to
    // capacity - 1; for example, capacity 8 and a 20-character text keep its first 7 characters.
    std::vector<char> buffer(capacity);
    va_list args;
    va_start(args, pattern);
    const int written = std::vsnprintf(buffer.data(), capacity, pattern, args);
    va_end(args);
    if (written < 0)
        return QByteArray();
    return QByteArray(buffer.data(), int(std::min<size_t>(size_t(written), capacity - 1)));
}

QByteArray getRequest(const QByteArray &query, const QByteArray &host, uint16_t port, size_t capacity)
{
    return format(capacity, kGetPattern, query.constData(), host.constData(), int(port));
}

QByteArray postHeader(const QByteArray &query, const QByteArray &host, uint16_t port, int64_t bodyLength,
                      size_t capacity)
{
    return format(capacity, kPostPattern, query.constData(), host.constData(), int(port),
                  static_cast<long long>(bodyLength));
}

QByteArray postRequest(const QByteArray &query, const QByteArray &host, uint16_t port, const QByteArray &body,
                       size_t capacity)
{
    // The Content-Length names the whole body, even when the cut below drops part of it.
    QByteArray text = postHeader(query, host, port, body.size(), capacity);
    if (capacity > 0)
        text += body.left(int(std::min<size_t>(capacity - 1 - size_t(text.size()), size_t(body.size()))));
    return text;
}

QByteArray percentEncode(const QByteArray &text)
{
    return text.toPercentEncoding(QByteArray(), QByteArray(), '%');
}

QByteArray percentDecode(const QByteArray &text)
{
    return QByteArray::fromPercentEncoding(text, '%');
}

QByteArray loginXml(const QByteArray &digest)
{
    return format(kAuthXmlSize, "<?xml version='1.0'?><root><encrypt>%s</encrypt></root>", digest.constData());
}

QByteArray authidXml(const QByteArray &authid)
{
    return format(kAuthXmlSize, "<?xml version='1.0'?><root><authid>%s</authid></root>", authid.constData());
}

QByteArray authQuery(AuthAction action, const QByteArray &xml)
{
    const char *pattern = "/cgi/auth.cgi?act=auth&data=%s";
    if (action == AuthAction::Logout)
        pattern = "/cgi/auth.cgi?act=auth_logout&data=%s";
    else if (action == AuthAction::KeepAlive)
        pattern = "/cgi/auth.cgi?set=keep_alive&data=%s";
    // The XML is percent-encoded before it goes into the query, so its <, > and quotes travel as
    // %XX escapes.
    return format(kAuthQuerySize, pattern, percentEncode(xml).constData());
}

QByteArray dataQuery(const QByteArray &path, const QByteArray &encodedXml, const QByteArray &authid,
                     size_t capacity)
{
    return format(capacity, "%s&data=%s&auth=%s", path.constData(), encodedXml.constData(), authid.constData());
}

QByteArray timeQuery(const QByteArray &path, const QByteArray &authid, size_t capacity)
{
    return format(capacity, "%s&data=%lld&auth=%s", path.constData(),
                  static_cast<long long>(QDateTime::currentDateTimeUtc().toSecsSinceEpoch()), authid.constData());
}

QByteArray authDataQuery(const QByteArray &path, const QByteArray &authid, const QByteArray &data,
                         size_t capacity)
{
    return format(capacity, "%s&auth=%s&data=%s", path.constData(), authid.constData(), data.constData());
}

QByteArray authOnlyQuery(const QByteArray &path, const QByteArray &authid, size_t capacity)
{
    return format(capacity, "%s&auth=%s", path.constData(), authid.constData());
}

QByteArray abilityQuery(const QByteArray &ability, int channel, int stream, const QByteArray &data,
                        const QByteArray &authid, size_t capacity)
{
    return format(capacity, "/cgi/ability.cgi?ability=%s&ch=%d&stream=%d&data=%s&auth=%s", ability.constData(),
                  channel, stream, data.constData(), authid.constData());
}

QByteArray replyText(const char *buffer, size_t size)
{
    if (!buffer)
        return QByteArray();
    // A zero byte inside the received bytes ends the text there, and anything after it is dropped.
    const char *end = std::find(buffer, buffer + size, '\0');
    return QByteArray(buffer, int(end - buffer));
}

int headerEnd(const QByteArray &reply)
{
    const int at = reply.indexOf(kHeaderSeparator);
    // sizeof counts the literal's zero byte, hence the -1: the result is the separator's offset
    // plus 4.
    return at < 0 ? -1 : at + int(sizeof(kHeaderSeparator) - 1);
}

int64_t contentLength(const QByteArray &text, Qt::CaseSensitivity cs)
{
    static const QByteArray name = QByteArrayLiteral("Content-Length:");
    // Lowering does not change the length, so the offset found in the lowered copy still points
    // into text, and the digits are read from the original.
    const int at = cs == Qt::CaseSensitive ? text.indexOf(name) : text.toLower().indexOf(name.toLower());
    if (at < 0)
        return 0;
    int64_t value = 0;
    int i = at + name.size();
    while (i < text.size() && (text.at(i) == ' ' || text.at(i) == '\t'))
        ++i;
    // A device's number may be any length: it saturates instead of overflowing.
    for (; i < text.size() && text.at(i) >= '0' && text.at(i) <= '9'; ++i) {
        const int digit = text.at(i) - '0';
        // The test before multiplying keeps value * 10 + digit inside int64; for example, a
        // 25-digit number ends at INT64_MAX.
        value = value > (INT64_MAX - digit) / 10 ? INT64_MAX : value * 10 + digit;
    }
    return value;
}

int32_t parseNumber(const QByteArray &text)
{
    int i = 0;
    while (i < text.size() && (text.at(i) == ' ' || text.at(i) == '\t' || text.at(i) == '\n'
                               || text.at(i) == '\r' || text.at(i) == '\v' || text.at(i) == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == '+' || text.at(i) == '-'))
        negative = text.at(i++) == '-';
    int64_t value = 0;
    for (; i < text.size() && text.at(i) >= '0' && text.at(i) <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text.at(i) - '0'), int64_t(INT32_MAX) + 1);
    if (negative)
        value = -value;
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int32_t readCode(const KELVOR::CHXml &document, bool *present)
{
    const KELVOR::CHXmlElement *code = document.SelectElement("root/code");
    if (present)
        *present = code != nullptr;
    // A missing element and a code of 0 both give 0; only present tells them apart.
    return code ? parseNumber(KELVOR::CHXml::ElementText(code)) : 0;
}

int32_t codeOnlyReply(const KELVOR::CHXml &document)
{
    const KELVOR::CHXmlElement *code = document.SelectElement("root/code");
    // code must be the root's only child element; a reply that also carries a record gives 0 even
    // when its code is nonzero.
    if (!code || KELVOR::CHXml::ChildElementCount(document.RootElement()) != 1)
        return 0;
    return parseNumber(KELVOR::CHXml::ElementText(code));
}

int32_t parseReply(const char *buffer, int32_t count, Body body, KELVOR::CHXml &document)
{
    // count < 1 covers the channel's negative results and a read of nothing.
    if (!buffer || count < 1)
        return ORKNET_ERR_NETWORK;
    const QByteArray text = replyText(buffer, size_t(count));
    const int bodyStart = headerEnd(text);
    if (bodyStart < 0)
        return ORKNET_ERR_FAILED;
    QByteArray xml = text.mid(bodyStart);
    if (body == Body::PercentEncoded)
        xml = percentDecode(xml);
    return document.ParseText(xml) ? ORKNET_OK : ORKNET_ERR_FAILED;
}

namespace {

/** Body bytes after the header end (-1 without one) and the Content-Length the
 *  header announces (-1 without one). HTTP header names are case-insensitive:
 *  a device writing "content-length" is read the same way. */
struct ReplyShape
{
    int64_t body = -1;
    int64_t announced = -1;
};

ReplyShape shapeOf(const char *buffer, size_t size)
{
    // fromRawData wraps the buffer without copying, so buffer must stay valid during the call; a
    // size beyond INT32_MAX is cut to what QByteArray can index.
    const QByteArray reply = QByteArray::fromRawData(buffer, int(std::min<size_t>(size, INT32_MAX)));
    const int bodyStart = headerEnd(reply);
    ReplyShape shape;
    if (bodyStart < 0)
        return shape;
    shape.body = reply.size() - bodyStart;
    const QByteArray header = reply.left(bodyStart);
    // The name is checked first because contentLength() answers 0 both for a missing header and
    // for "Content-Length: 0".
    if (header.toLower().contains("content-length:"))
        shape.announced = contentLength(header, Qt::CaseInsensitive);
    return shape;
}

} // namespace

bool replyComplete(const char *buffer, size_t size)
{
    // For example, a header with Content-Length: 10 and 6 body bytes is not complete; with 10 or
    // more body bytes it is.
    const ReplyShape shape = shapeOf(buffer, size);
    if (shape.body < 0)
        return false;
    // Without a length, a header block whose body has not begun is no whole
    // reply yet: a device may write its body after its headers.
    return shape.announced < 0 ? shape.body > 0 : shape.body >= shape.announced;
}

bool announcedBodyComplete(const char *buffer, size_t size)
{
    const ReplyShape shape = shapeOf(buffer, size);
    // Unlike replyComplete(), a header without a length never counts as complete here, whatever
    // the body holds.
    return shape.body >= 0 && shape.announced >= 0 && shape.body >= shape.announced;
}

int32_t receiveReply(CNetChannel &channel, char *buffer, uint32_t capacity, uint32_t timeoutMs, uint32_t already)
{
    // With no room for new bytes, nothing is read and -1 is returned.
    if (!buffer || already >= capacity)
        return -1;
    QElapsedTimer clock;
    clock.start();
    uint32_t held = already;
    while (held < capacity) {
        const int64_t remaining = int64_t(timeoutMs) - clock.elapsed();
        // The time test applies only after something new has arrived, so the first read always
        // happens, with a wait of 0 when the time-out is already spent.
        if (held > already && remaining <= 0)
            break;
        const int32_t got =
            channel.Receive(buffer + held, capacity - held, 1, uint32_t(std::max<int64_t>(remaining, 0)));
        // Once bytes have arrived, a read that gives less than 1 ends the loop with their count,
        // so received data is not hidden behind an error; with none, the channel's own result is
        // returned.
        if (got < 1)
            return held > already ? int32_t(held - already) : got;
        held += uint32_t(got);
        // Completeness is judged on the buffer from its start, including the already bytes, so a
        // segment that finishes the reply ends the loop without waiting out the time-out.
        if (replyComplete(buffer, held))
            break;
    }
    // Only the bytes added by this call are counted.
    return int32_t(held - already);
}

} // namespace Cgi
} // namespace ZARIRI
