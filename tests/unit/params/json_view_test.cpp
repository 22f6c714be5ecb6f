// orknetctl's JSON view, walked from the record tables: what get prints and
// what set accepts or refuses (naming the field).

#include "params/json_view.h"
#include "params/registry.h"

#include "test_support.h"

#include <orknet/orknet_params.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <vector>

using namespace ZARIRI::Params;
namespace json = ZARIRI::Params::Json;

namespace {

// Parses a JSON text into an object. Malformed text or a non-object gives an empty object, as
// QJsonDocument does.
QJsonObject parse(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

TEST(JsonView, ShowsWireValuesAndNestsRepeatedElements)
{
    // The year shows as 1900 plus its byte (126 gives 2026). second shows only its low bits, so
    // 0xC0 | 53 shows 53. The seven fields give seven keys.
    const ParamTime time{126, 3, 14, 6, 9, 26, 0xC0 | 53};
    const QJsonObject view = json::ToJson(Device::kTime, reinterpret_cast<const uint8_t *>(&time), sizeof time);
    EXPECT_EQ(view.value("year").toInt(), 2026);
    EXPECT_EQ(view.value("second").toInt(), 53);
    EXPECT_EQ(view.size(), 7);

    ParamDeviceInfo info{};
    // The address is shown most significant byte first, so 0xC0A80140 gives 192.168.1.64. The MAC
    // shows as lowercase hex pairs joined by colons, and a character array shows as its text.
    info.ip = 0xC0A80140;
    const uint8_t mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    std::memcpy(info.mac_addr, mac, sizeof mac);
    std::strcpy(info.manufacturer, "Maker");
    const QJsonObject device = json::ToJson(Device::kDeviceInfo, reinterpret_cast<const uint8_t *>(&info), sizeof info);
    EXPECT_EQ(device.value("ip").toString(), "192.168.1.64");
    EXPECT_EQ(device.value("mac_addr").toString(), "00:1a:2b:3c:4d:5e");
    EXPECT_EQ(device.value("manufacturer").toString(), "Maker");

    // A repeated element shows as an array under its name with one object per entry: all 8 here,
    // though only entry 2 has a name.
    ParamUser users{};
    std::strcpy(users.entries[2].name, "guest");
    const QJsonObject list = json::ToJson(Device::kUser, reinterpret_cast<const uint8_t *>(&users), sizeof users);
    ASSERT_EQ(list.value("user").toArray().size(), 8);
    EXPECT_EQ(list.value("user").toArray()[2].toObject().value("name").toString(), "guest");
}

TEST(JsonView, FilledEntriesLeaveOutTheTrailingEmptyOnesAndKeepPositions)
{
    ParamUser users{};
    std::strcpy(users.entries[2].name, "guest");
    const auto *bytes = reinterpret_cast<const uint8_t *>(&users);
    // In Filled mode, only the empty entries after the last filled one are left out.
    const QJsonArray filled =
        json::ToJson(Device::kUser, bytes, sizeof users, json::Secrets::Show, json::Entries::Filled).value("user").toArray();
    ASSERT_EQ(filled.size(), 3) << "entries 0 and 1 stay, empty, so that entry 2 keeps its place";
    EXPECT_EQ(filled[0].toObject().value("name").toString(), "");
    EXPECT_EQ(filled[2].toObject().value("name").toString(), "guest");

    ParamUser back{};
    // Setting the trimmed array back writes entries 0 to 2 and leaves 3 to 7 as they were (zero
    // here). FromJson returns an empty QString when it accepts the input.
    ASSERT_EQ(json::FromJson(Device::kUser, QJsonObject{{"user", filled}}, reinterpret_cast<uint8_t *>(&back), sizeof back),
              QString());
    EXPECT_EQ(paramtest::hexOf(back), paramtest::hexOf(users)) << "the filled view sets back to the same record";

    const ParamUser none{};
    // With no filled entry, the array is empty.
    EXPECT_TRUE(json::ToJson(Device::kUser, reinterpret_cast<const uint8_t *>(&none), sizeof none, json::Secrets::Show,
                             json::Entries::Filled)
                    .value("user")
                    .toArray()
                    .isEmpty());
    EXPECT_EQ(json::ToJson(Device::kUser, bytes, sizeof users).value("user").toArray().size(), 8) << "All: every entry";
}

TEST(JsonView, SetStoresNamedFieldsOnly)
{
    ParamTime time{126, 3, 14, 6, 9, 26, 0xC0 | 53};
    // Only the given keys are written. Year 2030 is stored as 130, month keeps 3, and second
    // replaces only its low bits.
    ASSERT_EQ(json::FromJson(Device::kTime, parse(R"({"year": 2030, "second": 7})"),
                             reinterpret_cast<uint8_t *>(&time), sizeof time),
              QString());
    EXPECT_EQ(time.year, 130);
    EXPECT_EQ(time.month, 3);
    EXPECT_EQ(time.second, 0xC0 | 7) << "the bit-field keeps the other bits";

    ParamUser users{};
    // A one-element array sets entry 0 only, and old_password is a settable field of the entry.
    ASSERT_EQ(json::FromJson(Device::kUser,
                             parse(R"({"user": [{"name": "bob", "password": "new", "old_password": "old"}]})"),
                             reinterpret_cast<uint8_t *>(&users), sizeof users),
              QString());
    EXPECT_STREQ(users.entries[0].name, "bob");
    EXPECT_STREQ(users.entries[0].old_password, "old");

    ParamDeviceInfo info{};
    ASSERT_EQ(json::FromJson(Device::kDeviceInfo, parse(R"({"name": "cam", "ip": "10.0.0.2", "nic": 2})"),
                             reinterpret_cast<uint8_t *>(&info), sizeof info),
              QString());
    EXPECT_EQ(paramtest::val(info.ip), 0x0A000002u);
    EXPECT_EQ(paramtest::val(info.nic), 2u);
}

// Each refusal returns a text starting with the field's path and a colon. The cases cover an
// unknown key, values out of range, a fraction, a string where a number is wanted, a name too long
// for its array, an octet of 256 and a five-byte MAC. They also cover an unknown nested key
// reported as user[0].nam, nine entries for eight, and 2147483648, one past the largest signed
// 32-bit value.
TEST(JsonView, RefusalsNameTheField)
{
    struct Case
    {
        const RecordKind *layout;
        const char *json;
        const char *field;
    } const cases[] = {
        {&Device::kTime, R"({"sec": 1})", "sec"},
        {&Device::kTime, R"({"second": 64})", "second"},
        {&Device::kTime, R"({"year": 1899})", "year"},
        {&Device::kTime, R"({"month": 13})", "month"},
        {&Device::kTime, R"({"day": 0})", "day"},
        {&Device::kTime, R"({"hour": 24})", "hour"},
        {&Device::kRebootScheme, R"({"minute": 60})", "minute"},
        {&Device::kTime, R"({"hour": 2.5})", "hour"},
        {&Device::kTime, R"({"hour": "7"})", "hour"},
        {&Device::kDeviceInfo, R"({"name": "a name of thirty-two characters!!"})", "name"},
        {&Device::kDeviceInfo, R"({"ip": "10.0.0.256"})", "ip"},
        {&Device::kDeviceInfo, R"({"mac_addr": "00:11:22:33:44"})", "mac_addr"},
        {&Device::kUser, R"({"user": [{"nam": "x"}]})", "user[0].nam"},
        {&Device::kUser, R"({"user": [{}, {}, {}, {}, {}, {}, {}, {}, {}]})", "user"},
        {&Device::kSysCapability, R"({"sys_cap_wifi": 2147483648})", "sys_cap_wifi"},
    };
    for (const Case &c : cases) {
        uint8_t record[1024] = {};
        // The buffer is zeroed and 1024 bytes long. FromJson is told the layout's own size.
        const QString error = json::FromJson(*c.layout, parse(c.json), record, c.layout->size);
        EXPECT_TRUE(error.startsWith(QLatin1String(c.field) + ':')) << c.json << " -> " << error.toStdString();
    }
}

// Times of the day read as "HH:MM" texts, and a child element that holds one
// value shows as that value.
TEST(JsonView, TimesOfTheDayAndSingleValueChildren)
{
    // 08:00 and 18:30 show as HH:MM, while 23:59:59 with 511 ms shows as 23:59:59.511. Days and
    // type keep their own keys.
    ParamMotion motion{};
    motion.block[0] = 0xAB;
    motion.segment[0] = paramtest::segmentOf({1, 1, 8, 0, 0, 0, 1, 18, 30, 0, 0, 0});
    motion.segment[2] = paramtest::segmentOf({1, 2, 0, 0, 0, 0, 2, 23, 59, 59, 511, 1});
    const QJsonObject view = json::ToJson(Event::kMotion, reinterpret_cast<const uint8_t *>(&motion), sizeof motion);
    const QJsonArray segments = view.value("segment").toArray();
    ASSERT_EQ(segments.size(), 28);
    EXPECT_EQ(segments[0].toObject(), parse(R"({"on": 1, "begin": "08:00", "end": "18:30", "begin_day": 1,
                                               "end_day": 1, "type": 0})"));
    EXPECT_EQ(segments[2].toObject().value("end").toString(), "23:59:59.511");
    EXPECT_TRUE(view.value("block").toString().startsWith("ab00")) << "the grid is a text, not an object";

    // Action-scheme segments show only on, begin and end, since they hold minutes of the day.
    ParamActionScheme scheme{};
    scheme.alarmsource[1].snap.seg_mode = 3;
    scheme.alarmsource[1].snap.segment[0] = paramtest::segmentOf({1, 0, 8, 0, 0, 0, 0, 18, 30, 0, 0, 0});
    const QJsonObject linkage =
        json::ToJson(Event::kActionScheme, reinterpret_cast<const uint8_t *>(&scheme), sizeof scheme);
    const QJsonObject snap = linkage.value("alarmsource").toArray()[1].toObject().value("snap").toObject();
    EXPECT_EQ(snap.value("seg_mode").toInt(), 3);
    EXPECT_EQ(snap.value("segment").toArray()[0].toObject(), parse(R"({"on": 1, "begin": "08:00", "end": "18:30"})"));

    // The segmode element holds one attribute of the same name, so it shows as that attribute's
    // value: the seven digits.
    ParamShieldLinkage shield{};
    shield.segmode[0] = 1;
    EXPECT_EQ(json::ToJson(Event::kShieldLinkage, reinterpret_cast<const uint8_t *>(&shield), sizeof shield)
                  .value("segmode")
                  .toString(),
              "1000000") << "an attribute named as its element";

    // Each single-value child shows as a number under its own name. The first member, given as {},
    // does not appear in the view.
    const ParamWorkingStatus status{{}, 1, 0, 1, 0};
    EXPECT_EQ(json::ToJson(Analytics::kWorkingStatus, reinterpret_cast<const uint8_t *>(&status), sizeof status),
              parse(R"({"ai_pv": 1, "ai_vg": 0, "ai_region": 1, "ai_face": 0})"));

    // The same forms are read back; the parts keep their own names too.
    ASSERT_EQ(json::FromJson(Event::kMotion,
                             parse(R"({"block": "0102", "segment": [{"begin": "7:15", "end": "19:00:30"},
                                                                    {"end": "20:00", "end_day": 3}]})"),
                             reinterpret_cast<uint8_t *>(&motion), sizeof motion),
              QString());
    // Segment 0 keeps its on, days and type from before and takes 7:15, where a one-digit hour is
    // accepted, to 19:00:30. Segment 1 gets only end 20:00 and end_day 3. The block text "0102"
    // writes its two bytes.
    EXPECT_EQ(paramtest::hexOf(motion.segment[0]),
              paramtest::hexOf(paramtest::segmentOf({1, 1, 7, 15, 0, 0, 1, 19, 0, 30, 0, 0})));
    EXPECT_EQ(paramtest::hexOf(motion.segment[1]),
              paramtest::hexOf(paramtest::segmentOf({0, 0, 0, 0, 0, 0, 3, 20, 0, 0, 0, 0})));
    EXPECT_EQ(motion.block[1], 0x02);
    ASSERT_EQ(json::FromJson(Event::kActionScheme,
                             parse(R"({"alarmsource": [{"ptz": {"segment": [{}, {"on": 1, "begin": "24:00"}]}}]})"),
                             reinterpret_cast<uint8_t *>(&scheme), sizeof scheme),
              QString());
    // An empty object leaves segment 0 as it was. A begin of 24:00 is accepted here and stored as
    // hour 24.
    EXPECT_EQ(paramtest::hexOf(scheme.alarmsource[0].ptz.segment[1]),
              paramtest::hexOf(paramtest::segmentOf({1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0})));

