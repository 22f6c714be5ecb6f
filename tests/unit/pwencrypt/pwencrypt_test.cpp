// The password-cipher library: round trips, refusal of tampered datagrams,
// output bounds and the key setting.

#include "pwencrypt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// All three keys are 64 characters long. kNotHex matches kKeyA except for its last character,
// which is not a hex digit.
const char kKeyA[] = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
const char kKeyB[] = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";
const char kNotHex[] = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeefg";

/** Sets or clears the key variables for one test and restores them after. */
class KeySetting
{
public:
    // Saves both variables before changing them so the destructor can put them back. A null
    // argument unsets that variable for the test.
    KeySetting(const char *key, const char *file)
    {
        save("ORKNET_PWENCRYPT_KEY", m_key, m_hadKey);
        save("ORKNET_PWENCRYPT_KEY_FILE", m_file, m_hadFile);
        apply("ORKNET_PWENCRYPT_KEY", key);
        apply("ORKNET_PWENCRYPT_KEY_FILE", file);
    }
    // A variable that was absent before is unset again rather than left set to an empty string.
    ~KeySetting()
    {
        apply("ORKNET_PWENCRYPT_KEY", m_hadKey ? m_key.c_str() : nullptr);
        apply("ORKNET_PWENCRYPT_KEY_FILE", m_hadFile ? m_file.c_str() : nullptr);
    }

private:
    static void save(const char *name, std::string &value, bool &had)
    {
        // The value is copied into a std::string because later setenv or unsetenv calls may
        // invalidate the returned pointer.
        const char *v = std::getenv(name);
        had = v != nullptr;
        value = v ? v : "";
    }
    static void apply(const char *name, const char *value)
    {
        // The overwrite flag 1 makes setenv replace an existing value.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    std::string m_key, m_file;
    bool m_hadKey = false, m_hadFile = false;
};

// Checks that encoding yields exactly two characters per byte and a terminator right at len. The
// 'x' filler makes a missing terminator visible as a strlen mismatch, and len starts at 99 so an
// unwritten length is caught.
std::string encodeText(const std::string &plain)
{
    std::vector<char> out(2 * plain.size() + 1, 'x');
    uint32_t len = 99;
    const int32_t r = PwEncodeText(plain.data(), static_cast<uint32_t>(plain.size()), out.data(),
                                   static_cast<uint32_t>(out.size()), &len);
    EXPECT_EQ(r, PWENCRYPT_OK);
    EXPECT_EQ(len, 2 * plain.size());
    EXPECT_EQ(std::strlen(out.data()), len);
    return out.data();
}

// The output holds half the text length plus a terminator. Any refusal must set len to 0 and leave
// an empty string in the buffer. The caller's string is filled with len bytes even on failure,
// which is then empty.
int32_t decodeText(const std::string &text, std::string *plain)
{
    std::vector<char> out(text.size() / 2 + 1, 'x');
    uint32_t len = 99;
    const int32_t r = PwDecodeText(text.data(), static_cast<uint32_t>(text.size()), out.data(),
                                   static_cast<uint32_t>(out.size()), &len);
    plain->assign(out.data(), len);
    if (r != PWENCRYPT_OK) {
        EXPECT_EQ(len, 0u);
        EXPECT_EQ(out[0], '\0');
    }
    return r;
}

// What one encryption returns: the ciphertext, both fixed-size fields and the mode. The mode
// starts at a value the tests never expect, so a mode the library leaves unset fails the mode
// check.
struct Datagram
{
    std::vector<unsigned char> cipher;
    unsigned char fieldA[PWENCRYPT_FIELD_A_SIZE] = {};
    unsigned char fieldB[PWENCRYPT_FIELD_B_SIZE] = {};
    uint32_t mode = 0xdeadbeef;
};

// Encrypts into 1024 bytes pre-filled with 0xcc. It expects the ciphertext to be as long as the
// text and both fields to be filled completely. The byte after the ciphertext must still hold the
// filler.
Datagram encrypt(const std::string &text)
{
    Datagram d;
    std::vector<unsigned char> out(1024, 0xcc);
    uint32_t outLen = 0, aUsed = 0, bUsed = 0;
    const int32_t r = PwEncryptDatagram(text.data(), static_cast<uint32_t>(text.size()), out.data(), 1024,
                                        &outLen, d.fieldA, sizeof d.fieldA, &aUsed, d.fieldB, sizeof d.fieldB,
                                        &bUsed, &d.mode);
    EXPECT_EQ(r, PWENCRYPT_OK);
    EXPECT_EQ(outLen, text.size());
    EXPECT_EQ(aUsed, static_cast<uint32_t>(PWENCRYPT_FIELD_A_SIZE));
    EXPECT_EQ(bUsed, static_cast<uint32_t>(PWENCRYPT_FIELD_B_SIZE));
    // A 1024-byte text fills the buffer, leaving no byte after it to inspect.
    if (text.size() < out.size()) {
        EXPECT_EQ(out[text.size()], 0xcc) << "wrote past the ciphertext";
    }
    d.cipher.assign(out.begin(), out.begin() + text.size());
    return d;
}

// The output gets one guard byte at index cap that the library must never touch. The call is told
// only cap bytes, which must hold the text and its terminator.
int32_t decrypt(const Datagram &d, std::string *plain, uint32_t cap = 2048)
{
    std::vector<char> out(cap + 1, '\0');
    out[cap] = 'G'; // guard byte past the capacity
    uint32_t len = 99;
    // The mode travels as a signed byte and arrives sign-extended.
    const int32_t mode = static_cast<int8_t>(d.mode & 0xff);
    // With the sign extension above, a mode of 0x81 reaches the call as -127, while 1 or 2 pass
    // unchanged.
    const int32_t r = PwDecryptDatagram(d.cipher.data(), static_cast<uint32_t>(d.cipher.size()), mode, d.fieldA,
                                        sizeof d.fieldA, d.fieldB, sizeof d.fieldB, out.data(), cap, &len);
    EXPECT_EQ(out[cap], 'G');
    // strnlen stops at cap, so an output without a terminator is read no further than the
    // capacity.
    plain->assign(out.data(), strnlen(out.data(), cap));
    // Success must report the terminated text's length. Failure must report 0 and leave an empty
    // string.
    if (r == PWENCRYPT_OK) {
        EXPECT_EQ(len, plain->size());
    } else {
        EXPECT_EQ(len, 0u);
        EXPECT_TRUE(plain->empty());
    }
    return r;
}

// Repeats a small XML element with a varying address until the text reaches size, then trims it to
// exactly size bytes. Size 0 gives an empty string.
std::string sampleText(size_t size)
{
    std::string s;
    for (size_t i = 0; s.size() < size; ++i)
        s += "<root><ip addr='10.0.0." + std::to_string(i % 250) + "'/></root>";
    s.resize(size);
    return s;
}

} // namespace

