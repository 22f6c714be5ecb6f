#ifndef ORKNET_FIELDS_FIELD_H
#define ORKNET_FIELDS_FIELD_H

// The description of one field of a packed record: where it lies, what kind
// of value it holds, how that value is written on the wire and what range it
// may take. The same description serves the XML codec (params/), the JSON
// view of orknetctl and the discovery record; the conversions themselves are
// in value.h (record bytes <-> value) and wire.h (value <-> XML text).
//
// Data only: every table built from this header is constexpr.

#include <cstddef>
#include <cstdint>

namespace ZARIRI {
namespace Fields {

/** A constant view of a constexpr array. */
template <class T>
struct Span
{
    const T *data = nullptr;
    uint16_t size = 0;

    constexpr Span() = default;
    constexpr Span(const T *items, uint16_t count) : data(items), size(count) {}
    template <std::size_t N>
    constexpr Span(const T (&array)[N]) : data(array), size(uint16_t(N))
    {
    }

    constexpr const T *begin() const { return data; }
    constexpr const T *end() const { return data + size; }
    constexpr bool empty() const { return size == 0; }
    constexpr const T &operator[](uint16_t i) const { return data[i]; }
};

/** What kind of value a field holds and how it travels as text. */
enum class Conv : uint8_t {
    Unsigned, ///< integer of 1, 2, 4 or 8 bytes; read "0x"/"0" automatic base (or base 10), written "%u"
    Signed,   ///< signed integer, sign-extended from its width; written "%d"
    Float,    ///< 32-bit float, read as atof, written with 2 decimals
    Ipv4,     ///< 32-bit address in host order <-> dotted decimal text
    Text,     ///< char array, zero-terminated when shorter than the field
    Password, ///< char array of plain text, enciphered on the wire
    Mac,      ///< 6 bytes <-> six hexadecimal numbers joined by ":"
    Bits,     ///< bit range [shift, shift + bits) of the little-endian integer of the field's width
    Hex,      ///< byte array <-> two lower-case hexadecimal digits per byte
    DateTime, ///< 8-byte date and time <-> "YYYYMMDDhhmmssmmm" (17 digits)
    Digits,   ///< byte array of single digits <-> a digit string
    Minutes,  ///< hour and minute bit ranges <-> minutes of the day
};

/** A fixed step between the value on the wire and the value stored. */
enum class Scale : uint8_t {
    None,
    Year1900, ///< stored = year - 1900
    Thousand, ///< stored = value / 1000 (an interval in milliseconds stored in seconds)
    Hundred,  ///< float: stored = value * 100 (a score stored in percent)
};

/** Where the written value comes from. */
enum class Source : uint8_t {
    Record,  ///< the field's bytes
    Fixed,   ///< a literal text (Field::fixed)
    Channel, ///< the channel argument of the call
    Stream,  ///< the stream argument of the call
    Index,   ///< the index of the entry being written
};

/** Field flags. */
enum FieldFlag : uint16_t {
    kDecodeOnly = 1u << 0,   ///< read from replies, never written
    kEncodeOnly = 1u << 1,   ///< written in bodies, never read
    kElementText = 1u << 2,  ///< the value is the text of the child element at path `attr`
    kContent = 1u << 3,      ///< the value is the element's own text, written between its tags
    kCData = 1u << 4,        ///< content written as a CDATA section
    kOmitEmpty = 1u << 5,    ///< the attribute is left out of a body when its text is empty
    kPreset = 1u << 6,       ///< the field is set to `preset` before the reply is read
    kPresence = 1u << 7,     ///< 1 is stored when the value is present; the value itself is not
    kBase10 = 1u << 8,       ///< integers read in base 10 only
    kKeepLowBit = 1u << 9,   ///< Mac: byte 0 stored as read (otherwise its lowest bit is cleared)
    kDashes = 1u << 10,      ///< Mac: read with "-" between the numbers
    kWriteSigned = 1u << 11, ///< Unsigned: written with "%d" of its 32-bit value
    kNoMinus = 1u << 12,     ///< Unsigned: a text starting with "-" reads 0
    kPrintable = 1u << 13,   ///< Text: every UTF-16 unit outside 0x20..0x7E read as a blank
    kRanged = 1u << 14,      ///< values outside [min, max] are refused by a checked store
};

/** Name, offset and width of a struct member (ORKNET_MEMBER). */
struct Member
{
    const char *name;
    uint16_t offset;
    uint16_t width;
};

/** A member of a packed struct: its name (the key of the JSON view), offset and width. */
#define ORKNET_MEMBER(Type, member)                                                                    \
    ::ZARIRI::Fields::Member                                                                           \
    {                                                                                                  \
        #member, uint16_t(offsetof(Type, member)), uint16_t(sizeof(static_cast<Type *>(nullptr)->member)) \
    }

/**
 * One row of a record table. Build rows with the functions below and refine
 * them with the modifiers, e.g.
 * `number("year", ORKNET_MEMBER(ParamTime, year)).year1900().range(1900, 2155)`.
 */
struct Field
{
    const char *name = nullptr;    ///< key of the JSON view (the struct member's name)
    const char *attr = nullptr;    ///< attribute on the wire (kElementText: path of the child element)
    const char *setAttr = nullptr; ///< attribute in set bodies when it differs from attr
    const char *fixed = nullptr;   ///< Source::Fixed: the literal written
    uint16_t offset = 0;           ///< in the record, or in the entry of a repeated element
    uint16_t width = 0;            ///< bytes; 0 for a field without storage
    Conv conv = Conv::Unsigned;
    Scale scale = Scale::None;
    Source source = Source::Record;
    uint16_t flags = 0;
    uint16_t limit = 0;            ///< Text, Password: bytes taken on read (0: the width)
    uint8_t shift = 0;             ///< Bits: lowest bit; Minutes: lowest bit of the hour
    uint8_t bits = 0;              ///< Bits: bit count; Minutes: bits of the hour
    uint8_t shift2 = 0;            ///< Minutes: lowest bit of the minute
    uint8_t bits2 = 0;             ///< Minutes: bits of the minute
    uint16_t channelStride = 0;    ///< the field lies channel * channelStride bytes further
    uint32_t presetValue = 0;      ///< kPreset: the value stored before reading
    int64_t min = 0;               ///< kRanged: smallest value (as written on the wire)
    int64_t max = 0;               ///< kRanged: largest value

