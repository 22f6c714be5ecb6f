#include "cli.h"

#include <orknet/orknet.h>

#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

namespace orknetctl {

namespace {
/** "-x", "--name", "--name=value"; a lone "-" and negative numbers are not. */
bool isOption(const QString &word)
{
    if (!word.startsWith(QLatin1Char('-')) || word.size() < 2)
        return false;
    bool numeric = false;
    word.toDouble(&numeric);
    return !numeric;
}
} // namespace

Args::Args(const QStringList &words, const QStringList &valueOptions) : m_words(words)
{
    for (int i = 0; i < words.size(); ++i) {
        const QString &w = words.at(i);
        if (w == QLatin1String("--")) {
            m_positionals += words.mid(i + 1);
            break;
        }
        if (isOption(w)) {
            // "--name VALUE": the value is not a positional.
            if (!w.contains(QLatin1Char('=')) && valueOptions.contains(w))
                ++i;
            continue;
        }
        m_positionals += w;
    }
}

QString Args::positional(int index, const QString &fallback) const
{
    return index < m_positionals.size() ? m_positionals.at(index) : fallback;
}

bool Args::flag(const QString &name, const QString &shortName) const
{
    m_asked << QStringLiteral("--") + name;
    if (!shortName.isEmpty())
        m_asked << QStringLiteral("-") + shortName;
    for (const QString &w : m_words) {
        if (w == QStringLiteral("--") + name || (!shortName.isEmpty() && w == QStringLiteral("-") + shortName))
            return true;
    }
    return false;
}

QString Args::option(const QString &name, const QString &shortName, const QString &fallback) const
{
    const QString longForm = QStringLiteral("--") + name;
    const QString shortForm = shortName.isEmpty() ? QString() : QStringLiteral("-") + shortName;
    m_asked << longForm;
    if (!shortForm.isEmpty())
        m_asked << shortForm;
    for (int i = 0; i < m_words.size(); ++i) {
        const QString &w = m_words.at(i);
        if (w.startsWith(longForm + QLatin1Char('=')))
            return w.mid(longForm.size() + 1);
        if ((w == longForm || (!shortForm.isEmpty() && w == shortForm)) && i + 1 < m_words.size())
            return m_words.at(i + 1);
    }
    return fallback;
}

QStringList Args::unknownOptions() const
{
    QStringList unknown;
    for (const QString &w : m_words) {
        if (w == QLatin1String("--"))
            break;
        if (!isOption(w))
            continue;
        const QString name = w.section(QLatin1Char('='), 0, 0);
        if (!m_asked.contains(name))
            unknown << name;
    }
    return unknown;
}

bool rejectUnknownOptions(const Args &args)
{
    const QStringList unknown = args.unknownOptions();
    if (unknown.isEmpty())
        return false;
    fail(QStringLiteral("unknown option %1 (see --help)").arg(unknown.join(QStringLiteral(", "))), 2);
    return true;
}

namespace {
std::vector<Command> &registry()
{
    static std::vector<Command> list;
    return list;
}
} // namespace

bool registerCommand(Command command)
{
    registry().push_back(std::move(command));
    return true;
}

const std::vector<Command> &commands()
{
    return registry();
}

QString describeResult(int32_t result)
{
    struct Name {
        int32_t code;
        const char *name;
    };
    static const Name names[] = {
        {ORKNET_OK, "ORKNET_OK"},
        {ORKNET_ERR_FAILED, "ORKNET_ERR_FAILED"},
        {ORKNET_ERR_NETWORK, "ORKNET_ERR_NETWORK"},
        {ORKNET_ERR_SEND, "ORKNET_ERR_SEND"},
        {ORKNET_ERR_SEARCH, "ORKNET_ERR_SEARCH"},
        {ORKNET_ERR_PARAM, "ORKNET_ERR_PARAM"},
        {ORKNET_ERR_EXCEPTION, "ORKNET_ERR_EXCEPTION"},
        {ORKNET_ERR_FILE, "ORKNET_ERR_FILE"},
        {ORKNET_ERR_UPDATE_HEADER, "ORKNET_ERR_UPDATE_HEADER"},
        {ORKNET_ERR_UPDATE_MAGIC, "ORKNET_ERR_UPDATE_MAGIC"},
        {ORKNET_ERR_NO_RESULT, "ORKNET_ERR_NO_RESULT"},
        {ORKNET_ERR_NULL_RECORD, "ORKNET_ERR_NULL_RECORD"},
        {ORKNET_DEV_SESSION_LOST, "ORKNET_DEV_SESSION_LOST"},
        {ORKNET_DEV_NO_RECORD, "ORKNET_DEV_NO_RECORD"},
        {ORKNET_DEV_SESSION_STALE, "ORKNET_DEV_SESSION_STALE"},
        {ORKNET_DEV_OK_NOTICE, "ORKNET_DEV_OK_NOTICE"},
    };
    for (const Name &n : names) {
        if (n.code == result)
            return QStringLiteral("%1 (0x%2)").arg(QLatin1String(n.name)).arg(uint32_t(result), 0, 16);
    }
    if (result > 0)
        return QStringLiteral("device code %1 (0x%2)").arg(result).arg(uint32_t(result), 0, 16);
    return QStringLiteral("code 0x%1").arg(uint32_t(result), 0, 16);
}

int fail(const QString &message, int status)
{
    std::cerr << "orknetctl: " << message.toStdString() << std::endl;
    return status;
}

bool splitHostPort(const QString &text, QString *host, uint16_t *port, uint16_t defaultPort)
{
    *host = text;
    *port = defaultPort;
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && text.count(QLatin1Char(':')) == 1) {
        bool ok = false;
        const uint value = text.mid(colon + 1).toUInt(&ok);
        if (!ok || value == 0 || value > 65535)
            return false;
        *host = text.left(colon);
        *port = uint16_t(value);
    }
    return !host->isEmpty();
}

