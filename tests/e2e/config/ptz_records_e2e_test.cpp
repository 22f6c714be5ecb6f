// The PTZ records through liborknet.so against the simulator: the unit's
// settings round trip, a preset and a tour added, tracks and the type read.

#include "records_fixture.h"

#include <QByteArray>

#include <cstring>

namespace {

using recordtest::copyText;

// Adds nothing to the shared fixture; each test starts from the simulator's seeded PTZ state.
class PtzE2E : public recordtest::RecordsE2E
{
};

// After the round trip on channel 1, one more set exposes the wire form of the body.
TEST_F(PtzE2E, SettingsRoundTripPerChannel)
{
    expectRoundTrips({
        roundTrip<ParamPtz>("ptz ch 1", ORKNET_CFG_PTZ, 1,
                            [](ParamPtz &r) {
                                r.watchtime = 90;
                                r.panpos = 900;
                                r.autotrackenable = 1;
                            }),
    });
    ParamPtz ptz{};
    ASSERT_EQ(get(ORKNET_CFG_PTZ, ptz, 1), ORKNET_OK);
    EXPECT_EQ(uint32_t(ptz.watchtime), 90u);
    // The round trip's own set is still in the traffic on this route, so the check takes the last
    // set rather than expecting exactly one.
    ASSERT_EQ(set(ORKNET_CFG_PTZ, ptz, 1), ORKNET_OK);
    const auto sets = sim.traffic(QStringLiteral("/cgi/ptz.cgi?set=ptz"));
    ASSERT_FALSE(sets.isEmpty());
    EXPECT_TRUE(sets.last().data.contains("<ptz ch='1' ")) << sets.last().data.constData();
    // Watchtime is written scaled by 1000, so 90 in the record appears as 90000 in the body.
    EXPECT_TRUE(sets.last().data.contains(" watchtime='90000' "));
    // The element closes itself, and a line feed follows the root's closing tag.
    EXPECT_TRUE(sets.last().data.endsWith("'/></root>\n"));
}

TEST_F(PtzE2E, APresetAddedIsListedUnderItsId)
{
    ParamPreset presets{};
    ASSERT_EQ(get(ORKNET_CFG_PRESET, presets), ORKNET_OK);
    EXPECT_STREQ(presets.preset[0].name, "Gate");
    EXPECT_STREQ(presets.preset[3].name, "Yard");
    // The seeded presets sit one slot below their ids; slot 3 holds id 4.
    EXPECT_EQ(presets.preset[3].id, 4);

    ParamPreset add{};
    // A set of the preset type adds the preset held in slot 0, sending one preset_add request.
    add.preset[0].id = 9;
    copyText(add.preset[0].name, "Roof & 'mast'");
    ASSERT_EQ(set(ORKNET_CFG_PRESET, add), ORKNET_OK);
    const auto adds = sim.traffic(QStringLiteral("/cgi/ptz.cgi?act=preset_add"));
    ASSERT_EQ(adds.size(), 1);

    ParamPreset after{};
    ASSERT_EQ(get(ORKNET_CFG_PRESET, after), ORKNET_OK);
    ParamPreset expected = presets;
    // The added preset with id 9 appears in slot 8 and every other byte is unchanged; its name,
    // with its ampersand and quotes, comes back as set.
    expected.preset[8] = add.preset[0];
    // The whole records are compared as hex, so a mismatch shows which bytes differ.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&after), sizeof after).toHex(),
              QByteArray(reinterpret_cast<const char *>(&expected), sizeof expected).toHex());
}

TEST_F(PtzE2E, ATourAddedIsListedUnderItsId)
{
    ParamTour tours{};
    ASSERT_EQ(get(ORKNET_CFG_TOUR, tours), ORKNET_OK);
    EXPECT_EQ(tours.tour[1].filled, 1);
    EXPECT_EQ(tours.tour[1].point[2].preset_index, 3);
    EXPECT_EQ(tours.tour[5].filled, 0);

    ParamTour add{};
    // Unlike presets, tours are listed at the slot equal to their id, so id 5 lands in slot 5,
    // which was empty before.
    add.tour[0].id = 5;
    add.tour[0].point[0] = ParamTourPoint{1, 2, 15, {0}};
    add.tour[0].point[1] = ParamTourPoint{1, 4, 25, {0}};
    ASSERT_EQ(set(ORKNET_CFG_TOUR, add), ORKNET_OK);
    const auto adds = sim.traffic(QStringLiteral("/cgi/ptz.cgi?act=tour_add"));
    ASSERT_EQ(adds.size(), 1);
    // The text after "<root>" and the one character following it must hold no line feed.
    EXPECT_FALSE(adds[0].data.mid(adds[0].data.indexOf("<root>") + 7).contains('\n')) << "no line feed after the header";

    ParamTour after{};
    ASSERT_EQ(get(ORKNET_CFG_TOUR, after), ORKNET_OK);
    ParamTour expected = tours;
    expected.tour[5] = add.tour[0];
    // The get marks a listed tour as filled, although the record that was sent did not set it.
    expected.tour[5].filled = 1;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&after), sizeof after).toHex(),
              QByteArray(reinterpret_cast<const char *>(&expected), sizeof expected).toHex());
}

TEST_F(PtzE2E, ReadOnlyRecordsAreRead)
{
    ParamTrack tracks{};
    ASSERT_EQ(get(ORKNET_CFG_TRACK, tracks), ORKNET_OK);
    EXPECT_EQ(tracks.track[1].filled, 1);
    EXPECT_EQ(uint16_t(tracks.track[1].timein_terval), 45);
    EXPECT_EQ(tracks.track[2].filled, 0);

    ParamPtzType type{};
    ASSERT_EQ(get(ORKNET_CFG_PTZ_TYPE, type), ORKNET_OK);
    EXPECT_STREQ(type.ptztype, "PT-DOME-20X");

    sim.clearTraffic();
    // A set on either read-only PTZ type returns OK and sends no request.
    EXPECT_EQ(set(ORKNET_CFG_TRACK, tracks), ORKNET_OK);
    EXPECT_EQ(set(ORKNET_CFG_PTZ_TYPE, type), ORKNET_OK);
    EXPECT_TRUE(sim.traffic().isEmpty());
}

} // namespace
