// Search replies into DeviceInfoRecord: every field's conversion, the checks
// that drop malformed datagrams, and the MAC text conversions.

#include "discovery/datagram.h"
#include "discovery/device_info.h"

#include <pwencrypt.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

using namespace ZARIRI;

namespace {

// Wraps the attributes in a MulticastInfoCommand element after an XML declaration, the shape of a
// search reply's text.
QByteArray replyText(const QByteArray &attributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MulticastInfoCommand " + attributes + " />";
}

// A plain datagram with default headers and only the command code set. The code parameter lets a
// test send a datagram of the wrong kind.
QByteArray plainReply(const QByteArray &text, uint32_t code = CMD_SEARCH_REPLY)
{
    CommandHeader command;
    command.code = code;
    return BuildDatagram(DatagramHeader(), command, text);
}

// Enciphers the text and stores the cipher's side data in the command header: 31 bytes in fieldA,
// 32 in fieldB, and the mode. The datagram then carries only text.size() bytes of output, since
// the enciphered text is as long as the plain one.
QByteArray encipheredReply(const QByteArray &text)
{
    DatagramHeader datagram;
    datagram.payloadType = PAYLOAD_ENCRYPTED;
    CommandHeader command;
    command.code = CMD_SEARCH_REPLY;
    QByteArray output(1024, '\0');
    uint32_t a = 0, b = 0, c = 0, mode = 0;
    EXPECT_EQ(PwEncryptDatagram(text.constData(), uint32_t(text.size()), output.data(), 1024, &a, command.fieldA, 31,
                                &b, command.fieldB, 32, &c, &mode),
              0);
    command.mode = int8_t(mode);
    return BuildDatagram(datagram, command, output.left(text.size()));
}

ReplyStatus decode(const QByteArray &datagram, DeviceInfoRecord *record)
{
    std::memset(record, 0xEE, sizeof *record); // the decoder must clear it
    return DecodeSearchReply(datagram.constData(), datagram.size(), record);
}

// Pads chars with NULs up to size bytes, the form a fixed-width text field takes once decoded.
QByteArray textField(const char *chars, std::size_t size)
{
    QByteArray field(chars);
    field.append(QByteArray(int(size) - field.size(), '\0'));
    return field;
}

// Expands to a field's offset and size as two arguments, so a case names the bytes it checks.
#define FIELD(name) offsetof(DeviceInfoRecord, name), sizeof(DeviceInfoRecord::name)

} // namespace

