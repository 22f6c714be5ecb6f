// The update and talk message formats, the image reader, the progress
// arithmetic and the reassembly of device messages: no network needed.

#include "connection/stream_header.h"
#include "session/device_message.h"
#include "session/image_reader.h"
#include "session/update_protocol.h"
#include "workers/talk_obj.h"

#include "stream_testing.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace ZARIRI;
using namespace ZARIRI::UpdateProtocol;
using streamtest::image;

namespace {

// Casts each int to char, so values above 127 such as 0x8f keep their low byte; this lets the
// expected wire bytes be written as plain numbers.
QByteArray bytes(const std::vector<int> &values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Wraps the raw buffer from StreamHeader::encode() in a QByteArray, so a test can compare it as
// hex and append a body to it.
QByteArray encoded(const StreamHeader &header)
{
    const auto raw = header.encode();
    return QByteArray(raw.data(), int(raw.size()));
}

// Builds one device message: a header announcing a 4-byte body, followed by @p value as 4
// little-endian bytes. For example, a value of 70 gives the body 46 00 00 00.
QByteArray message(uint16_t command, int32_t result, uint32_t value)
{
    StreamHeader header;
    header.length = 4;
    header.command = command;
    header.result = result;
    QByteArray out = encoded(header);
    for (int i = 0; i < 4; ++i)
        out.append(char(value >> (8 * i)));
    return out;
}

} // namespace

// Each case is 24 bytes: magic at 0, length at 4, command at 8 and result at 12, each low byte
// first, then 8 zero bytes. The image case shows the byte order: length 0x01020304 encodes as 04
// 03 02 01.
TEST(StreamFormats, HeadersEncodeLittleEndianWithZeroPadding)
{
    struct Case {
        const char *name;
        StreamHeader header;
        QByteArray expected;
    };
    StreamHeader login;
    login.magic = kLoginMagic;
    login.length = kLoginBodySize;
    login.command = kCmdLogin;
    StreamHeader upload;
    upload.length = 0x01020304;
    upload.command = kCmdImage;
    // Magic and length keep their defaults, which encode as zeros. The result is set to 0, so
    // bytes 12 to 15 are zero here. In the other two cases they carry the default result.
    StreamHeader ack;
    ack.command = kCmdFinished;
    ack.result = 0;
    const std::vector<Case> cases = {
        {"update login", login,
         bytes({0x77, 0x88, 0, 0, 80, 0, 0, 0, 101, 0, 0, 0, 0x6a, 0x8f, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"image", upload,
         bytes({0, 0, 0, 0, 4, 3, 2, 1, 0xc0, 0x02, 0, 0, 0x6a, 0x8f, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"finish acknowledgement", ack,
         bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x93, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray raw = encoded(c.header);
        EXPECT_EQ(raw.toHex(), c.expected.toHex());
        // Decoding the encoded bytes must give back all four fields, so encode and decode agree on
        // layout and byte order.
        const StreamHeader back = StreamHeader::decode(raw.constData());
        EXPECT_EQ(back.magic, c.header.magic);
        EXPECT_EQ(back.length, c.header.length);
        EXPECT_EQ(back.command, c.header.command);
        EXPECT_EQ(back.result, c.header.result);
    }
}

// The body has fixed slots: the user in 32 bytes at 0, the password in 16 bytes at 32, and a
// 32-bit value at 48. The value is 0x68 + 0x74·256 + 0x01·65536 = 95336.
TEST(StreamFormats, UpdateLoginBodyPlacesEveryField)
{
    const QByteArray body = loginBody("admin", "pass1234");
    ASSERT_EQ(body.size(), 80);
    // Starting from 80 zero bytes means every byte that no field covers must be zero in the real
    // body.
    QByteArray expected(80, '\0');
    expected.replace(0, 5, "admin");
    expected.replace(32, 8, "pass1234");
    expected.replace(48, 4, bytes({0x68, 0x74, 0x01, 0x00})); // 95336
    EXPECT_EQ(body.toHex(), expected.toHex());

    // The longest texts that fit keep their final zero byte.
    const QByteArray longest = loginBody(QByteArray(31, 'u'), QByteArray(15, 'p'));
    EXPECT_EQ(longest.mid(0, 32), QByteArray(31, 'u') + '\0');
    EXPECT_EQ(longest.mid(32, 16), QByteArray(15, 'p') + '\0');
    EXPECT_EQ(longest.mid(48, 4), bytes({0x68, 0x74, 0x01, 0x00}));
}

// Each limit is tested at its edge. A host of 127, user of 31 and password of 15 characters pass;
// 128, 32 and 16 are refused. A null text in any position is also refused. pass31 shows that the
// password does not get the user's limit.
TEST(StreamFormats, UpdateLoginRefusesTextsThatDoNotFit)
{
    const std::string host127(127, 'h'), host128(128, 'h');
    const std::string user31(31, 'u'), user32(32, 'u');
    const std::string pass15(15, 'p'), pass16(16, 'p'), pass31(31, 'p');
    struct Case {
        const char *host, *user, *password;
        int32_t expected;
    };
    const Case cases[] = {
        {"127.0.0.1", "admin", "admin", ORKNET_OK},
        {host127.c_str(), user31.c_str(), pass15.c_str(), ORKNET_OK},
        {host128.c_str(), "admin", "admin", ORKNET_ERR_PARAM},
        {"127.0.0.1", user32.c_str(), "admin", ORKNET_ERR_PARAM},
        {"127.0.0.1", "admin", pass16.c_str(), ORKNET_ERR_PARAM},
        {"127.0.0.1", "admin", pass31.c_str(), ORKNET_ERR_PARAM},
        {nullptr, "admin", "admin", ORKNET_ERR_PARAM},
        {"127.0.0.1", nullptr, "admin", ORKNET_ERR_PARAM},
        {"127.0.0.1", "admin", nullptr, ORKNET_ERR_PARAM},
    };
    for (const Case &c : cases) {
        // The trace names the three lengths, with 0 for a null text, since the cases have no
        // names.
        SCOPED_TRACE(testing::Message() << (c.host ? strlen(c.host) : 0) << "/" << (c.user ? strlen(c.user) : 0)
                                        << "/" << (c.password ? strlen(c.password) : 0));
        EXPECT_EQ(checkLoginTexts(c.host, c.user, c.password), c.expected);
    }
}

// The payload is 36 bytes, all zero except 'h' and 't' at offsets 4 and 5 and 0xff at 24.
TEST(StreamFormats, TalkHandshakePayload)
{
    const auto payload = TalkProtocol::handshakePayload();
    QByteArray expected(36, '\0');
    expected[4] = 'h';
    expected[5] = 't';
    expected[24] = char(0xff);
    EXPECT_EQ(QByteArray(payload.data(), int(payload.size())).toHex(), expected.toHex());
}

// The cases match the sent fraction (size − remaining)·100/size, rounded down. For example, 1 of 3
// remaining gives 200/3 = 66. With a size of 4294967271, the product exceeds 32 bits and must
// still give 99. A size of 0 gives 0.
TEST(StreamFormats, PercentIsTruncatedAndReaches100OnlyWhenNothingRemains)
{
    struct Case {
        uint64_t remaining, size;
        uint32_t expected;
    };
    const Case cases[] = {
        {1048577, 1048577, 0},     {1, 1048577, 99},         {0, 1048577, 100},     {1, 2, 50},
        {2, 3, 33},                {1, 3, 66},               {3, 10, 70},           {1, 100, 99},
        {1, 4294967271ull, 99},    {0xFFFFFFFFull / 2, 0xFFFFFFFEull, 50},         {5, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.remaining << " of " << c.size);
        EXPECT_EQ(percentSent(c.remaining, c.size), c.expected);
    }
}

TEST(StreamFormats, DeviceMessagesSurviveAnySplitAcrossReads)
{
    // Three whole 28-byte messages (a 24-byte header plus a 4-byte value), then the first 13 bytes
    // of a fourth message, which must never be taken.
    const QByteArray stream = message(kCmdDeviceProgress, 0, 10) + message(kCmdDeviceProgress, 0, 70)
                              + message(kCmdFinished, 0, 0) + message(kCmdDeviceProgress, 0x1234, 0).left(13);
    // Trying every piece size from 1 byte to the whole stream cuts headers and values at every
    // possible offset.
    for (int piece = 1; piece <= stream.size(); ++piece) {
        SCOPED_TRACE(testing::Message() << "pieces of " << piece << " bytes");
        CDeviceMessageQueue queue;
        std::vector<std::pair<uint16_t, uint32_t>> taken;
        for (int at = 0; at < stream.size(); at += piece) {
            // The last piece is shorter when the stream size is not a multiple of the piece size.
            queue.append(stream.constData() + at, uint32_t(qMin(piece, stream.size() - at)));
            DeviceMessage m;
            // The queue is drained after each append, because one append may complete none, one or
            // several messages.
            while (queue.take(&m)) {
                EXPECT_EQ(m.header.result, 0);
                taken.emplace_back(m.header.command, m.value);
            }
        }
        const std::vector<std::pair<uint16_t, uint32_t>> expected = {
            {kCmdDeviceProgress, 10}, {kCmdDeviceProgress, 70}, {kCmdFinished, 0}};
        EXPECT_EQ(taken, expected);
        EXPECT_EQ(queue.pending(), 13); // the cut message waits for its rest
    }
}

class ImageReaderTest : public testing::Test
{
protected:
    // Each case writes to its own named file in the temporary directory and gets back the path to
    // open.
    QString write(const char *name, const QByteArray &content)
    {
        return streamtest::writeFile(dir.filePath(QString::fromLatin1(name)), content);
    }

    /** Reads every block; the lengths, and the bytes put together. */
    static std::vector<uint32_t> blocks(CImageReader &reader, QByteArray *content)
    {
        // Reads blocks until nextBlock reports a length of 0. Every call, including that last one,
        // must return ORKNET_OK.
        std::vector<uint32_t> lengths;
        for (;;) {
            const char *data = nullptr;
            uint32_t length = 0;
            EXPECT_EQ(reader.nextBlock(&data, &length), ORKNET_OK);
            if (length == 0)
                return lengths;
            lengths.push_back(length);
            content->append(data, int(length));
        }
    }

    QTemporaryDir dir;
};

// The header needs 48 bytes: 47 is too short. image() puts the magic at byte 0 and the prepare
// byte at offset 25, which needsPrepare() must report.
TEST_F(ImageReaderTest, HeaderChecks)
{
    QByteArray wrongMagic = image(48);
    wrongMagic[0] = 'X';
    struct Case {
        const char *name;
        QByteArray content;
        int32_t expected;
        bool prepare;
    };
    const Case cases[] = {
        {"empty", QByteArray(), ORKNET_ERR_UPDATE_HEADER, false},
        {"47 bytes", image(47), ORKNET_ERR_UPDATE_HEADER, false},
        {"wrong magic", wrongMagic, ORKNET_ERR_UPDATE_MAGIC, false},
        {"48 bytes", image(48), ORKNET_OK, false},
        {"prepare", image(100, true), ORKNET_OK, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CImageReader reader;
        EXPECT_EQ(reader.open(write(c.name, c.content)), c.expected);
        // needsPrepare() is checked only after a successful open, since a refused file has no
        // header to report on.
        if (c.expected == ORKNET_OK) {
            EXPECT_EQ(reader.needsPrepare(), c.prepare);
        }
    }
    CImageReader missing;
    EXPECT_EQ(missing.open(dir.filePath(QStringLiteral("no such image"))), ORKNET_ERR_FILE);

    // 4 GiB (a sparse file) cannot be announced in the 32-bit length field:
    // refused rather than sent with a length that wrapped.
    const QString huge = write("huge", image(64));
    // 2^32 bytes is one more than the largest value the 32-bit length field can hold.
    ASSERT_TRUE(QFile::resize(huge, qint64(1) << 32));
    CImageReader tooLarge;
    EXPECT_EQ(tooLarge.open(huge), ORKNET_ERR_FILE);
}

// Blocks are at most 1048576 bytes, so 1048577 bytes split into a full block and 1 byte. A file of
// 48 bytes or of exactly 1 MiB is a single block.
TEST_F(ImageReaderTest, BlocksOfOneMebibyteFromTheStart)
{
    struct Case {
        int size;
        std::vector<uint32_t> blocks;
    };
    const Case cases[] = {
        {48, {48}},
        {1048576, {1048576}},
        {1048577, {1048576, 1}},
        {2 * 1048576 + 5, {1048576, 1048576, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray content = image(c.size, true);
        CImageReader reader;
        ASSERT_EQ(reader.open(write("image", content)), ORKNET_OK);
        EXPECT_EQ(reader.size(), uint32_t(c.size));
        QByteArray read;
        EXPECT_EQ(blocks(reader, &read), c.blocks);
        EXPECT_EQ(reader.remaining(), 0u);
        // image() adds i >> 20 to its pattern, so each mebibyte differs from the last. A repeated
        // or reordered block would make this comparison fail.
        EXPECT_TRUE(read == content);
    }
}

// The file shrinks to 1048576 + 10 bytes after open. The first full block still reads, but the
// second expects 100 bytes and finds only 10, which must be a file error.
TEST_F(ImageReaderTest, FileShrinkingUnderTheReaderIsAFileError)
{
    const QString path = write("image", image(1048576 + 100));
    CImageReader reader;
    ASSERT_EQ(reader.open(path), ORKNET_OK);
    QFile::resize(path, 1048576 + 10);
    const char *data = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(reader.nextBlock(&data, &length), ORKNET_OK);
    EXPECT_EQ(reader.nextBlock(&data, &length), ORKNET_ERR_FILE);
}
