// orknetctl types, orknetctl get, orknetctl set: configuration records as JSON.

#include "cli.h"
#include "params/json_view.h"
#include "params/type_table.h"

#include <orknet/orknet.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <iostream>
#include <vector>

using namespace orknetctl;
using ZARIRI::Params::RecordKind;
namespace Json = ZARIRI::Params::Json;
using ZARIRI::Params::TypeRow;

namespace {

/** "time" for ORKNET_CFG_TIME: the constant's name without its prefix, in lower case. */
QString shortName(const TypeRow &row)
{
    // Drops as many leading characters as the prefix has, then lowercases the rest, so
    // ORKNET_CFG_TIME becomes "time".
    return QString::fromLatin1(row.name).mid(int(qstrlen("ORKNET_CFG_"))).toLower();
}

/** The row named by @p text: a code, a short name or the constant's name. */
const TypeRow *findRow(const QString &text)
{
    // With base 0, "16" and "0x10" find the same code, and text that parses as a number is never
    // compared against names. Otherwise the text matches either the short name ("Time") or the
    // full constant name in any case. The first matching row wins.
    bool isNumber = false;
    const uint code = text.toUInt(&isNumber, 0);
    for (const TypeRow &row : ZARIRI::Params::kTypeTable) {
        if (isNumber ? row.code == code
                     : (shortName(row) == text.toLower() || QLatin1String(row.name) == text.toUpper()))
            return &row;
    }
    return nullptr;
}

// Names only the directions whose path the row has. A direction in parentheses has a path but is
// refused by canGet()/canSet(). A row with neither path gives an empty string.
QString directions(const TypeRow &row)
{
    QStringList list;
    if (row.getPath)
        list << (row.canGet() ? QStringLiteral("get") : QStringLiteral("(get)"));
    if (row.setPath)
        list << (row.canSet() ? QStringLiteral("set") : QStringLiteral("(set)"));
    return list.join(QLatin1Char(' '));
}

/** The names of the types the library reads (@p set false) or writes. */
QStringList typeNames(bool set)
{
    // Uses canGet()/canSet() alone, so directions that the table shows in parentheses are left
    // out.
    QStringList names;
    for (const TypeRow &row : ZARIRI::Params::kTypeTable) {
        if (set ? row.canSet() : row.canGet())
            names << shortName(row);
    }
    return names;
}

int runTypes(const Args &args)
{
    const bool asJson = args.flag(QStringLiteral("json"));
    if (args.positionalCount() > 1)
        return fail(QStringLiteral("types takes at most one TYPE (see 'orknetctl types --help')"), 2);
    // With a TYPE, the record's description is printed as JSON whatever --json says.
    if (args.positionalCount() == 1) {
        const TypeRow *row = findRow(args.positional(0));
        if (!row)
            return fail(QStringLiteral("unknown type '%1' (see 'orknetctl types')").arg(args.positional(0)), 2);
        // A record kind that is not built is refused before Json::Describe() is called on it.
        if (!row->kind->built)
            return fail(QStringLiteral("%1: the library does not read or write %2 records yet")
                            .arg(shortName(*row), QLatin1String(row->kind->name)),
                        2);
        outJsonIndented(QJsonDocument(Json::Describe(*row->kind)));
        return 0;
    }
    // Without a TYPE, every row is listed in table order: as objects in one array for --json,
    // otherwise as aligned text lines.
    QJsonArray rows;
    for (const TypeRow &row : ZARIRI::Params::kTypeTable) {
        if (asJson) {
            rows.append(QJsonObject{{QStringLiteral("code"), double(row.code)},
                                    {QStringLiteral("name"), shortName(row)},
                                    {QStringLiteral("constant"), QLatin1String(row.name)},
                                    {QStringLiteral("get"), row.canGet()},
                                    {QStringLiteral("set"), row.canSet()},
                                    {QStringLiteral("record"), QLatin1String(row.kind->name)}});
            continue;
        }
        const RecordKind &kind = *row.kind;
        // A width of 3 right-aligns the code. The negative widths -32 and -9 left-align the name
        // and the directions so the columns line up. Rows whose kind is not built, or has no
        // summary, show the kind's name instead.
        out(QStringLiteral("%1  %2 %3  %4").arg(row.code, 3).arg(shortName(row), -32).arg(directions(row), -9)
                .arg(kind.built && kind.summary ? QString::fromUtf8(kind.summary)
                                                : QStringLiteral("%1, not supported yet").arg(QLatin1String(kind.name))));
    }
    // The JSON array is printed once, after the loop, on a single compact line.
    if (asJson)
        out(QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
    else
        out(QStringLiteral("\nget/set: supported; (get)/(set): the device has it, the library does not read or write it yet."));
    return 0;
}

/** What get and set work on: the type, its record table, the device and the channel word. */
struct Target
{
    // Points into kTypeTable. It is null until parseTarget() succeeds, and kind is always this
    // row's kind.
    const TypeRow *row = nullptr;
    const RecordKind *kind = nullptr;
    QString device;
    // The stream in the high 16 bits and the channel in the low 16 bits; parseTarget() builds it.
    uint32_t channelWord = 0;
};

// Fills target and returns 0, or returns fail()'s status. get takes 1 or 2 words and set takes 1
// to 3. The direction check comes before options are read, so a type that cannot be read or
// written fails even if the options are also bad.
int parseTarget(const Args &args, bool set, Target *target)
{
    const QString command = set ? QStringLiteral("set") : QStringLiteral("get");
    if (args.positionalCount() < 1 || args.positionalCount() > (set ? 3 : 2))
        return fail(QStringLiteral("%1 takes TYPE [HOST[:PORT]]%2 (see 'orknetctl %1 --help')")
                        .arg(command, set ? QStringLiteral(" [FILE]") : QString()),
                    2);
    target->row = findRow(args.positional(0));
    if (!target->row)
        return fail(QStringLiteral("unknown type '%1' (see 'orknetctl types')").arg(args.positional(0)), 2);
    target->kind = target->row->kind;
    if (!(set ? target->row->canSet() : target->row->canGet()))
        return fail(QStringLiteral("%1 cannot be %2 by this library").arg(shortName(*target->row),
                                                                       set ? QStringLiteral("set") : QStringLiteral("read")), 2);
    bool okChannel = true, okStream = true;
    const uint channel = args.option(QStringLiteral("channel"), QStringLiteral("0")).toUInt(&okChannel, 0);
    const uint stream = args.option(QStringLiteral("stream"), QStringLiteral("0")).toUInt(&okStream, 0);
    // Each value fills half of the 32-bit channel word, hence the 65535 limit.
    if (!okChannel || !okStream || channel > 0xFFFF || stream > 0xFFFF)
        return fail(QStringLiteral("--channel and --stream take numbers from 0 to 65535"), 2);
    // For example, --channel 2 --stream 1 gives 0x00010002.
    target->channelWord = uint32_t(stream) << 16 | channel;
    // set TYPE FILE with $ORKNET_HOST: the one word after TYPE is the file.
    const bool hostFromEnvironment = set && args.positionalCount() == 2 && qEnvironmentVariableIsSet("ORKNET_HOST");
    // In the environment case the file word must not be read as the host, so deviceAddress() is
    // given positionalCount() instead of 1.
    target->device = deviceAddress(args, hostFromEnvironment ? args.positionalCount() : 1);
    return 0;
}

int32_t readRecord(const DeviceSession &session, const Target &target, std::vector<uint8_t> &record, bool extended)
{
    // The record must already have the kind's size. The library receives that size by address, and
    // extended picks the V2 read.
    const uint32_t size = uint32_t(record.size());
    return extended ? ORKNET_GetServerConfigV2(session.handle(), target.row->code, record.data(), &size,
                                               target.channelWord)
                    : ORKNET_GetServerConfig(session.handle(), target.row->code, record.data(), &size,
                                             target.channelWord);
}

QJsonObject recordJson(const Target &target, const std::vector<uint8_t> &record)
{
    // Sent and read-back records both go through this same conversion, so their values compare
    // like with like.
    return Json::ToJson(*target.kind, record.data(), uint32_t(record.size()));
}

/** True when a field of @p description (Json::Describe()) is a password. */
bool describesSecret(const QJsonValue &description)
{
    // Searches recursively: a string that starts with "password" counts, and arrays and objects
    // are searched item by item until any item counts. Other values give an empty object and so
    // false.
    if (description.isString())
        return description.toString().startsWith(QLatin1String("password"));
    if (description.isArray()) {
        for (const QJsonValue &item : description.toArray()) {
            if (describesSecret(item))
                return true;
        }
        return false;
    }
    const QJsonObject fields = description.toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (describesSecret(it.value()))
            return true;
    }
    return false;
}

Json::Secrets secretsOption(const Args &args)
{
    return args.flag(QStringLiteral("show-secrets")) ? Json::Secrets::Show : Json::Secrets::Hide;
}

/** Lists show their filled entries; passwords show as "***" unless @p secrets says otherwise. */
void printRecord(const Target &target, const std::vector<uint8_t> &record, bool raw, Json::Secrets secrets)
{
    // The hex dump holds every byte, passwords included, which is why runGet() demands
    // --show-secrets for --raw on such kinds.
    if (raw) {
        out(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(record.data()), int(record.size())).toHex()));
        return;
    }
    outJsonIndented(QJsonDocument(
        Json::ToJson(*target.kind, record.data(), uint32_t(record.size()), secrets, Json::Entries::Filled)));
}

