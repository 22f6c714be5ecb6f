// orknetctl caps: the capability query, each ability's answer as JSON.

#include "cli.h"
#include "params/ability.h"

#include <orknet/orknet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <vector>

using namespace orknetctl;
namespace Ability = ZARIRI::Params::Ability;

namespace {

/** The ability named by @p text: its key or its id; 0 when there is none. */
uint16_t findAbility(const QString &text)
{
    // The text is read as a base-10 number first, and that decides the test for every key. "12" is
    // compared only against ids, and a word that is not a number is compared against names without
    // regard to case. The first key that matches gives its id, and 0 means "no ability" to every
    // caller.
    bool isNumber = false;
    const uint id = text.toUInt(&isNumber, 10);
    for (const Ability::Key &key : Ability::kKeys) {
        if (isNumber ? key.id == id : text.compare(QLatin1String(key.name), Qt::CaseInsensitive) == 0)
            return key.id;
    }
    return 0;
}

// Every key name in table order. It is handed to the command registration as the last entry, after
// runCaps.
QStringList abilityNames()
{
    QStringList names;
    for (const Ability::Key &key : Ability::kKeys)
        names << QLatin1String(key.name);
    return names;
}

// memcpy copies sizeof(T) bytes, so p does not need to be aligned for T. The caller must make sure
// that many bytes can be read at p.
template <class T>
T itemAt(const uint8_t *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

/** The one-byte slots of an encoder that hold a value (0xFF marks an empty one). */
QJsonArray filledSlots(const uint8_t *values, int count)
{
    QJsonArray list;
    // Empty slots are dropped instead of kept as placeholders, so the array can be shorter than
    // count. For example {3, 0xFF, 5} gives [3, 5].
    for (int i = 0; i < count; ++i) {
        if (values[i] != 0xFF)
            list.append(values[i]);
    }
    return list;
}

// Reads one answer item at p according to the ability's shape. Unsigned numbers and range bounds
// become doubles, and sizes and encoders become objects. A shape not handled here gives a null
// JSON value.
QJsonValue itemJson(Ability::Shape shape, const uint8_t *p)
{
    switch (shape) {
    case Ability::Shape::List:
    case Ability::Shape::ColorsOfProfile: return double(itemAt<AbilityNumber>(p).value);
    case Ability::Shape::Signed: return itemAt<AbilitySigned>(p).value;
    case Ability::Shape::Range:
    case Ability::Shape::RangeOfStream: {
        const AbilityRange range = itemAt<AbilityRange>(p);
        return QJsonObject{{QStringLiteral("min"), double(range.min)}, {QStringLiteral("max"), double(range.max)}};
    }
    case Ability::Shape::Resolutions:
    case Ability::Shape::SizesOfStream: {
        const AbilitySize size = itemAt<AbilitySize>(p);
        return QJsonObject{{QStringLiteral("width"), size.width}, {QStringLiteral("height"), size.height}};
    }
    case Ability::Shape::Encoders: {
        const AbilityEncoder encoder = itemAt<AbilityEncoder>(p);
        return QJsonObject{{QStringLiteral("encodetype"), encoder.encodetype},
                           {QStringLiteral("bitratetype"), filledSlots(encoder.bitratetype, sizeof encoder.bitratetype)},
                           {QStringLiteral("profile"), filledSlots(encoder.profile, sizeof encoder.profile)}};
    }
    case Ability::Shape::None: break;
    }
    return QJsonValue();
}

/** The answers in @p result (laid down as ORKNET_AbilityItemSize() describes) by key. */
QJsonObject answersJson(const std::vector<AbilityRequest> &entries, const std::vector<uint8_t> &result)
{
    // The answers lie in result one after another, in the order the entries were sent. Each is a
    // uint32 count followed by count items of itemSize bytes. With count 3 and itemSize 8 an entry
    // uses 4 + 24 = 28 bytes, and the next count starts there.
    QJsonObject out;
    std::size_t at = 0;
    for (const AbilityRequest &entry : entries) {
        // A key asked for twice is inserted twice, and the later answer replaces the earlier one
        // in the object.
        const QString key = QLatin1String(Ability::KeyOf(entry.id));
        const uint32_t itemSize = ORKNET_AbilityItemSize(entry.id);
        // An ability with item size 0 uses no bytes of result, so the offset stays where it is for
        // the next entry.
        if (itemSize == 0) {
            out.insert(key, QJsonValue()); // the library keeps no answer of this ability
            continue;
        }
        const uint32_t count = itemAt<uint32_t>(result.data() + at);
        at += sizeof count;
        QJsonArray items;
        for (uint32_t i = 0; i < count; ++i, at += itemSize)
            items.append(itemJson(Ability::ShapeOf(entry.id), result.data() + at));
        out.insert(key, items);
    }
    return out;
}

/** Room for the answers: more than any reply (24 KiB) can fill for the keys a query holds. */
constexpr uint32_t kResultSize = 256 * 1024;

int runCaps(const Args &args)
{
    QStringList words = args.positionals();
    if (words.isEmpty())
        return fail(QStringLiteral("caps takes KEY... [HOST[:PORT]] (see 'orknetctl caps --help')"), 2);
    // The last word is the device unless it names an ability.
    QString device = qEnvironmentVariable("ORKNET_HOST");
    // If the last word names an ability, it stays a key and the device comes from $ORKNET_HOST. A
    // lone word that is not a key leaves no keys at all, so it is reported as an unknown ability
    // rather than as a host.
    if (!findAbility(words.last())) {
        device = words.takeLast();
        if (words.isEmpty())
            return fail(QStringLiteral("unknown ability '%1' (see 'orknetctl caps --help')").arg(device), 2);
    }
    bool okChannel = true, okStream = true;
    // Base 0 also accepts forms such as "0x10".
    const uint channel = args.option(QStringLiteral("channel"), QStringLiteral("0")).toUInt(&okChannel, 0);
    const uint stream = args.option(QStringLiteral("stream"), QStringLiteral("0")).toUInt(&okStream, 0);
    // Each request stores channel and stream in one byte (the uint8_t casts below), hence the
    // limit of 255.
    if (!okChannel || !okStream || channel > 0xFF || stream > 0xFF)
        return fail(QStringLiteral("--channel and --stream take numbers from 0 to 255"), 2);
    std::vector<AbilityRequest> entries;
    for (const QString &word : words) {
        // Words were checked only for the last one above, so each word is looked up again here. A
        // duplicate word adds a second request.
        const uint16_t id = findAbility(word);
        if (!id)
            return fail(QStringLiteral("unknown ability '%1' (see 'orknetctl caps --help')").arg(word), 2);
        entries.push_back(AbilityRequest{id, uint8_t(channel), uint8_t(stream)});
    }

    DeviceSession session;
    // A nonzero status from open means the login failed, and that status becomes the exit status.
    if (const int status = session.open(args, device))
        return status;
    std::vector<uint8_t> result(kResultSize, 0);
    const uint32_t size = kResultSize;
    // The request length is in bytes: the number of entries times sizeof(AbilityRequest).
    const int32_t answer = ORKNET_GetServerCapability(session.handle(), entries.data(),
                                                      uint32_t(entries.size() * sizeof(AbilityRequest)),
                                                      result.data(), &size, nullptr, 0);
    if (answer != ORKNET_OK)
        return failResult(QStringLiteral("caps failed: %1").arg(describeResult(answer)), answer);
    // answersJson walks the same entries vector that was sent, so the answers are decoded in
    // request order.
    outJsonIndented(QJsonDocument(answersJson(entries, result)));
    return 0;
}

// Packs "id name" entries onto lines that start with two spaces and are joined by ", ". A line is
// closed when the entry plus its two separator characters would go past 76 characters. For
// example, a 70-character line followed by a 6-character entry breaks, because 70 + 6 + 2 = 78.
QString keyTable()
{
    QStringList lines;
    QString line;
    for (const Ability::Key &key : Ability::kKeys) {
        const QString entry = QStringLiteral("%1 %2").arg(key.id).arg(QLatin1String(key.name));
        if (line.size() + entry.size() + 2 > 76) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QStringLiteral("  ") : QStringLiteral(", ")) + entry;
    }
    // The last line, still open, is appended before the lines are joined.
    return (lines << line).join(QLatin1Char('\n'));
}

} // namespace

