// The parameter export: the file table, the files' folders and contents, and
// CParamObj::ExportConfig, which fetches every code's record on one
// connection and writes it to its file.

#include "workers/param_export.h"

#include "base/timing.h"
#include "connection/cgi.h"
#include "core_base/xml/chxml.h"
#include "fields/wire.h"
#include "workers/param_obj.h"

#include <orknet/orknet_codes.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

namespace ZARIRI {
namespace Export {

namespace {

// A short name for Content::Body, the content of most rows in the table below.
constexpr Content kBody = Content::Body;

} // namespace

// The table lists each code once, in ascending order. Codes 0 and 2 have a path but no file, and
// 103, 104, 135 and 200 have neither, so writes() is false for these six: ExportConfig accepts
// them but sends nothing for them. Codes 106 and 212 both write face.def, so whichever comes later
// in the caller's list replaces the other's file.
const FileRow kFiles[] = {
    {0, "/cgi/devicemanage.cgi?get=sysinfo", nullptr, nullptr, Content::None},
    {1, "/cgi/devicemanage.cgi?get=deviceinfo", nullptr, "sys.def", Content::DeviceName},
    {2, "/cgi/network.cgi?get=time", nullptr, nullptr, Content::None},
    {3, "/cgi/media.cgi?get=video", nullptr, "video.def", kBody},
    {4, "/cgi/media.cgi?get=audio", nullptr, "audio.def", kBody},
    {5, "/cgi/media.cgi?get=osd", nullptr, "osd.def", kBody},
    {6, "/cgi/media.cgi?get=img", nullptr, "img.def", kBody},
    {7, "/cgi/media.cgi?get=mask", nullptr, "mask.def", kBody},
    {8, "/cgi/media.cgi?get=roi", nullptr, "roi.def", kBody},
    {9, "/cgi/event.cgi?get=motion", nullptr, "motion.def", kBody},
    {10, "/cgi/media.cgi?get=awb", nullptr, "awb.def", kBody},
    {12, "/cgi/media.cgi?get=ae", nullptr, "ae.def", kBody},
    {13, "/cgi/media.cgi?get=isp", nullptr, "isp.def", kBody},
    {17, "/cgi/media.cgi?get=stitch", nullptr, "stitch.def", kBody},
    {18, "/cgi/media.cgi?get=fisheyemask", nullptr, "fisheyemask.def", kBody},
    {25, "/cgi/network.cgi?get=net", nullptr, "net.def", kBody},
    {26, "/cgi/network.cgi?get=ddns", nullptr, "ddns.def", kBody},
    {27, "/cgi/network.cgi?get=eth", nullptr, "eth.def", kBody},
    {28, "/cgi/network.cgi?get=ntp", nullptr, "ntp.def", kBody},
    {29, "/cgi/network.cgi?get=ftp", nullptr, "ftp.def", kBody},
    {30, "/cgi/network.cgi?get=smtp", nullptr, "smtp.def", kBody},
    {31, "/cgi/network.cgi?get=uart", nullptr, "uart.def", kBody},
    {32, "/cgi/network.cgi?get=alarm_center", nullptr, "alarmcenter.def", kBody},
    {33, "/cgi/network.cgi?get=nas", nullptr, "nas.def", kBody},
    {37, "/cgi/network.cgi?get=ipfilter", nullptr, "ipfilter.def", kBody},
    {38, "/cgi/network.cgi?get=wifiap", nullptr, "wifiap.def", kBody},
    {39, "/cgi/network.cgi?get=wifista", nullptr, "wifista.def", kBody},
    {50, "/cgi/event.cgi?get=action", nullptr, "action.def", kBody},
    {51, "/cgi/event.cgi?get=scheme", nullptr, "scheme.def", kBody},
    {52, "/cgi/event.cgi?get=alarm_io", nullptr, "io.def", kBody},
    {54, "/cgi/devicemanage.cgi?get=user", nullptr, "user.def", kBody},
    {57, "/cgi/event.cgi?get=actscheme", nullptr, "actscheme.def", kBody},
    {59, "/cgi/event.cgi?get=alarm_do", nullptr, "docfg.def", kBody},
    {75, "/cgi/network.cgi?get=onvif", nullptr, "onvif.def", kBody},
    {76, "/cgi/network.cgi?get=rtsp", nullptr, "rtsp.def", kBody},
    {78, "/cgi/network.cgi?get=rtp", nullptr, "rtp.def", kBody},
    {80, "/cgi/network.cgi?get=rtmp", "/cgi/network.cgi?get=rtmpex", "rtmp.def", kBody},
    {81, "/cgi/network.cgi?get=hik", nullptr, "hik.def", kBody},
    {82, "/cgi/network.cgi?get=meari", nullptr, "meari.def", kBody},
    {100, "/cgi/ai.cgi?get=perimeter", nullptr, "perimeter.def", kBody},
    {102, "/cgi/ai.cgi?get=linecrossing", nullptr, "linecrossing.def", kBody},
    {103, nullptr, nullptr, nullptr, Content::None},
    {104, nullptr, nullptr, nullptr, Content::None},
    {105, "/cgi/ai.cgi?get=perimeterintrusion", nullptr, "perimeterintrusion.def", kBody},
    {106, "/cgi/ai.cgi?get=face", nullptr, "face.def", kBody},
    {135, nullptr, nullptr, nullptr, Content::None},
    {136, "/cgi/media.cgi?get=digitptz", nullptr, "digitptz.def", kBody},
    {200, nullptr, nullptr, nullptr, Content::None},
    {202, "/cgi/network.cgi?get=onvifex", nullptr, "sysinfo.ini", Content::OnvifIni},
    {212, "/cgi/ai.cgi?get=faceex", nullptr, "face.def", kBody},
};
// Derived from the array itself, so a new row needs no other change.
const std::size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

const FileRow *findFile(uint32_t code)
{
    const FileRow *end = kFiles + kFileCount;
    // Linear search that returns the first matching row. An unknown code gives null, which makes
    // ExportConfig stop with ORKNET_ERR_FAILED.
    const FileRow *row = std::find_if(kFiles, end, [code](const FileRow &r) { return r.code == code; });
    return row == end ? nullptr : row;
}

QString productFolder()
{
    const QString publicFolder = qEnvironmentVariable("PUBLIC");
    // qEnvironmentVariable yields an empty string both when PUBLIC is unset and when it is empty.
    // For example, PUBLIC=/srv/pub gives the base /srv/pub/Documents, and the folder becomes
    // /srv/pub/Documents/Quorvel.
    const QString base = publicFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                                : QDir(publicFolder).filePath(QStringLiteral("Documents"));
    return QStringLiteral("%1/Quorvel").arg(base);
}

QString filePath(const FileRow &row)
{
    // For example, code 25 goes to <product folder>/devConfigFile/000/net.def, and code 202 goes
    // to <product folder>/devConfigFile/fixed/sysinfo.ini. ExportConfig only passes rows whose
    // writes() is true, so row.file is set.
    const QString folder = row.content == Content::OnvifIni ? QStringLiteral("/devConfigFile/fixed/%1")
                                                            : QStringLiteral("/devConfigFile/000/%1");
    return productFolder() + folder.arg(QLatin1String(row.file));
}

QByteArray fileContent(const FileRow &row, const QByteArray &body)
{
    // The body is returned unchanged here. Rows of kind None never reach this point from
    // ExportConfig, because none of them has both a path and a file.
    if (row.content == Content::Body || row.content == Content::None)
        return body;
    KELVOR::CHXml doc;
    // The parse result is not checked because ExportConfig calls this only for bodies that already
    // parsed as XML.
    doc.ParseText(body);
    if (row.content == Content::DeviceName) {
        QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<sysinfo name='";
        // The name is written back as an attribute: escaped, so that the file stays XML.
        Fields::AppendAttributeValue(text, doc.SelectAttribute("root/deviceinfo", "name"));
        return text + "' >\n</sysinfo>\n</root>";
    }
    // This builds one key=value line per non-empty attribute of root/onvif. For example,
    // manufacturer "X" with the other two empty gives "[onvif]\nmanufacturer=X\n". Values are
    // copied as they are.
    QByteArray text = "[onvif]\n";
    const KELVOR::CHXmlElement *onvif = doc.SelectElement("root/onvif");
    for (const char *name : {"manufacturer", "hardware_name", "hardware_id"}) {
        const QByteArray value = KELVOR::CHXml::ElementAttribute(onvif, name);
        if (!value.isEmpty())
            text += QByteArray(name) + '=' + value + '\n';
    }
    return text;
}

bool writeFile(const FileRow &row, const QByteArray &content)
{
    const QString path = filePath(row);
    // The file's parent folder is created together with any missing ancestors. mkpath also
    // succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // Truncate drops any earlier content. The write counts as done only if every byte was written
    // and the flush succeeded. The file closes when it goes out of scope.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size()
           && file.flush();
}

} // namespace Export

namespace {

/** What came back for one export code. */
enum class Reply { Xml, NoXml };

/**
 * Reads the reply to one export request on @p connection: the whole reply
 * first, then, while its body does not parse, what more comes, up to ten
 * reads into one get buffer. @p body receives the body (UTF-8).
 * @return ORKNET_OK with @p reply telling whether the body is XML;
 *         ORKNET_ERR_NETWORK (nothing more came); ORKNET_ERR_FAILED (no
 *         header end, the buffer full).
 */
int32_t receiveExportReply(CCgiConnection &connection, QByteArray &body, Reply &reply)
{
    // A single buffer serves every attempt. Each read lands after the bytes already received, so
    // the room left shrinks with each attempt.
    std::vector<char> buffer(CParamObj::kGetReplySize, '\0');
    const uint32_t timeoutMs = Timing::receiveTimeoutMs();
    uint32_t received = 0;
    // The reply starts as NoXml, so every error return and every give-up leaves it that way, and
    // the caller writes nothing.
    reply = Reply::NoXml;
    for (int attempt = 0; attempt < CParamObj::kGetAttempts; ++attempt) {
        char *at = buffer.data() + received;
        const uint32_t room = CParamObj::kGetReplySize - received;
        // The first attempt reads with receiveReply. Each later attempt appends with receive
        // whatever more arrives.
        const int32_t got = attempt == 0 ? connection.receiveReply(at, room, timeoutMs)
                                         : connection.receive(at, room, 1, timeoutMs);
        // Anything received earlier is dropped. Running out of data partway through a code ends
        // the whole export with a network error.
        if (got < 1)
            return ORKNET_ERR_NETWORK;
        received += uint32_t(got);
        // fromRawData wraps the buffer without copying it. The wrapper is rebuilt after every
        // read, so it always covers all bytes received so far.
        const QByteArray text = QByteArray::fromRawData(buffer.data(), int(received));
        const int bodyStart = Cgi::headerEnd(text);
        if (bodyStart < 0)
            return ORKNET_ERR_FAILED;
        // Decoding through QString turns malformed UTF-8 sequences into U+FFFD, so the body
        // written to disk is valid UTF-8. The body is overwritten on each attempt.
        body = QString::fromUtf8(text.constData() + bodyStart, text.size() - bodyStart).toUtf8();
        KELVOR::CHXml doc;
        if (doc.ParseText(body)) {
            reply = Reply::Xml;
            return ORKNET_OK;
        }
        // A reply that came whole and is no XML will not become XML.
        if (Cgi::announcedBodyComplete(text.constData(), size_t(text.size())))
            return ORKNET_OK;
        // A full buffer that still holds no XML cannot take more data, so this ends the export
        // instead of reading into zero room.
        if (received >= CParamObj::kGetReplySize)
            return ORKNET_ERR_FAILED;
    }
    // Once all attempts are used without XML, the result is ORKNET_OK with NoXml. Nothing is
    // written for this code, and the export goes on to the next one.
    return ORKNET_OK;
}

} // namespace

int32_t CParamObj::ExportConfig(const uint32_t *codes, int32_t count, uint32_t selector)
{
    QByteArray authid, host;
    uint16_t port = 0;
    // A negative count fails before any connection is made. A count of 0 connects, sends nothing,
    // disconnects and returns ORKNET_OK.
    if (!codes || count < 0 || copySession(authid, host, port) != ORKNET_OK)
        return ORKNET_ERR_FAILED;
    const int32_t connected = m_connection.connect(host, port, Timing::receiveTimeoutMs());
    if (connected != ORKNET_OK)
        return connected;

    // Every request goes on this one connection, one after the other.
    int32_t result = ORKNET_OK;
    bool written = true;
    // 0xFFFFFFFF ends the list early. For example, codes {25, 3, 0xFFFFFFFF, 9} with a count of 4
    // export only net.def and video.def.
    for (int32_t i = 0; i < count && codes[i] != 0xFFFFFFFFu; ++i) {
        const Export::FileRow *row = Export::findFile(codes[i]);
        // An unknown code stops the loop. Files written for earlier codes remain on disk.
        if (!row) {
            result = ORKNET_ERR_FAILED;
            break;
        }
        if (!row->writes())
            continue; // nothing to keep: not asked for
        // The selector switches to the extended path only for rows that have one. Here that is
        // code 80, which then fetches rtmpex instead of rtmp.
        const int32_t sent =
            m_connection.sendRequest(Cgi::timeQuery(row->pathFor(selector), authid), 1, Cgi::kSendTimeoutMs);
        if (sent != ORKNET_OK) {
            result = sent;
            break;
        }
        QByteArray body;
        Reply reply;
        // A failed reply for any code ends the whole export with that result.
        result = receiveExportReply(m_connection, body, reply);
        if (result != ORKNET_OK)
            break;
        if (reply == Reply::Xml)
            written = Export::writeFile(*row, Export::fileContent(*row, body)) && written;
    }
    // This runs on every path after a successful connect, whether the loop finished or broke out
    // early.
    m_connection.disconnect();
    if (result != ORKNET_OK)
        return result;
    // A file that could not be written did not stop the others, but the
    // export did not do all it was asked to.
    return written ? ORKNET_OK : ORKNET_ERR_FILE;
}

} // namespace ZARIRI
