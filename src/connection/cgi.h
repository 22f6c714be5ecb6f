#ifndef ORKNET_CONNECTION_CGI_H
#define ORKNET_CONNECTION_CGI_H

// The CGI exchange with a device: request texts, query forms, encodings and
// the reading of replies. Requests are plain HTTP/1.1 text formatted here
// with bounded formatting (a text longer than its buffer is cut at the
// buffer's end); replies are cut at the first empty line and their body is
// parsed as XML.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace KELVOR {
class CHXml;
}

namespace ZARIRI {

class CNetChannel;

namespace Cgi {

// Buffer sizes of the requests and replies (each includes the final zero
// byte of the formatted text, so a text holds at most size - 1 bytes).
constexpr size_t kAuthXmlSize = 128;            ///< login, logout and keep-alive XML
constexpr size_t kAuthQuerySize = 1024;         ///< auth exchanges' queries; configuration reads
constexpr size_t kWriteQuerySize = 24576;       ///< configuration writes
constexpr size_t kOperationQuerySize = 2048;    ///< device operations
constexpr size_t kRequestSize = 20480;          ///< request text on the request channel
constexpr size_t kKeepAliveRequestSize = 8192;  ///< request text on the keep-alive channel
constexpr uint32_t kLoginReplySize = 1024;      ///< login and logout reply buffer
constexpr uint32_t kKeepAliveReplySize = 2048;  ///< keep-alive reply buffer
constexpr uint32_t kSendTimeoutMs = 500;        ///< write time-out of every request

/**
 * printf-style formatting into a buffer of @p capacity bytes: the result is
 * what vsnprintf() leaves in such a buffer, without its final zero byte (at
 * most capacity - 1 bytes). Empty for capacity 0 or a format error.
 */
QByteArray format(size_t capacity, const char *pattern, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/** "GET <query> HTTP/1.1" with the Host, Accept, cache-control and
 *  content-type headers and the empty line, cut at @p capacity. */
QByteArray getRequest(const QByteArray &query, const QByteArray &host, uint16_t port,
                      size_t capacity = kRequestSize);

/** The POST text with its Content-Length header and @p body appended, cut at @p capacity. */
QByteArray postRequest(const QByteArray &query, const QByteArray &host, uint16_t port, const QByteArray &body,
                       size_t capacity);

/** The POST headers alone, for a raw body of @p bodyLength bytes that the
 *  caller appends; cut at @p capacity. */
QByteArray postHeader(const QByteArray &query, const QByteArray &host, uint16_t port, int64_t bodyLength,
                      size_t capacity);

/** Every byte but A-Z a-z 0-9 - . _ ~ as %XX (upper-case hex). */
QByteArray percentEncode(const QByteArray &text);
/** %XX sequences back to bytes; a text without escapes is unchanged. */
QByteArray percentDecode(const QByteArray &text);

// ---- Authentication exchanges ---------------------------------------------

/** "<?xml version='1.0'?><root><encrypt>DIGEST</encrypt></root>" (128-byte buffer). */
QByteArray loginXml(const QByteArray &digest);
/** "<?xml version='1.0'?><root><authid>AUTHID</authid></root>" (128-byte buffer). */
QByteArray authidXml(const QByteArray &authid);

enum class AuthAction { Login, Logout, KeepAlive };
/** The auth.cgi query of @p action carrying @p xml percent-encoded (1024-byte buffer). */
QByteArray authQuery(AuthAction action, const QByteArray &xml);

// ---- Query forms of the workers (path already holds "?get=..." and such) ----

/** "PATH&data=XML&auth=AUTHID" (@p encodedXml is already percent-encoded). */
QByteArray dataQuery(const QByteArray &path, const QByteArray &encodedXml, const QByteArray &authid,
                     size_t capacity);
/** "PATH&data=SECONDS&auth=AUTHID" with the current time in seconds since 1970 UTC. */
QByteArray timeQuery(const QByteArray &path, const QByteArray &authid, size_t capacity = kAuthQuerySize);
/** "PATH&auth=AUTHID&data=DATA" (@p data as given: encode it first when it is XML). */
QByteArray authDataQuery(const QByteArray &path, const QByteArray &authid, const QByteArray &data,
                         size_t capacity);
/** "PATH&auth=AUTHID". */
QByteArray authOnlyQuery(const QByteArray &path, const QByteArray &authid, size_t capacity);
/** "/cgi/ability.cgi?ability=A&ch=C&stream=S&data=D&auth=AUTHID". */
QByteArray abilityQuery(const QByteArray &ability, int channel, int stream, const QByteArray &data,
                        const QByteArray &authid, size_t capacity);

// ---- Replies -----------------------------------------------------------------

/** The reply as text: up to its first zero byte or @p size bytes. */
QByteArray replyText(const char *buffer, size_t size);

/** Offset of the first byte after the first "\r\n\r\n" of @p reply, or -1. */
int headerEnd(const QByteArray &reply);

/**
 * The decimal number after the first "Content-Length:" of @p text (leading
 * blanks skipped; digits up to the first non-digit; saturated at INT64_MAX);
 * 0 when the header is absent. @p cs: whether the name must match in this
 * exact case.
 */
int64_t contentLength(const QByteArray &text, Qt::CaseSensitivity cs = Qt::CaseSensitive);

/** A device number as the devices write it: leading blanks, an optional
 *  sign, digits up to the first non-digit (0 without digits; saturated at
 *  the 32-bit range). */
int32_t parseNumber(const QByteArray &text);

/** The value of root/code of @p document; @p present tells whether the
 *  element exists (the value is 0 when it does not). */
int32_t readCode(const KELVOR::CHXml &document, bool *present);

/**
 * The device's code of a reply that carries nothing but it: a root element
 * named root whose only child element is code. 0 for any other reply (one
 * that carries a record, or no code).
 */
int32_t codeOnlyReply(const KELVOR::CHXml &document);

enum class Body { Plain, PercentEncoded };

/**
 * Parses a received reply: @p count is what the read returned. The body after
 * the first empty line (percent-decoded for Body::PercentEncoded) goes into
 * @p document.
 * @return 0; ORKNET_ERR_NETWORK when @p count < 1; ORKNET_ERR_FAILED when
 *         there is no empty line or the body is not XML.
 */
int32_t parseReply(const char *buffer, int32_t count, Body body, KELVOR::CHXml &document);

/** True once @p size bytes of a reply hold its header end and, when the
 *  header names a Content-Length, that many body bytes (without one, at
 *  least one body byte). */
bool replyComplete(const char *buffer, size_t size);

/** True once @p size bytes of a reply hold its header end, a Content-Length
 *  and that many body bytes: a reply to which nothing more can be added.
 *  Without a Content-Length it is never known to be complete. */
bool announcedBodyComplete(const char *buffer, size_t size);

/**
 * Reads one whole reply from @p channel into @p buffer: until
 * replyComplete(), the peer closes, the buffer is full or @p timeoutMs has
 * passed since the call. A reply that TCP delivers in several segments is
 * thus read whole; the wait never exceeds the time-out.
 *
 * @p buffer may already hold the first @p already bytes of the reply, from
 * earlier reads: the new bytes are appended after them and completeness is
 * judged on the whole reply, so a later read ends as soon as the reply is
 * whole. @p capacity counts from the start of @p buffer.
 *
 * @return the count of new bytes (> 0), or the channel's -1 / -2 when
 *         nothing arrived (also when @p already fills the capacity).
 */
int32_t receiveReply(CNetChannel &channel, char *buffer, uint32_t capacity, uint32_t timeoutMs,
                     uint32_t already = 0);

} // namespace Cgi
} // namespace ZARIRI

#endif
