// orknetctl version, orknetctl encode.

#include "cli.h"

#include <orknet/orknet.h>

#include <QByteArray>

using namespace orknetctl;

namespace {

int runVersion(const Args &args)
{
    if (rejectUnknownOptions(args))
        return 2;
    out(QStringLiteral("orknetctl %1 (liborknet, %2 exported functions)").arg(QStringLiteral(ORKNET_VERSION)).arg(52));
    return 0;
}

int runEncode(const Args &args)
{
    if (rejectUnknownOptions(args))
        return 2;
    if (args.positionalCount() != 1)
        return fail(QStringLiteral("encode takes one text (see 'orknetctl encode --help')"), 2);
    const QByteArray text = args.positional(0).toUtf8();
    QByteArray output(2 * text.size() + 1, '\0');
    uint32_t length = 0;
    const int32_t result = ORKNET_ParmEncode(text.constData(), uint32_t(text.size()), output.data(),
                                             uint32_t(output.size()), &length);
    if (result != 0)
        return fail(QStringLiteral("encoding failed: %1").arg(describeResult(result)));
    out(QString::fromLatin1(output.left(int(length))));
    return 0;
}

} // namespace

ORKNETCTL_COMMAND(QStringLiteral("version"), QStringLiteral("print the tool's and the library's version"),
                  QStringLiteral("usage: orknetctl version\n\nPrints the version of orknetctl and liborknet.\n\n"
                                 "exit status: 0; 2 for bad arguments.\n\n"
                                 "example: orknetctl version"),
                  {},
                  runVersion);

ORKNETCTL_COMMAND(QStringLiteral("encode"), QStringLiteral("encipher a text as the library does for passwords"),
                  QStringLiteral("usage: orknetctl encode [--] TEXT\n\n"
                                 "Prints TEXT enciphered by the password cipher (ORKNET_ParmEncode), the form\n"
                                 "in which passwords travel inside configuration records. Put -- before a\n"
                                 "TEXT that begins with '-'. The cipher key comes from ORKNET_PWENCRYPT_KEY\n"
                                 "(64 hex digits), else the file named by ORKNET_PWENCRYPT_KEY_FILE, else a\n"
                                 "built-in default key.\n\n"
                                 "exit status: 0 on success; 1 when the cipher fails; 2 for bad arguments.\n\n"
                                 "example: orknetctl encode secret-pass"),
                  {}, runEncode);
