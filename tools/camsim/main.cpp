// orknet-camsim: a camera (or a fleet of them) on the ports it is given,
// until interrupted.
#include <camsim/fleet.h>
#include <camsim/simulator.h>
#include <camsim/stream_servers.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Printed verbatim to standard output by --help. Each option it lists must also appear in
// kValueOptions (when it takes a value) and in the branch chain of main; otherwise main rejects it
// as unknown or ignores its value.
const char kUsage[] =
    "usage: orknet-camsim [options]\n"
    "\n"
    "Behaves as one IP camera: serves the CGI programs under /cgi/ over HTTP/1.1\n"
    "(login, keep-alive, configuration records, ability queries, device\n"
    "operations, file upload and download) until interrupted (SIGINT, SIGTERM).\n"
    "On start it prints one JSON line with the ports it bound, e.g.\n"
    "  {\"host\":\"127.0.0.1\",\"http_port\":40123,\"pid\":4711}\n"
    "(with \"update_port\" and \"talk_port\" when those ports are served, and\n"
    "\"devices\" and \"http_ports\" for a fleet).\n"
    "\n"
    "Network:\n"
    "  --host ADDR          address to listen on (default 127.0.0.1)\n"
    "  --http-port N        HTTP port; 0 binds any free port (default 0). A fleet\n"
    "                       listens on N, N+1, ... (or on free ports for 0)\n"
    "  --update-port N      also serve the firmware-update port (0: any free port)\n"
    "  --talk-port N        also serve the talk port (0: any free port)\n"
    "\n"
    "Fleet:\n"
    "  --devices N          be N cameras (1 to 4096, default 1), each on an HTTP\n"
    "                       port of its own with its own accounts, records and\n"
    "                       sessions, and a distinct MAC, id, name and address\n"
    "                       (the first is the device below); faults, signals and\n"
    "                       the update and talk ports as for one camera (those\n"
    "                       ports belong to the first)\n"
    "\n"
    "Discovery (sends to 239.255.255.239 and to the searching host: run it only\n"
    "where that is wanted, e.g. inside a network namespace made for a test):\n"
    "  --discovery          answer device searches on UDP 60005 as every camera\n"
    "                       (each reply naming its camera's HTTP port) and apply\n"
    "                       the broadcast commands addressed to their MACs\n"
    "  --encrypt-replies    encipher the search replies\n"
    "  --reply-to WHERE     group, sender or both (default both)\n"
    "\n"
    "Accounts:\n"
    "  --user NAME          login user name (default admin)\n"
    "  --password TEXT      its password (default: $ORKNET_CAMSIM_PASSWORD, else\n"
    "                       \"admin\"); prefer the variable: command lines are\n"
    "                       visible to other users of the machine\n"
    "  --account NAME:PASS  one more account (repeatable, at most 8 in all)\n"
    "\n"
    "Device:\n"
    "  --channels N         video channels of the per-channel records (default 2)\n"
    "  --name TEXT          device name (default IPCamera)\n"
    "  --mac XX:XX:..       MAC address (default 00:1a:2b:3c:4d:5e)\n"
    "  --serial TEXT        serial number\n"
    "  --id TEXT            device id\n"
    "  --ip ADDR            address the device records report (default 192.168.1.64)\n"
    "\n"
    "Behaviour:\n"
    "  --percent-replies    percent-encode the bodies of login, keep-alive, logout\n"
    "                       and act= operation replies\n"
    "  --fault [ROUTE@]KIND misbehave on ROUTE (e.g. /cgi/network.cgi?get=eth, or a\n"
    "                       path such as /cgi/media.cgi), or on every request;\n"
    "                       KIND is one of: delay=MS, chunks=BYTES/PAUSE_MS,\n"
    "                       split=PAUSE_MS (headers, pause, body), close, garbage,\n"
    "                       truncate=BYTES, oversize=BYTES, code=N, optionally\n"
    "                       followed by ,from=N (from the N-th matching request\n"
    "                       on) and ,times=N (for N requests), e.g.\n"
    "                       /cgi/auth.cgi?set=keep_alive@code=532227,times=1\n"
    "                       (repeatable)\n"
    "  --update-fault KINDS misbehave on the update port; comma-separated: refuse\n"
    "                       or refuse=CODE (login refused), silent (login never\n"
    "                       answered), notice (login answered 0x81f9b), truncated\n"
    "                       (12 bytes of the login answer, then close), no-prepare,\n"
    "                       device-error=N, no-finish, close (after the device\n"
    "                       messages), split=BYTES (answers cut in pieces)\n"
    "  --talk-fault KINDS   misbehave on the talk port: refuse or refuse=CODE,\n"
    "                       silent, notice, split=BYTES\n"
    "  --verbose            one line per request on stderr\n"
    "\n"
    "Signals: SIGUSR1 unplugs the cameras (connections are accepted, nothing is\n"
    "answered), SIGUSR2 plugs them back, each acknowledged by the line\n"
    "{\"plugged\":false} or {\"plugged\":true} on standard output once done;\n"
    "SIGINT and SIGTERM stop them.\n"
    "  --help               this text\n";

