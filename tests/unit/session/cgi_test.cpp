// The CGI request texts, encodings and reply reading, without a network.

#include "core_base/xml/chxml.h"
#include "connection/cgi.h"
#include "session/logon_obj.h"

#include <orknet/orknet_codes.h>

#include <gtest/gtest.h>

#include <string>

using namespace ZARIRI;

TEST(CgiRequest, TextsAreExactAndCutAtTheirBuffer)
{
    // The exact text holds the request line, Host with its port, then Accept, cache-control and
    // content-type headers and a blank line.
    const QByteArray get = Cgi::getRequest("/cgi/x.cgi?get=eth&data=1&auth=ab", "10.0.0.2", 80);
    EXPECT_EQ(get.toStdString(),
              "GET /cgi/x.cgi?get=eth&data=1&auth=ab HTTP/1.1\r\nHost: 10.0.0.2:80\r\nAccept: */*\r\n"
              "cache-control: no-cache\r\ncontent-type: multipart/form-data\r\n\r\n");

    // A POST adds Content-Length from the body's size (7 for "<root/>") before content-type, and
    // the body follows the blank line.
    const QByteArray post = Cgi::postRequest("/cgi/u.cgi?act=x", "cam", 8080, "<root/>", 4096);
    EXPECT_EQ(post.toStdString(),
              "POST /cgi/u.cgi?act=x HTTP/1.1\r\nHost: cam:8080\r\nAccept: */*\r\ncache-control: no-cache\r\n"
              "Content-Length: 7\r\ncontent-type: multipart/form-data\r\n\r\n<root/>");
    // postHeader announces a length given as a number and appends no body, here 123456.
    const QByteArray header = Cgi::postHeader("/p", "h", 1, 123456, 4096);
    EXPECT_TRUE(header.endsWith("Content-Length: 123456\r\ncontent-type: multipart/form-data\r\n\r\n"));

    // A text longer than its buffer keeps size - 1 bytes, as the device
    // would have seen from the fixed buffers; a body is cut the same way.
    EXPECT_EQ(Cgi::getRequest("/cgi/x", "h", 80, 10), QByteArray("GET /cgi/"));
    // A 1000-byte body in a 200-byte buffer leaves 199 bytes, while the Content-Length still
    // announces 1000.
    const QByteArray cutPost = Cgi::postRequest("/p", "h", 1, QByteArray(1000, 'b'), 200);
    EXPECT_EQ(cutPost.size(), 199);
    EXPECT_TRUE(cutPost.endsWith("bbb"));
    EXPECT_TRUE(cutPost.contains("1000\r\ncontent-type: multipart/form-data\r\n\r\nb"));
    // A zero-size buffer gives an empty text; size 4 keeps the first three characters of "123456".
    EXPECT_EQ(Cgi::format(0, "%s", "x"), QByteArray());
    EXPECT_EQ(Cgi::format(4, "%d", 123456), QByteArray("123"));
}

