// The device and system records: the pinned bodies of the settable ones and
// the reading rules that are easy to get wrong.

#include "test_support.h"

#include <orknet/orknet_codes.h>
#include <orknet/orknet_params.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace ZARIRI;
using paramtest::codecOf;
using paramtest::decodeInto;
using paramtest::bodyOf;
using paramtest::filled;
using paramtest::hexOf;
using paramtest::Reply;

namespace {

// Each encoded body starts with this XML declaration and the opening root tag and ends with
// "</root>\n", so the expected bodies below are this prefix plus the record's element.
const char kHeader[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";

TEST(TimeRecord, YearCountsFrom1900AndSecondKeepsTheHighBits)
{
    // The 0xC0 fill sets bits 6 and 7 of every byte, so the check on second shows that the read
    // replaces only the low six bits.
    ParamTime time = filled<ParamTime>(0xC0);
    // The year is stored as an offset from 1900, so 2026 becomes 126, and the second is masked to
    // six bits, so 75 AND 63 gives 11.
    ASSERT_EQ(decodeInto("CParamTime",
                     "<root><time year='2026' month='3' day='4' week='2' hour='5' minute='6' second='75'/></root>",
                     time),
              ORKNET_OK);
    EXPECT_EQ(time.year, 126);
    EXPECT_EQ(time.week, 2);
    EXPECT_EQ(time.second, 0xC0 | 11) << "75 AND 63, bits 6 and 7 kept";

    // The written body leaves out week, puts year back as 2026 and writes second as 11, which is
    // the low six bits without the kept 0xC0.
    EXPECT_EQ(bodyOf("CParamTime", time), std::string(kHeader)
                                              + "<time year='2026' month='3' day='4' hour='5' minute='6' "
                                                "second='11' />\n</root>\n");
}

TEST(RebootSchemeRecord, Body)
{
    // The two 9s sit in bytes that the body neither writes nor reads back, as the encode and
    // decode checks below show.
    const ParamRebootScheme scheme{1, 0, {9, 9}, 3, 4, 5, 6};
    EXPECT_EQ(bodyOf("CParamRebootScheme", scheme),
              std::string(kHeader)
                  + "<rebootscheme on='1' everyday='0' week='3' hour='4' minute='5' second='6'>\n</rebootscheme>\n"
                    "</root>\n");
    ParamRebootScheme back = filled<ParamRebootScheme>(0xEE);
    ASSERT_EQ(decodeInto("CParamRebootScheme",
                     "<root><rebootscheme on='1' everyday='0' week='3' hour='4' minute='5' second='6'/></root>",
                     back),
              ORKNET_OK);
    // The bytes read on, off, two untouched 0xEE bytes, then week, hour, minute and second, so the
    // read skips the same two bytes that the write leaves out.
    EXPECT_EQ(hexOf(back), "0100eeee03040506");
}

TEST(DeviceInfoRecord, ReadsAddressesAndWritesOnlyTheName)
{
    ParamDeviceInfo info = filled<ParamDeviceInfo>(0);
    // The listen_port is given as '010' to show that a leading zero does not switch the number to
    // octal.
    ASSERT_EQ(decodeInto("CParamDeviceInfo",
                     "<root><deviceinfo name='Gate cam' mac_addr='03:11:22:33:44:55' ip='10.1.2.3' "
                     "submask='255.255.255.0' gateway='10.1.2.1' listen_port='010' http_port='80' update_port='8001' "
                     "id='ID-1' version='V1.2.3' serial='SN42'/></root>",
                     info),
              ORKNET_OK);
    EXPECT_STREQ(info.name, "Gate cam");
    // The first MAC byte loses its lowest bit, so 0x03 becomes 0x02, while the other five bytes
    // are copied as given.
    EXPECT_EQ(hexOf(info.mac_addr), "021122334455");
    EXPECT_EQ(paramtest::val(info.ip), 0x0A010203u);
    EXPECT_EQ(paramtest::val(info.submask), 0xFFFFFF00u);
    EXPECT_EQ(paramtest::val(info.listen_port), 10) << "ports are base 10";
    EXPECT_EQ(paramtest::val(info.update_port), 8001);
    EXPECT_STREQ(info.version, "V1.2.3");
    EXPECT_STREQ(info.serial, "SN42");

    // The name contains quote, ampersand and angle characters so the check can see that each is
    // written as an XML entity. It also shows that the body carries only the name and none of the
    // address fields.
    std::strcpy(info.name, "cam 'A'&<B>");
    EXPECT_EQ(bodyOf("CParamDeviceInfo", info),
              std::string(kHeader) + "<deviceinfo name='cam &apos;A&apos;&amp;&lt;B&gt;'>\n</deviceinfo>\n</root>\n");
}

TEST(DeviceInfoRecord, IncompleteMacChangesNothing)
{
    ParamDeviceInfo info = filled<ParamDeviceInfo>(0xAA);
    // A MAC with three groups instead of six is rejected without a partial write, and the record
    // keeps its 0xAA fill byte for byte.
    ASSERT_EQ(decodeInto("CParamDeviceInfo", "<root><deviceinfo mac_addr='03:11:22'/></root>", info), ORKNET_OK);
    EXPECT_EQ(hexOf(info), hexOf(filled<ParamDeviceInfo>(0xAA)));
}

TEST(DeviceInfoRecord, ExtendedReadCutsItsTextsAt31)
{
    // Forty characters is longer than the field can take, so the read has to cut the text.
    const std::string software(40, 'S');
    const std::string xml = "<MulticastInfoCommand DeviceName='n' OriginMacAddress='01:02:03:04:05:06' "
                            "RunningTime='3600' ChannelNum='4' WebOEMType='7' Port='5000' SoftwareVer='"
                            + software + "'/>";
    Reply reply(xml.c_str());
    ASSERT_TRUE(reply.parsed);
    ParamDeviceInfo info = filled<ParamDeviceInfo>(0xAA);
    auto param = codecOf("CParamDeviceInfo");
    // DecodeV2 reads the MulticastInfoCommand element, which has attributes named differently from
    // the deviceinfo element that Decode reads.
    ASSERT_EQ(param->DecodeV2(reply.doc, &info, sizeof info, 0, 0, 0), ORKNET_OK);
    // The text is cut to 31 characters, leaving room for the terminator within 32 bytes.
    EXPECT_EQ(std::string(info.software_ver), std::string(31, 'S'));
    // The 16 bytes from offset 32 keep their 0xAA fill, so the copy writes nothing past the
    // 32-byte limit.
    EXPECT_EQ(QByteArray(info.software_ver + 32, 16), QByteArray(16, char(0xAA))) << "bytes past the limit untouched";
    EXPECT_STREQ(info.name, "n");
    // OriginMacAddress follows the same rule as mac_addr, so the first byte 0x01 becomes 0x00.
    EXPECT_EQ(hexOf(info.origin_mac), "000203040506");
    EXPECT_EQ(paramtest::val(info.running_time), 3600u);
    EXPECT_EQ(paramtest::val(info.channel_num), 4u);
    EXPECT_EQ(paramtest::val(info.web_oem_type), 7u);
    // Port fills listen_port, and http_port keeps its fill because the element has no attribute
    // for it.
    EXPECT_EQ(paramtest::val(info.listen_port), 5000);
    EXPECT_EQ(paramtest::val(info.http_port), 0xAAAA) << "absent attribute keeps the field";

    // The ordinary read knows nothing of that element.
    ParamDeviceInfo plain = filled<ParamDeviceInfo>(0xAA);
    EXPECT_EQ(param->Decode(reply.doc, &plain, sizeof plain, 0, 0, 0), ORKNET_OK);
    EXPECT_EQ(hexOf(plain), hexOf(filled<ParamDeviceInfo>(0xAA)));

    QByteArray body = "x";
    // EncodeV2 reports success but empties the body, so the extended form is read-only.
    EXPECT_EQ(param->EncodeV2(&info, body, 0, 0), ORKNET_OK);
    EXPECT_TRUE(body.isEmpty());
}

TEST(UserRecord, IdsPickTheEntriesAndASetChangesEntryZero)
{
    // Each user element with an id attribute is written into the entry at that index. Elements
    // without an id are skipped.
    ParamUser users = filled<ParamUser>(0xEE);
    ASSERT_EQ(decodeInto("CParamUser",
                     "<root><user id='9' name='nine' groupid='1' used='1'/>"
                     "<user id='3' name='three' groupid='2' used='1'/>"
                     "<user id='1' name='a-name-longer-than-thirty-one-characters' groupid='0' used='0'/>"
                     "<user name='no-id'/></root>",
                     users),
              ORKNET_OK);
    EXPECT_STREQ(users.entries[3].name, "three");
    EXPECT_EQ(users.entries[3].groupid, 2);
    // A name longer than the field is cut to its first 31 characters.
    EXPECT_EQ(std::string(users.entries[1].name), std::string("a-name-longer-than-thirty-one-characters", 31));
    EXPECT_EQ(users.entries[1].used, 0);
    // Entries that no element named keep their 0xEE fill. This includes entry 0, since the element
    // without an id wrote nowhere, and the id='9' element touched none of entries 0 to 7.
    for (int i : {0, 2, 4, 5, 6, 7})
        EXPECT_EQ(hexOf(users.entries[i]), hexOf(filled<ParamUserEntry>(0xEE))) << "entry " << i;

    ParamUser change{};
    std::strcpy(change.entries[0].name, "bob");
    change.entries[0].groupid = 5; // the body carries fixed texts instead
    // Only entry 0 is written. Its name goes out as username, both password attributes are empty,
    // and groupid and used are always '0' and '1'.
    EXPECT_EQ(bodyOf("CParamUser", change),
              std::string(kHeader) + "<user username='bob' oldpwd='' newpwd='' groupid='0' used='1' />\n</root>\n");

    // Filling both password fields checks that neither text reaches the body in any form.
    std::strcpy(change.entries[0].password, "new-pass");
    std::strcpy(change.entries[0].old_password, "old-pass");
    const std::string body = bodyOf("CParamUser", change);
    EXPECT_EQ(body.find("new-pass"), std::string::npos) << "passwords never travel in clear";
    EXPECT_EQ(body.find("old-pass"), std::string::npos);
}

TEST(CapabilityRecord, DefaultsAndPresenceFlag)
{
    // The 0x11 fill makes each untouched 32-bit field read back as 0x11111111.
    ParamSysCapability caps = filled<ParamSysCapability>(0x11);
    // The element texts are read as integers. A 0x prefix is taken as hexadecimal, so "0x10" gives
    // 16, and a minus sign is accepted, so "-3" gives -3.
    ASSERT_EQ(decodeInto("CParamSysCapability",
                     "<root><sys_cap_wifi>1</sys_cap_wifi><sys_cap_ptzcfg>0x10</sys_cap_ptzcfg>"
                     "<sys_cap_wdr_level>-3</sys_cap_wdr_level><sys_cap_front_fisheye>2</sys_cap_front_fisheye>"
                     "<sys_cap_mirror></sys_cap_mirror></root>",
                     caps),
              ORKNET_OK);
    // The sdcard and audioaec entries are set to 1 when their element is missing, unlike the other
    // entries, which keep the value already in the record.
    EXPECT_EQ(paramtest::val(caps.sys_cap_sdcard), 1) << "1 when absent";
    EXPECT_EQ(paramtest::val(caps.sys_cap_audioaec), 1) << "1 when absent";
    // rotate_present is written only when a sys_cap_rotate element exists. A missing element
    // leaves the flag at its fill and does not clear it.
    EXPECT_EQ(paramtest::val(caps.rotate_present), 0x11111111) << "unchanged without sys_cap_rotate";
    EXPECT_EQ(paramtest::val(caps.sys_cap_mirror), 0x11111111) << "empty text keeps the entry";
    EXPECT_EQ(paramtest::val(caps.sys_cap_wifi), 1);
    EXPECT_EQ(paramtest::val(caps.sys_cap_ptzcfg), 16);
    EXPECT_EQ(paramtest::val(caps.sys_cap_wdr_level), -3);
    EXPECT_EQ(paramtest::val(caps.sys_cap_front_fisheye), 2);

    ParamSysCapability withRotate = filled<ParamSysCapability>(0x11);
    // An explicit sys_cap_sdcard of 0 overrides the default of 1, and the presence of
    // sys_cap_rotate sets rotate_present to 1 next to the value 4.
    ASSERT_EQ(decodeInto("CParamSysCapability",
                     "<root><sys_cap_rotate>4</sys_cap_rotate><sys_cap_sdcard>0</sys_cap_sdcard></root>", withRotate),
              ORKNET_OK);
    EXPECT_EQ(paramtest::val(withRotate.rotate_present), 1);
    EXPECT_EQ(paramtest::val(withRotate.sys_cap_rotate), 4);
    EXPECT_EQ(paramtest::val(withRotate.sys_cap_sdcard), 0);
}

TEST(UserLinkRecord, ElementTextsAndPresence)
{
    ParamUserLink links = filled<ParamUserLink>(0xEE);
    ASSERT_EQ(decodeInto("CParamUserLink",
                     "<root><rtmplink><av>2</av></rtmplink><h5link><av>1</av></h5link><mearilink/></root>", links),
              ORKNET_OK);
    // Each link element writes the text of its av child into a byte. Two bytes hold 01 although
    // only h5link carries av 1, so the bare mearilink element still writes a byte, and bytes with
    // no element keep 0xEE.
    EXPECT_EQ(hexOf(links), "02eeee01ee01");
    ParamUserLink none = filled<ParamUserLink>(0xEE);
    ASSERT_EQ(decodeInto("CParamUserLink", "<root><rtsplink><av>3</av></rtsplink></root>", none), ORKNET_OK);
    // Only the rtsplink byte changes, which confirms that it is the second byte and that the other
    // link bytes are not reset when their elements are absent.
    EXPECT_EQ(hexOf(none), "ee03eeeeeeee");
}

TEST(ReadOnlyRecords, DecodeTheirElementAndEncodeAsDeclared)
{
    ParamResourceMonitor resource{};
    // mem_free is signed and read in base 10, so '-010' gives -10 and not an octal value.
    ASSERT_EQ(decodeInto("CParamResourceMonitor", "<root><resource cpu_occupy='12.5' mem_free='-010'/></root>", resource),
              ORKNET_OK);
    EXPECT_FLOAT_EQ(paramtest::val(resource.cpu_occupy), 12.5f);
    EXPECT_EQ(paramtest::val(resource.mem_free), -10) << "base 10";

    ParamStorage sd{};
    ASSERT_EQ(decodeInto("CParamStorage", "<root><sd total='1024' free='512' formate='1'/></root>", sd), ORKNET_OK);
    // The three 32-bit fields are stored little-endian: 1024 is 00 04 00 00, 512 is 00 02 00 00
    // and 1 is 01 00 00 00.
    EXPECT_EQ(hexOf(sd), "000400000002000001000000");

    ParamNasInfo nas{};
    ASSERT_EQ(decodeInto("CParamNasInfo", "<root><nas total='7' free='3'/></root>", nas), ORKNET_OK);
    EXPECT_EQ(paramtest::val(nas.free), 3u);

    ParamSysModule module{};
    ASSERT_EQ(decodeInto("CParamSysModule", "<root><sysinfo machine_type='IPC-X1'/></root>", module), ORKNET_OK);
    EXPECT_STREQ(module.machine_type, "IPC-X1");

    ParamSys sys{};
    ASSERT_EQ(decodeInto("CParamSys",
                     "<root><sysinfo id='A1' machinetype='IPC' serial='S9' channelnum='1' sensortype='0x1234' "
                     "language_list='0xFFFF' wifi='1'/></root>",
                     sys),
              ORKNET_OK);
    EXPECT_STREQ(sys.machinetype, "IPC");
    EXPECT_EQ(paramtest::val(sys.sensortype), 0x1234);
    EXPECT_EQ(paramtest::val(sys.language_list), 0xFFFFu);
    EXPECT_EQ(paramtest::val(sys.wifi), 1);

    struct Expectation
    {
        const char *className;
        int32_t result;
    } const encodes[] = {
        {"CParamSys", ORKNET_OK},         {"CParamStorage", ORKNET_OK},
        {"CParamNasInfo", ORKNET_OK},     {"CParamSysModule", ORKNET_OK},
        {"CParamSysCapability", ORKNET_ERR_FAILED}, {"CParamUserLink", ORKNET_ERR_FAILED},
        {"CParamResourceMonitor", ORKNET_ERR_FAILED},
    };
    // One zeroed buffer of 1024 bytes serves as the source record for every class in the table, so
    // it must be at least as large as the largest of these records.
    const uint8_t record[1024] = {};
    for (const Expectation &e : encodes) {
        // A body that starts non-empty shows that a successful encode clears it instead of
        // appending to it.
        QByteArray body = "previous";
        EXPECT_EQ(codecOf(e.className)->Encode(record, body, 0, 0), e.result) << e.className;
        if (e.result == ORKNET_OK) {
            EXPECT_TRUE(body.isEmpty()) << e.className;
        }
    }
}

TEST(AllRecords, NullRecordFailsAndAMissingElementLeavesTheRecord)
{
    // None of the records looks for the unrelated element, so each decode finds nothing to read.
    Reply other("<root><unrelated a='1'/></root>");
    for (const char *className : {"CParamDeviceInfo", "CParamSys", "CParamTime", "CParamRebootScheme", "CParamUser",
                                  "CParamUserLink", "CParamResourceMonitor", "CParamStorage", "CParamNasInfo",
                                  "CParamSysModule"}) {
        auto param = codecOf(className);
        uint8_t record[1024];
        std::memset(record, 0x5A, sizeof record);
        // A null record pointer makes Decode fail even though the buffer size given is non-zero.
        EXPECT_EQ(param->Decode(other.doc, nullptr, sizeof record, 0, 0, 0), ORKNET_ERR_FAILED) << className;
        // A document without the record's element still counts as success, and the 0x5A fill
        // checked below shows that no byte of the record was written.
        EXPECT_EQ(param->Decode(other.doc, record, sizeof record, 0, 0, 0), ORKNET_OK) << className;
        EXPECT_EQ(QByteArray(reinterpret_cast<char *>(record), sizeof record), QByteArray(sizeof record, 0x5A))
            << className;
    }
}

} // namespace
