/*
 * Keeps the subcommands that each command file registers, and builds everything the tool prints
 * about them from their Command records: argument parsing, help as text or JSON, the overview, a
 * roff man page and a bash completion script. Commands fill the registry during static
 * initialisation through registerCommand. After that, commands() hands out pointers into the
 * registry sorted by name, and every generated text walks that list. Output goes through out() and
 * its JSON variants. Failures go through fail(), failResult() and failNamed(): they always print
 * on stderr, and once setJsonErrors(true) has been called they also print a JSON error object on
 * stdout.
 */
#include "cli.h"

#include <orknet/orknet.h>

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <iostream>

namespace orknetctl {

// ---- the registry ---------------------------------------------------------------

namespace {
// A function-local static is built on its first use, so registrations that run from other files'
// static initialisers find it ready, whatever order those files are initialised in.
std::vector<Command> &registry()
{
    static std::vector<Command> list;
    return list;
}
} // namespace

// Returns true only so that ORKNETCTL_COMMAND can initialise a static bool with the call;
// duplicate names are not checked.
bool registerCommand(Command command)
{
    registry().push_back(std::move(command));
    return true;
}

// These are pointers into the registry, valid only while no further command is registered, since
// push_back may move the elements. std::sort is not stable, so commands that share a name come out
// in no fixed order.
std::vector<const Command *> commands()
{
    std::vector<const Command *> sorted;
    for (const Command &c : registry())
        sorted.push_back(&c);
    std::sort(sorted.begin(), sorted.end(), [](const Command *a, const Command *b) { return a->name < b->name; });
    return sorted;
}

// Linear search in registration order, so with duplicate names the first one registered wins.
const Command *findCommand(const QString &name)
{
    for (const Command &c : registry()) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// ---- arguments ------------------------------------------------------------------

QList<QCommandLineOption> commonOptions()
{
    // These are appended after each command's own options in parsing, help, man page and
    // completion, so every command accepts --json and -h/--help.
    return {QCommandLineOption(QStringLiteral("json"),
                               QStringLiteral("machine-readable output; errors as {\"error\": {\"code\",\n"
                                              "\"name\", \"message\"}} on stdout")),
            QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("show this help"))};
}

Args::Args() = default;
Args::~Args() = default;

// A fresh parser is made for each call and moved into args only on success. On failure args keeps
// its earlier state, and error holds one lower-case line without a final period.
bool Args::parse(const Command &command, const QStringList &words, Args *args, QString *error)
{
    auto parser = std::make_shared<QCommandLineParser>();
    // Compacted short options let -abc mean -a -b -c. Options that come after positionals are
    // still parsed as options, so HOST -u NAME sets -u.
    parser->setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser->setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser->addOptions(command.options + commonOptions());
    // QCommandLineParser::parse takes the first element as the program name and skips it, hence
    // the prepended word.
    if (!parser->parse(QStringList{QStringLiteral("orknetctl")} + words)) {
        const QStringList unknown = parser->unknownOptionNames();
        // Unknown names come back without dashes: one-letter names get '-' and longer ones '--',
        // so x and verbose give "unknown option -x, --verbose".
        if (!unknown.isEmpty()) {
            QStringList named;
            for (const QString &name : unknown)
                named << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            *error = QStringLiteral("unknown option %1").arg(named.join(QStringLiteral(", ")));
        } else {
            // "Missing value after '-u'." and the like
            QString text = parser->errorText();
            // The parser's text is reshaped to read like the tool's other errors: its final period
            // is dropped and its first letter lowered, giving "missing value after '-u'".
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
            *error = text.left(1).toLower() + text.mid(1);
        }
        return false;
    }
    args->m_parser = std::move(parser);
    args->m_positionals = args->m_parser->positionalArguments();
    return true;
}

QString Args::positional(int index, const QString &fallback) const
{
    // An index past the given positionals returns fallback, so optional positionals need no count
    // check.
    return index < m_positionals.size() ? m_positionals.at(index) : fallback;
}

bool Args::flag(const QString &name) const
{
    // A default-constructed Args has no parser, so flag, option and options then all report that
    // nothing was given.
    return m_parser && m_parser->isSet(name);
}

QString Args::option(const QString &name, const QString &fallback) const
{
    // When an option is repeated, value() gives its last occurrence; options() below returns every
    // value in order.
    return flag(name) ? m_parser->value(name) : fallback;
}

QStringList Args::options(const QString &name) const
{
    return flag(name) ? m_parser->values(name) : QStringList();
}

// ---- help texts -----------------------------------------------------------------

namespace {

// Short names come first, then long ones. An option with no short name is indented four spaces,
// the width of '-x, ', so long names line up: names u and user with value NAME give "-u, --user
// NAME", and json alone gives "    --json".
QString optionNames(const QCommandLineOption &option)
{
    QStringList shortNames, longNames;
    for (const QString &name : option.names())
        (name.size() == 1 ? shortNames : longNames) << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString text = (shortNames + longNames).join(QStringLiteral(", "));
    if (shortNames.isEmpty())
        text.prepend(QStringLiteral("    "));
    if (!option.valueName().isEmpty())
        text += QLatin1Char(' ') + option.valueName();
    return text;
}

QString usageLine(const Command &c)
{
    QString line = QStringLiteral("orknetctl ") + c.name;
    if (!c.arguments.isEmpty())
        line += QLatin1Char(' ') + c.arguments;
    return line + QStringLiteral(" [options]");
}

} // namespace

// Descriptions start in a column set by the longest option text, capped at 28 characters. A longer
// option text gets a line of its own, and its description begins on the next line in that same
// column. Later lines of a multi-line description are indented to it as well.
QString helpText(const Command &c)
{
    QString text = QStringLiteral("usage: ") + usageLine(c) + QStringLiteral("\n\n") + c.description.trimmed()
        + QStringLiteral("\n\noptions:\n");
    const QList<QCommandLineOption> all = c.options + commonOptions();
    int width = 0;
    for (const QCommandLineOption &o : all)
        width = std::max(width, int(optionNames(o).size()));
    width = std::min(width, 28);
    for (const QCommandLineOption &o : all) {
        const QString names = optionNames(o);
        const QStringList lines = o.description().split(QLatin1Char('\n'));
        text += QStringLiteral("  ") + names;
        if (names.size() > width)
            text += QLatin1Char('\n') + QString(width + 2, QLatin1Char(' '));
        else
            text += QString(width - int(names.size()), QLatin1Char(' '));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                text += QString(width + 2, QLatin1Char(' '));
            text += QStringLiteral("  ") + lines.at(i) + QLatin1Char('\n');
        }
    }
    text += QStringLiteral("\nexit status: ") + c.exitStatus.trimmed() + QStringLiteral("\n");
    if (!c.examples.isEmpty()) {
        text += c.examples.size() == 1 ? QStringLiteral("\nexample: ") : QStringLiteral("\nexamples: ");
        // Continuation lines are indented by the length of the label, 9 for "example: " and 10 for
        // "examples: ", so all examples start in one column.
        text += c.examples.join(QStringLiteral("\n") + QString(c.examples.size() == 1 ? 9 : 10, QLatin1Char(' ')));
    }
    return text;
}

