// Every record kind of the library's registry decoded from any reply, into a
// block of exactly the record's size, into smaller ones and into a larger
// one. The input's first line names the kind (its codec class; another name
// picks a kind by its hash), the next three bytes are the channel, the
// stream and the size of the smaller block, the rest is the reply.
// Properties: the result is one a get knows; a smaller block receives the
// record's bytes or none (its bytes stay as they were, or zero where an
// entry is cleared; a list's count at most the record's, as it counts the
// entries the block holds); nothing is written past the record (past the block,
// for the lists as long as the caller's buffer); a decoded record writes a
// well-formed body whose round trip settles (round_trip.h).

#include "fuzz_support.h"
#include "record_kinds.h"
#include "round_trip.h"

#include <orknet/orknet_codes.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace ZARIRI;
using fuzz::ExactBuffer;

namespace {

constexpr uint8_t kFill = 0xA5;
constexpr uint32_t kFillWord = 0xA5A5A5A5u;

uint32_t readU32(const uint8_t *at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

using DecodeCall = int32_t (CBaseParam::*)(const KELVOR::CHXml &, void *, uint32_t, uint32_t, uint32_t, uint32_t);

/** Decodes into the whole record, a smaller block and a larger one; returns the whole record's result. */
int32_t checkBlocks(CBaseParam &codec, DecodeCall decode, Params::Span<Params::Element> elements,
                    const KELVOR::CHXml &document, uint32_t size, uint32_t smaller, uint32_t channel, uint32_t stream,
                    ExactBuffer &whole)
{
    const int32_t result = (codec.*decode)(document, whole.data(), size, channel, stream, 0);
    FUZZ_CHECK(result == ORKNET_OK || result == ORKNET_ERR_FAILED || result == ORKNET_DEV_NO_RECORD,
               "decode gives %d", result);

    ExactBuffer part(smaller, kFill);
    const int32_t partResult = (codec.*decode)(document, part.data(), smaller, channel, stream, 0);
    FUZZ_CHECK(partResult == result, "a block of %u bytes gives %d, the record %d", smaller, partResult, result);
    // The count of a list counts the entries the block holds: at most the record's.
    std::vector<uint16_t> counts;
    for (const Params::Element &e : elements) {
        if (e.repeated() && e.countAt != Params::kNoCount && e.countAt + 4u <= smaller)
            counts.push_back(e.countAt);
    }
    for (const uint16_t at : counts) {
        if (readU32(part.data() + at) != kFillWord)
            FUZZ_CHECK(readU32(part.data() + at) <= readU32(whole.data() + at), "the count at %u exceeds the record's",
                       unsigned(at));
    }
    for (uint32_t i = 0; i < smaller; ++i) {
        const bool inCount = std::any_of(counts.begin(), counts.end(), [i](uint16_t at) { return i >= at && i < at + 4u; });
        FUZZ_CHECK(inCount || part.data()[i] == whole.data()[i] || part.data()[i] == kFill || part.data()[i] == 0,
                   "byte %u of a %u-byte block is neither the record's nor untouched", i, smaller);
    }

    // A list as long as the caller's buffer fills a larger one further.
    const bool open = fuzz::anyElement(elements, [](const Params::Element &e) { return e.repeated() && e.count == 0; });
    const uint32_t larger = size + 32;
    ExactBuffer extra(larger, kFill);
    (codec.*decode)(document, extra.data(), larger, channel, stream, 0);
    for (uint32_t i = 0; i < larger && !open; ++i) {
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
    const Params::RecordKind &kind = *input.kind;
    const uint32_t channel = input.arguments[0];
    const uint32_t stream = input.arguments[1];
    const uint32_t smaller = uint32_t(uint64_t(kind.size) * input.arguments[2] / 256);
    const QByteArray text(reinterpret_cast<const char *>(input.rest), int(input.restSize));

    KELVOR::CHXml document;
    document.ParseText(text);
    const std::unique_ptr<CBaseParam> codec = fuzz::codecOf(kind);

    ExactBuffer record(kind.size, kFill);
    const int32_t result = checkBlocks(*codec, &CBaseParam::Decode, kind.elements, document, kind.size, smaller,
                                       channel, stream, record);
    ExactBuffer extended(kind.size, kFill);
    const int32_t extendedResult = checkBlocks(*codec, &CBaseParam::DecodeV2, kind.extended, document, kind.size,
                                               smaller, channel, stream, extended);
    FUZZ_CHECK(!kind.extended.empty() || extendedResult == ORKNET_ERR_FAILED,
               "a kind without an extended read decoded one");

    if (result != ORKNET_OK || kind.encode != Params::Encode::Body)
        return 0;
    QByteArray body;
    const int32_t encoded = codec->Encode(record.data(), body, channel, stream);
    if (encoded == ORKNET_ERR_FAILED && fuzz::writesStreamEntry(kind))
        return 0; // the stream argument names an entry the record lacks
    FUZZ_CHECK(encoded == ORKNET_OK, "a decoded record does not encode (%d)", encoded);
    fuzz::checkStable(fuzz::codecCalls(*codec, kind.size, channel, stream), body);
    return 0;
}
