// orknet-fuzz-seeds DIR: writes the seed corpus of every fuzz target below
// DIR (one folder per target) and the dictionary DIR/orknet.dict, from the
// simulator's records and the library's record tables, so that the seeds
// follow the records as they are added. Run by scripts/fuzz before fuzzing
// and by the replay tests of the ordinary build.

#include "documents.h"
#include "record_kinds.h"
#include "search_datagrams.h"

#include "core_base/xml/chxml.h"
#include "discovery/datagram.h"
#include "params/codec.h"
#include "connection/cgi.h"
#include "connection/stream_header.h"
#include "session/device_message.h"
#include "session/upload_obj.h"

#include <camsim/simulator.h>
#include <pwencrypt.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>
#include <random>
#include <set>
#include <string>

using namespace ZARIRI;
using namespace ZARIRI::Params;

namespace {

// Each seed goes to root/target/ under the hex SHA-1 of its bytes, so equal seeds land on one file
// and a rerun overwrites files instead of adding new ones. A failed write sets m_failed, and it
// stays set for later calls.
class SeedWriter
{
public:
    explicit SeedWriter(const QString &root) : m_root(root) {}

    /** Writes @p bytes as a seed of @p target, named by its content. */
    bool add(const char *target, const QByteArray &bytes)
    {
        const QString folder = m_root + QLatin1Char('/') + QLatin1String(target);
        const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        QFile file(folder + QLatin1Char('/') + name);
        // The checks run in order and stop at the first failure: the folder is made on every call,
        // the file is opened only if that worked, and a short write also counts as failure.
        // Opening WriteOnly truncates a file already there.
        if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            m_failed = true;
            return false;
        }
        ++m_count;
        return true;
    }
    // Counts every successful add, so a seed written twice with the same content counts twice
    // while only one file exists.
    int count() const { return m_count; }
    bool failed() const { return m_failed; }

private:
    QString m_root;
    int m_count = 0;
    bool m_failed = false;
};

/** Plausible values with a fixed sequence, so that seeds are the same on every run. */
fuzz::DocumentChoices plausibleChoices(std::mt19937 &random, uint32_t channel, uint32_t stream)
{
    // Both lambdas capture the generator by reference, so the choices must not outlive it. Every
    // document built from them draws from the same sequence, so the order of calls in main fixes
    // every seed.
    fuzz::DocumentChoices choices;
    choices.channel = channel;
    choices.stream = stream;
    // A bound of zero gives zero rather than a division by zero.
    choices.below = [&random](uint32_t bound) { return bound ? uint32_t(random() % bound) : 0; };
    choices.value = [&random](const Field &field) { return fuzz::plausibleValue(field, uint32_t(random())); };
    return choices;
}

// With a null lengthHeader the reply has no length line. Otherwise that header name carries
// body.size(): for a 30-byte body and "Content-Length" the line is "Content-Length: 30". The blank
// line ends the header block before the body.
QByteArray httpReply(const QByteArray &body, const char *lengthHeader)
{
    QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n";
    if (lengthHeader)
        reply += QByteArray(lengthHeader) + ": " + QByteArray::number(body.size()) + "\r\n";
    return reply + "\r\n" + body;
}

/** "root/code root/<first> root/<first>/<second>" for the first element names of @p document. */
QByteArray pathsOf(const QByteArray &document)
{
    // The name must follow '<' directly and start with a letter or underscore, so "</x" and
    // "<?xml" never match.
    static const QRegularExpression tag(QStringLiteral("<([A-Za-z_][A-Za-z0-9_]*)"));
    QList<QByteArray> names;
    auto it = tag.globalMatch(QString::fromUtf8(document));
    // Up to four distinct names other than root and code are collected, but only the first two are
    // used. For "<root><code>0</code><net><ip/></net></root>" the result is "root/code root/net
    // net root/net/ip ip".
    while (it.hasNext() && names.size() < 4) {
        const QByteArray name = it.next().captured(1).toUtf8();
        if (name != "root" && name != "code" && !names.contains(name))
            names.append(name);
    }
    QByteArray paths = "root/code";
    if (!names.isEmpty())
        paths += " root/" + names[0] + " " + names[0];
    if (names.size() > 1)
        paths += " root/" + names[0] + "/" + names[1] + " " + names[1];
    return paths;
}

