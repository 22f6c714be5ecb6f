// The capability query: the key list and channel/stream a query carries, and
// the answer record laying each answer into the result buffer by its shape.

#include "params/ability.h"

#include "test_support.h"

#include <orknet/orknet_codes.h>
#include <orknet/orknet_params.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ZARIRI;
using namespace ZARIRI::Params::Ability;
using paramtest::Reply;

namespace {

TEST(AbilityQuery, KeysInOrderWithTheLastEntrysChannelAndStream)
{
    // Id 2 gives venc and 100 gives vbitrate. The keys are joined by commas in entry order, and
    // channel and stream come from the last entry.
    const AbilityRequest two[] = {{2, 0, 0}, {100, 1, 1}};
    Query query;
    ASSERT_TRUE(BuildQuery(two, sizeof two, &query));
    EXPECT_EQ(query.keys, "venc,vbitrate");
    EXPECT_EQ(query.channel, 1u);
    EXPECT_EQ(query.stream, 1u);

    // The size is in bytes: 6 holds one whole entry and part of another, and the part is dropped,
    // so the stream now comes from the first entry. 3 bytes hold no entry and give an empty key
    // list, yet the build succeeds.
    ASSERT_TRUE(BuildQuery(two, 6, &query)) << "6 bytes: one entry, the rest ignored";
    EXPECT_EQ(query.keys, "venc");
    EXPECT_EQ(query.stream, 0u);
    ASSERT_TRUE(BuildQuery(two, 3, &query));
    EXPECT_EQ(query.keys, "");

    // Any id without a key fails the whole query, even after a valid first entry, and the query
    // passed in keeps its previous keys.
    for (uint16_t invalid : {0, 30, 99, 114, 207, 212, 216, 299, 306, 0xFFFF}) {
        const AbilityRequest bad[] = {{1, 0, 0}, {invalid, 0, 0}};
        Query untouched;
        untouched.keys = "kept";
        EXPECT_FALSE(BuildQuery(bad, sizeof bad, &untouched)) << invalid;
        EXPECT_EQ(untouched.keys, "kept");
    }
    // KeyOf must agree with every row of kKeys.
    for (const Key &key : kKeys)
        EXPECT_STREQ(KeyOf(key.id), key.name);
}

TEST(AbilityShapes, ItemSizesAgreeWithTheShapes)
{
    // For ids 0 to 399, an id has a shape exactly when its item size is nonzero, and every shaped
    // id also has a key.
    for (uint32_t id = 0; id < 400; ++id) {
        const Shape shape = ShapeOf(uint16_t(id));
        EXPECT_EQ(shape == Shape::None, ORKNET_AbilityItemSize(uint16_t(id)) == 0) << id;
        if (shape != Shape::None) {
            EXPECT_NE(KeyOf(uint16_t(id)), nullptr) << id;
        }
    }
    for (uint16_t none : {14, 19, 22, 26, 110, 111, 200, 206})
        EXPECT_EQ(ShapeOf(none), Shape::None) << none;
}

/** Decodes @p xml for @p entries into a buffer of @p size bytes (0xEE before). */
struct Decoded
{
    // Allocates 16 bytes beyond size, all 0xEE, and decodes into the first size bytes. It then
    // splits the extra bytes off into tail, so a test can show nothing was written past the size.
    Decoded(const char *xml, std::vector<AbilityRequest> entries, uint32_t size, uint32_t stream = 0)
        : bytes(size + 16, 0xEE)
    {
        Reply reply(xml);
        EXPECT_TRUE(reply.parsed) << xml;
        result = CParamAbility().DecodeAbilities(reply.doc, bytes.data(), size, entries.data(),
                                                 uint32_t(entries.size() * sizeof(AbilityRequest)), stream);
        tail = std::vector<uint8_t>(bytes.begin() + size, bytes.end());
        bytes.resize(size);
    }
    std::string hex() const { return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())).toHex().toStdString(); }
    int32_t result;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> tail;
};

