// orknetctl help, orknetctl version, orknetctl encode: no device needed.

#include "cli.h"

#include <orknet/orknet.h>

#include <QByteArray>
#include <QJsonArray>

using namespace orknetctl;

namespace {

// With one positional, prints that command's help as text or JSON. With none, prints the overview
// text, or in JSON only the name and summary of each registered command. More than one positional,
// or an unknown command name, exits with 2.
int runHelp(const Args &args)
{
    const bool json = args.flag(QStringLiteral("json"));
    if (args.positionalCount() > 1)
        return fail(QStringLiteral("help takes at most one command (see 'orknetctl --help')"), 2);
    if (args.positionalCount() == 1) {
        const Command *command = findCommand(args.positional(0));
        if (!command)
            return fail(QStringLiteral("unknown command '%1' (see 'orknetctl --help')").arg(args.positional(0)), 2);
        if (json)
            outJson(helpJson(*command));
        else
            out(helpText(*command));
        return 0;
    }
    if (!json) {
        out(overviewText());
        return 0;
    }
    QJsonArray list;
    for (const Command *c : commands())
        list.append(QJsonObject{{QStringLiteral("name"), c->name}, {QStringLiteral("summary"), c->summary}});
    outJson(QJsonObject{{QStringLiteral("commands"), list}});
    return 0;
}

// Gives the names of all registered commands in commands() order; help's registration passes this
// alongside runHelp.
QStringList commandNames()
{
    QStringList names;
    for (const Command *c : commands())
        names << c->name;
    return names;
}

int runVersion(const Args &args)
{
    if (args.positionalCount() != 0)
        return fail(QStringLiteral("version takes no arguments"), 2);
    // The library's version is the one of the headers it was built with:
    // its soname carries the same major number.
    const QString library = QStringLiteral(ORKNET_VERSION_STRING);
    // Both forms report the version strings built into the tool and its headers. Nothing is asked
    // of the loaded library.
    if (args.flag(QStringLiteral("json"))) {
        outJson(QJsonObject{{QStringLiteral("orknetctl"), QStringLiteral(ORKNETCTL_VERSION)},
                            {QStringLiteral("liborknet"), library},
                            {QStringLiteral("exported_functions"), 52}});
        return 0;
    }
    out(QStringLiteral("orknetctl %1 (liborknet %2, 52 exported functions)").arg(QStringLiteral(ORKNETCTL_VERSION), library));
    return 0;
}

// Enciphers exactly one argument with ORKNET_ParmEncode. Any nonzero result exits through
// failResult before anything is printed.
int runEncode(const Args &args)
{
    if (args.positionalCount() != 1)
        return fail(QStringLiteral("encode takes one text (see 'orknetctl encode --help')"), 2);
    // The argument is measured in UTF-8 bytes, so a multi-byte character counts as several bytes.
    const QByteArray text = args.positional(0).toUtf8();
    // The buffer is twice the byte count plus one, zero-filled. For example, "secret-pass" is 11
    // bytes, giving a 23-byte buffer.
    QByteArray output(2 * text.size() + 1, '\0');
    uint32_t length = 0;
    const int32_t result = ORKNET_ParmEncode(text.constData(), uint32_t(text.size()), output.data(),
                                             uint32_t(output.size()), &length);
    if (result != 0)
        return failResult(QStringLiteral("encoding failed: %1").arg(describeResult(result)), result);
    // Only the length the library reports is kept, and those bytes are read as Latin-1.
    const QString encoded = QString::fromLatin1(output.left(int(length)));
    if (args.flag(QStringLiteral("json")))
        outJson(QJsonObject{{QStringLiteral("encoded"), encoded}});
    else
        out(encoded);
    return 0;
}

} // namespace

// Registers help with no extra options and commandNames as its name list.
ORKNETCTL_COMMAND({QStringLiteral("help"), QStringLiteral("show the commands, or the help of one command"),
                   QStringLiteral("[COMMAND]"),
                   QStringLiteral("Without COMMAND, lists the commands. With COMMAND, prints its help, the same\n"
                                  "text as 'orknetctl COMMAND --help'."),
                   {},
                   QStringLiteral("0; 2 for an unknown command or bad arguments."),
                   {QStringLiteral("orknetctl help get")},
                   runHelp, commandNames});

ORKNETCTL_COMMAND({QStringLiteral("version"), QStringLiteral("print the tool's and the library's version"), QString(),
                   QStringLiteral("Prints the version of orknetctl and of liborknet (also: orknetctl --version)."),
                   {},
                   QStringLiteral("0; 2 for bad arguments."),
                   {QStringLiteral("orknetctl --version")},
                   runVersion});

// Registers encode. The help text tells the user to put -- before a TEXT that starts with '-', so
// the text is taken as a positional.
ORKNETCTL_COMMAND({QStringLiteral("encode"), QStringLiteral("encipher a text as the library does for passwords"),
                   QStringLiteral("[--] TEXT"),
                   QStringLiteral("Prints TEXT enciphered by the password cipher (ORKNET_ParmEncode), the form\n"
                                  "in which passwords travel inside configuration records. Put -- before a\n"
                                  "TEXT that begins with '-'. The cipher key comes from ORKNET_PWENCRYPT_KEY\n"
                                  "(64 hex digits), else the file named by ORKNET_PWENCRYPT_KEY_FILE, else a\n"
                                  "built-in default key."),
                   {},
                   QStringLiteral("0 on success; 1 when the cipher fails; 2 for bad arguments."),
                   {QStringLiteral("orknetctl encode secret-pass")},
                   runEncode});