TEST(SearchReply, EveryFieldFromItsAttribute)
{
    struct Case {
        QByteArray attribute;
        std::size_t offset;
        std::size_t size;
        QByteArray expected;
    };
    // DeviceName holds 31 characters and a terminator, so both 40 and 32 characters are cut to 31.
    const QByteArray forty(40, 'N');
    const QByteArray thirtyTwo(32, 'M');
    // Numbers land little-endian in their field's width. HttpPort 8080 is 0x1F90, stored as 90 1F.
    // Port 70000 is 0x11170, of which the low 16 bits 0x1170 are kept. DHCP2 257 keeps its low
    // byte 01, and DeviceType '12abc' reads the leading 12.
    const Case cases[] = {
        {"DeviceId='CAM-0001'", FIELD(DeviceId), textField("CAM-0001", 16)},
        {"DeviceName='" + forty + "'", FIELD(DeviceName),
         QByteArray(31, 'N') + '\0'},
        {"DeviceName='" + thirtyTwo + "'", FIELD(DeviceName),
         QByteArray(31, 'M') + '\0'},
        {"SN='SN123'", FIELD(SN), textField("SN123", 32)},
        {"SoftwareVer='V5.1.2'", FIELD(SoftwareVer), textField("V5.1.2", 48)},
        {"MachineType='IPC-X'", FIELD(MachineType), textField("IPC-X", 48)},
        {"HttpPort='8080'", FIELD(HttpPort), QByteArray::fromHex("901F")},
        {"HttpPort='-1'", FIELD(HttpPort), QByteArray::fromHex("FFFF")},
        {"DeviceType='12abc'", FIELD(DeviceType), QByteArray::fromHex("0C00")},
        {"Port='70000'", FIELD(Port), QByteArray::fromHex("7011")},
        {"UpdatePort='none'", FIELD(UpdatePort), QByteArray::fromHex("0000")},
        {"DeviceIp='10.1.2.3'", FIELD(DeviceIp), textField("10.1.2.3", 16)},
        {"Gateway='10.1.2.254'", FIELD(Gateway), textField("10.1.2.254", 16)},
        {"Submask='255.255.0.0'", FIELD(Submask), textField("255.255.0.0", 16)},
        {"DNS1='8.8.8.8'", FIELD(DNS1), textField("8.8.8.8", 16)},
        {"DNS2='1.1.1.1'", FIELD(DNS2), textField("1.1.1.1", 16)},
        {"DHCP1='1'", FIELD(DHCP1), QByteArray::fromHex("01")},
        {"DHCP2='257'", FIELD(DHCP2), QByteArray::fromHex("01")},
        {"MacAddress='0:1a:2B:3c:4d:5e'", FIELD(MacAddress),
         QByteArray::fromHex("001A2B3C4D5E")},
        {"MacAddress='00:1a:2b:3c:4d'", FIELD(MacAddress), QByteArray(6, '\0')},
        {"OriginMacAddress='aa:bb:cc:dd:ee:ff'", FIELD(OriginMacAddress),
         QByteArray::fromHex("AABBCCDDEEFF")},
        {"FactoryFlag='3'", FIELD(FactoryFlag), QByteArray::fromHex("03")},
        {"FactoryFlag='-1'", FIELD(FactoryFlag), QByteArray::fromHex("00")},
        {"AllSubNetOnvif='1'", FIELD(AllSubNetOnvif), QByteArray::fromHex("01")},
        {"MachineInfo='info'", FIELD(MachineInfo), textField("info", 48)},
        {"RunningTime='0x10'", FIELD(RunningTime), QByteArray::fromHex("10000000")},
        {"RunningTime='010'", FIELD(RunningTime), QByteArray::fromHex("08000000")},
        {"RunningTime='3600'", FIELD(RunningTime), QByteArray::fromHex("100E0000")},
        {"RunningTime=' -0x10'", FIELD(RunningTime), QByteArray::fromHex("00000000")},
        {"AFVer='a&#9;b&#10;c\xC3\xA9" "d\xF0\x9F\x98\x80" "e'", FIELD(AFVer),
         textField("a b c d  e", 64)},
        {"ExternalType='4294967295'", FIELD(ExternalType),
         QByteArray::fromHex("FFFFFFFF")},
        {"PtzTypeName='dome'", FIELD(PtzTypeName), textField("dome", 32)},
        {"FaceType='2'", FIELD(FaceType), QByteArray::fromHex("0200")},
        {"ChannelNum='4'", FIELD(ChannelNum), QByteArray::fromHex("04")},
        {"InnerVideoIn='1'", FIELD(InnerVideoIn), QByteArray::fromHex("01")},
        {"IsStitchMode='1'", FIELD(IsStitchMode), QByteArray::fromHex("01")},
        {"Nic='2'", FIELD(Nic), QByteArray::fromHex("02")},
        {"WebOEMType='7'", FIELD(WebOEMType), QByteArray::fromHex("07")},
    };
    // RunningTime reads '0x10' as 16 and '010' as octal 8, and ' -0x10' gives 0, while HttpPort
    // keeps -1 as FFFF. A MAC needs all six parts; with five the field stays zero. In AFVer the
    // tab and newline entities and the non-ASCII characters become spaces, the four-byte one as
    // two.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute.constData());
        // Every case is decoded from both a plain and an enciphered datagram, and both must give
        // the same bytes.
        for (bool enciphered : {false, true}) {
            const QByteArray text = replyText(c.attribute);
            DeviceInfoRecord record;
            ASSERT_EQ(decode(enciphered ? encipheredReply(text) : plainReply(text), &record), ReplyStatus::Device);
            const char *field = reinterpret_cast<const char *>(&record) + c.offset;
            EXPECT_EQ(QByteArray(field, int(c.size)).toHex(), c.expected.toHex());
            // Nothing but that one field was written.
            DeviceInfoRecord zero{};
            // Copies the decoded field into an all-zero record. Equality with the decoded record
            // proves every other byte was cleared from its 0xEE fill.
            std::memcpy(reinterpret_cast<char *>(&zero) + c.offset, field, c.size);
            EXPECT_EQ(std::memcmp(&zero, &record, sizeof record), 0);
        }
    }
}

TEST(SearchReply, MissingAndEmptyAttributesLeaveZero)
{
    DeviceInfoRecord record;
    // Empty values and an unknown attribute are passed over, so the record stays all zero.
    ASSERT_EQ(decode(plainReply(replyText("DeviceName='' Port='' Bogus='1'")), &record), ReplyStatus::Device);
    const DeviceInfoRecord zero{};
    EXPECT_EQ(std::memcmp(&zero, &record, sizeof record), 0);
}