// One reply holding answers for every shape. Some lists repeat, or lack their stream or profile
// attribute, so the decoder's choice of node shows in the bytes.
const char kAnswers[] = "<root>"
                        "<vilist><res width='2592' height='1944'/><res width='640'/></vilist>"
                        "<venclist><venc encodetype='96'><bitratetype>0</bitratetype><bitratetype>1</bitratetype>"
                        "<profile>2</profile></venc>"
                        "<venc encodetype='265'><bitratetype>1</bitratetype><bitratetype>2</bitratetype>"
                        "<bitratetype>3</bitratetype><bitratetype>4</bitratetype><bitratetype>5</bitratetype>"
                        "<bitratetype>6</bitratetype><bitratetype>7</bitratetype>"
                        "<profile>0</profile><profile>1</profile><profile>2</profile><profile>3</profile>"
                        "<profile>4</profile></venc></venclist>"
                        "<reslist stream='0'><res width='1920' height='1080'/></reslist>"
                        "<reslist stream='1'><res width='1280' height='720'/><res width='640' height='360'/></reslist>"
                        "<reslist><res width='1' height='1'/></reslist>"
                        "<reslist stream='1'><res width='320' height='180'/></reslist>"
                        "<samplelist><sample>8000</sample><sample>16000</sample></samplelist>"
                        "<shutterlist><shutter>30</shutter><shutter>010</shutter></shutterlist>"
                        "<colorlist profile='0'><color>5</color></colorlist>"
                        "<colorlist profile='1'><color>0</color><color></color><color>2</color></colorlist>"
                        "<hdrlist><hdr>1</hdr></hdrlist>"
                        "<hnr_mode min='0' max='3'/>"
                        "<vbitrate stream='0' min='512' max='8192'/><vbitrate stream='1' min='128' max='2048'/>"
                        "<vbitrate min='1' max='1'/>"
                        "<framerate min='1' max='25'/><framerate min='1' max='30'/>"
                        "<min_ai_face_pixel>-40</min_ai_face_pixel><ai_vg>1</ai_vg><ai_pet>-2147483648</ai_pet>"
                        "<max_preset>255</max_preset>"
                        "</root>";

// One case per shape: the entry asked for, the stream of the query and the bytes laid down.
TEST(AbilityAnswers, EachShapeLaysItsCountAndItems)
{
    // Each answer starts with a little-endian item count. Shutter '30' and '010' become 30 and 10,
    // read in base 10. Framerate yields two min/max pairs. Vbitrate for stream 1 takes only the
    // stream='1' node, 128 and 2048, and skips the node with no stream.
    struct Case
    {
        const char *what;
        uint16_t id;
        uint32_t stream;
        const char *hex;
    } const cases[] = {
        {"list of numbers (base 10)", 10, 0, "02000000" "1e000000" "0a000000"},
        {"sample rates", 4, 0, "02000000" "401f0000" "803e0000"},
        {"min/max", 101, 0, "02000000" "0100000019000000" "010000001e000000"},
        {"min/max of one node", 29, 0, "01000000" "0000000003000000"},
        {"min/max of the stream", 100, 1, "01000000" "8000000000080000"},
        {"signed values", 213, 0, "01000000" "d8ffffff"},
        {"signed extreme", 305, 0, "01000000" "00000080"},
        {"resolutions: the reserved bytes kept", 1, 0,
         "02000000" "200a9807eeeeeeeeeeeeeeee" "80020000eeeeeeeeeeeeeeee"},
        {"encoders: 0xFF fillers, extra children ignored", 2, 0,
         "02000000" "6000eeee0001ffffffff02ffffff" "0901eeee010203040506" "00010203"},
        {"resolutions of the stream, every matching list", 3, 1,
         "03000000" "0005d002" "80026801" "4001b400"},
        {"colours of the profile, an empty one kept", 12, 1, "03000000" "00000000" "eeeeeeee" "02000000"},
        {"no list for the stream", 3, 2, "00000000"},
        {"no shape: nothing", 14, 0, ""},
        {"no shape: nothing", 201, 0, ""},
        {"absent answer: count 0", 102, 0, "00000000"},
    };
    // Resolutions take 12 bytes each: a 16-bit width and height (2592 as 200a, 1944 as 9807, a
    // missing height as 0), then eight bytes left as found. Encoders keep a 16-bit encodetype, two
    // untouched bytes, six bitrate slots and four profile slots, with unused slots 0xFF and extra
    // children dropped.
    for (const Case &c : cases) {
        // The buffer is exactly as long as the expected bytes, so an id with no shape gets size 0
        // and must still succeed.
        const uint32_t bytes = uint32_t(std::strlen(c.hex) / 2);
        // The entry and the query both carry the stream. For per-stream resolutions, every list
        // with a matching stream is merged, giving three 4-byte items for stream 1. For colours,
        // the colorlist whose profile equals it is used, and an empty color counts as an item left
        // unwritten.
        const Decoded d(kAnswers, {{c.id, 0, uint8_t(c.stream)}}, bytes, c.stream);
        EXPECT_EQ(d.result, ORKNET_OK) << c.what;
        EXPECT_EQ(d.hex(), c.hex) << c.what;
    }
}

