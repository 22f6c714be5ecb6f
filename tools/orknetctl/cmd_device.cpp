// orknetctl reboot, reset, ptz, sd-format, user, voice-file, https-file,
// preset, tour, track, ftp-test, smtp-test, relay-test, upload, download:
// the device operations, one request each.

#include "cli.h"

#include <orknet/orknet.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace orknetctl;

namespace {

// ---- arguments -------------------------------------------------------------------

/** The device of a command whose own positionals are the first @p fixed:
 *  one more word is HOST[:PORT], else $ORKNET_HOST. 0 or the exit status. */
int deviceAfter(const Args &args, int fixed, const QString &usage, QString *device)
{
    // Accepts exactly fixed or fixed + 1 positionals, and the extra one is the device. With fixed
    // 2, "preset del 3" is allowed and so is "preset del 3 HOST". Four words print the usage and
    // exit with status 2 before any login.
    if (args.positionalCount() < fixed || args.positionalCount() > fixed + 1)
        return fail(QStringLiteral("usage: orknetctl %1").arg(usage), 2);
    *device = deviceAddress(args, fixed);
    return 0;
}

/** @p text as a number from @p min to @p max; false (after saying why) otherwise. */
bool number(const QString &text, const QString &what, qint64 min, qint64 max, qint64 *value)
{
    // Base 0 reads numbers the C way: "0x1F" gives 31 and "010" gives 8. Text that does not parse
    // leaves ok false, so the range check below is never passed and the message names the text as
    // typed.
    bool ok = false;
    *value = text.toLongLong(&ok, 0);
    if (ok && *value >= min && *value <= max)
        return true;
    // The status that fail returns is dropped here. Callers see false and return 2 themselves, so
    // every bad number exits with 2 and nothing is sent.
    fail(QStringLiteral("%1 takes a number from %2 to %3, not '%4'").arg(what).arg(min).arg(max).arg(text), 2);
    return false;
}

/** The value of option @p name as a number (@p fallback when not given). */
bool optionNumber(const Args &args, const QString &name, qint64 min, qint64 max, qint64 fallback, qint64 *value)
{
    *value = fallback;
    // When the option is absent, the fallback is kept without a range check. A fallback outside
    // [min, max], such as the -1 of --id or the 0 of --port, can therefore only mean "not given".
    // Example: --seconds 0 fails because min is 1, while no --seconds at all leaves 10.
    return !args.flag(name) || number(args.option(name), QStringLiteral("--") + name, min, max, value);
}

/** A secret for the device from option @p name, else $@p variable; empty
 *  (after saying why) when neither is given. */
int secret(const Args &args, const QString &name, const char *variable, QByteArray *value)
{
    // The option wins over the variable. An option given empty, or a variable set to the empty
    // string, counts as given and yields an empty secret. Only when neither exists does this fail,
    // with status 2, before any login.
    const QString text = args.flag(name) ? args.option(name) : qEnvironmentVariable(variable);
    if (!args.flag(name) && !qEnvironmentVariableIsSet(variable))
        return fail(QStringLiteral("give --%1 (or set %2); nothing was sent").arg(name, QLatin1String(variable)), 2);
    *value = text.toUtf8();
    return 0;
}

// A function builds the option, so each command's option list gets its own copy. voice-file,
// https-file and upload add it, and sendFile reads it through optionNumber.
QCommandLineOption portOption()
{
    return QCommandLineOption(QStringLiteral("port"),
                              QStringLiteral("TCP port to send the file to (default: the\nsession's HTTP port)"),
                              QStringLiteral("N"));
}

// ---- running an operation ----------------------------------------------------------

/** Why an operation's result is not success, in words. */
QString why(int32_t result)
{
    // Positive codes, and negative codes that resultName cannot name, are worded as the device's
    // refusal. Negative codes with a known name are described on their own, without that prefix.
    if (result > 0 || (result < 0 && resultName(result) == QLatin1String("unknown_code")))
        return QStringLiteral("the device refused it: %1").arg(describeResult(result));
    return describeResult(result);
}

/** What a command says it did, given the device's HOST:PORT. */
using Done = std::function<QString(const QString &where)>;

/**
 * Logs in to @p device, runs @p call with the session's handle, and says what
 * was done: @p done as text, or a JSON object of the operation, the device
 * and @p extra. A refusal exits with status 1 and the device's code in the
 * error.
 */
int runOperation(const Args &args, const QString &device, const QString &operation,
                 const std::function<int32_t(ORKNET_HANDLE)> &call, const Done &done,
                 QJsonObject extra = QJsonObject())
{
    // The session lives until runOperation returns, so the handle given to call stays open for the
    // whole call. When open fails it reports the failure itself, and its status is passed through
    // unchanged.
    DeviceSession session;
    if (const int status = session.open(args, device))
        return status;
    // The operation runs once, with no retry. Any result other than ORKNET_OK goes to failResult,
    // which carries the code so that the exit status and the error reflect it.
    const int32_t result = call(session.handle());
    if (result != ORKNET_OK)
        return failResult(QStringLiteral("%1 on %2 failed: %3").arg(operation, session.where(), why(result)), result);
    // extra arrives by value, so adding keys here cannot change the caller's object. The four
    // fixed keys replace any keys of the same name that the caller put in.
    if (args.flag(QStringLiteral("json"))) {
        extra.insert(QStringLiteral("operation"), operation);
        extra.insert(QStringLiteral("host"), session.host());
        extra.insert(QStringLiteral("port"), session.port());
        // This line is reached only after ORKNET_OK, so "result" always holds the name of the
        // success code.
        extra.insert(QStringLiteral("result"), resultName(result));
        outJson(extra);
    } else {
        // done is called only on success and only in text mode, and it gets the session's
        // HOST:PORT to fill in.
        out(done(session.where()));
    }
    return 0;
}

/** A command without arguments of its own: [HOST[:PORT]]. */
std::function<int(const Args &)> simple(const QString &name, const std::function<int32_t(ORKNET_HANDLE)> &call,
                                        const QString &done)
{
    // The lambda captures name, call and done by value, because the returned function outlives
    // this call and runs later, each time the command is invoked.
    return [=](const Args &args) {
        QString device;
        if (const int status = deviceAfter(args, 0, name + QStringLiteral(" [HOST[:PORT]]"), &device))
            return status;
        // done holds a %1 that is filled with the device's HOST:PORT. For example, "%1 is
        // restarting" becomes "HOST:PORT is restarting".
        return runOperation(args, device, name, call, [done](const QString &where) { return done.arg(where); });
    };
}

// ---- the terminal ---------------------------------------------------------------------

/** Asks @p question on the terminal: 1 for "y" or "yes", 0 for another
 *  answer, -1 when there is no terminal to ask on. */
int confirm(const QString &question)
{
#ifndef _WIN32
    // The controlling terminal is opened directly, so the question still reaches the user when
    // standard input or output is piped. O_NOCTTY stops the open from making a new controlling
    // terminal, and O_CLOEXEC keeps the descriptor out of child processes.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return -1;
    const QByteArray prompt = question.toLocal8Bit();
    // A short or failed write clears ok. That skips the read loop and leaves the answer empty, so
    // the result is 0 (not confirmed), not -1.
    bool ok = ::write(tty, prompt.constData(), size_t(prompt.size())) == prompt.size();
    QByteArray answer;
    char c = 0;
    // Input is read one byte at a time until a newline, a carriage return, end of input or 64
    // bytes. The answer kept is never longer than 64 bytes, whatever is typed.
    while (ok && ::read(tty, &c, 1) == 1 && c != '\n' && c != '\r' && answer.size() < 64)
        answer.append(c);
    ::close(tty);
    // Trimming and lower-casing make " YES " count as yes. "ye" and "yes please" count as no.
    answer = answer.trimmed().toLower();
    return answer == "y" || answer == "yes" ? 1 : 0;
#else
    // On Windows nothing is asked and -1 is always returned, so sd-format there needs --yes.
    Q_UNUSED(question);
    return -1;
#endif
}

// ---- reboot, reset, PTZ, SD card, tests ---------------------------------------------

int runReset(const Args &args)
{
    // reset takes no positional of its own. All ids come from the repeatable --module and --filter
    // options, and an optional device word may follow.
    QString device;
    if (const int status = deviceAfter(args, 0, QStringLiteral("reset [HOST[:PORT]] [--module ID]... "
                                                               "[--filter ID]... [--no-reboot]"),
                                       &device))
        return status;
    // Index 0 holds the --module ids and index 1 the --filter ids, matching names and json. The
    // loop fills each pair from the same option, so lists and json always hold the same ids in the
    // same order.
    std::vector<int32_t> lists[2];
    const QString names[2] = {QStringLiteral("module"), QStringLiteral("filter")};
    QJsonArray json[2];
    for (int i = 0; i < 2; ++i) {
        for (const QString &value : args.options(names[i])) {
            // Each option value can be a comma list, and empty parts are dropped. "--module 1,,2
            // --module 5" gives 1, 2, 5. One bad id stops the command with status 2 before the
            // login.
            for (const QString &id : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                qint64 n = 0;
                if (!number(id.trimmed(), QStringLiteral("--") + names[i], INT32_MIN, INT32_MAX, &n))
                    return 2;
                lists[i].push_back(int32_t(n));
                // JSON numbers are doubles, and every int32 id fits in one exactly.
                json[i].append(double(n));
            }
        }
    }
    // This is a uint32_t because ToDefaultParamEx takes the flag as a number: 1 asks for a reboot
    // and 0 does not.
    const uint32_t reboot = args.flag(QStringLiteral("no-reboot")) ? 0 : 1;
    // all is true only when neither --module nor --filter was given.
    const bool all = lists[0].empty() && lists[1].empty();
    // The lambdas take lists, all and reboot by reference. runOperation calls them before runReset
    // returns, so those locals are still alive.
    return runOperation(
        args, device, QStringLiteral("reset"),
        [&](ORKNET_HANDLE h) {
            // The plain call is used only for a full reset with a reboot. --no-reboot without ids
            // still goes through ToDefaultParamEx, with two empty lists and reboot 0.
            if (all && reboot)
                return ORKNET_ToDefaultParam(h);
            return ORKNET_ToDefaultParamEx(h, lists[0].data(), uint32_t(lists[0].size()), lists[1].data(),
                                           uint32_t(lists[1].size()), reboot);
        },
        [&](const QString &where) {
            return QStringLiteral("%1: defaults restored for %2%3")
                .arg(where, all ? QStringLiteral("every module") : QStringLiteral("the modules asked for"),
                     reboot ? QStringLiteral("; the device is restarting") : QString());
        },
        QJsonObject{{QStringLiteral("modules"), json[0]},
                    {QStringLiteral("filters"), json[1]},
                    {QStringLiteral("reboot"), bool(reboot)}});
}

int runPtz(const Args &args)
{
    // The usage names both forms. Which one applies is decided from the positional count alone,
    // just below.
    const QString usage = QStringLiteral("ptz CMD [DATA1 DATA2] [HOST[:PORT]]");
    // CMD, CMD HOST, CMD DATA1 DATA2, CMD DATA1 DATA2 HOST
    const int fixed = args.positionalCount() >= 3 ? 3 : 1;
    // fixed is 3 when there are at least three positionals, else 1. Traces: "ptz 3 HOST" gives
    // fixed 1 with HOST as the device; "ptz 3 4 5 HOST" gives fixed 3; "ptz 3 4" gives fixed 1, so
    // deviceAfter takes "4" as the device.
    QString device;
    if (const int status = deviceAfter(args, fixed, usage, &device))
        return status;
    // The record is value-initialised, so every field of PtzControlRecord not set below is zero.
    PtzControlRecord record{};
    // DATA1 and DATA2 stay 0 when only CMD is given, because the loop then parses a single value.
    qint64 values[3] = {0, 0, 0};
    const char *const what[3] = {"CMD", "DATA1", "DATA2"};
    for (int i = 0; i < fixed; ++i) {
        // The 0 to 255 range makes the uint8_t casts below lossless. The message names the value
        // as CMD, DATA1 or DATA2 through the what table.
        if (!number(args.positional(i), QLatin1String(what[i]), 0, 255, &values[i]))
            return 2;
    }
    record.command = uint8_t(values[0]);
    record.data1 = uint8_t(values[1]);
    record.data2 = uint8_t(values[2]);
    return runOperation(args, device, QStringLiteral("ptz"),
                        [&](ORKNET_HANDLE h) { return ORKNET_PTZControl(h, &record); },
                        [&](const QString &where) {
                            return QStringLiteral("sent PTZ command %1 (data %2, %3) to %4")
                                .arg(record.command)
                                .arg(record.data1)
                                .arg(record.data2)
                                .arg(where);
                        },
                        QJsonObject{{QStringLiteral("command"), record.command},
                                    {QStringLiteral("data1"), record.data1},
                                    {QStringLiteral("data2"), record.data2}});
}

int runSdFormat(const Args &args)
{
    QString device;
    if (const int status = deviceAfter(args, 0, QStringLiteral("sd-format [HOST[:PORT]] [--yes]"), &device))
        return status;
    // --yes skips the question entirely, which is the only way through when there is no terminal.
    if (!args.flag(QStringLiteral("yes"))) {
        // When device is empty the question says "the device" instead of an address.
        const int answer = confirm(QStringLiteral("Format the SD card of %1? Everything on it is lost. Type yes to "
                                                  "go on: ")
                                       .arg(device.isEmpty() ? QStringLiteral("the device") : device));
        // -1 means there is no terminal. The command exits with status 2 and never logs in, the
        // same as for bad arguments.
        if (answer < 0)
            return fail(QStringLiteral("sd-format asks before it formats, and there is no terminal to ask on: give "
                                       "--yes; nothing was sent"),
                        2);
        // Any answer other than yes exits with status 1 and the name "cancelled", before a session
        // is opened.
        if (answer == 0)
            return failNamed(QStringLiteral("not confirmed: the SD card was not formatted"), QStringLiteral("cancelled"),
                             1);
    }
    // The login inside runOperation happens only after yes or --yes, so a declined format never
    // touches the device.
    return runOperation(args, device, QStringLiteral("sd-format"),
                        [](ORKNET_HANDLE h) { return ORKNET_FormatSDCard(h, 0); },
                        [](const QString &where) { return QStringLiteral("formatted the SD card of %1").arg(where); });
}

int runRelayTest(const Args &args)
{
    QString device;
    if (const int status = deviceAfter(args, 0, QStringLiteral("relay-test [HOST[:PORT]] [--seconds N | --off]"),
                                       &device))
        return status;
    const bool off = args.flag(QStringLiteral("off"));
    // The clash is checked before --seconds is parsed, so "--off --seconds x" reports the clash,
    // not the bad number.
    if (off && args.flag(QStringLiteral("seconds")))
        return fail(QStringLiteral("--seconds and --off exclude each other"), 2);
    qint64 seconds = 0;
    // --seconds is parsed even with --off; it is then absent and stays 10. The INT32_MAX ceiling
    // keeps the uint32_t cast below exact.
    if (!optionNumber(args, QStringLiteral("seconds"), 1, INT32_MAX, 10, &seconds))
        return 2;
    // ORKNET_RelayDeactivateTest takes only the handle, so it can be passed as it is to
    // runOperation's std::function parameter.
    if (off)
        return runOperation(args, device, QStringLiteral("relay-test"), ORKNET_RelayDeactivateTest,
                            [](const QString &where) {
                                return QStringLiteral("switched the relay test of %1 off").arg(where);
                            },
                            QJsonObject{{QStringLiteral("state"), QStringLiteral("off")}});
    return runOperation(
        args, device, QStringLiteral("relay-test"),
        [&](ORKNET_HANDLE h) { return ORKNET_RelayActiveTest(h, uint32_t(seconds)); },
        [&](const QString &where) { return QStringLiteral("switched the relay of %1 on for %2 s").arg(where).arg(seconds); },
        QJsonObject{{QStringLiteral("state"), QStringLiteral("on")}, {QStringLiteral("seconds"), double(seconds)}});
}

/** preset del ID, tour del ID, track del ID: the id goes in byte @p offset of the record. */
std::function<int(const Args &)> itemDelete(const QString &item, int offset,
                                            int32_t(ORKNET_CALL *call)(ORKNET_HANDLE, const void *))
{
    // The lambda captures item, offset and call by value. offset is 5 for preset and 4 for tour
    // and track, as registered below.
    return [=](const Args &args) {
        QString device;
        // The count check comes first, so a missing ID prints the usage. With the right count, a
        // word other than del is named in the error.
        if (const int status = deviceAfter(args, 2, item + QStringLiteral(" del ID [HOST[:PORT]]"), &device))
            return status;
        if (args.positional(0) != QLatin1String("del"))
            return fail(QStringLiteral("unknown action '%1': %2 knows 'del'").arg(args.positional(0), item), 2);
        qint64 id = 0;
        // The id must fit the single byte it is stored in.
        if (!number(args.positional(1), QStringLiteral("ID"), 0, 255, &id))
            return 2;
        // A zeroed 64-byte block stands for the record, and only the byte at offset is set.
        // "preset del 2" puts 2 at byte 5 and leaves the other 63 bytes zero.
        uint8_t record[64] = {};
        record[offset] = uint8_t(id);
        // The operation is named "preset del", "tour del" or "track del" in both errors and JSON.
        return runOperation(args, device, item + QStringLiteral(" del"),
                            [&](ORKNET_HANDLE h) { return call(h, record); },
                            [&](const QString &where) {
                                return QStringLiteral("deleted %1 %2 of %3").arg(item).arg(id).arg(where);
                            },
                            QJsonObject{{QStringLiteral("id"), double(id)}});
    };
}

// ---- user accounts -----------------------------------------------------------------------

/** The accounts of the device (ORKNET_CFG_USER). */
int32_t readUsers(ORKNET_HANDLE handle, ParamUser *users)
{
    // size tells GetServerConfig how large the buffer is. The whole block is cleared first, so
    // entries the device does not fill read as unused with empty names.
    const uint32_t size = sizeof *users;
    *users = ParamUser();
    // The result is returned unchanged. runUserList and the add path of runUser each check it and
    // stop on anything but ORKNET_OK.
    return ORKNET_GetServerConfig(handle, ORKNET_CFG_USER, users, &size, 0);
}

/** Copies @p text into the field @p field of @p width bytes; false (after
 *  saying why) when it does not fit with its final zero byte. */
bool intoField(const QByteArray &text, const QString &what, char *field, size_t width)
{
    // The field keeps a final zero byte, so a 16-byte field takes at most 15 bytes. A zero byte
    // inside the text would end it early in a zero-terminated field. The comma operator returns
    // false after fail prints the message.
    if (size_t(text.size()) >= width || text.contains('\0'))
        return fail(QStringLiteral("%1 has at most %2 bytes").arg(what).arg(width - 1), 2), false;
    // Clearing the whole field first leaves no old bytes after the copied text.
    std::memset(field, 0, width);
    std::memcpy(field, text.constData(), size_t(text.size()));
    return true;
}

// The list opens its own session instead of using runOperation, because it prints the accounts
// rather than a done message.
int runUserList(const Args &args, const QString &device)
{
    DeviceSession session;
    if (const int status = session.open(args, device))
        return status;
    ParamUser users;
    const int32_t result = readUsers(session.handle(), &users);
    if (result != ORKNET_OK)
        return failResult(QStringLiteral("reading the accounts of %1 failed: %2").arg(session.where(), why(result)),
                          result);
    QJsonArray list;
    QStringList lines;
    // The loop scans eight entries. The id shown is the entry's index, which is the same number
    // that runUser's add path picks or takes from --id.
    for (int i = 0; i < 8; ++i) {
        const ParamUserEntry &e = users.entries[i];
        // An entry is listed only when it is marked used and its name is not empty.
        if (!e.used || !e.name[0])
            continue;
        // strnlen stops at the end of the field, so a name that fills the field without a final
        // zero is still read within bounds.
        const QString name = QString::fromUtf8(e.name, int(strnlen(e.name, sizeof e.name)));
        list.append(QJsonObject{{QStringLiteral("id"), i}, {QStringLiteral("name"), name},
                                {QStringLiteral("group"), e.groupid}});
        // The width -32 left-aligns the name in 32 columns, so the group column lines up for names
        // of up to 32 characters.
        lines << QStringLiteral("%1  %2  group %3").arg(i).arg(name, -32).arg(e.groupid);
    }
    // --json prints one object with the host, the port and the list. Text mode prints one line per
    // account, or "(no accounts)".
    if (args.flag(QStringLiteral("json")))
        outJson(QJsonObject{{QStringLiteral("host"), session.host()},
                            {QStringLiteral("port"), session.port()},
                            {QStringLiteral("users"), list}});
    else
        out(lines.isEmpty() ? QStringLiteral("(no accounts)") : lines.join(QLatin1Char('\n')));
    return 0;
}

int runUser(const Args &args)
{
    const QString usage = QStringLiteral("user add|edit|del NAME [HOST[:PORT]] | user list [HOST[:PORT]]");
    // The first positional chooses the path. list takes no name, so it takes one or two
    // positionals; the other actions take two or three.
    const QString action = args.positional(0);
    QString device;
    if (action == QLatin1String("list")) {
        if (const int status = deviceAfter(args, 1, usage, &device))
            return status;
        return runUserList(args, device);
    }
    // An unknown action is caught before the count check, so it gets the full usage text and
    // status 2.
    if (action != QLatin1String("add") && action != QLatin1String("edit") && action != QLatin1String("del"))
        return fail(QStringLiteral("usage: orknetctl %1").arg(usage), 2);
    if (const int status = deviceAfter(args, 2, usage, &device))
        return status;
    const QByteArray name = args.positional(1).toUtf8();
    UserEntryRecord record{};
    // Length is checked before emptiness. An empty name passes intoField and is refused just
    // below, still before any login.
    if (!intoField(name, QStringLiteral("the account name"), record.name, sizeof record.name))
        return 2;
    if (name.isEmpty())
        return fail(QStringLiteral("the account name is empty"), 2);
    // del sends only the name field of the record. Group and passwords are never read, so del
    // needs no secret.
    if (action == QLatin1String("del"))
        return runOperation(args, device, QStringLiteral("user del"),
                            [&](ORKNET_HANDLE h) { return ORKNET_DelUser(h, record.name); },
                            [&](const QString &where) {
                                return QStringLiteral("deleted the account '%1' of %2").arg(QString::fromUtf8(name), where);
                            },
                            QJsonObject{{QStringLiteral("name"), QString::fromUtf8(name)}});

    // id -1 means "not given": the range 0 to 7 can never produce it, and the add path then
    // searches for a free entry.
    qint64 group = 1, id = -1;
    if (!optionNumber(args, QStringLiteral("group"), 0, 255, 1, &group)
        || !optionNumber(args, QStringLiteral("id"), 0, 7, -1, &id))
        return 2;
    // The 0 to 255 range of --group makes this cast exact.
    record.groupid = uint8_t(group);
    QByteArray newPassword, oldPassword;
    // add and edit both need the new password. A missing one exits with status 2 before any login.
    if (const int status = secret(args, QStringLiteral("new-password"), "ORKNET_NEW_PASSWORD", &newPassword))
        return status;
    if (!intoField(newPassword, QStringLiteral("the new password"), record.password, sizeof record.password))
        return 2;
    const bool add = action == QLatin1String("add");
    // Only edit reads the old password. For add, old_password stays zero from the record's
    // initialisation.
    if (!add) {
        if (const int status = secret(args, QStringLiteral("old-password"), "ORKNET_OLD_PASSWORD", &oldPassword))
            return status;
        if (!intoField(oldPassword, QStringLiteral("the old password"), record.old_password,
                       sizeof record.old_password))
            return 2;
    }
    // The QByteArray copies are overwritten once they have been copied into the record. The record
    // itself is cleared after the operation.
    newPassword.fill('\0');
    oldPassword.fill('\0');
    const QString who = QString::fromUtf8(name);
    // The lambda captures record, add and id by reference. The search below can change id while
    // runOperation runs.
    auto call = [&](ORKNET_HANDLE h) -> int32_t {
        if (!add)
            return ORKNET_ModUser(h, &record);
        if (id < 0) {
            // The first account id the device does not use.
            ParamUser users;
            // The accounts are read over the same session and handle as the add, so no second
            // login is made.
            const int32_t read = readUsers(h, &users);
            if (read != ORKNET_OK)
                return read;
            // An entry is free only when it is unused and has no name. With entries 0 to 2 taken,
            // id becomes 3. When all eight are taken the result is ORKNET_ERR_FAILED, reported as
            // a failed "user add".
            for (int i = 0; i < 8 && id < 0; ++i) {
                if (!users.entries[i].used && !users.entries[i].name[0])
                    id = i;
            }
            if (id < 0)
                return ORKNET_ERR_FAILED;
        }
        return ORKNET_AddUser(h, &record, uint32_t(id));
    };
    // add and edit differ only in the operation name and the wording of the message. Both report
    // the name and the group in JSON.
    const int status = runOperation(args, device, add ? QStringLiteral("user add") : QStringLiteral("user edit"), call,
                                    [&](const QString &where) {
                                        return (add ? QStringLiteral("added the account '%1' (group %2) to %3")
                                                    : QStringLiteral("changed the account '%1' (group %2) of %3"))
                                            .arg(who, QString::number(group), where);
                                    },
                                    QJsonObject{{QStringLiteral("name"), who}, {QStringLiteral("group"), double(group)}});
    // The record's passwords are cleared on success and on failure alike, because runOperation
    // returns in both cases.
    std::memset(&record, 0, sizeof record);
    return status;
}

// ---- files -----------------------------------------------------------------------------

/** Reads @p path whole; 0 or the exit status. */
int readFile(const QString &path, QByteArray *content)
{
    // The whole file is read into memory. A file that cannot be opened exits with status 2 and the
    // reason QFile gives.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()), 2);
    *content = file.readAll();
    return 0;
}

/** The largest text file sent: a text POST is one request of at most 65536
 *  bytes, headers included (the library refuses one that does not fit; a
 *  long file name leaves a little less room). */
constexpr int kTextLimit = 65536 - 1024;

using FilePost = int32_t (*)(ORKNET_HANDLE, const QByteArray &, const QByteArray &, uint32_t);

/** upload FILE, voice-file add FILE, https-file add FILE: @p post sends the
 *  content under the name (--name, else FILE's own name) to the port. */
int sendFile(const Args &args, int fixed, const QString &usage, const QString &operation, bool text, FilePost post)
{
    // All checks in sendFile run before the login, so any refusal here means nothing was sent.
    QString device;
    if (const int status = deviceAfter(args, fixed, usage, &device))
        return status;
    // The file is the last fixed positional: positional 0 for upload (fixed 1), and positional 1
    // for voice-file add and https-file add (fixed 2, after the action word).
    const QString path = args.positional(fixed - 1);
    QByteArray content;
    if (const int status = readFile(path, &content))
        return status;
    // The text checks apply only when text is true, so only to voice and HTTPS files.
    if (text && content.contains('\0'))
        return fail(QStringLiteral("%1 holds a zero byte: the device takes this file as text, up to its first zero "
                                   "byte; nothing was sent").arg(path),
                    2);
    // kTextLimit is 64512 bytes. A 70000-byte certificate is refused here with its size in the
    // message.
    if (text && content.size() > kTextLimit)
        return fail(QStringLiteral("%1 has %2 bytes: the device takes text files of at most %3 bytes; nothing was "
                                   "sent")
                        .arg(path)
                        .arg(content.size())
                        .arg(kTextLimit),
                    2);
    // Without --name, the file is sent under the last part of its path: "certs/server.pem" goes as
    // "server.pem". A path ending in a slash gives an empty name, which is refused below.
    const QByteArray name = args.option(QStringLiteral("name"), QFileInfo(path).fileName()).toUtf8();
    if (name.isEmpty())
        return fail(QStringLiteral("the file name on the device is empty"), 2);
    qint64 port = 0;
    // port stays 0 without --port. Because 0 lies outside the accepted 1 to 65535, post can only
    // receive it when no port was given.
    if (!optionNumber(args, QStringLiteral("port"), 1, 65535, 0, &port))
        return 2;
    // The JSON adds the local path, the name on the device and the byte count to runOperation's
    // fixed keys.
    return runOperation(args, device, operation,
                        [&](ORKNET_HANDLE h) { return post(h, content, name, uint32_t(port)); },
                        [&](const QString &where) {
                            return QStringLiteral("sent %1 (%2 bytes) to %3 as '%4'")
                                .arg(path, QString::number(content.size()), where, QString::fromUtf8(name));
                        },
                        QJsonObject{{QStringLiteral("file"), path},
                                    {QStringLiteral("name"), QString::fromUtf8(name)},
                                    {QStringLiteral("bytes"), content.size()}});
}

int runUpload(const Args &args)
{
    // upload passes text as false, so any bytes are sent, zero bytes included, with no size limit
    // checked here.
    return sendFile(args, 1, QStringLiteral("upload FILE [HOST[:PORT]] [--name NAME] [--port N]"),
                    QStringLiteral("upload"), false,
                    [](ORKNET_HANDLE h, const QByteArray &content, const QByteArray &name, uint32_t port) {
                        // The content size goes in the third argument, the name in the fourth and
                        // the port in the last.
                        return ORKNET_UploadFile(h, content.constData(), uint32_t(content.size()), name.constData(),
                                                 0, port);
                    });
}

/** Splits "ACTION ARGUMENT [HOST]" commands: the action, checked against @p actions. */
bool action(const Args &args, const QString &command, const QStringList &actions)
{
    // The action must be the first positional. An unknown one prints the command's actions joined
    // with '|', for example "usage: orknetctl voice-file add|del|test ...".
    if (actions.contains(args.positional(0)))
        return true;
    fail(QStringLiteral("usage: orknetctl %1 %2 ... (see 'orknetctl %1 --help')").arg(command, actions.join(QLatin1Char('|'))),
         2);
    return false;
}

int runVoiceFile(const Args &args)
{
    if (!action(args, QStringLiteral("voice-file"), {QStringLiteral("add"), QStringLiteral("del"), QStringLiteral("test")}))
        return 2;
    const QString what = args.positional(0);
    // add is handed whole to sendFile, which does its own count check with fixed 2.
    if (what == QLatin1String("add"))
        return sendFile(args, 2, QStringLiteral("voice-file add FILE [HOST[:PORT]] [--name NAME] [--port N]"),
                        QStringLiteral("voice-file add"), true,
                        [](ORKNET_HANDLE h, const QByteArray &content, const QByteArray &name, uint32_t port) {
                            return ORKNET_AddVoiceFile(h, content.constData(), uint32_t(content.size()),
                                                       name.constData(), 0, port);
                        });
    QString device;
    // del and test share one count check: the action, one argument, and an optional device.
    if (const int status = deviceAfter(args, 2, QStringLiteral("voice-file del NAME|test ID [HOST[:PORT]]"), &device))
        return status;
    if (what == QLatin1String("test")) {
        qint64 id = 0;
        // The id may be 0 to 4294967295. qint64 holds that range, and the cast to uint32_t is
        // exact.
        if (!number(args.positional(1), QStringLiteral("ID"), 0, UINT32_MAX, &id))
            return 2;
        return runOperation(args, device, QStringLiteral("voice-file test"),
                            [&](ORKNET_HANDLE h) { return ORKNET_AlarmVoiceFileTest(h, uint32_t(id)); },
                            [&](const QString &where) { return QStringLiteral("%1 plays voice file %2").arg(where).arg(id); },
                            QJsonObject{{QStringLiteral("id"), double(id)}});
    }
    qint64 id = 0;
    // del takes the file's id from --id (0 when absent), while the name comes from the positional.
    if (!optionNumber(args, QStringLiteral("id"), 0, UINT32_MAX, 0, &id))
        return 2;
    const QByteArray name = args.positional(1).toUtf8();
    return runOperation(args, device, QStringLiteral("voice-file del"),
                        [&](ORKNET_HANDLE h) { return ORKNET_DelVoiceFile(h, name.constData(), 0, uint32_t(id)); },
                        [&](const QString &where) {
                            // Messages show the positional as typed, while the device receives its
                            // UTF-8 bytes.
                            return QStringLiteral("deleted the voice file '%1' of %2").arg(args.positional(1), where);
                        },
                        QJsonObject{{QStringLiteral("name"), args.positional(1)}, {QStringLiteral("id"), double(id)}});
}

int runHttpsFile(const Args &args)
{
    if (!action(args, QStringLiteral("https-file"), {QStringLiteral("add"), QStringLiteral("del")}))
        return 2;
    if (args.positional(0) == QLatin1String("add"))
        return sendFile(args, 2, QStringLiteral("https-file add FILE [HOST[:PORT]] [--name NAME] [--port N]"),
                        QStringLiteral("https-file add"), true,
                        [](ORKNET_HANDLE h, const QByteArray &content, const QByteArray &name, uint32_t port) {
                            // Here the size goes in the fifth argument and 0 in the third, unlike
                            // AddVoiceFile, which takes the size third.
                            return ORKNET_AddHttpsFile(h, content.constData(), 0, name.constData(),
                                                       uint32_t(content.size()), port);
                        });
    QString device;
    if (const int status = deviceAfter(args, 2, QStringLiteral("https-file del NAME [HOST[:PORT]]"), &device))
        return status;
    const QByteArray name = args.positional(1).toUtf8();
    // del sends only the name; no --id is read for HTTPS files.
    return runOperation(args, device, QStringLiteral("https-file del"),
                        [&](ORKNET_HANDLE h) { return ORKNET_DelHttpsFile(h, name.constData(), 0); },
                        [&](const QString &where) {
                            return QStringLiteral("deleted the HTTPS file '%1' of %2").arg(args.positional(1), where);
                        },
                        QJsonObject{{QStringLiteral("name"), args.positional(1)}});
}

int runDownload(const Args &args)
{
    QString device;
    if (const int status = deviceAfter(args, 1, QStringLiteral("download NAME [HOST[:PORT]] [-o FILE]"), &device))
        return status;
    const QString name = args.positional(0);
    // Without -o: the name's last part, in the current folder.
    const QString target = args.option(QStringLiteral("output"), QFileInfo(name).fileName());
    // An empty name, ".", or ".." names no file. NAME "logs/" gives an empty last part and "a/.."
    // gives "..", and both are refused with status 2 before the login. An -o with such a value is
    // refused the same way.
    if (target.isEmpty() || target == QLatin1String("..") || target == QLatin1String("."))
        return fail(QStringLiteral("'%1' names no file to write: give -o FILE").arg(name), 2);
    // The buffer has room for ORKNET_DOWNLOAD_MAX bytes. size goes in as that capacity and is used
    // afterwards as the number of bytes to write.
    std::vector<char> buffer(ORKNET_DOWNLOAD_MAX);
    uint32_t size = uint32_t(buffer.size());
    const QByteArray nameBytes = name.toUtf8();
    DeviceSession session;
    // The target is checked and the buffer allocated before the login, so a bad target costs no
    // connection.
    if (const int status = session.open(args, device))
        return status;
    const int32_t result = ORKNET_DownloadFile(session.handle(), nameBytes.constData(), 0, buffer.data(), &size, 0);
    // On failure nothing is opened or written, so an existing file at the target stays as it was.
    if (result != ORKNET_OK)
        return failResult(QStringLiteral("download of '%1' from %2 failed: %3").arg(name, session.where(), why(result)),
                          result);
    const bool toStdout = target == QLatin1String("-");
    QFile file;
    // Truncate replaces an existing file's content. The file is opened only after the download
    // call has returned ORKNET_OK.
    const bool opened = toStdout ? file.open(stdout, QIODevice::WriteOnly)
                                 : (file.setFileName(target), file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // flush is part of the check, so a write error that shows up only when the buffer is emptied
    // still fails the command.
    if (!opened || file.write(buffer.data(), qint64(size)) != qint64(size) || !file.flush())
        return fail(QStringLiteral("cannot write %1: %2").arg(toStdout ? QStringLiteral("standard output") : target,
                                                              file.errorString()));
    // With "-" no summary is printed, so standard output holds only the file's bytes.
    if (toStdout)
        return 0;
    if (args.flag(QStringLiteral("json")))
        outJson(QJsonObject{{QStringLiteral("name"), name},
                            {QStringLiteral("file"), target},
                            {QStringLiteral("bytes"), double(size)},
                            {QStringLiteral("host"), session.host()},
                            {QStringLiteral("port"), session.port()}});
    else
        out(QStringLiteral("downloaded '%1' from %2: %3 bytes to %4").arg(name, session.where()).arg(size).arg(target));
    return 0;
}

// This exit text is shared by every command whose status comes from deviceAfter, the session and
// runOperation.
const char *const kOperationExitStatus =
    "0 when the device carried it out; 1 when the device\n"
    "cannot be reached, refuses the login or refuses the operation (the error\n"
    "names the device's code); 2 for bad arguments (nothing is sent).";

} // namespace

// reboot is built by simple: no arguments of its own, with ORKNET_Reboot as the call.
ORKNETCTL_COMMAND({QStringLiteral("reboot"), QStringLiteral("reboot a device"), QStringLiteral("[HOST[:PORT]]"),
                   QStringLiteral("Logs in and asks the device to restart. The device drops every session."),
                   loginOptions(), QLatin1String(kOperationExitStatus),
                   {QStringLiteral("orknetctl reboot 192.168.1.64 -u admin")},
                   simple(QStringLiteral("reboot"), ORKNET_Reboot, QStringLiteral("%1 is restarting"))});

// reset uses the shared exit text, with --module, --filter and --no-reboot added to the login
// options.
ORKNETCTL_COMMAND({QStringLiteral("reset"), QStringLiteral("restore a device's defaults"),
                   QStringLiteral("[HOST[:PORT]]"),
                   QStringLiteral("Restores the defaults of every module of the device and reboots it; with\n"
                                  "--module, of the modules named only, and with --filter, leaving out the\n"
                                  "ones named (ids are the device's; give an option again or a list a,b,c).\n"
                                  "--no-reboot leaves the device running."),
                   loginOptions()
                       << QCommandLineOption(QStringLiteral("module"), QStringLiteral("a module to reset (repeatable)"),
                                             QStringLiteral("ID"))
                       << QCommandLineOption(QStringLiteral("filter"),
                                             QStringLiteral("a module to leave alone (repeatable)"), QStringLiteral("ID"))
                       << QCommandLineOption(QStringLiteral("no-reboot"), QStringLiteral("do not reboot afterwards")),
                   QLatin1String(kOperationExitStatus),
                   {QStringLiteral("orknetctl reset 192.168.1.64 -u admin --module 1 --module 2 --no-reboot")},
                   runReset});

// ptz adds no options; its numbers are positionals, parsed in runPtz.
ORKNETCTL_COMMAND({QStringLiteral("ptz"), QStringLiteral("send a PTZ command"),
                   QStringLiteral("CMD [DATA1 DATA2] [HOST[:PORT]]"),
                   QStringLiteral("Sends the PTZ command CMD with its two data bytes (0 when left out), each\n"
                                  "a number from 0 to 255. The numbers and what they do are the device's."),
                   loginOptions(), QLatin1String(kOperationExitStatus),
                   {QStringLiteral("orknetctl ptz 3 4 5 192.168.1.64 -u admin")}, runPtz});

// sd-format has its own exit text, because a declined question adds status 1 and a missing
// terminal adds status 2.
ORKNETCTL_COMMAND({QStringLiteral("sd-format"), QStringLiteral("format a device's SD card"),
                   QStringLiteral("[HOST[:PORT]]"),
                   QStringLiteral("Formats the SD card of the device: everything on it is lost. Asks on the\n"
                                  "terminal first (answer yes) unless --yes is given; without a terminal and\n"
                                  "without --yes nothing is sent."),
                   loginOptions() << QCommandLineOption(QStringLiteral("yes"), QStringLiteral("do not ask")),
                   QStringLiteral("0 when the card was formatted; 1 when the device cannot be\n"
                                  "reached or refuses, or the question was not answered yes; 2 for bad\n"
                                  "arguments, or no terminal to ask on without --yes."),
                   {QStringLiteral("orknetctl sd-format 192.168.1.64 -u admin --yes")}, runSdFormat});

// ftp-test and smtp-test are plain simple commands that differ only in the call and the message.
ORKNETCTL_COMMAND({QStringLiteral("ftp-test"), QStringLiteral("ask a device to test its FTP settings"),
                   QStringLiteral("[HOST[:PORT]]"),
                   QStringLiteral("Asks the device to try its FTP settings (see 'orknetctl get ftp')."),
                   loginOptions(), QLatin1String(kOperationExitStatus),
                   {QStringLiteral("orknetctl ftp-test 192.168.1.64 -u admin")},
                   simple(QStringLiteral("ftp-test"), ORKNET_FtpTest, QStringLiteral("%1 tested its FTP settings"))});

ORKNETCTL_COMMAND({QStringLiteral("smtp-test"), QStringLiteral("ask a device to test its SMTP settings"),
                   QStringLiteral("[HOST[:PORT]]"),
                   QStringLiteral("Asks the device to try its SMTP settings (see 'orknetctl get smtp')."),
                   loginOptions(), QLatin1String(kOperationExitStatus),
                   {QStringLiteral("orknetctl smtp-test 192.168.1.64 -u admin")},
                   simple(QStringLiteral("smtp-test"), ORKNET_SmtpTest,
                          QStringLiteral("%1 tested its SMTP settings"))});

// relay-test adds --seconds and --off, which runRelayTest treats as mutually exclusive.
ORKNETCTL_COMMAND({QStringLiteral("relay-test"), QStringLiteral("switch a device's relay output on or off"),
                   QStringLiteral("[HOST[:PORT]]"),
                   QStringLiteral("Switches the relay output on for N seconds (10 unless --seconds says), or\n"
                                  "with --off ends the test."),
                   loginOptions()
                       << QCommandLineOption(QStringLiteral("seconds"), QStringLiteral("how long (default 10)"),
                                             QStringLiteral("N"))
                       << QCommandLineOption(QStringLiteral("off"), QStringLiteral("switch the test off")),
                   QLatin1String(kOperationExitStatus),
                   {QStringLiteral("orknetctl relay-test 192.168.1.64 -u admin --seconds 5")}, runRelayTest});

// preset stores its id at byte 5 of the record; tour and track store theirs at byte 4.
ORKNETCTL_COMMAND({QStringLiteral("preset"), QStringLiteral("delete a PTZ preset"),
                   QStringLiteral("del ID [HOST[:PORT]]"),
                   QStringLiteral("Deletes the PTZ preset ID (1 to 255; 'orknetctl get preset' lists them)."),
                   loginOptions(), QLatin1String(kOperationExitStatus),
                   {QStringLiteral("orknetctl preset del 2 192.168.1.64 -u admin")},
                   itemDelete(QStringLiteral("preset"), 5, ORKNET_DelPreset)});

ORKNETCTL_COMMAND({QStringLiteral("tour"), QStringLiteral("delete a PTZ tour"), QStringLiteral("del ID [HOST[:PORT]]"),
                   QStringLiteral("Deletes the PTZ tour ID (0 to 255)."), loginOptions(),
                   QLatin1String(kOperationExitStatus), {QStringLiteral("orknetctl tour del 1 192.168.1.64 -u admin")},
                   itemDelete(QStringLiteral("tour"), 4, ORKNET_DelTour)});

ORKNETCTL_COMMAND({QStringLiteral("track"), QStringLiteral("delete a PTZ track"),
                   QStringLiteral("del ID [HOST[:PORT]]"), QStringLiteral("Deletes the PTZ track ID (0 to 255)."),
                   loginOptions(), QLatin1String(kOperationExitStatus),
                   {QStringLiteral("orknetctl track del 0 192.168.1.64 -u admin")},
                   itemDelete(QStringLiteral("track"), 4, ORKNET_DelTrack)});

// user adds the two password options, --group and --id. The trailing function returns the four
// actions that runUser accepts.
ORKNETCTL_COMMAND({QStringLiteral("user"), QStringLiteral("list, add, change or delete a device's accounts"),
                   QStringLiteral("add|edit|del NAME|list [HOST[:PORT]]"),
                   QStringLiteral("list: the accounts of the device (id, name, group).\n"
                                  "add NAME: a new account with the password of --new-password (else\n"
                                  "$ORKNET_NEW_PASSWORD), in group --group (1 unless given), under account\n"
                                  "id --id (else the first id the device does not use).\n"
                                  "edit NAME: a new password (and --group) for the account; the current\n"
                                  "password from --old-password (else $ORKNET_OLD_PASSWORD).\n"
                                  "del NAME: deletes the account.\n"
                                  "Passwords have at most 15 bytes and travel enciphered. -u and -p are\n"
                                  "the login's own account."),
                   loginOptions()
                       << QCommandLineOption(QStringLiteral("new-password"),
                                             QStringLiteral("the account's new password"), QStringLiteral("TEXT"))
                       << QCommandLineOption(QStringLiteral("old-password"),
                                             QStringLiteral("edit: the account's current password"),
                                             QStringLiteral("TEXT"))
                       << QCommandLineOption(QStringLiteral("group"), QStringLiteral("group id, 0 to 255 (default 1)"),
                                             QStringLiteral("N"))
                       << QCommandLineOption(QStringLiteral("id"), QStringLiteral("add: account id, 0 to 7"),
                                             QStringLiteral("N")),
                   QLatin1String(kOperationExitStatus),
                   {QStringLiteral("ORKNET_NEW_PASSWORD=pw9 orknetctl user add guest 192.168.1.64 -u admin"),
                    QStringLiteral("orknetctl user list 192.168.1.64 -u admin --json")},
                   runUser,
                   [] {
                       return QStringList{QStringLiteral("list"), QStringLiteral("add"), QStringLiteral("edit"),
                                          QStringLiteral("del")};
                   }});

// voice-file and https-file pass their action lists followed by true, and so does upload, with
// nullptr in place of a list because it takes no action word.
ORKNETCTL_COMMAND({QStringLiteral("voice-file"), QStringLiteral("add, delete or play a device's alarm voice files"),
                   QStringLiteral("add FILE|del NAME|test ID [HOST[:PORT]]"),
                   QStringLiteral("add FILE: sends FILE as an alarm voice file, named --name (else FILE's own\n"
                                  "name). The device takes it as text: a file with a zero byte is refused.\n"
                                  "del NAME: deletes the voice file NAME (--id: its id, 0 unless given).\n"
                                  "test ID: plays the voice file ID ('orknetctl get voice_file_list')."),
                   loginOptions() << portOption()
                                  << QCommandLineOption(QStringLiteral("name"), QStringLiteral("add: the name on the device"),
                                                        QStringLiteral("NAME"))
                                  << QCommandLineOption(QStringLiteral("id"), QStringLiteral("del: the file's id"),
                                                        QStringLiteral("N")),
                   QLatin1String(kOperationExitStatus),
                   {QStringLiteral("orknetctl voice-file add bell.txt 192.168.1.64 -u admin"),
                    QStringLiteral("orknetctl voice-file test 1 192.168.1.64 -u admin")},
                   runVoiceFile,
                   [] { return QStringList{QStringLiteral("add"), QStringLiteral("del"), QStringLiteral("test")}; }, true});

ORKNETCTL_COMMAND({QStringLiteral("https-file"), QStringLiteral("add or delete a device's HTTPS certificate files"),
                   QStringLiteral("add FILE|del NAME [HOST[:PORT]]"),
                   QStringLiteral("add FILE: sends the certificate or key FILE (text, as PEM is), named --name\n"
                                  "(else FILE's own name). del NAME: deletes it."),
                   loginOptions() << portOption()
                                  << QCommandLineOption(QStringLiteral("name"), QStringLiteral("add: the name on the device"),
                                                        QStringLiteral("NAME")),
                   QLatin1String(kOperationExitStatus),
                   {QStringLiteral("orknetctl https-file add server.pem 192.168.1.64 -u admin")}, runHttpsFile,
                   [] { return QStringList{QStringLiteral("add"), QStringLiteral("del")}; }, true});

ORKNETCTL_COMMAND({QStringLiteral("upload"), QStringLiteral("upload a file to a device"),
                   QStringLiteral("FILE [HOST[:PORT]]"),
                   QStringLiteral("Sends FILE's bytes as they are (binary files too), named --name (else\n"
                                  "FILE's own name), to the device's HTTP port or --port."),
                   loginOptions() << portOption()
                                  << QCommandLineOption(QStringLiteral("name"), QStringLiteral("the name on the device"),
                                                        QStringLiteral("NAME")),
                   QLatin1String(kOperationExitStatus),
                   {QStringLiteral("orknetctl upload logo.bin 192.168.1.64 -u admin --name logo.bin")}, runUpload,
                   nullptr, true});

// download adds -o/--output. runDownload reads it under its long name "output".
ORKNETCTL_COMMAND({QStringLiteral("download"), QStringLiteral("download a file from a device"),
                   QStringLiteral("NAME [HOST[:PORT]]"),
                   QStringLiteral("Fetches the device's file NAME (at most 525312 bytes) into FILE (-o; '-'\n"
                                  "for standard output), else into the last part of NAME in the current\n"
                                  "folder. The file is written only when it came whole."),
                   loginOptions() << QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                                                        QStringLiteral("where to write it ('-': stdout)"),
                                                        QStringLiteral("FILE")),
                   QLatin1String(kOperationExitStatus),
                   {QStringLiteral("orknetctl download syslog.txt 192.168.1.64 -u admin -o -")}, runDownload});
