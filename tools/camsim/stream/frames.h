#ifndef CAMSIM_STREAM_FRAMES_H
#define CAMSIM_STREAM_FRAMES_H

// The 24-byte frame header of the update and talk ports, read and written
// byte by byte (little-endian) so the simulator does not depend on the
// host's layout. Also the per-server record book. Private to the stream servers.

#include "tcp_server.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace camsim {
namespace detail {

constexpr size_t kFrameHeaderSize = 24;
/** Result field of an acceptance that carries a notice. */
constexpr int32_t kNoticeCode = 0x81f9b;

inline uint32_t readLe32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void writeLe32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

struct FrameHeader {
    uint32_t magic = 0;
    uint32_t length = 0;
    uint16_t command = 0;
    int32_t result = 0;

    static FrameHeader parse(const uint8_t *p)
    {
        FrameHeader h;
        h.magic = readLe32(p);
        h.length = readLe32(p + 4);
        h.command = uint16_t(p[8] | p[9] << 8);
        h.result = int32_t(readLe32(p + 12));
        return h;
    }

    void write(uint8_t *p) const
    {
        std::memset(p, 0, kFrameHeaderSize);
        writeLe32(p, magic);
        writeLe32(p + 4, length);
        p[8] = uint8_t(command);
        p[9] = uint8_t(command >> 8);
        writeLe32(p + 12, uint32_t(result));
    }
};

/** The records of one server's connections, shared with the test thread. */
template <class Record>
class RecordBook
{
public:
    /** Adds a record and returns its index. */
    size_t open()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_records.emplace_back();
        m_changed.notify_all();
        return m_records.size() - 1;
    }

    /** Changes record @p index under the lock and wakes the waiters. */
    void update(size_t index, const std::function<void(Record &)> &change)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        change(m_records[index]);
        m_changed.notify_all();
    }

    std::vector<Record> snapshot() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_records;
    }

    bool waitFor(const std::function<bool(const std::vector<Record> &)> &done, int timeoutMs) const
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(m_records); });
    }

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<Record> m_records;
};

} // namespace detail
} // namespace camsim

namespace camsim {
namespace detail {
using Connection = TcpConnection;

/** What one connection's conversation works with: the connection, the
 *  options in force when it was accepted, and its record in the book. */
template <class Options, class Session>
class Conversation
{
public:
    Conversation(Connection &connection, const Options &options, RecordBook<Session> &book, size_t index)
        : m_connection(connection), m_options(options), m_book(book), m_index(index)
    {
    }

protected:
    void record(const std::function<void(Session &)> &change) { m_book.update(m_index, change); }

    Connection &m_connection;
    const Options &m_options;

private:
    RecordBook<Session> &m_book;
    const size_t m_index;
};
} // namespace detail

struct UpdateServerOptions;
struct UpdateSession;
struct TalkServerOptions;
struct TalkSession;
namespace detail {
/** Serves one connection of the update port, recording into @p book at @p index. */
void serveConnection(Connection &connection, const UpdateServerOptions &options, RecordBook<UpdateSession> &book,
                     size_t index);
/** Serves one connection of the talk port. */
void serveConnection(Connection &connection, const TalkServerOptions &options, RecordBook<TalkSession> &book,
                     size_t index);
} // namespace detail
} // namespace camsim

#endif