    // Each refused set names the path down to the field. The cases cover a begin that is no time
    // text or is a number, minute 60, hour 25, 512 milliseconds, seconds on an action-scheme
    // segment, an object where the grid text is wanted, a string for a single-value child, and a
    // non-digit in segmode.
    struct Case
    {
        const RecordKind *layout;
        const char *json;
        const char *field;
    } const refused[] = {
        {&Event::kMotion, R"({"segment": [{"begin": "8h"}]})", "segment[0].begin"},
        {&Event::kMotion, R"({"segment": [{"begin": 480}]})", "segment[0].begin"},
        {&Event::kMotion, R"({"segment": [{}, {"end": "08:60"}]})", "segment[1].end"},
        {&Event::kMotion, R"({"segment": [{"end": "25:00"}]})", "segment[0].end"},
        {&Event::kMotion, R"({"segment": [{"end": "08:00:00.512"}]})", "segment[0].end"},
        {&Event::kActionScheme, R"({"alarmsource": [{"record": {"segment": [{"begin": "08:00:05"}]}}]})",
         "alarmsource[0].record.segment[0].begin"},
        {&Event::kMotion, R"({"block": {"block": "01"}})", "block"},
        {&Analytics::kWorkingStatus, R"({"ai_pv": "1"})", "ai_pv"},
        {&Event::kShieldLinkage, R"({"segmode": "12a"})", "segmode"},
    };
    for (const Case &c : refused) {
        // The record starts as 0x5A, so any byte written before the refusal would show.
        std::vector<uint8_t> record(c.layout->size, 0x5A);
        const QString error = json::FromJson(*c.layout, parse(c.json), record.data(), uint32_t(record.size()));
        EXPECT_TRUE(error.startsWith(QLatin1String(c.field) + ':')) << c.json << " -> " << error.toStdString();
        EXPECT_EQ(record, std::vector<uint8_t>(c.layout->size, 0x5A)) << c.json << ": nothing stored";
    }

    // Describe gives each field a hint of the form it accepts. Action-scheme segments take HH:MM
    // only, while motion segments may add seconds and milliseconds.
    const QJsonObject described = json::Describe(Event::kActionScheme);
    EXPECT_EQ(described.value("alarmsource").toArray()[0].toObject().value("record").toObject().value("segment")
                  .toArray()[0].toObject().value("begin").toString(),
              "time HH:MM");
    EXPECT_EQ(json::Describe(Event::kMotion).value("segment").toArray()[0].toObject().value("end").toString(),
              "time HH:MM[:SS[.mmm]]");
}

} // namespace
