// The type table and the record tables agree with each other and with the
// packed structs: a wrong offset fails here, not on a device.

#include "params/type_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace ZARIRI;
using namespace ZARIRI::Params;

namespace {

// Checks that no code appears twice in kTypeTable and that alias codes resolve to rows with the
// same paths and kind. It also checks that some codes are absent, some rows lack a path in one
// direction, and RTMP has per-index path variants. Finally, only two rows carry request data and
// only DEVICEINFO reads extended.
TEST(TypeTable, CodesAreUniqueAndAliasesShareTheirExchange)
{
    // std::set::insert returns false in .second when the value is already present, so a repeated
    // code fails with that code in the message.
    std::set<uint32_t> codes;
    for (const TypeRow &row : kTypeTable)
        EXPECT_TRUE(codes.insert(row.code).second) << "code " << row.code << " twice";

    // Each pair names two codes whose rows must share get path, set path and record kind.
    const uint32_t aliases[][2] = {{10, 11}, {10, 53}, {13, 14}, {51, 55}};
    for (const auto &pair : aliases) {
        const TypeRow *a = findType(pair[0]);
        const TypeRow *b = findType(pair[1]);
        // Stops the test before either row is dereferenced when one of the codes is not in the
        // table.
        ASSERT_TRUE(a && b);
        EXPECT_STREQ(a->getPath, b->getPath);
        EXPECT_STREQ(a->setPath, b->setPath);
        EXPECT_EQ(a->kind, b->kind);
    }
    EXPECT_STREQ(findType(100)->setPath, findType(101)->setPath);
    EXPECT_EQ(findType(100)->getPath, nullptr) << "100 is set-only";
    // findType returns null for a code with no row, and these codes must have none.
    for (uint32_t code : {103u, 104u, 135u, 15u, 501u})
        EXPECT_EQ(findType(code), nullptr) << code;

    // Index 0 yields the plain rtmp paths, while indexes 1 and 2 yield the rtmpex variants. The
    // TIME row gives its single path even for index 5.
    const TypeRow *rtmp = findType(ORKNET_CFG_RTMP);
    EXPECT_STREQ(rtmp->getPathFor(0), "/cgi/network.cgi?get=rtmp");
    EXPECT_STREQ(rtmp->getPathFor(1), "/cgi/network.cgi?get=rtmpex");
    EXPECT_STREQ(rtmp->setPathFor(0), "/cgi/network.cgi?set=rtmp");
    EXPECT_STREQ(rtmp->setPathFor(2), "/cgi/network.cgi?set=rtmpex");
    EXPECT_STREQ(findType(ORKNET_CFG_TIME)->getPathFor(5), "/cgi/network.cgi?get=time");

    // These rows are read-only: they have no set path.
    for (uint32_t code : {213u, 214u, 215u, 216u, 500u})
        EXPECT_EQ(findType(code)->setPath, nullptr) << code;
    // Distinct codes may share one record kind: 500 uses the kind of 3, 216 that of 106, and 100
    // that of 101.
    EXPECT_EQ(findType(500)->kind, findType(3)->kind);
    EXPECT_EQ(findType(216)->kind, findType(106)->kind);
    EXPECT_EQ(findType(100)->kind, findType(101)->kind);

    // Request data and the extended read are properties of their rows.
    EXPECT_STREQ(findType(ORKNET_CFG_USER_LINKS)->data.text, kUserLinksData);
    // The file-list row carries a stream number in its request data, and the loop below also
    // requires it to have request text.
    EXPECT_TRUE(findType(ORKNET_CFG_HTTPS_FILE_LIST)->data.streamNumber);
    // Only USER_LINKS and HTTPS_FILE_LIST may carry request text, and only DEVICEINFO may allow an
    // extended read. A new row with either property has to be added to these conditions.
    for (const TypeRow &row : kTypeTable) {
        const bool special = row.code == ORKNET_CFG_USER_LINKS || row.code == ORKNET_CFG_HTTPS_FILE_LIST;
        EXPECT_EQ(row.data.text != nullptr, special) << row.name;
        EXPECT_EQ(row.canGetExtended(), row.code == ORKNET_CFG_DEVICEINFO) << row.name;
    }
}

// For each listed code the row's canGet and canSet must both match. SYSINFO, SD, SYSMODULE,
// RESOURCE_MONITOR, SYS_CAP_ALL, USER_LINKS, NASINFO and TRACK are read-only. DEVICEINFO, TIME,
// USER and REBOOT_SCHEME can be both read and written.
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
        {ORKNET_CFG_NASINFO, true, false},        {ORKNET_CFG_TRACK, true, false},
    };
    for (const Row &row : rows) {
        const TypeRow *type = findType(row.code);
        // Ends the test on a missing code instead of dereferencing null.
        ASSERT_TRUE(type);
        EXPECT_EQ(type->canGet(), row.get) << type->name;
        EXPECT_EQ(type->canSet(), row.set) << type->name;
    }
}

