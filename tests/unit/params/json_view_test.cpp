// orknetctl's JSON view, walked from the record tables: what get prints and
// what set accepts or refuses (naming the field).

#include "params/json_view.h"
#include "params/registry.h"

#include "test_support.h"

#include <orknet/orknet_params.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace ZARIRI::Params;
namespace json = ZARIRI::Params::Json;

namespace {

QJsonObject parse(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

TEST(JsonView, ShowsWireValuesAndNestsRepeatedElements)
{
    const ParamTime time{126, 3, 14, 6, 9, 26, 0xC0 | 53};
    const QJsonObject view = json::ToJson(Device::kTime, reinterpret_cast<const uint8_t *>(&time), sizeof time);
    EXPECT_EQ(view.value("year").toInt(), 2026);
    EXPECT_EQ(view.value("second").toInt(), 53);
    EXPECT_EQ(view.size(), 7);

    ParamDeviceInfo info{};
    info.ip = 0xC0A80140;
    const uint8_t mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    std::memcpy(info.mac_addr, mac, sizeof mac);
    std::strcpy(info.manufacturer, "Maker");
    const QJsonObject device = json::ToJson(Device::kDeviceInfo, reinterpret_cast<const uint8_t *>(&info), sizeof info);
    EXPECT_EQ(device.value("ip").toString(), "192.168.1.64");
    EXPECT_EQ(device.value("mac_addr").toString(), "00:1a:2b:3c:4d:5e");
    EXPECT_EQ(device.value("manufacturer").toString(), "Maker");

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
    const QJsonArray filled =
        json::ToJson(Device::kUser, bytes, sizeof users, json::Secrets::Show, json::Entries::Filled).value("user").toArray();
    ASSERT_EQ(filled.size(), 3) << "entries 0 and 1 stay, empty, so that entry 2 keeps its place";
    EXPECT_EQ(filled[0].toObject().value("name").toString(), "");
    EXPECT_EQ(filled[2].toObject().value("name").toString(), "guest");

    ParamUser back{};
    ASSERT_EQ(json::FromJson(Device::kUser, QJsonObject{{"user", filled}}, reinterpret_cast<uint8_t *>(&back), sizeof back),
              QString());
    EXPECT_EQ(paramtest::hexOf(back), paramtest::hexOf(users)) << "the filled view sets back to the same record";

    const ParamUser none{};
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
    ASSERT_EQ(json::FromJson(Device::kTime, parse(R"({"year": 2030, "second": 7})"),
                             reinterpret_cast<uint8_t *>(&time), sizeof time),
              QString());
    EXPECT_EQ(time.year, 130);
    EXPECT_EQ(time.month, 3);
    EXPECT_EQ(time.second, 0xC0 | 7) << "the bit-field keeps the other bits";

    ParamUser users{};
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
        const QString error = json::FromJson(*c.layout, parse(c.json), record, c.layout->size);
        EXPECT_TRUE(error.startsWith(QLatin1String(c.field) + ':')) << c.json << " -> " << error.toStdString();
    }
}

} // namespace
