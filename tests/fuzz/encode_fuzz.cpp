// Every record kind of the library's registry written from any record the
// caller may hand in: texts without terminator, any number in any field.
// The input's first line names the kind (as in records_fuzz.cpp), the next
// two bytes are the channel and the stream, the rest fills the record (zeros
// after the input's end); the record lies in a block of exactly its size.
// Properties: the result is what the kind's write gives (a body, an empty
// body, or a refusal that leaves the body as it was); the record is not
// changed; the same record writes the same body; the body is well-formed and
// its round trip settles.

#include "fuzz_support.h"
#include "record_kinds.h"
#include "round_trip.h"

#include <orknet/orknet_codes.h>

#include <algorithm>

using namespace ZARIRI;
using fuzz::ExactBuffer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::KindInput input = fuzz::kindInput(data, size, 2);
    if (!input.kind)
        return 0;
    const Params::RecordKind &kind = *input.kind;
    const uint32_t channel = input.arguments[0];
    const uint32_t stream = input.arguments[1];

    ExactBuffer record(kind.size, 0);
    std::copy_n(input.rest, std::min<size_t>(input.restSize, kind.size), record.data());
    const ExactBuffer original(record.data(), record.size());

    const std::unique_ptr<CBaseParam> codec = fuzz::codecOf(kind);
    QByteArray body = "left over";
    const int32_t result = codec->Encode(record.data(), body, channel, stream);
    FUZZ_CHECK(record.equals(original), "writing a body changed the record");
    switch (kind.encode) {
    case Params::Encode::Fails:
        FUZZ_CHECK(result == ORKNET_ERR_FAILED, "a read-only kind wrote a body (%d)", result);
        return 0;
    case Params::Encode::EmptyOk:
        FUZZ_CHECK(result == ORKNET_OK && body.isEmpty(), "a read-only kind gives %d and a body of %d bytes", result,
                   int(body.size()));
        return 0;
    case Params::Encode::Body:
        break;
    }
    if (result == ORKNET_ERR_FAILED && fuzz::writesStreamEntry(kind)) {
        FUZZ_CHECK(body == "left over", "a refused write changed the body");
        return 0; // the stream argument names an entry the record lacks
    }
    FUZZ_CHECK(result == ORKNET_OK, "writing a record gives %d", result);
    QByteArray again;
    codec->Encode(record.data(), again, channel, stream);
    FUZZ_CHECK(again == body, "the same record wrote two different bodies");

    QByteArray refused = "kept";
    FUZZ_CHECK(codec->Encode(nullptr, refused, channel, stream) == ORKNET_ERR_FAILED && refused == "kept",
               "a null record was written");

    fuzz::checkStable(fuzz::codecCalls(*codec, kind.size, channel, stream), body);
    return 0;
}