    // ---- modifiers --------------------------------------------------------
    constexpr Field with(uint16_t flag) const
    {
        Field f = *this;
        f.flags = uint16_t(f.flags | flag);
        return f;
    }
    constexpr Field decodeOnly() const { return with(kDecodeOnly); }
    constexpr Field encodeOnly() const { return with(kEncodeOnly); }
    /** The value is the text of the child element at path `attr` (decode only). */
    constexpr Field elementText() const { return with(kElementText | kDecodeOnly); }
    constexpr Field content() const { return with(kContent); }
    constexpr Field cdata() const { return with(kContent | kCData); }
    constexpr Field omitEmpty() const { return with(kOmitEmpty); }
    constexpr Field presence() const { return with(kPresence | kDecodeOnly); }
    constexpr Field base10() const { return with(kBase10); }
    constexpr Field keepLowBit() const { return with(kKeepLowBit); }
    constexpr Field dashes() const { return with(kDashes | kKeepLowBit); }
    constexpr Field writeSigned() const { return with(kWriteSigned); }
    constexpr Field noMinus() const { return with(kNoMinus); }
    constexpr Field printable() const { return with(kPrintable); }
    constexpr Field preset(uint32_t value) const
    {
        Field f = with(kPreset);
        f.presetValue = value;
        return f;
    }
    constexpr Field range(int64_t low, int64_t high) const
    {
        Field f = with(kRanged);
        f.min = low;
        f.max = high;
        return f;
    }
    constexpr Field scaled(Scale s) const
    {
        Field f = *this;
        f.scale = s;
        return f;
    }
    constexpr Field year1900() const { return scaled(Scale::Year1900); }
    constexpr Field thousand() const { return scaled(Scale::Thousand); }
    constexpr Field hundred() const { return scaled(Scale::Hundred); }
    /** Shown in the JSON view under @p key instead of the member's name. */
    constexpr Field named(const char *key) const
    {
        Field f = *this;
        f.name = key;
        return f;
    }
    /** Written in set bodies as @p attribute. */
    constexpr Field setAs(const char *attribute) const
    {
        Field f = *this;
        f.setAttr = attribute;
        return f;
    }
    /** Read from replies, but written in set bodies as the literal @p text. */
    constexpr Field setFixed(const char *text) const
    {
        Field f = *this;
        f.fixed = text;
        return f;
    }
    /** The field lies @p stride bytes further for each channel. */
    constexpr Field perChannel(uint16_t stride) const
    {
        Field f = *this;
        f.channelStride = stride;
        return f;
    }

