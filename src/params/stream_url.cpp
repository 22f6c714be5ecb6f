/*
 * Converts RTMP publishing addresses between the single text a record keeps and the separate
 * attributes a device reply or request body carries. decodeRtmpUrl reads the parts from a url
 * node, joins them with JoinStreamUrl and copies the result into the entry; encodeRtmpUrl splits
 * the entry's text with SplitStreamUrl and writes a url element. The stream argument decides, in
 * both directions, whether the stream id is an attribute or a child element. The two functions are
 * bound together as kRtmpUrlCodec.
 */
#include "params/stream_url.h"

#include "core_base/xml/chxml.h"
#include "fields/value.h"
#include "fields/wire.h"

#include <algorithm>
#include <cstring>

namespace ZARIRI {
namespace Params {

namespace {

using KELVOR::CHXml;

/** Room of a ParamRtmpUrl's text. */
constexpr uint32_t kRtmpUrlRoom = 256;

/** The index of the first of @p stops at or after @p from in @p text, or text.size(). */
int findAny(const QByteArray &text, int from, const char *stops)
{
    for (int i = from; i < text.size(); ++i) {
        // Any character of stops ends the scan; callers build the text from a strnlen length, so
        // it holds no zero byte that would also match.
        if (std::strchr(stops, text[i]))
            return i;
    }
    return text.size();
}

void decodeRtmpUrl(const KELVOR::CHXmlElement *node, uint8_t *entry, uint32_t room, const Arguments &args)
{
    StreamUrl url;
    url.server = CHXml::ElementAttribute(node, "serverip");
    url.port = uint32_t(Fields::ReadUnsigned(CHXml::ElementAttribute(node, "port")));
    url.application = CHXml::ElementAttribute(node, "appname");
    if (args.stream) {
        url.stream = CHXml::ElementText(CHXml::ChildElement(node, "streamid"));
    } else {
        url.stream = CHXml::ElementAttribute(node, "streamid");
    }
    Fields::CopyBounded(reinterpret_cast<char *>(entry), JoinStreamUrl(url).constData(),
                        std::min(room, kRtmpUrlRoom));
}

bool encodeRtmpUrl(QByteArray &body, const uint8_t *entry, const Arguments &args)
{
    // The split reads at most 256 bytes of the entry, whatever room the decode side was given.
    const StreamUrl url = SplitStreamUrl(reinterpret_cast<const char *>(entry), kRtmpUrlRoom);
    // The channel attribute is always written as 0; streamtype carries the index argument.
    body.append("<url ch='0' streamtype='").append(QByteArray::number(args.index)).append("' serverip='");
    Fields::AppendAttributeValue(body, url.server);
    body.append("' port='").append(QByteArray::number(url.port)).append("' appname='");
    Fields::AppendAttributeValue(body, url.application);
    if (args.stream) {
        body.append("'><streamid>");
        Fields::AppendCData(body, url.stream);
        body.append("</streamid>");
    } else {
        body.append("' streamid='");
        Fields::AppendAttributeValue(body, url.stream);
        body.append("'>");
    }
    body.append("</url>");
    return true;
}

} // namespace

StreamUrl SplitStreamUrl(const char *text, std::size_t maxLen)
{
    StreamUrl url;
    const std::size_t length = text ? strnlen(text, maxLen) : 0;
    if (length <= kStreamUrlSchemeLength)
        return url;
    // The first seven characters are skipped, not compared, so any scheme of that length is
    // accepted.
    const QByteArray rest(text + kStreamUrlSchemeLength, int(length - kStreamUrlSchemeLength));
    int at = findAny(rest, 0, ":/");
    url.server = rest.left(at);
    if (at < rest.size() && rest[at] == ':') {
        const int end = findAny(rest, at + 1, "/");
        url.port = uint32_t(Fields::ReadUnsigned(rest.mid(at + 1, end - at - 1), 10));
        at = end;
    }
    if (at >= rest.size())
        return url;
    const int end = findAny(rest, at + 1, "/");
    url.application = rest.mid(at + 1, end - at - 1);
    if (end < rest.size())
        url.stream = rest.mid(end + 1);
    return url;
}

QByteArray JoinStreamUrl(const StreamUrl &url)
{
    return "rtmp://" + url.server + ':' + QByteArray::number(url.port) + '/' + url.application + '/' + url.stream;
}

const EntryCodec kRtmpUrlCodec{decodeRtmpUrl, encodeRtmpUrl};

} // namespace Params
} // namespace ZARIRI
