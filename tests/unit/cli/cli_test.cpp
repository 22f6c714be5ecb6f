// orknetctl's frame: which words are positionals and option values, which
// are errors, which device addresses are refused, and the help text built
// from a command's description.

#include "cli.h"

#include <gtest/gtest.h>

using orknetctl::Args;
using orknetctl::Command;

namespace {

// Builds a command from the login options plus a valued -n/--count and a valueless -q/--quiet, so
// parsing and help see short, long, valued and valueless options side by side.
Command sample()
{
    Command c;
    c.name = QStringLiteral("sample");
    c.summary = QStringLiteral("a command for the tests");
    c.arguments = QStringLiteral("[HOST]");
    c.description = QStringLiteral("Does nothing.");
    c.options = orknetctl::loginOptions();
    c.options << QCommandLineOption({QStringLiteral("n"), QStringLiteral("count")}, QStringLiteral("how many"),
                                    QStringLiteral("N"))
              << QCommandLineOption({QStringLiteral("q"), QStringLiteral("quiet")}, QStringLiteral("say less"));
    c.exitStatus = QStringLiteral("0; 2 for bad arguments.");
    c.examples = QStringList{QStringLiteral("orknetctl sample -uadmin")};
    return c;
}

} // namespace

TEST(Args, PositionalsOptionsAndErrors)
{
    struct Case
    {
        QStringList words;
        QStringList positionals;
        QString user;   // null: not given
        QString count;  // null: not given
        bool quiet;
        QString error;  // empty: parses
    };
    // Each row is the words, then what parsing must yield. A non-empty error means parse must fail
    // with exactly that text. A value may sit in the same word (-uadmin, --user=admin) or be the
    // next word, and that next word is taken even when it starts with '-'.
    const Case cases[] = {
        {{"cam", "-u", "admin", "27"}, {"cam", "27"}, "admin", {}, false, {}},
        {{"--user=admin", "cam"}, {"cam"}, "admin", {}, false, {}},
        {{"-uadmin", "cam"}, {"cam"}, "admin", {}, false, {}},
        {{"-qn5"}, {}, {}, "5", true, {}},                                // combined short options
        {{"-n", "-1"}, {}, {}, "-1", false, {}},                          // a value that looks like an option
        {{"cam", "--", "-u", "--json"}, {"cam", "-u", "--json"}, {}, {}, false, {}},
        {{"-"}, {"-"}, {}, {}, false, {}},
        {{"-u", "a", "-u", "b"}, {}, "b", {}, false, {}},                 // the last one counts
        {{"cam", "--jsno"}, {}, {}, {}, false, "unknown option --jsno"},
        {{"-x"}, {}, {}, {}, false, "unknown option -x"},
        {{"-u"}, {}, {}, {}, false, "missing value after '-u'"},
        {{"--quiet=yes"}, {}, {}, {}, false, "unexpected value after '--quiet'"},
    };
    const Command command = sample();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words.join(QLatin1Char(' ')).toStdString());
        Args args;
        QString error;
        const bool parsed = Args::parse(command, c.words, &args, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(parsed, c.error.isEmpty());
        // On failure only the error is checked; the args are not inspected.
        if (!parsed)
            continue;
        EXPECT_EQ(args.positionals(), c.positionals);
        // Options are found by their long name (user) as well as by their short name (n).
        EXPECT_EQ(args.option(QStringLiteral("user")), c.user);
        EXPECT_EQ(args.option(QStringLiteral("n")), c.count);
        EXPECT_EQ(args.flag(QStringLiteral("quiet")), c.quiet);
        // --json comes with the login options, but no row sets it: after -- the word --json is a
        // positional, not the flag.
        EXPECT_FALSE(args.flag(QStringLiteral("json")));
    }
}

TEST(DeviceAddress, AcceptedAndRefused)
{
    struct Case
    {
        QString text;
        QString host; // empty: refused
        uint16_t port;
    };
    const Case cases[] = {
        {"192.168.1.64", "192.168.1.64", 80},
        {"192.168.1.64:8080", "192.168.1.64", 8080},
        {"cam-1.example", "cam-1.example", 80},
        {"fe80::1", "fe80::1", 80},
        {"[fe80::1]:8080", "fe80::1", 8080},
        {"http://192.168.1.64", {}, 0},
        {"192.168.1.64/cgi", {}, 0},
        {"admin@192.168.1.64", {}, 0},
        {"192.168.1.64:", {}, 0},
        {"192.168.1.64:0", {}, 0},
        {"192.168.1.64:65536", {}, 0},
        {"", {}, 0},
        {"cam 1", {}, 0},
        {"[fe80::1", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString host;
        uint16_t port = 0;
        // 80 is the port used when the text names none. A bare IPv6 address such as fe80::1 is
        // taken whole with that port, and a port after an IPv6 address needs brackets.
        const QString error = orknetctl::splitHostPort(c.text, &host, &port, 80);
        // Success is an empty error. A row with an empty host must be refused, whatever the
        // message.
        EXPECT_EQ(error.isEmpty(), !c.host.isEmpty()) << error.toStdString();
        if (error.isEmpty()) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
}

TEST(Help, BuiltFromTheCommand)
{
    const QString text = orknetctl::helpText(sample());
    // The usage line joins the program, the command name, the arguments text and [options], then a
    // blank line and the description.
    EXPECT_TRUE(text.startsWith(QStringLiteral("usage: orknetctl sample [HOST] [options]\n\nDoes nothing.\n")));
    // --json has no short form, so it is indented six spaces to line up with the long names of the
    // others. -h/--help is expected as well, and the exit status and each example get their own
    // line.
    for (const char *line : {"  -u, --user USER", "  -n, --count N", "  -q, --quiet", "      --json", "  -h, --help",
                             "\nexit status: 0; 2 for bad arguments.\n", "\nexample: orknetctl sample -uadmin"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line;
    // No line of the help may be wider than 80 characters.
    for (const QString &line : text.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 80) << line.toStdString();
}