int runGet(const Args &args)
{
    const bool raw = args.flag(QStringLiteral("raw"));
    const bool extended = args.flag(QStringLiteral("v2"));
    Target target;
    if (const int status = parseTarget(args, false, &target))
        return status;
    // All argument checks come before the device session is opened, so bad arguments never cause a
    // login.
    if (extended && !target.row->canGetExtended())
        return fail(QStringLiteral("--v2 reads deviceinfo only"), 2);
    if (raw && args.flag(QStringLiteral("json")))
        return fail(QStringLiteral("--raw and --json exclude each other"), 2);
    // Raw bytes cannot be masked, so a kind whose description holds any password field needs
    // --show-secrets along with --raw.
    if (raw && secretsOption(args) == Json::Secrets::Hide && describesSecret(Json::Describe(*target.kind)))
        return fail(QStringLiteral("%1 holds passwords in plain text: --raw needs --show-secrets").arg(shortName(*target.row)),
                    2);
    DeviceSession session;
    if (const int status = session.open(args, target.device))
        return status;
    // The zero-filled buffer has exactly the kind's size, which readRecord() passes to the library
    // as the size.
    std::vector<uint8_t> record(target.kind->size, 0);
    const int32_t result = readRecord(session, target, record, extended);
    if (result != ORKNET_OK)
        return failResult(QStringLiteral("get %1 failed: %2").arg(shortName(*target.row), describeResult(result)), result);
    printRecord(target, record, raw, secretsOption(args));
    return 0;
}

