/*
 * Turns search replies into DeviceInfoRecord values. The datagram is checked, and its text is
 * copied or deciphered into a NUL-ended buffer. The text is then re-encoded as UTF-8 and parsed.
 * Finally, FillDeviceInfo stores the root element's attributes through the kDeviceInfoRecordFields
 * table.
 */
#include "discovery/device_info.h"

#include "core_base/xml/chxml.h"
#include "discovery/datagram.h"
#include "fields/value.h"
#include "fields/wire.h"

#include <pwencrypt.h>

#include <QString>

#include <cstring>

namespace ZARIRI {

bool ParseMacText(const QByteArray &text, uint8_t mac[6])
{
    return Fields::ReadMac(text, ':', mac);
}

QByteArray FormatMacUpper(const uint8_t mac[6])
{
    return Fields::FormatMac(mac);
}

QByteArray CleanAFVer(const QByteArray &utf8)
{
    return Fields::CleanPrintable(utf8);
}

void FillDeviceInfo(const std::function<QByteArray(const char *)> &attribute, DeviceInfoRecord *record)
{
    // Each field's offset counts from the record's first byte.
    auto *bytes = reinterpret_cast<uint8_t *>(record);
    for (const Fields::Field &field : kDeviceInfoRecordFields)
        Fields::StoreWire(field, attribute(field.attr), bytes + field.offset);
}

ReplyStatus DecodeSearchReply(const char *data, int length, DeviceInfoRecord *record)
{
    ParsedReply reply;
    if (!ParseSearchReply(data, length, &reply))
        return ReplyStatus::Malformed;

    // One byte more than the text may use, so that a NUL always ends it.
    char text[kMaxReplyText + 1] = {};
    if (reply.datagram.payloadType == PAYLOAD_PLAIN) {
        // ParseSearchReply capped the length at 2047, so the zeroed last byte ends the text.
        std::memcpy(text, reply.payload, std::size_t(reply.payloadLength));
    } else {
        uint32_t textLength = 0;
        // The reported length is not used; the text ends at its first NUL.
        const int32_t result = PwDecryptDatagram(reply.payload, uint32_t(reply.payloadLength),
                                                 int32_t(reply.command.mode), reply.command.fieldA,
                                                 kCipherFieldASize, reply.command.fieldB, kCipherFieldBSize,
                                                 text, sizeof text, &textLength);
        if (result != 0)
            return ReplyStatus::Malformed;
        text[kMaxReplyText] = '\0'; // whatever the cipher wrote, at most 2047 bytes of text
    }

    // Invalid UTF-8 sequences become U+FFFD before the parser sees the text.
    const QByteArray utf8 = QString::fromUtf8(text).toUtf8();
    KELVOR::CHXml document;
    // A text that is not XML counts as no device rather than a malformed datagram.
    if (!document.ParseText(utf8))
        return ReplyStatus::NoDevice;
    const KELVOR::CHXmlElement *root = document.RootElement();
    if (!root)
        return ReplyStatus::NoDevice;

    // Zeroed here because FillDeviceInfo leaves fields without an attribute untouched.
    std::memset(record, 0, sizeof *record);
    // A missing attribute reads as empty, so its field keeps its zero.
    FillDeviceInfo([root](const char *name) { return KELVOR::CHXml::ElementAttribute(root, name); }, record);
    return ReplyStatus::Device;
}

} // namespace ZARIRI