// Covers the empty text, single bytes, bytes above 0x7f and longer texts. The encoding must use
// only lower-case hex digits and must decode back to the input.
TEST(PwText, RoundTripsAndStaysWithinTwoCharactersPerByte)
{
    KeySetting key(nullptr, nullptr);
    const std::string cases[] = {std::string(), "a", "admin", "p@ss w0rd!", std::string("\x01\xff\x80", 3),
                                 sampleText(63), sampleText(300)};
    for (const std::string &plain : cases) {
        SCOPED_TRACE(plain);
        const std::string text = encodeText(plain);
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
        // A one- to three-character plaintext can occur in hex by chance ("a" is itself a hex
        // digit), so only longer ones are required to be hidden.
        if (plain.size() >= 4) {
            EXPECT_EQ(text.find(plain), std::string::npos);
        }
        std::string back;
        EXPECT_EQ(decodeText(text, &back), PWENCRYPT_OK);
        EXPECT_EQ(back, plain);
    }
    // Upper-case digits and a terminator inside the given length are accepted.
    std::string text = encodeText("secret");
    // Upper-casing every digit checks that decoding accepts both cases.
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string back;
    // The three extra bytes start with NUL, so decoding stops at the terminator and ignores "zz"
    // even though the given length includes it.
    EXPECT_EQ(decodeText(text + std::string("\0zz", 3), &back), PWENCRYPT_OK);
    EXPECT_EQ(back, "secret");
}

