/*
 * Turns a caller's values into a one-camera command and broadcasts it. The CommandRecordFrom
 * helpers fill a zeroed DeviceInfoRecord. BuildCommandXml renders the record as a small XML text
 * addressed by MAC. BuildCommandDatagram wraps that text in the discovery headers, enciphering it
 * for v2. BroadcastCommand then hands the bytes to SendOnAllInterfaces. Nothing is kept between
 * calls.
 */
#include "discovery/broadcast.h"

#include "core_base/socket/hsocket.h"
#include "discovery/datagram.h"
#include "discovery/device_info.h"
#include "discovery/local_interfaces.h"
#include "fields/wire.h"

#include <orknet/orknet_codes.h>
#include <pwencrypt.h>

#include <cstring>

namespace ZARIRI {

namespace {

// This is both the largest plain text accepted and the size of the cipher's output buffer, so a
// 1025-byte text is refused before any enciphering.
constexpr int kCipherOutputSize = 1024;

// A dotted text of a command record, as an attribute value: up to its first
// NUL, never past the field, with the characters that could end the value
// or add markup escaped.
template <std::size_t N>
QByteArray field(const char (&text)[N])
{
    QByteArray value;
    Fields::AppendAttributeValue(value, text, N);
    return value;
}

// The byte is widened to uint so it is written as a decimal number: a DHCP byte of 1 gives "1",
// not the character with code 1.
QByteArray number(uint8_t value)
{
    return QByteArray::number(uint(value));
}

} // namespace

DeviceInfoRecord CommandRecordFromAddress(const NetAddressRecord &address)
{
    // Value-initialised, so every field not copied below stays zero.
    DeviceInfoRecord record{};
    std::memcpy(record.DeviceIp, address.ip, sizeof record.DeviceIp);
    std::memcpy(record.Gateway, address.gateway, sizeof record.Gateway);
    std::memcpy(record.Submask, address.submask, sizeof record.Submask);
    std::memcpy(record.DNS1, address.dns1, sizeof record.DNS1);
    std::memcpy(record.DNS2, address.dns2, sizeof record.DNS2);
    record.DHCP1 = address.ipDhcp;
    record.DHCP2 = address.dnsDhcp;
    std::memcpy(record.MacAddress, address.mac, sizeof record.MacAddress);
    return record;
}

DeviceInfoRecord CommandRecordFromMac(const uint8_t mac[6], uint8_t allSubnetMode)
{
    // Only the MAC and the mode byte are set here; the rest of the record is zero.
    DeviceInfoRecord record{};
    std::memcpy(record.MacAddress, mac, sizeof record.MacAddress);
    record.AllSubNetOnvif = allSubnetMode;
    return record;
}

QByteArray BuildCommandXml(const DeviceInfoRecord &record, int kind)
{
    // Each command names its target by this text, e.g. "00:1A:2B:3C:4D:5E".
    const QByteArray mac = FormatMacUpper(record.MacAddress);
    QByteArray body;
    switch (kind) {
    case BROADCAST_MODIFY_NET:
        // DHCP1 goes with the address values on eth, and DHCP2 goes with the DNS values on the
        // nested dns element.
        body = "<eth mac='" + mac + "' ondhcp='" + number(record.DHCP1) + "' ip='" + field(record.DeviceIp)
            + "' submask='" + field(record.Submask) + "' gateway='" + field(record.Gateway)
            + "'>\n" + "<dns ondhcp='" + number(record.DHCP2) + "' dns1='" + field(record.DNS1)
            + "' dns2='" + field(record.DNS2) + "'/>\n" + "</eth>\n";
        break;
    case BROADCAST_REBOOT:
        body = "<reboot mac='" + mac + "'/>\n";
        break;
    case BROADCAST_RESET:
        body = "<reset mac='" + mac + "' filter=''" + " module=''" + " reboot='1'" + " />\n";
        break;
    case BROADCAST_ALL_SUBNET:
        body = "<allsubnetonvif mac='" + mac + "' mode='" + number(record.AllSubNetOnvif) + "'/>\n";
        break;
    // An unknown kind yields an empty text, which BuildCommandDatagram treats as failure.
    default:
        return QByteArray();
    }
    // For a reboot of 00:1A:2B:3C:4D:5E, the declaration is followed by "<root>", "<reboot
    // mac='00:1A:2B:3C:4D:5E'/>" and "</root>", each on its own line.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n" + body + "</root>\n";
}

int32_t BuildCommandDatagram(const DeviceInfoRecord &record, int kind, bool v2, QByteArray *datagram)
{
    // Indexed by BroadcastKind, so its order must follow that enum's values 0 to 3.
    static const uint32_t codes[] = {CMD_MODIFY_NET, CMD_REBOOT, CMD_RESET_DEFAULT, CMD_ALL_SUBNET};
    // Built first so that an unknown kind gives an empty text and returns before codes[kind] is
    // read.
    const QByteArray text = BuildCommandXml(record, kind);
    if (text.isEmpty() || text.size() > kCipherOutputSize)
        return ORKNET_ERR_FAILED;

    DatagramHeader header;
    header.payloadType = v2 ? PAYLOAD_ENCRYPTED : PAYLOAD_PLAIN;
    // The target's last three MAC bytes: for 00:1A:2B:3C:4D:5E they are 3C 4D 5E.
    std::memcpy(header.macTail, record.MacAddress + 3, sizeof header.macTail);
    CommandHeader command;
    command.code = codes[kind];
    // Commands carry 0 here, where the search request carries 1.
    command.flag73 = 0;

    QByteArray payload = text;
    if (v2) {
        QByteArray output(kCipherOutputSize, '\0');
        uint32_t unused1 = 0, unused2 = 0, unused3 = 0, mode = 0;
        // The cipher fills the two command-header fields and reports a mode; the other three
        // outputs are not used.
        const int32_t result = PwEncryptDatagram(text.constData(), uint32_t(text.size()), output.data(),
                                                 kCipherOutputSize, &unused1, command.fieldA, kCipherFieldASize,
                                                 &unused2, command.fieldB, kCipherFieldBSize, &unused3, &mode);
        if (result != 0)
            return ORKNET_ERR_FAILED;
        // Only the low byte of the reported mode travels, in the one-byte mode field.
        command.mode = int8_t(uint8_t(mode & 0xFF));
        // The payload is taken as long as the plain text, and BuildDatagram sets both length
        // fields from that size.
        payload = output.left(text.size());
    }
    *datagram = BuildDatagram(header, command, payload);
    return ORKNET_OK;
}

int32_t CBroadCastObj::BroadcastCommand(uint32_t, uint32_t, const DeviceInfoRecord *record, int kind, int v2)
{
    if (!record)
        return ORKNET_ERR_FAILED;
    QByteArray datagram;
    const int32_t result = BuildCommandDatagram(*record, kind, v2 != 0, &datagram);
    if (result != ORKNET_OK)
        return result;
    SendOnAllInterfaces(datagram);
    return ORKNET_OK;
}

void CBroadCastObj::SendOnAllInterfaces(const QByteArray &datagram)
{
    const KELVOR::hSocketAddr destination(kLimitedBroadcast, kDevicePort);
    const auto addresses = UsableLocalAddresses();
    for (const LocalAddress &local : addresses) {
        // Each local address gets a fresh socket bound to it with port 0, so the system picks the
        // port. A socket that cannot be created skips its address, and the results of binding and
        // sending are not looked at.
        KELVOR::hSocket socket(KELVOR::hSocket::IPv4, KELVOR::hSocket::Datagram);
        if (!socket.Create())
            continue;
        socket.SetReuseAddress(true);
        socket.SetBroadcast(true);
        socket.BindLocal(local.address.constData(), 0);
        socket.SendToAddress(datagram.constData(), datagram.size(), destination);
        socket.Close();
    }
}

} // namespace ZARIRI