// Carries the same fields as helpText, unformatted; the value member appears only for options that
// take a value.
QJsonObject helpJson(const Command &c)
{
    QJsonArray options;
    for (const QCommandLineOption &o : c.options + commonOptions()) {
        QJsonObject option{{QStringLiteral("names"), QJsonArray::fromStringList(o.names())},
                           {QStringLiteral("description"), o.description()}};
        if (!o.valueName().isEmpty())
            option.insert(QStringLiteral("value"), o.valueName());
        options.append(option);
    }
    return QJsonObject{{QStringLiteral("name"), c.name},
                       {QStringLiteral("summary"), c.summary},
                       {QStringLiteral("usage"), usageLine(c)},
                       {QStringLiteral("description"), c.description.trimmed()},
                       {QStringLiteral("options"), options},
                       {QStringLiteral("exit_status"), c.exitStatus.trimmed()},
                       {QStringLiteral("examples"), QJsonArray::fromStringList(c.examples)}};
}

namespace {
const char kOverviewHead[] = "usage: orknetctl <command> [arguments] [options]\n"
                             "       orknetctl help <command>\n"
                             "       orknetctl --version\n\n"
                             "Configure network cameras from the shell.\n";

const char kOverviewTail[] =
    "Run 'orknetctl help <command>' (or 'orknetctl <command> --help') for the\n"
    "command's options, an example and its exit statuses: 0 on success, 1 when a\n"
    "device or the network fails, 2 for bad arguments or input. Errors go to\n"
    "stderr; with --json, every command prints JSON, and an error also as\n"
    "{\"error\": {\"code\", \"name\", \"message\"}} on stdout.\n\n"
    "environment:\n"
    "  ORKNET_HOST      the device of login, watch, get and set when none is given\n"
    "  ORKNET_USER      the user name when -u is not given\n"
    "  ORKNET_PASSWORD  the password when -p is not given; without either the\n"
    "                   password is asked for on the terminal, and without a\n"
    "                   terminal the command fails (exit status 2)";
} // namespace