TEST(AbilityAnswers, EntriesInRequestOrderAndTheBufferBoundsEveryAnswer)
{
    // Id 14 has no shape and adds nothing, so the answers take 12 + 0 + 28 + 12 = 52 bytes.
    const std::vector<AbilityRequest> entries = {{100, 0, 0}, {14, 0, 0}, {1, 0, 0}, {4, 0, 0}};
    const char *whole = "01000000" "0002000000200000"
                        "02000000" "200a9807eeeeeeeeeeeeeeee" "80020000eeeeeeeeeeeeeeee"
                        "02000000" "401f0000" "803e0000";
    const uint32_t exact = uint32_t(std::strlen(whole) / 2);
    const Decoded fits(kAnswers, entries, exact);
    EXPECT_EQ(fits.result, ORKNET_OK);
    EXPECT_EQ(fits.hex(), whole);

    // The answers before the one that does not fit are laid down, nothing after them.
    const struct
    {
        uint32_t size;
        uint32_t written;
    } smaller[] = {{exact - 1, 40}, {exact - 8, 40}, {39, 12}, {12, 12}, {11, 0}, {1, 0}};
    for (const auto &c : smaller) {
        const Decoded small(kAnswers, entries, c.size);
        EXPECT_EQ(small.result, ORKNET_ERR_FAILED) << c.size;
        EXPECT_EQ(small.hex(), std::string(whole).substr(0, 2 * c.written) + std::string(2 * (c.size - c.written), 'e'))
            << c.size;
        EXPECT_EQ(small.tail, std::vector<uint8_t>(16, 0xEE)) << "nothing beyond the size " << c.size;
    }
}

TEST(AbilityAnswers, RefusalsAndArguments)
{
    std::vector<uint8_t> buffer(64, 0xEE);
    const AbilityRequest entry{101, 0, 0};
    Reply refused("<root><code>532227</code><framerate min='1' max='2'/></root>");
    const CParamAbility ability;
    // A nonzero code in the reply is returned as the result, even when answers are present.
    EXPECT_EQ(ability.DecodeAbilities(refused.doc, buffer.data(), 64, &entry, 4, 0), 532227)
        << "a device's refusal is its code, not an empty answer";
    Reply withZero("<root><code>0</code><framerate min='1' max='2'/></root>");
    // A code of 0 lets the answers through: a count of 1 for the single framerate node.
    EXPECT_EQ(ability.DecodeAbilities(withZero.doc, buffer.data(), 64, &entry, 4, 0), ORKNET_OK);
    EXPECT_EQ(buffer[0], 1);

    // A null buffer or null entries fail.
    EXPECT_EQ(ability.DecodeAbilities(withZero.doc, nullptr, 64, &entry, 4, 0), ORKNET_ERR_FAILED);
    EXPECT_EQ(ability.DecodeAbilities(withZero.doc, buffer.data(), 64, nullptr, 4, 0), ORKNET_ERR_FAILED);
    std::vector<uint8_t> untouched(8, 0xEE);
    // The entry size is checked before the reply's code: this reply carries a refusal, yet the
    // call succeeds and writes nothing.
    EXPECT_EQ(ability.DecodeAbilities(refused.doc, untouched.data(), 8, &entry, 3, 0), ORKNET_OK)
        << "fewer than 4 bytes ask for nothing";
    EXPECT_EQ(untouched, std::vector<uint8_t>(8, 0xEE));

    QByteArray body = "kept";
    // Encode fails when given a capability entry.
    EXPECT_EQ(CParamAbility().Encode(&entry, body, 0, 0), ORKNET_ERR_FAILED);
}

} // namespace
