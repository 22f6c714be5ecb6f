// The simulator's one TCP server, for its HTTP port and its update and talk
// ports: one accept thread (asleep until a connection or the stop comes, so
// that a fleet of idle servers costs nothing), one thread per connection,
// blocking calls that give up when the server stops. Plain sockets and std
// types only.
#ifndef CAMSIM_NET_TCP_SERVER_H
#define CAMSIM_NET_TCP_SERVER_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace camsim {

/** One accepted connection, handed to the serving function on its own thread. */
class TcpConnection
{
public:
    TcpConnection(int fd, uint64_t id, const std::atomic<bool> *stopping);
    ~TcpConnection();
    TcpConnection(const TcpConnection &) = delete;
    TcpConnection &operator=(const TcpConnection &) = delete;

    /** Number of the connection on its server, from 1. */
    uint64_t id() const { return m_id; }
    bool stopping() const { return m_stopping->load(); }

    /** Waits up to @p timeoutMs (no limit when negative) for input and reads
     *  at most @p capacity bytes into @p buffer. Returns the bytes read, 0 on
     *  time-out, -1 when the peer closed or the server stops. */
    int read(void *buffer, size_t capacity, int timeoutMs);
    /** Reads what is there, at most @p capacity bytes, waiting for at least
     *  one; 0 when the peer closed or the server stops. */
    size_t readSome(void *buffer, size_t capacity);
    /** Reads exactly @p size bytes; false when the peer closed or the server stops. */
    bool readExact(void *buffer, size_t size);
    /** Waits until the peer closes or the server stops, discarding input. */
    void drainUntilClosed();

    /** Writes all @p size bytes; false when the peer is gone or the server stops. */
    bool writeAll(const void *data, size_t size);
    /** As writeAll(), in writes of at most @p pieceBytes bytes with a short
     *  pause after each, so that the peer's reads cut the data; 0 or less:
     *  one write. */
    bool writeInPieces(const void *data, size_t size, int pieceBytes);

    /** Sleeps @p ms, returning early (false) when the server stops. */
    bool pause(int ms) const;
    /** Shuts the socket down in both directions (wakes a blocked reader). */
    void shutdown();

private:
    int m_fd;
    uint64_t m_id;
    const std::atomic<bool> *m_stopping;
};

class TcpServer
{
public:
    using ServeFunction = std::function<void(TcpConnection &)>;

    TcpServer();
    ~TcpServer();
    TcpServer(const TcpServer &) = delete;
    TcpServer &operator=(const TcpServer &) = delete;

    /** Binds @p host:@p port (0: any free port) and starts accepting; each
     *  connection runs @p serve on a thread of its own. At most
     *  @p maxConnections are served at once (more are closed at accept; 0: no
     *  limit). False, with @p error set, when it cannot listen. */
    bool start(const std::string &host, uint16_t port, ServeFunction serve, std::string *error,
               int maxConnections = 0);
    /** Stops accepting, shuts every connection down and joins all threads;
     *  the server may start again afterwards. */
    void stop();
    /** Closes only the listening socket; connections go on. */
    void closeListener();
    /** Shuts every open connection down (their threads end by themselves). */
    void dropConnections();
    bool isListening() const;
    uint16_t port() const { return m_port; }

private:
    struct Slot {
        std::shared_ptr<TcpConnection> connection;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void acceptLoop();
    void reap(bool all);

    int m_listenFd = -1;
    int m_wake[2] = {-1, -1}; // a pipe that wakes the accept thread to end
    uint16_t m_port = 0;
    int m_maxConnections = 0;
    ServeFunction m_serve;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_accepting{false};
    std::thread m_acceptThread;
    mutable std::mutex m_mutex;
    std::list<std::unique_ptr<Slot>> m_slots;
    uint64_t m_nextId = 1;
};

} // namespace camsim

#endif
