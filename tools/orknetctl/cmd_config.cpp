// orknetctl types, orknetctl get, orknetctl set: configuration records as JSON.

#include "cli.h"
#include "params/json_view.h"
#include "params/type_table.h"

#include <orknet/orknet.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <vector>

using namespace orknetctl;
using ZARIRI::Params::RecordKind;
namespace Json = ZARIRI::Params::Json;
using ZARIRI::Params::TypeRow;

namespace {

/** "time" for ORKNET_CFG_TIME: the constant's name without its prefix, in lower case. */
QString shortName(const TypeRow &row)
{
    return QString::fromLatin1(row.name).mid(int(qstrlen("ORKNET_CFG_"))).toLower();
}

/** The row named by @p text: a code, a short name or the constant's name. */
const TypeRow *findRow(const QString &text)
{
    bool isNumber = false;
    const uint code = text.toUInt(&isNumber, 0);
    for (const TypeRow &row : ZARIRI::Params::kTypeTable) {
        if (isNumber ? row.code == code
                     : (shortName(row) == text.toLower() || QLatin1String(row.name) == text.toUpper()))
            return &row;
    }
    return nullptr;
}

QString directions(const TypeRow &row)
{
    QStringList list;
    if (row.getPath)
        list << (row.canGet() ? QStringLiteral("get") : QStringLiteral("(get)"));
    if (row.setPath)
        list << (row.canSet() ? QStringLiteral("set") : QStringLiteral("(set)"));
    return list.join(QLatin1Char(' '));
}

int runTypes(const Args &args)
{
    const bool asJson = args.flag(QStringLiteral("json"));
    if (rejectUnknownOptions(args))
        return 2;
    if (args.positionalCount() > 1)
        return fail(QStringLiteral("types takes at most one TYPE (see 'orknetctl types --help')"), 2);
    if (args.positionalCount() == 1) {
        const TypeRow *row = findRow(args.positional(0));
        if (!row)
            return fail(QStringLiteral("unknown type '%1' (see 'orknetctl types')").arg(args.positional(0)), 2);
        if (!row->kind->built)
            return fail(QStringLiteral("%1: the library does not read or write %2 records yet")
                            .arg(shortName(*row), QLatin1String(row->kind->name)),
                        2);
        out(QString::fromUtf8(QJsonDocument(Json::Describe(*row->kind)).toJson(QJsonDocument::Indented)).trimmed());
        return 0;
    }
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
        out(QStringLiteral("%1  %2 %3  %4").arg(row.code, 3).arg(shortName(row), -32).arg(directions(row), -9)
                .arg(kind.built && kind.summary ? QString::fromUtf8(kind.summary)
                                                : QStringLiteral("%1, not supported yet").arg(QLatin1String(kind.name))));
    }
    if (asJson)
        out(QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
    else
        out(QStringLiteral("\nget/set: supported; (get)/(set): the device has it, the library does not read or write it yet."));
    return 0;
}

/** The options shared by get and set. */
struct Target
{
    const TypeRow *row = nullptr;
    const RecordKind *kind = nullptr;
    uint32_t channelWord = 0;
};

int parseTarget(const Args &args, bool set, Target *target)
{
    const int most = set ? 3 : 2;
    if (args.positionalCount() < 2 || args.positionalCount() > most)
        return fail(QStringLiteral("%1 takes TYPE HOST[:PORT]%2 (see 'orknetctl %1 --help')")
                        .arg(set ? QStringLiteral("set") : QStringLiteral("get"),
                             set ? QStringLiteral(" [FILE]") : QString()),
                    2);
    target->row = findRow(args.positional(0));
    if (!target->row)
        return fail(QStringLiteral("unknown type '%1' (see 'orknetctl types')").arg(args.positional(0)), 2);
    target->kind = target->row->kind;
    if (!(set ? target->row->canSet() : target->row->canGet()))
        return fail(QStringLiteral("%1 cannot be %2 by this library").arg(shortName(*target->row),
                                                                       set ? QStringLiteral("set") : QStringLiteral("read")), 2);
    bool okChannel = true, okStream = true;
    const uint channel = args.option(QStringLiteral("channel"), QString(), QStringLiteral("0")).toUInt(&okChannel, 0);
    const uint stream = args.option(QStringLiteral("stream"), QString(), QStringLiteral("0")).toUInt(&okStream, 0);
    if (!okChannel || !okStream || channel > 0xFFFF || stream > 0xFFFF)
        return fail(QStringLiteral("--channel and --stream take numbers from 0 to 65535"), 2);
    target->channelWord = uint32_t(stream) << 16 | channel;
    // The output is JSON already: --json is accepted as elsewhere.
    args.flag(QStringLiteral("json"));
    // Known here, used at login.
    args.option(QStringLiteral("user"), QStringLiteral("u"));
    args.option(QStringLiteral("password"), QStringLiteral("p"));
    return 0;
}

int32_t readRecord(const DeviceSession &session, const Target &target, std::vector<uint8_t> &record, bool extended)
{
    const uint32_t size = uint32_t(record.size());
    return extended ? ORKNET_GetServerConfigV2(session.handle(), target.row->code, record.data(), &size,
                                               target.channelWord)
                    : ORKNET_GetServerConfig(session.handle(), target.row->code, record.data(), &size,
                                             target.channelWord);
}

void printRecord(const Target &target, const std::vector<uint8_t> &record, bool raw)
{
    if (raw) {
        out(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(record.data()), int(record.size())).toHex()));
        return;
    }
    const QJsonObject object = Json::ToJson(*target.kind, record.data(), uint32_t(record.size()));
    out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)).trimmed());
}

