// Search replies, plain and enciphered. The input's first byte chooses the
// form: even, the rest is a received datagram as it stands; odd, the rest is
// the XML text of a reply, sent once in clear and once enciphered (with a
// valid MAC, so the decipher path reaches the parser). Datagrams and the
// caller's record lie in blocks of exactly their size. Properties: a dropped
// reply leaves the record untouched; a reported device has every text field
// terminated inside its field, printable ASCII only in AFVer and its reserved
// bytes zero; the clear and the enciphered form of one text give the same
// record; trailing bytes after the text change nothing; a datagram cut
// inside its text is dropped.

#include "fuzz_support.h"
#include "search_datagrams.h"

#include "discovery/datagram.h"
#include "discovery/device_info.h"

#include <orknet/orknet_records.h>
#include <pwencrypt.h>

#include <cstddef>

using namespace ZARIRI;
using fuzz::ExactBuffer;

namespace {

constexpr uint8_t kFill = 0xA5;

struct Decoded
{
    ReplyStatus status;
    ExactBuffer record{sizeof(DeviceInfoRecord), kFill};
};

#define TEXT_FIELD(member) {offsetof(DeviceInfoRecord, member), sizeof(DeviceInfoRecord::member), #member}
struct FieldSpan
{
    size_t offset;
    size_t size;
    const char *name;
};
const FieldSpan kTexts[] = {TEXT_FIELD(DeviceId),   TEXT_FIELD(DeviceName), TEXT_FIELD(SN),       TEXT_FIELD(SoftwareVer),
                       TEXT_FIELD(MachineType), TEXT_FIELD(DeviceIp),  TEXT_FIELD(Gateway),  TEXT_FIELD(Submask),
                       TEXT_FIELD(DNS1),        TEXT_FIELD(DNS2),      TEXT_FIELD(MachineInfo), TEXT_FIELD(AFVer),
                       TEXT_FIELD(PtzTypeName)};
const FieldSpan kReserved[] = {TEXT_FIELD(reserved0), TEXT_FIELD(reserved1), TEXT_FIELD(reserved2)};
#undef TEXT_FIELD

void decode(const QByteArray &datagram, Decoded *out)
{
    ExactBuffer bytes(reinterpret_cast<const uint8_t *>(datagram.constData()), size_t(datagram.size()));
    out->status = DecodeSearchReply(bytes.chars(), int(bytes.size()),
                                    reinterpret_cast<DeviceInfoRecord *>(out->record.data()));
    const uint8_t *record = out->record.data();
    if (out->status != ReplyStatus::Device) {
        for (size_t i = 0; i < sizeof(DeviceInfoRecord); ++i)
            FUZZ_CHECK(record[i] == kFill, "a dropped reply wrote byte %zu of the record", i);
        return;
    }
    for (const FieldSpan &text : kTexts) {
        const size_t length = qstrnlen(reinterpret_cast<const char *>(record + text.offset), uint(text.size));
        FUZZ_CHECK(length < text.size, "%s is not terminated inside its field", text.name);
        for (size_t i = length; i < text.size; ++i)
            FUZZ_CHECK(record[text.offset + i] == 0, "%s has bytes after its terminator", text.name);
    }
    const char *afVer = reinterpret_cast<const char *>(record + offsetof(DeviceInfoRecord, AFVer));
    for (size_t i = 0; afVer[i]; ++i)
        FUZZ_CHECK(afVer[i] >= 0x20 && afVer[i] <= 0x7E, "AFVer holds byte 0x%02x", uint8_t(afVer[i]));
    for (const FieldSpan &reserved : kReserved) {
        for (size_t i = 0; i < reserved.size; ++i)
            FUZZ_CHECK(record[reserved.offset + i] == 0, "%s[%zu] was written", reserved.name, i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), int(size - 1));
    if ((data[0] & 1) == 0) {
        Decoded received;
        decode(rest, &received);
        return 0;
    }
    if (rest.size() > kMaxReplyText)
        return 0;

    Decoded plain, enciphered;
    const QByteArray clear = fuzz::searchReplyDatagram(rest, false);
    const QByteArray secret = fuzz::searchReplyDatagram(rest, true);
    FUZZ_CHECK(!secret.isEmpty(), "enciphering %d bytes fails", int(rest.size()));
    decode(clear, &plain);
    decode(secret, &enciphered);
    FUZZ_CHECK(plain.status == enciphered.status, "clear and enciphered forms of one text differ in status");
    FUZZ_CHECK(plain.record.equals(enciphered.record), "clear and enciphered forms of one text fill different records");
    FUZZ_CHECK(rest.isEmpty() == (plain.status == ReplyStatus::Malformed), "an empty text must be dropped, no other");

    Decoded longer;
    decode(clear + QByteArray(1 + data[0] / 2, char(data[0])), &longer);
    FUZZ_CHECK(longer.status == plain.status && longer.record.equals(plain.record), "trailing bytes changed the reply");
    if (!rest.isEmpty()) {
        Decoded cut;
        decode(clear.left(clear.size() - 1), &cut);
        FUZZ_CHECK(cut.status == ReplyStatus::Malformed, "a datagram cut inside its text was taken");
    }
    return 0;
}
