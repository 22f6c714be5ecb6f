#ifndef ORKNET_SESSION_DEVICE_MESSAGE_H
#define ORKNET_SESSION_DEVICE_MESSAGE_H

#include "connection/stream_header.h"

#include <QByteArray>

#include <cstdint>

namespace ZARIRI {
namespace UpdateProtocol {

/** One 28-byte message of the device during the wait. */
struct DeviceMessage {
    StreamHeader header;
    uint32_t value = 0;
};

/**
 * Device messages put back together from what the reads deliver: whole
 * 28-byte messages are taken in order, a partial one is kept until the rest
 * arrives.
 */
class CDeviceMessageQueue
{
public:
    void append(const char *data, uint32_t length);
    /** Takes the next whole message; false when none is complete. */
    bool take(DeviceMessage *message);
    /** Bytes held that do not yet make a whole message. */
    int pending() const { return m_held.size() - m_offset; }

private:
    QByteArray m_held;
    int m_offset = 0;
};

} // namespace UpdateProtocol
} // namespace ZARIRI

#endif