QString password(const Args &args)
{
    const QString given = args.option(QStringLiteral("password"), QStringLiteral("p"));
    if (!given.isNull())
        return given;
    const QByteArray env = qgetenv("ORKNET_PASSWORD");
    if (!env.isNull())
        return QString::fromUtf8(env);
#ifndef _WIN32
    if (isatty(STDIN_FILENO)) {
        std::cerr << "Password: " << std::flush;
        termios old{};
        tcgetattr(STDIN_FILENO, &old);
        termios silent = old;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
        std::string line;
        std::getline(std::cin, line);
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::cerr << std::endl;
        return QString::fromStdString(line);
    }
#endif
    return QString();
}

void out(const QString &text)
{
    std::cout << text.toStdString() << '\n' << std::flush;
}

QString loginFailure(int32_t result, bool credentials)
{
    QString why;
    if (result == ORKNET_ERR_NETWORK)
        why = QStringLiteral("the device cannot be reached");
    else if (result == ORKNET_ERR_PARAM)
        why = QStringLiteral("the address, user name or password is too long or holds a control character");
    else if (result == ORKNET_ERR_NO_RESULT)
        why = QStringLiteral("the device did not answer");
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

int failLogin(const QString &what, const QString &where, int32_t result, bool credentials)
{
    // Arguments the library refused are bad arguments, as for the tool's own checks.
    return fail(QStringLiteral("%1 to %2 failed: %3").arg(what, where, loginFailure(result, credentials)),
                result == ORKNET_ERR_PARAM ? 2 : 1);
}

const char *const kDeviceExitStatusHelp =
    "exit status: 0 on success; 1 when the device cannot be reached, refuses the\n"
    "login or fails the request; 2 for bad arguments or input (an unknown option,\n"
    "a missing file, malformed JSON, a value out of range).\n";

namespace {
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
} // namespace

DeviceSession::~DeviceSession()
{
    logout();
}

int DeviceSession::open(const Args &args, const QString &hostPort, uint32_t userValue)
{
    QString host;
    uint16_t port = 0;
    if (!splitHostPort(hostPort, &host, &port, 80))
        return fail(QStringLiteral("bad device address '%1': expected HOST or HOST:PORT with a port 1-65535")
                        .arg(hostPort),
                    2);
    const QString user = args.option(QStringLiteral("user"), QStringLiteral("u"));
    if (user.isEmpty())
        return fail(QStringLiteral("give the user name with -u USER"), 2);
    // The usage is checked whole before the password is asked for.
    args.option(QStringLiteral("password"), QStringLiteral("p"));
    if (rejectUnknownOptions(args))
        return 2;
    QByteArray userBytes, passwordBytes;
    if (!toLatin1(user, &userBytes) || !toLatin1(password(args), &passwordBytes))
        return fail(QStringLiteral("user names and passwords are Latin-1 text for the device"), 2);
    m_where = QStringLiteral("%1:%2").arg(host).arg(port);
    const int32_t result = ORKNET_Login(host.toUtf8().constData(), port, userBytes.constData(),
                                        passwordBytes.constData(), userValue, &m_handle);
    if (result != ORKNET_OK) {
        m_handle = 0;
        return failLogin(QStringLiteral("login"), m_where, result);
    }
    return 0;
}

int32_t DeviceSession::logout()
{
    if (!m_handle)
        return ORKNET_OK;
    const int32_t result = ORKNET_Logout(m_handle);
    m_handle = 0;
    return result;
}

} // namespace orknetctl
