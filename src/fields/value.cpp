/*
 * Moves field values between a record's packed bytes and Value. ReadValue decodes the bytes at a
 * field's offset according to its conversion. WriteValue checks a Value's kind and, in
 * Store::Check mode, its range or length, then encodes it. Describe gives the accepted type and
 * bounds, which serve both the range check and help texts. Integer conversions go through
 * ReadInteger and WriteInteger from value.h, while texts, date-times, digit strings and floats are
 * handled here. The helpers at the top parse and format dotted addresses and MAC addresses in a
 * lenient and a strict form, and bound texts to a field's room.
 */
#include "fields/value.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#ifdef _WIN32
#  include <winsock2.h>
#else
#  include <arpa/inet.h>
#endif

namespace ZARIRI {
namespace Fields {

// ---- text and number helpers ----------------------------------------------------

void CopyBounded(char *field, const char *text, std::size_t n)
{
    // A null pointer or a zero size writes nothing, so the field keeps its old bytes.
    if (!field || !text || n == 0)
        return;
    // At most n - 1 characters are taken and the rest of all n bytes is zeroed, so the last byte
    // is always zero: a 4-byte field given "abcdef" holds "abc" and one zero.
    const std::size_t length = strnlen(text, n - 1);
    std::memcpy(field, text, length);
    std::memset(field + length, 0, n - length);
}

uint32_t ReadIpv4(const QByteArray &text)
{
    // inet_addr gives network order, and ntohl turns it into the host-order integer that
    // Value::Kind::Ipv4 holds.
    return ntohl(inet_addr(text.constData()));
}

bool ParseIpv4(const QByteArray &text, uint32_t *address)
{
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 4)
        return false;
    uint32_t value = 0;
    for (const QByteArray &part : parts) {
        // Only one to three digits per part are allowed, so signs, blanks, "0x" prefixes and a
        // part such as "0001" are refused before toUInt reads it.
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (char c : part) {
            if (c < '0' || c > '9')
                return false;
        }
        const uint number = part.toUInt();
        if (number > 255)
            return false;
        value = (value << 8) | number;
    }
    *address = value;
    return true;
}

QByteArray FormatIpv4(uint32_t address)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF);
    return QByteArray(buffer);
}

bool ReadMac(const QByteArray &text, char separator, uint8_t mac[6])
{
    // The rules of sscanf("%x<sep>%x..."): blanks before each number, an
    // optional sign and "0x", at least one digit, then the literal separator.
    uint8_t bytes[6];
    const char *p = text.constData();
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            if (*p != separator)
                return false;
            ++p;
        }
        char *end = nullptr;
        // A larger number is cut to its low byte: "1FF" stores 0xFF. Text after the sixth number
        // is not examined.
        const unsigned long value = std::strtoul(p, &end, 16);
        if (end == p)
            return false;
        bytes[i] = uint8_t(value);
        p = end;
    }
    std::memcpy(mac, bytes, sizeof bytes);
    return true;
}

bool ParseMac(const QByteArray &text, uint8_t mac[6])
{
    uint8_t bytes[6];
    // A single dash anywhere makes dashes the separator, otherwise colons are used; a mix such as
    // "aa-bb:cc:dd:ee:ff" then splits into two parts and fails.
    const QList<QByteArray> parts = text.contains('-') ? text.split('-') : text.split(':');
    if (parts.size() != 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const uint value = parts[i].toUInt(&ok, 16);
        // The size and sign tests refuse forms that toUInt may accept, such as a leading plus or
        // more than two digits.
        if (!ok || parts[i].isEmpty() || parts[i].size() > 2 || parts[i].startsWith('+'))
            return false;
        bytes[i] = uint8_t(value);
    }
    std::memcpy(mac, bytes, sizeof bytes);
    return true;
}

