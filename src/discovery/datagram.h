#ifndef ORKNET_DISCOVERY_DATAGRAM_H
#define ORKNET_DISCOVERY_DATAGRAM_H

// The discovery datagram shared by the search and the broadcast commands: a
// 28-byte DatagramHeader, an 80-byte CommandHeader and n bytes of XML text
// (no NUL). Multi-byte integers are big-endian; unlisted bytes are zero.

#include <QByteArray>

#include <cstdint>

namespace ZARIRI {

constexpr uint16_t kSearchReplyPort = 60002;   ///< where the library listens
constexpr uint16_t kDevicePort = 60005;        ///< where the devices listen
constexpr const char *kSearchGroup = "239.255.255.239";
constexpr const char *kLimitedBroadcast = "255.255.255.255";

constexpr uint32_t COMMAND_MAGIC = 0x11332244;

enum PayloadType : uint8_t {
    PAYLOAD_PLAIN = 2,
    PAYLOAD_ENCRYPTED = 3,
};

enum CommandCode : uint32_t {
    CMD_SEARCH_REPLY = 23,
    CMD_SEARCH_REQUEST = 24,
    CMD_MODIFY_NET = 25,
    CMD_REBOOT = 26,
    CMD_RESET_DEFAULT = 27,
    CMD_ALL_SUBNET = 32,
};

constexpr int kCipherFieldASize = 31;
constexpr int kCipherFieldBSize = 32;

struct DatagramHeader
{
    static constexpr int kSize = 28;

    uint8_t marker = 0xFE;
    uint8_t sender = 0x51;              ///< 'Q'
    uint8_t payloadType = PAYLOAD_PLAIN;
    uint8_t macTail[3] = {};            ///< last three MAC bytes of a command's target
    uint32_t length = 0;                ///< bytes after this header: 80 + n

    void write(uint8_t *out) const;
    static DatagramHeader read(const uint8_t *in);
};

struct CommandHeader
{
    static constexpr int kSize = 80;

    uint32_t magic = COMMAND_MAGIC;
    uint32_t code = 0;
    uint8_t fieldA[kCipherFieldASize] = {};
    uint8_t fieldB[kCipherFieldBSize] = {};
    uint8_t flag73 = 1;                 ///< 1 in the search request, 0 in commands
    int8_t mode = 0;                    ///< cipher mode
    uint32_t textLength = 0;            ///< n

    void write(uint8_t *out) const;
    static CommandHeader read(const uint8_t *in);
};

constexpr int kDatagramOverhead = DatagramHeader::kSize + CommandHeader::kSize; // 108

/** Largest XML text a datagram of the search may carry (a NUL must follow it
 *  in the 2048-byte text buffer). */
constexpr int kMaxReplyText = 2047;

/** The headers followed by @p payload; the length fields are set from it. */
QByteArray BuildDatagram(DatagramHeader datagram, CommandHeader command, const QByteArray &payload);

/** The 99-byte search request text. */
extern const char SearchRequestXml[];

/** The 207-byte search request, always in clear. */
QByteArray BuildSearchRequest();

/** A datagram that passed the checks of a search reply. */
struct ParsedReply
{
    DatagramHeader datagram;
    CommandHeader command;
    const char *payload = nullptr;      ///< inside the received bytes
    int payloadLength = 0;              ///< n
};

/**
 * Checks @p data as a search reply: longer than the DatagramHeader and than
 * its length field, payload type 2 or 3, the magic, command 23, and an XML
 * length n that is not 0, lies within the received bytes and within 2047.
 * False for anything else.
 */
bool ParseSearchReply(const char *data, int length, ParsedReply *reply);

} // namespace ZARIRI

#endif
