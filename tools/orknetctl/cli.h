#ifndef ORKNETCTL_CLI_H
#define ORKNETCTL_CLI_H

// The command-line tool's frame: the subcommand registry, argument parsing
// (QCommandLineParser), help texts, error reporting (text on stderr, JSON on
// request) and the device login every command shares. Each family of
// subcommands lives in a cmd_*.cpp file of its own and registers itself with
// ORKNETCTL_COMMAND.

#include <QCommandLineOption>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <orknet/orknet.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCommandLineParser;

namespace orknetctl {

class Args;

/** One subcommand, described once: the help text, the man page and the bash
 *  completion are all built from these fields. */
struct Command
{
    QString name;
    QString summary;               ///< one line for the command list
    QString arguments;             ///< the positionals in the usage line, e.g. "TYPE [HOST[:PORT]] [FILE]"
    QString description;           ///< paragraphs of the help text
    QList<QCommandLineOption> options; ///< the command's own options (--json and --help are added to all)
    QString exitStatus;            ///< what follows "exit status: "
    QStringList examples;
    std::function<int(const Args &)> run;
    /** Words the shell may complete for the positionals (type names ...). */
    std::function<QStringList()> words = nullptr;
    /** The positionals include file names (the shell completes them too). */
    bool files = false;
};

/** Registers a command; used by ORKNETCTL_COMMAND at static initialisation. */
bool registerCommand(Command command);
/** Every command, sorted by name. */
std::vector<const Command *> commands();
const Command *findCommand(const QString &name);

/** The parsed arguments of one command. */
class Args
{
public:
    /** Parses @p words (the words after the command name) with the options
     *  of @p command. False, with @p error set, for an unknown option, a
     *  missing or unexpected option value. */
    static bool parse(const Command &command, const QStringList &words, Args *args, QString *error);

    Args();
    ~Args();

    QString positional(int index, const QString &fallback = QString()) const;
    int positionalCount() const { return m_positionals.size(); }
    QStringList positionals() const { return m_positionals; }

    /** True when the option @p name (its long or short name) was given. */
    bool flag(const QString &name) const;
    /** The value of option @p name (the last one given), or @p fallback. */
    QString option(const QString &name, const QString &fallback = QString()) const;
    /** Every value given to option @p name, in order (an option given again adds one). */
    QStringList options(const QString &name) const;

private:
    std::shared_ptr<QCommandLineParser> m_parser;
    QStringList m_positionals;
};

/** The options every command has: --json and -h/--help. */
QList<QCommandLineOption> commonOptions();

/** The full --help text of @p command. */
QString helpText(const Command &command);
/** The text of 'orknetctl --help'. */
QString overviewText();
/** The help text of @p command as a JSON object (name, summary, usage, options, ...). */
QJsonObject helpJson(const Command &command);

/** A roff man page and a bash completion script, built from the commands. */
QString manPage();
QString bashCompletion();

// ---- output and errors --------------------------------------------------------

/** Prints @p text on stdout followed by a line end. */
void out(const QString &text);
/** Prints @p object on stdout as one line of compact JSON. */
void outJson(const QJsonObject &object);
/** Prints @p document on stdout as indented JSON. */
void outJsonIndented(const QJsonDocument &document);

/** With JSON errors on, every failure also prints
 *  {"error": {"code": .., "name": .., "message": ..}} on stdout. */
void setJsonErrors(bool on);
bool jsonErrors();

/** The constant's name of a result ("ORKNET_ERR_NETWORK"), "device_code" for
 *  another positive code, "unknown_code" else. */
QString resultName(int32_t result);
/** "ORKNET_ERR_NETWORK (0x80008f04)" or "device code 532229 (0x81f05)". */
QString describeResult(int32_t result);

/** A failure of the tool: "orknetctl: <message>" on stderr (and the JSON
 *  error on stdout with JSON errors on); returns @p status. Without a result
 *  code the error's name is "usage" for status 2 and "failed" else. */
int fail(const QString &message, int status = 1);
/** The same for a failure the library or the device gave @p result for; the
 *  status is 2 when the library refused the arguments (ORKNET_ERR_PARAM). */
int failResult(const QString &message, int32_t result);
/** The same with an explicit error name and extra members of the error object. */
int failNamed(const QString &message, const QString &name, int status, const QJsonObject &extra = QJsonObject());

/** The "exit status" text of the commands that log in to a device. */
extern const char *const kDeviceExitStatus;

// ---- device addresses and logins ----------------------------------------------

/** Splits "HOST[:PORT]"; the port defaults to @p defaultPort. An empty text
 *  means: the port is missing (0 when there is no default). Returns an
 *  error text, empty when the address is usable: a URL, a path, a bad host
 *  name or a port outside 1-65535 are refused. */
QString splitHostPort(const QString &text, QString *host, uint16_t *port, uint16_t defaultPort);

/** The options of a login: -u/--user, -p/--password. */
QList<QCommandLineOption> loginOptions();
/** The user name: -u, else $ORKNET_USER. Empty when neither is given. */
QString userName(const Args &args);

/** The password: -p, else $ORKNET_PASSWORD, else a prompt without echo on
 *  the terminal (/dev/tty, also when stdin is a pipe). Returns 0, or the exit
 *  status after saying why (no terminal to ask on: 2). */
int password(const Args &args, const QString &prompt, QString *password);

/** Why a login to HOST:PORT failed, in words, followed by the result's name
 *  and number. For a connection that failed (ORKNET_ERR_NETWORK) the tool
 *  looks at the address itself: refused, timed out, no route, not found.
 *  @p elapsedMs how long the failed login took; @p credentials the login
 *  carried a user name and password. */
QString loginFailure(int32_t result, const QString &host, uint16_t port, qint64 elapsedMs, bool credentials);

/** Runs @p login (one of the library's login calls) and reports a failure as
 *  "<what> to HOST:PORT failed: <why>". Returns 0 or the exit status. */
int runLogin(const QString &what, const QString &host, uint16_t port, bool credentials,
             const std::function<int32_t()> &login);

/** A device session (HTTP port) for one command, logged out when it goes. */
class DeviceSession
{
public:
    DeviceSession() = default;
    DeviceSession(const DeviceSession &) = delete;
    DeviceSession &operator=(const DeviceSession &) = delete;
    ~DeviceSession();

    /** Checks HOST[:PORT] (@p hostPort, else $ORKNET_HOST) and the user name,
     *  takes the password (see password()) and logs in. Returns 0, or the
     *  exit status after printing why on stderr. */
    int open(const Args &args, const QString &hostPort, uint32_t userValue = 0);

    /** Logs out now; the library's result. */
    int32_t logout();

    ORKNET_HANDLE handle() const { return m_handle; }
    QString host() const { return m_host; }
    uint16_t port() const { return m_port; }
    /** "HOST:PORT" of the device. */
    QString where() const;

private:
    ORKNET_HANDLE m_handle = 0;
    QString m_host;
    uint16_t m_port = 0;
};

/** The device address of a command: positional @p index when given, else
 *  $ORKNET_HOST; empty when neither. */
QString deviceAddress(const Args &args, int index);

} // namespace orknetctl

#define ORKNETCTL_CONCAT2(a, b) a##b
#define ORKNETCTL_CONCAT(a, b) ORKNETCTL_CONCAT2(a, b)
/** Registers a subcommand from a cmd_*.cpp file. */
#define ORKNETCTL_COMMAND(...) \
    static const bool ORKNETCTL_CONCAT(orknetctl_registered_, __LINE__) = \
        ::orknetctl::registerCommand(::orknetctl::Command __VA_ARGS__)

#endif
