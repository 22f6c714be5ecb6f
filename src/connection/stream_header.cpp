/*
 * Writes and reads the fixed 24-byte message header with Qt's little-endian helpers, putting each
 * field at its set offset.
 */
#include "connection/stream_header.h"

#include <QtEndian>

namespace ZARIRI {

StreamHeader::Bytes StreamHeader::encode() const
{
    // Brace initialisation zeroes the whole array, so the gap at offset 10 and the eight bytes at
    // 16 go out as zero.
    Bytes bytes{};
    qToLittleEndian<quint32>(magic, bytes.data());
    qToLittleEndian<quint32>(length, bytes.data() + 4);
    qToLittleEndian<quint16>(command, bytes.data() + 8);
    qToLittleEndian<quint32>(quint32(result), bytes.data() + 12);
    return bytes;
}

StreamHeader StreamHeader::decode(const char *bytes)
{
    StreamHeader header;
    header.magic = qFromLittleEndian<quint32>(bytes);
    header.length = qFromLittleEndian<quint32>(bytes + 4);
    header.command = qFromLittleEndian<quint16>(bytes + 8);
    // The result travels as an unsigned word and is cast back, so a negative error code keeps its
    // value both ways.
    header.result = int32_t(qFromLittleEndian<quint32>(bytes + 12));
    return header;
}

} // namespace ZARIRI