TEST(SearchReply, MalformedDatagramsAreDropped)
{
    const QByteArray good = plainReply(replyText("DeviceName='cam'"));
    auto withByte = [&](int offset, char value) {
        QByteArray bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    // Writes n big-endian into bytes 104 to 107, the text length field.
    auto withLength = [&](uint32_t n) {
        QByteArray bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[104 + i] = char(n >> (24 - 8 * i));
        return bytes;
    };
    QByteArray tampered = encipheredReply(replyText("DeviceName='cam'"));
    // Byte 120 lies inside the enciphered text, which starts at 108; flipping one bit there makes
    // the cipher refuse the text.
    tampered[120] = char(tampered[120] ^ 0x01);
    // 2100 characters of SN push the text past 2047 bytes.
    QByteArray huge = plainReply(replyText("SN='" + QByteArray(2100, 'x') + "'"));

    // The field at 24 to 27 counts the bytes after the first 28, so setting its low byte to the
    // whole size counts 28 too many. n is the text length from offset 108, so size - 108 + 1 is
    // one byte past what arrived. Text that is not XML is a reply with no device rather than a
    // malformed one.
    const struct {
        const char *what;
        QByteArray bytes;
        ReplyStatus expected;
    } cases[] = {
        {"a good reply", good, ReplyStatus::Device},
        {"another library's request", plainReply(replyText("DeviceName='cam'"), CMD_SEARCH_REQUEST),
         ReplyStatus::Malformed},
        {"datagram header only", good.left(28), ReplyStatus::Malformed},
        {"cut inside the command header", good.left(60), ReplyStatus::Malformed},
        {"wrong magic", withByte(28, 0x12), ReplyStatus::Malformed},
        {"payload type 4", withByte(12, 4), ReplyStatus::Malformed},
        {"payload type 1", withByte(12, 1), ReplyStatus::Malformed},
        {"length field covering the whole datagram", withByte(27, char(good.size())), ReplyStatus::Malformed},
        {"n of 0", withLength(0), ReplyStatus::Malformed},
        {"n past the received bytes", withLength(uint32_t(good.size() - 108 + 1)), ReplyStatus::Malformed},
        {"n far past the received bytes", withLength(0xFFFFFFFFu), ReplyStatus::Malformed},
        {"text longer than 2047", huge, ReplyStatus::Malformed},
        {"enciphered text the cipher refuses", tampered, ReplyStatus::Malformed},
        {"text that is not XML", plainReply("not xml at all"), ReplyStatus::NoDevice},
        {"invalid UTF-8 in a value", plainReply(replyText("DeviceName='a\xFF\xFE'")), ReplyStatus::Device},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DeviceInfoRecord record;
        EXPECT_EQ(decode(c.bytes, &record), c.expected);
    }
    DeviceInfoRecord record;
    // A null datagram of size 0 is reported as malformed.
    EXPECT_EQ(DecodeSearchReply(nullptr, 0, &record), ReplyStatus::Malformed);
}

TEST(MacText, ParseAndFormat)
{
    // Parts are hex, with or without a 0x prefix. A wider part keeps its low byte, so 123 becomes
    // 23, and text after the sixth part is ignored. Dashes, five parts or a non-hex part are
    // refused.
    const struct {
        const char *text;
        bool parsed;
        const char *bytes;
    } cases[] = {
        {"00:1a:2b:3c:4d:5e", true, "001A2B3C4D5E"},
        {"0:1:2:3:4:5", true, "000102030405"},
        {"AB:CD:EF:01:02:03 trailing", true, "ABCDEF010203"},
        {"0x11:0x22:33:44:55:66", true, "112233445566"},
        {"123:1:2:3:4:5", true, "230102030405"},
        {"00:1a:2b:3c:4d", false, "000000000000"},
        {"00-1a-2b-3c-4d-5e", false, "000000000000"},
        {"", false, "000000000000"},
        {"zz:1a:2b:3c:4d:5e", false, "000000000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Starts zeroed; a refused text must end with all six bytes still zero.
        uint8_t mac[6] = {};
        EXPECT_EQ(ParseMacText(c.text, mac), c.parsed);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(mac), 6).toHex().toUpper(), QByteArray(c.bytes));
    }
    const uint8_t mac[6] = {0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03};
    // Two upper-case hex digits per byte, joined by colons.
    EXPECT_EQ(FormatMacUpper(mac), QByteArray("AB:CD:EF:01:02:03"));
}