// Splits "[ROUTE@]KIND[,from=N][,times=N]" into a route and a Fault. For example,
// "/cgi/auth.cgi?set=keep_alive@code=532227,times=1" gives route "/cgi/auth.cgi?set=keep_alive"
// and Fault::code(532227).count(1). On false, *route and *fault may already hold partial values,
// and the caller discards them.
bool parseFault(const QString &text, QString *route, camsim::Fault *fault)
{
    // The split is at the last '@', so a route may itself contain '@' but a kind may not. With no
    // '@' the route is empty, which setFault takes to mean every request.
    const int at = text.lastIndexOf(QLatin1Char('@'));
    *route = at < 0 ? QString() : text.left(at);
    // Commas are split off before the kind is read, so the first piece is always the kind and the
    // rest are modifiers.
    QStringList parts = (at < 0 ? text : text.mid(at + 1)).split(QLatin1Char(','));
    // QString::split always returns at least one piece, so takeFirst has an element even for empty
    // text; an empty kind then fails as unknown.
    const QString what = parts.takeFirst();
    const QString kind = what.section(QLatin1Char('='), 0, 0);
    // The value is everything after the first '=', so "code=1=2" gives the value "1=2", and its
    // number conversion then fails.
    const QString value = what.section(QLatin1Char('='), 1);
    bool ok = true;
    if (kind == QLatin1String("delay"))
        *fault = camsim::Fault::delay(value.toInt(&ok));
    else if (kind == QLatin1String("chunks")) {
        // "chunks=512/10" gives 512-byte pieces with 10 ms pauses. "chunks=512" leaves the part
        // after '/' empty, so ok2 turns false and the fault is rejected.
        bool ok2 = true;
        *fault = camsim::Fault::chunks(value.section(QLatin1Char('/'), 0, 0).toInt(&ok),
                                       value.section(QLatin1Char('/'), 1).toInt(&ok2));
        // A chunk size of 0 would mean a single write according to Fault, so it is rejected here
        // along with negative sizes.
        ok = ok && ok2 && fault->chunkBytes > 0;
    } else if (kind == QLatin1String("split"))
        *fault = camsim::Fault::headersThenBody(value.toInt(&ok));
    else if (kind == QLatin1String("close") && value.isEmpty())
        *fault = camsim::Fault::close();
    else if (kind == QLatin1String("garbage") && value.isEmpty())
        *fault = camsim::Fault::garbage();
    else if (kind == QLatin1String("truncate"))
        *fault = camsim::Fault::truncated(value.toInt(&ok));
    else if (kind == QLatin1String("oversize"))
        *fault = camsim::Fault::oversized(value.toInt(&ok));
    else if (kind == QLatin1String("code"))
        *fault = camsim::Fault::code(value.toLongLong(&ok));
    else
        ok = false;
    // Modifiers are applied in order, and a later one of the same kind replaces an earlier one:
    // "delay=5,times=2,times=3" ends with times 3.
    for (const QString &modifier : parts) {
        bool numberOk = false;
        // numberOk is false when nothing follows '=' or the text after it is not a whole decimal
        // integer, so "from=" and "from=2x" both fail.
        const int n = modifier.section(QLatin1Char('='), 1).toInt(&numberOk);
        // The prefix must be exactly "from=" or "times=". Anything else, or an N below 1, makes
        // the whole fault invalid.
        if (modifier.startsWith(QLatin1String("from=")) && numberOk && n >= 1)
            *fault = fault->from(n);
        else if (modifier.startsWith(QLatin1String("times=")) && numberOk && n >= 1)
            *fault = fault->count(n);
        else
            ok = false;
    }
    return ok;
}

