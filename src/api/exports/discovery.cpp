// Exported functions of the device search and the broadcast commands.

#include <orknet/orknet.h>

#include "api/export_guard.h"
#include "discovery/broadcast.h"
#include "discovery/device_search.h"

using namespace ZARIRI;

namespace {

// One command: the record the caller's data makes, sent once. A null pointer
// of the caller is refused before anything is built.
template <class Source, class MakeRecord>
int32_t broadcast(const Source *source, int kind, int v2, MakeRecord makeRecord)
{
    // The pointer is refused before guarded runs, so a null source builds no record and sends
    // nothing.
    if (!source)
        return ORKNET_ERR_PARAM;
    return guarded([&] {
        const DeviceInfoRecord record = makeRecord(*source);
        // A new broadcast object is made for each command. It gets two leading zeros, the record's
        // address, the kind and the v2 flag, which the V2 exports set to 1 and the others to 0.
        CBroadCastObj command;
        return command.BroadcastCommand(0, 0, &record, kind, v2);
    });
}

int32_t modifyIp(const void *record, int v2)
{
    // The caller's untyped pointer is read as a NetAddressRecord.
    return broadcast(static_cast<const NetAddressRecord *>(record), BROADCAST_MODIFY_NET, v2,
                     [](const NetAddressRecord &a) { return CommandRecordFromAddress(a); });
}

int32_t byMac(const uint8_t *mac, int kind, int v2, uint8_t mode = 0)
{
    // broadcast dereferences the pointer to its first byte, and the lambda passes that byte's
    // address on, so CommandRecordFromMac still sees the whole MAC array. mode defaults to 0; only
    // the all-subnet exports pass the caller's.
    return broadcast(mac, kind, v2, [mode](const uint8_t &first) { return CommandRecordFromMac(&first, mode); });
}

} // namespace

int32_t ORKNET_CALL ORKNET_StartSearchDevice(const char *localAddress, uint32_t durationMs, uint32_t, uint32_t)
{
    // A null local address is refused before the search controller is reached.
    if (!localAddress)
        return ORKNET_ERR_PARAM;
    return guarded([&] { return CLibraryManager::instance().search().Start(localAddress, durationMs); });
}

int32_t ORKNET_CALL ORKNET_StopSearchDevice(void)
{
    return guarded([] { return CLibraryManager::instance().search().Stop(); });
}

int32_t ORKNET_CALL ORKNET_ModifyIPBroadcast(uint32_t, uint32_t, const void *record)
{
    return modifyIp(record, 0);
}

int32_t ORKNET_CALL ORKNET_ModifyIPBroadcastV2(uint32_t, uint32_t, const void *record)
{
    return modifyIp(record, 1);
}

int32_t ORKNET_CALL ORKNET_RebootBroadcast(uint32_t, uint32_t, const uint8_t *mac)
{
    return byMac(mac, BROADCAST_REBOOT, 0);
}

int32_t ORKNET_CALL ORKNET_RebootBroadcastV2(uint32_t, uint32_t, const uint8_t *mac)
{
    return byMac(mac, BROADCAST_REBOOT, 1);
}

int32_t ORKNET_CALL ORKNET_ToDefaultParamBroadcast(uint32_t, uint32_t, const uint8_t *mac)
{
    return byMac(mac, BROADCAST_RESET, 0);
}

int32_t ORKNET_CALL ORKNET_ToDefaultParamBroadcastV2(uint32_t, uint32_t, const uint8_t *mac)
{
    return byMac(mac, BROADCAST_RESET, 1);
}

int32_t ORKNET_CALL ORKNET_AllSubnetBroadcast(uint32_t, uint32_t, const uint8_t *mac, uint8_t mode)
{
    return byMac(mac, BROADCAST_ALL_SUBNET, 0, mode);
}

int32_t ORKNET_CALL ORKNET_AllSubnetBroadcastV2(uint32_t, uint32_t, const uint8_t *mac, uint8_t mode)
{
    return byMac(mac, BROADCAST_ALL_SUBNET, 1, mode);
}
