#ifndef ORKNET_DISCOVERY_DEVICE_INFO_H
#define ORKNET_DISCOVERY_DEVICE_INFO_H

// A search reply turned into the caller's DeviceInfoRecord, and the small
// conversions it needs (shared with the broadcast commands).

#include <orknet/orknet_records.h>

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace ZARIRI {

/** Six hexadecimal numbers separated by colons ("%x:%x:%x:%x:%x:%x"), each
 *  stored as one byte. False, and @p mac untouched, unless all six are read. */
bool ParseMacText(const QByteArray &text, uint8_t mac[6]);

/** "00:1A:2B:3C:4D:5E": two upper-case digits per byte, colons between. */
QByteArray FormatMacUpper(const uint8_t mac[6]);

/** Every character outside printable ASCII (0x20 to 0x7E) of the UTF-8 text
 *  replaced by one blank; a character beyond the Basic Multilingual Plane
 *  counts as two. */
QByteArray CleanAFVer(const QByteArray &utf8);

/** Fills the fields of @p record whose attribute (of the same name) is
 *  present and not empty; every other byte is left as it is. */
void FillDeviceInfo(const std::function<QByteArray(const char *)> &attribute, DeviceInfoRecord *record);

enum class ReplyStatus {
    Device,      ///< the record holds a device
    Malformed,   ///< not a usable reply datagram: dropped
    NoDevice,    ///< a reply whose text has no root element: nothing to report
};

/**
 * Checks a received datagram as a search reply (ParseSearchReply), takes its
 * text (deciphering payload type 3 with the password-cipher library; a text
 * it refuses makes the reply malformed), reads it as UTF-8 and fills a
 * zeroed @p record from the root element's attributes.
 */
ReplyStatus DecodeSearchReply(const char *data, int length, DeviceInfoRecord *record);

} // namespace ZARIRI

#endif
