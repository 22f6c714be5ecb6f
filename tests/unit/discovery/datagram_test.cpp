// Bytes of the datagrams the library sends: the search request and the four
// broadcast commands, plain and enciphered. Nothing here touches the network.

#include "discovery/broadcast.h"
#include "discovery/datagram.h"

#include <orknet/orknet_codes.h>
#include <pwencrypt.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace ZARIRI;

namespace {

// Reads four bytes at offset as a big-endian unsigned number; the length, magic and code fields of
// a header are checked this way.
uint32_t bigEndianAt(const QByteArray &bytes, int offset)
{
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData() + offset);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// MAC used by the tests below; its last three bytes, 3C 4D 5E, are expected at offsets 13 to 15.
const uint8_t kMac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

// Every byte of a header that no field names must be zero.
void expectZeroExcept(const QByteArray &bytes, std::initializer_list<std::pair<int, int>> fields)
{
    // Walks every header byte before the text. A byte is exempt when it falls in any range [first,
    // first + second) given, so each test lists the offset and width of every field it has
    // checked.
    for (int offset = 0; offset < kDatagramOverhead; ++offset) {
        bool named = false;
        for (const auto &field : fields)
            named = named || (offset >= field.first && offset < field.first + field.second);
        if (!named) {
            EXPECT_EQ(bytes[offset], '\0') << "offset " << offset;
        }
    }
}

} // namespace

TEST(SearchRequest, BytesOfTheRequest)
{
    const QByteArray request = BuildSearchRequest();
    // 207 bytes: the header, then 99 bytes of text from offset 108. The big-endian value at 24 is
    // 0xB3 = 179 = 207 - 28, the bytes after the first 28. The value at 104 is 0x63 = 99, the text
    // length.
    ASSERT_EQ(request.size(), 207);
    EXPECT_EQ(request.left(3), QByteArray::fromHex("FE5100"));
    EXPECT_EQ(request[12], '\x02');
    EXPECT_EQ(request.mid(24, 4), QByteArray::fromHex("000000B3"));
    EXPECT_EQ(request.mid(28, 8), QByteArray::fromHex("1133224400000018"));
    EXPECT_EQ(request[36], '\x01');
    EXPECT_EQ(request.mid(100, 4), QByteArray::fromHex("01010000"));
    EXPECT_EQ(request.mid(104, 4), QByteArray::fromHex("00000063"));
    EXPECT_EQ(request.mid(108), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?> "
                                           "<MulticastRequestCommand DeviceType=\"0\" />"));
    expectZeroExcept(request, {{0, 2}, {12, 1}, {24, 4}, {28, 8}, {36, 1}, {100, 2}, {104, 4}});
}

TEST(BroadcastDatagram, RebootInClear)
{
    const DeviceInfoRecord record = CommandRecordFromMac(kMac);
    QByteArray datagram;
    ASSERT_EQ(BuildCommandDatagram(record, BROADCAST_REBOOT, false, &datagram), ORKNET_OK);
    // 196 = 108 + 88 text bytes. The 168 at offset 24 is 196 - 28, the same rule as in the search
    // request.
    ASSERT_EQ(datagram.size(), 196);
    EXPECT_EQ(datagram.left(2), QByteArray::fromHex("FE51"));
    EXPECT_EQ(datagram[12], '\x02');
    EXPECT_EQ(datagram.mid(13, 3), QByteArray::fromHex("3C4D5E"));
    EXPECT_EQ(bigEndianAt(datagram, 24), 168u);
    EXPECT_EQ(bigEndianAt(datagram, 28), COMMAND_MAGIC);
    // The command code of a reboot is 26; the codes of the other kinds are checked in the next
    // test.
    EXPECT_EQ(bigEndianAt(datagram, 32), 26u);
    EXPECT_EQ(datagram[36], '\x01');
    EXPECT_EQ(datagram[100], '\x01');
    EXPECT_EQ(datagram[101], '\x00') << "commands clear the flag the search request sets";
    EXPECT_EQ(bigEndianAt(datagram, 104), 88u);
    EXPECT_EQ(datagram.mid(108), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
                                            "<reboot mac='00:1A:2B:3C:4D:5E'/>\n</root>\n"));
    // Unlike in the search request, the field at 12 is four bytes wide here, covering the MAC
    // bytes. Only byte 100 is set, so byte 101 must stay zero.
    expectZeroExcept(datagram, {{0, 2}, {12, 4}, {24, 4}, {28, 8}, {36, 1}, {100, 1}, {104, 4}});
}

