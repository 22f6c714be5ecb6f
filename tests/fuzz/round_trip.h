#ifndef ORKNET_TESTS_FUZZ_ROUND_TRIP_H
#define ORKNET_TESTS_FUZZ_ROUND_TRIP_H

// The properties every record codec keeps between its two directions: a body
// it writes is well-formed XML under a root element "root", and reading a
// body into a zeroed record and writing that record again reaches a body
// that the same round trip gives back unchanged.

#include "fuzz_support.h"

#include "core_base/xml/chxml.h"
#include "params/base_param.h"

#include <orknet/orknet_codes.h>

#include <QByteArray>

#include <functional>

namespace fuzz {

struct CodecCalls
{
    uint32_t size; ///< the record's size
    std::function<int32_t(const KELVOR::CHXml &, void *, uint32_t)> decode;
    std::function<int32_t(const void *, QByteArray &)> encode;
};

/** The calls of @p codec with the channel word halves of one get or set. */
inline CodecCalls codecCalls(ZARIRI::CBaseParam &codec, uint32_t size, uint32_t channel, uint32_t stream)
{
    return {size,
            [&codec, channel, stream](const KELVOR::CHXml &doc, void *out, uint32_t n) {
                return codec.Decode(doc, out, n, channel, stream, 0);
            },
            [&codec, channel, stream](const void *in, QByteArray &body) {
                return codec.Encode(in, body, channel, stream);
            }};
}

inline QByteArray shown(const QByteArray &body)
{
    return body.left(600).replace('\0', "\\0");
}

inline void checkWellFormed(const QByteArray &body)
{
    KELVOR::CHXml document;
    FUZZ_CHECK(document.ParseText(body), "the written body is not XML:\n%s", shown(body).constData());
    FUZZ_CHECK(document.SelectElement("root") != nullptr, "the written body has no root element 'root':\n%s",
               shown(body).constData());
}

/** Reads @p body into a zeroed record and writes that record. */
inline QByteArray roundTrip(const CodecCalls &codec, const QByteArray &body)
{
    KELVOR::CHXml document;
    document.ParseText(body);
    ExactBuffer record(codec.size, 0);
    codec.decode(document, record.data(), codec.size);
    QByteArray out;
    const int32_t result = codec.encode(record.data(), out);
    FUZZ_CHECK(result == ORKNET_OK, "writing a record read from a written body gives %d", result);
    checkWellFormed(out);
    return out;
}

/** @p body was written by @p codec: it is well-formed and its round trip settles. */
inline void checkStable(const CodecCalls &codec, const QByteArray &body)
{
    checkWellFormed(body);
    const QByteArray once = roundTrip(codec, body);
    const QByteArray twice = roundTrip(codec, once);
    FUZZ_CHECK(once == twice, "the round trip does not settle:\n%s\n-- then --\n%s", shown(once).constData(),
               shown(twice).constData());
}

} // namespace fuzz

#endif
