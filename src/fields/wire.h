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

/** The integer a device text gives an integer field, as C reads it. */
inline uint64_t WireInteger(const Field &field, const QByteArray &text)
{
    const int base = field.has(kBase10) ? 10 : 0;
    if (field.conv == Conv::Signed)
        return uint64_t(ReadSigned(text, base));
    // An unsigned reader without a sign takes "-1" as no digits at all.
    if (field.has(kNoMinus) && text.trimmed().startsWith('-'))
        return 0;
    return ReadUnsigned(text, base);
}

/** StoreWire() of a field that is not an integer. */
void StoreWireValue(const Field &field, const QByteArray &text, uint8_t *p);

/** ParseWire() then WriteValue() in Store::Wrap mode: what a reply's text
 *  does to the field at @p p. Nothing is stored where ParseWire() gives false. */
inline void StoreWire(const Field &field, const QByteArray &text, uint8_t *p)
{
    if (text.isEmpty())
        return;
    // The common cases, without a Value in between.
    if (IsInteger(field.conv))
        WriteInteger(field, WireInteger(field, text), p);
    else if (field.conv == Conv::Text && !field.has(kPrintable))
        CopyBounded(reinterpret_cast<char *>(p), text.constData(), TextRoom(field));
    else
        StoreWireValue(field, text, p);
}

/** FormatWire() of the value of the field whose bytes start at @p p. */
QByteArray FormatWire(const Field &field, const uint8_t *p);

/** Appends FormatWire() of the field at @p p to @p body, texts XML-escaped
 *  (numbers, addresses and enciphered passwords need no escaping). */
void AppendWire(QByteArray &body, const Field &field, const uint8_t *p);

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
