// The media and image records and the capability query through liborknet.so
// against the simulator.

#include "records_fixture.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class MediaE2E : public recordtest::RecordsE2E
{
protected:
    // Wraps the capability call: the entry byte count is entries.size() * sizeof(AbilityRequest),
    // and size is a by-value copy, so the caller never sees it updated.
    int32_t capability(const std::vector<AbilityRequest> &entries, std::vector<uint8_t> &result, uint32_t size,
                       const char *data = nullptr)
    {
        return ORKNET_GetServerCapability(handle, entries.data(), uint32_t(entries.size() * sizeof(AbilityRequest)),
                                          result.data(), &size, data, 0);
    }
};

template <class T>
T *as(std::vector<char> &bytes)
{
    // Views a byte buffer as a record of type T so the case edits below can set its fields.
    return reinterpret_cast<T *>(bytes.data());
}

// One round trip per record kind: read, change, write, read again, compare bytes.
TEST_F(MediaE2E, EveryRecordKindRoundTrips)
{
    struct Case
    {
        const char *name;
        uint32_t type;
        uint32_t size;
        // Built with ORKNET_CHANNEL_WORD(channel, stream or profile), as the case names show, for
        // example (1, 1) for channel 1, profile 1.
        uint32_t channelWord;
        std::function<void(std::vector<char> &)> change;
    };
    const std::vector<Case> cases = {
        {"video, stream 1", ORKNET_CFG_VIDEO, sizeof(ParamVideo), ORKNET_CHANNEL_WORD(0, 1),
         [](std::vector<char> &b) {
             as<ParamVideo>(b)->rotate = 2;
             as<ParamVideo>(b)->venc[1].bitrate = 1536;
             as<ParamVideo>(b)->venc[1].fr_numerator = 15;
         }},
        {"osd, channel 1", ORKNET_CFG_OSD, sizeof(ParamOsd), ORKNET_CHANNEL_WORD(1, 0),
         [](std::vector<char> &b) {
             auto *osd = as<ParamOsd>(b);
             // Clearing the whole title first puts zeros after the new text instead of the end of
             // the seeded title.
             std::memset(osd->title_text, 0, sizeof osd->title_text);
             std::strcpy(osd->title_text, "Porch <east> & 'west'");
             osd->custom2.on = 1;
             osd->custom2.x = 123;
             osd->fontinvertcolorlow = 7;
         }},
        {"mask", ORKNET_CFG_MASK, sizeof(ParamMask), 0,
         [](std::vector<char> &b) {
             auto *mask = as<ParamMask>(b);
             mask->area[5] = {11, 12, 13, 14};
             mask->pan[5] = 15;
             mask->zoom[7] = 16;
             mask->areaflag[5] = 1;
         }},
        {"img", ORKNET_CFG_IMG, sizeof(ParamImg), ORKNET_CHANNEL_WORD(1, 0),
         [](std::vector<char> &b) {
             as<ParamImg>(b)->d2n_sec = 9;
             as<ParamImg>(b)->aiisp_enable = 1;
         }},
        {"isp, profile 1", ORKNET_CFG_ISP, sizeof(ParamIsp), ORKNET_CHANNEL_WORD(0, 1),
         [](std::vector<char> &b) {
             const float level = 2.25f;
             // A float stored directly at byte offset 17 of the ISP record, the same offset the
             // seeded-values test reads 1.5 from.
             std::memcpy(b.data() + 17, &level, sizeof level);
             as<ParamIsp>(b)->sharpness = 70;
         }},
        {"ae, profile 1", ORKNET_CFG_AE, sizeof(ParamAE), ORKNET_CHANNEL_WORD(0, 1),
         [](std::vector<char> &b) {
             as<ParamAE>(b)->min_shutter = 250;
             as<ParamAE>(b)->slow_shutter = 1;
         }},
        {"awb, channel 1 profile 1", ORKNET_CFG_AWB, sizeof(ParamAWB), ORKNET_CHANNEL_WORD(1, 1),
         [](std::vector<char> &b) { as<ParamAWB>(b)->bgain = 300; }},
        {"audio", ORKNET_CFG_AUDIO, sizeof(ParamAudio), 0,
         [](std::vector<char> &b) {
             as<ParamAudio>(b)->sample_rate = 16000;
             as<ParamAudio>(b)->denoise_level = 3;
         }},
        {"roi, stream 2", ORKNET_CFG_ROI, sizeof(ParamRoi), ORKNET_CHANNEL_WORD(0, 2),
         [](std::vector<char> &b) {
             as<ParamRoi>(b)->on = 1;
             as<ParamRoi>(b)->area[2] = {100, 200, 300, 400};
         }},
        {"stitch", ORKNET_CFG_STITCH, sizeof(ParamStitch), 0, [](std::vector<char> &b) { as<ParamStitch>(b)->distance = 25; }},
        {"fisheye mask", ORKNET_CFG_FISHEYEMASK, sizeof(ParamFisheyeMask), 0,
         [](std::vector<char> &b) { as<ParamFisheyeMask>(b)->radius = 900; }},
        {"digital ptz", ORKNET_CFG_DIGITPTZ, sizeof(ParamDigitPtz), ORKNET_CHANNEL_WORD(1, 0),
         [](std::vector<char> &b) { as<ParamDigitPtz>(b)->enable = 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> record(c.size, 0);
        // The record is zero-filled before each get, so the first get alone decides the starting
        // bytes.
        ASSERT_EQ(ORKNET_GetServerConfig(handle, c.type, record.data(), &c.size, c.channelWord), ORKNET_OK);
        const std::vector<char> before = record;
        c.change(record);
        // Each edit must change some byte, or the round trip would prove nothing.
        ASSERT_NE(before, record);
        ASSERT_EQ(ORKNET_SetServerConfig(handle, c.type, record.data(), c.size, c.channelWord), ORKNET_OK);
        std::vector<char> after(c.size, 0);
        ASSERT_EQ(ORKNET_GetServerConfig(handle, c.type, after.data(), &c.size, c.channelWord), ORKNET_OK);
        EXPECT_EQ(after, record);
    }
}

TEST_F(MediaE2E, SeededValuesAndWhatASetSends)
{
    ParamVideo defaults{};
    uint32_t size = sizeof defaults;
    ASSERT_EQ(ORKNET_GetServerConfig(handle, ORKNET_CFG_VIDEO_DEF, &defaults, &size, 0), ORKNET_OK);
    EXPECT_EQ(uint32_t(defaults.venc[0].bitrate), 4096u);
    EXPECT_EQ(uint16_t(defaults.venc[2].width), 640);
    // Slot 3 reads back empty: the camera has only three streams.
    EXPECT_EQ(uint32_t(defaults.venc[3].bitrate), 0u) << "the camera has three streams";
    // Setting the defaults returns OK, but the traffic count below shows nothing was sent.
    EXPECT_EQ(ORKNET_SetServerConfig(handle, ORKNET_CFG_VIDEO_DEF, &defaults, size, 0), ORKNET_OK);

    ParamVideo video{};
    ASSERT_EQ(ORKNET_GetServerConfig(handle, ORKNET_CFG_VIDEO, &video, &size, 0), ORKNET_OK);
    // With stream 2 in the channel word the body holds exactly one venc element, the one for
    // stream 2.
    ASSERT_EQ(ORKNET_SetServerConfig(handle, ORKNET_CFG_VIDEO, &video, size, ORKNET_CHANNEL_WORD(0, 2)), ORKNET_OK);
    const auto sets = sim.traffic(QStringLiteral("/cgi/media.cgi?set=video"));
    ASSERT_EQ(sets.size(), 1) << "the defaults cannot be written";
    EXPECT_EQ(sets[0].data.count("<venc "), 1);
    EXPECT_TRUE(sets[0].data.contains("<venc streamid='2' maxreso='230400' ")) << sets[0].data.constData();
    sim.clearTraffic();
    // The traffic is cleared so the emptiness check below covers only this call.
    EXPECT_EQ(ORKNET_SetServerConfig(handle, ORKNET_CFG_VIDEO, &video, size, ORKNET_CHANNEL_WORD(0, 6)),
              ORKNET_ERR_FAILED);
    EXPECT_TRUE(sim.traffic().isEmpty()) << "a stream beyond the six encoders sends nothing";

    ParamIsp isp{};
    size = sizeof isp;
    // The ISP_14 kind with channel 1, profile 1 reads the float at offset 17 as 1.5 and a wdr_mode
    // of 1.
    ASSERT_EQ(ORKNET_GetServerConfig(handle, ORKNET_CFG_ISP_14, &isp, &size, ORKNET_CHANNEL_WORD(1, 1)), ORKNET_OK);
    float level = 0;
    std::memcpy(&level, reinterpret_cast<const char *>(&isp) + 17, sizeof level);
    EXPECT_EQ(level, 1.5f);
    EXPECT_EQ(isp.wdr_mode, 1) << "the instance of profile 1";

    // The size covers three audio records, all filled with 0xEE: slot 1 gets channel 1's
    // enable_anr, slot 0's enable_anr and all of slot 2 keep the fill, and slot 0's capture_volume
    // reads 80.
    std::vector<char> audio(3 * sizeof(ParamAudio), char(0xEE));
    size = uint32_t(audio.size());
    ASSERT_EQ(ORKNET_GetServerConfig(handle, ORKNET_CFG_AUDIO, audio.data(), &size, ORKNET_CHANNEL_WORD(1, 0)),
              ORKNET_OK);
    EXPECT_EQ(as<ParamAudio>(audio)[0].capture_volume, 80);
    EXPECT_EQ(uint8_t(as<ParamAudio>(audio)[0].enable_anr), 0xEE);
    EXPECT_EQ(as<ParamAudio>(audio)[1].enable_anr, 1) << "channel 1's slot";
    EXPECT_EQ(uint8_t(as<ParamAudio>(audio)[2].enable_anr), 0xEE);
}

// ---- the capability query ---------------------------------------------------------------------------

/** Walks a capability result as the header describes: the items of each entry, by entry. */
std::vector<std::vector<uint8_t>> answersOf(const std::vector<AbilityRequest> &entries,
                                            const std::vector<uint8_t> &result, std::vector<uint32_t> *counts)
{
    // Layout of the result: for each entry whose item size is not zero, a 4-byte count and then
    // that many items; an entry with item size 0 takes no bytes and counts 0.
    std::vector<std::vector<uint8_t>> answers;
    const uint8_t *p = result.data();
    for (const AbilityRequest &entry : entries) {
        const uint32_t size = ORKNET_AbilityItemSize(entry.id);
        uint32_t n = 0;
        if (size) {
            std::memcpy(&n, p, sizeof n);
            p += sizeof n;
        }
        // An entry's answer is its items only, without the count; counts must not be null.
        answers.emplace_back(p, p + std::size_t(n) * size);
        counts->push_back(n);
        p += std::size_t(n) * size;
    }
    return answers;
}

template <class T>
T item(const std::vector<uint8_t> &answer, std::size_t index)
{
    T value;
    // memcpy reads the item even where its offset in the buffer is not aligned for T.
    std::memcpy(&value, answer.data() + index * sizeof(T), sizeof(T));
    return value;
}

TEST_F(MediaE2E, CapabilityAnswersOfEveryShape)
{
    QByteArray abilities = sim.record(QStringLiteral("ability"));
    // The seeded face-pixel minimum is turned negative so the signed item type is checked with a
    // negative value.
    abilities.replace("<min_ai_face_pixel>40</min_ai_face_pixel>", "<min_ai_face_pixel>-40</min_ai_face_pixel>");
    ASSERT_TRUE(sim.setRecord(QStringLiteral("ability"), abilities));

    const uint8_t st = 1;
    const std::vector<AbilityRequest> entries = {
        {ORKNET_ABILITY_VI, 0, st},       {ORKNET_ABILITY_VENC, 0, st},      {ORKNET_ABILITY_RES, 0, st},
        {ORKNET_ABILITY_SAMPLE, 0, st},   {ORKNET_ABILITY_SHUTTER, 0, st},   {ORKNET_ABILITY_COLOR, 0, st},
        {ORKNET_ABILITY_HDR, 0, st},      {ORKNET_ABILITY_HNR_MODE, 0, st},  {ORKNET_ABILITY_VBITRATE, 0, st},
        {ORKNET_ABILITY_FRAMERATE, 0, st}, {ORKNET_ABILITY_MAX_PRESET, 0, st}, {ORKNET_ABILITY_MIN_AI_FACE_PIXEL, 0, st},
        {ORKNET_ABILITY_AI_VG, 0, st},
    };
    // Filled with 0xEE so bytes the call leaves alone can be checked, for example vi.reserved.
    std::vector<uint8_t> result(4096, 0xEE);
    ASSERT_EQ(capability(entries, result, uint32_t(result.size())), ORKNET_OK);
    const auto requests = sim.traffic();
    ASSERT_EQ(requests.size(), 1);
    // A single request names every ability, comma-joined in entry order.
    EXPECT_EQ(requests[0].queryValue(QStringLiteral("ability")),
              "vi,venc,res,sample,shutter,color,hdr,hnr_mode,vbitrate,framerate,max_preset,min_ai_face_pixel,ai_vg");

    std::vector<uint32_t> counts;
    const auto answers = answersOf(entries, result, &counts);
    // hdr and max_preset answer with no items; shutter answers with six.
    EXPECT_EQ(counts, (std::vector<uint32_t>{2, 2, 2, 2, 6, 2, 0, 1, 1, 1, 0, 1, 1}));

    const AbilityResolution vi = item<AbilityResolution>(answers[0], 1);
    EXPECT_EQ(vi.width, 2560);
    EXPECT_EQ(vi.height, 1440);
    EXPECT_EQ(vi.reserved[0], 0xEE) << "left as it was";
    const AbilityEncoder h265 = item<AbilityEncoder>(answers[1], 1);
    EXPECT_EQ(h265.encodetype, 265);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(h265.bitratetype), 6).toHex(), "0001ffffffff");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(h265.profile), 4).toHex(), "00ffffff");
    EXPECT_EQ(item<AbilitySize>(answers[2], 0).width, 1280) << "the resolutions of stream 1";
    EXPECT_EQ(item<AbilitySize>(answers[2], 1).height, 360);
    EXPECT_EQ(item<AbilityNumber>(answers[3], 1).value, 16000u);
    EXPECT_EQ(item<AbilityNumber>(answers[4], 5).value, 1000u);
    EXPECT_EQ(item<AbilityNumber>(answers[5], 1).value, 2u) << "the colours of profile 1";
    EXPECT_EQ(item<AbilityRange>(answers[7], 0).max, 3u);
    EXPECT_EQ(item<AbilityRange>(answers[8], 0).min, 128u) << "the bit rates of stream 1";
    EXPECT_EQ(item<AbilityRange>(answers[8], 0).max, 2048u);
    EXPECT_EQ(item<AbilityRange>(answers[9], 0).max, 25u);
    EXPECT_EQ(item<AbilitySigned>(answers[11], 0).value, -40);
    EXPECT_EQ(item<AbilitySigned>(answers[12], 0).value, 1);
}

