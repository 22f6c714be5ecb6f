/*
 * Helpers that turn device text into fixed-size fields, escaped attribute values, numbers and MAC
 * bytes, and turn MAC bytes back into text. Each function stands alone and keeps no state between
 * calls.
 */
#include "base/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ZARIRI {
namespace Text {

void CopyBounded(char *field, const char *text, std::size_t n)
{
    if (!field || !text || n == 0)
        return;
    // Scanning stops at n - 1, so the field's last byte always stays zero; for example, n 8 and
    // text "abcdefghij" copies "abcdefg" and writes one zero byte.
    const std::size_t length = strnlen(text, n - 1);
    std::memcpy(field, text, length);
    // Every byte after the copied text is zeroed, so no part of an earlier, longer value stays in
    // the field.
    std::memset(field + length, 0, n - length);
}

void AppendAttributeValue(QByteArray &body, const char *text, std::size_t maxLen)
{
    // The scan stops at maxLen or at the first zero byte, whichever comes first; text must not be
    // null.
    const std::size_t length = strnlen(text, maxLen);
    for (std::size_t i = 0; i < length; ++i) {
        switch (text[i]) {
        case '&': body.append("&amp;"); break;
        case '<': body.append("&lt;"); break;
        case '>': body.append("&gt;"); break;
        case '\'': body.append("&apos;"); break;
        case '"': body.append("&quot;"); break;
        default: body.append(text[i]); break;
        }
    }
}

uint64_t ReadUnsigned(const QByteArray &text, int base)
{
    // Text after the number is ignored, and a text without digits reads as 0.
    return std::strtoull(text.constData(), nullptr, base);
}

int64_t ReadSigned(const QByteArray &text, int base)
{
    return std::strtoll(text.constData(), nullptr, base);
}

bool ReadMac(const QByteArray &text, char separator, uint8_t mac[6])
{
    // The rules of sscanf("%x<sep>%x..."): blanks before each number, an
    // optional sign and "0x", at least one digit, then the literal separator.
    uint8_t bytes[6];
    const char *p = text.constData();
    // After the sixth number, the rest of the text is not looked at; for example,
    // "1A:2B:3C:4D:5E:6F" with ':' reads six bytes.
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            if (*p != separator)
                return false;
            ++p;
        }
        char *end = nullptr;
        const unsigned long value = std::strtoul(p, &end, 16);
        if (end == p)
            return false;
        // Only the low byte of each value is kept, so 0x1FF becomes 0xFF.
        bytes[i] = uint8_t(value);
        p = end;
    }
    // Bytes go into mac only after all six have been read, so a failed read leaves mac as it was.
    std::memcpy(mac, bytes, sizeof bytes);
    return true;
}

QByteArray FormatMac(const uint8_t mac[6])
{
    // Seventeen characters plus the zero byte fill 18 bytes exactly.
    char buffer[18];
    std::snprintf(buffer, sizeof buffer, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return QByteArray(buffer);
}

} // namespace Text
} // namespace ZARIRI
