#ifndef ORKNET_PARAMS_JSON_VIEW_H
#define ORKNET_PARAMS_JSON_VIEW_H

// The JSON view of a packed configuration record, walked from its layout:
// every field under its member name, nested objects for child elements
// (a plain value for a child that holds one, such as a text), arrays for
// repeated elements (plain values for lists of one value, such as action
// ids), values as the device means them (fields/json.h), times of the day as
// "HH:MM" texts (a schedule segment's begin and end). orknetctl prints
// records and reads edits through it.

#include "params/layout.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace ZARIRI {
namespace Params {
namespace Json {

/** How password fields appear in the view. */
enum class Secrets : uint8_t {
    Show, ///< in plain text
    Hide, ///< as "***"; FromJson() keeps a password given as "***"
};

/** The text a hidden password shows. */
inline constexpr const char *kHiddenSecret = "***";

/** Which entries of a repeated element the view shows. */
enum class Entries : uint8_t {
    All,    ///< every entry the record holds
    Filled, ///< entries up to the last one holding a byte other than zero: the trailing unused
            ///< entries are left out, the others keep their positions (the view can be set back)
};

/** The record at @p data (@p size bytes; nothing beyond is read) as JSON. */
QJsonObject ToJson(const RecordKind &kind, const uint8_t *data, uint32_t size, Secrets secrets = Secrets::Show,
                   Entries entries = Entries::All);

/** Field names and what each accepts, in the shape of ToJson(). */
QJsonObject Describe(const RecordKind &kind);

/**
 * Stores the fields named in @p in into the record; fields not named keep
 * their bytes.
 * @return an empty text, or the first error, starting with the field's name
 *         and a colon (an unknown name, a wrong type, a value out of range).
 */
QString FromJson(const RecordKind &kind, const QJsonObject &in, uint8_t *data, uint32_t size);

} // namespace Json
} // namespace Params
} // namespace ZARIRI

#endif
