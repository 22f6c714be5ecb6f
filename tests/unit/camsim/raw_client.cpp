/*
 * Implements a blocking test client over a loopback TCP socket, plus helpers that build request
 * text and pick fields out of replies by plain string search rather than by parsing XML or HTTP. A
 * RawClient owns one descriptor, and connectTo must succeed before send, readReply, readBytes or
 * waitClosed are used on it. Bytes read past the end of one reply are kept in m_pending and handed
 * to the next read, so several replies on one connection can be read in turn. exchange ties the
 * pieces together for a single request on a fresh connection.
 */
#include "raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QRegularExpression>

#include <chrono>

// Closing here keeps a test that returns early, for example through a failed ASSERT, from leaving
// the descriptor open.
RawClient::~RawClient()
{
    close();
}

bool RawClient::connectTo(quint16 port)
{
    close();
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        close();
        return false;
    }
    return true;
}

// Loops because a single send may write fewer bytes than asked. MSG_NOSIGNAL makes a peer that has
// already closed show up as an error return instead of a SIGPIPE that would end the whole test
// process. A return of 0 or less stops the loop and reports false, with part of the bytes possibly
// sent.
bool RawClient::send(const QByteArray &bytes)
{
    qint64 at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        at += n;
    }
    return true;
}

void RawClient::finishSending()
{
    ::shutdown(m_fd, SHUT_WR);
}

// Begins with the bytes left over from the previous reply and keeps reading until a full reply is
// present. A reply counts as full once the header end is found and Content-Length body bytes
// follow it. Example: header end at 100 and Content-Length 50 give a total of 100 + 4 + 50 = 154;
// bytes past 154 go to m_pending for the next call. Without a Content-Length header it reads until
// the peer closes, the deadline passes or an error comes, then returns everything it has.
QByteArray RawClient::readReply(int timeoutMs)
{
    // m_pieces only describes the reads made by this call; leftover bytes taken over from
    // m_pending are not listed.
    m_pieces.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    QByteArray data = m_pending;
    m_pending.clear();
    for (;;) {
        const int headerEnd = data.indexOf("\r\n\r\n");
        if (headerEnd >= 0) {
            // Static, so the pattern is compiled once and then shared by every call; the
            // case-insensitive option also matches a lower-case header name.
            static const QRegularExpression lengthPattern(QStringLiteral("Content-Length:\\s*(\\d+)"),
                                                          QRegularExpression::CaseInsensitiveOption);
            const auto match = lengthPattern.match(QString::fromLatin1(data.left(headerEnd)));
            if (match.hasMatch()) {
                const int total = headerEnd + 4 + match.captured(1).toInt();
                if (data.size() >= total) {
                    m_pending = data.mid(total);
                    return data.left(total);
                }
            }
        }
        // The remaining time is worked out again on each pass, so the total wait stays within
        // timeoutMs however many reads it takes.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_fd < 0)
            return data;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0)
            return data;
        char chunk[65536];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return data;
        // Each read's size is recorded so a test can see how the server split its reply into
        // separate writes.
        m_pieces.append(int(n));
        data.append(chunk, int(n));
    }
}

// Each recv is capped at count minus what is already held, so the socket is never read beyond
// count bytes. Leftover bytes from an earlier readReply are returned whole, even when there are
// more of them than count.
QByteArray RawClient::readBytes(int count, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    QByteArray data = m_pending;
    m_pending.clear();
    while (data.size() < count && m_fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{m_fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
            break;
        char chunk[4096];
        const ssize_t n = ::recv(m_fd, chunk, size_t(qMin<int>(int(sizeof chunk), count - data.size())), 0);
        if (n <= 0)
            break;
        data.append(chunk, int(n));
    }
    return data;
}

// Waits until the socket is readable, then peeks at one byte: recv returning 0 means the peer
// closed in order. Unread data also makes the socket readable, and then the result is false.
// MSG_PEEK leaves that byte in place for a later read.
bool RawClient::waitClosed(int timeoutMs)
{
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return false;
    char c;
    return ::recv(m_fd, &c, 1, MSG_PEEK) == 0;
}

// Safe to call more than once, since m_fd is set to -1 after the first close. Pending bytes belong
// to the old connection and are dropped, but m_pieces is kept.
void RawClient::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_pending.clear();
}

// No Content-Length header is written, so the request is a GET with no body, and the header block
// ends with the empty line the server looks for.
QByteArray getRequest(const QByteArray &target, quint16 port)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
           + "\r\nAccept: */*\r\ncache-control: no-cache\r\ncontent-type: multipart/form-data\r\n\r\n";
}

// Uses & when the path already has a query and ? when it has none. The XML is percent-encoded so
// its spaces, quotes and angle brackets survive inside the request target.
QByteArray withData(const QByteArray &path, const QByteArray &xml)
{
    return path + (path.contains('?') ? "&data=" : "?data=") + xml.toPercentEncoding();
}

QByteArray bodyOf(const QByteArray &reply)
{
    const int at = reply.indexOf("\r\n\r\n");
    // The 4 skips the CR LF CR LF itself; a reply with no header end gives an empty body.
    return at < 0 ? QByteArray() : reply.mid(at + 4);
}

// "HTTP/1.1 " is 9 bytes, so the code sits at offsets 9 to 11: "HTTP/1.1 404 Not Found" gives 404.
// Another version, or digits that do not parse, give 0.
int statusOf(const QByteArray &reply)
{
    if (!reply.startsWith("HTTP/1.1 "))
        return 0;
    return reply.mid(9, 3).toInt();
}

// Takes the first occurrence of the tag in the exact form "<element>", so an opening tag that
// carries attributes is not matched. The closing tag is searched from the opening tag onwards.
// Example: "<root><authid> ab </authid></root>" with "authid" gives "ab" once trimmed.
QByteArray textOf(const QByteArray &body, const char *element)
{
    const QByteArray open = QByteArray("<") + element + ">";
    const int start = body.indexOf(open);
    const int end = body.indexOf(QByteArray("</") + element + ">", start);
    if (start < 0 || end < 0)
        return QByteArray();
    return body.mid(start + open.size(), end - start - open.size()).trimmed();
}

// Gives -1 both when there is no code element and when its text is not a number, so tests can tell
// a record body from a code reply.
qint64 codeOf(const QByteArray &body)
{
    bool ok = false;
    const qint64 code = textOf(body, "code").toLongLong(&ok);
    return ok ? code : -1;
}

// The client is a local, so the connection closes when this returns. A failed connect or send
// gives an empty array, the same as a reply that never came.
QByteArray exchange(quint16 port, const QByteArray &request, int timeoutMs)
{
    RawClient client;
    if (!client.connectTo(port) || !client.send(request))
        return QByteArray();
    return client.readReply(timeoutMs);
}
