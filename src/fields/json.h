#ifndef ORKNET_FIELDS_JSON_H
#define ORKNET_FIELDS_JSON_H

// A field's value as JSON: numbers as numbers, texts as strings, addresses
// dotted, MAC addresses as "aa:bb:cc:dd:ee:ff", byte arrays as hexadecimal
// text. The value itself comes from value.h.

#include "fields/value.h"

#include <QJsonValue>
#include <QString>

namespace ZARIRI {
namespace Fields {

/** The JSON form of @p value of @p field. */
QJsonValue JsonOf(const Field &field, const Value &value);

/** The JSON form of @p field read from its bytes at @p p. */
inline QJsonValue JsonOf(const Field &field, const uint8_t *p)
{
    return JsonOf(field, ReadValue(field, p));
}

/**
 * Checks @p json against @p field and stores it at @p p (Store::Check).
 * @return an empty text, or why the value was refused (without the field's
 *         name), e.g. "an integer from 1 to 12 is expected".
 */
QString StoreJson(const Field &field, const QJsonValue &json, uint8_t *p);

/** "uint 0..255", "text[31]", "ipv4", ...: what @p field accepts, in a few words. */
QString TypeText(const Field &field);

} // namespace Fields
} // namespace ZARIRI

#endif