QByteArray searchText()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MulticastInfoCommand DeviceId='IPC0001234' "
           "DeviceName='IPCamera' SN='SN2024A0001234' SoftwareVer='V5.6.2' MachineType='IPC' HttpPort='80' "
           "DeviceType='1' Port='5000' UpdatePort='5001' DeviceIp='192.168.1.64' Gateway='192.168.1.1' "
           "Submask='255.255.255.0' DNS1='8.8.8.8' DNS2='1.1.1.1' DHCP1='0' DHCP2='1' "
           "MacAddress='00:1a:2b:3c:4d:5e' OriginMacAddress='00:1a:2b:3c:4d:5f' FactoryFlag='0' "
           "AllSubNetOnvif='1' MachineInfo='IPC-B2540' RunningTime='0x15180' AFVer='AF1.2\tbeta' ExternalType='0' "
           "PtzTypeName='none' FaceType='1' ChannelNum='2' InnerVideoIn='1' IsStitchMode='0' Nic='1' "
           "WebOEMType='0' />\n";
}

// The encoded StreamHeader is followed by value in four bytes, least significant first; 25 gives
// 0x19 0x00 0x00 0x00.
QByteArray deviceMessage(uint16_t command, int32_t result, uint32_t value)
{
    StreamHeader header;
    header.command = command;
    header.result = result;
    const StreamHeader::Bytes bytes = header.encode();
    QByteArray out(bytes.data(), int(bytes.size()));
    for (int i = 0; i < 4; ++i)
        out += char(value >> (8 * i));
    return out;
}

// ---- the dictionary ---------------------------------------------------------

class Dictionary
{
public:
    // Empty tokens and tokens over 64 bytes are dropped. The set removes repeats and keeps the
    // tokens sorted, so the file comes out the same on every run.
    void add(const QByteArray &token)
    {
        if (!token.isEmpty() && token.size() <= 64)
            m_tokens.insert(token.toStdString());
    }
    // Each '/'-separated step is added bare, as an opening tag start, as a closing tag and as an
    // attribute start. "root/p3" gives "root", "<root", "</root>", " root='" and the same four for
    // p3.
    void addName(const QByteArray &name)
    {
        for (const QByteArray &step : name.split('/')) {
            add(step);
            add("<" + step);
            add("</" + step + ">");
            add(" " + step + "='");
        }
    }
    void addElements(Span<Element> elements)
    {
        for (const Element &element : elements) {
            addName(element.name ? element.name : "");
            if (element.path)
                addName(element.path);
            for (const char *name : {element.idAttr, element.idAttr2})
                if (name)
                    addName(name);
            for (const Field &field : element.fields) {
                for (const char *name : {field.attr, field.setAttr})
                    if (name)
                        addName(name);
            }
            // The recursion reaches nested children at any depth, so names used only inside
            // repeated entries are included too.
            addElements(element.children);
        }
    }
    // Each token is one quoted line. Quotes and backslashes get a backslash, and bytes outside
    // printable ASCII become \x with two lowercase hex digits, so a tab is written as \x09. Only a
    // failure to open the file is reported.
    bool write(const QString &path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        for (const std::string &token : m_tokens) {
            QByteArray line = "\"";
            for (unsigned char c : token) {
                if (c == '"' || c == '\\')
                    line += '\\' + QByteArray(1, char(c));
                else if (c < 0x20 || c > 0x7E)
                    line += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
                else
                    line += char(c);
            }
            file.write(line + "\"\n");
        }
        return true;
    }

private:
    std::set<std::string> m_tokens;
};

} // namespace

