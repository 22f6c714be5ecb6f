// The interface as a caller sees it: the dynamic symbol tables of the shipped
// libraries, the public header in C and C++, and calls through liborknet.so.

#include <orknet/orknet.h> // first: the header stands on its own in C++

#include "header_check.h"
#include "session_calls.h"
#include "pwencrypt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// Runs nm -D --defined-only on the library and collects the name of each defined dynamic symbol;
// if popen fails the set comes back empty, which the caller reports as nm being unavailable.
std::set<std::string> definedDynamicSymbols(const char *library)
{
    std::set<std::string> names;
    const std::string command = std::string("nm -D --defined-only '") + library + "' 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        // "<address> <type> <name>[@version]"
        char address[64], type[8], name[400];
        // Lines with fewer than three fields are skipped, and a name is cut at 399 characters by
        // the field width.
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3) {
            std::string symbol(name);
            // Drops a version suffix: "foo@@VER" becomes "foo"; with no '@', find returns npos and
            // the whole name is kept.
            symbol = symbol.substr(0, symbol.find('@'));
            names.insert(symbol);
        }
    }
    pclose(pipe);
    return names;
}

// Each ORKNET_EXPORT(name) entry of exported_names.inc expands to the string "ORKNET_name";
// header_c.c expands the same list, so adding an entry means raising the 52 asserted here and in
// the header test.
std::set<std::string> orknetNames()
{
    return {
#define ORKNET_EXPORT(name) "ORKNET_" #name,
#include "exported_names.inc"
#undef ORKNET_EXPORT
    };
}

} // namespace

TEST(ExportedNames, EachLibraryDefinesExactlyItsInterface)
{
    const std::set<std::string> pw = {"PwEncodeText", "PwDecodeText", "PwEncryptDatagram", "PwDecryptDatagram"};
    struct Case
    {
        const char *library;
        std::set<std::string> expected;
    };
    const Case cases[] = {{ORKNET_LIBRARY_PATH, orknetNames()}, {PWENCRYPT_LIBRARY_PATH, pw}};
    // The set drops duplicates, so a name listed twice in exported_names.inc would also make this
    // count fail.
    ASSERT_EQ(cases[0].expected.size(), 52u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.library);
        const std::set<std::string> defined = definedDynamicSymbols(c.library);
        // Without this, a missing nm would pass the second loop silently and only fail name by
        // name in the first.
        ASSERT_FALSE(defined.empty()) << "nm found no dynamic symbols (is binutils installed?)";
        for (const std::string &name : c.expected)
            EXPECT_TRUE(defined.count(name)) << name << " is not exported";
        // The reverse direction: any extra defined symbol, including one from a leaked internal
        // function, fails the test.
        for (const std::string &name : defined)
            EXPECT_TRUE(c.expected.count(name)) << name << " is exported but not part of the interface";
    }
}

TEST(PublicHeader, CAndCxxAgreeOnEveryRecordAndFunction)
{
    // The order must match kRecordSizes in header_c.c index by index; orknet_c_record_size answers
    // 0 past its end, so a record added only here fails.
    const size_t cxxSizes[] = {sizeof(SessionEventRecord), sizeof(TalkEventRecord), sizeof(UpdateProgressRecord),
                               sizeof(DeviceInfoRecord), sizeof(NetAddressRecord)};
    for (size_t i = 0; i < sizeof cxxSizes / sizeof cxxSizes[0]; ++i)
        EXPECT_EQ(orknet_c_record_size(i), cxxSizes[i]) << "record " << i;
    // The C side counts non-null function addresses, so 52 means every function was taken from C.
    EXPECT_EQ(orknet_c_function_count(), 52u);

    // The same functions resolve from C++ (C linkage, no mangled names).
    const void *fromCxx[] = {
#define ORKNET_EXPORT(name) reinterpret_cast<const void *>(&ORKNET_##name),
#include "exported_names.inc"
#undef ORKNET_EXPORT
    };
    // Taking each address compiles only if every name is declared; the count guards the list's
    // length.
    EXPECT_EQ(sizeof fromCxx / sizeof fromCxx[0], 52u);
}

