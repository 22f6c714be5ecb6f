#ifndef ORKNET_DISCOVERY_LOCAL_INTERFACES_H
#define ORKNET_DISCOVERY_LOCAL_INTERFACES_H

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace ZARIRI {

/** One local IPv4 address the search and the broadcast commands use. */
struct LocalAddress
{
    QByteArray address;        ///< dotted text
    QByteArray interfaceName;  ///< system name of its interface
    uint32_t ifIndex = 0;      ///< system index of its interface
};

/**
 * The usable local IPv4 addresses, in the order of the system's interface
 * list: interfaces that are up, running, not loopback and have a hardware
 * address; every IPv4 address of each except "127.0.0.1".
 *
 * @param filter null or "0.0.0.0" for all of them, else only the address
 *        whose dotted text is exactly @p filter.
 */
QList<LocalAddress> UsableLocalAddresses(const char *filter = nullptr);

} // namespace ZARIRI

#endif
