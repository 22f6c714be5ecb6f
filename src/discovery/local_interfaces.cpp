/*
 * Walks Qt's interface list once and turns each IPv4 address of every qualifying interface into a
 * LocalAddress, keeping the interface order.
 */
#include "discovery/local_interfaces.h"

#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>

#include <cstring>

namespace ZARIRI {

QList<LocalAddress> UsableLocalAddresses(const char *filter)
{
    const bool all = !filter || std::strcmp(filter, "0.0.0.0") == 0;
    QList<LocalAddress> usable;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (interface.hardwareAddress().isEmpty() || !(flags & QNetworkInterface::IsUp)
            || !(flags & QNetworkInterface::IsRunning) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const QByteArray text = entry.ip().toString().toLatin1();
            if (text == "127.0.0.1" || (!all && text != filter))
                continue;
            usable.append(LocalAddress{text, interface.name().toLocal8Bit(), uint32_t(interface.index())});
        }
    }
    return usable;
}

} // namespace ZARIRI
