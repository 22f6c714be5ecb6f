// The password-cipher library's decipher entries on anything, and both
// ciphers on any plain text. The integers drawn from the end of the input
// choose the entry, capacities, field sizes and the byte to damage; the
// front gives the texts. Every buffer handed to the library is a block of
// exactly the capacity named. Properties: success leaves a terminated output
// inside the buffer, failure an empty one with length 0; a text deciphers to
// what was enciphered and nothing else (a damaged ciphertext, nonce, MAC or
// mode is refused); an output buffer one byte too small is refused without a
// byte written.

#include "fuzz_support.h"

#include "params/codec.h"

#include <pwencrypt.h>


#include <string>
#include <vector>

using fuzz::ExactBuffer;

namespace {

constexpr uint8_t kFill = 0xA5;

void checkOutput(int32_t result, const ExactBuffer &output, uint32_t written, const char *entry)
{
    if (result == PWENCRYPT_OK) {
        FUZZ_CHECK(written < output.size() && output.data()[written] == 0, "%s: %u bytes in a %zu-byte buffer",
                   entry, written, output.size());
    } else {
        FUZZ_CHECK(written == 0, "%s failed (%d) with length %u", entry, result, written);
        FUZZ_CHECK(output.size() == 0 || output.data()[0] == 0, "%s failed (%d) leaving text", entry, result);
    }
}

void decodeAnyText(fuzz::Input &input)
{
    const std::string text = input.text(600);
    const uint32_t capacity = input.inRange<uint32_t>(0, uint32_t(text.size() / 2 + 2));
    ExactBuffer textBytes(reinterpret_cast<const uint8_t *>(text.data()), text.size());
    ExactBuffer output(capacity, kFill);
    uint32_t written = 12345;
    const int32_t result = PwDecodeText(textBytes.data(), uint32_t(textBytes.size()), output.data(), capacity, &written);
    checkOutput(result, output, written, "PwDecodeText");
    if (result != PWENCRYPT_OK)
        return;
    // What deciphered enciphers back to the text (lower case, up to its first zero byte).
    std::string again(2 * written + 1, '\0');
    FUZZ_CHECK(PwEncodeText(output.data(), written, &again[0], uint32_t(again.size()), nullptr) == PWENCRYPT_OK,
               "re-enciphering fails");
    QByteArray expected = QByteArray(text.c_str()).toLower();
    FUZZ_CHECK(QByteArray(again.c_str()) == expected, "a text deciphers to bytes that encipher to another text");
}

void decryptAnyDatagram(fuzz::Input &input)
{
    const std::vector<uint8_t> cipher = input.bytes(input.inRange<size_t>(0, 2100));
    ExactBuffer fieldA(input.inRange<uint32_t>(0, 40));
    ExactBuffer fieldB(input.inRange<uint32_t>(0, 40));
    for (size_t i = 0; i < fieldA.size(); ++i)
        fieldA.data()[i] = input.integral<uint8_t>();
    for (size_t i = 0; i < fieldB.size(); ++i)
        fieldB.data()[i] = input.integral<uint8_t>();
    const int32_t mode = int32_t(input.integral<int8_t>());
    const uint32_t capacity = input.inRange<uint32_t>(0, 2100);
    ExactBuffer text(cipher.data(), cipher.size());
    ExactBuffer output(capacity, kFill);
    uint32_t written = 12345;
    const int32_t result = PwDecryptDatagram(text.data(), uint32_t(text.size()), mode, fieldA.data(),
                                             uint32_t(fieldA.size()), fieldB.data(), uint32_t(fieldB.size()),
                                             output.data(), capacity, &written);
    FUZZ_CHECK(result != PWENCRYPT_OK, "a datagram nobody enciphered verified");
    checkOutput(result, output, written, "PwDecryptDatagram");
}

void roundTrips(fuzz::Input &input)
{
    const std::string plain = input.text(1024);
    const uint32_t n = uint32_t(plain.size());

    // Passwords: the codec's wrappers.
    const QByteArray password(plain.c_str());
    FUZZ_CHECK(ZARIRI::Params::DecipherText(ZARIRI::Params::EncipherText(password)) == password,
               "a password does not decipher to itself");

    // Datagram texts.
    ExactBuffer text(reinterpret_cast<const uint8_t *>(plain.data()), n);
    ExactBuffer cipher(n);
    ExactBuffer fieldA(PWENCRYPT_FIELD_A_SIZE), fieldB(PWENCRYPT_FIELD_B_SIZE);
    uint32_t written = 0, mode = 0;
    FUZZ_CHECK(PwEncryptDatagram(text.data(), n, cipher.data(), n, &written, fieldA.data(), uint32_t(fieldA.size()),
                                 nullptr, fieldB.data(), uint32_t(fieldB.size()), nullptr, &mode) == PWENCRYPT_OK
                   && written == n,
               "enciphering %u bytes fails", n);

    ExactBuffer output(n + 1, kFill);
    written = 12345;
    int32_t result = PwDecryptDatagram(cipher.data(), n, int32_t(int8_t(mode)), fieldA.data(), uint32_t(fieldA.size()),
                                       fieldB.data(), uint32_t(fieldB.size()), output.data(), n + 1, &written);
    FUZZ_CHECK(result == PWENCRYPT_OK && written == n && std::memcmp(output.data(), plain.data(), n) == 0,
               "a datagram does not decipher to its text (%d)", result);

    ExactBuffer tight(n, kFill);
    written = 12345;
    result = PwDecryptDatagram(cipher.data(), n, int32_t(int8_t(mode)), fieldA.data(), uint32_t(fieldA.size()),
                               fieldB.data(), uint32_t(fieldB.size()), tight.data(), n, &written);
    FUZZ_CHECK(result == PWENCRYPT_ERR_SPACE, "no room for the terminator gives %d", result);
    checkOutput(result, tight, written, "PwDecryptDatagram (tight)");

    // One damaged bit anywhere is refused.
    const uint32_t total = n + uint32_t(fieldA.size() + fieldB.size()) + 1;
    const uint32_t where = input.inRange<uint32_t>(0, total - 1);
    const uint8_t bit = uint8_t(1u << input.inRange(0, 7));
    int32_t damagedMode = int32_t(int8_t(mode));
    if (where < n)
        cipher.data()[where] ^= bit;
    else if (where < n + fieldA.size())
        fieldA.data()[where - n] ^= bit;
    else if (where < n + fieldA.size() + fieldB.size())
        fieldB.data()[where - n - fieldA.size()] ^= bit;
    else
        damagedMode = int32_t(int8_t(uint8_t(mode) ^ bit));
    ExactBuffer refused(n + 1, kFill);
    written = 12345;
    result = PwDecryptDatagram(cipher.data(), n, damagedMode, fieldA.data(), uint32_t(fieldA.size()), fieldB.data(),
                               uint32_t(fieldB.size()), refused.data(), n + 1, &written);
    FUZZ_CHECK(result == PWENCRYPT_ERR_AUTH, "a damaged datagram (byte %u of %u) gives %d", where, total, result);
    checkOutput(result, refused, written, "PwDecryptDatagram (damaged)");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    switch (input.inRange(0, 2)) {
    case 0: decodeAnyText(input); break;
    case 1: decryptAnyDatagram(input); break;
    default: roundTrips(input); break;
    }
    return 0;
}