int main(int argc, char **argv)
{
    // Exit codes: 2 for wrong usage, 1 when any seed or the dictionary could not be written, 0
    // otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: orknet-fuzz-seeds DIR\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    SeedWriter seeds(root);
    Dictionary dictionary;
    // A fixed seed makes the generator, and so every random seed and its file name, repeat from
    // run to run.
    std::mt19937 random(20240601);
    camsim::Simulator simulator; // not started: only its seeded records are read

    // CGI replies and XML documents: every record the simulator keeps.
    const QByteArray auth = "<?xml version=\"1.0\" encoding=\"utf-8\"?><root><code>0</code><authid>a1b2c3</authid></root>";
    // Each fixed reply is written twice: plain without a length line, and percent-encoded with a
    // Content-Length.
    for (const QByteArray &body : {auth, QByteArray("<root><code>532379</code></root>")}) {
        seeds.add("cgi_reply", httpReply(body, nullptr));
        seeds.add("cgi_reply", httpReply(Cgi::percentEncode(body), "Content-Length"));
    }
    for (const QString &name : simulator.recordNames()) {
        const QByteArray body = simulator.record(name);
        seeds.add("cgi_reply", httpReply(body, "Content-Length"));
        // This draw from the generator picks the lowercase header name or no length line.
        seeds.add("cgi_reply", httpReply(body, (random() & 1) ? "content-length" : nullptr));
        // An xml seed is a first line of paths built from the document's own element names, then
        // the document itself.
        seeds.add("xml", pathsOf(body) + "\n" + body);
    }

    // Record kinds: their simulator records and documents built from their tables.
    for (const RecordKind *each : fuzz::recordKinds()) {
        const RecordKind &kind = *each;
        dictionary.addElements(kind.elements);
        dictionary.addElements(kind.extended);
        QList<QByteArray> documents;
        for (const std::string &name : fuzz::simulatorRecords(kind)) {
            const QByteArray body = simulator.record(QString::fromStdString(name));
            if (!body.isEmpty())
                documents.append(body);
        }
        // Two documents per table, for channel 0 and 1, each with the stream equal to the channel.
        // The extended table adds its own only when it is not empty.
        for (uint32_t channel = 0; channel < 2; ++channel) {
            auto choices = plausibleChoices(random, channel, channel);
            documents.append(fuzz::replyDocument(kind.elements, choices));
            if (!kind.extended.empty())
                documents.append(fuzz::replyDocument(kind.extended, choices));
        }
        const std::unique_ptr<CBaseParam> codec = fuzz::codecOf(kind);
        for (const QByteArray &document : documents) {
            const QByteArray head = QByteArray(kind.name) + "\n";
            // A records seed is the kind's name line, three fixed bytes, then the document.
            seeds.add("records", head + QByteArray("\0\0\x80", 3) + document);
            seeds.add("xml", pathsOf(document) + "\n" + document);
            KELVOR::CHXml parsed;
            parsed.ParseText(document);
            QByteArray record(int(kind.size), '\0');
            // The record starts zeroed and the result is ignored, so whatever the decode leaves
            // out stays zero in the encode seed. The two zero bytes after the name line give
            // channel 0 and stream 0.
            codec->Decode(parsed, record.data(), kind.size, 0, 0, 0);
            seeds.add("encode", head + QByteArray(2, '\0') + record);
        }
    }

    // Search replies: as received, and texts to be sent both ways.
    const QByteArray deviceXml = simulator.record(QStringLiteral("deviceinfoxml"));
    // The device-info record is skipped when the simulator has none. The first byte of a
    // search_reply seed is 0x01 before the raw text, or zero before a datagram built with each of
    // the two flags.
    for (const QByteArray &text : {searchText(), deviceXml}) {
        if (text.isEmpty())
            continue;
        seeds.add("search_reply", "\x01" + text);
        seeds.add("search_reply", QByteArray(1, '\0') + fuzz::searchReplyDatagram(text, false));
        seeds.add("search_reply", QByteArray(1, '\0') + fuzz::searchReplyDatagram(text, true));
    }
    // The attribute names of searchText, so the dictionary holds the search reply's vocabulary.
    for (const char *name : {"MulticastInfoCommand", "DeviceId", "DeviceName", "SN", "SoftwareVer", "MachineType",
                             "HttpPort", "DeviceType", "Port", "UpdatePort", "DeviceIp", "Gateway", "Submask", "DNS1",
                             "DNS2", "DHCP1", "DHCP2", "MacAddress", "OriginMacAddress", "FactoryFlag",
                             "AllSubNetOnvif", "MachineInfo", "RunningTime", "AFVer", "ExternalType", "PtzTypeName",
                             "FaceType", "ChannelNum", "InnerVideoIn", "IsStitchMode", "Nic", "WebOEMType"})
        dictionary.addName(name);

    // Update and talk messages: progress, finish, a refusal, a cut tail.
    using namespace UpdateProtocol;
    QByteArray messages;
    // Progress at 0, 25, 50, 75 and 100 makes five messages before the finish. Sixteen 0x07 bytes
    // follow as a trailing tail.
    for (uint32_t value = 0; value <= 100; value += 25)
        messages += deviceMessage(kCmdDeviceProgress, 0, value);
    messages += deviceMessage(kCmdFinished, 0, 0);
    seeds.add("stream_queue", messages + QByteArray(16, '\x07'));
    // A prepare, a progress carrying a failure result, a progress cut to its first 13 bytes, then
    // eight 0x31 bytes.
    seeds.add("stream_queue", deviceMessage(kCmdPrepare, 0, 0) + deviceMessage(kCmdDeviceProgress, ORKNET_ERR_FAILED, 3)
                                  + deviceMessage(kCmdDeviceProgress, 0, 9).left(13) + QByteArray(8, '\x31'));

    // The cipher entries: enciphered passwords and datagram texts, with choices at the end.
    for (const QByteArray &plain : {QByteArray("admin"), QByteArray("p@ss w0rd & <more>"), QByteArray(40, 'x')}) {
        // Three seeds per text: the enciphered text, the plain text, and a datagram with its first
        // kDatagramOverhead bytes removed, each followed by its own choice bytes.
        const QByteArray cipher = EncipherText(plain);
        seeds.add("cipher", cipher + QByteArray("\x10\x00", 2));
        seeds.add("cipher", plain + QByteArray("\x02\x00", 2));
        seeds.add("cipher", fuzz::searchReplyDatagram(plain, true).mid(kDatagramOverhead) + QByteArray("\x20\x01\x11\x05", 4));
    }

    // The synthetic tables of the engine draw everything from bytes.
    for (int i = 0; i < 16; ++i) {
        // random() % 600 is 0 to 599, so each blob is 64 to 663 bytes long.
        QByteArray bytes(64 + int(random() % 600), '\0');
        for (char &c : bytes)
            c = char(random());
        seeds.add("engine", bytes);
    }

    // Tokens of the texts every target reads.
    for (const char *token :
         {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<root>", "</root>", "<root/>", "<code>", "</code>", "<authid>",
          "='", "' />", "'/>", "' >", "<![CDATA[", "]]>", "<!--", "-->", "&amp;", "&lt;", "&gt;", "&apos;", "&quot;",
          "&#x", "&#", "<segment", "<action>", "</action>", " ch='", " id='", " stream='", "HTTP/1.1 200 OK\r\n",
          "Content-Length: ", "content-length:", "\r\n\r\n", "\r\n", "%3C", "%25", "0x", "532229", "532379",
          "4294967295", "-2147483648", "255.255.255.255", "00:1a:2b:3c:4d:5e", "00-1A-2B-3C-4D-5E", "/", "root/"})
        dictionary.add(token);

    // Seed failures are checked only after every seed was tried. When a seed failed, the
    // dictionary is not written at all.
    if (seeds.failed() || !dictionary.write(root + QStringLiteral("/orknet.dict"))) {
        std::fprintf(stderr, "orknet-fuzz-seeds: cannot write below %s\n", argv[1]);
        return 1;
    }
    // The count includes repeated seeds that share one file.
    std::printf("%d seeds and a dictionary in %s\n", seeds.count(), argv[1]);
    return 0;
}