TEST(CgiRequest, QueryFormsAndEncodings)
{
    // The login digest is wrapped in loginXml and percent-encoded into data after act=auth.
    const QByteArray login = Cgi::authQuery(Cgi::AuthAction::Login, Cgi::loginXml(CLogonObj::loginDigest("admin", "admin")));
    EXPECT_EQ(login.toStdString(),
              "/cgi/auth.cgi?act=auth&data=%3C%3Fxml%20version%3D%271.0%27%3F%3E%3Croot%3E%3Cencrypt%3E"
              "d2abaa37a7c3db1137d385e1d8c15fd2%3C%2Fencrypt%3E%3C%2Froot%3E");
    // Logout and keep-alive differ from the login only in the act value and carry the authid XML.
    EXPECT_TRUE(Cgi::authQuery(Cgi::AuthAction::Logout, Cgi::authidXml("id"))
                    .startsWith("/cgi/auth.cgi?act=auth_logout&data=%3C%3Fxml"));
    EXPECT_TRUE(Cgi::authQuery(Cgi::AuthAction::KeepAlive, Cgi::authidXml("id"))
                    .endsWith("%3Cauthid%3Eid%3C%2Fauthid%3E%3C%2Froot%3E"));

    // dataQuery puts data before auth and authDataQuery puts auth first; the exact comparisons pin
    // that order.
    EXPECT_EQ(Cgi::dataQuery("/cgi/a.cgi?set=x", "%3Croot%2F%3E", "A1", 1024),
              QByteArray("/cgi/a.cgi?set=x&data=%3Croot%2F%3E&auth=A1"));
    EXPECT_EQ(Cgi::authDataQuery("/cgi/a.cgi?act=y", "A1", "d", 1024), QByteArray("/cgi/a.cgi?act=y&auth=A1&data=d"));
    EXPECT_EQ(Cgi::authOnlyQuery("/cgi/a.cgi?act=reboot", "A1", 2048), QByteArray("/cgi/a.cgi?act=reboot&auth=A1"));
    EXPECT_EQ(Cgi::abilityQuery("video", 1, 2, "x", "A1", 1024),
              QByteArray("/cgi/ability.cgi?ability=video&ch=1&stream=2&data=x&auth=A1"));
    // timeQuery places a number as data, between the path and the auth.
    const QByteArray timed = Cgi::timeQuery("/cgi/n.cgi?get=eth", "A1");
    ASSERT_TRUE(timed.startsWith("/cgi/n.cgi?get=eth&data=")) << timed.constData();
    EXPECT_TRUE(timed.endsWith("&auth=A1"));
    // 24 is the length of "/cgi/n.cgi?get=eth&data=" and 8 that of "&auth=A1"; the number between
    // them must exceed 1600000000.
    EXPECT_GT(timed.mid(24, timed.size() - 24 - 8).toLongLong(), 1600000000LL);

    // Every byte but the unreserved ones is escaped with upper-case hex.
    EXPECT_EQ(Cgi::percentEncode("aZ09-._~ <'/>&=%\xE9"), QByteArray("aZ09-._~%20%3C%27%2F%3E%26%3D%25%E9"));
    const QByteArray xml = "<?xml version='1.0'?><root><code>0</code></root>";
    // Encoding then decoding returns the text unchanged, and decoding text that has no escapes
    // also leaves it as it is.
    EXPECT_EQ(Cgi::percentDecode(Cgi::percentEncode(xml)), xml);
    EXPECT_EQ(Cgi::percentDecode(xml), xml);
}

TEST(CgiRequest, LoginDigestHashesLatin1AsUtf8)
{
    // One letter and an empty password: the MD5 of the two bytes "a:".
    EXPECT_EQ(CLogonObj::loginDigest("a", ""), QByteArray("357503986951b80e896b8616a418a4d6"));
    // Bytes above 0x7F are Latin-1 characters, hashed in their UTF-8 form.
    EXPECT_EQ(CLogonObj::loginDigest("\xE9t\xE9", "pw"), QByteArray("3b63e0eee9989b9964bc9d06e23353a1"));
}

