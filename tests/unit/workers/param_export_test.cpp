// The parameter export's table, folders and file contents, without a device.

#include "workers/param_export.h"

#include "scoped_env.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace ZARIRI;

namespace {

// Exercises the parameter export helpers in Export without a device: findFile looks a code up in a
// table of rows naming the CGI path to fetch and the file to write, fileContent turns a fetched
// body into the file's text, and productFolder, filePath and writeFile decide where that text goes
// and put it there. The folder tests steer the location through the PUBLIC, HOME and
// XDG_CONFIG_HOME variables with ScopedEnv objects, so only temporary folders are written.
TEST(ParamExport, TableNamesThePathAndFileOfEachCode)
{
    struct Case
    {
        uint32_t code;
        uint32_t selector;
        const char *path; // null: the code fetches nothing
        const char *file;
    } const cases[] = {
        {1, 0, "/cgi/devicemanage.cgi?get=deviceinfo", "sys.def"},
        {3, 0, "/cgi/media.cgi?get=video", "video.def"},
        {52, 0, "/cgi/event.cgi?get=alarm_io", "io.def"},
        {59, 0, "/cgi/event.cgi?get=alarm_do", "docfg.def"},
        {80, 0, "/cgi/network.cgi?get=rtmp", "rtmp.def"},
        {80, 1, "/cgi/network.cgi?get=rtmpex", "rtmp.def"},
        {100, 0, "/cgi/ai.cgi?get=perimeter", "perimeter.def"},
        {106, 0, "/cgi/ai.cgi?get=face", "face.def"},
        {202, 0, "/cgi/network.cgi?get=onvifex", "sysinfo.ini"},
        {212, 0, "/cgi/ai.cgi?get=faceex", "face.def"},
        {0, 0, nullptr, nullptr},
        {2, 0, nullptr, nullptr},
        {103, 0, nullptr, nullptr},
        {200, 0, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const Export::FileRow *row = Export::findFile(c.code);
        ASSERT_NE(row, nullptr) << c.code;
        // Codes that fetch nothing still have a row whose writes() is false; codes without any row
        // give null from findFile.
        EXPECT_EQ(row->writes(), c.path != nullptr) << c.code;
        if (c.path) {
            // The selector picks among a row's paths: for code 80, 1 chooses the rtmpex query
            // while the file stays rtmp.def.
            EXPECT_STREQ(row->pathFor(c.selector), c.path) << c.code;
            EXPECT_STREQ(row->file, c.file) << c.code;
        }
    }
    for (uint32_t code : {11u, 14u, 53u, 101u, 213u, 500u, 0xFFFFFFFFu})
        EXPECT_EQ(Export::findFile(code), nullptr) << code;
    // The table holds 50 rows; the cases above are a sample of them.
    EXPECT_EQ(Export::kFileCount, 50u);
}

TEST(ParamExport, FilesHoldTheBodyOrItsRewrite)
{
    const Export::FileRow &video = *Export::findFile(3);
    const QByteArray body = "<?xml version=\"1.0\"?>\n<root><video ch='0' /></root>\n";
    // The video body is stored unchanged.
    EXPECT_EQ(Export::fileContent(video, body), body);

    const Export::FileRow &sys = *Export::findFile(1);
    // The device info is rewritten under a utf-8 prolog: the element becomes sysinfo, name is kept
    // with its entity, and ip is dropped.
    EXPECT_EQ(Export::fileContent(sys, "<root><deviceinfo name='Gate &amp; Yard' ip='1.2.3.4'/></root>").toStdString(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<sysinfo name='Gate &amp; Yard' >\n</sysinfo>\n"
              "</root>");

    const Export::FileRow &onvif = *Export::findFile(202);
    struct Case
    {
        const char *body;
        const char *file;
    } const cases[] = {
        {"<root><onvif manufacturer='Q' /></root>", "[onvif]\nmanufacturer=Q\n"},
        {"<root><onvif hardware_id='7' manufacturer='Q' hardware_name='' firmware='1' /></root>",
         "[onvif]\nmanufacturer=Q\nhardware_id=7\n"},
        {"<root><onvif manufacturer='Q' hardware_name='N' hardware_id='7' /></root>",
         "[onvif]\nmanufacturer=Q\nhardware_name=N\nhardware_id=7\n"},
        {"<root/>", "[onvif]\n"},
    };
    // The onvif body becomes an ini section with keys in a fixed order, manufacturer,
    // hardware_name, hardware_id, whatever order the attributes had; empty hardware_name and
    // firmware are left out, and no onvif element gives the section header alone.
    for (const Case &c : cases)
        EXPECT_EQ(Export::fileContent(onvif, c.body).toStdString(), c.file) << c.body;
}

TEST(ParamExport, FolderComesFromPublicElseTheDocumentsFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ScopedEnv homeEnv("HOME", home.path().toUtf8().constData());
    // Pointing the configuration folder into the temporary home too means nothing outside it
    // decides the fallback folder.
    const ScopedEnv xdg("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8().constData());
    {
        const ScopedEnv publicEnv("PUBLIC", "/srv/public");
        EXPECT_EQ(Export::productFolder(), QStringLiteral("/srv/public/Documents/Quorvel"));
        EXPECT_EQ(Export::filePath(*Export::findFile(3)),
                  QStringLiteral("/srv/public/Documents/Quorvel/devConfigFile/000/video.def"));
        EXPECT_EQ(Export::filePath(*Export::findFile(202)),
                  QStringLiteral("/srv/public/Documents/Quorvel/devConfigFile/fixed/sysinfo.ini"));
    }
    // Both an unset and an empty PUBLIC fall back to Documents in HOME.
    for (const bool set : {false, true}) { // unset, and set but empty
        const ScopedEnv publicEnv("PUBLIC", QByteArray(), set);
        EXPECT_EQ(Export::productFolder(), home.filePath(QStringLiteral("Documents/Quorvel")));
    }
}

TEST(ParamExport, WritingCreatesTheFoldersAndReplacesTheFile)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const ScopedEnv publicEnv("PUBLIC", root.path().toUtf8().constData());
    const Export::FileRow &video = *Export::findFile(3);
    ASSERT_TRUE(Export::writeFile(video, "first, longer text"));
    ASSERT_TRUE(Export::writeFile(video, "second"));
    QFile file(Export::filePath(video));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The second, shorter text replaced the file whole; no tail of the first remains.
    EXPECT_EQ(file.readAll(), "second");

    // A folder that cannot be made: the file is not written, and that is said.
    const QString fixed = Export::productFolder() + QStringLiteral("/devConfigFile/fixed");
    // A plain file where the fixed folder must go makes that folder impossible to create, and code
    // 202 writes under it.
    QFile blocker(fixed);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(Export::writeFile(*Export::findFile(202), "[onvif]\n"));
}

} // namespace
