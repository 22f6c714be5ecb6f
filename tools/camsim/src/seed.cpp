/*
 * Builds the record store and files a simulated camera starts with. A fixed table names each
 * record with its program and verb, and findRecordKind looks names up in it. seedRecords fills the
 * embedded record files with the camera's values through expand. expand first replaces
 * placeholders within lines, ciphering {{cipher ...}} text, and then replaces whole-line
 * placeholders and repeats per-channel blocks. encipherPassword and decipherPassword wrap the
 * password cipher library. seedFiles makes a text log and a binary file to download.
 */
#include "seed.h"

#include "record_files.h"

#include <pwencrypt.h>

#include <QList>

#include <vector>

namespace camsim {

namespace {

QByteArray num(qint64 v)
{
    return QByteArray::number(v);
}

/** 28 schedule segments: the first of each day's four slots covers the day. */
QByteArray segments()
{
    QByteArray out;
    // There are 7 days of 4 segments each. Segment 4 is day 1, on and ending 23:59:59; segment 5
    // is day 1, off and ending 0:00:00.
    for (int i = 0; i < 28; ++i) {
        const int day = i / 4;
        const bool on = i % 4 == 0;
        out += "<segment id='" + num(i) + "' on='" + num(on) + "' begin_day='" + num(day) + "' end_day='" + num(day)
               + "' begin_hour='0' begin_minute='0' begin_second='0' begin_millisec='0' end_hour='"
               + (on ? "23" : "0") + "' end_minute='" + (on ? "59" : "0") + "' end_second='" + (on ? "59" : "0")
               + "' end_millisec='0' type='0' ></segment>\n";
    }
    return out;
}

/** Eight action lines: the given ids, then zeros. */
QByteArray actions(QList<int> values)
{
    // Only pads the list, so {1,2} gives 1,2,0,0,0,0,0,0, and more than eight ids are all written.
    while (values.size() < 8)
        values.append(0);
    QByteArray out;
    for (int v : values)
        out += "<action>" + num(v) + "</action>\n";
    return out;
}

/** The values that stand for the placeholders of the record files. */
struct SeedValues
{
    QMap<QByteArray, QByteArray> inline_; ///< {{key}} within a line
    QByteArray users;                     ///< the {{users}} lines
    int channels = 1;
};

/**
 * Fills in the placeholders of one record file:
 *  - {{key}} within a line: a value of the camera (name, mac, ip, id, ...),
 *    and {{cipher TEXT}}: TEXT as the password cipher gives it;
 *  - a line {{segments}}, {{actions 1,2}} or {{users}}: the lines they stand for;
 *  - the lines between {{each channel}} and {{end}}: once per channel, with
 *    {ch} the channel number.
 * A placeholder it does not know stays as it is.
 */
QByteArray expand(const QByteArray &text, const SeedValues &values)
{
    // Within lines; each cipher placeholder is enciphered once, so every
    // channel of a record carries the same text, as a device writes it.
    QByteArray filled;
    for (int at = 0;;) {
        const int open = text.indexOf("{{", at);
        const int close = open < 0 ? -1 : text.indexOf("}}", open);
        // With no closing "}}", the rest of the text, including an unclosed "{{", is copied as it
        // stands.
        if (close < 0) {
            filled += text.mid(at);
            break;
        }
        const QByteArray key = text.mid(open + 2, close - open - 2);
        filled += text.mid(at, open - at);
        if (values.inline_.contains(key))
            filled += values.inline_.value(key);
        else if (key.startsWith("cipher "))
            filled += encipherPassword(key.mid(7));
        else
            filled += text.mid(open, close + 2 - open); // a line placeholder, for the next pass
        at = close + 2;
    }

    QByteArray out;
    QByteArray block; // the lines of an {{each channel}} block
    bool inBlock = false;
    const QList<QByteArray> lines = filled.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        // Splitting text that ends in '\n' leaves one empty last element, and it is dropped here
        // so no extra line end is added.
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the text's final line end
        QByteArray expanded;
        // Lines are compared whole and untrimmed, so an indented placeholder line is copied
        // unchanged.
        if (line == "{{each channel}}") {
            inBlock = true;
            continue;
        } else if (line == "{{end}}" && inBlock) {
            // {ch} is the 0-based channel, so two channels write the block twice, with 0 and then
            // 1.
            for (int ch = 0; ch < values.channels; ++ch)
                out += QByteArray(block).replace("{ch}", num(ch));
            block.clear();
            inBlock = false;
            continue;
        } else if (line == "{{segments}}") {
            expanded = segments();
        } else if (line.startsWith("{{actions ") && line.endsWith("}}")) {
            QList<int> ids;
            // "{{actions 1,2}}" is 15 bytes, and mid(10, 3) is "1,2"; a non-numeric id becomes 0.
            for (const QByteArray &id : line.mid(10, line.size() - 12).split(','))
                ids.append(id.toInt());
            expanded = actions(ids);
        } else if (line == "{{users}}") {
            expanded = values.users;
        } else {
            expanded = line + '\n';
        }
        (inBlock ? block : out) += expanded;
    }
    return out;
}

} // namespace