int runGet(const Args &args)
{
    const bool raw = args.flag(QStringLiteral("raw"));
    const bool extended = args.flag(QStringLiteral("v2"));
    Target target;
    if (const int status = parseTarget(args, false, &target))
        return status;
    if (rejectUnknownOptions(args))
        return 2;
    if (extended && !target.row->canGetExtended())
        return fail(QStringLiteral("--v2 reads deviceinfo only"), 2);
    if (raw && args.flag(QStringLiteral("json")))
        return fail(QStringLiteral("--raw and --json exclude each other"), 2);
    DeviceSession session;
    if (const int status = session.open(args, args.positional(1)))
        return status;
    std::vector<uint8_t> record(target.kind->size, 0);
    const int32_t result = readRecord(session, target, record, extended);
    if (result != ORKNET_OK)
        return fail(QStringLiteral("get %1 failed: %2").arg(shortName(*target.row), describeResult(result)));
    printRecord(target, record, raw);
    return 0;
}

int runSet(const Args &args)
{
    Target target;
    if (const int status = parseTarget(args, true, &target))
        return status;
    if (rejectUnknownOptions(args))
        return 2;

    const QString source = args.positional(2, QStringLiteral("-"));
    QFile file;
    const bool opened = source == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                      : (file.setFileName(source), file.open(QIODevice::ReadOnly));
    if (!opened)
        return fail(QStringLiteral("cannot read %1: %2").arg(source, file.errorString()), 2);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("%1: not JSON (%2 at offset %3)").arg(source, parseError.errorString()).arg(parseError.offset), 2);
    if (!document.isObject())
        return fail(QStringLiteral("%1: a JSON object is expected").arg(source), 2);

    // Check the fields before anything is sent.
    std::vector<uint8_t> record(target.kind->size, 0);
    QString error = Json::FromJson(*target.kind, document.object(), record.data(), uint32_t(record.size()));
    if (!error.isEmpty())
        return fail(error, 2);

    DeviceSession session;
    if (const int status = session.open(args, args.positional(1)))
        return status;
    // Fields the JSON does not name keep the device's values.
    if (target.row->canGet()) {
        const int32_t result = readRecord(session, target, record, false);
        if (result != ORKNET_OK)
            return fail(QStringLiteral("reading %1 before the set failed: %2")
                            .arg(shortName(*target.row), describeResult(result)));
        Json::FromJson(*target.kind, document.object(), record.data(), uint32_t(record.size()));
    }
    const int32_t result = ORKNET_SetServerConfig(session.handle(), target.row->code, record.data(),
                                                  uint32_t(record.size()), target.channelWord);
    if (result != ORKNET_OK)
        return fail(QStringLiteral("set %1 failed: %2").arg(shortName(*target.row), describeResult(result)));
    if (!target.row->canGet())
        return 0;
    // The library does not pass the device's verdict on: show what the device holds now.
    std::fill(record.begin(), record.end(), 0);
    const int32_t readBack = readRecord(session, target, record, false);
    if (readBack != ORKNET_OK)
        return fail(QStringLiteral("reading %1 back failed: %2").arg(shortName(*target.row), describeResult(readBack)));
    printRecord(target, record, false);
    return 0;
}