TEST(PwText, RefusesWhatDoesNotFitOrIsNotItsText)
{
    KeySetting key(nullptr, nullptr);
    // Sixteen bytes are enough for the encoding cases below: 14 characters plus a terminator, or
    // the 16 that must be refused.
    char out[16];
    uint32_t len = 99;

    // Capacity 2L + 1 fits, 2L does not: nothing written but an empty text.
    std::memset(out, 'x', sizeof out);
    // 7 bytes need 2·7 + 1 = 15 and fit, giving len 14. 8 bytes need 17, so capacity 16 is
    // refused: only out[0] becomes '\0' and out[1] keeps its 'x'.
    EXPECT_EQ(PwEncodeText("1234567", 7, out, 15, &len), PWENCRYPT_OK);
    EXPECT_EQ(len, 14u);
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(PwEncodeText("12345678", 8, out, 16, &len), PWENCRYPT_ERR_SPACE);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(out[1], 'x');

    // A null input or output buffer is a parameter error, but a null length pointer is accepted.
    EXPECT_EQ(PwEncodeText(nullptr, 3, out, sizeof out, &len), PWENCRYPT_ERR_PARAM);
    EXPECT_EQ(PwEncodeText("a", 1, nullptr, 8, &len), PWENCRYPT_ERR_PARAM);
    EXPECT_EQ(PwEncodeText("a", 1, out, sizeof out, nullptr), PWENCRYPT_OK);
    // "abcd" decodes to 2 bytes and needs 3 with the terminator, so capacity 2 is too small.
    EXPECT_EQ(PwDecodeText("abcd", 4, out, 2, &len), PWENCRYPT_ERR_SPACE);

    std::string back;
    // An odd length, non-hex letters and spaces are all format errors.
    for (const char *bad : {"abc", "zz", "0g", "  "}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(decodeText(bad, &back), PWENCRYPT_ERR_FORMAT);
    }
}

// For each size the ciphertext keeps the plaintext length and the mode is the library constant.
// Field A differs between two encryptions of the same text.
TEST(PwDatagram, RoundTripsKeepingTheLengthWithAFreshNonce)
{
    KeySetting key(nullptr, nullptr);
    for (size_t size : {size_t(0), size_t(1), size_t(31), size_t(517), size_t(1024)}) {
        SCOPED_TRACE(size);
        const std::string plain = sampleText(size);
        const Datagram one = encrypt(plain);
        const Datagram two = encrypt(plain);
        EXPECT_EQ(one.mode, static_cast<uint32_t>(PWENCRYPT_DATAGRAM_MODE));
        EXPECT_NE(std::memcmp(one.fieldA, two.fieldA, sizeof one.fieldA), 0);
        // Below 8 bytes, two ciphertexts or a ciphertext and its plaintext may match by chance
        // (size 0 gives empty vectors), so only longer ones are compared.
        if (size >= 8) {
            EXPECT_NE(one.cipher, two.cipher);
            EXPECT_NE(std::string(one.cipher.begin(), one.cipher.end()), plain);
        }
        std::string back;
        EXPECT_EQ(decrypt(one, &back), PWENCRYPT_OK);
        EXPECT_EQ(back, plain);
    }
}

