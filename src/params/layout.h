#ifndef ORKNET_PARAMS_LAYOUT_H
#define ORKNET_PARAMS_LAYOUT_H

// The wire form of a configuration record: the XML elements that carry its
// fields (fields/field.h), how they repeat, which node of a reply fills which
// entry, and how a body writes them. One engine (codec.h) reads and writes
// every record from this description; the JSON view walks the same rows.
//
// Data only: every table built from this header is constexpr. See
// src/params/README.md for a worked example.

#include "fields/field.h"

#include <cstddef>
#include <cstdint>

class QByteArray;
namespace tinyxml2 {
class XMLElement;
}

namespace ZARIRI {
namespace Params {

using Fields::Field;
using Fields::Member;
using Fields::Span;

/**
 * How an element looks in a body: what follows its attributes and how its
 * end tag is written. "'" closes the last attribute (none without attributes).
 *
 * | style      | start tag            | content | end tag       |
 * |------------|----------------------|---------|---------------|
 * | Empty      | `<e a='1' />\n`      | none    | none          |
 * | EmptyTight | `<e a='1'/>\n`       | none    | none          |
 * | EmptyBare  | `<e a='1'/>`         | none    | none          |
 * | EmptyBlank | `<e a='1' />`        | none    | none          |
 * | Point      | ` <e a='1' />`       | none    | none          |
 * | Open       | `<e a='1'>\n`        | yes     | `</e>\n`      |
 * | OpenSpaced | `<e a='1' >\n`       | yes     | `</e>\n`      |
 * | Pair       | `<e a='1' >`         | yes     | `</e>\n`      |
 * | Line       | `<e a='1'>`          | yes     | `</e>\n`      |
 * | Inline     | `<e a='1'>`          | yes     | `</e>`        |
 * | Shape      | `<e a='1'>`          | yes     | ` </e>\n`     |
 */
enum class Body : uint8_t { Empty, EmptyTight, EmptyBare, EmptyBlank, Point, Open, OpenSpaced, Pair, Line, Inline, Shape };

/** Which node of a reply fills the element (or each entry of it). */
enum class Select : uint8_t {
    First,      ///< the first node matching the path
    Channel,    ///< the first node whose `ch` equals the channel argument
    ChannelAnd, ///< ... and whose idAttr equals the stream argument
    Position,   ///< repeated: node i fills entry i
    ById,       ///< repeated: the node's idAttr (times idFactor, plus idAttr2) minus idBias picks the entry
};

/** Which entries of a repeated element a body writes. */
enum class Write : uint8_t {
    All,         ///< entries 0 .. writeCount - 1 (writeCount 0: every entry)
    First,       ///< entry 0 only (a set changes one item of a list)
    StreamEntry, ///< the entry the stream argument names; a stream beyond the entries fails the encode
};

/**
 * A test on the bytes of a record: the bit range [shift, shift + bits) of
 * the little-endian integer of @c width bytes at @c offset is non-zero, or
 * equals @c value. An empty condition (width 0) always holds.
 */
struct Condition
{
    uint16_t offset = 0;
    uint8_t width = 0;
    uint8_t shift = 0;
    uint8_t bits = 0;
    bool equals = false;
    uint32_t value = 0;

