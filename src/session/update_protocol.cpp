#include "session/update_protocol.h"

#include <orknet/orknet_codes.h>

#include <QtEndian>

#include <cstring>

namespace ZARIRI {
namespace UpdateProtocol {

namespace {

/** Copies @p text into a zero-filled field of @p width bytes at @p out. */
void putField(char *out, const QByteArray &text, uint32_t width)
{
    std::memcpy(out, text.constData(), size_t(qMin<int>(text.size(), int(width) - 1)));
}

} // namespace

QByteArray loginBody(const QByteArray &user, const QByteArray &password)
{
    char body[kLoginBodySize] = {};
    putField(body, user, kUserField);
    putField(body + kUserField, password, kPasswordField);
    qToLittleEndian<quint32>(kLoginConstant, body + 48);
    return QByteArray(body, int(sizeof body));
}

int32_t checkLoginTexts(const char *host, const char *user, const char *password)
{
    if (!host || !user || !password)
        return ORKNET_ERR_PARAM;
    // Each text must fit its field with the final zero byte.
    if (qstrlen(host) > kMaxHostLength || qstrlen(user) >= kUserField || qstrlen(password) >= kPasswordField)
        return ORKNET_ERR_PARAM;
    return ORKNET_OK;
}

uint32_t percentSent(uint64_t remaining, uint64_t size)
{
    if (size == 0 || remaining >= size)
        return 0;
    return uint32_t((size - remaining) * 100 / size);
}

} // namespace UpdateProtocol
} // namespace ZARIRI
