#ifndef ORKNETCTL_CLI_H
#define ORKNETCTL_CLI_H

// The command-line tool's frame: subcommand registry, argument access,
// result reporting. Each family of subcommands lives in a cmd_*.cpp file of
// its own and registers itself with ORKNETCTL_COMMAND.

#include <QString>
#include <QStringList>

#include <orknet/orknet.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace orknetctl {

/** Arguments of one subcommand: positionals and --options, in order. */
class Args
{
public:
    /** @p valueOptions: the options that take a value ("-u", "--user" ...),
     *  so that their values are not taken for positionals. */
    Args(const QStringList &words, const QStringList &valueOptions);

    /** Positional word @p index, or @p fallback. */
    QString positional(int index, const QString &fallback = QString()) const;
    int positionalCount() const { return m_positionals.size(); }

    /** True when --name (or -n, the short form) was given. */
    bool flag(const QString &name, const QString &shortName = QString()) const;

    /** Value of --name VALUE, --name=VALUE or -n VALUE; @p fallback if absent. */
    QString option(const QString &name, const QString &shortName = QString(),
                   const QString &fallback = QString()) const;

    /** Options that no call to flag() or option() asked for: typos. A
     *  negative number is a positional, not an option. */
    QStringList unknownOptions() const;

private:
    QStringList m_words;
    QStringList m_positionals;
    mutable QStringList m_asked;
};

/** One subcommand: name, one-line summary, usage text and handler. */
struct Command
{
    QString name;
    QString summary;
    QString usage;                 ///< full --help text of the command
    QStringList valueOptions;      ///< options taking a value, e.g. {"-u", "--user"}
    std::function<int(const Args &)> run;
};

/** Registers a command; used by ORKNETCTL_COMMAND at static initialisation. */
bool registerCommand(Command command);
const std::vector<Command> &commands();

/** When @p args holds options that the command did not ask for (call it
 *  after the command's own flag() and option() calls), prints
 *  "orknetctl: unknown option ..." on stderr and returns true. */
bool rejectUnknownOptions(const Args &args);

/** "ORKNET_ERR_NETWORK (0x80008f04)" or "device code 532229". */
QString describeResult(int32_t result);

/** Prints "orknetctl: <message>" on stderr; returns @p status. */
int fail(const QString &message, int status = 1);

/** Splits "HOST[:PORT]"; the port defaults to @p defaultPort. False for a bad port. */
bool splitHostPort(const QString &text, QString *host, uint16_t *port, uint16_t defaultPort);

/** The password from -p/--password, else $ORKNET_PASSWORD, else a prompt
 *  on the terminal with echo switched off. */
QString password(const Args &args);

/** Prints @p text on stdout followed by a line end. */
void out(const QString &text);

/** Why a login to a device (session, update or talk channel) failed, in
 *  words, followed by the result's name and number. @p credentials: the
 *  login carried a user name and password. */
QString loginFailure(int32_t result, bool credentials);

/** Prints "<what> to <where> failed: <why>" and returns the exit status:
 *  2 when the library refused the arguments, else 1. */
int failLogin(const QString &what, const QString &where, int32_t result, bool credentials = true);

/** The "exit status" paragraph of the commands that talk to a device. */
extern const char *const kDeviceExitStatusHelp;

/** A device session for one command, logged out when it goes. */
class DeviceSession
{
public:
    DeviceSession() = default;
    DeviceSession(const DeviceSession &) = delete;
    DeviceSession &operator=(const DeviceSession &) = delete;
    ~DeviceSession();

    /** Checks HOST[:PORT], -u USER and the rest of the usage (an option the
     *  command has not asked for by now is an error), then takes the
     *  password (see password()) and logs in. Returns 0, or the exit status
     *  after printing why on stderr. */
    int open(const Args &args, const QString &hostPort, uint32_t userValue = 0);

    /** Logs out now; the library's result. */
    int32_t logout();

    ORKNET_HANDLE handle() const { return m_handle; }
    /** "HOST:PORT" of the device. */
    QString where() const { return m_where; }

private:
    ORKNET_HANDLE m_handle = 0;
    QString m_where;
};

} // namespace orknetctl

#define ORKNETCTL_CONCAT2(a, b) a##b
#define ORKNETCTL_CONCAT(a, b) ORKNETCTL_CONCAT2(a, b)
/** Registers a subcommand from a cmd_*.cpp file. */
#define ORKNETCTL_COMMAND(...) \
    static const bool ORKNETCTL_CONCAT(orknetctl_registered_, __LINE__) = \
        ::orknetctl::registerCommand(::orknetctl::Command{__VA_ARGS__})

#endif