// ---- what a set did -------------------------------------------------------------

/**
 * The fields named in @p asked (the user's JSON) whose value in @p wanted
 * (the record as sent) differs from @p has (the record read back), each as
 * {"field", "asked", "device"}. @p types is the record's description: its
 * password fields never read back and are left out.
 */
void collectNotApplied(const QJsonValue &asked, const QJsonValue &wanted, const QJsonValue &has,
                       const QJsonValue &types, const QString &path, QJsonArray *notApplied)
{
    // The recursion follows the shape of asked. At each key, wanted, has and types are looked up
    // by the same key, and a missing key gives an undefined value. The path grows as "a.b" for
    // nested fields and "list[2]" for list entries.
    if (asked.isObject()) {
        const QJsonObject fields = asked.toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            collectNotApplied(it.value(), wanted.toObject().value(it.key()), has.toObject().value(it.key()),
                              types.toObject().value(it.key()),
                              path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key(), notApplied);
        return;
    }
    // The description of a list holds one entry, so its entry 0 describes every index. A JSON
    // array whose description is not an array is compared whole, as one value, below.
    if (asked.isArray() && types.isArray()) {
        // repeated entries: the description holds one entry's fields
        const QJsonArray entries = asked.toArray();
        for (int i = 0; i < entries.size(); ++i)
            collectNotApplied(entries.at(i), wanted.toArray().at(i), has.toArray().at(i), types.toArray().at(0),
                              QStringLiteral("%1[%2]").arg(path).arg(i), notApplied);
        return;
    }
    // The comparison uses wanted, the record as sent and converted back, rather than the user's
    // text. A value that FromJson()/ToJson() normalise therefore still compares equal. Password
    // fields are always skipped.
    if (types.toString().startsWith(QLatin1String("password")) || wanted == has)
        return;
    notApplied->append(QJsonObject{{QStringLiteral("field"), path},
                                   {QStringLiteral("asked"), wanted},
                                   {QStringLiteral("device"), has}});
}