QByteArray FormatMac(const uint8_t mac[6])
{
    // Eighteen bytes fit six two-digit groups, five colons and the terminating zero.
    char buffer[18];
    std::snprintf(buffer, sizeof buffer, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return QByteArray(buffer);
}

QByteArray CleanPrintable(const QByteArray &utf8)
{
    // Unit by unit over UTF-16, so that a character beyond the Basic
    // Multilingual Plane (a surrogate pair) becomes two blanks.
    QString text = QString::fromUtf8(utf8);
    // After this loop every unit lies in 0x20..0x7E, so toLatin1 maps each one to exactly one
    // byte.
    for (QChar &unit : text) {
        if (unit.unicode() < 0x20 || unit.unicode() > 0x7E)
            unit = QLatin1Char(' ');
    }
    return text.toLatin1();
}

// ---- values -------------------------------------------------------------------------

namespace {

constexpr int64_t kU32Max = 0xFFFFFFFFll;

/** @p value as a float; beyond the float range it is the infinity of its sign
 *  (what the hardware gives, without the undefined narrowing). */
float narrowToFloat(double value)
{
    // NaN fails both comparisons and is narrowed as it is.
    if (value > double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (value < -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return float(value);
}

/** Length of the run of decimal digits at the start of @p text. */
int digitRun(const QByteArray &text)
{
    int n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    return n;
}

// The date-time pieces: start and length in the 17-digit text.
struct Piece
{
    int start, length;
};
// A 4-digit year, then month, day, hour, minute and second of 2 digits each, then 3 digits of
// milliseconds: 17 digits in all.
constexpr Piece kDateTimePieces[7] = {{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 3}};

void storeDateTime(uint8_t *p, const QByteArray &text)
{
    // Only the leading digits count; a piece the text does not reach is 0:
    // the year byte too, not the byte of year 0 less 1900.
    const int run = digitRun(text);
    uint32_t v[7] = {};
    for (int i = 0; i < 7; ++i) {
        const Piece &piece = kDateTimePieces[i];
        for (int k = piece.start; k < piece.start + piece.length && k < run; ++k)
            v[i] = v[i] * 10 + uint32_t(text[k] - '0');
    }
    // The year is kept as its offset from 1900 in one byte, so only 1900..2155 round-trip;
    // WriteValue's Check mode enforces that range before this runs.
    p[0] = run > 0 ? uint8_t(v[0] - 1900) : 0;
    p[1] = uint8_t(v[1]);
    p[2] = uint8_t(v[2]);
    // Byte 3 of the field is neither written here nor read by formatDateTime.
    p[4] = uint8_t(v[3]);
    p[5] = uint8_t(v[4]);
    // Byte 6 packs the seconds in its low 6 bits and the 2 low bits of the milliseconds on top,
    // and byte 7 holds the other 8 bits. For 999 ms, byte 6 gets 3 on top and byte 7 gets 249, and
    // formatDateTime rebuilds 3 | 249 << 2 = 999.
    p[6] = uint8_t((v[5] & 0x3F) | ((v[6] & 3) << 6));
    p[7] = uint8_t(v[6] >> 2);
}

QByteArray formatDateTime(const uint8_t *p)
{
    char buffer[32];
    const unsigned ms = unsigned(p[6] >> 6) | (unsigned(p[7]) << 2);
    std::snprintf(buffer, sizeof buffer, "%04u%02u%02u%02u%02u%02u%03u", unsigned(p[0]) + 1900, unsigned(p[1]),
                  unsigned(p[2]), unsigned(p[4]), unsigned(p[5]), unsigned(p[6] & 0x3F), ms);
    return QByteArray(buffer);
}

bool integerInRange(const Field &field, int64_t value)
{
    // Goes through Describe, so a declared range (kRanged) wins over the range the width holds.
    const FieldInfo info = Describe(field);
    return value >= info.min && value <= info.max;
}

StoreResult storeText(const Field &field, const QByteArray &text, uint8_t *p, Store mode)
{
    const std::size_t room = TextRoom(field);
    if (field.conv == Conv::Password) {
        // A password may fill all room bytes with no terminator, so Check refuses only more than
        // room bytes or an embedded zero.
        if (mode == Store::Check && (std::size_t(text.size()) > room || text.contains('\0')))
            return StoreResult::TooLong;
        // In Wrap mode the text is cut at its first zero byte or at room, whichever comes first.
        const std::size_t length = std::min(std::size_t(strnlen(text.constData(), std::size_t(text.size()))), room);
        std::memcpy(p, text.constData(), length);
        // The terminator is written only while it still lies inside the field's width.
        if (length < field.width)
            p[length] = 0;
        return StoreResult::Ok;
    }
    // A plain text needs one byte for its terminator, so a room of 8 accepts at most 7 characters.
    if (mode == Store::Check && (std::size_t(text.size()) + 1 > room || text.contains('\0')))
        return StoreResult::TooLong;
    // A longer text in Wrap mode is cut by CopyBounded, which also zero-fills the rest of room.
    CopyBounded(reinterpret_cast<char *>(p), text.constData(), room);
    return StoreResult::Ok;
}

} // namespace

Value::Kind ValueKindOf(Conv conv)
{
    switch (conv) {
    case Conv::Unsigned:
    case Conv::Signed:
    case Conv::Bits:
    case Conv::Minutes: return Value::Kind::Integer;
    case Conv::Float: return Value::Kind::Real;
    case Conv::Ipv4: return Value::Kind::Ipv4;
    case Conv::Mac: return Value::Kind::Mac;
    case Conv::Hex: return Value::Kind::Bytes;
    case Conv::Text:
    case Conv::Password:
    case Conv::DateTime:
    case Conv::Digits: return Value::Kind::Text;
    }
    // Reached only for a conv not handled by the cases above.
    return Value::Kind::None;
}

Value ReadValue(const Field &field, const uint8_t *p)
{
    switch (field.conv) {
    case Conv::Unsigned:
    case Conv::Signed:
    case Conv::Bits:
    case Conv::Minutes: return Value::ofInteger(ReadInteger(field, p));
    case Conv::Float: {
        float number;
        std::memcpy(&number, p, sizeof number);
        // A Hundred-scaled field stores the value times 100, so 1250.0f reads back as 12.5.
        return Value::ofReal(field.scale == Scale::Hundred ? double(number) / 100.0 : double(number));
    }
    case Conv::Ipv4: return Value::ofInteger(int64_t(LoadInt(p, 4)), Value::Kind::Ipv4);
    case Conv::Text:
    case Conv::Password: {
        const char *text = reinterpret_cast<const char *>(p);
        // The text ends at its first zero byte or at the field's width, whichever comes first.
        return Value::ofBytes(QByteArray(text, int(strnlen(text, field.width))), Value::Kind::Text);
    }
    case Conv::Mac: return Value::ofBytes(QByteArray(reinterpret_cast<const char *>(p), 6), Value::Kind::Mac);
    case Conv::Hex:
        return Value::ofBytes(QByteArray(reinterpret_cast<const char *>(p), field.width), Value::Kind::Bytes);
    case Conv::DateTime: return Value::ofBytes(formatDateTime(p), Value::Kind::Text);
    case Conv::Digits: {
        QByteArray text;
        // Each byte becomes its decimal number with no separator, so digits written by WriteValue
        // read back one character per byte.
        for (int i = 0; i < field.width; ++i)
            text.append(QByteArray::number(uint(p[i])));
        return Value::ofBytes(text, Value::Kind::Text);
    }
    }
    // Reached for a conv not handled above, giving a Value of kind None.
    return Value();
}

StoreResult WriteValue(const Field &field, const Value &value, uint8_t *p, Store mode)
{
    const Value::Kind expected = ValueKindOf(field.conv);
    // An integer is accepted for a Float field and converted below; no other mix of kinds is.
    const bool integerAsReal = expected == Value::Kind::Real && value.kind == Value::Kind::Integer;
    if (value.kind != expected && !integerAsReal)
        return StoreResult::WrongKind;
    // Only integer fields are range-checked, against Describe. Ipv4 has its own kind and is stored
    // unchecked, and in Wrap mode WriteInteger does the cutting.
    if (mode == Store::Check && value.kind == Value::Kind::Integer && expected == Value::Kind::Integer
        && !integerInRange(field, value.integer))
        return StoreResult::OutOfRange;

    switch (field.conv) {
    case Conv::Unsigned:
    case Conv::Signed:
    case Conv::Bits:
    case Conv::Minutes: WriteInteger(field, uint64_t(value.integer), p); break;
    case Conv::Float: {
        const double wire = integerAsReal ? double(value.integer) : value.real;
        // Check refuses NaN and infinities, while Wrap passes them on to narrowToFloat.
        if (mode == Store::Check && !std::isfinite(wire))
            return StoreResult::OutOfRange;
        float number = narrowToFloat(wire);
        // Scaling happens after narrowing: 12.5 becomes 12.5f, then 1250.0f; a value near the
        // float limit turns into infinity here.
        if (field.scale == Scale::Hundred)
            number = narrowToFloat(double(number) * 100.0);
        std::memcpy(p, &number, sizeof number);
        break;
    }
    case Conv::Ipv4: StoreInt(p, 4, uint64_t(value.integer)); break;
    case Conv::Text:
    case Conv::Password: return storeText(field, value.bytes, p, mode);
    case Conv::Mac:
        // The size is checked in both modes, since exactly six bytes are copied.
        if (value.bytes.size() != 6)
            return StoreResult::WrongKind;
        std::memcpy(p, value.bytes.constData(), 6);
        break;
    case Conv::Hex:
        if (mode == Store::Check && value.bytes.size() > field.width)
            return StoreResult::TooLong;
        // Bytes past the value keep their old contents, and a Wrap value longer than the width is
        // cut to it.
        std::memcpy(p, value.bytes.constData(), std::min<std::size_t>(std::size_t(value.bytes.size()), field.width));
        break;
    case Conv::DateTime:
        // Check wants exactly 17 digits and a year that the one-byte offset from 1900 can hold.
        if (mode == Store::Check
            && (value.bytes.size() != 17 || digitRun(value.bytes) != 17
                || !(value.bytes.left(4).toInt() >= 1900 && value.bytes.left(4).toInt() <= 2155)))
            return StoreResult::OutOfRange;
        storeDateTime(p, value.bytes);
        break;
    case Conv::Digits: {
        if (mode == Store::Check
            && (value.bytes.size() > field.width || digitRun(value.bytes) != value.bytes.size()))
            return StoreResult::OutOfRange;
        // Wrap mode stores as many characters as fit, one byte per character.
        const int count = std::min<int>(value.bytes.size(), field.width);
        for (int i = 0; i < count; ++i)
            p[i] = uint8_t(value.bytes[i] - '0');
        break;
    }
    }
    return StoreResult::Ok;
}

FieldInfo Describe(const Field &field)
{
    FieldInfo info;
    switch (field.conv) {
    case Conv::Unsigned:
        // Width 1 gives 0..255, which Year1900 shifts to 1900..2155.
        info.max = UnsignedMax(field.width);
        if (field.scale == Scale::Year1900) {
            info.min += 1900;
            info.max += 1900;
        } else if (field.scale == Scale::Thousand) {
            // The value read is 1000 times the stored one, capped at 0xFFFFFFFF as ReadInteger
            // does: width 1 gives 255000, width 4 gives 0xFFFFFFFF.
            info.max = std::min<int64_t>(info.max * 1000, kU32Max);
        }
        break;
    case Conv::Signed:
        // This is the two's complement range of the width: width 2 gives -32768..32767.
        info.min = field.width >= 8 ? std::numeric_limits<int64_t>::min() : -(int64_t(1) << (8 * field.width - 1));
        info.max = field.width >= 8 ? std::numeric_limits<int64_t>::max() : (int64_t(1) << (8 * field.width - 1)) - 1;
        break;
    case Conv::Bits: info.max = int64_t(BitMask(0, field.bits)); break;
    // The hour field's largest value times 60, plus the largest minute value capped at 59.
    case Conv::Minutes: info.max = int64_t(BitMask(0, field.bits)) * 60 + std::min<int64_t>(59, int64_t(BitMask(0, field.bits2))); break;
    case Conv::Float: info.type = FieldInfo::Type::Real; break;
    case Conv::Ipv4: info.type = FieldInfo::Type::Ipv4; break;
    case Conv::Mac: info.type = FieldInfo::Type::Mac; break;
    case Conv::Text:
        info.type = FieldInfo::Type::Text;
        // One byte of room goes to the terminator, matching storeText's check, whereas a password
        // may use all of it.
        info.length = int(TextRoom(field)) - 1;
        break;
    case Conv::Password:
        info.type = FieldInfo::Type::Password;
        info.length = int(TextRoom(field));
        break;
    case Conv::Hex:
        info.type = FieldInfo::Type::Bytes;
        info.length = field.width;
        break;
    case Conv::DateTime: info.type = FieldInfo::Type::DateTime; break;
    case Conv::Digits:
        info.type = FieldInfo::Type::Digits;
        info.length = field.width;
        break;
    }
    // A declared range replaces the computed one, whatever the conversion.
    if (field.has(kRanged)) {
        info.min = field.min;
        info.max = field.max;
    }
    return info;
}

} // namespace Fields
} // namespace ZARIRI