TEST(CgiReply, NumbersAndHeaders)
{
    // parseNumber skips leading spaces, takes a sign, stops at the first non-digit, gives 0 for
    // empty or non-numeric text and clamps to the int32 range.
    const struct {
        const char *text;
        int32_t value;
    } numbers[] = {
        {"0", 0}, {"532379", 532379}, {"  -12x", -12}, {"+7", 7}, {"", 0}, {"abc", 0},
        {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
    };
    for (const auto &n : numbers)
        EXPECT_EQ(Cgi::parseNumber(n.text), n.value) << n.text;

    // Spaces after the colon are skipped; a reply without the header gives 0.
    EXPECT_EQ(Cgi::contentLength("HTTP/1.1 200 OK\r\nContent-Length:   42\r\n\r\n"), 42);
    EXPECT_EQ(Cgi::contentLength("HTTP/1.1 200 OK\r\n\r\n"), 0);
    // A hostile length saturates; it neither overflows nor wraps negative.
    EXPECT_EQ(Cgi::contentLength("Content-Length: 9223372036854775807\r\n"), INT64_MAX);
    EXPECT_EQ(Cgi::contentLength("Content-Length: 99999999999999999999999999\r\n"), INT64_MAX);
    const std::string hostile = "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n<a/>";
    // A saturated length can never be reached, so the reply is not complete.
    EXPECT_FALSE(Cgi::replyComplete(hostile.data(), hostile.size()));
    // The header name is matched case-sensitively by default; the lower-case form counts only with
    // Qt::CaseInsensitive.
    EXPECT_EQ(Cgi::contentLength("content-length: 9\r\n"), 0);
    EXPECT_EQ(Cgi::contentLength("content-length: 9\r\n", Qt::CaseInsensitive), 9);

    // headerEnd gives the offset just past the blank line (5 for "a\r\n\r\nbody"), and -1 when
    // there is none.
    EXPECT_EQ(Cgi::headerEnd("a\r\n\r\nbody"), 5);
    EXPECT_EQ(Cgi::headerEnd("a\r\nb\r\n"), -1);
    const char withZero[] = "ab\0cd";
    // sizeof withZero is 6 with the terminator, yet replyText stops at the first zero byte.
    EXPECT_EQ(Cgi::replyText(withZero, sizeof withZero), QByteArray("ab"));

    // complete: a whole reply to read; announced: nothing more can be added.
    const struct {
        std::string reply;
        bool complete;
        bool announced;
    } replies[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n", false, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nab", false, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcd", true, true},
        {"HTTP/1.1 200 OK\r\ncontent-length: 4\r\n\r\nab", false, false},
        // Without a length the body is awaited: a header block alone is no reply.
        {"HTTP/1.1 200 OK\r\n\r\n", false, false},
        {"HTTP/1.1 200 OK\r\n\r\n<", true, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", true, true},
        // A Content-Length inside the body does not count.
        {"HTTP/1.1 200 OK\r\n\r\nContent-Length: 99", true, false},
    };
    // The lower-case length case stays incomplete despite body bytes, so replyComplete honours the
    // length in any case, unlike contentLength's default.
    for (const auto &r : replies) {
        EXPECT_EQ(Cgi::replyComplete(r.reply.data(), r.reply.size()), r.complete) << r.reply;
        EXPECT_EQ(Cgi::announcedBodyComplete(r.reply.data(), r.reply.size()), r.announced) << r.reply;
    }
}

TEST(CgiReply, ParseReplyResults)
{
    const std::string encoded = "HTTP/1.1 200 OK\r\n\r\n" + Cgi::percentEncode("<root><code>5</code></root>").toStdString();
    const struct {
        std::string reply;
        // A count of -2 or 0 gives a network error before any parsing.
        int32_t count; // -1: the reply's own length
        Cgi::Body body;
        int32_t result;
        bool hasCode;
        int32_t code;
    } cases[] = {
        {"", -2, Cgi::Body::PercentEncoded, ORKNET_ERR_NETWORK, false, 0},
        {"", 0, Cgi::Body::Plain, ORKNET_ERR_NETWORK, false, 0},
        {"HTTP/1.1 200 OK\r\nX: y\r\n", -1, Cgi::Body::PercentEncoded, ORKNET_ERR_FAILED, false, 0},
        {"HTTP/1.1 200 OK\r\n\r\nnot xml", -1, Cgi::Body::PercentEncoded, ORKNET_ERR_FAILED, false, 0},
        {"HTTP/1.1 200 OK\r\n\r\n<root><code>5</code></root>", -1, Cgi::Body::PercentEncoded, ORKNET_OK, true, 5},
        {encoded, -1, Cgi::Body::PercentEncoded, ORKNET_OK, true, 5},
        {encoded, -1, Cgi::Body::Plain, ORKNET_ERR_FAILED, false, 0},
        {"HTTP/1.1 200 OK\r\n\r\n<root><authid>x</authid></root>", -1, Cgi::Body::Plain, ORKNET_OK, false, 0},
        // The text ends at its first zero byte.
        {std::string("HTTP/1.1 200 OK\r\n\0\r\n<root/>", 28), -1, Cgi::Body::Plain, ORKNET_ERR_FAILED, false, 0},
    };
    for (const auto &c : cases) {
        KELVOR::CHXml document;
        const int32_t count = c.count == -1 ? int32_t(c.reply.size()) : c.count;
        EXPECT_EQ(Cgi::parseReply(c.reply.data(), count, c.body, document), c.result) << c.reply;
        // hasCode starts true, so the cases without a code show that readCode sets it false.
        bool hasCode = true;
        EXPECT_EQ(Cgi::readCode(document, &hasCode), c.code) << c.reply;
        EXPECT_EQ(hasCode, c.hasCode) << c.reply;
    }
}

TEST(CgiReply, AuthidsThatWouldChangeARequestAreRefused)
{
    // Empty ids and the listed punctuation pass; space, &, #, CR LF, tab, DEL and bytes above 0x7F
    // are refused.
    for (const char *good : {"", "a1B2c3", "0123456789abcdef", "x-y_z.~!$()*+,;=:@/?%"})
        EXPECT_TRUE(CLogonObj::isSafeAuthid(good)) << good;
    for (const char *bad : {"a b", "a&auth=x", "a#b", "a\r\nX: y", "a\tb", "\x7f", "a\xC3\xA9"})
        EXPECT_FALSE(CLogonObj::isSafeAuthid(bad)) << bad;
}
