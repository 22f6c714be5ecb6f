/*
 * Plain POSIX sockets under the simulated ports. TcpService binds an IPv4 listener, runs an accept
 * thread, and gives each accepted socket a thread of its own that runs serve on a Connection.
 * Every blocking wait polls in 50 ms slices and checks the stopping flag the service shares with
 * all its Connections. Shutdown therefore stops accepting and releases readers, writers and pauses
 * within about one slice. Finished client threads are joined and their sockets closed when the
 * next connection arrives, and the rest at shutdown.
 */
#include "tcp_service.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>

namespace camsim {
namespace detail {

namespace {
constexpr int kSliceMs = 50; // how often blocked calls look at the stop flag
constexpr int kPiecePauseMs = 15; // between the pieces of an answer written in pieces
}

bool Connection::waitReadable()
{
    // Returns true on readable data or on a hang-up that the next recv will report. Returns false
    // on a poll error or once stopping is set.
    while (!m_stopping->load()) {
        pollfd p{m_fd, POLLIN, 0};
        const int n = ::poll(&p, 1, kSliceMs);
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
    return false;
}

size_t Connection::readSome(void *buffer, size_t capacity)
{
    while (waitReadable()) {
        const ssize_t n = ::recv(m_fd, buffer, capacity, 0);
        if (n > 0)
            return size_t(n);
        // Zero means the peer closed. Errors other than EINTR and EAGAIN also end the read with 0,
        // so callers cannot tell a close from a failure.
        if (n == 0 || (errno != EINTR && errno != EAGAIN))
            return 0;
    }
    return 0;
}

bool Connection::readExact(void *buffer, size_t size)
{
    auto *bytes = static_cast<uint8_t *>(buffer);
    size_t got = 0;
    while (got < size) {
        const size_t n = readSome(bytes + got, size - got);
        // A close or stop partway through leaves the buffer partly filled and returns false.
        if (n == 0)
            return false;
        got += n;
    }
    return true;
}

bool Connection::writeAll(const void *data, size_t size)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    size_t done = 0;
    while (done < size && !m_stopping->load()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error, instead of a SIGPIPE that
        // would end the process.
        const ssize_t n = ::send(m_fd, bytes + done, size - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += size_t(n);
    }
    // False when stopping cut the loop short.
    return done == size;
}

bool Connection::writeInPieces(const void *data, size_t size, int pieceBytes)
{
    if (pieceBytes <= 0)
        return writeAll(data, size);
    const auto *bytes = static_cast<const uint8_t *>(data);
    // Example: 24 bytes in pieces of 10 are written as 10, 10 and 4, each followed by a 15 ms
    // pause.
    for (size_t at = 0; at < size; at += size_t(pieceBytes)) {
        if (!writeAll(bytes + at, std::min(size - at, size_t(pieceBytes))))
            return false;
        pause(kPiecePauseMs);
    }
    return true;
}

void Connection::drainUntilClosed()
{
    uint8_t sink[4096];
    while (readSome(sink, sizeof sink) > 0) {
    }
}

void Connection::pause(int ms) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Sleeps in slices of at most 50 ms, so a stop cuts the pause short.
    while (!m_stopping->load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, kSliceMs)));
}

TcpService::~TcpService()
{
    shutdown();
}

bool TcpService::listen(const std::string &address, uint16_t port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    // Only numeric IPv4 text is accepted; a host name such as localhost fails here.
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1)
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    socklen_t len = sizeof addr;
    // getsockname reads back the port the kernel chose when port is 0.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_port = ntohs(addr.sin_port);
    // The accept thread starts only once the socket is bound and listening and m_port is known.
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void TcpService::acceptLoop()
{
    while (!m_stopping.load()) {
        pollfd p{m_listenFd, POLLIN, 0};
        if (::poll(&p, 1, kSliceMs) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Finished threads are reaped before the new client is added, so m_clients does not keep
        // growing with dead connections.
        reapFinished();
        std::lock_guard<std::mutex> lock(m_clientsLock);
        // Checked under the lock that shutdown takes to swap out m_clients, so no client is added
        // after shutdown has taken the list.
        if (m_stopping.load()) {
            ::close(fd);
            break;
        }
        auto client = std::make_unique<Client>();
        Client *c = client.get();
        c->fd = fd;
        // c stays valid for the thread's whole life, because the Client stays in m_clients or in a
        // reaping list until its thread is joined.
        c->thread = std::thread([this, c] {
            Connection connection(c->fd, &m_stopping);
            serve(connection);
            ::shutdown(c->fd, SHUT_RDWR); // the peer sees the close at once
            // done is set last, after serve returned and the socket was shut down, so reapFinished
            // joins only threads that have finished their work.
            c->done.store(true);
        });
        m_clients.push_back(std::move(client));
    }
}

void TcpService::reapFinished()
{
    std::list<std::unique_ptr<Client>> finished;
    {
        std::lock_guard<std::mutex> lock(m_clientsLock);
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            if ((*it)->done.load()) {
                finished.push_back(std::move(*it));
                it = m_clients.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined and closed outside the lock, so a slow join does not hold m_clientsLock.
    for (auto &c : finished) {
        c->thread.join();
        ::close(c->fd);
    }
}

void TcpService::shutdown()
{
    // exchange makes shutdown run only once, so the destructor calling it after an explicit stop
    // does nothing.
    if (m_stopping.exchange(true))
        return;
    // The accept thread is joined first so that no client can be added while the list is taken.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    m_listenFd = -1;
    std::list<std::unique_ptr<Client>> clients;
    {
        std::lock_guard<std::mutex> lock(m_clientsLock);
        clients.swap(m_clients);
    }
    for (auto &c : clients) {
        ::shutdown(c->fd, SHUT_RDWR);
        c->thread.join();
        ::close(c->fd);
    }
}

} // namespace detail
} // namespace camsim