/** The device's clock runs on after a set: a clock read back within
 *  @p slackSeconds of the time set counts as applied. */
void allowRunningClock(const QJsonObject &wanted, const QJsonObject &has, qint64 slackSeconds, QJsonArray *notApplied)
{
    // Builds UTC date-times from both objects. The removal happens only if both are valid and the
    // read-back time lies from 0 to slackSeconds after the time set. For example, 07:00:00 set and
    // 07:00:03 read with a slack of 3 counts as applied, but 07:00:05 does not.
    static const char *const kClock[] = {"year", "month", "day", "hour", "minute", "second"};
    auto dateTime = [](const QJsonObject &o) {
        auto v = [&](const char *key) { return o.value(QLatin1String(key)).toInt(); };
        return QDateTime(QDate(v("year"), v("month"), v("day")), QTime(v("hour"), v("minute"), v("second")), Qt::UTC);
    };
    const QDateTime set = dateTime(wanted), read = dateTime(has);
    if (!set.isValid() || !read.isValid() || read < set || set.secsTo(read) > slackSeconds)
        return;
    // Walks backwards so that removeAt() does not shift entries not yet visited.
    for (int i = notApplied->size() - 1; i >= 0; --i) {
        const QString field = notApplied->at(i).toObject().value(QStringLiteral("field")).toString();
        // Only exact top-level paths such as "second" are removed; nested paths never match.
        if (std::find_if(std::begin(kClock), std::end(kClock), [&](const char *k) { return field == QLatin1String(k); })
            != std::end(kClock))
            notApplied->removeAt(i);
    }
}

/** The lists a device changes one item at a time: a set writes their entry 0 (presets, tours, accounts). */
template <class Visit>
void forEachSingleItemList(const RecordKind &kind, const QJsonObject &request, Visit &&visit)
{
    for (const ZARIRI::Params::Element &e : kind.elements) {
        // Only elements that are repeated, written as their first entry, and named in the request
        // are visited.
        if (e.repeated() && e.write == ZARIRI::Params::Write::First && request.contains(QLatin1String(e.name)))
            visit(e, QLatin1String(e.name));
    }
}

/** The item a set sends is the JSON's entry 0 alone, not merged with the device's first item. */
void clearSingleItems(const RecordKind &kind, const QJsonObject &request, std::vector<uint8_t> &record)
{
    forEachSingleItemList(kind, request, [&](const ZARIRI::Params::Element &e, const QString &) {
        // Zeroes the first item's bytes, so fields that the JSON's entry 0 leaves out are zero
        // rather than the device's first item. An element that would run past the record is
        // skipped.
        if (std::size_t(e.offset) + e.stride <= record.size())
            std::fill_n(record.begin() + e.offset, e.stride, uint8_t(0));
    });
}

/** The device lists the item a set sent where its id puts it: compare with that entry. */
void alignSingleItems(const RecordKind &kind, const QJsonObject &request, const QJsonObject &wanted,
                      const QJsonObject &types, QJsonObject *has)
{
    // Finds the first entry in the device's list that matches the item sent, using the same
    // comparison as collectNotApplied(), and copies it to position 0. The later check at index 0
    // then sees it. If no entry matches, has is unchanged and the differences at entry 0 are
    // reported.
    forEachSingleItemList(kind, request, [&](const ZARIRI::Params::Element &, const QString &name) {
        const QJsonValue asked = request.value(name).toArray().at(0);
        const QJsonValue item = wanted.value(name).toArray().at(0);
        QJsonArray listed = has->value(name).toArray();
        for (int i = 0; i < listed.size(); ++i) {
            QJsonArray differences;
            // The path is left empty because only whether any difference exists matters here.
            collectNotApplied(asked, item, listed.at(i), types.value(name).toArray().at(0), QString(), &differences);
            if (differences.isEmpty()) {
                listed.replace(0, listed.at(i));
                has->insert(name, listed);
                return;
            }
        }
    });
}

