// orknetctl check, orknetctl export: a record checked by the device, and the
// device's parameters exported to files.

#include "cli.h"
#include "params/json_view.h"
#include "params/type_table.h"
#include "workers/param_export.h"

#include <orknet/orknet.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonParseError>

#include <map>
#include <vector>

using namespace orknetctl;
namespace Export = ZARIRI::Export;
namespace Json = ZARIRI::Params::Json;

namespace {

// ---- check ------------------------------------------------------------------------

/** The JSON object in @p source ("-": standard input); 0 or the exit status. */
int readObject(const QString &source, QJsonObject *object)
{
    // The word "-" opens standard input on the QFile, and any other word is opened as a path. An
    // open failure exits with 2, the bad-input status, not the device status 1.
    QFile file;
    if (!(source == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                       : (file.setFileName(source), file.open(QIODevice::ReadOnly))))
        return fail(QStringLiteral("cannot read %1: %2").arg(source, file.errorString()), 2);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Two cases fail with 2: a parse error, and a document that parses but is not an object, such
    // as an array or a number. The message carries the parser's text in the first case and "not an
    // object" in the second.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return fail(QStringLiteral("%1: a JSON object is expected (%2)")
                        .arg(source, error.error != QJsonParseError::NoError ? error.errorString()
                                                                             : QStringLiteral("not an object")),
                    2);
    *object = document.object();
    return 0;
}

// Checks arguments and the JSON before any network contact, then logs in, reads the device's
// current clock record, lays the JSON fields over it and asks the device to check the result
// without applying it. Usage and input errors exit with 2; an invalid record or a device failure
// exits with 1.
int runCheck(const Args &args)
{
    const int count = args.positionalCount();
    if (count < 1 || count > 3)
        return fail(QStringLiteral("usage: orknetctl check time [HOST[:PORT]] [FILE]"), 2);
    const QString type = args.positional(0);
    // The type word is accepted as time or as 2. Anything else fails before any input is read.
    if (type != QLatin1String("time") && type != QLatin1String("2"))
        return fail(QStringLiteral("'%1' cannot be checked: the device checks the clock (time) only").arg(type), 2);
    // As for set: with $ORKNET_HOST set, a single word after TYPE is the FILE.
    const bool fileLast = count == 3 || (count == 2 && qEnvironmentVariableIsSet("ORKNET_HOST"));
    QJsonObject request;
    // For "check time cam file.json" (count 3), the file is the last positional. For "check time
    // cam" (count 2) without $ORKNET_HOST, cam is the host and the JSON comes from standard input.
    // With $ORKNET_HOST set, cam is the file.
    if (const int status = readObject(fileLast ? args.positional(count - 1) : QStringLiteral("-"), &request))
        return status;
    // The clock's record kind gives the field layout for both JSON conversions below and for the
    // JSON printed back.
    const ZARIRI::Params::RecordKind &kind = *ZARIRI::Params::findType(ORKNET_CFG_TIME)->kind;
    ParamTime record{};
    // This first conversion goes into a zero-filled record only to validate the JSON, so bad
    // fields exit with 2 before logging in. The device's read below overwrites these values.
    const QString error = Json::FromJson(kind, request, reinterpret_cast<uint8_t *>(&record), sizeof record);
    if (!error.isEmpty())
        return fail(error, 2);

    DeviceSession session;
    // The host sits at positional 1. When positional 1 is already the file, index 2 points past
    // the positionals.
    if (const int status = session.open(args, deviceAddress(args, fileLast && count == 2 ? 2 : 1)))
        return status;
    // Fields the JSON leaves out are the device's own.
    const uint32_t size = sizeof record;
    // The read fills the record with the device's current values. size carries the record's byte
    // count.
    const int32_t read = ORKNET_GetServerConfig(session.handle(), ORKNET_CFG_TIME, &record, &size, 0);
    if (read != ORKNET_OK)
        return failResult(QStringLiteral("reading the clock before the check failed: %1").arg(describeResult(read)),
                          read);
    // The second conversion lays the request's fields over the device's values. Its error is not
    // checked because the same JSON already converted cleanly above.
    Json::FromJson(kind, request, reinterpret_cast<uint8_t *>(&record), sizeof record);
    uint32_t describe = 0;
    // describe receives the device's number for the field at fault. The record is turned into JSON
    // after the call, so the output shows it as it stands after the check.
    const int32_t result = ORKNET_CheckParam(session.handle(), ORKNET_CFG_TIME, &record, &size, 0, &describe);
    const QJsonObject checked = Json::ToJson(kind, reinterpret_cast<const uint8_t *>(&record), sizeof record);
    // A positive result is the device's verdict that the record is invalid. It exits with 1, and
    // the named error carries the code, the field number and the record. Other non-OK results are
    // reported below as a failed call.
    if (result > 0)
        return failNamed(QStringLiteral("the device finds the clock record invalid: %1, field %2 (its numbering)")
                             .arg(describeResult(result))
                             .arg(describe),
                         QStringLiteral("invalid"), 1,
                         QJsonObject{{QStringLiteral("code"), double(result)},
                                     {QStringLiteral("describe"), double(describe)},
                                     {QStringLiteral("record"), checked}});
    if (result != ORKNET_OK)
        return failResult(QStringLiteral("check on %1 failed: %2").arg(session.where(), describeResult(result)),
                          result);
    // describe is reported on success too, as the device returned it.
    if (args.flag(QStringLiteral("json")))
        outJson(QJsonObject{{QStringLiteral("type"), QStringLiteral("time")},
                            {QStringLiteral("valid"), true},
                            {QStringLiteral("describe"), double(describe)},
                            {QStringLiteral("record"), checked}});
    else
        out(QStringLiteral("%1 finds the clock record valid (nothing was changed)").arg(session.where()));
    return 0;
}

