// Every record kind of the library's list decoded from any reply, into a
// block of exactly the record's size, into smaller ones and into larger
// ones. The input's first line names the kind (its codec class; another
// name picks a kind by its hash), the next three bytes are the channel, the
// stream and the size of the smaller block, the rest is the reply.
// Properties: the result is one a get knows; a smaller block receives the
// same bytes as the whole record or none; nothing is written past the
// record; a decoded record writes a well-formed body whose round trip
// settles (round_trip.h).

#include "fuzz_support.h"
#include "record_kinds.h"
#include "round_trip.h"

#include <orknet/orknet_codes.h>

using namespace ZARIRI;
using fuzz::ExactBuffer;

namespace {

constexpr uint8_t kFill = 0xA5;

using DecodeCall = int32_t (CBaseParam::*)(const KELVOR::CHXml &, void *, uint32_t, uint32_t, uint32_t, uint32_t);

/** Decodes into the whole record, a smaller block and a larger one; returns the whole record's result. */
int32_t checkBlocks(CBaseParam &codec, DecodeCall decode, const KELVOR::CHXml &document,
                    const Params::RecordLayout &layout, uint32_t smaller, uint32_t channel, uint32_t stream,
                    ExactBuffer &whole)
{
    // A block too small for a field does not receive it: its bytes stay as
    // they were (cleared first by the tables that clear).
    const uint32_t size = layout.size;
    const uint8_t untouched = (layout.options & Params::kClearFirst) ? 0 : kFill;
    const int32_t result = (codec.*decode)(document, whole.data(), size, channel, stream, 0);
    FUZZ_CHECK(result == ORKNET_OK || result == ORKNET_ERR_FAILED || result == ORKNET_DEV_NO_RECORD,
               "decode gives %d", result);

    ExactBuffer part(smaller, kFill);
    const int32_t partResult = (codec.*decode)(document, part.data(), smaller, channel, stream, 0);
    FUZZ_CHECK(partResult == result, "a block of %u bytes gives %d, the record %d", smaller, partResult, result);
    for (uint32_t i = 0; i < smaller; ++i)
        FUZZ_CHECK(part.data()[i] == whole.data()[i] || part.data()[i] == untouched,
                   "byte %u of a %u-byte block is neither the record's nor untouched", i, smaller);

    const uint32_t larger = size + 32;
    ExactBuffer extra(larger, kFill);
    (codec.*decode)(document, extra.data(), larger, channel, stream, 0);
    for (uint32_t i = 0; i < larger; ++i) {
        if (i < size)
            FUZZ_CHECK(extra.data()[i] == whole.data()[i], "byte %u differs in a larger block", i);
        else
            FUZZ_CHECK(extra.data()[i] == kFill, "byte %u written past the %u-byte record", i, size);
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::KindInput input = fuzz::kindInput(data, size, 3);
    if (!input.kind)
        return 0;
    const fuzz::RecordKind &kind = *input.kind;
    const Params::RecordLayout &layout = *kind.layout;
    const uint32_t channel = input.arguments[0];
    const uint32_t stream = input.arguments[1];
    const uint32_t smaller = uint32_t(uint64_t(layout.size) * input.arguments[2] / 256);
    const QByteArray text(reinterpret_cast<const char *>(input.rest), int(input.restSize));

    KELVOR::CHXml document;
    document.ParseText(text);
    const std::unique_ptr<CBaseParam> codec = fuzz::codecOf(kind);

    ExactBuffer record(layout.size, kFill);
    const int32_t result =
        checkBlocks(*codec, &CBaseParam::Decode, document, layout, smaller, channel, stream, record);
    ExactBuffer extended(layout.size, kFill);
    const int32_t extendedResult =
        checkBlocks(*codec, &CBaseParam::DecodeV2, document, layout, smaller, channel, stream, extended);
    FUZZ_CHECK(!kind.extended.empty() || extendedResult == ORKNET_ERR_FAILED,
               "a kind without an extended read decoded one");

    if (result != ORKNET_OK || layout.encodeKind != Params::EncodeKind::Body)
        return 0;
    QByteArray body;
    FUZZ_CHECK(codec->Encode(record.data(), body, channel, stream) == ORKNET_OK, "a decoded record does not encode");
    fuzz::checkStable(fuzz::codecCalls(*codec, layout.size, channel, stream), body);
    return 0;
}
