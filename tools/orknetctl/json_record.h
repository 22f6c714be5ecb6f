/*
 * Converts a packed configuration record to JSON and back, and describes its field types, by
 * walking the Element and Field tree of a RecordLayout. Offsets add up down the tree: each element
 * adds its own offset to its parent's base, and entry i of a repeated element adds i times the
 * stride. toJson and describe build objects of the same shape. fromJson writes only the fields it
 * is given and returns the first error, naming the field by a dotted path with [i] for entries.
 * Each read and write is checked against the record size, and the first field under a name wins.
 */
#ifndef ORKNETCTL_JSON_RECORD_H
#define ORKNETCTL_JSON_RECORD_H

// The JSON view of a packed configuration record, built by walking the same
// record tables the library encodes and decodes with: every field under its
// attribute name, nested objects for child elements, arrays for repeated
// elements, values as the device writes them (the year in full, addresses
// dotted, MAC addresses as text).

#include "params/type_table.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace orknetctl {
namespace json {

using ZARIRI::Params::Conv;
using ZARIRI::Params::Element;
using ZARIRI::Params::Field;
using ZARIRI::Params::RecordLayout;
using ZARIRI::Params::Scale;
using ZARIRI::Params::Span;

/** Bounds of the record being viewed or filled. */
struct Record
{
    // data is non-const only so that one type serves both directions; toJson never writes through
    // it.
    uint8_t *data;
    uint32_t size;
    // Example: with size 16, offset 12 and width 4 fit (16 ≤ 16), but width 8 does not.
    bool holds(std::size_t offset, std::size_t width) const { return offset + width <= size; }
};

// These classes choose the range and JSON type of numeric fields; Bits fields count as unsigned.
inline bool isSigned(const Field &f) { return f.conv == Conv::S || f.conv == Conv::S10; }
inline bool isUnsigned(const Field &f) { return f.conv == Conv::U || f.conv == Conv::U10 || f.conv == Conv::Bits; }
inline bool isMac(const Field &f) { return f.conv == Conv::Mac || f.conv == Conv::MacKeep || f.conv == Conv::MacDash; }

/** Smallest and largest value of a numeric field, in its JSON (wire) form. */
inline void rangeOf(const Field &f, double *low, double *high)
{
    // The bit count is the field's limit for Bits, otherwise 8 times its byte width. Examples:
    // signed width 2 gives -32768..32767; Bits with limit 3 gives 0..7; Year1900 with width 1
    // gives 1900..2155; Thousand with width 1 gives 0..255000.
    const int bits = f.conv == Conv::Bits ? f.limit : 8 * f.width;
    if (isSigned(f)) {
        *low = -std::ldexp(1.0, bits - 1);
        *high = std::ldexp(1.0, bits - 1) - 1;
        return;
    }
    *low = 0;
    *high = std::ldexp(1.0, bits) - 1;
    if (f.scale == Scale::Year1900) {
        *low += 1900;
        *high += 1900;
    } else if (f.scale == Scale::Thousand) {
        *high *= 1000;
    }
}

/** Most characters a text field takes. */
inline int textLimit(const Field &f)
{
    // A nonzero limit overrides the width. Text keeps one byte for its terminating zero, while Pw
    // may fill the whole room. Examples: Text of width 32 gives 31, Pw of width 16 gives 16.
    const int room = f.limit ? f.limit : f.width;
    return f.conv == Conv::Pw ? room : room - 1;
}

inline QString typeOf(const Field &f)
{
    // Numeric fields fall through to a range text, such as "int -32768..32767" for a signed
    // two-byte field.
    switch (f.conv) {
    case Conv::F: return QStringLiteral("float");
    case Conv::Ip: return QStringLiteral("ipv4");
    case Conv::Text: return QStringLiteral("text[%1]").arg(textLimit(f));
    case Conv::Pw: return QStringLiteral("password[%1]").arg(textLimit(f));
    case Conv::Segments: return QStringLiteral("segments[%1]").arg(f.width / 8);
    case Conv::Actions: return QStringLiteral("actions[%1]").arg(f.width / 4);
    default: break;
    }
    if (isMac(f))
        return QStringLiteral("mac");
    double low, high;
    rangeOf(f, &low, &high);
    return QStringLiteral("%1 %2..%3").arg(isSigned(f) ? QStringLiteral("int") : QStringLiteral("uint"))
        .arg(qint64(low)).arg(qint64(high));
}

// ---- record to JSON ---------------------------------------------------------

inline QJsonValue fieldValue(const Field &f, const uint8_t *p)
{
    using ZARIRI::Params::LoadInt;
    // Numbers are returned as doubles. A conversion that is neither listed nor a MAC yields a null
    // JSON value.
    switch (f.conv) {
    case Conv::U:
    case Conv::U10:
    case Conv::Bits: return double(ZARIRI::Params::WireUnsigned(f, p));
    case Conv::S:
    case Conv::S10: return double(ZARIRI::Params::WireSigned(f, p));
    case Conv::F: {
        float value;
        std::memcpy(&value, p, sizeof value);
        // A Hundred-scaled float is divided by 100 here, and storeField multiplies it back.
        return f.scale == Scale::Hundred ? double(value) / 100.0 : double(value);
    }
    case Conv::Ip: return QHostAddress(uint32_t(LoadInt(p, 4))).toString();
    case Conv::Text:
    // Text stops at the first zero byte or at the width, so a full-width field with no zero is
    // read whole.
    case Conv::Pw: return QString::fromUtf8(reinterpret_cast<const char *>(p), int(strnlen(reinterpret_cast<const char *>(p), f.width)));
    case Conv::Segments: {
        QJsonArray segments;
        for (int i = 0; i < f.width / 8; ++i) {
            QJsonObject segment;
            for (const auto &part : ZARIRI::Params::kSegmentParts)
                segment.insert(QLatin1String(part.attr), double(ZARIRI::Params::SegmentValue(p + 8 * i, part)));
            segments.append(segment);
        }
        return segments;
    }
    case Conv::Actions: {
        QJsonArray actions;
        for (int i = 0; i < f.width / 4; ++i)
            actions.append(double(int32_t(uint32_t(LoadInt(p + 4 * i, 4)))));
        return actions;
    }
    default: break;
    }
    if (isMac(f))
        return QString::asprintf("%02x:%02x:%02x:%02x:%02x:%02x", p[0], p[1], p[2], p[3], p[4], p[5]);
    return QJsonValue();
}

inline void elementToJson(const Element &e, const Record &r, std::size_t base, QJsonObject &out);

// Skips fields that are not stored, keys already present (so the first field under a name wins)
// and fields that reach past the record. A child's object is merged into any existing object with
// the same name.
inline void entryToJson(const Element &e, const Record &r, std::size_t base, QJsonObject &out)
{
    for (const Field &f : e.fields) {
        const QString key = QLatin1String(f.jsonKey());
        if (!f.stored() || out.contains(key) || !r.holds(base + f.offset, f.width))
            continue;
        out.insert(key, fieldValue(f, r.data + base + f.offset));
    }
    for (const Element &child : e.children) {
        QJsonObject nested = out.value(QLatin1String(child.name)).toObject();
        elementToJson(child, r, base, nested);
        out.insert(QLatin1String(child.name), nested);
    }
}

inline void elementToJson(const Element &e, const Record &r, std::size_t base, QJsonObject &out)
{
    // A single element flattens into out; a repeated one becomes an array. The array stops at the
    // first entry that does not fit whole. Example: base 100, stride 12, size 136 gives entries at
    // 100, 112 and 124, and stops at 136, so 3 entries.
    base += e.offset;
    if (e.count <= 1) {
        entryToJson(e, r, base, out);
        return;
    }
    QJsonArray entries;
    for (uint32_t i = 0; i < e.count && r.holds(base + i * e.stride, e.stride); ++i) {
        QJsonObject entry;
        entryToJson(e, r, base + i * e.stride, entry);
        entries.append(entry);
    }
    out.insert(QLatin1String(e.name), entries);
}

/** The record as JSON: the fields of every top-level element in one object. */
inline QJsonObject toJson(const RecordLayout &layout, const uint8_t *data, uint32_t size)
{
    QJsonObject out;
    // The const_cast only fits the Record type; nothing is written here.
    const Record r{const_cast<uint8_t *>(data), size};
    for (const Element &e : layout.view())
        elementToJson(e, r, 0, out);
    return out;
}

/** Field names and types, in the same shape as toJson(). */
inline QJsonObject describe(const RecordLayout &layout)
{
    struct Walk
    {
        // For a repeated element, its fields and children go into one entry object. That object is
        // shown as a two-item array: the entry's shape, then a text with the entry count.
        static void element(const Element &e, QJsonObject &out)
        {
            QJsonObject fields;
            QJsonObject &target = e.count > 1 ? fields : out;
            for (const Field &f : e.fields) {
                if (f.stored() && !target.contains(QLatin1String(f.jsonKey())))
                    target.insert(QLatin1String(f.jsonKey()), typeOf(f));
            }
            for (const Element &child : e.children) {
                QJsonObject nested;
                element(child, nested);
                target.insert(QLatin1String(child.name), nested);
            }
            if (e.count > 1)
                out.insert(QLatin1String(e.name), QJsonArray{fields, QStringLiteral("... %1 entries").arg(e.count)});
        }
    };
    QJsonObject out;
    for (const Element &e : layout.view())
        Walk::element(e, out);
    return out;
}

// ---- JSON to record ---------------------------------------------------------

inline bool parseMac(const QString &text, uint8_t mac[6])
{
    // Accepts ':' or '-' separators, even mixed, with one or two hex digits per part. Bytes are
    // written as they parse, so a failure can leave the first parts written.
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[:-]")));
    if (parts.size() != 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const uint value = parts[i].toUInt(&ok, 16);
        if (!ok || value > 0xFF || parts[i].size() > 2)
            return false;
        mac[i] = uint8_t(value);
    }
    return true;
}

/** Stores @p value into field @p f at @p p; an error text naming @p name when it does not fit. */
inline QString storeField(const Field &f, const QString &name, const QJsonValue &value, uint8_t *p)
{
    using ZARIRI::Params::LoadInt;
    using ZARIRI::Params::StoreInt;
    // Length is counted in UTF-8 bytes against textLimit, and an embedded zero is refused. The
    // whole width is zeroed first, so a shorter text leaves zeros behind it.
    if (f.conv == Conv::Text || f.conv == Conv::Pw) {
        if (!value.isString())
            return QStringLiteral("%1: a text is expected").arg(name);
        const QByteArray text = value.toString().toUtf8();
        if (text.size() > textLimit(f) || text.contains('\0'))
            return QStringLiteral("%1: at most %2 bytes").arg(name).arg(textLimit(f));
        std::memset(p, 0, f.width);
        std::memcpy(p, text.constData(), std::size_t(text.size()));
        return QString();
    }
    if (f.conv == Conv::Ip) {
        QHostAddress address;
        if (!value.isString() || !address.setAddress(value.toString())
            || address.protocol() != QAbstractSocket::IPv4Protocol)
            return QStringLiteral("%1: an IPv4 address is expected").arg(name);
        // Written with StoreInt over 4 bytes, matching the LoadInt read in fieldValue.
        StoreInt(p, 4, address.toIPv4Address());
        return QString();
    }
    if (isMac(f)) {
        if (!value.isString() || !parseMac(value.toString(), p))
            return QStringLiteral("%1: a MAC address aa:bb:cc:dd:ee:ff is expected").arg(name);
        return QString();
    }
    if (f.conv == Conv::F) {
        if (!value.isDouble())
            return QStringLiteral("%1: a number is expected").arg(name);
        // Example: 12.5 in a Hundred-scaled field is stored as 1250.0.
        float number = float(f.scale == Scale::Hundred ? value.toDouble() * 100.0 : value.toDouble());
        std::memcpy(p, &number, sizeof number);
        return QString();
    }
    // An array shorter than the slot count leaves the later slots' bytes as they were. A key
    // missing from a segment object leaves that part unchanged.
    if (f.conv == Conv::Segments || f.conv == Conv::Actions) {
        const QJsonArray items = value.toArray();
        const bool segments = f.conv == Conv::Segments;
        const int count = f.width / (segments ? 8 : 4);
        if (!value.isArray() || items.size() > count)
            return QStringLiteral("%1: an array of at most %2 entries is expected").arg(name).arg(count);
        for (int i = 0; i < items.size(); ++i) {
            if (!segments) {
                // The NaN default makes a non-number fail the floor comparison, since NaN equals
                // nothing.
                const double id = items[i].toDouble(std::nan(""));
                // Ids from -2^31 to 2^32-1 are accepted, so both signed and unsigned 32-bit forms
                // work. For example, 4294967295 is stored as 0xFFFFFFFF and reads back as -1.
                if (!items[i].isDouble() || id != std::floor(id) || id < -2147483648.0 || id > 4294967295.0)
                    return QStringLiteral("%1[%2]: an action id is expected").arg(name).arg(i);
                StoreInt(p + 4 * i, 4, uint64_t(int64_t(id)));
                continue;
            }
            const QJsonObject segment = items[i].toObject();
            for (auto it = segment.begin(); it != segment.end(); ++it) {
                const auto *part = std::find_if(std::begin(ZARIRI::Params::kSegmentParts),
                                                std::end(ZARIRI::Params::kSegmentParts),
                                                [&](const auto &s) { return it.key() == QLatin1String(s.attr); });
                // The -1 default makes a non-number fail the v < 0 test. Each part must be a whole
                // number from 0 to 2^bits - 1.
                const double v = it.value().toDouble(-1);
                if (part == std::end(ZARIRI::Params::kSegmentParts) || v < 0 || v != std::floor(v)
                    || v > double((1u << part->bits) - 1))
                    return QStringLiteral("%1[%2].%3: unknown or out of range").arg(name).arg(i).arg(it.key());
                ZARIRI::Params::SetSegmentValue(p + 8 * i, *part, uint32_t(v));
            }
        }
        return QString();
    }
    // The range is checked in wire form, then the scale is undone. Examples: a Year1900 value of
    // 2024 stores 124; Thousand stores 5500 as 5, since integer division truncates.
    double low, high;
    rangeOf(f, &low, &high);
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || number != std::floor(number) || number < low || number > high)
        return QStringLiteral("%1: an integer from %2 to %3 is expected").arg(name).arg(qint64(low)).arg(qint64(high));
    int64_t stored = int64_t(number);
    if (f.scale == Scale::Year1900)
        stored -= 1900;
    else if (f.scale == Scale::Thousand)
        stored /= 1000;
    if (f.conv == Conv::Bits) {
        // Example: limit 3 and shift 4 give the mask 0x70. Bits outside the mask keep their stored
        // values.
        const uint64_t mask = ((uint64_t(1) << f.limit) - 1) << f.shift;
        StoreInt(p, f.width, (LoadInt(p, f.width) & ~mask) | ((uint64_t(stored) << f.shift) & mask));
    } else {
        StoreInt(p, f.width, uint64_t(stored));
    }
    return QString();
}