    constexpr bool empty() const { return width == 0; }
};

/** Holds when @p m is not zero. */
constexpr Condition nonZero(Member m)
{
    return Condition{m.offset, uint8_t(m.width), 0, uint8_t(8 * m.width), false, 0};
}
/** Holds when @p m equals @p value. */
constexpr Condition equals(Member m, uint32_t value)
{
    return Condition{m.offset, uint8_t(m.width), 0, uint8_t(8 * m.width), true, value};
}
/** Holds when the bit range of @p field (a Bits field) is not zero. */
constexpr Condition bitsSet(const Field &field)
{
    return Condition{field.offset, uint8_t(field.width), field.shift, field.bits, false, 0};
}

/** Element flags. */
enum ElementFlag : uint8_t {
    kElementDecodeOnly = 1u << 0, ///< read from replies, never written
    kElementEncodeOnly = 1u << 1, ///< written in bodies, never read
    kClearEntry = 1u << 2,        ///< an entry is set to zeros before its node is read
    kWhenWriting = 1u << 3,       ///< the element's condition applies to bodies only
    kRequired = 1u << 4,          ///< a node of the enclosing element without this child counts as missing
};

/** The call's channel and stream arguments, and the index of the entry being written. */
struct Arguments
{
    uint32_t channel = 0;
    uint32_t stream = 0;
    uint32_t index = 0;
};

/**
 * Reading and writing of an entry whose attributes do not map one to one
 * onto fields (several attributes joined into one text, for instance). The
 * engine still selects the nodes and entries; these functions replace the
 * field rows of one entry.
 */
struct EntryCodec
{
    /** Reads @p node into the entry at @p entry (@p room bytes may be written). */
    void (*decode)(const tinyxml2::XMLElement *node, uint8_t *entry, uint32_t room, const Arguments &args);
    /** Appends the whole element of the entry at @p entry; false fails the encode. */
    bool (*encode)(QByteArray &body, const uint8_t *entry, const Arguments &args);
};

/** Offset that no count field uses. */
inline constexpr uint16_t kNoCount = 0xFFFF;

/**
 * An XML element of a record. Build with element() and refine with the
 * modifiers, e.g. `element("user", kUserFields).byId("id", 8, sizeof(ParamUserEntry)).writeFirst()`.
 *
 * Offsets of fields, children and conditions are relative to the element's
 * entry: the record start plus the offsets of the enclosing entries and of
 * this element (at()), plus index × stride for an entry of a repeated one.
 */
struct Element
{
    const char *name = nullptr;      ///< element name in bodies
    Span<Field> fields;              ///< attributes (and content) in body order
    Span<Element> children;          ///< written after the content, in order
    const char *path = nullptr;      ///< path read from replies; null: "root/<name>" at the top, "<name>" below
    char topPath[40] = {};           ///< "root/<name>", made by element()
    Body body = Body::Empty;
    Select select = Select::First;
    Write write = Write::All;
    uint8_t flags = 0;
    const char *idAttr = nullptr;    ///< ById, ChannelAnd: the attribute naming the entry
    const char *idAttr2 = nullptr;   ///< ById: a second attribute added to idAttr × idFactor
    uint16_t idFactor = 1;
    uint16_t idBias = 0;             ///< ById: entry = id - idBias
    uint16_t count = 1;              ///< entries of a repeated element (0: as many as the caller's buffer holds)
    uint16_t stride = 0;             ///< bytes per entry
    uint16_t offset = 0;             ///< offset of entry 0 in the enclosing entry
    uint16_t writeCount = 0;         ///< Write::All: entries written (0: count)
    uint16_t countAt = kNoCount;     ///< u32 in the enclosing entry receiving the number of entries read
    Condition when;                  ///< the element is read and written only when this holds (enclosing entry)
    Condition entryIf;               ///< an entry is written only when this holds (the entry)
    const char *trailer = nullptr;   ///< text written after each entry
    const EntryCodec *custom = nullptr; ///< replaces the field rows of each entry

    // ---- modifiers --------------------------------------------------------
    constexpr Element with(Body b) const
    {
        Element e = *this;
        e.body = b;
        return e;
    }
    constexpr Element withChildren(Span<Element> kids) const
    {
        Element e = *this;
        e.children = kids;
        return e;
    }
    constexpr Element readFrom(const char *replyPath) const
    {
        Element e = *this;
        e.path = replyPath;
        return e;
    }
    constexpr Element at(uint16_t entryOffset) const
    {
        Element e = *this;
        e.offset = entryOffset;
        return e;
    }
    constexpr Element flagged(uint8_t flag) const
    {
        Element e = *this;
        e.flags = uint8_t(e.flags | flag);
        return e;
    }
    constexpr Element decodeOnly() const { return flagged(kElementDecodeOnly); }
    constexpr Element encodeOnly() const { return flagged(kElementEncodeOnly); }
    constexpr Element clearEntry() const { return flagged(kClearEntry); }
    /** A reply node of the enclosing element lacking this child counts as missing (kRequireElement). */
    constexpr Element required() const { return flagged(kRequired); }
    /** The first node whose `ch` equals the channel argument. */
    constexpr Element perChannel() const
    {
        Element e = *this;
        e.select = Select::Channel;
        return e;
    }
    /** As perChannel(), and @p attribute equal to the stream argument. */
    constexpr Element perChannelAnd(const char *attribute) const
    {
        Element e = *this;
        e.select = Select::ChannelAnd;
        e.idAttr = attribute;
        return e;
    }
    /** Repeated: node i fills entry i, at most @p entries entries of @p bytes. */
    constexpr Element byPosition(uint16_t entries, uint16_t bytes) const
    {
        Element e = *this;
        e.select = Select::Position;
        e.count = entries;
        e.stride = bytes;
        return e;
    }
    /** Repeated: the node's @p attribute minus @p bias picks the entry; others are skipped. */
    constexpr Element byId(const char *attribute, uint16_t entries, uint16_t bytes, uint16_t bias = 0) const
    {
        Element e = *this;
        e.select = Select::ById;
        e.idAttr = attribute;
        e.count = entries;
        e.stride = bytes;
        e.idBias = bias;
        return e;
    }
    /** Repeated: entry = @p first × @p factor + @p second (nodes lacking either are skipped). */
    constexpr Element byIds(const char *first, uint16_t factor, const char *second, uint16_t entries,
                            uint16_t bytes) const
    {
        Element e = byId(first, entries, bytes);
        e.idFactor = factor;
        e.idAttr2 = second;
        return e;
    }
    /** A body writes entries 0 .. @p entries - 1 only. */
    constexpr Element writeCountOf(uint16_t entries) const
    {
        Element e = *this;
        e.writeCount = entries;
        return e;
    }
    constexpr Element writeFirst() const
    {
        Element e = *this;
        e.write = Write::First;
        return e;
    }
    constexpr Element writeStreamEntry() const
    {
        Element e = *this;
        e.write = Write::StreamEntry;
        return e;
    }
    /** The u32 at @p enclosingOffset receives the number of entries read. */
    constexpr Element countInto(uint16_t enclosingOffset) const
    {
        Element e = *this;
        e.countAt = enclosingOffset;
        return e;
    }
    /** Read and written only when @p c holds in the enclosing entry. */
    constexpr Element onlyWhen(Condition c) const
    {
        Element e = *this;
        e.when = c;
        return e;
    }
    /** Written only when @p c holds in the enclosing entry (always read). */
    constexpr Element writtenWhen(Condition c) const { return onlyWhen(c).flagged(kWhenWriting); }
    /** @p text is written after each entry. */
    constexpr Element followedBy(const char *text) const
    {
        Element e = *this;
        e.trailer = text;
        return e;
    }
    /** Entries read and written by @p codec instead of the field rows. */
    constexpr Element codedBy(const EntryCodec &codec) const
    {
        Element e = *this;
        e.custom = &codec;
        return e;
    }
    /** An entry is written only when @p c holds in it. */
    constexpr Element skipEntryUnless(Condition c) const
    {
        Element e = *this;
        e.entryIf = c;
        return e;
    }