/** A JSON value as JSON text: 7, "text", [1,2]. */
QString jsonText(const QJsonValue &value)
{
    // A QJsonDocument holds only an array or an object, so the value is wrapped in a one-element
    // array and the brackets are cut off: [7] becomes 7.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

/**
 * The element of @p kind whose get fills entry i from the device's channel
 * i and whose set writes entry 0 for the channel argument (schemes and
 * actions), or null.
 */
const ZARIRI::Params::Element *channelEntries(const RecordKind &kind)
{
    for (const ZARIRI::Params::Element &e : kind.elements) {
        // Returns the first element that is selected by id, written as its first entry, and whose
        // id attribute is "ch".
        if (e.select == ZARIRI::Params::Select::ById && e.write == ZARIRI::Params::Write::First && e.idAttr
            && qstrcmp(e.idAttr, "ch") == 0)
            return &e;
    }
    return nullptr;
}

/**
 * The record as the library is given it. For the kinds of channelEntries()
 * the JSON edits the entry of --channel where 'get' shows it, and that entry
 * goes first, where the library takes it from.
 */
std::vector<uint8_t> recordToSend(const Target &target, const std::vector<uint8_t> &record)
{
    // The copy leaves record in the layout 'get' uses, which runSet() relies on for wanted.
    std::vector<uint8_t> sent = record;
    if (const ZARIRI::Params::Element *e = channelEntries(*target.kind)) {
        // For example, with offset 8, stride 40 and --channel 2, the bytes 88 to 127 are copied to
        // bytes 8 to 47. runSet() has already checked that the channel is below the element's
        // count.
        const std::size_t entry = e->offset + std::size_t(target.channelWord & 0xFFFF) * e->stride;
        std::copy_n(record.begin() + std::ptrdiff_t(entry), e->stride, sent.begin() + e->offset);
    }
    return sent;
}

/** Reads the JSON object of a set from @p source ("-": standard input). */
int readRequest(const QString &source, QJsonObject *request)
{
    QFile file;
    // The comma expression sets the file name and then opens it. "-" opens standard input through
    // the FILE* overload.
    const bool opened = source == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                      : (file.setFileName(source), file.open(QIODevice::ReadOnly));
    if (!opened)
        return fail(QStringLiteral("cannot read %1: %2").arg(source, file.errorString()), 2);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("%1: not JSON (%2 at offset %3)").arg(source, parseError.errorString()).arg(parseError.offset), 2);
    // A JSON array or a scalar at the top level is refused.
    if (!document.isObject())
        return fail(QStringLiteral("%1: a JSON object is expected").arg(source), 2);
    *request = document.object();
    return 0;
}

