#ifndef ORKNET_FIELDS_VALUE_H
#define ORKNET_FIELDS_VALUE_H

// The field-value layer: the value a field holds in a packed record, read
// and written in one place for every medium (XML bodies through wire.h, the
// JSON view through json.h), and the description of what a field accepts.

#include "fields/field.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace ZARIRI {
namespace Fields {

/**
 * A field's value as the device means it: the year in full, an interval in
 * milliseconds, a score as a fraction, an address as a number, a password in
 * plain text.
 */
struct Value
{
    enum class Kind : uint8_t {
        None,    ///< no value
        Integer, ///< integer (Unsigned, Signed, Bits, Minutes)
        Real,    ///< Float
        Text,    ///< Text, Password, DateTime (17 digits), Digits (digit string)
        Ipv4,    ///< host-order address in integer
        Mac,     ///< 6 bytes in bytes
        Bytes,   ///< Hex: the bytes themselves
    };

    Kind kind = Kind::None;
    int64_t integer = 0;
    double real = 0;
    QByteArray bytes;

    static Value ofInteger(int64_t v, Kind kind = Kind::Integer)
    {
        Value value;
        value.kind = kind;
        value.integer = v;
        return value;
    }
    static Value ofReal(double v)
    {
        Value value;
        value.kind = Kind::Real;
        value.real = v;
        return value;
    }
    static Value ofBytes(const QByteArray &v, Kind kind)
    {
        Value value;
        value.kind = kind;
        value.bytes = v;
        return value;
    }
};

/** The kind of Value a field of conversion @p conv holds. */
Value::Kind ValueKindOf(Conv conv);

/**
 * The value of @p field whose bytes start at @p p (its offset already
 * applied; @p p must hold the field's width).
 */
Value ReadValue(const Field &field, const uint8_t *p);

/** How WriteValue() treats a value that does not fit the field. */
enum class Store : uint8_t {
    Wrap,  ///< as the device's own reader: integers cut to the field's width, texts cut to the field
    Check, ///< refused: wrong kind, outside the field's range, too long
};

/** True for the conversions whose value is an integer (Value::Kind::Integer). */
constexpr bool IsInteger(Conv conv)
{
    return conv == Conv::Unsigned || conv == Conv::Signed || conv == Conv::Bits || conv == Conv::Minutes;
}

/** Bytes a Text or Password field takes on read. */
constexpr std::size_t TextRoom(const Field &field)
{
    return field.limit ? field.limit : field.width;
}

/** Largest unsigned value @p width bytes hold, as a (non-negative) int64. */
inline int64_t UnsignedMax(int width)
{
    return width >= 8 ? std::numeric_limits<int64_t>::max() : int64_t((uint64_t(1) << (8 * width)) - 1);
}

/** ReadValue() of an integer field, without the Value around it. */
inline int64_t ReadInteger(const Field &field, const uint8_t *p)
{
    const uint64_t raw = LoadInt(p, field.width);
    switch (field.conv) {
    case Conv::Unsigned:
        switch (field.scale) {
        // An 8-byte field holds values whose scaled form exceeds the 64-bit
        // range: it saturates instead of overflowing.
        case Scale::Year1900:
            return int64_t(raw) > std::numeric_limits<int64_t>::max() - 1900 ? std::numeric_limits<int64_t>::max()
                                                                              : int64_t(raw) + 1900;
        case Scale::Thousand: return raw > 0xFFFFFFFFull / 1000 ? 0xFFFFFFFFll : int64_t(raw * 1000);
        default: return int64_t(raw);
        }
    case Conv::Signed: {
        const int shift = 64 - 8 * field.width;
        return int64_t(raw << shift) >> shift;
    }
    case Conv::Bits: return int64_t((raw & BitMask(field.shift, field.bits)) >> field.shift);
    case Conv::Minutes: {
        const uint64_t hour = (raw & BitMask(field.shift, field.bits)) >> field.shift;
        const uint64_t minute = (raw & BitMask(field.shift2, field.bits2)) >> field.shift2;
        return int64_t(hour * 60 + minute);
    }
    default: return 0;
    }
}

/** WriteValue() of @p value into an integer field in Store::Wrap mode. */
inline void WriteInteger(const Field &field, uint64_t value, uint8_t *p)
{
    const auto merge = [&](uint64_t mask, uint64_t bits) {
        StoreInt(p, field.width, (LoadInt(p, field.width) & ~mask) | (bits & mask));
    };
    switch (field.conv) {
    case Conv::Unsigned:
        if (field.scale == Scale::Year1900)
            value -= 1900;
        else if (field.scale == Scale::Thousand) // too long an interval saturates rather than wrapping
            value = std::min<uint64_t>(value / 1000, uint64_t(UnsignedMax(field.width)));
        StoreInt(p, field.width, value);
        break;
    case Conv::Signed: StoreInt(p, field.width, value); break;
    case Conv::Bits: merge(BitMask(field.shift, field.bits), value << field.shift); break;
    case Conv::Minutes:
        merge(BitMask(field.shift, field.bits), (value / 60) << field.shift);
        merge(BitMask(field.shift2, field.bits2), (value % 60) << field.shift2);
        break;
    default: break;
    }
}

/** Result of WriteValue(). */
enum class StoreResult : uint8_t { Ok, WrongKind, OutOfRange, TooLong };

/**
 * Stores @p value into the bytes of @p field at @p p. Bits outside a bit
 * range, and bytes of a Hex field beyond the value, keep their contents.
 */
StoreResult WriteValue(const Field &field, const Value &value, uint8_t *p, Store mode);

/** What a field accepts, for help texts and checks. */
struct FieldInfo
{
    enum class Type : uint8_t { Integer, Real, Text, Password, Ipv4, Mac, Bytes, DateTime, Digits };
    Type type = Type::Integer;
    int64_t min = 0;   ///< Integer: smallest accepted value
    int64_t max = 0;   ///< Integer: largest accepted value
    int length = 0;    ///< Text, Password, Digits: most characters; Bytes: byte count
};

/** The type and range of @p field (a declared range, else what its width holds). */
FieldInfo Describe(const Field &field);

// ---- text and number helpers shared by every medium -----------------------------

/** Copies @p text into a field of @p n bytes: at most n - 1 characters, then
 *  zeros up to the end of the field. Does nothing for a null pointer or n 0. */
void CopyBounded(char *field, const char *text, std::size_t n);

/** strtoull / strtoll of a zero-terminated text with @p base (0 = automatic). */
inline uint64_t ReadUnsigned(const QByteArray &text, int base = 0)
{
    return std::strtoull(text.constData(), nullptr, base);
}
inline int64_t ReadSigned(const QByteArray &text, int base = 0)
{
    return std::strtoll(text.constData(), nullptr, base);
}

/** Dotted IPv4 text to a host-order integer, as inet_addr followed by ntohl:
 *  an unparsable text gives 0xFFFFFFFF. */
uint32_t ReadIpv4(const QByteArray &text);
/** Strict dotted quad ("a.b.c.d", each 0..255); false otherwise. */
bool ParseIpv4(const QByteArray &text, uint32_t *address);
QByteArray FormatIpv4(uint32_t address);

/** Reads six hexadecimal numbers joined by @p separator into @p mac (each
 *  truncated to a byte, as sscanf "%x" reads them). False, and @p mac
 *  untouched, unless all six are read. */
bool ReadMac(const QByteArray &text, char separator, uint8_t mac[6]);
/** Strict form: six groups of one or two hexadecimal digits joined by ":" or "-". */
bool ParseMac(const QByteArray &text, uint8_t mac[6]);
/** "%02X:%02X:%02X:%02X:%02X:%02X". */
QByteArray FormatMac(const uint8_t mac[6]);

/** @p utf8 with every UTF-16 unit outside 0x20..0x7E replaced by a blank. */
QByteArray CleanPrintable(const QByteArray &utf8);

} // namespace Fields
} // namespace ZARIRI

#endif
