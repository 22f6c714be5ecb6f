// The type table and the record tables agree with each other and with the
// packed structs: a wrong offset or a missing codec fails here, not on a device.

#include "params/base_param.h"
#include "params/type_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace ZARIRI;
using namespace ZARIRI::Params;

namespace {

TEST(TypeTable, CodesAreUniqueAndAliasesShareTheirExchange)
{
    std::set<uint32_t> codes;
    for (const TypeRow &row : kTypeTable)
        EXPECT_TRUE(codes.insert(row.code).second) << "code " << row.code << " twice";

    const uint32_t aliases[][2] = {{10, 11}, {10, 53}, {13, 14}, {51, 55}};
    for (const auto &pair : aliases) {
        const TypeRow *a = findType(pair[0]);
        const TypeRow *b = findType(pair[1]);
        ASSERT_TRUE(a && b);
        EXPECT_STREQ(a->getPath, b->getPath);
        EXPECT_STREQ(a->setPath, b->setPath);
        EXPECT_STREQ(a->recordClass, b->recordClass);
    }
    EXPECT_STREQ(findType(100)->setPath, findType(101)->setPath);
    EXPECT_EQ(findType(100)->getPath, nullptr) << "100 is set-only";
    for (uint32_t code : {103u, 104u, 135u, 15u, 501u})
        EXPECT_EQ(findType(code), nullptr) << code;

    const TypeRow *rtmp = findType(ORKNET_CFG_RTMP);
    EXPECT_STREQ(rtmp->getPathFor(0), "/cgi/network.cgi?get=rtmp");
    EXPECT_STREQ(rtmp->getPathFor(1), "/cgi/network.cgi?get=rtmpex");
    EXPECT_STREQ(rtmp->setPathFor(0), "/cgi/network.cgi?set=rtmp");
    EXPECT_STREQ(rtmp->setPathFor(2), "/cgi/network.cgi?set=rtmpex");
    EXPECT_STREQ(findType(ORKNET_CFG_TIME)->getPathFor(5), "/cgi/network.cgi?get=time");

    for (uint32_t code : {213u, 214u, 215u, 216u, 500u})
        EXPECT_EQ(findType(code)->setPath, nullptr) << code;
    EXPECT_STREQ(findType(500)->recordClass, findType(3)->recordClass);
    EXPECT_STREQ(findType(216)->recordClass, findType(106)->recordClass);
}

TEST(TypeTable, DirectionsOfTheBuiltRecords)
{
    struct Row
    {
        uint32_t code;
        bool get, set;
    } const rows[] = {
        {ORKNET_CFG_SYSINFO, true, false},        {ORKNET_CFG_DEVICEINFO, true, true},
        {ORKNET_CFG_TIME, true, true},            {ORKNET_CFG_USER, true, true},
        {ORKNET_CFG_REBOOT_SCHEME, true, true},   {ORKNET_CFG_SD, true, false},
        {ORKNET_CFG_SYSMODULE, true, false},      {ORKNET_CFG_RESOURCE_MONITOR, true, false},
        {ORKNET_CFG_SYS_CAP_ALL, true, false},    {ORKNET_CFG_USER_LINKS, true, false},
        {ORKNET_CFG_NASINFO, true, false},        {ORKNET_CFG_TRACK, false, false},
    };
    for (const Row &row : rows) {
        const TypeRow *type = findType(row.code);
        ASSERT_TRUE(type);
        EXPECT_EQ(type->canGet(), row.get) << type->name;
        EXPECT_EQ(type->canSet(), row.set) << type->name;
    }
}

void expectFieldsInside(const RecordLayout &layout, Span<Element> elements, uint32_t limit, const std::string &where)
{
    for (const Element &element : elements) {
        const uint32_t entry = element.count > 1 ? element.stride : limit - element.offset;
        if (element.count > 1) {
            EXPECT_LE(uint32_t(element.offset) + element.count * element.stride, limit) << where << element.name;
        }
        for (const Field &field : element.fields) {
            if (!field.stored())
                continue;
            EXPECT_LE(uint32_t(field.offset) + field.width, entry) << where << element.name << "." << field.attr;
            if (field.conv == Conv::Text || field.conv == Conv::Pw) {
                EXPECT_LE(field.limit, field.width) << where << field.attr;
            }
            if (field.conv == Conv::Bits) {
                EXPECT_LE(field.shift + field.limit, 8 * field.width) << where << field.attr;
            }
        }
        expectFieldsInside(layout, element.children, entry, where);
    }
}

TEST(RecordTables, FieldsLieInsideTheirRecordAndEveryTableHasItsCodec)
{
    for (const RecordLayout *layout : kRecordLayouts) {
        const std::string where = std::string(layout->className) + ": ";
        expectFieldsInside(*layout, layout->decode, layout->size, where);
        expectFieldsInside(*layout, layout->encode, layout->size, where);
        expectFieldsInside(*layout, layout->view(), layout->size, where);
        EXPECT_EQ(layout->encode.empty(), layout->encodeKind != EncodeKind::Body) << where;

        auto param = CreateParam(layout->className);
        ASSERT_TRUE(param) << where << "no codec";
        const auto *table = dynamic_cast<const CTableParam *>(param.get());
        ASSERT_TRUE(table) << where;
        EXPECT_EQ(&table->layout(), layout) << where;
    }
    EXPECT_EQ(CreateParam("CParamNoSuchThing"), nullptr);
    EXPECT_EQ(CreateParam(nullptr), nullptr);
}

TEST(RecordTables, EveryRowNamesAKnownClassOrAFamilyNotBuiltYet)
{
    for (const TypeRow &row : kTypeTable) {
        const RecordLayout *layout = row.layout();
        EXPECT_EQ(layout != nullptr, CreateParam(row.recordClass) != nullptr) << row.name;
        EXPECT_EQ(std::string(row.name).rfind("ORKNET_CFG_", 0), 0u) << row.name;
    }
}

} // namespace