int runSet(const Args &args)
{
    Target target;
    if (const int status = parseTarget(args, true, &target))
        return status;
    if (const ZARIRI::Params::Element *e = channelEntries(*target.kind)) {
        // Refused before the input is read, because recordToSend() indexes the record by this
        // channel.
        if ((target.channelWord & 0xFFFF) >= e->count)
            return fail(QStringLiteral("%1 has entries for channels 0 to %2 only (--channel)")
                            .arg(shortName(*target.row))
                            .arg(e->count - 1),
                        2);
    }
    // This follows parseTarget()'s rule: the last word is the file when there are three words, or
    // two words with $ORKNET_HOST set. Otherwise the request is read from standard input.
    const bool fileLast = args.positionalCount() == 3
                          || (args.positionalCount() == 2 && qEnvironmentVariableIsSet("ORKNET_HOST"));
    QJsonObject request;
    if (const int status = readRequest(fileLast ? args.positional(args.positionalCount() - 1) : QStringLiteral("-"),
                                       &request))
        return status;

    // Check the fields before anything is sent.
    std::vector<uint8_t> record(target.kind->size, 0);
    // Parsed into a zero-filled scratch record only to check names and ranges. A non-empty string
    // is the error, reported before any connection.
    const QString error = Json::FromJson(*target.kind, request, record.data(), uint32_t(record.size()));
    if (!error.isEmpty())
        return fail(error, 2);

    DeviceSession session;
    if (const int status = session.open(args, target.device))
        return status;
    const QString name = shortName(*target.row);
    // Fields the JSON does not name keep the device's values.
    if (target.row->canGet()) {
        // The device's current record is read into the buffer first, so fields the JSON leaves out
        // keep their values. The single-item lists are then cleared, and the same request, which
        // already passed the check above, is applied over the result.
        const int32_t before = readRecord(session, target, record, false);
        if (before != ORKNET_OK)
            return failResult(QStringLiteral("reading %1 before the set failed: %2").arg(name, describeResult(before)),
                              before);
        clearSingleItems(*target.kind, request, record);
        Json::FromJson(*target.kind, request, record.data(), uint32_t(record.size()));
    }
    // Taken before recordToSend() reorders the entries, so it is in the layout that the read-back
    // record will have.
    const QJsonObject wanted = recordJson(target, record);

    // Started before the set so that its elapsed time bounds how far the device clock can have
    // moved since then.
    QElapsedTimer sinceSet;
    sinceSet.start();
    const std::vector<uint8_t> sent = recordToSend(target, record);
    const int32_t result = ORKNET_SetServerConfig(session.handle(), target.row->code, sent.data(),
                                                  uint32_t(sent.size()), target.channelWord);
    if (result != ORKNET_OK)
        return failResult(QStringLiteral("set %1 failed: %2").arg(name, describeResult(result)), result);
    // A type that cannot be read stops here with a warning on stderr, and the exit status is still
    // 0.
    if (!target.row->canGet()) {
        std::cerr << "orknetctl: " << name.toStdString()
                  << " cannot be read back: whether the device took it is not known" << std::endl;
        return 0;
    }
    // A device may accept a record and keep only some of its values: what it
    // holds now tells which ones it took.
    std::fill(record.begin(), record.end(), 0);
    // Read into the zeroed buffer, so nothing left over from the sent record can appear as a value
    // the device holds.
    const int32_t readBack = readRecord(session, target, record, false);
    if (readBack != ORKNET_OK)
        return failResult(QStringLiteral("reading %1 back failed: %2").arg(name, describeResult(readBack)), readBack);
    QJsonObject has = recordJson(target, record);
    const QJsonObject types = Json::Describe(*target.kind);
    // Must run before the comparison, which looks at entry 0 of each single-item list.
    alignSingleItems(*target.kind, request, wanted, types, &has);
    QJsonArray notApplied;
    collectNotApplied(request, wanted, has, types, QString(), &notApplied);
    if (target.row->code == ORKNET_CFG_TIME)
        allowRunningClock(wanted, has, sinceSet.elapsed() / 1000 + 2, &notApplied);
    // Each difference becomes "field (asked X, the device has Y)". The run exits with status 1
    // under the name "not_applied", carrying the array of differences.
    if (!notApplied.isEmpty()) {
        QStringList fields;
        for (const QJsonValue &field : notApplied) {
            const QJsonObject f = field.toObject();
            fields << QStringLiteral("%1 (asked %2, the device has %3)")
                          .arg(f.value(QStringLiteral("field")).toString(), jsonText(f.value(QStringLiteral("asked"))),
                               jsonText(f.value(QStringLiteral("device"))));
        }
        return failNamed(QStringLiteral("set %1: the device did not apply %2").arg(name, fields.join(QStringLiteral(", "))),
                         QStringLiteral("not_applied"), 1, QJsonObject{{QStringLiteral("fields"), notApplied}});
    }
    // What is printed is the record as read back from the device, not the record that was sent.
    printRecord(target, record, false, secretsOption(args));
    return 0;
}

// The options that get and set share: the two halves of the channel word, and whether passwords
// are shown.
QList<QCommandLineOption> channelOptions()
{
    return {QCommandLineOption(QStringLiteral("channel"),
                               QStringLiteral("video channel (low half of the channel word; 0)"),
                               QStringLiteral("N")),
            QCommandLineOption(QStringLiteral("stream"),
                               QStringLiteral("stream or sub-index (high half; 0)"), QStringLiteral("N")),
            QCommandLineOption(QStringLiteral("show-secrets"),
                               QStringLiteral("print passwords in plain text (else \"***\")"))};
}

} // namespace