// ---- export ------------------------------------------------------------------------

/** The export codes a word names: a code, a type name ("video", "onvifex")
 *  or a file name ("video.def", "sysinfo.ini"). Empty for none. */
std::vector<uint32_t> codesOf(const QString &word)
{
    // Every row of the export table is tried, so one word can yield several codes. A word that
    // matches no row gives an empty list, which runExport uses to recognise the device address.
    std::vector<uint32_t> codes;
    bool isNumber = false;
    // Base 0 accepts decimal, 0x hex or leading-0 octal, so "0x10" and "16" select the same row. A
    // numeric word is matched only against codes, never against names.
    const uint code = word.toUInt(&isNumber, 0);
    for (std::size_t i = 0; i < Export::kFileCount; ++i) {
        const Export::FileRow &row = Export::kFiles[i];
        const ZARIRI::Params::TypeRow *type = ZARIRI::Params::findType(row.code);
        // The type name is the table name without its ORKNET_CFG_ prefix, lowercased:
        // ORKNET_CFG_VIDEO becomes video. A row whose code has no type entry can match only by
        // code or by file name.
        const QString typeName =
            type ? QString::fromLatin1(type->name).mid(int(qstrlen("ORKNET_CFG_"))).toLower() : QString();
        // Type names match case-insensitively and file names only exactly. A row with no file name
        // matches by code or type only.
        if (isNumber ? row.code == code
                     : (word.toLower() == typeName || (row.file && word == QLatin1String(row.file))))
            codes.push_back(row.code);
    }
    return codes;
}

/** When each file of @p codes was last written (null: not there). */
std::map<QString, QDateTime> snapshot(const std::vector<uint32_t> &codes)
{
    // Rows that write no file are skipped. Because the map is keyed by path, a code named twice
    // yields one entry. An absent file maps to a null time, which differs from any real time.
    std::map<QString, QDateTime> times;
    for (uint32_t code : codes) {
        const Export::FileRow &row = *Export::findFile(code);
        if (!row.writes())
            continue;
        const QFileInfo info(Export::filePath(row));
        times[info.filePath()] = info.exists() ? info.lastModified() : QDateTime();
    }
    return times;
}