const QList<RecordKind> &recordKinds()
{
    // The table is a function-local static, built once, so findRecordKind can return pointers to
    // its entries that stay valid.
    static const QList<RecordKind> kinds = {
        // devicemanage
        {"sysinfo", "devicemanage", "get", false},
        {"deviceinfo", "devicemanage", "get", true},
        {"deviceinfoxml", "devicemanage", "get", false},
        {"user", "devicemanage", "get", false},
        {"reboot_scheme", "devicemanage", "get", true},
        {"sysmodule", "devicemanage", "get", false},
        {"resource_monitor", "devicemanage", "get", false},
        // network
        {"time", "network", "get", true},
        {"net", "network", "get", true},
        {"ddns", "network", "get", true},
        {"eth", "network", "get", true},
        {"ntp", "network", "get", true},
        {"ftp", "network", "get", true},
        {"smtp", "network", "get", true},
        {"uart", "network", "get", true},
        {"alarm_center", "network", "get", true},
        {"nas", "network", "get", true},
        {"oem_eth", "network", "get", true},
        {"https", "network", "get", true},
        {"ipfilter", "network", "get", true},
        {"wifiap", "network", "get", true},
        {"wifista", "network", "get", true},
        {"onvif", "network", "get", true},
        {"rtsp", "network", "get", true},
        {"rtp", "network", "get", true},
        {"mobile", "network", "get", true},
        {"rtmp", "network", "get", true},
        {"rtmpex", "network", "get", true},
        {"hik", "network", "get", true},
        {"meari", "network", "get", true},
        {"onvifex", "network", "get", true},
        {"mobile_cuid", "network", "get", false},
        {"ftp_test", "network", "get", false},
        {"smtp_test", "network", "get", false},
        {"wifi_apconnect", "network", "get", false},
        {"wifi_scan", "network", "get", false},
        {"user_links", "network", "act", false},
        // media
        {"video", "media", "get", true},
        {"video_def", "media", "get", false},
        {"audio", "media", "get", true},
        {"osd", "media", "get", true},
        {"img", "media", "get", true},
        {"mask", "media", "get", true},
        {"roi", "media", "get", true},
        {"awb", "media", "get", true},
        {"ae", "media", "get", true},
        {"isp", "media", "get", true},
        {"stitch", "media", "get", true},
        {"fisheyemask", "media", "get", true},
        {"digitptz", "media", "get", true},
        // event
        {"motion", "event", "get", true},
        {"action", "event", "get", true},
        {"scheme", "event", "get", true},
        {"alarm_io", "event", "get", true},
        {"actscheme", "event", "get", true},
        {"alarm_do", "event", "get", true},
        {"shieldlinkage", "event", "get", true},
        {"alarm_voice_file_list", "event", "act", false},
        {"https_file_list", "event", "act", false},
        {"oem_file_list", "event", "act", false},
        // ai
        {"perimeter", "ai", "get", true},
        {"linecrossing", "ai", "get", true},
        {"perimeterintrusion", "ai", "get", true},
        {"face", "ai", "get", true},
        {"faceex", "ai", "get", true},
        {"workingstatus", "ai", "get", true},
        {"perimeter_def", "ai", "get", false},
        {"linecrossing_def", "ai", "get", false},
        {"perimeterintrusion_def", "ai", "get", false},
        {"face_def", "ai", "get", false},
        // ptz
        {"ptz", "ptz", "get", true},
        {"preset", "ptz", "get", false},
        {"tour", "ptz", "get", false},
        {"track", "ptz", "get", false},
        {"ptz_type", "ptz", "get", false},
        // storage
        {"sd", "storage", "get", false},
        {"nasinfo", "storage", "get", false},
        // ability
        {"sys_cap_all", "ability", "ability", false},
    };
    return kinds;
}

