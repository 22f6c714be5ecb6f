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

/** Logs in to the one device address of a session command; 0 or the exit status. */
int openSession(const Args &args, DeviceSession *session)
{
    // More than one positional exits with 2. Otherwise positional 0, if any, is the address handed
    // to deviceAddress.
    if (args.positionalCount() > 1)
        return fail(QStringLiteral("give one device address HOST[:PORT] (see --help)"), 2);
    return session->open(args, deviceAddress(args, 0));
}

// Logs in, reports, and logs out. Text mode prints the login line while the session is still open
// and the logout line afterwards. JSON mode waits so the handle and both results go into one
// object. A failed login returns open's status before anything is printed.
int runLoginCommand(const Args &args)
{
    const bool json = args.flag(QStringLiteral("json"));
    DeviceSession session;
    if (const int status = openSession(args, &session))
        return status;
    const ORKNET_HANDLE handle = session.handle();
    if (!json)
        out(QStringLiteral("logged in to %1: %2, session handle %3")
                .arg(session.where(), describeResult(ORKNET_OK))
                .arg(handle));
    // A failed logout exits through failResult. In text mode this comes after the login line has
    // been printed; in JSON mode no object is printed.
    const int32_t result = session.logout();
    if (result != ORKNET_OK)
        return failResult(QStringLiteral("logout failed: %1").arg(describeResult(result)), result);
    if (json)
        outJson(QJsonObject{{QStringLiteral("host"), session.host()},
                            {QStringLiteral("port"), session.port()},
                            {QStringLiteral("handle"), double(handle)},
                            {QStringLiteral("login"), resultName(ORKNET_OK)},
                            {QStringLiteral("logout"), resultName(result)}});
    else
        out(QStringLiteral("logged out: %1").arg(describeResult(result)));
    return 0;
}

// ---- watch ---------------------------------------------------------------------

std::atomic<bool> g_stop{false};
// Counts the event lines printed. The callback increments it and runWatch's loop reads it to stop
// after --count events.
std::atomic<int> g_events{0};
// Keeps callback lines and runWatch's own status lines from interleaving on the output.
std::mutex g_printLock;
// Set once in runWatch before the callback is registered, then read by every callback.
bool g_json = false;

// Only stores the atomic flag, which runWatch's polling loop sees within one interval.
extern "C" void onSignal(int)
{
    g_stop.store(true);
}

// Events without a name are printed as event-N, for example event-7.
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

// Null data and events other than the three named return 0 without being counted, so --count
// counts only those three. Text mode pads the name to 13 characters, the length of online-notice,
// so the columns line up. The counter is incremented after printing, so the loop stops only once
// the Nth line is out.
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
    // If the option is absent, count stays 0, which means no limit. A given value such as "0",
    // "-3" or "abc" exits with 2.
    const QString countText = args.option(QStringLiteral("count"));
    int count = 0;
    if (!countText.isNull()) {
        bool ok = false;
        count = countText.toInt(&ok);
        if (!ok || count < 1)
            return fail(QStringLiteral("--count takes a number of events of at least 1"), 2);
    }
    // The handlers and the callback are installed before login. A signal during login therefore
    // ends the loop at once, and events raised by the login itself are already printed.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    ORKNET_SetEventCallback(&onSessionEvent);
    DeviceSession session;
    if (const int status = openSession(args, &session))
        return status;
    if (!g_json) {
        std::lock_guard<std::mutex> lock(g_printLock);
        out(QStringLiteral("logged in to %1 (session handle %2); heartbeat every 3 s%3")
                .arg(session.where())
                .arg(session.handle())
                .arg(count ? QStringLiteral(", %1 events").arg(count) : QStringLiteral(", Ctrl-C to stop")));
    }
    ORKNET_OpenHeartBeat(session.handle());
    // The loop polls every 50 ms. If several events arrive within one interval, the printed count
    // can go past N.
    while (!g_stop.load() && (count == 0 || g_events.load() < count))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The heartbeat is closed before logging out.
    ORKNET_CloseHeartBeat(session.handle());
    const int32_t result = session.logout();
    // JSON mode prints no status lines, so standard output holds only event objects, one per line.
    if (!g_json) {
        std::lock_guard<std::mutex> lock(g_printLock);
        out(QStringLiteral("logged out: %1").arg(describeResult(result)));
    }
    if (result != ORKNET_OK)
        return failResult(QStringLiteral("logout failed: %1").arg(describeResult(result)), result);
    return 0;
}

} // namespace

// Registers login with the login options and the shared device exit-status text.
ORKNETCTL_COMMAND({QStringLiteral("login"), QStringLiteral("log in to a device and out again"),
                   QStringLiteral("[HOST[:PORT]]"),
                   QStringLiteral("Logs in to the device at HOST (HTTP port PORT, 80 by default; else the\n"
                                  "device of $ORKNET_HOST) and out again, and reports each result by name and\n"
                                  "number. Only the MD5 digest of user:password travels to the device."),
                   loginOptions(),
                   QLatin1String(kDeviceExitStatus),
                   {QStringLiteral("ORKNET_PASSWORD=secret orknetctl login 192.168.1.64 -u admin"),
                    QStringLiteral("orknetctl login 192.168.1.64:8080 -uadmin --json")},
                   runLoginCommand});

// Registers watch with -n/--count added to the login options.
ORKNETCTL_COMMAND({QStringLiteral("watch"), QStringLiteral("log in and print the session's heartbeat events"),
                   QStringLiteral("[HOST[:PORT]]"),
                   QStringLiteral("Logs in, opens the heartbeat (a keep-alive request at once and then every\n"
                                  "3 s) and prints each event as it arrives: online (2), offline (3, after\n"
                                  "three failed keep-alives in a row) and online-notice (13). The session\n"
                                  "logs in again by itself when the device forgot it. Runs until Ctrl-C\n"
                                  "(SIGINT) or SIGTERM, or N events, then logs out. With --json, one JSON\n"
                                  "object a line: time, event, name, handle, port, user_value."),
                   loginOptions()
                       << QCommandLineOption({QStringLiteral("n"), QStringLiteral("count")},
                                             QStringLiteral("stop after N events"), QStringLiteral("N")),
                   QLatin1String(kDeviceExitStatus),
                   {QStringLiteral("orknetctl watch 192.168.1.64:8080 -u admin --json")},
                   runWatch});