// Collects codes from the words, picks the device and points $PUBLIC at --dir. It then runs one
// library export for all codes and decides which files were written by comparing modification
// times taken just before and just after the call.
int runExport(const Args &args)
{
    std::vector<uint32_t> codes;
    const QStringList words = args.positionals();
    QString device;
    for (int i = 0; i < words.size(); ++i) {
        const std::vector<uint32_t> named = codesOf(words[i]);
        if (!named.empty()) {
            // Codes are kept in the order named, duplicates included, and passed to the export as
            // they are.
            codes.insert(codes.end(), named.begin(), named.end());
        } else if (i == words.size() - 1) {
            device = words[i]; // the last word, when it names no record, is the device
        } else {
            return fail(QStringLiteral("'%1' is not an export code or record name (see 'orknetctl export --help')")
                            .arg(words[i]),
                        2);
        }
    }
    // With no device word, $ORKNET_HOST is used, even if it is unset. Whatever results goes to
    // session.open.
    if (device.isEmpty())
        device = qEnvironmentVariable("ORKNET_HOST");
    // When no record is named, every table row that writes a file is exported.
    if (codes.empty()) {
        for (std::size_t i = 0; i < Export::kFileCount; ++i) {
            if (Export::kFiles[i].writes())
                codes.push_back(Export::kFiles[i].code);
        }
    }
    if (args.flag(QStringLiteral("dir"))) {
        const QString dir = args.option(QStringLiteral("dir"));
        // --dir given without a value, or with an empty one, exits with 2. The path is made
        // absolute so the working directory does not change where the library writes.
        if (dir.isEmpty())
            return fail(QStringLiteral("--dir takes a folder"), 2);
        // The library exports below $PUBLIC/Documents.
        qputenv("PUBLIC", QFileInfo(dir).absoluteFilePath().toLocal8Bit());
    }
    // --extended-rtmp passes selector 1 to the export, otherwise 0.
    const uint32_t selector = args.flag(QStringLiteral("extended-rtmp")) ? 1 : 0;

    DeviceSession session;
    if (const int status = session.open(args, device))
        return status;
    // The first snapshot is taken after login, right before the export, so only the export's own
    // writes show up as changes.
    const std::map<QString, QDateTime> before = snapshot(codes);
    const int32_t result = ORKNET_ExportParam(session.handle(), codes.data(), uint32_t(codes.size()), 0, selector);
    QStringList written, notWritten;
    // Both snapshots come from the same codes and rows, so they share keys and before.at always
    // finds its entry. A file counts as written only if it exists afterwards and its time differs,
    // including a file that did not exist before.
    for (const auto &file : snapshot(codes)) {
        const bool changed = file.second.isValid() && file.second != before.at(file.first);
        (changed ? written : notWritten) << file.first;
    }
    const bool json = args.flag(QStringLiteral("json"));
    // In text mode the written paths are printed even when the export then fails, so a partial
    // export is still listed.
    if (!json) {
        for (const QString &path : written)
            out(path);
    }
    // A file error lists the paths whose time did not change, under the result's name, with the
    // written paths as the JSON detail. It exits with 1.
    if (result == ORKNET_ERR_FILE)
        return failNamed(QStringLiteral("export from %1: these files could not be written: %2")
                             .arg(session.where(), notWritten.join(QStringLiteral(", "))),
                         resultName(result), 1, QJsonObject{{QStringLiteral("written"), QJsonArray::fromStringList(written)}});
    // Any other failure reports how many files had changed before it.
    if (result != ORKNET_OK)
        return failResult(QStringLiteral("export from %1 failed after %2 files: %3")
                              .arg(session.where())
                              .arg(written.size())
                              .arg(describeResult(result)),
                          result);
    if (json)
        outJson(QJsonObject{{QStringLiteral("host"), session.host()},
                            {QStringLiteral("port"), session.port()},
                            {QStringLiteral("folder"), Export::productFolder()},
                            {QStringLiteral("files"), QJsonArray::fromStringList(written)}});
    else
        out(QStringLiteral("exported %1 files from %2 below %3").arg(written.size()).arg(session.where(),
                                                                                      Export::productFolder()));
    return 0;
}