    // ---- questions --------------------------------------------------------------
    constexpr bool repeated() const { return select == Select::Position || select == Select::ById; }
    constexpr bool decodes() const { return !(flags & kElementEncodeOnly); }
    constexpr bool encodes() const { return !(flags & kElementDecodeOnly); }
};

/** An element named @p name with the attributes @p fields. */
constexpr Element element(const char *name, Span<Field> fields, Body body = Body::Empty)
{
    Element e;
    e.name = name;
    e.fields = fields;
    e.body = body;
    std::size_t length = 0;
    for (const char *p = "root/"; *p; ++p)
        e.topPath[length++] = *p;
    for (const char *p = name; *p; ++p) {
        if (length + 1 >= sizeof e.topPath)
            throw "element name too long"; // fails the build of a constant table
        e.topPath[length++] = *p;
    }
    return e;
}

/** How a record's encode behaves. */
enum class Encode : uint8_t {
    Body,    ///< builds a request body
    EmptyOk, ///< read-only record whose encode succeeds with an empty body
    Fails,   ///< read-only record whose encode fails (ORKNET_ERR_FAILED)
};

enum class Header : uint8_t { Utf8, Gbk };

/** Record options. */
enum RecordOption : uint8_t {
    kRootBare = 1u << 0,       ///< the body ends with "</root>" without a line feed
    kClearFirst = 1u << 1,     ///< decode clears the whole record first
    kRequireElement = 1u << 2, ///< decode fails when a top element is missing
    kNullRecordCode = 1u << 3, ///< a null record gives ORKNET_ERR_NULL_RECORD instead of ORKNET_ERR_FAILED
    kNoRecordCheck = 1u << 4,  ///< a reply whose root/code is 532229 gives ORKNET_DEV_NO_RECORD, record untouched
};

/**
 * A record kind: its packed size and wire form. Every kind is listed in the
 * registry (registry.h) and every configuration type points at one.
 */
struct RecordKind
{
    const char *name = nullptr;    ///< codec class of the record ("CParamTime")
    uint32_t size = 0;             ///< packed size: the smallest buffer a get or set accepts
    Span<Element> elements;        ///< read from replies and written into bodies, in order
    Span<Element> extended;        ///< the extended read of the V2 get (empty: none)
    Encode encode = Encode::Body;
    Header header = Header::Utf8;
    uint8_t options = 0;
    bool built = false;            ///< false: a kind the library does not read or write yet
    const char *summary = nullptr; ///< one line for orknetctl

    constexpr RecordKind withOptions(uint8_t o) const
    {
        RecordKind k = *this;
        k.options = uint8_t(k.options | o);
        return k;
    }
    constexpr RecordKind extendedRead(Span<Element> e) const
    {
        RecordKind k = *this;
        k.extended = e;
        return k;
    }
    /** Read only; its encode succeeds with an empty body. */
    constexpr RecordKind readOnly() const
    {
        RecordKind k = *this;
        k.encode = Encode::EmptyOk;
        return k;
    }
    /** Read only; its encode fails. */
    constexpr RecordKind notSettable() const
    {
        RecordKind k = *this;
        k.encode = Encode::Fails;
        return k;
    }
    constexpr RecordKind gbk() const
    {
        RecordKind k = *this;
        k.header = Header::Gbk;
        return k;
    }
    constexpr RecordKind rootBare() const { return withOptions(kRootBare); }
    constexpr RecordKind describedAs(const char *line) const
    {
        RecordKind k = *this;
        k.summary = line;
        return k;
    }
};

/** The record kind @p name of the packed struct @p T, written and read through @p elements. */
template <class T>
constexpr RecordKind record(const char *name, Span<Element> elements)
{
    RecordKind k;
    k.name = name;
    k.size = uint32_t(sizeof(T));
    k.elements = elements;
    k.built = true;
    return k;
}

/** A record kind the devices have and the library does not read or write yet. */
constexpr RecordKind pending(const char *name)
{
    RecordKind k;
    k.name = name;
    return k;
}

} // namespace Params
} // namespace ZARIRI

#endif
