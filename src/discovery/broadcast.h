#ifndef ORKNET_DISCOVERY_BROADCAST_H
#define ORKNET_DISCOVERY_BROADCAST_H

// Commands that act on one camera without a login, addressed by its MAC and
// carried by UDP broadcast from every usable local address.

#include <orknet/orknet_records.h>

#include <QByteArray>

#include <cstdint>

namespace ZARIRI {

enum BroadcastKind {
    BROADCAST_MODIFY_NET = 0,  ///< network values (eth with a nested dns)
    BROADCAST_REBOOT = 1,
    BROADCAST_RESET = 2,       ///< defaults restored, then a reboot
    BROADCAST_ALL_SUBNET = 3,  ///< all-subnet ONVIF mode
};

/** The command record of the re-addressing commands: the caller's texts
 *  (each within its 16 bytes), DHCP bytes and MAC. */
DeviceInfoRecord CommandRecordFromAddress(const NetAddressRecord &address);

/** The command record of the other commands: the MAC and the mode byte. */
DeviceInfoRecord CommandRecordFromMac(const uint8_t mac[6], uint8_t allSubnetMode = 0);

/** The XML text of command @p kind for @p record; empty for an unknown kind.
 *  Attribute values are escaped, so a text of the caller cannot add markup. */
QByteArray BuildCommandXml(const DeviceInfoRecord &record, int kind);

/**
 * The whole command datagram; with @p v2 the text enciphered by the
 * password-cipher library. ORKNET_ERR_FAILED for an unknown kind, an empty
 * text or a cipher failure (nothing then to send).
 */
int32_t BuildCommandDatagram(const DeviceInfoRecord &record, int kind, bool v2, QByteArray *datagram);

/** One broadcast command: built, sent once from every usable local address,
 *  forgotten. No answer is awaited. */
class CBroadCastObj
{
public:
    CBroadCastObj() = default;
    virtual ~CBroadCastObj() = default;

    CBroadCastObj(const CBroadCastObj &) = delete;
    CBroadCastObj &operator=(const CBroadCastObj &) = delete;

    /**
     * Builds the datagram of @p kind (0 to 3) from @p record, plain or, with
     * @p v2 set, enciphered, and hands it to SendOnAllInterfaces. The first two
     * values are accepted and not used.
     * @return ORKNET_OK once sent (whether or not any address took it);
     *         ORKNET_ERR_FAILED for a null record, an unknown kind, an empty
     *         text or a cipher failure, with nothing sent.
     */
    int32_t BroadcastCommand(uint32_t unused1, uint32_t unused2, const DeviceInfoRecord *record, int kind, int v2);

    /** Sends @p datagram to 255.255.255.255:60005 once from each usable local
     *  IPv4 address, each through a socket of its own. */
    void SendOnAllInterfaces(const QByteArray &datagram);
};

} // namespace ZARIRI

#endif