const QString kLoginHelp = QStringLiteral(
    "  HOST[:PORT]         the camera (port 80 by default)\n"
    "  -u, --user USER     user name\n"
    "  -p, --password PW   password (else $ORKNET_PASSWORD, else asked for without echo)\n"
    "  --channel N         video channel (low half of the channel word), default 0\n"
    "  --stream N          stream or sub-index (high half), default 0\n");

} // namespace

ORKNETCTL_COMMAND(QStringLiteral("types"), QStringLiteral("list the configuration record types, or one type's fields"),
                  QStringLiteral("usage: orknetctl types [--json]\n"
                                 "       orknetctl types TYPE\n\n"
                                 "Lists every configuration type code with its name, the directions the library\n"
                                 "supports and what the record holds. With TYPE (a code or a name), prints the\n"
                                 "record's JSON fields with their types and ranges, as 'get' and 'set' use them.\n"
                                 "Nothing is sent: no device is needed.\n\n"
                                 "  --json              the list as a JSON array of {code, name, constant, get,\n"
                                 "                      set, record} (the fields of one TYPE are JSON always)\n\n"
                                 "exit status: 0 on success; 2 for an unknown type, a type the library does not\n"
                                 "read or write yet, or bad arguments.\n\n"
                                 "examples: orknetctl types\n"
                                 "          orknetctl types time"),
                  {}, runTypes);

ORKNETCTL_COMMAND(QStringLiteral("get"), QStringLiteral("read a configuration record as JSON"),
                  QStringLiteral("usage: orknetctl get TYPE HOST[:PORT] -u USER [-p PASSWORD] [options]\n\n"
                                 "Logs in, reads the record of TYPE (a code or a name: sysinfo, deviceinfo, time,\n"
                                 "user, ...; see 'orknetctl types') and prints it as JSON, each field under its\n"
                                 "attribute name, values as the device writes them (the year in full).\n\n")
                      + kLoginHelp
                      + QStringLiteral("  --json              JSON output (the default; for scripts that always pass it)\n"
                                       "  --raw               print the packed record as hex instead\n"
                                       "  --v2                the extended read (deviceinfo only)\n\n")
                      + QLatin1String(kDeviceExitStatusHelp)
                      + QStringLiteral("\nexample: ORKNET_PASSWORD=secret orknetctl get time 192.168.1.64 -u admin"),
                  {QStringLiteral("-u"), QStringLiteral("--user"), QStringLiteral("-p"), QStringLiteral("--password"),
                   QStringLiteral("--channel"), QStringLiteral("--stream")},
                  runGet);

ORKNETCTL_COMMAND(QStringLiteral("set"), QStringLiteral("write a configuration record from JSON"),
                  QStringLiteral("usage: orknetctl set TYPE HOST[:PORT] -u USER [-p PASSWORD] [options] [FILE]\n\n"
                                 "Reads a JSON object from FILE (or standard input, or '-'), in the shape that\n"
                                 "'orknetctl get' prints. Every name and value is checked against the record's\n"
                                 "table first: an unknown name or a value out of range is an error naming the\n"
                                 "field, and nothing is sent. Fields the JSON leaves out keep the values the\n"
                                 "device has. The library does not report the device's answer to a set, so the\n"
                                 "record is read back and printed afterwards.\n\n")
                      + kLoginHelp
                      + QStringLiteral("  --json              JSON output (the default)\n\n")
                      + QLatin1String(kDeviceExitStatusHelp)
                      + QStringLiteral("\nexample: echo '{\"hour\": 7, \"minute\": 30}' | orknetctl set time 192.168.1.64 -u admin"),
                  {QStringLiteral("-u"), QStringLiteral("--user"), QStringLiteral("-p"), QStringLiteral("--password"),
                   QStringLiteral("--channel"), QStringLiteral("--stream")},
                  runSet);