TEST_F(MediaE2E, CapabilityQueryCarriesTheLastEntryAndReadsItsStream)
{
    // Only the last entry's channel and stream, (1, 1), go into the query.
    const std::vector<AbilityRequest> entries = {{ORKNET_ABILITY_VENC, 0, 0}, {ORKNET_ABILITY_VBITRATE, 1, 1}};
    std::vector<uint8_t> result(256, 0);
    ASSERT_EQ(capability(entries, result, uint32_t(result.size())), ORKNET_OK);
    const auto requests = sim.traffic();
    ASSERT_EQ(requests.size(), 1);
    const std::string target = requests[0].target.toStdString();
    EXPECT_EQ(target.rfind("/cgi/ability.cgi?ability=venc,vbitrate&ch=1&stream=1&data=", 0), 0u) << target;
    EXPECT_NE(target.find("&auth=" + sim.sessions().first().toStdString()), std::string::npos) << target;
    EXPECT_NEAR(requests[0].queryValue(QStringLiteral("data")).toLongLong(), QDateTime::currentSecsSinceEpoch(), 60);

    std::vector<uint32_t> counts;
    const auto answers = answersOf(entries, result, &counts);
    ASSERT_EQ(counts, (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(item<AbilityRange>(answers[1], 0).min, 128u) << "stream 1, as asked, not the first entry's 0";
}

TEST_F(MediaE2E, CapabilityArgumentsDataAndSizes)
{
    std::vector<uint8_t> result(64, 0xEE);
    uint32_t size = 64;
    const AbilityRequest framerate{ORKNET_ABILITY_FRAMERATE, 0, 0};
    // The second entry's id 114 makes the call fail before anything is sent.
    const AbilityRequest invalid[] = {framerate, {114, 0, 0}};

    // Refused before anything is sent.
    EXPECT_EQ(ORKNET_GetServerCapability(handle, invalid, sizeof invalid, result.data(), &size, nullptr, 0),
              ORKNET_ERR_FAILED);
    // A null size pointer and an unknown handle give ORKNET_ERR_PARAM; the other bad arguments
    // give ORKNET_ERR_FAILED.
    EXPECT_EQ(ORKNET_GetServerCapability(handle, &framerate, 4, result.data(), nullptr, nullptr, 0), ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_GetServerCapability(handle + 1000, &framerate, 4, result.data(), &size, nullptr, 0),
              ORKNET_ERR_PARAM);
    EXPECT_EQ(ORKNET_GetServerCapability(handle, nullptr, 4, result.data(), &size, nullptr, 0), ORKNET_ERR_FAILED);
    EXPECT_EQ(ORKNET_GetServerCapability(handle, &framerate, 0, result.data(), &size, nullptr, 0), ORKNET_ERR_FAILED);
    EXPECT_EQ(ORKNET_GetServerCapability(handle, &framerate, 4, nullptr, &size, nullptr, 0), ORKNET_ERR_FAILED);
    // 120 entries make a query that is too long; the call fails and sends nothing.
    const std::vector<AbilityRequest> many(120, framerate);
    EXPECT_EQ(capability(many, result, 64), ORKNET_ERR_FAILED) << "a query longer than its 1024 bytes";
    EXPECT_TRUE(sim.traffic().isEmpty());
    // None of the refused calls wrote to the result buffer.
    EXPECT_EQ(result, std::vector<uint8_t>(64, 0xEE));

    // Six bytes are one entry; a blank of the data text travels as %20.
    const AbilityRequest withTail[2] = {framerate, {ORKNET_ABILITY_VI, 0, 0}};
    ASSERT_EQ(ORKNET_GetServerCapability(handle, withTail, 6, result.data(), &size, "a b&c=d", 0), ORKNET_OK);
    ASSERT_EQ(sim.traffic().size(), 1);
    const QByteArray target = sim.traffic()[0].target;
    // Only framerate is queried; in the data text ' ', '&' and '=' become %20, %26 and %3D.
    EXPECT_TRUE(target.contains("ability=framerate&ch=0&stream=0&data=a%20b%26c%3Dd&auth=")) << target.constData();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(result.data()), 12).toHex(), "010000000100000019000000");
    // The framerate answer fills exactly 12 bytes, a 4-byte count and one item, and byte 12 keeps
    // its fill.
    EXPECT_EQ(result[12], 0xEE);

    // One byte too small: refused, nothing written beyond the size given.
    std::vector<uint8_t> small(16, 0xEE);
    // 11 bytes is one short of the 12-byte answer: the call fails and leaves bytes 11 to 15
    // untouched, while 12 bytes succeeds.
    EXPECT_EQ(capability({framerate}, small, 11), ORKNET_ERR_FAILED);
    EXPECT_EQ(std::vector<uint8_t>(small.begin() + 11, small.end()), std::vector<uint8_t>(5, 0xEE));
    EXPECT_EQ(capability({framerate}, small, 12), ORKNET_OK);

    // A refusal of the device is its code (0x81f05 is no answer here either).
    sim.setFault(QStringLiteral("/cgi/ability.cgi?ability=framerate"), camsim::Fault::code(532229));
    // The fault sits on the framerate target, and the device's code is returned as the call's
    // result.
    EXPECT_EQ(capability({framerate}, small, 12), 532229);
}

} // namespace
