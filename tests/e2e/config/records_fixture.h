#ifndef ORKNET_TESTS_E2E_CONFIG_RECORDS_FIXTURE_H
#define ORKNET_TESTS_E2E_CONFIG_RECORDS_FIXTURE_H

// A logged-in session of liborknet.so on a simulator of its own, for the
// configuration tests of every record family.

#include <orknet/orknet.h>

#include <camsim/simulator.h>

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace recordtest {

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
        const uint32_t size = sizeof record;
        return ORKNET_GetServerConfig(handle, type, &record, &size, channelWord);
    }

    template <class T>
    int32_t set(uint32_t type, const T &record, uint32_t channelWord = 0)
    {
        return ORKNET_SetServerConfig(handle, type, &record, sizeof record, channelWord);
    }

    /**
     * Sets @p record; the simulator must have received one set request on
     * @p route and taken it. @return the body it received.
     */
    template <class T>
    QByteArray setOnDevice(uint32_t type, const T &record, const char *route, uint32_t channelWord = 0)
    {
        const QString where = QString::fromLatin1(route);
        const int before = sim.traffic(where).size();
        EXPECT_EQ(set(type, record, channelWord), ORKNET_OK);
        const auto sets = sim.traffic(where);
        if (sets.size() != before + 1) {
            ADD_FAILURE() << route << ": no request was sent";
            return QByteArray();
        }
        EXPECT_TRUE(sets.last().reply.contains("<code>0</code>")) << route << ": " << sets.last().reply.constData();
        return sets.last().data;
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
            ASSERT_NE(before, record) << "the change changes nothing";
            sim.clearTraffic();
            ASSERT_EQ(ORKNET_SetServerConfig(handle, c.type, record.data(), size, c.channelWord), ORKNET_OK);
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
    std::strncpy(field, text, sizeof field);
}

template <class T>
std::string bytesOf(const T &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), int(sizeof record)).toHex().toStdString();
}

/** A segment that is on, from @p beginHour:@p beginMinute to @p endHour:@p endMinute of day @p day. */
inline ScheduleSegment daySegment(unsigned day, unsigned beginHour, unsigned beginMinute, unsigned endHour,
                                  unsigned endMinute)
{
    const uint64_t bits = 1u | uint64_t(day) << 1 | uint64_t(beginHour) << 6 | uint64_t(beginMinute) << 11
                          | uint64_t(day) << 32 | uint64_t(endHour) << 37 | uint64_t(endMinute) << 42;
    ScheduleSegment segment;
    for (int i = 0; i < 8; ++i)
        segment.bits[i] = uint8_t(bits >> (8 * i));
    return segment;
}

/**
 * Moves the segments whose on bit is set to the front of @p segments, in
 * order, and clears the others: what a get reads back after a set, as the
 * simulator keeps the segment elements a body carries (those that are on)
 * and a get fills segments by position.
 */
inline void keepSegmentsOn(ScheduleSegment *segments, int count)
{
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (segments[i].bits[0] & 1)
            segments[kept++] = segments[i];
    }
    std::memset(segments + kept, 0, sizeof(ScheduleSegment) * std::size_t(count - kept));
}

} // namespace recordtest

#endif
