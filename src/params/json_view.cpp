/*
 * Converts between the raw bytes of a record and JSON objects, guided by the element tables of its
 * RecordKind. ToJson visits the body elements and then the extended ones, flattening single
 * elements into one object, turning repeated elements into arrays and folding the hour, minute,
 * second and millisecond bit-fields of one integer into a single "HH:MM" text. Describe builds the
 * same shape with a type text in place of each value. FromJson walks the elements in the same
 * order, stores the values present and records every key it accepts, with dotted and indexed
 * prefixes for nested ones, so a key left over at the end is reported as unknown. Every read and
 * write is checked against the record's size first.
 */
#include "params/json_view.h"

#include "fields/json.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace ZARIRI {
namespace Params {
namespace Json {

namespace {

/** Bounds of the record being viewed or filled. */
struct Record
{
    // ToJson builds this from const data with a const_cast; only the FromJson path writes through
    // it.
    uint8_t *data;
    uint32_t size;
    // The whole span must fit: with size 16, offset 12 and width 4 fit, width 8 does not.
    bool holds(std::size_t offset, std::size_t width) const { return offset + width <= size; }
};

QString keyOf(const Field &field)
{
    // Field names are plain Latin-1 text, used unchanged as JSON keys.
    return QLatin1String(field.name);
}

/** The one field shown for an element whose entries are single values (action ids). */
const Field *soleValue(const Element &element)
{
    const Field *sole = nullptr;
    for (const Field &field : element.fields) {
        if (!field.stored())
            continue;
        // A second stored field, or one that is not element content, means the entries must be
        // shown as objects.
        if (sole || !field.has(Fields::kContent))
            return nullptr;
        sole = &field;
    }
    // Child elements would need an object too, so their presence also rules out bare values.
    return element.children.empty() ? sole : nullptr;
}

/** Entries of @p element the view walks (an unbounded list: what the record holds). */
uint32_t entriesOf(const Element &element, const Record &r, std::size_t base)
{
    // A fixed count wins; otherwise as many whole strides as fit after base, e.g. size 100, base
    // 10 and stride 32 give 2. A zero stride or a base at or past the end gives 0.
    if (element.count)
        return element.count;
    return element.stride && base < r.size ? uint32_t((r.size - base) / element.stride) : 0;
}

// ---- times of the day ------------------------------------------------------------
//
// A time of the day shows as the text "HH:MM", with ":SS" and ".mmm" when
// they are not zero: a Minutes field, and the bit-field parts <key>_hour,
// <key>_minute (and <key>_second, <key>_millisec) of one integer, shown
// together under <key> (a schedule segment's begin and end).

/** The parts of one time of the day held in bit-fields. */
struct Clock
{
    // The part name with its suffix removed, e.g. "begin" for "begin_hour"; used as the JSON key.
    QString key;
    const Field *parts[4] = {}; ///< hour, minute, second, millisecond (the last two may be missing)
};

// The order matches the index into Clock::parts.
constexpr const char *kClockSuffixes[4] = {"_hour", "_minute", "_second", "_millisec"};

/** The time of the day @p field is a part of in @p e; false when it is none. */
bool clockOf(const Element &e, const Field &field, Clock *clock)
{
    // Only stored bit-fields can be clock parts; whole integers and other conversions are shown as
    // they are.
    if (field.conv != Fields::Conv::Bits || !field.stored())
        return false;
    const QByteArray name(field.name);
    QByteArray key;
    // Every suffix is tried and none of the four is the tail of another, so at most one matches a
    // name.
    for (const char *suffix : kClockSuffixes) {
        if (name.endsWith(suffix))
            key = name.left(name.size() - int(qstrlen(suffix)));
    }
    if (key.isEmpty())
        return false;
    Clock found;
    found.key = QString::fromLatin1(key);
    // Parts are matched by name and by sharing the field's offset, so like-named bit-fields of
    // another integer are not taken in.
    for (const Field &part : e.fields) {
        if (part.conv != Fields::Conv::Bits || !part.stored() || part.offset != field.offset)
            continue; // not a part of the same integer
        for (int i = 0; i < 4; ++i) {
            if (QByteArray(part.name) == key + kClockSuffixes[i])
                found.parts[i] = &part;
        }
    }
    // Hour and minute are both needed; otherwise the fields are shown one by one under their own
    // names.
    if (!found.parts[0] || !found.parts[1])
        return false;
    *clock = found;
    return true;
}

QString clockText(int64_t hour, int64_t minute, int64_t second = 0, int64_t millisec = 0)
{
    // Seconds appear when either seconds or milliseconds are set: (7, 5) gives "07:05", (7, 5, 0,
    // 250) gives "07:05:00.250".
    QString text = QString::asprintf("%02lld:%02lld", static_cast<long long>(hour), static_cast<long long>(minute));
    if (second || millisec)
        text += QString::asprintf(":%02lld", static_cast<long long>(second));
    if (millisec)
        text += QString::asprintf(".%03lld", static_cast<long long>(millisec));
    return text;
}

/** Reads "H:MM", "HH:MM:SS" or "HH:MM:SS.mmm" (up to 24:59:59.999) into @p values (hour, minute,
 *  second, millisecond). */
bool parseClock(const QJsonValue &json, int64_t values[4], bool *withSeconds)
{
    // Milliseconds are only allowed after seconds, and minutes and seconds take exactly two
    // digits.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{3}))?)?$"));
    const QRegularExpressionMatch match = form.match(json.toString());
    // A non-string value converts to an empty string, which never matches, so it is refused either
    // way.
    if (!json.isString() || !match.hasMatch())
        return false;
    for (int i = 0; i < 4; ++i)
        values[i] = match.captured(i + 1).toLongLong(); // an absent piece is 0
    *withSeconds = match.capturedLength(3) > 0;
    // Milliseconds cannot pass 999 with three digits; "24:59" passes, "25:00" and "08:60" fail.
    return values[0] <= 24 && values[1] <= 59 && values[2] <= 59;
}

QString clockExpected(bool seconds)
{
    return seconds ? QStringLiteral("a time HH:MM[:SS[.mmm]] is expected") : QStringLiteral("a time HH:MM is expected");
}

QString clockTypeText(bool seconds)
{
    return seconds ? QStringLiteral("time HH:MM[:SS[.mmm]]") : QStringLiteral("time HH:MM");
}

QJsonValue clockJson(const Clock &clock, const uint8_t *entry)
{
    // A missing second or millisecond part reads as 0, so it does not appear in the text.
    int64_t values[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (clock.parts[i])
            values[i] = Fields::ReadInteger(*clock.parts[i], entry + clock.parts[i]->offset);
    }
    return clockText(values[0], values[1], values[2], values[3]);
}

/** Stores the time @p json into the parts of @p clock of the entry at @p entry. */
QString storeClock(const Clock &clock, const QJsonValue &json, uint8_t *entry)
{
    int64_t values[4];
    bool withSeconds = false;
    const bool seconds = clock.parts[2] != nullptr;
    // A clock with no second part refuses "08:30:15"; a clock with seconds but no millisecond part
    // still takes "08:30:15.000", because that millisecond value is 0.
    if (!parseClock(json, values, &withSeconds) || (withSeconds && !seconds) || (values[3] && !clock.parts[3]))
        return clockExpected(seconds);
    // Checked all before any is stored: a refused time changes nothing.
    for (int i = 0; i < 4; ++i) {
        if (!clock.parts[i])
            continue;
        const Fields::FieldInfo info = Fields::Describe(*clock.parts[i]);
        // The bounds come from each bit-field's width, so a time valid in general can still be
        // refused by a narrow part.
        if (values[i] < info.min || values[i] > info.max)
            return clockExpected(seconds);
    }
    for (int i = 0; i < 4; ++i) {
        if (clock.parts[i])
            Fields::WriteInteger(*clock.parts[i], uint64_t(values[i]), entry + clock.parts[i]->offset);
    }
    return QString();
}

// ---- record to JSON ---------------------------------------------------------------

/** How ToJson() shows a record. */
struct View
{
    // Whether passwords are masked and whether trailing empty entries are dropped.
    Secrets secrets;
    Entries entries;
};

QJsonValue fieldJson(const Field &field, const Record &r, std::size_t offset, const View &view)
{
    // The mask is shown in place of the value; storeField() treats the same text as "keep the
    // stored password".
    if (field.conv == Fields::Conv::Password && view.secrets == Secrets::Hide)
        return QLatin1String(kHiddenSecret);
    if (field.conv == Fields::Conv::Minutes) {
        const int64_t minutes = Fields::ReadInteger(field, r.data + offset);
        // A Minutes field is shown as a clock without seconds, e.g. 605 gives "10:05".
        return clockText(minutes / 60, minutes % 60);
    }
    return Fields::JsonOf(field, r.data + offset);
}

/** @p count entries of @p stride bytes from @p base, less the trailing ones of only zero bytes. */
uint32_t filledEntries(const Record &r, std::size_t base, uint32_t count, uint16_t stride)
{
    // Only trailing empty entries go: of four entries where only entry 1 has a nonzero byte, two
    // remain, including the empty entry 0.
    while (count > 0) {
        const uint8_t *entry = r.data + base + std::size_t(count - 1) * stride;
        if (std::any_of(entry, entry + stride, [](uint8_t byte) { return byte != 0; }))
            break;
        --count;
    }
    return count;
}

/** What @p field accepts, as the view shows it. */
QString typeText(const Field &field)
{
    // Minutes fields are described as a clock, matching how fieldJson() shows them.
    return field.conv == Fields::Conv::Minutes ? clockTypeText(false) : Fields::TypeText(field);
}

/**
 * The one value of a child element that holds nothing else, shown under the
 * child's name: its text, or an attribute of the same name as the child
 * ("<segmode segmode='..'>"); null for other children.
 */
const Field *soleChildValue(const Element &child)
{
    // Repeated children become arrays and children with children become objects, so neither can be
    // shown as one value.
    if (child.repeated() || !child.children.empty())
        return nullptr;
    const Field *sole = nullptr;
    for (const Field &field : child.fields) {
        if (!field.stored())
            continue;
        if (sole)
            return nullptr;
        sole = &field;
    }
    // A single stored field that is neither content nor named like its child is shown in a nested
    // object instead.
    return sole && (sole->has(Fields::kContent) || qstrcmp(sole->name, child.name) == 0) ? sole : nullptr;
}


// Declared ahead because entries and elements recurse into each other through children.
void elementToJson(const Element &e, const Record &r, std::size_t base, const View &view, QJsonObject &out);

void entryToJson(const Element &e, const Record &r, std::size_t base, const View &view, QJsonObject &out)
{
    for (const Field &f : e.fields) {
        Clock clock;
        // A clock is written once, when its first part is met; its other parts then find the key
        // present and are skipped.
        if (clockOf(e, f, &clock)) {
            if (!out.contains(clock.key) && r.holds(base + f.offset, f.width))
                out.insert(clock.key, clockJson(clock, r.data + base));
            continue;
        }
        const QString key = keyOf(f);
        // The first element to write a key keeps it, so flattened elements cannot overwrite one
        // another's values.
        if (!f.stored() || out.contains(key) || !r.holds(base + f.offset, f.width))
            continue;
        out.insert(key, fieldJson(f, r, base + f.offset, view));
    }
    for (const Element &child : e.children) {
        // A repeated child adds its own array to this same object rather than a nested one.
        if (child.repeated()) {
            elementToJson(child, r, base, view, out);
            continue;
        }
        if (const Field *sole = soleChildValue(child)) {
            // A child's offset is relative to the entry, and the field's offset is relative to the
            // child.
            const std::size_t at = base + child.offset + sole->offset;
            if (r.holds(at, sole->width))
                out.insert(QLatin1String(child.name), fieldJson(*sole, r, at, view));
            continue;
        }
        // Merges with any object already stored under the child's name before storing it back.
        QJsonObject nested = out.value(QLatin1String(child.name)).toObject();
        elementToJson(child, r, base, view, nested);
        out.insert(QLatin1String(child.name), nested);
    }
}

void elementToJson(const Element &e, const Record &r, std::size_t base, const View &view, QJsonObject &out)
{
    // Offsets accumulate down the tree: an element's offset is added to its parent's base.
    base += e.offset;
    if (!e.repeated()) {
        entryToJson(e, r, base, view, out);
        return;
    }
    const Field *sole = soleValue(e);
    QJsonArray entries;
    uint32_t count = entriesOf(e, r, base);
    // Entries that run past the end of the record are dropped from the back.
    while (count > 0 && !r.holds(base + std::size_t(count - 1) * e.stride, e.stride))
        --count; // the entries the record holds
    if (view.entries == Entries::Filled)
        count = filledEntries(r, base, count, e.stride);
    for (uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = base + std::size_t(i) * e.stride;
        // Elements with one content value become an array of bare values instead of objects.
        if (sole) {
            entries.append(fieldJson(*sole, r, entry + sole->offset, view));
            continue;
        }
        QJsonObject object;
        entryToJson(e, r, entry, view, object);
        entries.append(object);
    }
    out.insert(QLatin1String(e.name), entries);
}

/** The elements of the view: those of replies and bodies, then those of the extended read. */
template <class Visit>
void forEachViewElement(const RecordKind &kind, Visit &&visit)
{
    // The order matters: ToJson keeps the first value written under a key, and FromJson records
    // known keys in this order.
    for (const Element &e : kind.elements)
        visit(e);
    for (const Element &e : kind.extended)
        visit(e);
}

// ---- description ---------------------------------------------------------------------

void describeElement(const Element &e, QJsonObject &out)
{
    QJsonObject fields;
    // A repeated element's fields are gathered apart and shown as the first item of its array;
    // other elements write straight into the parent.
    QJsonObject &target = e.repeated() ? fields : out;
    const Field *sole = e.repeated() ? soleValue(e) : nullptr;
    for (const Field &f : e.fields) {
        Clock clock;
        if (clockOf(e, f, &clock)) {
            target.insert(clock.key, clockTypeText(clock.parts[2] != nullptr));
            continue;
        }
        if (f.stored() && !target.contains(keyOf(f)))
            target.insert(keyOf(f), typeText(f));
    }
    for (const Element &child : e.children) {
        if (child.repeated()) {
            describeElement(child, target);
            continue;
        }
        if (const Field *childSole = soleChildValue(child)) {
            target.insert(QLatin1String(child.name), typeText(*childSole));
            continue;
        }
        QJsonObject nested;
        describeElement(child, nested);
        target.insert(QLatin1String(child.name), nested);
    }
    if (!e.repeated())
        return;
    // A fixed count is shown in the array's second item, e.g. "... 8 entries"; otherwise just "...
    // entries".
    const QString more = e.count ? QStringLiteral("... %1 entries").arg(e.count) : QStringLiteral("... entries");
    const QJsonValue item = sole ? QJsonValue(typeText(*sole)) : QJsonValue(fields);
    out.insert(QLatin1String(e.name), QJsonArray{item, more});
}

// ---- JSON to record ----------------------------------------------------------------------

QString storeField(const Field &f, const QString &name, const QJsonValue &value, const Record &r, std::size_t offset)
{
    // The full width is checked before the value is parsed, so nothing is written outside the
    // record.
    if (!r.holds(offset, f.width))
        return QStringLiteral("%1: outside the record").arg(name);
    if (f.conv == Fields::Conv::Password && value == QJsonValue(QLatin1String(kHiddenSecret)))
        return QString(); // a hidden password keeps its value
    QJsonValue stored = value;
    // A time string becomes minutes, "10:05" giving 605; a number is handed on as it is, and a
    // time with seconds is refused.
    if (f.conv == Fields::Conv::Minutes && value.isString()) {
        int64_t time[4];
        bool withSeconds = false;
        if (!parseClock(value, time, &withSeconds) || withSeconds)
            return QStringLiteral("%1: %2").arg(name, clockExpected(false));
        stored = double(time[0] * 60 + time[1]);
    }
    const QString why = Fields::StoreJson(f, stored, r.data + offset);
    // Each error is prefixed with the dotted or indexed key path, e.g. "file[2].name: ...".
    return why.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(name, why);
}

QString elementFromJson(const Element &e, const QJsonObject &in, const Record &r, std::size_t base,
                        const QString &prefix, QStringList &known);

QString unknownKey(const QJsonObject &in, const QString &prefix, const QStringList &known)
{
    // Reports the first key, in the object's iteration order, that no element claimed.
    for (auto it = in.begin(); it != in.end(); ++it) {
        if (!known.contains(prefix + it.key()))
            return QStringLiteral("%1%2: no such field").arg(prefix, it.key());
    }
    return QString();
}

QString entryFromJson(const Element &e, const QJsonObject &in, const Record &r, std::size_t base,
                      const QString &prefix, QStringList &known)
{
    for (const Field &f : e.fields) {
        Clock clock;
        // A clock key is claimed once; the part fields then fall through to the code below, so
        // their own names are known keys as well.
        if (clockOf(e, f, &clock) && !known.contains(prefix + clock.key)) {
            known.append(prefix + clock.key);
            if (in.contains(clock.key)) {
                if (!r.holds(base + f.offset, f.width))
                    return QStringLiteral("%1%2: outside the record").arg(prefix, clock.key);
                const QString why = storeClock(clock, in.value(clock.key), r.data + base);
                if (!why.isEmpty())
                    return QStringLiteral("%1%2: %3").arg(prefix, clock.key, why);
            }
        }
        const QString key = keyOf(f);
        if (!f.stored() || known.contains(prefix + key))
            continue;
        known.append(prefix + key);
        // An absent key leaves the bytes as they were, so a partial object updates only what it
        // names.
        if (!in.contains(key))
            continue;
        const QString error = storeField(f, prefix + key, in.value(key), r, base + f.offset);
        if (!error.isEmpty())
            return error;
    }
    for (const Element &child : e.children) {
        if (child.repeated()) {
            const QString error = elementFromJson(child, in, r, base, prefix, known);
            if (!error.isEmpty())
                return error;
            continue;
        }
        const QString name = QLatin1String(child.name);
        // A child's name is known even when absent, so it is never reported as unknown.
        known.append(prefix + name);
        if (!in.contains(name))
            continue;
        if (const Field *sole = soleChildValue(child)) {
            const QString error =
                storeField(*sole, prefix + name, in.value(name), r, base + child.offset + sole->offset);
            if (!error.isEmpty())
                return error;
            continue;
        }
        if (!in.value(name).isObject())
            return QStringLiteral("%1%2: an object is expected").arg(prefix, name);
        // The child's offset is added inside elementFromJson(), so base is passed unchanged;
        // nested keys are recorded with the child's name and a dot as their prefix.
        const QString error = elementFromJson(child, in.value(name).toObject(), r, base, prefix + name + '.', known);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

QString elementFromJson(const Element &e, const QJsonObject &in, const Record &r, std::size_t base,
                        const QString &prefix, QStringList &known)
{
    base += e.offset;
    if (!e.repeated()) {
        // Unknown names of the top level are found once every element had its turn.
        const QString error = entryFromJson(e, in, r, base, prefix, known);
        // Nested elements check for unknown keys at once; the top level, with an empty prefix,
        // waits for FromJson() to have run every element.
        return error.isEmpty() && !prefix.isEmpty() ? unknownKey(in, prefix, known) : error;
    }
    const QString name = QLatin1String(e.name);
    known.append(prefix + name);
    if (!in.contains(name))
        return QString();
    // A non-array value converts to an empty array; the isArray() check below still refuses it.
    const QJsonArray entries = in.value(name).toArray();
    const uint32_t room = entriesOf(e, r, base);
    // With room for 12 entries, an array of 13 is refused before anything is stored; entries after
    // the array's end keep their bytes.
    if (!in.value(name).isArray() || uint32_t(entries.size()) > room)
        return QStringLiteral("%1%2: an array of at most %3 entries is expected").arg(prefix, name).arg(room);
    const Field *sole = soleValue(e);
    for (int i = 0; i < entries.size(); ++i) {
        const std::size_t entry = base + std::size_t(i) * e.stride;
        const QString entryName = QStringLiteral("%1%2[%3]").arg(prefix, name).arg(i);
        if (sole) {
            const QString error = storeField(*sole, entryName, entries[i], r, entry + sole->offset);
            if (!error.isEmpty())
                return error;
            continue;
        }
        if (!entries[i].isObject())
            return QStringLiteral("%1: an object is expected").arg(entryName);
        // Each entry gets its own list of known keys, so its own unknown keys are reported against
        // its indexed name.
        QStringList entryKnown;
        const QString entryPrefix = entryName + '.';
        const QString error = entryFromJson(e, entries[i].toObject(), r, entry, entryPrefix, entryKnown);
        if (!error.isEmpty())
            return error;
        const QString unknown = unknownKey(entries[i].toObject(), entryPrefix, entryKnown);
        if (!unknown.isEmpty())
            return unknown;
    }
    return QString();
}

} // namespace

QJsonObject ToJson(const RecordKind &kind, const uint8_t *data, uint32_t size, Secrets secrets, Entries entries)
{
    QJsonObject out;
    // The record is only read on this path, so the const_cast is never written through.
    const Record r{const_cast<uint8_t *>(data), size};
    const View view{secrets, entries};
    forEachViewElement(kind, [&](const Element &e) { elementToJson(e, r, 0, view, out); });
    return out;
}

QJsonObject Describe(const RecordKind &kind)
{
    QJsonObject out;
    forEachViewElement(kind, [&](const Element &e) { describeElement(e, out); });
    return out;
}

QString FromJson(const RecordKind &kind, const QJsonObject &in, uint8_t *data, uint32_t size)
{
    const Record r{data, size};
    QStringList known;
    QString error;
    // Stops at the first error, but values already stored by earlier elements stay in the record.
    forEachViewElement(kind, [&](const Element &e) {
        if (error.isEmpty())
            error = elementFromJson(e, in, r, 0, QString(), known);
    });
    // Unknown top-level keys are checked only after every element has added its known names.
    return error.isEmpty() ? unknownKey(in, QString(), known) : error;
}

} // namespace Json
} // namespace Params
} // namespace ZARIRI
