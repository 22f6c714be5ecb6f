// orknetctl's argument reading: which words are positionals, which options
// a command did not ask for.

#include "cli.h"

#include <gtest/gtest.h>

using orknetctl::Args;

TEST(Args, PositionalsOptionsAndTypos)
{
    struct Case
    {
        QStringList words;
        QStringList positionals;
        QStringList unknown; // after asking for --user/-u and --json
    };
    const Case cases[] = {
        {{"cam", "-u", "admin", "27"}, {"cam", "27"}, {}},
        {{"--user=admin", "cam"}, {"cam"}, {}},
        {{"cam", "--json", "--jsno"}, {"cam"}, {"--jsno"}},
        {{"cam", "-x=1"}, {"cam"}, {"-x"}},
        {{"-5", "cam", "-0.5"}, {"-5", "cam", "-0.5"}, {}}, // negative numbers are values
        {{"cam", "--", "-u", "--json"}, {"cam", "-u", "--json"}, {}},
        {{"-"}, {"-"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words.join(QLatin1Char(' ')).toStdString());
        const Args args(c.words, {"-u", "--user"});
        args.option(QStringLiteral("user"), QStringLiteral("u"));
        args.flag(QStringLiteral("json"));
        QStringList positionals;
        for (int i = 0; i < args.positionalCount(); ++i)
            positionals << args.positional(i);
        EXPECT_EQ(positionals, c.positionals);
        EXPECT_EQ(args.unknownOptions(), c.unknown);
    }
}

TEST(Args, OptionValueForms)
{
    const Args args({"--port", "-1", "--host=a=b", "-u", "x"}, {"--port", "-u"});
    EXPECT_EQ(args.option(QStringLiteral("port")), QStringLiteral("-1"));
    EXPECT_EQ(args.option(QStringLiteral("host")), QStringLiteral("a=b"));
    EXPECT_EQ(args.option(QStringLiteral("user"), QStringLiteral("u")), QStringLiteral("x"));
    EXPECT_TRUE(args.option(QStringLiteral("missing")).isNull());
    EXPECT_EQ(args.positionalCount(), 0);
}
