/*
 * Parses one HTTP/1.x request from the front of a connection buffer and builds the replies sent
 * back. parseRequest checks the header size, the request line and each header, then waits for the
 * declared body. It reports NeedMore, Complete with the bytes to consume, or Malformed with the
 * status to answer. Chunked bodies are refused with 501, oversized headers with 431, oversized
 * bodies with 413, and bad syntax with 400. splitTarget percent-decodes the path and query into
 * the Request, and buildReply writes a status line, three headers and the body.
 */
#include "http_message.h"

namespace camsim {

namespace {

bool isTokenChar(char c)
{
    // Header names may hold only letters, digits, '-' and '_'.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

ParseResult malformed(int status)
{
    ParseResult result;
    result.state = ParseResult::Malformed;
    result.errorStatus = status;
    return result;
}

bool parseLength(const QByteArray &text, qint64 *value)
{
    const QByteArray t = text.trimmed();
    // At most 12 digits keeps v far below the qint64 limit; signs, spaces inside the value and an
    // empty value are all rejected.
    if (t.isEmpty() || t.size() > 12)
        return false;
    qint64 v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
}

} // namespace

QByteArray Request::queryValue(const QString &key) const
{
    // The first pair with the key wins; a missing key and an empty value both give an empty array.
    for (const auto &pair : query) {
        if (pair.first == key)
            return pair.second;
    }
    return QByteArray();
}

void splitTarget(const QByteArray &target, Request *request)
{
    const int question = target.indexOf('?');
    const QByteArray path = question < 0 ? target : target.left(question);
    // fromPercentEncoding decodes only %XX sequences, so a '+' stays a '+'.
    request->path = QString::fromLatin1(QByteArray::fromPercentEncoding(path));
    request->route = request->path;
    request->query.clear();
    if (question < 0)
        return;
    const QList<QByteArray> pairs = target.mid(question + 1).split('&');
    for (const QByteArray &pair : pairs) {
        // Empty pairs from "&&" or a trailing '&' are skipped, and a key without '=' gets an empty
        // value.
        if (pair.isEmpty())
            continue;
        const int eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        request->query.append({QString::fromLatin1(QByteArray::fromPercentEncoding(key)),
                               QByteArray::fromPercentEncoding(value)});
    }
    // The route is the path plus only the first decoded pair, so "/cgi?act=x&data=y" gives the
    // route "/cgi?act=x".
    if (!request->query.isEmpty()) {
        const auto &first = request->query.first();
        request->route += QLatin1Char('?') + first.first + QLatin1Char('=') + QString::fromLatin1(first.second);
    }
    request->data = request->queryValue(QStringLiteral("data"));
}

ParseResult parseRequest(const QByteArray &buffer, int maxHeaderBytes, int maxBodyBytes, Request *request,
                         int searchFrom)
{
    ParseResult result;
    // searchFrom lets the caller skip bytes it already searched when more input arrives.
    const int headerEnd = buffer.indexOf("\r\n\r\n", qMax(0, searchFrom));
    // Without a header end, the request is still NeedMore until the buffer grows past
    // maxHeaderBytes.
    if (headerEnd < 0)
        return buffer.size() > maxHeaderBytes ? malformed(431) : result;
    if (headerEnd > maxHeaderBytes) {
        return malformed(431);
    }
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    QByteArray requestLine = lines.first();
    if (requestLine.endsWith('\r'))
        requestLine.chop(1);

    Request req;
    const QList<QByteArray> parts = requestLine.split(' ');
    // A double space yields an empty part, so the request line then fails the three-part check.
    bool ok = parts.size() == 3 && !parts[0].isEmpty() && parts[1].startsWith('/')
              && (parts[2] == "HTTP/1.1" || parts[2] == "HTTP/1.0");
    if (ok) {
        for (char c : parts[0])
            ok = ok && c >= 'A' && c <= 'Z';
    }
    qint64 contentLength = 0;
    bool keepAlive = true;
    for (int i = 1; ok && i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const int colon = line.indexOf(':');
        // A line with no colon, or one that starts with a colon, is rejected, and so is a folded
        // continuation line.
        if (colon <= 0) {
            ok = false;
            break;
        }
        const QByteArray name = line.left(colon);
        for (char c : name)
            ok = ok && isTokenChar(c);
        const QByteArray value = line.mid(colon + 1).trimmed();
        const QByteArray lower = name.toLower();
        // With repeated Content-Length headers, the last valid one is used.
        if (lower == "content-length") {
            ok = ok && parseLength(value, &contentLength);
        } else if (lower == "transfer-encoding") {
            // Any Transfer-Encoding header ends the parse at once with 501, whatever its value.
            return malformed(501);
        } else if (lower == "connection" && value.toLower() == "close") {
            keepAlive = false;
        }
        req.headers.append({name, value});
    }
    if (!ok) {
        return malformed(400);
    }
    // The limit is checked before the body arrives, so an oversized body is refused without
    // waiting for it.
    if (contentLength > maxBodyBytes) {
        return malformed(413);
    }
    // A header end at 100 with Content-Length 20 gives total = 100 + 4 + 20 = 124 bytes.
    const int total = headerEnd + 4 + int(contentLength);
    if (buffer.size() < total) {
        // needed tells the caller how large the buffer must grow; the Request stays untouched.
        result.needed = total;
        return result;
    }

    req.method = parts[0];
    req.target = parts[1];
    req.raw = buffer.left(total);
    req.body = buffer.mid(headerEnd + 4, int(contentLength));
    // HTTP/1.0 always closes, even with "Connection: keep-alive".
    if (parts[2] == "HTTP/1.0")
        keepAlive = false;
    splitTarget(req.target, &req);
    result.keepAlive = keepAlive;
    *request = req;
    result.state = ParseResult::Complete;
    result.consumed = total;
    return result;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    default: return "Error";
    }
}

QByteArray buildReply(int status, const QByteArray &contentType, const QByteArray &body, bool keepAlive)
{
    QByteArray out;
    // 160 bytes of headroom covers the status line and the three headers for most content types.
    out.reserve(body.size() + 160);
    out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    out += body;
    return out;
}

} // namespace camsim