// Recursively checks that every stored field lies inside its space. For a repeated element that
// space is one stride. Otherwise it is the bytes from the element's offset up to limit. Children
// are then checked against that same per-entry size, not the whole record.
void expectFieldsInside(Span<Element> elements, uint32_t limit, const std::string &where)
{
    for (const Element &element : elements) {
        // Example: a non-repeated element at offset 16 with limit 64 gets entry 48, so each of its
        // fields needs offset + width ≤ 48.
        const uint32_t entry = element.repeated() ? element.stride : limit - element.offset;
        if (element.repeated()) {
            EXPECT_GT(element.stride, 0u) << where << element.name;
            // A count of zero leaves only the stride checked. Otherwise every entry must fit:
            // offset 8, count 4, stride 12 gives 56, which must not exceed limit.
            if (element.count) {
                EXPECT_LE(uint32_t(element.offset) + element.count * element.stride, limit) << where << element.name;
            }
        }
        // kNoCount marks an element without a stored count. Otherwise the count at countAt is
        // checked as four bytes inside limit.
        if (element.countAt != kNoCount) {
            EXPECT_LE(uint32_t(element.countAt) + 4, limit) << where << element.name;
        }
        for (const Field &field : element.fields) {
            // Fields that are not stored have no place in the record to check.
            if (!field.stored())
                continue;
            EXPECT_LE(uint32_t(field.offset) + field.width, entry) << where << element.name << "." << field.attr;
            // A text or password field may not accept more characters than its stored width.
            if (field.conv == Fields::Conv::Text || field.conv == Fields::Conv::Password) {
                EXPECT_LE(field.limit, field.width) << where << field.attr;
            }
            // The bit range must fit in the field's bytes: width 1 with shift 5 and 3 bits ends at
            // bit 8 and passes, while 4 bits would end at 9 and fail.
            if (field.conv == Fields::Conv::Bits) {
                EXPECT_LE(field.shift + field.bits, 8 * field.width) << where << field.attr;
            }
        }
        expectFieldsInside(element.children, entry, where);
    }
}

// Every registered kind is built exactly when its size is positive. Its normal and extended
// elements must fit within that size, and a built kind needs at least one element. At least 11
// kinds must be built.
TEST(RecordTables, FieldsLieInsideTheirRecord)
{
    int built = 0;
    ForEachKind([&](const RecordKind &kind) {
        const std::string where = std::string(kind.name) + ": ";
        EXPECT_EQ(kind.built, kind.size > 0) << where;
        // Adding the bool counts the built kinds.
        built += kind.built;
        expectFieldsInside(kind.elements, kind.size, where);
        expectFieldsInside(kind.extended, kind.size, where);
        EXPECT_EQ(kind.built && kind.elements.empty(), false) << where << "a built kind has elements";
    });
    EXPECT_GE(built, 11);
}

// The registry must list each kind once by address. Every type row must be named with the
// ORKNET_CFG_ prefix and point to a registered kind. Every registered kind must be used by at
// least one row.
TEST(RecordTables, EveryKindHasATypeAndEveryTypeAKindOfTheRegistry)
{
    std::set<const RecordKind *> kinds;
    ForEachKind([&](const RecordKind &kind) { EXPECT_TRUE(kinds.insert(&kind).second) << kind.name << " twice"; });
    std::set<const RecordKind *> used;
    for (const TypeRow &row : kTypeTable) {
        // rfind with start position 0 returns 0 only when the name begins with the prefix.
        EXPECT_EQ(std::string(row.name).rfind("ORKNET_CFG_", 0), 0u) << row.name;
        EXPECT_TRUE(kinds.count(row.kind)) << row.name << ": a kind outside the registry";
        used.insert(row.kind);
    }
    // Extra kinds were already caught per row above, so this equality only fails for a registered
    // kind that no row uses.
    EXPECT_EQ(used, kinds) << "a kind no type reads or writes";
}

} // namespace
