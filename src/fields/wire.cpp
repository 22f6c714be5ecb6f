#include "fields/wire.h"

#include "pwencrypt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ZARIRI {
namespace Fields {

namespace {

using CipherFunction = int32_t(PWENCRYPT_CALL *)(const void *, uint32_t, void *, uint32_t, uint32_t *);

// Both password wrappers: an output of 2 * L + 1 zero bytes, the library's
// result and length ignored, the output taken up to its first zero byte.
QByteArray runCipher(CipherFunction function, const QByteArray &input)
{
    if (input.isEmpty())
        return QByteArray();
    const uint32_t length = uint32_t(input.size());
    QByteArray output(int(2 * length + 1), '\0');
    uint32_t written = 0;
    function(input.constData(), length, output.data(), uint32_t(output.size()), &written);
    return QByteArray(output.constData(), int(strnlen(output.constData(), std::size_t(output.size()))));
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/** Two digits per byte, up to the first pair that is not two hexadecimal digits. */
QByteArray readHex(const QByteArray &text, int most)
{
    QByteArray bytes;
    for (int i = 0; i + 1 < text.size() && bytes.size() < most; i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes.append(char(high << 4 | low));
    }
    return bytes;
}

} // namespace

void AppendAttributeValue(QByteArray &body, const char *text, std::size_t maxLen)
{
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

void AppendCData(QByteArray &body, const QByteArray &text)
{
    QByteArray safe = text;
    // "]]>" would end the section: end it after "]]" and open a new one for ">".
    safe.replace("]]>", "]]]]><![CDATA[>");
    body.append("<![CDATA[").append(safe).append("]]>");
}

QByteArray EncipherText(const QByteArray &plain)
{
    return runCipher(PwEncodeText, plain);
}

QByteArray DecipherText(const QByteArray &cipher)
{
    return runCipher(PwDecodeText, cipher);
}

bool ParseWire(const Field &field, const QByteArray &text, Value *value)
{
    if (text.isEmpty())
        return false;
    const int base = field.has(kBase10) ? 10 : 0;
    switch (field.conv) {
    case Conv::Unsigned:
    case Conv::Bits:
    case Conv::Minutes:
        // An unsigned reader without a sign takes "-1" as no digits at all.
        *value = Value::ofInteger(field.has(kNoMinus) && text.trimmed().startsWith('-')
                                      ? 0
                                      : int64_t(ReadUnsigned(text, base)));
        return true;
    case Conv::Signed: *value = Value::ofInteger(ReadSigned(text, base)); return true;
    case Conv::Float: *value = Value::ofReal(std::atof(text.constData())); return true;
    case Conv::Ipv4: *value = Value::ofInteger(ReadIpv4(text), Value::Kind::Ipv4); return true;
    case Conv::Text:
        *value = Value::ofBytes(field.has(kPrintable) ? CleanPrintable(text) : text, Value::Kind::Text);
        return true;
    case Conv::Password: *value = Value::ofBytes(DecipherText(text), Value::Kind::Text); return true;
    case Conv::Mac: {
        uint8_t mac[6];
        if (!ReadMac(text, field.has(kDashes) ? '-' : ':', mac))
            return false;
        if (!field.has(kKeepLowBit))
            mac[0] &= 0xFE;
        *value = Value::ofBytes(QByteArray(reinterpret_cast<const char *>(mac), 6), Value::Kind::Mac);
        return true;
    }
    case Conv::Hex: *value = Value::ofBytes(readHex(text, field.width), Value::Kind::Bytes); return true;
    case Conv::DateTime:
    case Conv::Digits: *value = Value::ofBytes(text, Value::Kind::Text); return true;
    }
    return false;
}

QByteArray FormatWire(const Field &field, const Value &value)
{
    switch (field.conv) {
    case Conv::Unsigned:
    case Conv::Bits:
    case Conv::Minutes:
        if (field.has(kWriteSigned))
            return QByteArray::number(int32_t(uint32_t(value.integer)));
        return QByteArray::number(quint64(value.integer));
    case Conv::Signed: return QByteArray::number(qint64(value.integer));
    case Conv::Float: {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", value.real);
        return QByteArray(buffer);
    }
    case Conv::Ipv4: return FormatIpv4(uint32_t(value.integer));
    case Conv::Password: return EncipherText(value.bytes);
    case Conv::Mac:
        return value.bytes.size() == 6 ? FormatMac(reinterpret_cast<const uint8_t *>(value.bytes.constData()))
                                       : QByteArray();
    case Conv::Hex: return value.bytes.toHex();
    case Conv::Text:
    case Conv::DateTime:
    case Conv::Digits: return value.bytes;
    }
    return QByteArray();
}

} // namespace Fields
} // namespace ZARIRI
