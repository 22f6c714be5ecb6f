#ifndef ORKNET_BASE_TEXT_H
#define ORKNET_BASE_TEXT_H

// Text and number helpers shared by the record codec and the discovery
// records: bounded copies into fixed fields, attribute values, the number
// and MAC forms the devices write.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace ZARIRI {
namespace Text {

/** Copies @p text into a field of @p n bytes: at most n - 1 characters, then
 *  zeros up to the end of the field. Does nothing for a null pointer or n 0. */
void CopyBounded(char *field, const char *text, std::size_t n);

/** Appends @p text (at most @p maxLen bytes, up to its first zero byte) as an
 *  attribute value: &, <, >, ' and " become their predefined entities. */
void AppendAttributeValue(QByteArray &body, const char *text, std::size_t maxLen);
inline void AppendAttributeValue(QByteArray &body, const QByteArray &text)
{
    AppendAttributeValue(body, text.constData(), std::size_t(text.size()));
}

/** strtoul / strtol of a zero-terminated text with @p base (0 = automatic). */
uint64_t ReadUnsigned(const QByteArray &text, int base = 0);
int64_t ReadSigned(const QByteArray &text, int base = 0);

/** Reads six hexadecimal numbers joined by @p separator into @p mac (each
 *  truncated to a byte). False, and @p mac untouched, unless all six are read. */
bool ReadMac(const QByteArray &text, char separator, uint8_t mac[6]);
/** "%02X:%02X:%02X:%02X:%02X:%02X". */
QByteArray FormatMac(const uint8_t mac[6]);

} // namespace Text
} // namespace ZARIRI

#endif