// Lists the record names of the rows that write files, in table order, in the same lowercased form
// codesOf accepts.
QStringList exportNames()
{
    QStringList names;
    for (std::size_t i = 0; i < Export::kFileCount; ++i) {
        if (Export::kFiles[i].writes())
            names << QString::fromLatin1(ZARIRI::Params::findType(Export::kFiles[i].code)->name)
                         .mid(int(qstrlen("ORKNET_CFG_")))
                         .toLower();
    }
    return names;
}

} // namespace

// Registers check with its summary, usage, help text, login options, exit-status text, example and
// runCheck. Its name list holds only time, the one type runCheck takes.
ORKNETCTL_COMMAND({QStringLiteral("check"), QStringLiteral("have a device check a clock record without setting it"),
                   QStringLiteral("time [HOST[:PORT]] [FILE]"),
                   QStringLiteral("Reads a JSON object from FILE (or standard input, or '-') in the shape that\n"
                                  "'orknetctl get time' prints; fields it leaves out are the device's own. The\n"
                                  "device checks the record and applies nothing. A record the device finds\n"
                                  "invalid is an error that names the device's code and its number for the\n"
                                  "field at fault. The clock is the only record a device checks.\n\n"
                                  "With $ORKNET_HOST set, a single word after time is the FILE."),
                   loginOptions(),
                   QStringLiteral("0 when the device finds the record valid; 1 when it finds it\n"
                                  "invalid or cannot be reached; 2 for bad arguments or input."),
                   {QStringLiteral("echo '{\"day\": 31}' | orknetctl check time 192.168.1.64 -u admin")},
                   runCheck, [] { return QStringList{QStringLiteral("time")}; }, true});

// Registers export with --dir and --extended-rtmp added to the login options, with runExport as
// the runner and exportNames as the name list.
ORKNETCTL_COMMAND({QStringLiteral("export"), QStringLiteral("export a device's parameters to files"),
                   QStringLiteral("[CODE|NAME...] [HOST[:PORT]]"),
                   QStringLiteral("Fetches the records named (export codes, record names such as video or\n"
                                  "onvifex, or file names such as video.def; every record the export knows\n"
                                  "when none is named) and writes each to its file: sys.def (the device's\n"
                                  "name), sysinfo.ini (its ONVIF identity) and one NAME.def per record. The\n"
                                  "files go to Quorvel/devConfigFile/000 (sysinfo.ini to .../fixed) in\n"
                                  "$PUBLIC/Documents, else in your documents folder; --dir DIR takes DIR as\n"
                                  "$PUBLIC. Prints each file written."),
                   loginOptions()
                       << QCommandLineOption(QStringLiteral("dir"), QStringLiteral("export below DIR/Documents"),
                                             QStringLiteral("DIR"))
                       << QCommandLineOption(QStringLiteral("extended-rtmp"),
                                             QStringLiteral("export the extended RTMP record as rtmp.def")),
                   QStringLiteral("0 when every record was written; 1 when the device cannot be\n"
                                  "reached or fails, or a file could not be written; 2 for bad arguments."),
                   {QStringLiteral("orknetctl export 192.168.1.64 -u admin --dir /tmp/cam"),
                    QStringLiteral("orknetctl export video onvifex 192.168.1.64 -u admin")},
                   runExport, exportNames});
