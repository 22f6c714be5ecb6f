#ifndef ORKNET_FIELDS_WIRE_H
#define ORKNET_FIELDS_WIRE_H

// A field's value as the text the device reads and writes: an attribute
// value or an element's text of an XML body (before XML escaping).

#include "fields/value.h"

#include <QByteArray>

#include <cstddef>

namespace ZARIRI {
namespace Fields {

/**
 * Reads the device's text @p text of @p field into @p value, as the
 * device's own reader does (C number conversions, deciphered passwords,
 * MAC addresses with byte 0's lowest bit cleared unless kKeepLowBit).
 * @return false when there is nothing to store: an empty text, or a MAC
 *         address of fewer than six numbers.
 */
bool ParseWire(const Field &field, const QByteArray &text, Value *value);

/** The device's text of @p value for @p field (not yet XML-escaped). */
QByteArray FormatWire(const Field &field, const Value &value);

/** Appends @p text (at most @p maxLen bytes, up to its first zero byte) as an
 *  attribute value or element text: &, <, >, ' and " become their predefined
 *  entities, so a value cannot end its attribute or add markup. */
void AppendAttributeValue(QByteArray &body, const char *text, std::size_t maxLen);
inline void AppendAttributeValue(QByteArray &body, const QByteArray &text)
{
    AppendAttributeValue(body, text.constData(), std::size_t(text.size()));
}

/** Appends "<![CDATA[" text "]]>", splitting any "]]>" inside the text so
 *  that it cannot end the section early. */
void AppendCData(QByteArray &body, const QByteArray &text);

/** Enciphers a password for the wire (ordinal 1 of the cipher library);
 *  an empty text gives an empty text without calling the library. */
QByteArray EncipherText(const QByteArray &plain);
/** Deciphers a password read from a reply (ordinal 2 of the cipher library). */
QByteArray DecipherText(const QByteArray &cipher);

} // namespace Fields
} // namespace ZARIRI

#endif
