#ifndef ORKNET_PARAMS_PARAM_TABLE_H
#define ORKNET_PARAMS_PARAM_TABLE_H

// The declarative description of a configuration record: which XML element
// and attribute carries which field of the packed struct, and how the value
// is converted. One engine (codec.h) decodes and encodes any record from its
// description, and orknetctl walks the same description for its JSON view.
//
// This header is data only (no Qt, no XML): the tables built from it are
// constexpr and can be included anywhere.

#include <cstddef>
#include <cstdint>

namespace ZARIRI {
namespace Params {

/** A constant view of a constexpr array. */
template <class T>
struct Span
{
    const T *data = nullptr;
    uint16_t size = 0;

    constexpr Span() = default;
    constexpr Span(const T *items, uint16_t count) : data(items), size(count) {}
    template <std::size_t N>
    constexpr Span(const T (&array)[N]) : data(array), size(uint16_t(N)) {}

    constexpr const T *begin() const { return data; }
    constexpr const T *end() const { return data + size; }
    constexpr bool empty() const { return size == 0; }
    constexpr const T &operator[](uint16_t i) const { return data[i]; }
};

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

/** One part of a ScheduleSegment (8 bytes, one 64-bit little-endian
 *  bit-field); kSegmentParts lists them in the order a body writes them. */
struct SegmentPart
{
    const char *attr;
    uint8_t shift;
    uint8_t bits;
};
inline constexpr SegmentPart kSegmentParts[12] = {
    {"on", 0, 1},           {"begin_day", 1, 5},      {"end_day", 32, 5},        {"begin_hour", 6, 5},
    {"begin_minute", 11, 6}, {"begin_second", 17, 6}, {"begin_millisec", 23, 9}, {"end_hour", 37, 5},
    {"end_minute", 42, 6},  {"end_second", 48, 6},    {"end_millisec", 54, 9},   {"type", 63, 1},
};

/** The value of @p part in the 8 segment bytes at @p segment. */
inline uint32_t SegmentValue(const uint8_t *segment, const SegmentPart &part)
{
    return uint32_t((LoadInt(segment, 8) >> part.shift) & ((uint64_t(1) << part.bits) - 1));
}

inline void SetSegmentValue(uint8_t *segment, const SegmentPart &part, uint32_t value)
{
    const uint64_t mask = ((uint64_t(1) << part.bits) - 1) << part.shift;
    StoreInt(segment, 8, (LoadInt(segment, 8) & ~mask) | ((uint64_t(value) << part.shift) & mask));
}

/** How one value travels between the packed field and its XML text. */
enum class Conv : uint8_t {
    U,        ///< unsigned integer of 1, 2 or 4 bytes; read with automatic base ("0x", "0"), written "%u"
    U10,      ///< unsigned integer, read in base 10, written "%u"
    S,        ///< signed integer, automatic base, written "%d"
    S10,      ///< signed integer, base 10, written "%d"
    F,        ///< 32-bit float, read as atof, written with 2 decimals
    Ip,       ///< 32-bit IPv4 in host order <-> dotted decimal text
    Text,     ///< char array; read with CopyBounded(limit), written escaped up to its zero byte
    Pw,       ///< char array holding a password; deciphered on read, enciphered on write
    Mac,      ///< 6 bytes <-> "%x:%x:%x:%x:%x:%x"; read stores byte 0 with its lowest bit cleared
    MacKeep,  ///< as Mac, storing byte 0 unchanged
    MacDash,  ///< 6 bytes read from "%x-%x-%x-%x-%x-%x", written as Mac
    Bits,     ///< bit range [shift, shift + limit) of the little-endian integer of width bytes
    Segments, ///< ScheduleSegment array of width / 8 entries, child elements "segment"
    Actions,  ///< u32 array of width / 4 action ids, child elements "action"
    Fixed,    ///< no field: written as the literal text, never read
    Channel,  ///< no field: written as the channel argument
    Stream,   ///< no field: written as the stream argument
    Index,    ///< no field: written as the index of the entry being written
};

/** A fixed arithmetic step between the wire value and the stored one. */
enum class Scale : uint8_t {
    None,
    Year1900, ///< stored = value - 1900 (modulo the field width); written + 1900
    Thousand, ///< stored = value / 1000; written * 1000
    Hundred,  ///< float: stored = value * 100; written / 100
};

/** Field flags. */
enum : uint8_t {
    kDecodeOnly = 1,  ///< read from replies, never written
    kEncodeOnly = 2,  ///< written in bodies, never read
    kElementText = 4, ///< the value is the text of the child element named by attr, not an attribute
    kDefaultOne = 8,  ///< the field is set to 1 before the value is read
    kPresence = 16,   ///< the field is set to 1 when the value is present; the value itself is not stored
};

/** One row of a record table. */
struct Field
{
    const char *attr;     ///< attribute name (with kElementText: child element path)
    uint16_t offset;      ///< offset in the record (or in the entry of a repeated element)
    uint16_t width;       ///< size of the field in bytes
    Conv conv;
    uint8_t flags;
    uint16_t limit;       ///< Text, Pw: most bytes copied on read (0 = width); Bits: bit count
    uint8_t shift;        ///< Bits: lowest bit
    Scale scale;
    const char *fixed;    ///< Fixed: the literal value
    const char *key;      ///< name in the JSON view when it differs from attr (null otherwise)

