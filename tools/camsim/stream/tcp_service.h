#ifndef CAMSIM_STREAM_TCP_SERVICE_H
#define CAMSIM_STREAM_TCP_SERVICE_H

// A small blocking TCP service: one listening socket, one thread per
// connection, stoppable at any moment. Private to the stream servers.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace camsim {
namespace detail {

/** One accepted connection, read and written with blocking calls that give
 *  up when the service stops or the peer goes away. */
class Connection
{
public:
    Connection(int fd, const std::atomic<bool> *stopping) : m_fd(fd), m_stopping(stopping) {}

    /** Reads exactly @p size bytes; false when the peer closed or the service stops. */
    bool readExact(void *buffer, size_t size);

    /** Reads what is there, at most @p capacity bytes (waiting for at least
     *  one); 0 when the peer closed or the service stops. */
    size_t readSome(void *buffer, size_t capacity);

    /** Writes all @p size bytes; false on error. */
    bool writeAll(const void *data, size_t size);

    /** As writeAll(), in writes of at most @p pieceBytes bytes with a short
     *  pause after each, so that the peer's reads cut the data; 0 or less:
     *  one write. */
    bool writeInPieces(const void *data, size_t size, int pieceBytes);

    /** Waits until the peer closes or the service stops, discarding input. */
    void drainUntilClosed();

    /** Sleeps @p ms milliseconds unless the service stops first. */
    void pause(int ms) const;

private:
    bool waitReadable();

    int m_fd;
    const std::atomic<bool> *m_stopping;
};

class TcpService
{
public:
    TcpService() = default;
    virtual ~TcpService();
    TcpService(const TcpService &) = delete;
    TcpService &operator=(const TcpService &) = delete;

    /** Listens on @p address:@p port (0: an ephemeral port). False on failure. */
    bool listen(const std::string &address, uint16_t port);
    uint16_t port() const { return m_port; }

    /** Stops accepting, cuts every connection and joins every thread. Idempotent. */
    void shutdown();

protected:
    /** Serves one connection on its own thread. */
    virtual void serve(Connection &connection) = 0;

private:
    struct Client {
        int fd = -1;
        std::atomic<bool> done{false};
        std::thread thread;
    };

    void acceptLoop();
    void reapFinished();

    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    std::mutex m_clientsLock;
    std::list<std::unique_ptr<Client>> m_clients;
};

} // namespace detail
} // namespace camsim

#endif