// "types" needs no device and has no options of its own. Its name list gives the types that can be
// read.
ORKNETCTL_COMMAND({QStringLiteral("types"), QStringLiteral("list the configuration record types, or one type's fields"),
                   QStringLiteral("[TYPE]"),
                   QStringLiteral("Lists every configuration type code with its name, the directions the library\n"
                                  "supports and what the record holds; with --json as an array of {code, name,\n"
                                  "constant, get, set, record}. With TYPE (a code or a name), prints the\n"
                                  "record's JSON fields with their types and ranges, as 'get' and 'set' use\n"
                                  "them (JSON always). Nothing is sent: no device is needed."),
                   {},
                   QStringLiteral("0 on success; 2 for an unknown type, a type the library does not\n"
                                  "read or write yet, or bad arguments."),
                   {QStringLiteral("orknetctl types"), QStringLiteral("orknetctl types time")},
                   runTypes, [] { return typeNames(false); }});

// "get" takes the login options, the channel options, --raw and --v2. Its name list gives the
// types that can be read.
ORKNETCTL_COMMAND({QStringLiteral("get"), QStringLiteral("read a configuration record as JSON"),
                   QStringLiteral("TYPE [HOST[:PORT]]"),
                   QStringLiteral("Logs in to HOST (else the device of $ORKNET_HOST), reads the record of TYPE\n"
                                  "(a code or a name: sysinfo, deviceinfo, time, user, ...; see 'orknetctl\n"
                                  "types') and prints it as JSON, each field under its name, values as the\n"
                                  "device writes them (the year in full). Lists show their entries up to the\n"
                                  "last one in use. Passwords show as \"***\" unless --show-secrets is given\n"
                                  "(--raw, the bytes with the passwords in them, needs it too)."),
                   loginOptions() + channelOptions()
                       << QCommandLineOption(QStringLiteral("raw"), QStringLiteral("print the packed record as hex instead"))
                       << QCommandLineOption(QStringLiteral("v2"), QStringLiteral("the extended read (deviceinfo only)")),
                   QLatin1String(kDeviceExitStatus),
                   {QStringLiteral("ORKNET_PASSWORD=secret orknetctl get time 192.168.1.64 -u admin")},
                   runGet, [] { return typeNames(false); }});

// "set" takes the login and channel options. Its name list gives the types that can be written,
// through typeNames(true).
ORKNETCTL_COMMAND({QStringLiteral("set"), QStringLiteral("write a configuration record from JSON and check it"),
                   QStringLiteral("TYPE [HOST[:PORT]] [FILE]"),
                   QStringLiteral("Reads a JSON object from FILE (or standard input, or '-'), in the shape that\n"
                                  "'orknetctl get' prints. Every name and value is checked against the record's\n"
                                  "table first: an unknown name or a value out of range is an error naming the\n"
                                  "field, and nothing is sent. Fields the JSON leaves out keep the values the\n"
                                  "device has. A device that refuses the record exits with its code; one that\n"
                                  "takes it is read back: each field the device did not keep is named (exit\n"
                                  "status 1); else the record is printed. Password fields are not read back;\n"
                                  "a password given as \"***\" (as 'get' shows it) keeps the device's value.\n"
                                  "A list the device changes one item at a time (preset, tour, user) sends the\n"
                                  "first entry of the JSON's list, as given, and finds it among the device's.\n"
                                  "Records listed per channel (scheme, action) send the entry of --channel.\n\n"
                                  "With $ORKNET_HOST set, a single word after TYPE is the FILE."),
                   loginOptions() + channelOptions(),
                   QStringLiteral("0 when the device holds every value asked for; 1 when the device\n"
                                  "cannot be reached, refuses the login or the request, or did not apply a\n"
                                  "field; 2 for bad arguments or input (an unknown option, a missing file,\n"
                                  "malformed JSON, a value out of range, no password)."),
                   {QStringLiteral("echo '{\"hour\": 7}' | orknetctl set time 192.168.1.64 -u admin")},
                   runSet, [] { return typeNames(true); }, true});
