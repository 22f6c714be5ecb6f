/*
 * Converts between a field's record bytes or Value and the text the device reads and writes.
 * Incoming text goes through ParseWire and then WriteValue in Store::Wrap mode, by way of
 * StoreWireValue. Outgoing values are read with ReadValue or ReadInteger, formatted by FormatWire,
 * and appended by AppendWire, which escapes texts for an XML body. Passwords are deciphered on the
 * way in and enciphered on the way out by the cipher library, and Hex fields travel as two
 * hexadecimal digits per byte.
 */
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
    // An empty input returns at once, without a call into the library.
    if (input.isEmpty())
        return QByteArray();
    const uint32_t length = uint32_t(input.size());
    // The zero fill makes the first zero byte mark the end of whatever the library wrote, so
    // nothing written gives an empty result.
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
    // Reading stops at most bytes, at a pair with a non-hexadecimal character, or before a lone
    // last digit: "0a1" and "0a1g" both give the single byte 0x0A.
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
    std::size_t plain = 0; // start of the run of characters that need no entity
    for (std::size_t i = 0; i < length; ++i) {
        const char *entity = nullptr;
        switch (text[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '\'': entity = "&apos;"; break;
        case '"': entity = "&quot;"; break;
        default: continue;
        }
        // The run before the special character is flushed first, then its entity, so "a<b" becomes
        // "a&lt;b".
        body.append(text + plain, int(i - plain)).append(entity);
        plain = i + 1;
    }
    // This appends the tail after the last entity, or the whole text when no entity was needed.
    body.append(text + plain, int(length - plain));
}

void AppendCData(QByteArray &body, const QByteArray &text)
{
    QByteArray safe = text;
    // "]]>" would end the section: end it after "]]" and open a new one for ">".
    safe.replace("]]>", "]]]]><![CDATA[>");
    // For example, "x]]>y" becomes <![CDATA[x]]]]><![CDATA[>y]]>.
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

namespace {

QByteArray integerText(const Field &field, int64_t value)
{
    if (field.conv == Conv::Signed)
        return QByteArray::number(qint64(value));
    // kWriteSigned prints the low 32 bits as a signed number, so 0xFFFFFFFF gives "-1".
    if (field.has(kWriteSigned))
        return QByteArray::number(int32_t(uint32_t(value)));
    // Otherwise the value prints as 64 unsigned bits, so -1 gives 18446744073709551615.
    return QByteArray::number(quint64(value));
}

} // namespace

bool ParseWire(const Field &field, const QByteArray &text, Value *value)
{
    if (text.isEmpty())
        return false;
    switch (field.conv) {
    case Conv::Unsigned:
    case Conv::Bits:
    case Conv::Minutes:
    // WireInteger follows C's conversions: text with no digits gives 0, and base 0 also reads "0x"
    // hexadecimal and leading-zero octal, so "010" gives 8.
    case Conv::Signed: *value = Value::ofInteger(int64_t(WireInteger(field, text))); return true;
    // atof gives 0 for text that is not a number.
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
        // For example, "03:00:00:00:00:01" is read as 02:00:00:00:00:01.
        if (!field.has(kKeepLowBit))
            mac[0] &= 0xFE;
        *value = Value::ofBytes(QByteArray(reinterpret_cast<const char *>(mac), 6), Value::Kind::Mac);
        return true;
    }
    // At most width bytes are read, and WriteValue keeps the field's remaining bytes.
    case Conv::Hex: *value = Value::ofBytes(readHex(text, field.width), Value::Kind::Bytes); return true;
    case Conv::DateTime:
    // Date-times and digit strings pass unchecked, and Wrap mode then stores them as they come.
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
    case Conv::Signed: return integerText(field, value.integer);
    case Conv::Float: {
        char buffer[64];
        // Two decimals are printed, so 1.5 gives "1.50".
        std::snprintf(buffer, sizeof buffer, "%.2f", value.real);
        return QByteArray(buffer);
    }
    case Conv::Ipv4: return FormatIpv4(uint32_t(value.integer));
    case Conv::Password: return EncipherText(value.bytes);
    case Conv::Mac:
        // A value that is not six bytes long gives an empty text.
        return value.bytes.size() == 6 ? FormatMac(reinterpret_cast<const uint8_t *>(value.bytes.constData()))
                                       : QByteArray();
    // Lower-case digits, two per byte, in the form readHex reads back.
    case Conv::Hex: return value.bytes.toHex();
    case Conv::Text:
    case Conv::DateTime:
    case Conv::Digits: return value.bytes;
    }
    return QByteArray();
}

void StoreWireValue(const Field &field, const QByteArray &text, uint8_t *p)
{
    Value value;
    // A false ParseWire leaves the field as it was, and WriteValue's result is ignored.
    if (ParseWire(field, text, &value))
        WriteValue(field, value, p, Store::Wrap);
}

QByteArray FormatWire(const Field &field, const uint8_t *p)
{
    // Integer fields skip the Value and go straight from ReadInteger to integerText.
    if (IsInteger(field.conv))
        return integerText(field, ReadInteger(field, p));
    return FormatWire(field, ReadValue(field, p));
}

void AppendWire(QByteArray &body, const Field &field, const uint8_t *p)
{
    switch (field.conv) {
    // Text is escaped straight from the record bytes, bounded by the field's width.
    case Conv::Text: AppendAttributeValue(body, reinterpret_cast<const char *>(p), field.width); return;
    // Digit strings from FormatWire are escaped too, while other conversions are appended as
    // formatted.
    case Conv::Digits: AppendAttributeValue(body, FormatWire(field, p)); return;
    default: body.append(FormatWire(field, p)); return;
    }
}

} // namespace Fields
} // namespace ZARIRI
