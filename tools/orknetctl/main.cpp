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
    out(QStringLiteral("\nRun 'orknetctl <command> --help' for the command's options."));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList words = app.arguments().mid(1);
    if (words.isEmpty() || words.first() == QLatin1String("--help") || words.first() == QLatin1String("-h")
        || words.first() == QLatin1String("help")) {
        printOverview();
        return words.isEmpty() ? 2 : 0;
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