TEST(PwDatagram, TamperedDatagramIsRefused)
{
    KeySetting key(nullptr, nullptr);
    const Datagram good = encrypt(sampleText(200));
    struct Case
    {
        const char *what;
        void (*spoil)(Datagram &);
    };
    // Each case changes one part of a valid datagram: a middle or final byte, the length, field A,
    // field B, or the mode. "negative mode" becomes -127 after decrypt's sign extension.
    const Case cases[] = {
        {"ciphertext byte", [](Datagram &d) { d.cipher[100] ^= 0x01; }},
        {"last ciphertext byte", [](Datagram &d) { d.cipher.back() ^= 0x80; }},
        {"truncated", [](Datagram &d) { d.cipher.pop_back(); }},
        {"extended", [](Datagram &d) { d.cipher.push_back(0); }},
        {"nonce", [](Datagram &d) { d.fieldA[30] ^= 0x01; }},
        {"mac", [](Datagram &d) { d.fieldB[0] ^= 0x01; }},
        {"mode", [](Datagram &d) { d.mode = 2; }},
        {"negative mode", [](Datagram &d) { d.mode = 0x81; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh copy, so exactly one spoilt part is tested at a time.
        Datagram bad = good;
        c.spoil(bad);
        std::string back;
        EXPECT_NE(decrypt(bad, &back), PWENCRYPT_OK);
    }
}

TEST(PwDatagram, OutputBoundsAndArguments)
{
    KeySetting key(nullptr, nullptr);
    const std::string plain = sampleText(100);
    const Datagram d = encrypt(plain);
    std::string back;
    EXPECT_EQ(decrypt(d, &back, 101), PWENCRYPT_OK); // text plus terminator, exactly
    EXPECT_EQ(back, plain);
    // 100 bytes of capacity leave no room for the terminator after 100 text bytes, so it is
    // refused just like capacity 0.
    EXPECT_EQ(decrypt(d, &back, 100), PWENCRYPT_ERR_SPACE);
    EXPECT_EQ(decrypt(d, &back, 0), PWENCRYPT_ERR_SPACE);

    // In each call below exactly one argument is wrong: a field-A size of 30 instead of 31, a
    // field-B size of 31 instead of 32, a null mode pointer, or 65 input bytes for a 64-byte
    // output. The null length pointers are accepted, since the last encrypt case fails on space.
    unsigned char out[64], a[31], b[32], smallA[30], smallB[31];
    uint32_t mode = 0;
    EXPECT_EQ(PwEncryptDatagram("x", 1, out, 64, nullptr, smallA, 30, nullptr, b, 32, nullptr, &mode),
              PWENCRYPT_ERR_PARAM);
    EXPECT_EQ(PwEncryptDatagram("x", 1, out, 64, nullptr, a, 31, nullptr, smallB, 31, nullptr, &mode),
              PWENCRYPT_ERR_PARAM);
    EXPECT_EQ(PwEncryptDatagram("x", 1, out, 64, nullptr, a, 31, nullptr, b, 32, nullptr, nullptr),
              PWENCRYPT_ERR_PARAM);
    EXPECT_EQ(PwEncryptDatagram(plain.data(), 65, out, 64, nullptr, a, 31, nullptr, b, 32, nullptr, &mode),
              PWENCRYPT_ERR_SPACE);
    // Decrypt refuses a field-A size of 30 and a null ciphertext with a non-zero length as
    // parameter errors.
    EXPECT_EQ(PwDecryptDatagram(d.cipher.data(), 100, 1, d.fieldA, 30, d.fieldB, 32, out, 64, nullptr),
              PWENCRYPT_ERR_PARAM);
    EXPECT_EQ(PwDecryptDatagram(nullptr, 5, 1, d.fieldA, 31, d.fieldB, 32, out, 64, nullptr), PWENCRYPT_ERR_PARAM);
}

// Encrypts a datagram and encodes a text under kKeyA taken from the environment, then tries to
// read both under other settings. Success must restore both. An authentication error means the
// text now encodes differently. A key error means even encoding is refused with length 0.
TEST(PwKey, SettingDecidesWhoCanRead)
{
    // mkstemp replaces the X characters in place and creates the file, so path names it for the
    // file case and the final removal.
    char path[] = "/tmp/pwencrypt-key-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE *f = fdopen(fd, "w");
    // The key is written with leading spaces and a trailing newline, so a file case can only pass
    // if the key reader tolerates that whitespace.
    std::fprintf(f, "  %s\n", kKeyA);
    std::fclose(f);

    Datagram underA;
    std::string textUnderA;
    {
        // Scoped so the environment is restored before the cases below set their own.
        KeySetting key(kKeyA, nullptr);
        underA = encrypt("<root/>");
        textUnderA = encodeText("admin");
    }
    struct Case
    {
        const char *what;
        const char *key;
        const char *file;
        int32_t expected;
    };
    // With neither variable set a key is still available: "default key" ends in an authentication
    // error, not a key error. When both are set the environment key takes precedence over the
    // file.
    const Case cases[] = {
        {"same key from env", kKeyA, nullptr, PWENCRYPT_OK},
        {"same key from file", nullptr, path, PWENCRYPT_OK},
        {"env wins over file", kKeyB, path, PWENCRYPT_ERR_AUTH},
        {"other key", kKeyB, nullptr, PWENCRYPT_ERR_AUTH},
        {"default key", nullptr, nullptr, PWENCRYPT_ERR_AUTH},
        {"short key", "0011", nullptr, PWENCRYPT_ERR_KEY},
        {"not hex", kNotHex, nullptr, PWENCRYPT_ERR_KEY},
        {"missing file", nullptr, "/nonexistent/orknet/key", PWENCRYPT_ERR_KEY},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KeySetting key(c.key, c.file);
        std::string back;
        EXPECT_EQ(decrypt(underA, &back), c.expected);
        if (c.expected == PWENCRYPT_OK) {
            EXPECT_EQ(back, "<root/>");
            EXPECT_EQ(decodeText(textUnderA, &back), PWENCRYPT_OK);
            EXPECT_EQ(back, "admin");
        } else if (c.expected == PWENCRYPT_ERR_AUTH) {
            // encodeText itself requires success, so a different valid key still encodes, only to
            // a different text.
            EXPECT_NE(encodeText("admin"), textUnderA);
        } else {
            char out[16];
            uint32_t len = 99;
            EXPECT_EQ(PwEncodeText("admin", 5, out, sizeof out, &len), PWENCRYPT_ERR_KEY);
            EXPECT_EQ(len, 0u);
        }
    }
    std::remove(path);
}
