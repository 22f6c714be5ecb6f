/*
 * Rebuilds whole device messages from reads that may split or join them: append() adds bytes,
 * take() decodes one message at the read offset and advances it, and the taken prefix is removed
 * only on the next append.
 */
#include "session/device_message.h"

#include "session/update_protocol.h"

#include <QtEndian>

namespace ZARIRI {
namespace UpdateProtocol {

void CDeviceMessageQueue::append(const char *data, uint32_t length)
{
    if (m_offset > 0) { // drop what was taken before growing
        m_held.remove(0, m_offset);
        m_offset = 0;
    }
    m_held.append(data, int(length));
}

bool CDeviceMessageQueue::take(DeviceMessage *message)
{
    if (pending() < int(kDeviceMessageSize))
        return false;
    const char *at = m_held.constData() + m_offset;
    message->header = StreamHeader::decode(at);
    // The value follows the header, little-endian.
    message->value = qFromLittleEndian<quint32>(at + StreamHeader::kSize);
    m_offset += int(kDeviceMessageSize);
    return true;
}

} // namespace UpdateProtocol
} // namespace ZARIRI