const RecordKind *findRecordKind(const QString &name)
{
    // A linear scan with exact, case-sensitive matching, which returns null for unknown names.
    for (const RecordKind &kind : recordKinds()) {
        if (name == QLatin1String(kind.name))
            return &kind;
    }
    return nullptr;
}

QByteArray encipherPassword(const QByteArray &plain)
{
    if (plain.isEmpty())
        return QByteArray();
    // The output buffer is zero-filled at twice the input length plus one, and its text is read up
    // to the first NUL.
    std::vector<char> out(size_t(plain.size()) * 2 + 1, 0);
    uint32_t len = 0;
    // Failure gives the same empty result as empty input.
    if (PwEncodeText(plain.constData(), uint32_t(plain.size()), out.data(), uint32_t(out.size()), &len) != 0)
        return QByteArray();
    return QByteArray(out.data());
}

bool decipherPassword(const QByteArray &text, QByteArray *plain)
{
    plain->clear();
    // Empty text is a successful decode to an empty password, while a library failure returns
    // false with plain left empty.
    if (text.isEmpty())
        return true;
    std::vector<char> out(size_t(text.size()) * 2 + 1, 0);
    uint32_t len = 0;
    if (PwDecodeText(text.constData(), uint32_t(text.size()), out.data(), uint32_t(out.size()), &len) != 0)
        return false;
    *plain = QByteArray(out.data());
    return true;
}

QMap<QString, QByteArray> seedRecords(const Options &o)
{
    SeedValues values;
    // Channel counts below 1 are treated as 1.
    values.channels = o.channels < 1 ? 1 : o.channels;
    const QByteArray mac = o.macAddress.toUtf8();
    const QByteArray id = o.deviceId.toUtf8();
    values.inline_ = {
        {"name", o.deviceName.toUtf8()},
        {"mac", mac},
        {"mac upper dashed", mac.toUpper().replace(':', '-')},
        {"serial", o.serial.toUtf8()},
        {"id", id},
        {"id lower", id.toLower()},
        {"ip", o.ipAddress.toUtf8()},
        {"version", "V5.6.2 build 240312"},
        {"channels", num(values.channels)},
    };
    // At most the first eight accounts are listed; the first gets group 0 and the rest group 1.
    for (int i = 0; i < o.accounts.size() && i < 8; ++i) {
        values.users += "<user id='" + num(i) + "' name='" + o.accounts[i].user.toUtf8() + "' groupid='"
                        + num(i == 0 ? 0 : 1) + "' used='1' />\n";
    }

    // One file per record (records/<name>.xml), as the device sends it.
    QMap<QString, QByteArray> records;
    for (const RecordFile &file : recordFiles())
        records.insert(QString::fromLatin1(file.name), expand(QByteArray(file.text), values));
    return records;
}

QMap<QString, QByteArray> seedFiles()
{
    QMap<QString, QByteArray> files;
    QByteArray log;
    // With i below 40, the minute field 10 + i % 50 runs from 10 to 49, padded to two digits.
    for (int i = 0; i < 40; ++i)
        log += "2026-03-14 09:" + QByteArray::number(10 + i % 50).rightJustified(2, '0') + ":00 event " + num(i)
               + " motion detected on channel 0\n";
    files.insert(QStringLiteral("syslog.txt"), log);
    QByteArray config(4096, '\0');
    for (int i = 0; i < config.size(); ++i)
        config[i] = char((i * 31 + 7) & 0xff);
    files.insert(QStringLiteral("config.dat"), config);
    return files;
}

} // namespace camsim
