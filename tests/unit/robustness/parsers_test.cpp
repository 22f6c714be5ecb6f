// Hostile device bytes fed to every parser that reads them: the CGI reply
// helpers, the XML layer, the search reply path, the update and talk message
// framing and the decipher entries of the password-cipher library. Each
// family runs a few thousand seeded cases; the assertions are the sanitizers
// (no read or write past a buffer that is exactly as large as the input) and
// the few properties every answer must have.

#include "mutator.h"

#include "connection/cgi.h"
#include "connection/stream_header.h"
#include "core_base/xml/chxml.h"
#include "discovery/datagram.h"
#include "discovery/device_info.h"
#include "session/device_message.h"
#include "session/update_protocol.h"

#include <orknet/orknet_codes.h>
#include <pwencrypt.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ZARIRI;
using robust::ExactBuffer;
using robust::Mutator;

namespace {

// Number of cases per family. Each test seeds its Mutator with a fixed value, so case i is the
// same input on every run.
constexpr int kCases = 3000;

// Gives the mutator a declaration, quoted attributes, a nested element and a self-closing element
// to cut, repeat and rewrite.
const char kXmlReply[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<code>0</code>\n"
                         "<authid>a1b2c3d4e5</authid>\n<eth ip='192.168.1.64' submask='255.255.255.0'>"
                         "<dns dns1='8.8.8.8' /></eth>\n<segment id='0' on='1' />\n</root>\n";

// Without withLength the header has no Content-Length, so the helpers have to find the body's end
// without one.
QByteArray httpReply(const QByteArray &body, bool withLength = true)
{
    QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n";
    if (withLength)
        reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return reply + "\r\n" + body;
}

// ---- CGI replies ------------------------------------------------------------------

TEST(HostileCgi, ReplyHelpersStayInsideTheReceivedBytes)
{
    // Seeds include replies with and without a length and a percent-encoded body. Others have a
    // lower-case header with padded digits, a length far beyond 64 bits, a bare blank line and a
    // cut status line.
    const std::vector<QByteArray> seeds = {
        httpReply(kXmlReply),
        httpReply(kXmlReply, false),
        httpReply(Cgi::percentEncode(kXmlReply)),
        "HTTP/1.1 200 OK\r\ncontent-length:   12\r\n\r\n<root></root>",
        "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n<root/>",
        "\r\n\r\n",
        "HTTP/1.1 200",
    };
    Mutator mutator(0x5EED0001);
    for (int i = 0; i < kCases; ++i) {
        // One case in ten is up to 599 random bytes. The rest are one to four mutations of a seed.
        QByteArray input = i % 10 == 0 ? mutator.bytes(int(mutator.below(600))) : mutator.mutate(mutator.pick(seeds));
        SCOPED_TRACE(i);
        // The heap copy is exactly as long as the input, so any helper reading one byte past the
        // received data is reported by the address sanitizer.
        ExactBuffer buffer(input);
        const size_t size = buffer.size();

        const bool whole = Cgi::replyComplete(buffer.chars(), size);
        const bool announced = Cgi::announcedBodyComplete(buffer.chars(), size);
        // A body complete by its announced length implies that replyComplete also accepts the
        // reply.
        EXPECT_TRUE(!announced || whole) << "a reply complete by its length is complete";
        const QByteArray text = Cgi::replyText(buffer.chars(), size);
        EXPECT_LE(size_t(text.size()), size);
        const int end = Cgi::headerEnd(text);
        EXPECT_LE(end, text.size());
        // Neither header-name matching mode may turn a hostile or overflowing value into a
        // negative length.
        EXPECT_GE(Cgi::contentLength(text, Qt::CaseInsensitive), 0);
        EXPECT_GE(Cgi::contentLength(text), 0);
        // Results are discarded: these calls are here only so the sanitizers see them run on
        // hostile text.
        Cgi::parseNumber(text);
        Cgi::percentDecode(text);

        for (Cgi::Body body : {Cgi::Body::Plain, Cgi::Body::PercentEncoded}) {
            KELVOR::CHXml document;
            // Only three results are allowed, and any refusal must leave the document without a
            // root.
            const int32_t result = Cgi::parseReply(buffer.chars(), int32_t(size), body, document);
            EXPECT_TRUE(result == ORKNET_OK || result == ORKNET_ERR_FAILED || result == ORKNET_ERR_NETWORK);
            if (result != ORKNET_OK) {
                EXPECT_EQ(document.RootElement(), nullptr) << "a refused reply leaves no document";
                continue;
            }
            bool present = false;
            // Queries on an accepted but hostile tree; only memory errors are checked.
            Cgi::readCode(document, &present);
            document.SelectText("root/authid");
        }
    }
}

// parseNumber clamps to the int32 range, and contentLength clamps large values to INT64_MAX but
// gives 0 for negatives. "2147483648" saturates as a number but is kept exactly as a length. "
// +17x" parses as 17 but yields length 0, as do the empty and sign-only texts.
TEST(HostileCgi, NumbersSaturateInsteadOfOverflowing)
{
    const struct {
        const char *text;
        int32_t number;
        int64_t length;
    } cases[] = {
        {"99999999999999999999999", INT32_MAX, INT64_MAX},
        {"-99999999999999999999999", INT32_MIN, 0},
        {"2147483648", INT32_MAX, 2147483648LL},
        {"-2147483648", INT32_MIN, 0},
        {"  +17x", 17, 0},
        {"", 0, 0},
        {"-", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Cgi::parseNumber(c.text), c.number);
        EXPECT_EQ(Cgi::contentLength(QByteArray("Content-Length: ") + c.text), c.length);
    }
}

// ---- XML -------------------------------------------------------------------------

TEST(HostileXml, ParseAndQueriesOnMutatedDocuments)
{
    // Seeds add CDATA, a comment inside an element, repeated siblings and a document whose root is
    // self-closing with attributes.
    const std::vector<QByteArray> seeds = {
        kXmlReply,
        "<root><a><b><c x='1'>t</c><c x='2'/></b></a><a/></root>",
        "<root><![CDATA[x]]><code><!-- c -->5</code></root>",
        "<?xml version='1.0'?><MulticastInfoCommand DeviceName='cam' mac_addr='00:1a:2b:3c:4d:5e'/>",
    };
    // Paths include empty and slash-only forms, a doubled slash, more levels than any seed has,
    // names that never occur and names without their parents.
    const char *paths[] = {"root/code", "root/eth/dns", "/root/a/b/c", "root", "", "/", "//", "root//a",
                           "root/a/b/c/d/e/f/g/h", "x/x/x/x", "segment", "c"};
    Mutator mutator(0x5EED0002);
    for (int i = 0; i < kCases; ++i) {
        const QByteArray input = i % 10 == 0 ? mutator.bytes(int(mutator.below(400))) : mutator.mutate(mutator.pick(seeds));
        SCOPED_TRACE(i);
        // The parser reads a zero-terminated text: exactly that many bytes.
        ExactBuffer buffer(QByteArray(input.constData(), int(qstrnlen(input.constData(), uint(input.size())))) + '\0');
        KELVOR::CHXml document;
        // A failed parse must leave no root behind.
        const bool parsed = document.ParseText(buffer.chars());
        if (!parsed) {
            EXPECT_EQ(document.RootElement(), nullptr);
        }
        for (const char *path : paths) {
            const KELVOR::CHXmlElement *context = document.SelectElement(path);
            // The index argument ranges over -1, 0 and 1, and SelectAttribute gets 0 to 2, so
            // negative and past-the-end indexes are exercised.
            document.SelectText(path, context, int(mutator.below(3)) - 1);
            document.SelectAttribute(path, "x", nullptr, int(mutator.below(3)));
            const auto list = document.SelectNodes(path, context);
            // n deliberately starts at -1 and ends at NodeCount, one past the last node, so
            // NodeElement is asked for indexes outside the list.
            for (int n = -1; n <= KELVOR::CHXml::NodeCount(list); ++n)
                KELVOR::CHXml::ElementText(KELVOR::CHXml::NodeElement(list, n));
        }
        // The root may be null here after a failed parse.
        KELVOR::CHXml::ElementAttribute(document.RootElement(), "DeviceName");
    }
}

// ---- discovery replies -----------------------------------------------------------------

QByteArray searchReplyText()
{
    // A search reply with every attribute the record is filled from, used as the seed text.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MulticastInfoCommand DeviceId='IPC0001234' "
           "DeviceName='IPCamera' SN='SN2024A0001234' SoftwareVer='V5.6.2' MachineType='IPC' HttpPort='80' "
           "DeviceType='1' Port='5000' UpdatePort='5001' DeviceIp='192.168.1.64' Gateway='192.168.1.1' "
           "Submask='255.255.255.0' DNS1='8.8.8.8' DNS2='1.1.1.1' DHCP1='0' DHCP2='0' "
           "MacAddress='00:1a:2b:3c:4d:5e' OriginMacAddress='00:1a:2b:3c:4d:5e' FactoryFlag='0' "
           "AllSubNetOnvif='0' MachineInfo='IPC-B2540' RunningTime='0x15180' AFVer='AF1.2' ExternalType='0' "
           "PtzTypeName='none' FaceType='1' ChannelNum='2' InnerVideoIn='1' IsStitchMode='0' Nic='1' "
           "WebOEMType='0' />\n";
}

// The plain form wraps the text as it is. The enciphered form marks the payload encrypted and
// stores the two cipher fields and the mode in the command header. It also cuts the payload to the
// bytes the library reports written.
QByteArray searchReply(const QByteArray &text, bool encipher)
{
    DatagramHeader datagram;
    CommandHeader command;
    command.code = CMD_SEARCH_REPLY;
    command.flag73 = 0;
    if (!encipher)
        return BuildDatagram(datagram, command, text);
    datagram.payloadType = PAYLOAD_ENCRYPTED;
    // At least one byte long so the buffer exists even for an empty text; the ciphertext needs no
    // more than the text's length.
    QByteArray cipher(qMax(text.size(), 1), '\0');
    uint32_t written = 0, mode = 0;
    EXPECT_EQ(PwEncryptDatagram(text.constData(), uint32_t(text.size()), cipher.data(), uint32_t(cipher.size()),
                                &written, command.fieldA, kCipherFieldASize, nullptr, command.fieldB,
                                kCipherFieldBSize, nullptr, &mode),
              PWENCRYPT_OK);
    // The mode is stored as a signed byte, matching how decrypt receives it.
    command.mode = int8_t(mode);
    return BuildDatagram(datagram, command, cipher.left(int(written)));
}

/** Sets the big-endian 32-bit word at @p offset. */
void putWord(QByteArray &bytes, int offset, uint32_t value)
{
    // Byte i gets bits 24 − 8i, so 0x01020304 is written as 01 02 03 04. Bytes past the end are
    // skipped, so a short input is never grown.
    for (int i = 0; i < 4 && offset + i < bytes.size(); ++i)
        bytes[offset + i] = char(value >> (24 - 8 * i));
}

TEST(HostileDiscovery, SearchRepliesPlainAndEnciphered)
{
    const QByteArray text = searchReplyText();
    // Each text is sent plain and enciphered, both normal and repeated up to kMaxReplyText.
    const std::vector<QByteArray> seeds = {searchReply(text, false), searchReply(text, true),
                                           searchReply(text.repeated(3).left(kMaxReplyText), false),
                                           searchReply(text.repeated(3).left(kMaxReplyText), true)};
    // Values at and around several sizes and at the signed and unsigned 32-bit limits.
    const uint32_t lengths[] = {0, 1, 79, 80, 81, 107, 108, 2047, 2048, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
    Mutator mutator(0x5EED0003);
    int devices = 0;
    for (int i = 0; i < kCases; ++i) {
        QByteArray input = mutator.pick(seeds);
        switch (mutator.below(5)) {
        case 0: // the headers' length fields
            // Word 4 of the datagram header and word 76 of the command header are overwritten with
            // hostile lengths.
            putWord(input, 4, mutator.pick(std::vector<uint32_t>(std::begin(lengths), std::end(lengths))));
            putWord(input, DatagramHeader::kSize + 76, mutator.pick(std::vector<uint32_t>(std::begin(lengths), std::end(lengths))));
            break;
        case 1: // garbage cipher fields, mode and payload type
            // Randomises 68 command-header bytes after its first 8, and sets byte 2 to a value
            // from 0 to 4.
            for (int b = DatagramHeader::kSize + 8; b < DatagramHeader::kSize + 76; ++b)
                input[b] = char(mutator.below(256));
            input[2] = char(mutator.below(5));
            break;
        case 2: // the text mutated, headers intact
            // The first kDatagramOverhead bytes stay valid, so mutations of the text reach the
            // decoder rather than failing header checks.
            input = input.left(kDatagramOverhead) + mutator.mutate(input.mid(kDatagramOverhead));
            break;
        case 3:
            input = mutator.mutate(input);
            break;
        default:
            input = mutator.bytes(int(mutator.below(2200)));
            break;
        }
        SCOPED_TRACE(i);
        ExactBuffer datagram(input);
        // The record is an exact heap block filled with 0xA5, so a write past it is caught. A text
        // field left unterminated keeps filler and fails the checks below.
        ExactBuffer record(sizeof(DeviceInfoRecord));
        auto *info = reinterpret_cast<DeviceInfoRecord *>(record.data());
        const ReplyStatus status = DecodeSearchReply(datagram.chars(), int(datagram.size()), info);
        // Only a Device status fills the record, so other results are not inspected.
        if (status != ReplyStatus::Device)
            continue;
        ++devices;
        // Every text field of a reported device ends inside its field.
        EXPECT_LT(qstrnlen(info->DeviceName, sizeof info->DeviceName), sizeof info->DeviceName);
        EXPECT_LT(qstrnlen(info->AFVer, sizeof info->AFVer), sizeof info->AFVer);
        EXPECT_LT(qstrnlen(info->PtzTypeName, sizeof info->PtzTypeName), sizeof info->PtzTypeName);
    }
    // Guards the test itself: if every case were refused, the decoding path would never run.
    EXPECT_GT(devices, 0) << "the mutations must leave some replies acceptable, or the decoder is not reached";
}

// ---- update and talk messages ---------------------------------------------------------

TEST(HostileStream, DeviceMessagesSurviveAnySplit)
{
    // Each round splits a random stream into pieces of 0 to 69 bytes and takes messages at random
    // moments in between. The result must equal reading the stream at once.
    Mutator mutator(0x5EED0004);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const QByteArray stream = mutator.bytes(int(mutator.below(40 * UpdateProtocol::kDeviceMessageSize)));
        UpdateProtocol::CDeviceMessageQueue queue;
        std::vector<UpdateProtocol::DeviceMessage> taken;
        for (int at = 0; at < stream.size();) {
            // A zero-length piece appends nothing and does not advance, so the loop draws again.
            const int piece = qMin(stream.size() - at, int(mutator.below(70)));
            ExactBuffer chunk(stream.mid(at, piece));
            queue.append(chunk.chars(), uint32_t(chunk.size()));
            at += piece;
            UpdateProtocol::DeviceMessage message;
            // Taking only sometimes lets messages complete across several appends and lets several
            // wait in the queue.
            while (mutator.chance(70) && queue.take(&message))
                taken.push_back(message);
        }
        UpdateProtocol::DeviceMessage message;
        while (queue.take(&message))
            taken.push_back(message);

        // The same messages, in order, as the stream read at once.
        ASSERT_EQ(taken.size(), size_t(stream.size()) / UpdateProtocol::kDeviceMessageSize);
        // Leftover bytes stay pending: a stream of two and a half messages gives two taken and
        // half a message pending.
        EXPECT_EQ(queue.pending(), int(size_t(stream.size()) % UpdateProtocol::kDeviceMessageSize));
        for (size_t m = 0; m < taken.size(); ++m) {
            // Each message starts at a multiple of kDeviceMessageSize, so its header is decoded
            // from there and compared field by field.
            ExactBuffer bytes(stream.mid(int(m * UpdateProtocol::kDeviceMessageSize), StreamHeader::kSize));
            const StreamHeader header = StreamHeader::decode(bytes.chars());
            EXPECT_EQ(taken[m].header.magic, header.magic);
            EXPECT_EQ(taken[m].header.length, header.length);
            EXPECT_EQ(taken[m].header.command, header.command);
            EXPECT_EQ(taken[m].header.result, header.result);
        }
    }
}

// ---- the password-cipher library ------------------------------------------------------

TEST(HostileCipher, DecipherEntriesOnRandomInput)
{
    Mutator mutator(0x5EED0005);
    // Sizes include 0, 1, one below field A's size, both exact sizes and a larger 64.
    const uint32_t fieldSizes[] = {0, 1, PWENCRYPT_FIELD_A_SIZE - 1, PWENCRYPT_FIELD_A_SIZE, PWENCRYPT_FIELD_B_SIZE,
                                   64};
    for (int i = 0; i < kCases; ++i) {
        SCOPED_TRACE(i);
        // Texts: random bytes, random hex digits of any length, or a real cipher text cut or flipped.
        QByteArray input;
        switch (mutator.below(3)) {
        case 0: input = mutator.bytes(int(mutator.below(300))); break;
        // Hex digits cut at a random point, so odd lengths occur.
        case 1: input = mutator.bytes(int(mutator.below(300))).toHex().left(int(mutator.below(600))); break;
        default: {
            const QByteArray plain = mutator.bytes(int(mutator.below(40)));
            QByteArray cipher(2 * plain.size() + 1, '\0');
            PwEncodeText(plain.constData(), uint32_t(plain.size()), cipher.data(), uint32_t(cipher.size()), nullptr);
            // A real encoded text, cut, flipped or spliced by the mutator.
            input = mutator.mutate(cipher.left(2 * plain.size()));
        }
        }
        ExactBuffer text(input);
        // Capacity runs from 0 to three past the input length. Zero passes a null output, which
        // must not be written.
        const uint32_t capacity = mutator.below(uint32_t(input.size()) + 4);
        ExactBuffer output(capacity);
        uint32_t written = 12345;
        const int32_t decoded = PwDecodeText(text.chars(), uint32_t(text.size()), capacity ? output.data() : nullptr,
                                             capacity, &written);
        // Success must leave room for the terminator, so written stays below capacity. Any refusal
        // must report 0.
        if (decoded == PWENCRYPT_OK)
            EXPECT_LT(written, capacity);
        else
            EXPECT_EQ(written, 0u);

        // Datagrams: random ciphertext and fields of any size, any mode.
        ExactBuffer fieldA(mutator.pick(std::vector<uint32_t>(std::begin(fieldSizes), std::end(fieldSizes))));
        // Field B keeps the ExactBuffer fill of 0xA5 bytes; only field A is randomised below.
        ExactBuffer fieldB(mutator.pick(std::vector<uint32_t>(std::begin(fieldSizes), std::end(fieldSizes))));
        for (size_t b = 0; b < fieldA.size(); ++b)
            fieldA.data()[b] = static_cast<unsigned char>(mutator.below(256));
        const uint32_t plainCapacity = mutator.below(uint32_t(input.size()) + 4);
        ExactBuffer plain(plainCapacity);
        written = 12345;
        // A random signed byte, used for half the calls; the other half pass 1.
        const int32_t mode = int32_t(int8_t(mutator.below(256)));
        const int32_t opened = PwDecryptDatagram(text.chars(), uint32_t(text.size()), mutator.chance(50) ? 1 : mode,
                                                 fieldA.data(), uint32_t(fieldA.size()), fieldB.data(),
                                                 uint32_t(fieldB.size()), plainCapacity ? plain.data() : nullptr,
                                                 plainCapacity, &written);
        // No random combination may verify, and the reported length must stay 0.
        EXPECT_NE(opened, PWENCRYPT_OK) << "random fields never verify";
        EXPECT_EQ(written, 0u);
    }
}

} // namespace
