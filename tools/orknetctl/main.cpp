// orknetctl: the command-line face of liborknet.

#include "cli.h"

#include <QCoreApplication>
#include <QFile>

using namespace orknetctl;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList words = app.arguments().mid(1);
    // --json before "--" asks for JSON, errors of the arguments included.
    const int end = words.indexOf(QStringLiteral("--"));
    // The scan stops at the first "--" (or covers every word if there is none), so a "--json"
    // after it counts as a command argument, not as the switch for JSON errors; setting this first
    // lets the lookup and parse errors below follow it.
    setJsonErrors(words.mid(0, end < 0 ? words.size() : end).contains(QStringLiteral("--json")));
    if (words.isEmpty())
        return fail(QStringLiteral("no command given (see 'orknetctl --help')"), 2);

    QString name = words.takeFirst();
    // The build generates the man page and the bash completion from the help texts.
    if (name == QLatin1String("--generate-man-page") || name == QLatin1String("--generate-bash-completion")) {
        QFile file(words.value(0));
        // Exactly one word, the output path, must follow; short-circuiting skips opening when the
        // count is wrong.
        if (words.size() != 1 || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(QStringLiteral("%1 takes the file to write").arg(name), 2);
        file.write((name == QLatin1String("--generate-man-page") ? manPage() : bashCompletion()).toUtf8());
        // Success is judged by whether the written bytes flush.
        return file.flush() ? 0 : fail(file.errorString());
    }
    // Mapping these options to command names sends them through the same lookup and parsing.
    if (name == QLatin1String("--help") || name == QLatin1String("-h"))
        name = QStringLiteral("help");
    else if (name == QLatin1String("--version"))
        name = QStringLiteral("version");
    const Command *command = findCommand(name);
    if (!command) {
        // A leading dash means an option came before any command.
        if (name.startsWith(QLatin1Char('-')))
            return fail(QStringLiteral("unknown option %1: give a command first (see 'orknetctl --help')").arg(name), 2);
        return fail(QStringLiteral("unknown command '%1' (see 'orknetctl --help')").arg(name), 2);
    }
    Args args;
    QString error;
    if (!Args::parse(*command, words, &args, &error))
        return fail(QStringLiteral("%1 (see 'orknetctl %2 --help')").arg(error, command->name), 2);
    // A command's --help prints its help instead of running it.
    if (args.flag(QStringLiteral("help"))) {
        if (args.flag(QStringLiteral("json")))
            outJson(helpJson(*command));
        else
            out(helpText(*command));
        return 0;
    }
    return command->run(args);
}