QString overviewText()
{
    QString text = QLatin1String(kOverviewHead) + QStringLiteral("\ncommands:\n");
    // A negative field width in arg() pads on the right, so each name is left-aligned in 12
    // columns ("get" plus nine spaces). A longer name is not cut and pushes its summary to the
    // right.
    for (const Command *c : commands())
        text += QStringLiteral("  %1%2\n").arg(c->name, -12).arg(c->summary);
    return text + QLatin1Char('\n') + QLatin1String(kOverviewTail);
}

// ---- the man page and the completion script ---------------------------------------

namespace {

QString roff(QString text)
{
    // Backslashes are escaped first; doing it after the hyphen step would also escape the
    // backslashes that step inserts. Hyphens become \- so roff prints them as minus signs.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    text.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // A line that starts with '.' or a quote would be read as a roff request, so the
        // zero-width \& is put in front of it.
        if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\'')))
            line.prepend(QStringLiteral("\\&"));
    }
    return lines.join(QLatin1Char('\n'));
}

/** Paragraphs (blank-line separated) as .PP blocks, lines kept as written. */
QString roffParagraphs(const QString &text)
{
    QString page;
    for (const QString &paragraph : text.trimmed().split(QStringLiteral("\n\n"))) {
        // Paragraphs that start with two spaces go between .nf and .fi, so their lines and columns
        // stay as written; other paragraphs are filled by the formatter.
        const bool indented = paragraph.startsWith(QStringLiteral("  "));
        page += indented ? QStringLiteral(".PP\n.nf\n") : QStringLiteral(".PP\n");
        page += roff(paragraph) + QLatin1Char('\n');
        if (indented)
            page += QStringLiteral(".fi\n");
    }
    return page;
}

} // namespace

QString manPage()
{
    // The date field of .TH is left empty; the version comes from ORKNET_VERSION_STRING.
    QString page = QStringLiteral(".TH ORKNETCTL 1 \"\" \"orknet %1\" \"orknet manual\"\n").arg(QLatin1String(ORKNET_VERSION_STRING));
    page += QStringLiteral(".SH NAME\norknetctl \\- configure network cameras from the shell\n");
    page += QStringLiteral(".SH SYNOPSIS\n.B orknetctl\n.I command\n[\\fIarguments\\fR] [\\fIoptions\\fR]\n.br\n"
                           ".B orknetctl help\n.I command\n.br\n.B orknetctl \\-\\-version\n");
    // The description section reuses the tail of the overview, the same paragraphs that 'orknetctl
    // --help' prints after the command list.
    page += QStringLiteral(".SH DESCRIPTION\n") + roffParagraphs(QLatin1String(kOverviewTail));
    page += QStringLiteral(".SH COMMANDS\n");
    for (const Command *c : commands()) {
        page += QStringLiteral(".SS \"%1\"\n").arg(roff(usageLine(*c)));
        page += roffParagraphs(c->description);
        for (const QCommandLineOption &o : c->options + commonOptions()) {
            // optionNames() is trimmed here to drop the four-space alignment it adds for options
            // without a short name.
            page += QStringLiteral(".TP\n.B %1\n%2\n").arg(roff(optionNames(o).trimmed()), roff(o.description()));
        }
        page += QStringLiteral(".PP\nExit status: %1\n").arg(roff(c->exitStatus.trimmed()));
        for (const QString &example : c->examples)
            page += QStringLiteral(".PP\n.nf\n%1\n.fi\n").arg(roff(example));
    }
    page += QStringLiteral(".SH SEE ALSO\n.BR orknet\\-camsim (1)\n");
    return page;
}

QString bashCompletion()
{
    QString script = QStringLiteral(
        "# bash completion for orknetctl, generated from its help texts\n"
        "_orknetctl()\n"
        "{\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    local options='' values='' words='' files=0\n"
        "    COMPREPLY=()\n"
        "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
        "        COMPREPLY=($(compgen -W '%1 --help --version' -- \"$cur\"))\n"
        "        return 0\n"
        "    fi\n"
        "    case ${COMP_WORDS[1]} in\n");
    QStringList names;
    for (const Command *c : commands())
        names << c->name;
    // The command names are filled in before the per-command arms are appended, so a '%' in those
    // arms is never taken for a placeholder.
    script = script.arg(names.join(QLatin1Char(' ')));
    for (const Command *c : commands()) {
        QStringList options, values;
        for (const QCommandLineOption &o : c->options + commonOptions()) {
            for (const QString &name : o.names()) {
                const QString word = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
                options << word;
                if (!o.valueName().isEmpty())
                    values << word;
            }
        }
        const QStringList words = c->words ? c->words() : QStringList();
        // One case arm per command: options holds every dashed name, values holds those that take
        // a value, words holds the command's completion words, and files says whether file names
        // are offered. The four strings go into one multi-argument arg() call, and the files flag
        // then fills %5, the only placeholder left.
        script += QStringLiteral("    %1) options='%2'; values='%3'; words='%4'; files=%5 ;;\n")
                      .arg(c->name, options.join(QLatin1Char(' ')), values.join(QLatin1Char(' ')),
                           words.join(QLatin1Char(' ')))
                      .arg(c->files ? 1 : 0);
    }
    // Right after a value-taking option nothing is offered. A word starting with '-' completes to
    // options. Anything else completes to the command's words, plus file names when files is 1.
    script += QStringLiteral(
        "    *) return 0 ;;\n"
        "    esac\n"
        "    case \" $values \" in\n"
        "    *\" $prev \"*) return 0 ;;\n"
        "    esac\n"
        "    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
        "        return 0\n"
        "    fi\n"
        "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
        "    if [ \"$files\" = 1 ]; then\n"
        "        COMPREPLY+=($(compgen -f -- \"$cur\"))\n"
        "    fi\n"
        "    return 0\n"
        "}\n"
        "complete -F _orknetctl orknetctl\n");
    return script;
}