/** The update port's faults of @p text (see --update-fault); false for an unknown one. */
bool parseUpdateFaults(const QString &text, camsim::UpdateServerOptions *options)
{
    using Login = camsim::UpdateServerOptions::Login;
    // Items are applied in order into the same options, so a later login item wins:
    // "refuse,silent" leaves Login::Silent. The first bad item returns false, leaving the earlier
    // items already written.
    for (const QString &item : text.split(QLatin1Char(','))) {
        const QString kind = item.section(QLatin1Char('='), 0, 0);
        const QString value = item.section(QLatin1Char('='), 1);
        bool ok = true;
        if (kind == QLatin1String("refuse")) {
            options->login = Login::Refuse;
            // Base 0 accepts C-style numbers, so "refuse=0x81f01" and "refuse=532225" set the same
            // code. A bare "refuse" keeps the refuseCode already in the options.
            if (!value.isEmpty())
                options->refuseCode = value.toInt(&ok, 0);
        } else if (kind == QLatin1String("silent") && value.isEmpty()) {
            options->login = Login::Silent;
        } else if (kind == QLatin1String("notice") && value.isEmpty()) {
            options->login = Login::Notice;
        } else if (kind == QLatin1String("truncated") && value.isEmpty()) {
            options->login = Login::Truncated;
        } else if (kind == QLatin1String("no-prepare") && value.isEmpty()) {
            options->answerPrepare = false;
        } else if (kind == QLatin1String("device-error")) {
            options->deviceError = value.toInt(&ok, 0);
            // A device error of 0 is rejected, so device-error must name a nonzero code.
            ok = ok && options->deviceError != 0;
        } else if (kind == QLatin1String("no-finish") && value.isEmpty()) {
            options->finish = false;
        } else if (kind == QLatin1String("close") && value.isEmpty()) {
            options->closeAfterMessages = true;
        } else if (kind == QLatin1String("split")) {
            options->splitBytes = value.toInt(&ok);
            // Split sizes must be positive; "split=0" or a non-number fails.
            ok = ok && options->splitBytes > 0;
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    return true;
}

/** The talk port's faults of @p text (see --talk-fault); false for an unknown one. */
bool parseTalkFaults(const QString &text, camsim::TalkServerOptions *options)
{
    using Answer = camsim::TalkServerOptions::Answer;
    // Works like parseUpdateFaults with the smaller set of talk answers; items apply in order and
    // the first bad one returns false.
    for (const QString &item : text.split(QLatin1Char(','))) {
        const QString kind = item.section(QLatin1Char('='), 0, 0);
        const QString value = item.section(QLatin1Char('='), 1);
        bool ok = true;
        if (kind == QLatin1String("refuse")) {
            options->answer = Answer::Refuse;
            // A bare "refuse" keeps the refuseCode already in the options; with a value, base 0
            // takes hexadecimal as well as decimal.
            if (!value.isEmpty())
                options->refuseCode = value.toInt(&ok, 0);
        } else if (kind == QLatin1String("silent") && value.isEmpty()) {
            options->answer = Answer::Silent;
        } else if (kind == QLatin1String("notice") && value.isEmpty()) {
            options->answer = Answer::Notice;
        } else if (kind == QLatin1String("split")) {
            options->splitBytes = value.toInt(&ok);
            ok = ok && options->splitBytes > 0;
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Options that consume the following argument. main checks membership before taking the value, so
// an option needing a value must be listed here and also have its own branch in main.
const QStringList kValueOptions = {
    QStringLiteral("--host"),   QStringLiteral("--http-port"), QStringLiteral("--user"),   QStringLiteral("--password"),
    QStringLiteral("--account"), QStringLiteral("--channels"), QStringLiteral("--name"),   QStringLiteral("--mac"),
    QStringLiteral("--serial"), QStringLiteral("--id"),        QStringLiteral("--ip"),     QStringLiteral("--fault"),
    QStringLiteral("--update-port"), QStringLiteral("--talk-port"), QStringLiteral("--devices"),
    QStringLiteral("--reply-to"), QStringLiteral("--update-fault"), QStringLiteral("--talk-fault"),
};

// Exit status 2 marks a usage error, apart from 1 (the fleet could not start) and 0 (help or a
// normal stop).
int fail(const QString &message)
{
    std::fprintf(stderr, "orknet-camsim: %s\n(see orknet-camsim --help)\n", message.toLocal8Bit().constData());
    return 2;
}

} // namespace

// Parses the options, builds and starts a Fleet, prints one JSON line with the bound ports, then
// serves until SIGINT or SIGTERM while handling SIGUSR1 and SIGUSR2.
int main(int argc, char **argv)
{
    camsim::Options options;
    const QByteArray envPassword = qgetenv("ORKNET_CAMSIM_PASSWORD");
    QString user = QStringLiteral("admin");
    // The environment password is used only when non-empty; a --password option later overrides it
    // because it assigns afterwards.
    QString password = envPassword.isEmpty() ? QStringLiteral("admin") : QString::fromLocal8Bit(envPassword);
    QList<camsim::Account> extra;
    // Faults are only collected here, since the cameras that receive them exist only once the
    // Fleet is built.
    QList<QPair<QString, camsim::Fault>> faults;
    camsim::UpdateServerOptions updateFaults;
    camsim::TalkServerOptions talkFaults;
    // Set by any --update-fault or --talk-fault, so the stream servers' options are replaced only
    // when one was given.
    bool streamFaults = false;
    bool percent = false;
    int devices = 1;

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        auto value = [&](QString *out) {
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };
        QString v;
        bool ok = true;
        // --help exits at once; options before it have already been checked, and those after it
        // are never looked at.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == QLatin1String("--verbose") || arg == QLatin1String("-v")) {
            options.verbose = true;
        } else if (arg == QLatin1String("--percent-replies")) {
            percent = true;
        } else if (arg == QLatin1String("--discovery")) {
            options.discovery = true;
        } else if (arg == QLatin1String("--encrypt-replies")) {
            options.encryptDiscoveryReplies = true;
        } else if (!kValueOptions.contains(arg)) {
            return fail(QStringLiteral("unknown option %1").arg(arg));
        } else if (!value(&v)) {
            return fail(QStringLiteral("%1 needs a value").arg(arg));
        } else if (arg == QLatin1String("--host")) {
            options.host = v;
        } else if (arg == QLatin1String("--http-port")) {
            // toUInt rejects signs and non-digits, and the bound check keeps the quint16 cast from
            // wrapping (65536 would become 0).
            const uint port = v.toUInt(&ok);
            if (!ok || port > 65535)
                return fail(QStringLiteral("bad port %1").arg(v));
            options.httpPort = quint16(port);
        } else if (arg == QLatin1String("--update-port") || arg == QLatin1String("--talk-port")) {
            const uint port = v.toUInt(&ok);
            if (!ok || port > 65535)
                return fail(QStringLiteral("bad port %1").arg(v));
            (arg == QLatin1String("--update-port") ? options.updatePort : options.talkPort) = int(port);
        } else if (arg == QLatin1String("--devices")) {
            devices = v.toInt(&ok);
            // Out-of-range counts are an error here, rather than being held silently to the range
            // as the Fleet constructor would do.
            if (!ok || devices < 1 || devices > camsim::Fleet::kMaxCameras)
                return fail(QStringLiteral("--devices wants 1 to %1").arg(camsim::Fleet::kMaxCameras));
        } else if (arg == QLatin1String("--reply-to")) {
            if (v == QLatin1String("group"))
                options.discoveryReplyTo = camsim::Options::ReplyTo::Group;
            else if (v == QLatin1String("sender"))
                options.discoveryReplyTo = camsim::Options::ReplyTo::Sender;
            else if (v == QLatin1String("both"))
                options.discoveryReplyTo = camsim::Options::ReplyTo::Both;
            else
                return fail(QStringLiteral("--reply-to wants group, sender or both"));
        } else if (arg == QLatin1String("--user")) {
            user = v;
        } else if (arg == QLatin1String("--password")) {
            password = v;
        } else if (arg == QLatin1String("--account")) {
            // colon is -1 when there is no colon and 0 when the name is empty; both are refused.
            // The password is everything after the first colon, so "op:a:b" gives user "op" and
            // password "a:b".
            const int colon = v.indexOf(QLatin1Char(':'));
            if (colon <= 0)
                return fail(QStringLiteral("--account wants NAME:PASSWORD"));
            extra.append(camsim::Account{v.left(colon), v.mid(colon + 1)});
        } else if (arg == QLatin1String("--channels")) {
            options.channels = v.toInt(&ok);
            if (!ok || options.channels < 1 || options.channels > 16)
                return fail(QStringLiteral("--channels wants 1 to 16"));
        } else if (arg == QLatin1String("--name")) {
            options.deviceName = v;
        } else if (arg == QLatin1String("--mac")) {
            options.macAddress = v;
        } else if (arg == QLatin1String("--serial")) {
            options.serial = v;
        } else if (arg == QLatin1String("--id")) {
            options.deviceId = v;
        } else if (arg == QLatin1String("--ip")) {
            options.ipAddress = v;
        } else if (arg == QLatin1String("--fault")) {
            QString route;
            camsim::Fault fault;
            if (!parseFault(v, &route, &fault))
                return fail(QStringLiteral("bad fault %1").arg(v));
            faults.append({route, fault});
        } else if (arg == QLatin1String("--update-fault")) {
            if (!parseUpdateFaults(v, &updateFaults))
                return fail(QStringLiteral("bad update fault %1").arg(v));
            streamFaults = true;
        } else if (arg == QLatin1String("--talk-fault")) {
            if (!parseTalkFaults(v, &talkFaults))
                return fail(QStringLiteral("bad talk fault %1").arg(v));
            streamFaults = true;
        }
    }
    // The main account comes first and the extras follow. The limit of 8 counts the main account,
    // so at most seven --account options fit.
    options.accounts = {camsim::Account{user, password}};
    options.accounts += extra;
    if (options.accounts.size() > 8)
        return fail(QStringLiteral("at most 8 accounts"));

    // Signals are taken by sigwait below; block them before any thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    sigaddset(&stopSignals, SIGUSR2);
    // Threads inherit the mask of the thread that creates them. Blocking these signals before the
    // Fleet starts any thread means only sigwait receives them; otherwise SIGUSR1 could reach a
    // server thread, where its default action ends the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (devices > 1) {
        // A listening socket per camera, and a connection or two each.
        rlimit files{};
        // Raises the soft limit on open files to the hard limit. If getrlimit or setrlimit fails,
        // the fleet runs with the limit it had.
        if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            setrlimit(RLIMIT_NOFILE, &files);
        }
        // Nothing reads a program's traffic record: keep it small per camera.
        options.maxTrafficRecords = 16;
    }
    // Camera 0 takes the options as given; camera i gets the identity of search reply i and, with
    // a fixed --http-port P, the port P + i.
    camsim::Fleet fleet(options, devices);
    for (int i = 0; i < fleet.size(); ++i) {
        // Each camera has its own fault table, so every fault is set on every camera, in
        // command-line order; a repeated route replaces the earlier fault.
        for (const auto &f : faults)
            fleet.camera(i).setFault(f.first, f.second);
        fleet.camera(i).setPercentEncodedReplies(percent);
    }
    // A failed start leaves no camera running, so the program exits with status 1 without printing
    // a JSON line.
    if (!fleet.start()) {
        std::fprintf(stderr, "orknet-camsim: %s\n", fleet.errorString().toLocal8Bit().constData());
        return 1;
    }
    // The update and talk ports and discovery belong to camera 0 only.
    camsim::Simulator &sim = fleet.camera(0);
    // updateServer() is null without --update-port, and then update faults have no effect.
    // updateFaults began as default options, so its accounts are refilled from the login accounts
    // before setOptions replaces the server's options.
    if (streamFaults && sim.updateServer()) {
        updateFaults.accounts.clear();
        for (const camsim::Account &account : options.accounts)
            updateFaults.accounts.push_back({account.user.toStdString(), account.password.toStdString()});
        sim.updateServer()->setOptions(updateFaults);
    }
    if (streamFaults && sim.talkServer())
        sim.talkServer()->setOptions(talkFaults);
    QJsonObject ports;
    ports.insert(QStringLiteral("host"), options.host);
    // The top-level http_port is camera 0's; a fleet lists every camera's port under http_ports.
    ports.insert(QStringLiteral("http_port"), sim.httpPort());
    if (sim.updatePort())
        ports.insert(QStringLiteral("update_port"), sim.updatePort());
    if (sim.talkPort())
        ports.insert(QStringLiteral("talk_port"), sim.talkPort());
    // The discovery port is the fixed UDP 60005 named in the Options documentation, not a bound
    // value.
    if (options.discovery)
        ports.insert(QStringLiteral("discovery_port"), 60005);
    if (options.discovery || fleet.size() > 1)
        ports.insert(QStringLiteral("devices"), fleet.size());
    if (fleet.size() > 1) {
        QJsonArray list;
        for (const quint16 port : fleet.httpPorts())
            list.append(port);
        ports.insert(QStringLiteral("http_ports"), list);
    }
    // The pid lets the reader of this line send SIGUSR1, SIGUSR2 or SIGTERM to the program.
    ports.insert(QStringLiteral("pid"), qint64(getpid()));
    // The compact form keeps the whole object on one line, so a reader can take the first line of
    // output as the port report.
    const QByteArray line = QJsonDocument(ports).toJson(QJsonDocument::Compact);
    std::fprintf(stdout, "%s\n", line.constData());
    // The flush is needed because stdout into a pipe is block-buffered, and the reader may wait on
    // this line before connecting.
    std::fflush(stdout);

    for (;;) {
        int signal = 0;
        // A sigwait error also ends the loop, so a failing sigwait cannot make it spin.
        if (sigwait(&stopSignals, &signal) != 0 || signal == SIGINT || signal == SIGTERM)
            break;
        // done turns false only when a camera cannot be plugged back; unplug reports no failure.
        bool done = true;
        for (int i = 0; i < fleet.size(); ++i) {
            camsim::Simulator &camera = fleet.camera(i);
            if (signal == SIGUSR1) {
                camera.unplug(camsim::Unplug::Silent);
            } else if (!camera.replug()) {
                std::fprintf(stderr, "orknet-camsim: %s\n", camera.errorString().toLocal8Bit().constData());
                done = false;
            }
        }
        // No acknowledgement is printed when any replug failed, so a caller waiting for
        // {"plugged":true} never receives one for a partial replug.
        if (!done)
            continue;
        // Whoever sent the signal may wait for this line before it relies on the change.
        std::fprintf(stdout, "{\"plugged\":%s}\n", signal == SIGUSR1 ? "false" : "true");
        std::fflush(stdout);
    }
    // Reached only on SIGINT, SIGTERM or a sigwait error; it stops every camera before the program
    // exits with status 0.
    fleet.stop();
    return 0;
}
