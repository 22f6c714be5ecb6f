// orknetctl login, orknetctl watch: the device session and its heartbeat.

#include "cli.h"

#include <orknet/orknet.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

using namespace orknetctl;

namespace {

/** Where to log in: "HOST[:PORT]", -u USER and the password (see password()). */
struct Target
{
    QString host;
    uint16_t port = 80;
    QByteArray hostText;
    QByteArray user;
    QByteArray password;
};

/** The library hashes user names and passwords as Latin-1 text. */
bool toLatin1(const QString &text, QByteArray *bytes)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    *bytes = text.toLatin1();
    return true;
}

/** Reads the target of a session command; prints the problem and returns a
 *  non-zero status on bad input, else 0. */
int readTarget(const Args &args, Target *target)
{
    if (args.positionalCount() != 1)
        return fail(QStringLiteral("give one device address HOST[:PORT] (see --help)"), 2);
    if (!splitHostPort(args.positional(0), &target->host, &target->port, 80))
        return fail(QStringLiteral("bad device address '%1': expected HOST or HOST:PORT with a port 1-65535")
                        .arg(args.positional(0)),
                    2);
    const QString user = args.option(QStringLiteral("user"), QStringLiteral("u"));
    if (user.isEmpty())
        return fail(QStringLiteral("give the user name with -u USER"), 2);
    // The usage is checked whole before the password is asked for.
    args.option(QStringLiteral("password"), QStringLiteral("p"));
    if (rejectUnknownOptions(args))
        return 2;
    const QString password = orknetctl::password(args);
    if (!toLatin1(user, &target->user) || !toLatin1(password, &target->password))
        return fail(QStringLiteral("user names and passwords are Latin-1 text for the device"), 2);
    target->hostText = target->host.toUtf8();
    return 0;
}

QString where(const Target &target)
{
    return QStringLiteral("%1:%2").arg(target.host).arg(target.port);
}

/** Logs in; on failure prints why and returns false. */
bool login(const Target &target, uint32_t userValue, ORKNET_HANDLE *handle, int *status)
{
    const int32_t result = ORKNET_Login(target.hostText.constData(), target.port, target.user.constData(),
                                        target.password.constData(), userValue, handle);
    if (result == ORKNET_OK)
        return true;
    QString why;
    if (result == ORKNET_ERR_NETWORK)
        why = QStringLiteral("the device cannot be reached");
    else if (result == ORKNET_ERR_PARAM)
        why = QStringLiteral("the address, user name or password is too long or holds a control character");
    else if (result > 0)
        why = QStringLiteral("the device refused the login (wrong user name or password?)");
    else
        why = QStringLiteral("the device's reply could not be used");
    // Arguments the library refused are bad arguments, as for the checks here.
    *status = fail(QStringLiteral("login to %1 failed: %2: %3").arg(where(target), why, describeResult(result)),
                   result == ORKNET_ERR_PARAM ? 2 : 1);
    return false;
}

int runLogin(const Args &args)
{
    Target target;
    if (const int status = readTarget(args, &target))
        return status;
    ORKNET_HANDLE handle = 0;
    int status = 1;
    if (!login(target, 0, &handle, &status))
        return status;
    out(QStringLiteral("logged in to %1: %2, session handle %3").arg(where(target), describeResult(ORKNET_OK)).arg(handle));
    const int32_t result = ORKNET_Logout(handle);
    if (result != ORKNET_OK)
        return fail(QStringLiteral("logout failed: %1").arg(describeResult(result)));
    out(QStringLiteral("logged out: %1").arg(describeResult(result)));
    return 0;
}

// ---- watch ---------------------------------------------------------------------

std::atomic<bool> g_stop{false};
std::atomic<int> g_events{0};
std::mutex g_printLock;
bool g_json = false;

extern "C" void onSignal(int)
{
    g_stop.store(true);
}

QString eventName(int32_t event)
{
    switch (event) {
    case ORKNET_EVENT_ONLINE:
        return QStringLiteral("online");
    case ORKNET_EVENT_OFFLINE:
        return QStringLiteral("offline");
    case ORKNET_EVENT_ONLINE_NOTICE:
        return QStringLiteral("online-notice");
    default:
        return QStringLiteral("event-%1").arg(event);
    }
}