// Registers "caps" with its usage, a help text that ends with the key table, the login options
// plus --channel and --stream, an example, runCaps and the key names.
ORKNETCTL_COMMAND({QStringLiteral("caps"), QStringLiteral("ask a device what its settings offer"),
                   QStringLiteral("KEY... [HOST[:PORT]]"),
                   QStringLiteral("Logs in to HOST (else the device of $ORKNET_HOST) and asks, in one query,\n"
                                  "for the abilities named by each KEY (a key or its id): the option lists,\n"
                                  "ranges, resolutions and encoders the device offers on the channel and stream\n"
                                  "given. Prints one JSON object, each key with a list of its answers: numbers,\n"
                                  "{\"min\", \"max\"} ranges, {\"width\", \"height\"} sizes or encoders with their\n"
                                  "bit-rate types and profiles. Keys whose answer the library does not keep\n"
                                  "show null. The last word is the device unless it is a key.\n\nKeys:\n")
                       + keyTable(),
                   loginOptions()
                       << QCommandLineOption(QStringLiteral("channel"), QStringLiteral("video channel (0-255; 0)"),
                                             QStringLiteral("N"))
                       << QCommandLineOption(QStringLiteral("stream"),
                                             QStringLiteral("stream, or image profile for colours (0-255; 0)"),
                                             QStringLiteral("N")),
                   QLatin1String(kDeviceExitStatus),
                   {QStringLiteral("orknetctl caps vbitrate res venc 192.168.1.64 -u admin --stream 1")},
                   runCaps, abilityNames});
