/*
 * Encodes and decodes the two fixed headers of a discovery datagram and puts whole datagrams
 * together. Each header struct writes and reads its own bytes at fixed offsets. BuildDatagram sets
 * their length fields from the payload and lays everything out back to back; BuildSearchRequest
 * uses it for the search request. ParseSearchReply checks received bytes against a reply's shape
 * before exposing its headers and text.
 */
#include "discovery/datagram.h"

#include <cstring>

namespace ZARIRI {

namespace {

// Most significant byte first: 0x11332244 becomes the bytes 11 33 22 44.
void putBigEndian(uint8_t *out, uint32_t value)
{
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

uint32_t getBigEndian(const uint8_t *in)
{
    return uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | uint32_t(in[3]);
}

} // namespace

const char SearchRequestXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?> <MulticastRequestCommand DeviceType=\"0\" />";
// With the 108 header bytes this makes the 207-byte request.
static_assert(sizeof SearchRequestXml - 1 == 99, "the search request text is 99 bytes");

void DatagramHeader::write(uint8_t *out) const
{
    // Zeroed first, so bytes 2 to 11 and 16 to 23 go out as zero.
    std::memset(out, 0, kSize);
    out[0] = marker;
    out[1] = sender;
    out[12] = payloadType;
    std::memcpy(out + 13, macTail, sizeof macTail);
    putBigEndian(out + 24, length);
}

// Nothing is checked here; ParseSearchReply validates the fields afterwards.
DatagramHeader DatagramHeader::read(const uint8_t *in)
{
    DatagramHeader header;
    header.marker = in[0];
    header.sender = in[1];
    header.payloadType = in[12];
    std::memcpy(header.macTail, in + 13, sizeof header.macTail);
    header.length = getBigEndian(in + 24);
    return header;
}

void CommandHeader::write(uint8_t *out) const
{
    std::memset(out, 0, kSize);
    putBigEndian(out, magic);
    putBigEndian(out + 4, code);
    // Bytes 8 and 72 are always written as 1, and read() skips them.
    out[8] = 1;
    std::memcpy(out + 9, fieldA, sizeof fieldA);
    std::memcpy(out + 40, fieldB, sizeof fieldB);
    out[72] = 1;
    out[73] = flag73;
    out[74] = uint8_t(mode);
    putBigEndian(out + 76, textLength);
}

CommandHeader CommandHeader::read(const uint8_t *in)
{
    CommandHeader header;
    header.magic = getBigEndian(in);
    header.code = getBigEndian(in + 4);
    std::memcpy(header.fieldA, in + 9, sizeof header.fieldA);
    std::memcpy(header.fieldB, in + 40, sizeof header.fieldB);
    header.flag73 = in[73];
    header.mode = int8_t(in[74]);
    header.textLength = getBigEndian(in + 76);
    return header;
}

QByteArray BuildDatagram(DatagramHeader datagram, CommandHeader command, const QByteArray &payload)
{
    // The headers arrive as copies, so these length fields never reach the caller's. For a 99-byte
    // payload: textLength is 99, length is 80 + 99 = 179, and the datagram is 28 + 179 = 207
    // bytes.
    command.textLength = uint32_t(payload.size());
    datagram.length = uint32_t(CommandHeader::kSize + payload.size());
    QByteArray bytes(kDatagramOverhead + payload.size(), '\0');
    auto *out = reinterpret_cast<uint8_t *>(bytes.data());
    datagram.write(out);
    command.write(out + DatagramHeader::kSize);
    std::memcpy(out + kDatagramOverhead, payload.constData(), std::size_t(payload.size()));
    return bytes;
}

QByteArray BuildSearchRequest()
{
    CommandHeader command;
    command.code = CMD_SEARCH_REQUEST;
    command.flag73 = 1;
    return BuildDatagram(DatagramHeader(), command, QByteArray(SearchRequestXml, sizeof SearchRequestXml - 1));
}

bool ParseSearchReply(const char *data, int length, ParsedReply *reply)
{
    // At least one byte beyond the 28-byte header must have arrived before its fields are read.
    if (!data || length <= DatagramHeader::kSize)
        return false;
    const auto *in = reinterpret_cast<const uint8_t *>(data);
    const DatagramHeader datagram = DatagramHeader::read(in);
    // Compared as 64-bit numbers so neither side wraps; a full reply of 108 + n bytes carries 80 +
    // n here and passes.
    if (uint64_t(length) <= datagram.length)
        return false;
    if (datagram.payloadType != PAYLOAD_PLAIN && datagram.payloadType != PAYLOAD_ENCRYPTED)
        return false;
    // The 80-byte command header must lie within the received bytes before it is read.
    if (length < kDatagramOverhead)
        return false;
    const CommandHeader command = CommandHeader::read(in + DatagramHeader::kSize);
    if (command.magic != COMMAND_MAGIC || command.code != CMD_SEARCH_REPLY || command.textLength == 0)
        return false;
    // The text must lie within what arrived and within the text buffer.
    if (command.textLength > uint32_t(length - kDatagramOverhead) || command.textLength > uint32_t(kMaxReplyText))
        return false;
    // A null reply only runs the checks. For 300 received bytes, n got here only if it is at most
    // 300 − 108 = 192.
    if (reply) {
        reply->datagram = datagram;
        reply->command = command;
        // Points into data rather than a copy, so it is valid only while the caller's buffer is.
        reply->payload = data + kDatagramOverhead;
        reply->payloadLength = int(command.textLength);
    }
    return true;
}

} // namespace ZARIRI