    constexpr const char *jsonKey() const { return key ? key : attr; }
    constexpr bool decodes() const
    {
        return !(flags & kEncodeOnly) && conv != Conv::Fixed && conv != Conv::Channel && conv != Conv::Stream
            && conv != Conv::Index;
    }
    constexpr bool encodes() const { return !(flags & kDecodeOnly); }
    /** True for the fields that hold data in the record (what a JSON view shows). */
    constexpr bool stored() const
    {
        return conv != Conv::Fixed && conv != Conv::Channel && conv != Conv::Stream && conv != Conv::Index;
    }
    /** True for the fields written as the content of an element rather than as an attribute. */
    constexpr bool isContent() const
    {
        return conv == Conv::Segments || conv == Conv::Actions || (flags & kElementText);
    }
};

/** Offset and width of a struct member, for the field builders below. */
#define ORKNET_AT(Type, member) \
    uint16_t(offsetof(Type, member)), uint16_t(sizeof(static_cast<Type *>(nullptr)->member))

constexpr Field num(const char *attr, uint16_t offset, uint16_t width, Conv conv = Conv::U, uint8_t flags = 0,
                    Scale scale = Scale::None)
{
    return Field{attr, offset, width, conv, flags, 0, 0, scale, nullptr, nullptr};
}
constexpr Field text(const char *attr, uint16_t offset, uint16_t width, uint16_t limit = 0, uint8_t flags = 0)
{
    return Field{attr, offset, width, Conv::Text, flags, limit, 0, Scale::None, nullptr, nullptr};
}
constexpr Field password(const char *attr, uint16_t offset, uint16_t width, uint16_t limit = 0,
                         uint8_t flags = 0)
{
    return Field{attr, offset, width, Conv::Pw, flags, limit, 0, Scale::None, nullptr, nullptr};
}
constexpr Field bits(const char *attr, uint16_t offset, uint16_t width, uint8_t shift, uint16_t count,
                     uint8_t flags = 0)
{
    return Field{attr, offset, width, Conv::Bits, flags, count, shift, Scale::None, nullptr, nullptr};
}
constexpr Field fixed(const char *attr, const char *value)
{
    return Field{attr, 0, 0, Conv::Fixed, kEncodeOnly, 0, 0, Scale::None, value, nullptr};
}
constexpr Field argument(const char *attr, Conv which)
{
    return Field{attr, 0, 0, which, kEncodeOnly, 0, 0, Scale::None, nullptr, nullptr};
}
/** The same field shown under another name in the JSON view. */
constexpr Field named(Field field, const char *key)
{
    field.key = key;
    return field;
}

/** How the start tag of an element ends in a body. */
enum class Close : uint8_t {
    Empty,      ///< "' />\n" — no content
    EmptyTight, ///< "'/>\n" — no content
    EmptyBare,  ///< "'/>" — no content, no line feed
    Open,       ///< "'>\n", content, "</name>\n"
    OpenSpaced, ///< "' >\n", content, "</name>\n"
};

/** Which node of the reply fills the record (or each entry of it). */
enum class Select : uint8_t {
    First,         ///< the first node matching the path
    Channel,       ///< the first node whose ch equals the channel argument
    ChannelStream, ///< ... and whose selectAttr equals the stream argument
    Position,      ///< repeated: node i fills entry i
    ById,          ///< repeated: the node's selectAttr (minus idBias) picks the entry; others skipped
};

/** An XML element of a record: its attributes, its content and its children. */
struct Element
{
    const char *name;        ///< element name in bodies
    const char *path;        ///< path read from replies; null: "root/<name>" at the top, "<name>" below
    Span<Field> fields;
    Close close;
    Span<Element> children;
    Select select = Select::First;
    const char *selectAttr = nullptr; ///< ById, ChannelStream: the attribute naming the entry
    uint16_t count = 1;      ///< entries of a repeated element
    uint16_t stride = 0;     ///< bytes per entry
    uint16_t offset = 0;     ///< offset of entry 0 (or of the element's fields) in the record
    uint16_t idBias = 0;     ///< ById: entry = id - idBias
};

/** An unsigned field's value as it is written (U, U10 with their scale; Bits). */
inline uint32_t WireUnsigned(const Field &field, const uint8_t *p)
{
    const uint64_t raw = LoadInt(p, field.width);
    if (field.conv == Conv::Bits)
        return uint32_t((raw >> field.shift) & ((uint64_t(1) << field.limit) - 1));
    uint32_t value = uint32_t(raw);
    if (field.scale == Scale::Year1900)
        value += 1900;
    else if (field.scale == Scale::Thousand)
        value *= 1000;
    return value;
}

/** A signed field's value (S, S10), sign-extended from its width. */
inline int64_t WireSigned(const Field &field, const uint8_t *p)
{
    const int shift = 64 - 8 * field.width;
    return int64_t(LoadInt(p, field.width) << shift) >> shift;
}

/** How a record's encode behaves. */
enum class EncodeKind : uint8_t {
    Body,    ///< builds a request body
    EmptyOk, ///< read-only record whose encode succeeds with an empty body
    Fails,   ///< read-only record whose encode fails (ORKNET_ERR_FAILED)
};

enum class Header : uint8_t { Utf8, Gbk };

/** Record options. */
enum : uint8_t {
    kRootBare = 1,       ///< the body ends with "</root>" without a line feed
    kClearFirst = 2,     ///< decode clears the whole record first
    kRequireElement = 4, ///< decode fails when the element is missing
    kNullRecordCode = 8, ///< a null record gives ORKNET_ERR_NULL_RECORD instead of ORKNET_ERR_FAILED
    kNoRecordCheck = 16, ///< a reply whose root/code is 532229 gives ORKNET_DEV_NO_RECORD, record untouched
};

/** A record kind: its packed size and its wire form in both directions. */
struct RecordLayout
{
    const char *className;   ///< codec class ("CParamTime")
    uint32_t size;           ///< packed size: the smallest buffer a get or set accepts
    Span<Element> decode;    ///< elements read from a reply, in order
    Span<Element> encode;    ///< elements written into a body, in order
    EncodeKind encodeKind = EncodeKind::Body;
    Header header = Header::Utf8;
    uint8_t options = 0;
    Span<Element> layout;    ///< the JSON view when it differs from decode
    const char *summary = nullptr; ///< one line for orknetctl

    constexpr Span<Element> view() const { return layout.empty() ? decode : layout; }
};

} // namespace Params
} // namespace ZARIRI

#endif
