// The requests of the device operations and of the file download, as text:
// every operation's XML and target, the arguments each one needs, the
// escaping of caller texts and the limit of the target.

#include "connection/cgi.h"
#include "fields/wire.h"
#include "workers/device_manage_obj.h"

#include <orknet/orknet.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ZARIRI;

namespace {

// Checks the static request builders of CDeviceManageObj without a connection: OperationXml turns
// an operation code and its OperationArgs into an XML body, OperationTarget puts that body,
// percent-encoded, with the auth value into a /cgi/ path, and DownloadTarget and IdList build the
// file download path and comma-separated id lists. Expected bodies are written out whole after one
// of two prologs, which differ only in the case of the encoding name; account operations use the
// upper-case one. attributeOf pulls single-quoted attributes out of the XML, so enciphered
// passwords, whose text cannot be written in advance, are checked by deciphering them.
const std::string kProlog = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
const std::string kAccountProlog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";

std::string xmlOf(uint32_t code, const OperationArgs &args, int32_t *result = nullptr)
{
    // Filled beforehand so an operation without data proves the output is replaced by empty text,
    // not left as it was.
    QByteArray xml("left over");
    const int32_t r = CDeviceManageObj::OperationXml(code, args, &xml);
    if (result)
        *result = r;
    return xml.toStdString();
}

// Only a and c are set; every other field keeps its default.
OperationArgs withA(const void *a, uint32_t c = 0)
{
    OperationArgs args;
    args.a = a;
    args.c = c;
    return args;
}

/** The value of attribute @p name in @p xml (as written, entities kept). */
QByteArray attributeOf(const std::string &xml, const char *name)
{
    // Only attributes in single quotes after a space match; an absent attribute gives empty text.
    const QRegularExpression pattern(QStringLiteral(" %1='([^']*)'").arg(QLatin1String(name)));
    return pattern.match(QString::fromStdString(xml)).captured(1).toLatin1();
}

TEST(DeviceOperation, BodiesOfEveryOperation)
{
    // Only cmd, data1 and data2 come from this record; the leading three values appear nowhere in
    // the XML.
    const PtzControlRecord ptz{{9, 9, 9}, 3, 4, 250};
    const uint32_t voiceId = 7;
    uint8_t preset[16] = {}, tour[16] = {};
    // The preset id is read from byte 5 and the tour or track id from byte 4; the 99 in the other
    // byte shows the wrong one is not read.
    preset[5] = 42;
    preset[4] = 99; // not the preset's id
    tour[4] = 6;
    tour[5] = 99;
    const char modules[] = "1,2";
    OperationArgs reset;
    reset.a = modules;
    reset.d = 0;
    OperationArgs relay;
    // Activation sends this duration with state 0; deactivation sends state 1 and duration 0
    // whatever d holds.
    relay.d = 10;
    OperationArgs voiceDelete = withA("door.wav", 5);
    OperationArgs fileAdd;
    fileAdd.a = "content";
    fileAdd.b = "door.wav";
    fileAdd.d = 7;

    struct Case
    {
        uint32_t code;
        OperationArgs args;
        std::string body; // after the prolog; empty: no data at all
    };
    // An empty body marks operations that send no data parameter at all, only auth.
    const Case cases[] = {
        {ORKNET_OP_REBOOT, OperationArgs(), ""},
        {ORKNET_OP_SD_FORMAT, OperationArgs(), ""},
        {ORKNET_OP_FTP_TEST, OperationArgs(), ""},
        {ORKNET_OP_SMTP_TEST, OperationArgs(), ""},
        {ORKNET_OP_RESET, OperationArgs(), "<reset filter='' module='' reboot='0' />\n</root>\n"},
        {ORKNET_OP_RESET, reset, "<reset filter='' module='1,2' reboot='0' />\n</root>\n"},
        {ORKNET_OP_PTZ_CTRL, withA(&ptz), "<ptz_ctrl cmd='3' data1='4' data2='250' />\n</root>\n"},
        {703, withA(&ptz), "<ptz_ctrl cmd='3' data1='4' data2='250' />\n</root>\n"},
        {704, withA(&ptz), "<ptz_ctrl cmd='3' data1='4' data2='250' />\n</root>\n"},
        {ORKNET_OP_VOICE_FILE_TEST, withA(&voiceId), "<file id='7' /></root>"},
        {ORKNET_OP_USER_DEL, withA("guest"), "<user username='guest' /></root>"},
        {ORKNET_OP_UPLOAD_FILE, fileAdd, "<file filename='door.wav' /></root>"},
        {ORKNET_OP_VOICE_FILE_ADD, fileAdd, "<file name='door.wav' /></root>"},
        {ORKNET_OP_HTTPS_FILE_ADD, fileAdd, "<file name='door.wav' /></root>"},
        {ORKNET_OP_VOICE_FILE_DEL, voiceDelete, "<file id='5' name='door.wav' /></root>"},
        {ORKNET_OP_HTTPS_FILE_DEL, withA("server.crt"), "<file name='server.crt' /></root>"},
        {ORKNET_OP_PRESET_DEL, withA(preset), "<preset id='42' />\n</root>\n"},
        {ORKNET_OP_TOUR_DEL, withA(tour), "<tour id='6' />\n</root>\n"},
        {ORKNET_OP_TRACK_DEL, withA(tour), "<track id='6' />\n</root>\n"},
        {ORKNET_OP_RELAY_ACTIVE_TEST, relay, "<relay ch='0' state='0' duration='10' /></root>"},
        {ORKNET_OP_RELAY_DEACTIVATE_TEST, relay, "<relay ch='0' state='1' duration='0' /></root>"},
    };
    for (const Case &c : cases) {
        int32_t result = 0;
        const std::string xml = xmlOf(c.code, c.args, &result);
        EXPECT_EQ(result, ORKNET_OK) << c.code;
        EXPECT_EQ(xml, c.body.empty() ? std::string() : kProlog + c.body) << c.code;

        QByteArray target;
        ASSERT_EQ(CDeviceManageObj::OperationTarget(c.code, c.args, "AB12", &target), ORKNET_OK) << c.code;
        // With a body the target ends with &data= and the encoded XML; without one it ends right
        // after the auth value.
        const QByteArray expected = c.body.empty()
                                        ? QByteArray("&auth=AB12")
                                        : "&auth=AB12&data=" + Cgi::percentEncode(QByteArray::fromStdString(xml));
        EXPECT_TRUE(target.startsWith("/cgi/") && target.endsWith(expected)) << target.constData();
    }
    // A relay duration is a signed number.
    relay.d = 0xFFFFFFFFu;
    EXPECT_EQ(attributeOf(xmlOf(ORKNET_OP_RELAY_ACTIVE_TEST, relay), "duration"), "-1");
}

TEST(DeviceOperation, AccountsGoWithTheirIdAndEncipheredPasswords)
{
    UserEntryRecord user{};
    std::strcpy(user.name, "gu'est&<1>");
    std::memcpy(user.password, "sixteen-bytes-pw", 16); // fills its field: enciphered whole
    std::strcpy(user.old_password, "old");
    user.groupid = 2;
    // reserved appears nowhere, and used is written as 1 in both add and edit.
    user.reserved = 77;

    // c becomes the id attribute of the add; the edit below carries no id.
    const std::string add = xmlOf(ORKNET_OP_USER_ADD, withA(&user, 3));
    const QByteArray password = attributeOf(add, "password");
    EXPECT_EQ(add, kAccountProlog + "<user id='3' username='gu&apos;est&amp;&lt;1&gt;' password='"
                       + password.toStdString() + "' groupid='2' used='1'/>\n</root>\n");
    EXPECT_NE(password, "sixteen-bytes-pw");
    // Deciphering gives back all 16 bytes, so a password that fills its field without a terminator
    // is still sent whole.
    EXPECT_EQ(Fields::DecipherText(password), "sixteen-bytes-pw");

    const std::string edit = xmlOf(ORKNET_OP_USER_EDIT, withA(&user));
    const QByteArray oldPassword = attributeOf(edit, "oldpwd"), newPassword = attributeOf(edit, "newpwd");
    EXPECT_EQ(edit, kAccountProlog + "<user username='gu&apos;est&amp;&lt;1&gt;' oldpwd='" + oldPassword.toStdString()
                        + "' newpwd='" + newPassword.toStdString() + "' groupid='2' used='1'/>\n</root>\n");
    // Old and new passwords are enciphered separately, each into its own attribute.
    EXPECT_EQ(Fields::DecipherText(oldPassword), "old");
    EXPECT_EQ(Fields::DecipherText(newPassword), "sixteen-bytes-pw");

    // An empty password is sent empty; a name that fills its field is read to its end only.
    UserEntryRecord full{};
    std::memset(full.name, 'n', sizeof full.name);
    std::strcpy(full.password, "pw");
    const std::string noOld = xmlOf(ORKNET_OP_USER_EDIT, withA(&full));
    EXPECT_EQ(attributeOf(noOld, "oldpwd"), "");
    // The name field holds 32 bytes; filled without a terminator it yields exactly 32 letters and
    // nothing past them.
    EXPECT_EQ(attributeOf(noOld, "username"), QByteArray(32, 'n'));
}

TEST(DeviceOperation, CallerTextsAreEscaped)
{
    OperationArgs upload;
    upload.a = "x";
    upload.b = "a' evil='1";
    // Apostrophes become &apos;, so a caller text cannot close the attribute and add one of its
    // own.
    EXPECT_EQ(xmlOf(ORKNET_OP_UPLOAD_FILE, upload), kProlog + "<file filename='a&apos; evil=&apos;1' /></root>");
    OperationArgs reset;
    reset.a = "1'/><x";
    reset.b = "&";
    // For reset, a fills module, b fills filter and d fills reboot.
    reset.d = 1;
    EXPECT_EQ(xmlOf(ORKNET_OP_RESET, reset),
              kProlog + "<reset filter='&amp;' module='1&apos;/&gt;&lt;x' reboot='1' />\n</root>\n");
    EXPECT_EQ(xmlOf(ORKNET_OP_USER_DEL, withA("<root>")), kProlog + "<user username='&lt;root&gt;' /></root>");
}

TEST(DeviceOperation, MissingArgumentsAndUnknownCodesSendNothing)
{
    struct Case
    {
        uint32_t code;
        OperationArgs args;
        int32_t result;
    };
    // Content without a file name in b is refused by all three file-adding operations.
    OperationArgs contentOnly;
    contentOnly.a = "content";
    contentOnly.d = 7;
    const Case cases[] = {
        {ORKNET_OP_PTZ_CTRL, OperationArgs(), ORKNET_ERR_PARAM},
        {ORKNET_OP_VOICE_FILE_TEST, OperationArgs(), ORKNET_ERR_PARAM},
        {ORKNET_OP_USER_DEL, OperationArgs(), ORKNET_ERR_PARAM},
        {ORKNET_OP_USER_ADD, OperationArgs(), ORKNET_ERR_PARAM},
        {ORKNET_OP_USER_EDIT, OperationArgs(), ORKNET_ERR_PARAM},
        {ORKNET_OP_UPLOAD_FILE, contentOnly, ORKNET_ERR_PARAM},
        {ORKNET_OP_VOICE_FILE_ADD, contentOnly, ORKNET_ERR_PARAM},
        {ORKNET_OP_HTTPS_FILE_ADD, contentOnly, ORKNET_ERR_PARAM},
        {ORKNET_OP_VOICE_FILE_DEL, OperationArgs(), ORKNET_ERR_PARAM},
        {ORKNET_OP_HTTPS_FILE_DEL, OperationArgs(), ORKNET_ERR_PARAM},
        {ORKNET_OP_PRESET_DEL, OperationArgs(), ORKNET_ERR_PARAM},
        {ORKNET_OP_TOUR_DEL, OperationArgs(), ORKNET_ERR_PARAM},
        {ORKNET_OP_TRACK_DEL, OperationArgs(), ORKNET_ERR_PARAM},
        {700, OperationArgs(), ORKNET_ERR_FAILED},
        {707, OperationArgs(), ORKNET_ERR_FAILED},
        {747, OperationArgs(), ORKNET_ERR_FAILED},
        {0, OperationArgs(), ORKNET_ERR_FAILED},
    };
    for (const Case &c : cases) {
        QByteArray target("untouched?");
        EXPECT_EQ(CDeviceManageObj::OperationTarget(c.code, c.args, "AB12", &target), c.result) << c.code;
    }
    // Without a session nothing is built or sent.
    CDeviceManageObj orphan(nullptr);
    EXPECT_EQ(orphan.Operate(ORKNET_OP_REBOOT, OperationArgs()), ORKNET_ERR_FAILED);
    char buffer[8];
    uint32_t size = sizeof buffer;
    EXPECT_EQ(orphan.DownloadFile("f", 0, buffer, &size, 0), ORKNET_ERR_FAILED);
}

TEST(DeviceOperation, TargetsAreNeverCut)
{
    // "/cgi/devicemanage.cgi?act=user_del&auth=AB12&data=" then the encoded XML;
    // a name of letters is encoded as it is.
    const QByteArray empty = Cgi::percentEncode(QByteArray::fromStdString(kProlog + "<user username='' /></root>"));
    // fixed counts every character of the target except the letters of the name.
    const int fixed = int(qstrlen("/cgi/devicemanage.cgi?act=user_del&auth=AB12&data=")) + empty.size();
    // This name makes a target of exactly kTargetSize - 1 characters, the largest accepted; one
    // more letter is refused rather than cut.
    const std::string longest(size_t(CDeviceManageObj::kTargetSize - 1 - fixed), 'n');
    QByteArray target;
    ASSERT_EQ(CDeviceManageObj::OperationTarget(ORKNET_OP_USER_DEL, withA(longest.c_str()), "AB12", &target),
              ORKNET_OK);
    EXPECT_EQ(target.size(), int(CDeviceManageObj::kTargetSize) - 1);
    const std::string tooLong = longest + "n";
    EXPECT_EQ(CDeviceManageObj::OperationTarget(ORKNET_OP_USER_DEL, withA(tooLong.c_str()), "AB12", &target),
              ORKNET_ERR_FAILED);
    const std::string huge(100000, 'n');
    EXPECT_EQ(CDeviceManageObj::OperationTarget(ORKNET_OP_USER_DEL, withA(huge.c_str()), "AB12", &target),
              ORKNET_ERR_FAILED);
    // DownloadTarget reports the same overflow with an empty result.
    EXPECT_TRUE(CDeviceManageObj::DownloadTarget(huge.c_str(), "AB12").isEmpty());
}

TEST(DeviceOperation, DownloadTargetAndIdLists)
{
    EXPECT_EQ(CDeviceManageObj::DownloadTarget("sys'log.txt", "AB12"),
              "/cgi/event.cgi?act=download_file&auth=AB12&data="
                  + Cgi::percentEncode("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                                       "<file filename='sys&apos;log.txt' />\n</root>\n"));
    EXPECT_TRUE(CDeviceManageObj::DownloadTarget(nullptr, "AB12").isEmpty());

    const int32_t ids[] = {1, 2, -7};
    EXPECT_EQ(CDeviceManageObj::IdList(ids, 3), "1,2,-7");
    EXPECT_EQ(CDeviceManageObj::IdList(ids, 1), "1");
    EXPECT_EQ(CDeviceManageObj::IdList(ids, 0), "");
    // A zero count or a null list both give empty text.
    EXPECT_EQ(CDeviceManageObj::IdList(nullptr, 3), "");
    // A list that cannot fit a target stops growing (and is refused later).
    std::vector<int32_t> many(100000, 123456);
    // Each "123456," entry adds 7 characters, so the list stops within 16 characters past
    // kTargetSize instead of reaching about 700000.
    const QByteArray list = CDeviceManageObj::IdList(many.data(), uint32_t(many.size()));
    EXPECT_GE(list.size(), int(CDeviceManageObj::kTargetSize));
    EXPECT_LT(list.size(), int(CDeviceManageObj::kTargetSize) + 16);
}

} // namespace
