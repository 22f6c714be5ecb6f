// Device addresses, user names, passwords and logins: what every command
// that talks to a device shares.

#include "cli.h"

#include <orknet/orknet.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace orknetctl {

// ---- addresses -------------------------------------------------------------------

namespace {

// Accepts letters, digits, '_', '.' and '-', starting and ending with a letter, digit or '_'.
// Examples: "cam-1.local" and "a" match, while "-cam" and "cam." do not.
bool isHostName(const QString &host)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_.-]*[A-Za-z0-9_])?$"));
    return name.match(host).hasMatch();
}

// Accepts whatever QHostAddress parses, whether IPv4 or IPv6.
bool isIpLiteral(const QString &host)
{
    QHostAddress address;
    return address.setAddress(host);
}

} // namespace

// Returns an empty text on success or a message naming the text. host may already be written when
// a later check fails. Text with exactly one ':' is split into host and port. With more colons the
// whole text is the host, so "fe80::1" is an IPv6 address without a port. Examples: "[::1]:8000"
// gives ::1 and 8000, and "cam" gives the default port.
QString splitHostPort(const QString &text, QString *host, uint16_t *port, uint16_t defaultPort)
{
    if (text.contains(QStringLiteral("://")))
        return QStringLiteral("'%1' is a URL: give the device as HOST or HOST:PORT").arg(text);
    QString portText;
    if (text.startsWith(QLatin1Char('['))) {
        // [IPv6] or [IPv6]:PORT
        const int close = text.indexOf(QLatin1Char(']'));
        // Only ':' may follow the closing bracket, so "[::1]x" and an unclosed "[::1" are
        // rejected.
        if (close < 0 || (close + 1 < text.size() && text.at(close + 1) != QLatin1Char(':')))
            return QStringLiteral("bad device address '%1': expected [IPV6] or [IPV6]:PORT").arg(text);
        *host = text.mid(1, close - 1);
        if (close + 1 < text.size())
            portText = text.mid(close + 2);
        if (!isIpLiteral(*host))
            return QStringLiteral("bad device address '%1': no IPv6 address between the brackets").arg(text);
    } else if (text.count(QLatin1Char(':')) == 1) {
        *host = text.section(QLatin1Char(':'), 0, 0);
        portText = text.section(QLatin1Char(':'), 1);
        // "cam:" is rejected here, rather than being read as cam with the default port.
        if (portText.isEmpty())
            return QStringLiteral("bad device address '%1': the port after ':' is missing").arg(text);
    } else {
        *host = text; // a name, an IPv4 address, or an IPv6 address without a port
    }
    // This check covers all three branches; a bracketed host has already passed the IP check.
    if (host->isEmpty() || !(isIpLiteral(*host) || isHostName(*host)))
        return QStringLiteral("bad device address '%1': expected HOST or HOST:PORT (a host name or an IP address)")
            .arg(text);
    *port = defaultPort;
    // portText stays null only when no port part was given, and then the default stands. "cam:0",
    // "cam:70000" and "cam:http" are all rejected.
    if (!portText.isNull()) {
        bool ok = false;
        const uint value = portText.toUInt(&ok);
        if (!ok || value == 0 || value > 65535)
            return QStringLiteral("bad device address '%1': the port must be a number from 1 to 65535").arg(text);
        *port = uint16_t(value);
    }
    return QString();
}

// Falls back to ORKNET_HOST, which may be empty; DeviceSession::open rejects an empty address.
QString deviceAddress(const Args &args, int index)
{
    if (index < args.positionalCount())
        return args.positional(index);
    return qEnvironmentVariable("ORKNET_HOST");
}

// ---- user name and password ----------------------------------------------------------

QList<QCommandLineOption> loginOptions()
{
    // userName() and password() look these options up by their long names "user" and "password".
    return {QCommandLineOption({QStringLiteral("u"), QStringLiteral("user")},
                               QStringLiteral("user name (else $ORKNET_USER)"), QStringLiteral("USER")),
            QCommandLineOption({QStringLiteral("p"), QStringLiteral("password")},
                               QStringLiteral("password (else $ORKNET_PASSWORD, else asked for on\n"
                                              "the terminal without echo)"),
                               QStringLiteral("PASSWORD"))};
}

// The -u option wins over ORKNET_USER. An empty result makes every caller exit with status 2.
QString userName(const Args &args)
{
    return args.flag(QStringLiteral("user")) ? args.option(QStringLiteral("user"))
                                             : qEnvironmentVariable("ORKNET_USER");
}

