#ifndef ORKNET_PARAMS_STREAM_URL_H
#define ORKNET_PARAMS_STREAM_URL_H

// Publishing addresses of the form "scheme://server:port/application/stream"
// that a record keeps as one text while the device sends and takes its parts
// as separate attributes (the RTMP table, for one).

#include "params/layout.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace ZARIRI {
namespace Params {

/** The parts of a publishing address. */
struct StreamUrl
{
    QByteArray server;
    uint32_t port = 0;
    QByteArray application;
    QByteArray stream;
};

/** Characters of the scheme the device's addresses begin with ("rtmp://"). */
inline constexpr std::size_t kStreamUrlSchemeLength = 7;

/**
 * Splits the text at @p text (at most @p maxLen bytes, up to its first zero
 * byte) after its scheme: the server runs to the first ":" or "/", the port
 * (decimal) from ":" to the next "/", the application to the next "/", and
 * the stream id is the rest, "/" included. A part the text lacks is empty
 * (port 0); a text shorter than its scheme gives no parts at all. Nothing
 * beyond the text is read.
 */
StreamUrl SplitStreamUrl(const char *text, std::size_t maxLen);

/** "rtmp://server:port/application/stream". */
QByteArray JoinStreamUrl(const StreamUrl &url);

/**
 * The RTMP address table: a reply's `url` node (serverip, port, appname and
 * the stream id as the `streamid` attribute, or with a stream argument other
 * than 0 as the text of a `streamid` child) joined into one text of at most
 * 255 characters; a body writes the entry's text split again, as
 * "<url ch='0' streamtype='INDEX' serverip='..' port='..' appname='..' streamid='..'></url>",
 * the stream id as a CDATA child instead with a stream argument other than 0.
 */
extern const EntryCodec kRtmpUrlCodec;

} // namespace Params
} // namespace ZARIRI

#endif