inline QString elementFromJson(const Element &e, const QJsonObject &in, const Record &r, std::size_t base,
                               const QString &prefix, QStringList &known);

// known collects the full path of every field and child visited, whether or not the input names
// it, so unknownKey can flag the keys left over. A field named in the input that reaches past the
// record is an error.
inline QString entryFromJson(const Element &e, const QJsonObject &in, const Record &r, std::size_t base,
                             const QString &prefix, QStringList &known)
{
    for (const Field &f : e.fields) {
        const QString key = QLatin1String(f.jsonKey());
        if (!f.stored() || known.contains(prefix + key))
            continue;
        known.append(prefix + key);
        if (!in.contains(key))
            continue;
        if (!r.holds(base + f.offset, f.width))
            return QStringLiteral("%1%2: outside the record").arg(prefix, key);
        const QString error = storeField(f, prefix + key, in.value(key), r.data + base + f.offset);
        if (!error.isEmpty())
            return error;
    }
    for (const Element &child : e.children) {
        const QString name = QLatin1String(child.name);
        known.append(prefix + name);
        if (!in.contains(name))
            continue;
        if (!in.value(name).isObject())
            return QStringLiteral("%1%2: an object is expected").arg(prefix, name);
        // Children share the entry's base, and their paths gain "name." so errors read like
        // "net.ip".
        const QString error = elementFromJson(child, in.value(name).toObject(), r, base, prefix + name + '.', known);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

// Returns the first key whose full path was never visited.
inline QString unknownKey(const QJsonObject &in, const QString &prefix, const QStringList &known)
{
    for (auto it = in.begin(); it != in.end(); ++it) {
        if (!known.contains(prefix + it.key()))
            return QStringLiteral("%1%2: no such field").arg(prefix, it.key());
    }
    return QString();
}

inline QString elementFromJson(const Element &e, const QJsonObject &in, const Record &r, std::size_t base,
                               const QString &prefix, QStringList &known)
{
    // A nested single element checks its object for unknown keys at once. The top level waits for
    // fromJson, because the elements share one object.
    base += e.offset;
    if (e.count <= 1) {
        // Unknown names of the top level are found once every element had its turn.
        const QString error = entryFromJson(e, in, r, base, prefix, known);
        return error.isEmpty() && !prefix.isEmpty() ? unknownKey(in, prefix, known) : error;
    }
    const QString name = QLatin1String(e.name);
    known.append(prefix + name);
    if (!in.contains(name))
        return QString();
    // Each entry gets its own known list and the prefix "name[i].". A non-object entry reads as an
    // empty object, and entries beyond the array keep their bytes.
    const QJsonArray entries = in.value(name).toArray();
    if (!in.value(name).isArray() || entries.size() > e.count)
        return QStringLiteral("%1%2: an array of at most %3 entries is expected").arg(prefix, name).arg(e.count);
    for (int i = 0; i < entries.size(); ++i) {
        QStringList entryKnown;
        const QString entryPrefix = QStringLiteral("%1%2[%3].").arg(prefix, name).arg(i);
        const QString error = entryFromJson(e, entries[i].toObject(), r, base + std::size_t(i) * e.stride,
                                            entryPrefix, entryKnown);
        if (!error.isEmpty())
            return error;
        const QString unknown = unknownKey(entries[i].toObject(), entryPrefix, entryKnown);
        if (!unknown.isEmpty())
            return unknown;
    }
    return QString();
}

/**
 * Stores the fields named in @p in into the record; fields not named keep
 * their bytes. @return an empty text, or the first error, naming the field
 * (an unknown name, a wrong type or a value out of range).
 */
inline QString fromJson(const RecordLayout &layout, const QJsonObject &in, uint8_t *data, uint32_t size)
{
    // Stops at the first error; fields stored before that error keep their new bytes.
    const Record r{data, size};
    QStringList known;
    for (const Element &e : layout.view()) {
        const QString error = elementFromJson(e, in, r, 0, QString(), known);
        if (!error.isEmpty())
            return error;
    }
    // Top-level keys are checked only after every element has had its turn, since any element may
    // claim them.
    return unknownKey(in, QString(), known);
}

} // namespace json
} // namespace orknetctl

#endif
