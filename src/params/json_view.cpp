#include "params/json_view.h"

#include "fields/json.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

namespace ZARIRI {
namespace Params {
namespace Json {

namespace {

/** Bounds of the record being viewed or filled. */
struct Record
{
    uint8_t *data;
    uint32_t size;
    bool holds(std::size_t offset, std::size_t width) const { return offset + width <= size; }
};

QString keyOf(const Field &field)
{
    return QLatin1String(field.name);
}

/** The one field shown for an element whose entries are single values (action ids). */
const Field *soleValue(const Element &element)
{
    const Field *sole = nullptr;
    for (const Field &field : element.fields) {
        if (!field.stored())
            continue;
        if (sole || !field.has(Fields::kContent))
            return nullptr;
        sole = &field;
    }
    return element.children.empty() ? sole : nullptr;
}

/** Entries of @p element the view walks (an unbounded list: what the record holds). */
uint32_t entriesOf(const Element &element, const Record &r, std::size_t base)
{
    if (element.count)
        return element.count;
    return element.stride && base < r.size ? uint32_t((r.size - base) / element.stride) : 0;
}

// ---- record to JSON ---------------------------------------------------------------

/** How ToJson() shows a record. */
struct View
{
    Secrets secrets;
    Entries entries;
};

QJsonValue fieldJson(const Field &field, const Record &r, std::size_t offset, const View &view)
{
    if (field.conv == Fields::Conv::Password && view.secrets == Secrets::Hide)
        return QLatin1String(kHiddenSecret);
    return Fields::JsonOf(field, r.data + offset);
}

/** @p count entries of @p stride bytes from @p base, less the trailing ones of only zero bytes. */
uint32_t filledEntries(const Record &r, std::size_t base, uint32_t count, uint16_t stride)
{
    while (count > 0) {
        const uint8_t *entry = r.data + base + std::size_t(count - 1) * stride;
        if (std::any_of(entry, entry + stride, [](uint8_t byte) { return byte != 0; }))
            break;
        --count;
    }
    return count;
}

void elementToJson(const Element &e, const Record &r, std::size_t base, const View &view, QJsonObject &out);

void entryToJson(const Element &e, const Record &r, std::size_t base, const View &view, QJsonObject &out)
{
    for (const Field &f : e.fields) {
        const QString key = keyOf(f);
        if (!f.stored() || out.contains(key) || !r.holds(base + f.offset, f.width))
            continue;
        out.insert(key, fieldJson(f, r, base + f.offset, view));
    }
    for (const Element &child : e.children) {
        if (child.repeated()) {
            elementToJson(child, r, base, view, out);
            continue;
        }
        QJsonObject nested = out.value(QLatin1String(child.name)).toObject();
        elementToJson(child, r, base, view, nested);
        out.insert(QLatin1String(child.name), nested);
    }
}

void elementToJson(const Element &e, const Record &r, std::size_t base, const View &view, QJsonObject &out)
{
    base += e.offset;
    if (!e.repeated()) {
        entryToJson(e, r, base, view, out);
        return;
    }
    const Field *sole = soleValue(e);
    QJsonArray entries;
    uint32_t count = entriesOf(e, r, base);
    while (count > 0 && !r.holds(base + std::size_t(count - 1) * e.stride, e.stride))
        --count; // the entries the record holds
    if (view.entries == Entries::Filled)
        count = filledEntries(r, base, count, e.stride);
    for (uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = base + std::size_t(i) * e.stride;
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
    for (const Element &e : kind.elements)
        visit(e);
    for (const Element &e : kind.extended)
        visit(e);
}

// ---- description ---------------------------------------------------------------------

void describeElement(const Element &e, QJsonObject &out)
{
    QJsonObject fields;
    QJsonObject &target = e.repeated() ? fields : out;
    const Field *sole = e.repeated() ? soleValue(e) : nullptr;
    for (const Field &f : e.fields) {
        if (f.stored() && !target.contains(keyOf(f)))
            target.insert(keyOf(f), Fields::TypeText(f));
    }
    for (const Element &child : e.children) {
        if (child.repeated()) {
            describeElement(child, target);
            continue;
        }
        QJsonObject nested;
        describeElement(child, nested);
        target.insert(QLatin1String(child.name), nested);
    }
    if (!e.repeated())
        return;
    const QString more = e.count ? QStringLiteral("... %1 entries").arg(e.count) : QStringLiteral("... entries");
    const QJsonValue item = sole ? QJsonValue(Fields::TypeText(*sole)) : QJsonValue(fields);
    out.insert(QLatin1String(e.name), QJsonArray{item, more});
}

// ---- JSON to record ----------------------------------------------------------------------

QString storeField(const Field &f, const QString &name, const QJsonValue &value, const Record &r, std::size_t offset)
{
    if (!r.holds(offset, f.width))
        return QStringLiteral("%1: outside the record").arg(name);
    if (f.conv == Fields::Conv::Password && value == QJsonValue(QLatin1String(kHiddenSecret)))
        return QString(); // a hidden password keeps its value
    const QString why = Fields::StoreJson(f, value, r.data + offset);
    return why.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(name, why);
}

QString elementFromJson(const Element &e, const QJsonObject &in, const Record &r, std::size_t base,
                        const QString &prefix, QStringList &known);

QString unknownKey(const QJsonObject &in, const QString &prefix, const QStringList &known)
{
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
        const QString key = keyOf(f);
        if (!f.stored() || known.contains(prefix + key))
            continue;
        known.append(prefix + key);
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
        known.append(prefix + name);
        if (!in.contains(name))
            continue;
        if (!in.value(name).isObject())
            return QStringLiteral("%1%2: an object is expected").arg(prefix, name);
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
        return error.isEmpty() && !prefix.isEmpty() ? unknownKey(in, prefix, known) : error;
    }
    const QString name = QLatin1String(e.name);
    known.append(prefix + name);
    if (!in.contains(name))
        return QString();
    const QJsonArray entries = in.value(name).toArray();
    const uint32_t room = entriesOf(e, r, base);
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
    forEachViewElement(kind, [&](const Element &e) {
        if (error.isEmpty())
            error = elementFromJson(e, in, r, 0, QString(), known);
    });
    return error.isEmpty() ? unknownKey(in, QString(), known) : error;
}

} // namespace Json
} // namespace Params
} // namespace ZARIRI