// ---- output and errors ------------------------------------------------------------

namespace {
bool g_jsonErrors = false;
} // namespace

void out(const QString &text)
{
    // Flushed after each line, so stdout text is written at once rather than held back behind the
    // stderr messages that report() writes later.
    std::cout << text.toStdString() << '\n' << std::flush;
}

void outJson(const QJsonObject &object)
{
    out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

void outJsonIndented(const QJsonDocument &document)
{
    // Trimmed so that the document's final line end is not doubled by the one out() adds.
    out(QString::fromUtf8(document.toJson(QJsonDocument::Indented)).trimmed());
}

void setJsonErrors(bool on)
{
    g_jsonErrors = on;
}

bool jsonErrors()
{
    return g_jsonErrors;
}

namespace {
struct ResultName
{
    int32_t code;
    const char *name;
};

// resultName() and describeResult() search this table linearly; a code not listed here falls back
// to a name chosen by its sign.
const ResultName kResultNames[] = {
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

// The message always goes to stderr. With JSON errors on, code, name and message are then set on a
// copy of extra, overwriting members of the same name, and printed as one compact line on stdout.
void report(const QString &message, const QJsonValue &code, const QString &name, const QJsonObject &extra)
{
    std::cerr << "orknetctl: " << message.toStdString() << std::endl;
    if (!g_jsonErrors)
        return;
    QJsonObject error = extra;
    error.insert(QStringLiteral("code"), code);
    error.insert(QStringLiteral("name"), name);
    error.insert(QStringLiteral("message"), message);
    outJson(QJsonObject{{QStringLiteral("error"), error}});
}
} // namespace

QString resultName(int32_t result)
{
    for (const ResultName &n : kResultNames) {
        if (n.code == result)
            return QLatin1String(n.name);
    }
    // For unlisted codes, positive ones are device_code, and zero or negative ones are
    // unknown_code.
    return result > 0 ? QStringLiteral("device_code") : QStringLiteral("unknown_code");
}

QString describeResult(int32_t result)
{
    // The hex form shows the bits as an unsigned 32-bit number, so a negative code prints as its
    // two's complement: -1 becomes ffffffff.
    const QString hex = QString::number(uint32_t(result), 16);
    for (const ResultName &n : kResultNames) {
        if (n.code == result)
            return QStringLiteral("%1 (0x%2)").arg(QLatin1String(n.name), hex);
    }
    if (result > 0)
        return QStringLiteral("device code %1 (0x%2)").arg(result).arg(hex);
    // A zero or negative code missing from the table is shown only in hex.
    return QStringLiteral("code 0x%1").arg(hex);
}

int fail(const QString &message, int status)
{
    // There is no result code here, so code is JSON null. Only status 2 is named usage; every
    // other status is named failed.
    report(message, QJsonValue::Null, status == 2 ? QStringLiteral("usage") : QStringLiteral("failed"), {});
    return status;
}

int failResult(const QString &message, int32_t result)
{
    // JSON numbers are doubles, and every int32 value fits in one exactly.
    report(message, double(result), resultName(result), {});
    // Arguments the library refused are bad arguments, as for the tool's own checks.
    return result == ORKNET_ERR_PARAM ? 2 : 1;
}

int failNamed(const QString &message, const QString &name, int status, const QJsonObject &extra)
{
    report(message, QJsonValue::Null, name, extra);
    return status;
}

// Shared by the commands that log in, so their text help, man page and JSON help all state the
// same exit statuses.
const char *const kDeviceExitStatus =
    "0 on success; 1 when the device cannot be reached,\n"
    "refuses the login or fails the request; 2 for bad arguments or input (an\n"
    "unknown option, a missing file, malformed JSON, a value out of range, no\n"
    "password and no terminal to ask for one).";

} // namespace orknetctl