TEST(BroadcastDatagram, TextOfEveryKind)
{
    // Every text field holds a full dotted address and both DHCP numbers have three digits or
    // nearly so, to test the escaping-free path at large widths.
    NetAddressRecord address{};
    std::strcpy(address.ip, "192.168.100.200");
    std::strcpy(address.gateway, "192.168.100.254");
    std::strcpy(address.submask, "255.255.255.255");
    std::strcpy(address.dns1, "111.111.111.111");
    std::strcpy(address.dns2, "222.222.222.222");
    address.ipDhcp = 255;
    address.dnsDhcp = 100;
    const uint8_t mac[6] = {0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03};
    std::memcpy(address.mac, mac, 6);

    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
    struct Case {
        int kind;
        DeviceInfoRecord record;
        QByteArray body;
        uint32_t code;
    } cases[] = {
        {BROADCAST_MODIFY_NET, CommandRecordFromAddress(address),
         "<eth mac='AB:CD:EF:01:02:03' ondhcp='255' ip='192.168.100.200' submask='255.255.255.255' "
         "gateway='192.168.100.254'>\n<dns ondhcp='100' dns1='111.111.111.111' dns2='222.222.222.222'/>\n</eth>\n",
         25},
        {BROADCAST_REBOOT, CommandRecordFromMac(mac), "<reboot mac='AB:CD:EF:01:02:03'/>\n", 26},
        {BROADCAST_RESET, CommandRecordFromMac(mac),
         "<reset mac='AB:CD:EF:01:02:03' filter='' module='' reboot='1' />\n", 27},
        {BROADCAST_ALL_SUBNET, CommandRecordFromMac(mac, 0), "<allsubnetonvif mac='AB:CD:EF:01:02:03' mode='0'/>\n",
         32},
        {BROADCAST_ALL_SUBNET, CommandRecordFromMac(mac, 1), "<allsubnetonvif mac='AB:CD:EF:01:02:03' mode='1'/>\n",
         32},
    };
    // For each kind, BuildCommandXml must give exactly the text the datagram carries from offset
    // 108, and the kind's own code must sit at offset 32. The last three MAC bytes at 13 to 15
    // come from the record whatever the kind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const QByteArray text = head + c.body + "</root>\n";
        EXPECT_EQ(BuildCommandXml(c.record, c.kind), text);
        QByteArray datagram;
        ASSERT_EQ(BuildCommandDatagram(c.record, c.kind, false, &datagram), ORKNET_OK);
        EXPECT_EQ(bigEndianAt(datagram, 32), c.code);
        EXPECT_EQ(datagram.mid(13, 3), QByteArray::fromHex("010203"));
        EXPECT_EQ(datagram.mid(108), text);
    }
    // The longest text there is: full addresses, three-digit DHCP numbers.
    address.dnsDhcp = 255;
    // With both DHCP numbers at 255, every value is at its widest, which gives 243 bytes of text.
    EXPECT_EQ(BuildCommandXml(CommandRecordFromAddress(address), BROADCAST_MODIFY_NET).size(), 243);

    QByteArray none;
    // Kinds other than the four known ones fail, and the output array must still be empty
    // afterwards.
    EXPECT_EQ(BuildCommandDatagram(CommandRecordFromMac(mac), 4, false, &none), ORKNET_ERR_FAILED);
    EXPECT_EQ(BuildCommandDatagram(CommandRecordFromMac(mac), -1, false, &none), ORKNET_ERR_FAILED);
    EXPECT_TRUE(none.isEmpty());
    CBroadCastObj command;
    // With null as its pointer argument, BroadcastCommand fails as well.
    EXPECT_EQ(command.BroadcastCommand(0, 0, nullptr, BROADCAST_REBOOT, 0), ORKNET_ERR_FAILED);
}

TEST(BroadcastDatagram, CallerTextsStayWithinTheirFieldAndCannotAddMarkup)
{
    NetAddressRecord address{};
    // The expected value further down is 16 ones, the whole field, so reading stops at the field's
    // end without needing a terminator.
    std::memset(address.ip, '1', sizeof address.ip); // no terminator at all
    // Quotes, angle brackets and ampersands must come out as entities, so a value can neither
    // close its attribute nor open an element.
    std::strcpy(address.gateway, "1.1.1.1' evil='x");
    std::strcpy(address.submask, "<a>&\"");
    const QByteArray text = BuildCommandXml(CommandRecordFromAddress(address), BROADCAST_MODIFY_NET);
    EXPECT_NE(text.indexOf("ip='1111111111111111' "), -1) << text.constData();
    EXPECT_NE(text.indexOf("gateway='1.1.1.1&apos; evil=&apos;x'"), -1) << text.constData();
    EXPECT_NE(text.indexOf("submask='&lt;a&gt;&amp;&quot;'"), -1) << text.constData();
}

TEST(BroadcastDatagram, EncipheredFormKeepsTheLengthAndDeciphers)
{
    const DeviceInfoRecord record = CommandRecordFromMac(kMac);
    QByteArray plain, enciphered;
    ASSERT_EQ(BuildCommandDatagram(record, BROADCAST_REBOOT, false, &plain), ORKNET_OK);
    ASSERT_EQ(BuildCommandDatagram(record, BROADCAST_REBOOT, true, &enciphered), ORKNET_OK);
    ASSERT_EQ(enciphered.size(), 196);
    // The enciphered form sets byte 12 to 3. The text length at 104 stays 88, as in the clear.
    EXPECT_EQ(enciphered[12], '\x03');
    EXPECT_EQ(bigEndianAt(enciphered, 104), 88u);
    EXPECT_NE(enciphered.mid(108), plain.mid(108));

    const auto *bytes = reinterpret_cast<const uint8_t *>(enciphered.constData());
    // Zero-filled, so the deciphered bytes read as a terminated string.
    char text[2048] = {};
    uint32_t length = 0;
    // The cipher's side data travels in the header: the mode byte at 102, 31 bytes from offset 37
    // and 32 bytes from offset 68. With these, the 88 bytes decipher back to the plain datagram's
    // text.
    ASSERT_EQ(PwDecryptDatagram(bytes + 108, 88, int8_t(bytes[102]), bytes + 37, 31, bytes + 68, 32, text,
                                sizeof text, &length),
              0);
    EXPECT_EQ(QByteArray(text), plain.mid(108));
}
