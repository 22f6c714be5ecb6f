#include "discovery/device_info.h"

#include "base/text.h"
#include "core_base/xml/chxml.h"
#include "discovery/datagram.h"

#include <pwencrypt.h>

#include <QString>

#include <cstring>

namespace ZARIRI {

bool ParseMacText(const QByteArray &text, uint8_t mac[6])
{
    return Text::ReadMac(text, ':', mac);
}

QByteArray FormatMacUpper(const uint8_t mac[6])
{
    return Text::FormatMac(mac);
}

QByteArray CleanAFVer(const QByteArray &utf8)
{
    // Unit by unit over UTF-16, so that a character beyond the Basic
    // Multilingual Plane (a surrogate pair) becomes two blanks.
    QString text = QString::fromUtf8(utf8);
    for (QChar &unit : text) {
        if (unit.unicode() < 0x20 || unit.unicode() > 0x7E)
            unit = QLatin1Char(' ');
    }
    return text.toLatin1();
}

namespace {

enum class Conversion {
    Text,          // CopyBounded
    Printable,     // CleanAFVer, then CopyBounded
    Signed,        // signed decimal, low bytes
    Unsigned,      // unsigned decimal, low bytes
    AutoBase,      // unsigned, base from the prefix (0x, 0, else decimal)
    Mac,           // ParseMacText
};

struct FieldRule
{
    const char *attribute;
    std::size_t offset;
    std::size_t size;
    Conversion conversion;
};

#define ORKNET_FIELD(name, conversion) \
    FieldRule { #name, offsetof(DeviceInfoRecord, name), sizeof(DeviceInfoRecord::name), Conversion::conversion }

// One row per field of the record; the attribute has the field's name.
const FieldRule kDeviceInfoRules[] = {
    ORKNET_FIELD(DeviceId, Text),
    ORKNET_FIELD(DeviceName, Text),
    ORKNET_FIELD(SN, Text),
    ORKNET_FIELD(SoftwareVer, Text),
    ORKNET_FIELD(MachineType, Text),
    ORKNET_FIELD(HttpPort, Signed),
    ORKNET_FIELD(DeviceType, Signed),
    ORKNET_FIELD(Port, Signed),
    ORKNET_FIELD(UpdatePort, Signed),
    ORKNET_FIELD(DeviceIp, Text),
    ORKNET_FIELD(Gateway, Text),
    ORKNET_FIELD(Submask, Text),
    ORKNET_FIELD(DNS1, Text),
    ORKNET_FIELD(DNS2, Text),
    ORKNET_FIELD(DHCP1, Signed),
    ORKNET_FIELD(DHCP2, Signed),
    ORKNET_FIELD(MacAddress, Mac),
    ORKNET_FIELD(OriginMacAddress, Mac),
    ORKNET_FIELD(FactoryFlag, Unsigned),
    ORKNET_FIELD(AllSubNetOnvif, Unsigned),
    ORKNET_FIELD(MachineInfo, Text),
    ORKNET_FIELD(RunningTime, AutoBase),
    ORKNET_FIELD(AFVer, Printable),
    ORKNET_FIELD(ExternalType, Unsigned),
    ORKNET_FIELD(PtzTypeName, Text),
    ORKNET_FIELD(FaceType, Unsigned),
    ORKNET_FIELD(ChannelNum, Unsigned),
    ORKNET_FIELD(InnerVideoIn, Unsigned),
    ORKNET_FIELD(IsStitchMode, Unsigned),
    ORKNET_FIELD(Nic, Unsigned),
    ORKNET_FIELD(WebOEMType, Unsigned),
};

#undef ORKNET_FIELD

// The low bytes of @p value into an integer field (little-endian record).
void storeInteger(uint8_t *field, std::size_t size, uint64_t value)
{
    for (std::size_t index = 0; index < size; ++index)
        field[index] = uint8_t(value >> (8 * index));
}

// An unsigned field takes no sign: a text that starts with a minus has no
// digits to read and gives 0 (only the signed fields accept a minus).
uint64_t readUnsigned(const QByteArray &value, int base)
{
    return value.trimmed().startsWith('-') ? 0 : Text::ReadUnsigned(value, base);
}

void applyRule(const FieldRule &rule, const QByteArray &value, uint8_t *record)
{
    uint8_t *field = record + rule.offset;
    switch (rule.conversion) {
    case Conversion::Text:
        Text::CopyBounded(reinterpret_cast<char *>(field), value.constData(), rule.size);
        break;
    case Conversion::Printable:
        Text::CopyBounded(reinterpret_cast<char *>(field), CleanAFVer(value).constData(), rule.size);
        break;
    case Conversion::Signed:
        storeInteger(field, rule.size, uint64_t(Text::ReadSigned(value, 10)));
        break;
    case Conversion::Unsigned:
        storeInteger(field, rule.size, readUnsigned(value, 10));
        break;
    case Conversion::AutoBase:
        storeInteger(field, rule.size, readUnsigned(value, 0));
        break;
    case Conversion::Mac:
        ParseMacText(value, field);
        break;
    }
}

} // namespace

void FillDeviceInfo(const std::function<QByteArray(const char *)> &attribute, DeviceInfoRecord *record)
{
    auto *bytes = reinterpret_cast<uint8_t *>(record);
    for (const FieldRule &rule : kDeviceInfoRules) {
        const QByteArray value = attribute(rule.attribute);
        if (!value.isEmpty())
            applyRule(rule, value, bytes);
    }
}

ReplyStatus DecodeSearchReply(const char *data, int length, DeviceInfoRecord *record)
{
    ParsedReply reply;
    if (!ParseSearchReply(data, length, &reply))
        return ReplyStatus::Malformed;

    // One byte more than the text may use, so that a NUL always ends it.
    char text[kMaxReplyText + 1] = {};
    if (reply.datagram.payloadType == PAYLOAD_PLAIN) {
        std::memcpy(text, reply.payload, std::size_t(reply.payloadLength));
    } else {
        uint32_t textLength = 0;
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
    if (!document.ParseText(utf8))
        return ReplyStatus::NoDevice;
    const KELVOR::CHXmlElement *root = document.RootElement();
    if (!root)
        return ReplyStatus::NoDevice;

    std::memset(record, 0, sizeof *record);
    FillDeviceInfo([root](const char *name) { return KELVOR::CHXml::ElementAttribute(root, name); }, record);
    return ReplyStatus::Device;
}

} // namespace ZARIRI