#ifndef _WIN32
namespace {

// The terminal's settings while echo is off, restored by a signal that ends
// the prompt (Ctrl-C) before the signal takes its course.
int g_tty = -1;
// Holds the settings from tcgetattr. g_tty is set only while echo is off, so the handler restores
// the terminal only then.
termios g_ttySaved{};

// After restoring echo it resets the default action and raises the signal again. The process then
// ends as that signal would end it, instead of continuing after Ctrl-C.
extern "C" void restoreTerminal(int signalNumber)
{
    if (g_tty >= 0)
        tcsetattr(g_tty, TCSAFLUSH, &g_ttySaved);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

/** Asks on /dev/tty; false when there is none or it gave nothing (end of input). */
bool askOnTerminal(const QString &prompt, QByteArray *answer)
{
    // Opening the terminal directly lets the prompt work when stdin or stdout is redirected.
    // O_NOCTTY avoids taking it as the controlling terminal, and O_CLOEXEC keeps it out of child
    // processes.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return false;
    // If the settings cannot be read, the question is still asked, but with echo on and no
    // handlers installed.
    const bool canSilence = tcgetattr(tty, &g_ttySaved) == 0;
    struct sigaction restore {}, previous[3];
    const int handled[3] = {SIGINT, SIGTERM, SIGHUP};
    // The handlers go in before echo is turned off, so a signal at any moment while echo is off
    // restores it. sa_flags is zero, so an interrupted read returns EINTR, and the loop below
    // retries it.
    if (canSilence) {
        g_tty = tty;
        restore.sa_handler = restoreTerminal;
        sigemptyset(&restore.sa_mask);
        for (int i = 0; i < 3; ++i)
            sigaction(handled[i], &restore, &previous[i]);
        termios silent = g_ttySaved;
        // Only ECHO is cleared; canonical mode stays on, so reads return once the user presses
        // Enter.
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(tty, TCSAFLUSH, &silent);
    }
    const QByteArray text = prompt.toLocal8Bit();
    [[maybe_unused]] ssize_t written = ::write(tty, text.constData(), size_t(text.size()));
    bool ended = false;
    char c;
    for (;;) {
        // Reads one byte at a time up to '\n' or '\r'.
        const ssize_t n = ::read(tty, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        // n == 0 (end of input, such as Ctrl-D on an empty line) and read errors both end the
        // prompt.
        if (n <= 0) {
            ended = true;
            break;
        }
        if (c == '\n' || c == '\r')
            break;
        answer->append(c);
    }
    // Echo comes back before the old handlers do, so echo is never off without the restoring
    // handler in place.
    if (canSilence) {
        tcsetattr(tty, TCSAFLUSH, &g_ttySaved);
        for (int i = 0; i < 3; ++i)
            sigaction(handled[i], &previous[i], nullptr);
        g_tty = -1;
    }
    // Writes the newline that the user's Enter did not echo.
    written = ::write(tty, "\n", 1);
    ::close(tty);
    // Returns false only when input ended with nothing typed. An empty line ended by Enter returns
    // true with an empty answer.
    return !(ended && answer->isEmpty());
}

} // namespace
#endif

// The order is -p, then ORKNET_PASSWORD (a set but empty variable counts), then the terminal.
int password(const Args &args, const QString &prompt, QString *password)
{
    if (args.flag(QStringLiteral("password"))) {
        *password = args.option(QStringLiteral("password"));
        return 0;
    }
    if (qEnvironmentVariableIsSet("ORKNET_PASSWORD")) {
        *password = qEnvironmentVariable("ORKNET_PASSWORD");
        return 0;
    }
#ifndef _WIN32
    QByteArray answer;
    if (askOnTerminal(prompt, &answer)) {
        *password = QString::fromLocal8Bit(answer);
        // The byte copy is wiped once it has been converted.
        answer.fill('\0');
        return 0;
    }
#else
    // Windows has no prompt here, so without -p or ORKNET_PASSWORD the call fails.
    Q_UNUSED(prompt);
#endif
    return fail(QStringLiteral("no password: give -p PASSWORD or set ORKNET_PASSWORD (there is no terminal to "
                               "ask on, or it gave none); nothing was sent"),
                2);
}

// ---- logins ----------------------------------------------------------------------

namespace {

/** Why a login to HOST:PORT got no answer, as the socket sees it: the
 *  library reports every failed connection and every missing answer alike. */
QString connectionProblem(const QString &host, uint16_t port, qint64 elapsedMs)
{
    // The library waits 5 s to connect and 5 s for an answer.
    const bool waitedLong = elapsedMs >= 4500;
    // A second, independent TCP connection separates the causes that ORKNET_ERR_NETWORK lumps
    // together. Example: a login that failed after 5.1 s, followed by a probe that connects, means
    // a connection was made but nothing answered. A 30 ms failure with a probe that connects means
    // the peer closed the connection.
    QTcpSocket probe;
    probe.connectToHost(host, port);
    // After a long login wait the probe waits only 2 s, which limits the extra delay.
    if (probe.waitForConnected(waitedLong ? 2000 : 5000)) {
        probe.abort();
        return waitedLong ? QStringLiteral("no answer within 5 s: the connection was made, but nothing came back "
                                           "(not an orknet device, or a busy one)")
                          : QStringLiteral("the connection was closed without an answer (not an orknet device?)");
    }
    const QString unreachable = QStringLiteral("the device cannot be reached: ");
    // When the probe cannot connect, its socket error names the reason; any error not listed uses
    // Qt's own error text.
    switch (probe.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return unreachable + QStringLiteral("connection refused (nothing listens on port %1)").arg(port);
    case QAbstractSocket::HostNotFoundError:
        return unreachable + QStringLiteral("host not found (%1)").arg(probe.errorString());
    case QAbstractSocket::SocketTimeoutError:
        return unreachable
            + QStringLiteral("timed out (nothing answers at this address, or a firewall drops the connection)");
    case QAbstractSocket::NetworkError:
        return unreachable + QStringLiteral("no route to the host (%1)").arg(probe.errorString());
    default:
        return unreachable + probe.errorString();
    }
}

} // namespace

// Maps the library result to a reason and always appends describeResult(result). -1 is handled
// like ORKNET_ERR_NO_RESULT. Positive values are refusals by the device, and credentials only
// chooses their wording.
QString loginFailure(int32_t result, const QString &host, uint16_t port, qint64 elapsedMs, bool credentials)
{
    QString why;
    if (result == ORKNET_ERR_NETWORK)
        why = connectionProblem(host, port, elapsedMs);
    else if (result == ORKNET_ERR_PARAM)
        why = QStringLiteral("the address, user name or password is too long or holds a control character");
    else if (result == ORKNET_ERR_NO_RESULT || result == -1)
        why = QStringLiteral("the device did not answer");
    else if (result == ORKNET_ERR_FAILED)
        why = QStringLiteral("the peer's answer is not an orknet device's");
    else if (result == ORKNET_DEV_SESSION_LOST || result == ORKNET_DEV_SESSION_STALE)
        why = QStringLiteral("the device refused the session");
    else if (result > 0 && credentials)
        why = QStringLiteral("the device refused the login (wrong user name or password?)");
    else if (result > 0)
        why = QStringLiteral("the device refused it");
    else
        why = QStringLiteral("the device's reply could not be used");
    return QStringLiteral("%1: %2").arg(why, describeResult(result));
}

// Times the login so connectionProblem can tell a quick failure from a long wait. Returns 0, or
// failResult's status with a message such as "update login to HOST:PORT failed: reason".
int runLogin(const QString &what, const QString &host, uint16_t port, bool credentials,
             const std::function<int32_t()> &login)
{
    QElapsedTimer timer;
    timer.start();
    const int32_t result = login();
    if (result == ORKNET_OK)
        return 0;
    const QString where = QStringLiteral("%1:%2").arg(host).arg(port);
    return failResult(QStringLiteral("%1 to %2 failed: %3")
                          .arg(what, where, loginFailure(result, host, port, timer.elapsed(), credentials)),
                      result);
}

namespace {
/** The library hashes user names and passwords as Latin-1 text. */
bool toLatin1(const QString &text, QByteArray *bytes)
{
    // Every UTF-16 unit is checked to be at most 0xFF first, since toLatin1 would otherwise
    // replace a character that Latin-1 cannot hold.
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    *bytes = text.toLatin1();
    return true;
}
} // namespace

DeviceSession::~DeviceSession()
{
    // logout() does nothing when no session is open, so destroying a session that never logged in
    // is harmless.
    logout();
}

QString DeviceSession::where() const
{
    return QStringLiteral("%1:%2").arg(m_host).arg(m_port);
}

int DeviceSession::open(const Args &args, const QString &hostPort, uint32_t userValue)
{
    // The default port is 80. Address, user and password are all checked before any network call,
    // and each failure exits with status 2.
    if (hostPort.isEmpty())
        return fail(QStringLiteral("give the device address HOST[:PORT] (or set ORKNET_HOST)"), 2);
    const QString error = splitHostPort(hostPort, &m_host, &m_port, 80);
    if (!error.isEmpty())
        return fail(error, 2);
    const QString user = userName(args);
    if (user.isEmpty())
        return fail(QStringLiteral("give the user name with -u USER (or set ORKNET_USER)"), 2);
    QString secret;
    if (const int status = password(args, QStringLiteral("Password for %1 at %2: ").arg(user, where()), &secret))
        return status;
    QByteArray userBytes, passwordBytes;
    // This login needs Latin-1 text, whereas the update login sends UTF-8.
    if (!toLatin1(user, &userBytes) || !toLatin1(secret, &passwordBytes))
        return fail(QStringLiteral("user names and passwords are Latin-1 text for the device"), 2);
    const QByteArray host = m_host.toUtf8();
    ORKNET_HANDLE handle = 0;
    const int status = runLogin(QStringLiteral("login"), m_host, m_port, true, [&] {
        return ORKNET_Login(host.constData(), m_port, userBytes.constData(), passwordBytes.constData(), userValue,
                            &handle);
    });
    // The password bytes are wiped whether the login succeeded or not.
    passwordBytes.fill('\0');
    // The handle is kept only on success, so logout() never acts on a handle from a failed login.
    m_handle = status == 0 ? handle : 0;
    return status;
}

int32_t DeviceSession::logout()
{
    // Calling it again returns ORKNET_OK without a library call, because the handle is cleared
    // after the first logout.
    if (!m_handle)
        return ORKNET_OK;
    const int32_t result = ORKNET_Logout(m_handle);
    m_handle = 0;
    return result;
}

} // namespace orknetctl