int32_t ORKNET_CALL onSessionEvent(int32_t event, void *data)
{
    if (!data || (event != ORKNET_EVENT_ONLINE && event != ORKNET_EVENT_OFFLINE
                  && event != ORKNET_EVENT_ONLINE_NOTICE))
        return 0;
    const SessionEventRecord record = *static_cast<const SessionEventRecord *>(data);
    const QString time = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    QString line;
    if (g_json) {
        QJsonObject object;
        object.insert(QStringLiteral("time"), time);
        object.insert(QStringLiteral("event"), event);
        object.insert(QStringLiteral("name"), eventName(event));
        object.insert(QStringLiteral("handle"), qint64(record.handle));
        object.insert(QStringLiteral("port"), int(record.port));
        object.insert(QStringLiteral("user_value"), qint64(record.userValue));
        line = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    } else {
        line = QStringLiteral("%1  %2 (event %3)  handle %4  port %5")
                   .arg(time, eventName(event).leftJustified(13))
                   .arg(event)
                   .arg(record.handle)
                   .arg(record.port);
    }
    {
        std::lock_guard<std::mutex> lock(g_printLock);
        out(line);
    }
    ++g_events;
    return 0;
}

int runWatch(const Args &args)
{
    g_json = args.flag(QStringLiteral("json"));
    const QString countText = args.option(QStringLiteral("count"), QStringLiteral("n"));
    int count = 0;
    if (!countText.isNull()) {
        bool ok = false;
        count = countText.toInt(&ok);
        if (!ok || count < 1)
            return fail(QStringLiteral("--count takes a number of events of at least 1"), 2);
    }
    Target target;
    if (const int status = readTarget(args, &target))
        return status;

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    ORKNET_SetEventCallback(&onSessionEvent);
    ORKNET_HANDLE handle = 0;
    int status = 1;
    if (!login(target, 0, &handle, &status))
        return status;
    if (!g_json) {
        std::lock_guard<std::mutex> lock(g_printLock);
        out(QStringLiteral("logged in to %1 (session handle %2); heartbeat every 3 s%3")
                .arg(where(target))
                .arg(handle)
                .arg(count ? QStringLiteral(", %1 events").arg(count) : QStringLiteral(", Ctrl-C to stop")));
    }
    ORKNET_OpenHeartBeat(handle);
    while (!g_stop.load() && (count == 0 || g_events.load() < count))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ORKNET_CloseHeartBeat(handle);
    const int32_t result = ORKNET_Logout(handle);
    if (!g_json) {
        std::lock_guard<std::mutex> lock(g_printLock);
        out(QStringLiteral("logged out: %1").arg(describeResult(result)));
    }
    return result == ORKNET_OK ? 0 : 1;
}

const QString kSessionOptions = QStringLiteral(
    "  -u, --user USER        user name (at most 31 characters)\n"
    "  -p, --password TEXT    password (at most 31 characters); without it the\n"
    "                         password is read from $ORKNET_PASSWORD, else asked\n"
    "                         for on the terminal without echo\n");

} // namespace

ORKNETCTL_COMMAND(QStringLiteral("login"), QStringLiteral("log in to a device and out again"),
                  QStringLiteral("usage: orknetctl login HOST[:PORT] -u USER [-p PASSWORD]\n\n"
                                 "Logs in to the device at HOST (HTTP port PORT, 80 by default) and out again,\n"
                                 "and reports each result by name and number. Only the MD5 digest of\n"
                                 "user:password travels to the device.\n\noptions:\n")
                      + kSessionOptions
                      + QStringLiteral("\nexit status: 0 when both worked; 1 when the device cannot be reached or\n"
                                       "refuses the login; 2 for bad arguments.\n\n"
                                       "example: ORKNET_PASSWORD=secret orknetctl login 192.168.1.64 -u admin"),
                  {QStringLiteral("-u"), QStringLiteral("--user"), QStringLiteral("-p"), QStringLiteral("--password")},
                  runLogin);

ORKNETCTL_COMMAND(QStringLiteral("watch"), QStringLiteral("log in and print the session's heartbeat events"),
                  QStringLiteral("usage: orknetctl watch HOST[:PORT] -u USER [-p PASSWORD] [--json] [--count N]\n\n"
                                 "Logs in, opens the heartbeat (a keep-alive request at once and then every\n"
                                 "3 s) and prints each event as it arrives: online (2), offline (3, after\n"
                                 "three failed keep-alives in a row) and online-notice (13). The session\n"
                                 "logs in again by itself when the device forgot it. Runs until Ctrl-C\n"
                                 "(SIGINT) or SIGTERM, or N events, then logs out.\n\noptions:\n")
                      + kSessionOptions
                      + QStringLiteral("  --json                 one JSON object a line: time, event, name, handle,\n"
                                       "                         port, user_value\n"
                                       "  -n, --count N          stop after N events\n\n"
                                       "example: orknetctl watch 192.168.1.64:8080 -u admin --json"),
                  {QStringLiteral("-u"), QStringLiteral("--user"), QStringLiteral("-p"), QStringLiteral("--password"),
                   QStringLiteral("-n"), QStringLiteral("--count")},
                  runWatch);