    // ---- questions ----------------------------------------------------------
    constexpr bool has(uint16_t flag) const { return (flags & flag) != 0; }
    /** True for fields that hold data in the record. */
    constexpr bool stored() const { return source == Source::Record && width > 0; }
    constexpr bool decodes() const { return stored() && !has(kEncodeOnly); }
    constexpr bool encodes() const { return !has(kDecodeOnly); }
    /** The literal written instead of the value, or null. */
    constexpr const char *literal() const { return source == Source::Fixed || fixed ? fixed : nullptr; }
    constexpr const char *wireName(bool set) const { return set && setAttr ? setAttr : attr; }
};

// ---- rows -----------------------------------------------------------------

constexpr Field row(const char *attr, Member m, Conv conv)
{
    Field f;
    f.name = m.name;
    f.attr = attr;
    f.offset = m.offset;
    f.width = m.width;
    f.conv = conv;
    return f;
}
/** Unsigned integer, automatic base. */
constexpr Field number(const char *attr, Member m) { return row(attr, m, Conv::Unsigned); }
constexpr Field signedNumber(const char *attr, Member m) { return row(attr, m, Conv::Signed); }
constexpr Field real(const char *attr, Member m) { return row(attr, m, Conv::Float); }
constexpr Field ipv4(const char *attr, Member m) { return row(attr, m, Conv::Ipv4); }
/** Text taking at most @p limit - 1 characters on read (0: the width). */
constexpr Field text(const char *attr, Member m, uint16_t limit = 0)
{
    Field f = row(attr, m, Conv::Text);
    f.limit = limit;
    return f;
}
/** Password taking at most @p limit bytes on read (0: the width). */
constexpr Field password(const char *attr, Member m, uint16_t limit = 0)
{
    Field f = row(attr, m, Conv::Password);
    f.limit = limit;
    return f;
}
constexpr Field mac(const char *attr, Member m) { return row(attr, m, Conv::Mac); }
constexpr Field bits(const char *attr, Member m, uint8_t shift, uint8_t count)
{
    Field f = row(attr, m, Conv::Bits);
    f.shift = shift;
    f.bits = count;
    return f;
}
constexpr Field hexBytes(const char *attr, Member m) { return row(attr, m, Conv::Hex); }
constexpr Field dateTime(const char *attr, Member m) { return row(attr, m, Conv::DateTime); }
constexpr Field digits(const char *attr, Member m) { return row(attr, m, Conv::Digits); }
/** Minutes of the day, stored as an hour and a minute bit range of the field. */
constexpr Field minutesOfDay(const char *attr, Member m, uint8_t hourShift, uint8_t hourBits, uint8_t minuteShift,
                             uint8_t minuteBits)
{
    Field f = row(attr, m, Conv::Minutes);
    f.shift = hourShift;
    f.bits = hourBits;
    f.shift2 = minuteShift;
    f.bits2 = minuteBits;
    return f;
}

/** A part of a member (a byte of an array, a bit range of a segment): @p name at @p offset. */
constexpr Member part(const char *name, uint16_t offset, uint16_t width) { return Member{name, offset, width}; }

// ---- value sources without storage ------------------------------------------

constexpr Field sourced(const char *attr, Source source, const char *literal = nullptr)
{
    Field f;
    f.name = attr;
    f.attr = attr;
    f.source = source;
    f.fixed = literal;
    f.flags = kEncodeOnly;
    return f;
}
constexpr Field fixed(const char *attr, const char *literal) { return sourced(attr, Source::Fixed, literal); }
constexpr Field channelArg(const char *attr) { return sourced(attr, Source::Channel); }
constexpr Field streamArg(const char *attr) { return sourced(attr, Source::Stream); }
constexpr Field indexArg(const char *attr) { return sourced(attr, Source::Index); }

// ---- byte helpers -------------------------------------------------------------

/** Little-endian integer of @p width (1 to 8) bytes at @p p (no alignment needed). */
inline uint64_t LoadInt(const uint8_t *p, int width)
{
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

inline void StoreInt(uint8_t *p, int width, uint64_t value)
{
    for (int i = 0; i < width; ++i, value >>= 8)
        p[i] = uint8_t(value);
}

/** The mask of @p count bits from @p shift (count up to 64). */
constexpr uint64_t BitMask(uint8_t shift, uint8_t count)
{
    return (count >= 64 ? ~uint64_t(0) : ((uint64_t(1) << count) - 1)) << shift;
}

} // namespace Fields
} // namespace ZARIRI

#endif
