// The device messages of the update and talk channels put back together
// from reads split anywhere. The input's front is the byte stream a device
// sends; the integers drawn from its end split it into reads (each in a
// block of exactly its size) and decide when messages are taken. Properties:
// the messages taken are the stream's 28-byte messages in order, whatever the
// split; a message is taken only once whole; what is left is the stream's
// incomplete tail; a 24-byte frame header reads back as it was written, and
// writing a read header gives the received bytes with only the zero fields
// cleared.

#include "fuzz_support.h"

#include "connection/stream_header.h"
#include "session/device_message.h"
#include "session/upload_obj.h"


#include <QtEndian>

#include <cstring>
#include <vector>

using namespace ZARIRI;
using namespace ZARIRI::UpdateProtocol;
using fuzz::ExactBuffer;

namespace {

void checkHeader(const char *bytes)
{
    const StreamHeader header = StreamHeader::decode(bytes);
    const StreamHeader::Bytes written = header.encode();
    for (uint32_t i = 0; i < StreamHeader::kSize; ++i) {
        const bool zeroField = (i >= 10 && i < 12) || i >= 16;
        FUZZ_CHECK(written[i] == (zeroField ? 0 : bytes[i]), "header byte %u written as %02x", i, uint8_t(written[i]));
    }
    const StreamHeader again = StreamHeader::decode(written.data());
    FUZZ_CHECK(again.magic == header.magic && again.length == header.length && again.command == header.command
                   && again.result == header.result,
               "a written header reads back differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const std::vector<uint8_t> stream = input.bytes(input.inRange<size_t>(0, size));
    const char *bytes = reinterpret_cast<const char *>(stream.data());
    const size_t whole = stream.size() / kDeviceMessageSize;

    CDeviceMessageQueue queue;
    std::vector<DeviceMessage> taken;
    size_t at = 0;
    while (at < stream.size()) {
        const size_t piece = input.remaining() > 0
                                 ? input.inRange<size_t>(0, std::min<size_t>(stream.size() - at, 200))
                                 : stream.size() - at;
        ExactBuffer read(stream.data() + at, piece);
        queue.append(read.chars(), uint32_t(piece));
        at += piece;
        while (input.boolean()) {
            DeviceMessage message;
            const bool got = queue.take(&message);
            FUZZ_CHECK(got == (at >= (taken.size() + 1) * kDeviceMessageSize), "took a message %s after %zu bytes",
                       got ? "not yet whole" : "not", at);
            if (!got)
                break;
            taken.push_back(message);
        }
    }
    DeviceMessage message;
    while (queue.take(&message))
        taken.push_back(message);
    FUZZ_CHECK(taken.size() == whole, "%zu messages taken from %zu whole ones", taken.size(), whole);
    FUZZ_CHECK(queue.pending() == int(stream.size() % kDeviceMessageSize), "%d bytes left of a %zu-byte tail",
               queue.pending(), stream.size() % kDeviceMessageSize);

    for (size_t m = 0; m < whole; ++m) {
        const char *one = bytes + m * kDeviceMessageSize;
        const StreamHeader header = StreamHeader::decode(one);
        FUZZ_CHECK(taken[m].header.magic == header.magic && taken[m].header.length == header.length
                       && taken[m].header.command == header.command && taken[m].header.result == header.result
                       && taken[m].value == qFromLittleEndian<quint32>(one + StreamHeader::kSize),
                   "message %zu differs from the stream's", m);
        checkHeader(one);
    }
    if (stream.size() >= StreamHeader::kSize) {
        ExactBuffer header(stream.data(), StreamHeader::kSize);
        checkHeader(header.chars());
    }
    return 0;
}
