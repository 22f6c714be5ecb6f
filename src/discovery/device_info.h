#ifndef ORKNET_DISCOVERY_DEVICE_INFO_H
#define ORKNET_DISCOVERY_DEVICE_INFO_H

// A search reply turned into the caller's DeviceInfoRecord, and the small
// conversions it needs (shared with the broadcast commands). The record's
// fields are read through the field-value layer, as configuration records.

#include "fields/field.h"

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

#define ORKNET_SEARCH_FIELD(member) ORKNET_MEMBER(DeviceInfoRecord, member)
/** The fields of a DeviceInfoRecord: each is the reply root's attribute of
 *  the member's name. Numbers are read in base 10, RunningTime with an
 *  automatic base; unsigned numbers read a minus sign as 0. */
inline constexpr Fields::Field kDeviceInfoRecordFields[] = {
    Fields::text("DeviceId", ORKNET_SEARCH_FIELD(DeviceId)),
    Fields::text("DeviceName", ORKNET_SEARCH_FIELD(DeviceName)),
    Fields::text("SN", ORKNET_SEARCH_FIELD(SN)),
    Fields::text("SoftwareVer", ORKNET_SEARCH_FIELD(SoftwareVer)),
    Fields::text("MachineType", ORKNET_SEARCH_FIELD(MachineType)),
    Fields::signedNumber("HttpPort", ORKNET_SEARCH_FIELD(HttpPort)).base10(),
    Fields::signedNumber("DeviceType", ORKNET_SEARCH_FIELD(DeviceType)).base10(),
    Fields::signedNumber("Port", ORKNET_SEARCH_FIELD(Port)).base10(),
    Fields::signedNumber("UpdatePort", ORKNET_SEARCH_FIELD(UpdatePort)).base10(),
    Fields::text("DeviceIp", ORKNET_SEARCH_FIELD(DeviceIp)),
    Fields::text("Gateway", ORKNET_SEARCH_FIELD(Gateway)),
    Fields::text("Submask", ORKNET_SEARCH_FIELD(Submask)),
    Fields::text("DNS1", ORKNET_SEARCH_FIELD(DNS1)),
    Fields::text("DNS2", ORKNET_SEARCH_FIELD(DNS2)),
    Fields::signedNumber("DHCP1", ORKNET_SEARCH_FIELD(DHCP1)).base10(),
    Fields::signedNumber("DHCP2", ORKNET_SEARCH_FIELD(DHCP2)).base10(),
    Fields::mac("MacAddress", ORKNET_SEARCH_FIELD(MacAddress)).keepLowBit(),
    Fields::mac("OriginMacAddress", ORKNET_SEARCH_FIELD(OriginMacAddress)).keepLowBit(),
    Fields::number("FactoryFlag", ORKNET_SEARCH_FIELD(FactoryFlag)).base10().noMinus(),
    Fields::number("AllSubNetOnvif", ORKNET_SEARCH_FIELD(AllSubNetOnvif)).base10().noMinus(),
    Fields::text("MachineInfo", ORKNET_SEARCH_FIELD(MachineInfo)),
    // The search reply writes the running time as C reads it with an
    // automatic base ("0x10" is 16); the extended device-information reply
    // (params/device_records.h) writes it in decimal and is read in base 10.
    Fields::number("RunningTime", ORKNET_SEARCH_FIELD(RunningTime)).noMinus(),
    Fields::text("AFVer", ORKNET_SEARCH_FIELD(AFVer)).printable(),
    Fields::number("ExternalType", ORKNET_SEARCH_FIELD(ExternalType)).base10().noMinus(),
    Fields::text("PtzTypeName", ORKNET_SEARCH_FIELD(PtzTypeName)),
    Fields::number("FaceType", ORKNET_SEARCH_FIELD(FaceType)).base10().noMinus(),
    Fields::number("ChannelNum", ORKNET_SEARCH_FIELD(ChannelNum)).base10().noMinus(),
    Fields::number("InnerVideoIn", ORKNET_SEARCH_FIELD(InnerVideoIn)).base10().noMinus(),
    Fields::number("IsStitchMode", ORKNET_SEARCH_FIELD(IsStitchMode)).base10().noMinus(),
    Fields::number("Nic", ORKNET_SEARCH_FIELD(Nic)).base10().noMinus(),
    Fields::number("WebOEMType", ORKNET_SEARCH_FIELD(WebOEMType)).base10().noMinus(),
};
#undef ORKNET_SEARCH_FIELD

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
