// orknetctl: the command-line face of liborknet.

#include "cli.h"

#include <QCoreApplication>

#include <algorithm>
#include <iostream>

using namespace orknetctl;

namespace {

void printOverview()
{
    out(QStringLiteral("usage: orknetctl <command> [arguments] [--help]\n"));
    out(QStringLiteral("Configure network cameras from the shell.\n\ncommands:"));
    std::vector<const Command *> sorted;
    for (const Command &c : commands())
        sorted.push_back(&c);
    std::sort(sorted.begin(), sorted.end(), [](const Command *a, const Command *b) { return a->name < b->name; });
    for (const Command *c : sorted)
        out(QStringLiteral("  %1%2").arg(c->name, -12).arg(c->summary));
    out(QStringLiteral("\nRun 'orknetctl <command> --help' for the command's options, an example and its\n"
                       "exit statuses: 0 on success, 1 when a device or the network fails, 2 for bad\n"
                       "arguments or input. Errors go to stderr. The password of a device comes from\n"
                       "-p, else $ORKNET_PASSWORD, else a prompt without echo."));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList words = app.arguments().mid(1);
    if (words.isEmpty())
        return fail(QStringLiteral("no command given (see 'orknetctl --help')"), 2);
    if (words.first() == QLatin1String("--help") || words.first() == QLatin1String("-h")
        || words.first() == QLatin1String("help")) {
        printOverview();
        return 0;
    }
    const QString name = words.takeFirst();
    for (const Command &c : commands()) {
        if (c.name != name)
            continue;
        if (words.contains(QStringLiteral("--help")) || words.contains(QStringLiteral("-h"))) {
            out(c.usage);
            return 0;
        }
        return c.run(Args(words, c.valueOptions));
    }
    return fail(QStringLiteral("unknown command '%1' (see 'orknetctl --help')").arg(name), 2);
}