namespace {

/** Sets ORKNET_PWENCRYPT_KEY for one scope and restores it after. */
class ScopedKey
{
public:
    // Remembers whether the variable was set and its value, then sets VALUE or, for null, unsets
    // it; the destructor puts back exactly that state.
    explicit ScopedKey(const char *value)
    {
        const char *old = std::getenv("ORKNET_PWENCRYPT_KEY");
        m_had = old != nullptr;
        // Copied, since the pointer from getenv may not survive the setenv below.
        m_old = old ? old : "";
        if (value)
            setenv("ORKNET_PWENCRYPT_KEY", value, 1);
        else
            unsetenv("ORKNET_PWENCRYPT_KEY");
    }
    ~ScopedKey()
    {
        if (m_had)
            setenv("ORKNET_PWENCRYPT_KEY", m_old.c_str(), 1);
        else
            unsetenv("ORKNET_PWENCRYPT_KEY");
    }

private:
    bool m_had = false;
    std::string m_old;
};

} // namespace

TEST(ParmEncode, WritesTheLengthAndReturnsTheCiphersResult)
{
    struct Case
    {
        const char *what;
        const char *input;
        uint32_t capacity;
        const char *key; // null: no key setting
    };
    // The capacities sit around twice the input length: 11 and 10 for the five bytes of "admin", 1
    // for empty input, 0 for none.
    const Case cases[] = {
        {"fits", "admin", 11, nullptr},
        {"empty input", "", 1, nullptr},
        {"one byte short", "admin", 10, nullptr},
        {"no room at all", "admin", 0, nullptr},
        {"malformed key setting", "admin", 11, "not-a-key"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScopedKey key(c.key);
        const uint32_t inputLen = static_cast<uint32_t>(std::strlen(c.input));
        char viaLibrary[32], direct[32];
        // Both buffers start as the same filler, so comparing all 32 bytes also catches a write
        // beyond the produced text.
        std::memset(viaLibrary, 'x', sizeof viaLibrary);
        std::memset(direct, 'x', sizeof direct);
        // A sentinel: a length the call never wrote stays 12345 and fails the checks below.
        uint32_t libraryLen = 12345, directLen = 12345;

        const int32_t result = ORKNET_ParmEncode(c.input, inputLen, viaLibrary, c.capacity, &libraryLen);
        const int32_t expected = PwEncodeText(c.input, inputLen, direct, c.capacity, &directLen);
        EXPECT_EQ(result, expected);
        EXPECT_EQ(libraryLen, directLen);
        EXPECT_EQ(std::memcmp(viaLibrary, direct, sizeof direct), 0);
        if (result != ORKNET_OK) {
            EXPECT_EQ(libraryLen, 0u) << "the length is written even when nothing was produced";
        } else {
            EXPECT_EQ(libraryLen, 2 * inputLen);
        }
    }
    char out[16];
    // A null out-length pointer is refused before any encoding.
    EXPECT_EQ(ORKNET_ParmEncode("admin", 5, out, sizeof out, nullptr), ORKNET_ERR_PARAM);
}

TEST(UnknownHandle, EverySessionCallRefusesIt)
{
    // 0 is never issued; the others were never issued in this process.
    for (ORKNET_HANDLE handle : {0u, 0xDEAD1234u, 0xFFFFFFFFu}) {
        // Every call from sessionCalls is tried with each of the three handles.
        for (const orknet_test::SessionCall &c : orknet_test::sessionCalls()) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.call(handle), ORKNET_ERR_PARAM) << "handle " << handle;
        }
    }
    // The two documented exceptions for a null handle.
    EXPECT_EQ(ORKNET_Update(0, "image.bin", 0), ORKNET_ERR_FAILED);
    const uint32_t codes[1] = {1};
    EXPECT_EQ(ORKNET_ExportParam(0, codes, 1, 0, 0), ORKNET_ERR_FAILED);
}
