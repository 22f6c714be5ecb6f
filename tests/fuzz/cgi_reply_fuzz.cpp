// The CGI reply helpers on whatever a device may send. The received bytes lie
// in a block of exactly their size. Properties: a reply once complete stays
// complete as more bytes arrive; the reply text stops at the first zero byte;
// a refused reply leaves no document; a device number reads as strtoll would,
// clamped to 32 bits; percent-encoding a body and decoding it gives it back,
// and its encoded form parses to the same document as the plain one.

#include "fuzz_support.h"

#include "core_base/xml/chxml.h"
#include "connection/cgi.h"

#include <orknet/orknet_codes.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

using namespace ZARIRI;
using fuzz::ExactBuffer;

namespace {

int32_t referenceNumber(const QByteArray &text)
{
    // strtoll stops at the first non-digit and saturates; the device number
    // is that, clamped to the 32-bit range.
    const long long value = std::strtoll(text.constData(), nullptr, 10);
    return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

QByteArray rootName(const KELVOR::CHXml &document)
{
    const KELVOR::CHXmlElement *root = document.RootElement();
    return root ? document.SelectText("code", root) + "|" + KELVOR::CHXml::ElementText(root) : QByteArray("-");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ExactBuffer buffer(data, size);
    const char *bytes = buffer.chars();

    const bool whole = Cgi::replyComplete(bytes, size);
    const bool announced = Cgi::announcedBodyComplete(bytes, size);
    FUZZ_CHECK(!announced || whole, "a reply whose announced body has arrived is complete");
    const size_t prefixes[] = {0, 1, size / 3, size / 2, size > 0 ? size - 1 : 0};
    for (size_t prefix : prefixes) {
        if (prefix > size)
            continue;
        if (Cgi::replyComplete(bytes, prefix))
            FUZZ_CHECK(whole, "complete after %zu of %zu bytes, incomplete after all", prefix, size);
        if (Cgi::announcedBodyComplete(bytes, prefix))
            FUZZ_CHECK(announced, "announced body whole after %zu of %zu bytes, not after all", prefix, size);
    }

    const QByteArray text = Cgi::replyText(bytes, size);
    FUZZ_CHECK(size_t(text.size()) <= size && !text.contains('\0'), "reply text of %d bytes", int(text.size()));
    FUZZ_CHECK(size_t(text.size()) == size || bytes[text.size()] == '\0', "reply text stops early");

    const int end = Cgi::headerEnd(text);
    const int separator = text.indexOf("\r\n\r\n");
    FUZZ_CHECK(end == (separator < 0 ? -1 : separator + 4), "header end %d, separator %d", end, separator);
    FUZZ_CHECK(Cgi::contentLength(text) >= 0 && Cgi::contentLength(text, Qt::CaseInsensitive) >= 0,
               "a negative content length");

    const QByteArray body = end < 0 ? text : text.mid(end);
    FUZZ_CHECK(Cgi::parseNumber(body) == referenceNumber(body), "parseNumber %d, strtoll %d",
               Cgi::parseNumber(body), referenceNumber(body));
    const QByteArray encoded = Cgi::percentEncode(body);
    FUZZ_CHECK(Cgi::percentDecode(encoded) == body, "percent-encoding does not round-trip");

    KELVOR::CHXml plain;
    const int32_t plainResult = Cgi::parseReply(bytes, int32_t(std::min<size_t>(size, INT32_MAX)), Cgi::Body::Plain, plain);
    FUZZ_CHECK(plainResult == ORKNET_OK || plainResult == ORKNET_ERR_FAILED || plainResult == ORKNET_ERR_NETWORK,
               "result %d", plainResult);
    FUZZ_CHECK((plainResult == ORKNET_ERR_NETWORK) == (size == 0), "empty read %d", plainResult);
    FUZZ_CHECK(plainResult == ORKNET_OK || plain.RootElement() == nullptr, "a refused reply left a document");
    if (plainResult == ORKNET_OK) {
        FUZZ_CHECK(end >= 0, "a reply without an empty line parsed");
        bool present = false;
        const int32_t code = Cgi::readCode(plain, &present);
        const QByteArray codeText = plain.SelectText("root/code");
        FUZZ_CHECK(present == (plain.SelectElement("root/code") != nullptr), "presence of root/code");
        FUZZ_CHECK(code == (present ? Cgi::parseNumber(codeText) : 0), "code %d", code);
    }
    if (end >= 0) {
        // The same reply with its body percent-encoded parses to the same document.
        const QByteArray header = text.left(end);
        const QByteArray reencoded = header + encoded;
        ExactBuffer second(reinterpret_cast<const uint8_t *>(reencoded.constData()), size_t(reencoded.size()));
        KELVOR::CHXml decoded;
        const int32_t decodedResult =
            Cgi::parseReply(second.chars(), int32_t(second.size()), Cgi::Body::PercentEncoded, decoded);
        FUZZ_CHECK(decodedResult == plainResult, "plain %d, percent-encoded %d", plainResult, decodedResult);
        FUZZ_CHECK(rootName(decoded) == rootName(plain), "plain and percent-encoded documents differ");
    }
    return 0;
}
