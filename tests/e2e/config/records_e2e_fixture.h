/*
 * Gives each test a started simulator and a session logged into it as admin, with typed get and
 * set wrappers over the library's configuration calls. SetUp clears the login's traffic so that a
 * test counts only its own requests, and TearDown logs out only when a handle was obtained. A
 * RoundTrip hides its record type behind a void pointer, so cases for different records share one
 * vector. expectRoundTrips then works on raw bytes of each case's size.
 */
#ifndef ORKNET_TESTS_E2E_CONFIG_RECORDS_E2E_FIXTURE_H
#define ORKNET_TESTS_E2E_CONFIG_RECORDS_E2E_FIXTURE_H

// A logged-in session against an in-process simulator, and the round trip
// of one record kind through liborknet.so: get, change, set, get again.

#include <orknet/orknet.h>

#include <camsim/simulator.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace recordse2e {

class RecordsE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
        ASSERT_EQ(ORKNET_Login("127.0.0.1", sim.httpPort(), "admin", "admin", 0, &handle), ORKNET_OK);
        sim.clearTraffic();
    }

    void TearDown() override
    {
        if (handle)
            ORKNET_Logout(handle);
    }

    template <class T>
    int32_t get(uint32_t type, T &record, uint32_t channelWord = 0)
    {
        // The get takes the size by pointer, so the wrapper passes the address of a local copy.
        const uint32_t size = sizeof record;
        return ORKNET_GetServerConfig(handle, type, &record, &size, channelWord);
    }

    template <class T>
    int32_t set(uint32_t type, const T &record, uint32_t channelWord = 0)
    {
        return ORKNET_SetServerConfig(handle, type, &record, sizeof record, channelWord);
    }

    /** One settable kind: the record as read, changed by @p change, set, read again. */
    struct RoundTrip
    {
        const char *name;
        uint32_t type;
        uint32_t channelWord;
        std::size_t size;
        std::function<void(void *)> change;
    };

    template <class T>
    static RoundTrip roundTrip(const char *name, uint32_t type, uint32_t channelWord, std::function<void(T &)> change)
    {
        // The lambda casts the raw buffer back to T, which is only valid because size was taken
        // from the same T.
        return RoundTrip{name, type, channelWord, sizeof(T),
                         [change](void *record) { change(*static_cast<T *>(record)); }};
    }

    /** Runs @p cases: the record read back is byte for byte the record set. */
    void expectRoundTrips(const std::vector<RoundTrip> &cases)
    {
        for (const RoundTrip &c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<uint8_t> record(c.size, 0);
            const uint32_t size = uint32_t(c.size);
            ASSERT_EQ(ORKNET_GetServerConfig(handle, c.type, record.data(), &size, c.channelWord), ORKNET_OK);
            const std::vector<uint8_t> before = record;
            c.change(record.data());
            // A change that leaves the bytes as read would prove nothing about the set.
            ASSERT_NE(before, record) << "the change changes nothing";
            sim.clearTraffic();
            ASSERT_EQ(ORKNET_SetServerConfig(handle, c.type, record.data(), size, c.channelWord), ORKNET_OK);
            // Traffic is cleared just before the set, so exactly one request must follow it.
            ASSERT_EQ(sim.traffic().size(), 1) << "one set request";
            std::vector<uint8_t> after(c.size, 0);
            ASSERT_EQ(ORKNET_GetServerConfig(handle, c.type, after.data(), &size, c.channelWord), ORKNET_OK);
            EXPECT_EQ(after, record);
        }
    }

    camsim::Simulator sim;
    ORKNET_HANDLE handle = 0;
};

template <class T>
void copyText(T &field, const char *text)
{
    // strncpy pads with zeros up to the field's size, but a text that fills the field is left with
    // no terminator.
    std::strncpy(field, text, sizeof field);
}

} // namespace recordse2e

#endif
