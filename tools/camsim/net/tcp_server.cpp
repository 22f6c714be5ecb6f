/*
 * Serves TCP connections with one thread that accepts and one thread per accepted connection, each
 * running the serving function given to start(). start() resolves and binds an IPv4 address, opens
 * a wake pipe and launches acceptLoop(), which polls the listening socket and the pipe together so
 * that closeListener() can end it by writing one byte. Every TcpConnection holds a pointer to the
 * server's stopping flag, and its reads, writes and pauses wait in short steps so they notice
 * stop() within about one step. Finished connection threads are joined by reap(), each time the
 * accept loop wakes and whenever the server starts or stops.
 */
#include "tcp_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace camsim {

namespace {
constexpr int kPollStepMs = 50;   // how often blocked calls look at the stop flag
constexpr int kPiecePauseMs = 15; // between the pieces of an answer written in pieces
}

TcpConnection::TcpConnection(int fd, uint64_t id, const std::atomic<bool> *stopping)
    : m_fd(fd), m_id(id), m_stopping(stopping)
{
}

TcpConnection::~TcpConnection()
{
    ::close(m_fd);
}

int TcpConnection::read(void *buffer, size_t capacity, int timeoutMs)
{
    // A negative timeout is clamped to zero for the deadline, but the deadline check below is
    // skipped for it, so the wait has no limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // Each round waits at most kPollStepMs, so a stop is seen within about 50 ms even with no
    // input; e.g. timeoutMs 120 gives about three rounds before returning 0.
    for (;;) {
        if (stopping())
            return -1;
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kPollStepMs);
        // EINTR counts as an empty round and falls through to the deadline check.
        if (ready < 0 && errno != EINTR)
            return -1;
        if (ready > 0) {
            const ssize_t n = ::recv(m_fd, buffer, capacity, 0);
            if (n > 0)
                return int(n);
            // recv returning 0 is the peer's orderly close; EINTR and EAGAIN try again on the next
            // round.
            if (n == 0 || (errno != EINTR && errno != EAGAIN))
                return -1;
        }
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline)
            return 0;
    }
}

size_t TcpConnection::readSome(void *buffer, size_t capacity)
{
    // Waits without a time limit, so 0 here only means close, error or stop, never a time-out.
    const int n = read(buffer, capacity, -1);
    return n > 0 ? size_t(n) : 0;
}

bool TcpConnection::readExact(void *buffer, size_t size)
{
    auto *bytes = static_cast<uint8_t *>(buffer);
    size_t got = 0;
    while (got < size) {
        // Each round asks only for the bytes still missing, so data that arrives in several
        // packets is gathered into one buffer.
        const size_t n = readSome(bytes + got, size - got);
        if (n == 0)
            return false;
        got += n;
    }
    return true;
}

void TcpConnection::drainUntilClosed()
{
    uint8_t discard[4096];
    // Returns once readSome gives 0, that is on close, error or stop.
    while (readSome(discard, sizeof discard) > 0) {
    }
}

bool TcpConnection::writeAll(const void *data, size_t size)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    size_t offset = 0;
    while (offset < size) {
        if (stopping())
            return false;
        pollfd p{m_fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, kPollStepMs);
        if (ready < 0 && errno != EINTR)
            return false;
        // Poll time-outs loop back to the stop check rather than failing the write.
        if (ready <= 0)
            continue;
        // Checked before send so that a reset or hung-up peer ends the write instead of looping.
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            return false;
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
        // SIGPIPE; a short write advances offset and the loop sends the rest.
        const ssize_t n = ::send(m_fd, bytes + offset, size - offset, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        offset += size_t(n);
    }
    return true;
}

bool TcpConnection::writeInPieces(const void *data, size_t size, int pieceBytes)
{
    if (pieceBytes <= 0)
        return writeAll(data, size);
    const auto *bytes = static_cast<const uint8_t *>(data);
    // e.g. size 10 with pieceBytes 4 sends 4, 4 and 2 bytes, with a pause after each piece, the
    // last one included.
    for (size_t at = 0; at < size; at += size_t(pieceBytes)) {
        if (!writeAll(bytes + at, std::min(size - at, size_t(pieceBytes))))
            return false;
        // The result is ignored: a stop during this pause is caught by the stop check of the next
        // writeAll, and after the last piece the call still returns true.
        pause(kPiecePauseMs);
    }
    return true;
}

bool TcpConnection::pause(int ms) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (stopping())
            return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Sleeps in steps of at most 10 ms so the stop flag is checked often; the last step is cut
        // to the time left.
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
    }
    return !stopping();
}

void TcpConnection::shutdown()
{
    ::shutdown(m_fd, SHUT_RDWR);
}

TcpServer::TcpServer() = default;

TcpServer::~TcpServer()
{
    // Joins every thread before the members go, since those threads use this object.
    stop();
}

bool TcpServer::start(const std::string &host, uint16_t port, ServeFunction serve, std::string *error,
                      int maxConnections)
{
    // A joinable accept thread means start() ran and closeListener() has not yet joined it.
    if (m_acceptThread.joinable()) {
        *error = "already listening";
        return false;
    }
    addrinfo hints{};
    // Only IPv4 is resolved, matching the AF_INET socket and the sockaddr_in read back after
    // binding.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as digits, so no service-name lookup takes place.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const std::string portText = std::to_string(port);
    if (::getaddrinfo(host.c_str(), portText.c_str(), &hints, &found) != 0 || !found) {
        *error = "cannot resolve " + host;
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    // The && chain stops at the first failing step, so errno still holds that step's error for the
    // message.
    const bool ok = fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0
                    && ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, 128) == 0;
    // Saved before freeaddrinfo and close run, so the message reports the error of the failed
    // step.
    const int bindError = errno;
    ::freeaddrinfo(found);
    if (!ok) {
        *error = "cannot listen on " + host + ":" + portText + ": " + std::strerror(bindError);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // A nonblocking pipe lets closeListener() write its byte without blocking even if earlier
    // bytes were never read.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        m_wake[0] = m_wake[1] = -1;
        ::close(fd);
        return false;
    }
    // Reading back the bound address gives the real port, which matters when port 0 asked the
    // system for any free port.
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &len);
    m_port = ntohs(bound.sin_port);
    m_listenFd = fd;
    // A negative limit becomes 0, which means no limit.
    m_maxConnections = std::max(maxConnections, 0);
    // listening again after closeListener(): the connections of before were
    // shut down; their threads still run the old serving function, so they
    // end before it is replaced
    reap(true);
    m_serve = std::move(serve);
    m_stopping = false;
    m_accepting = true;
    // The accept thread is started last, after every member it reads has been set.
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void TcpServer::acceptLoop()
{
    // m_accepting is cleared by closeListener() and m_stopping set by stop(); both are read again
    // after each wake-up.
    while (m_accepting && !m_stopping) {
        // Asleep until a connection comes or closeListener() wakes it.
        pollfd p[2] = {{m_listenFd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const int ready = ::poll(p, 2, -1);
        // Joins the threads of connections that have ended at every wake-up, so finished threads
        // do not pile up while the server waits.
        reap(false);
        // A byte in the wake pipe, a poll error or an event other than input on the listener skips
        // accept; the loop condition then decides whether to go on.
        if (ready <= 0 || p[1].revents != 0 || (p[0].revents & POLLIN) == 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // TCP_NODELAY sends small replies at once instead of holding them back to merge them.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard<std::mutex> lock(m_mutex);
        // Connections over the limit are accepted and closed at once, so the client sees a close
        // instead of waiting in the backlog; e.g. with a limit of 2 and two slots the third is
        // closed. Slots whose thread ended after the reap above still count.
        if (m_stopping || (m_maxConnections > 0 && int(m_slots.size()) >= m_maxConnections)) {
            ::close(fd);
            continue;
        }
        auto slot = std::make_unique<Slot>();
        slot->connection = std::make_shared<TcpConnection>(fd, m_nextId++, &m_stopping);
        // The raw pointer stays valid for the thread's whole life: the slot stays in m_slots until
        // reap() has joined that thread.
        Slot *raw = slot.get();
        raw->thread = std::thread([this, raw] {
            m_serve(*raw->connection);
            raw->connection->shutdown(); // the peer sees the close at once
            {
                // The descriptor closes now, not when the slot is reaped (at
                // the next accept).
                std::lock_guard<std::mutex> lock(m_mutex);
                // Reset under the mutex because dropConnections() reads this pointer under the
                // same mutex.
                raw->connection.reset();
            }
            // Set last, so reap() only takes a slot whose thread has finished its work.
            raw->done = true;
        });
        m_slots.push_back(std::move(slot));
    }
}

void TcpServer::reap(bool all)
{
    // Finished slots are moved out under the mutex and joined after it is released, since an
    // ending connection thread takes the same mutex to reset its connection.
    std::list<std::unique_ptr<Slot>> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_slots.begin(); it != m_slots.end();) {
            // With all set every slot is taken and joined, so this waits for each running serving
            // function to return.
            if (all || (*it)->done) {
                finished.push_back(std::move(*it));
                it = m_slots.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto &slot : finished) {
        if (slot->thread.joinable())
            slot->thread.join();
    }
}

void TcpServer::closeListener()
{
    // Cleared before the wake so the accept loop sees it as soon as poll returns.
    m_accepting = false;
    if (m_wake[1] >= 0) {
        // The byte makes the accept thread's poll return; only EINTR is retried.
        const char wake = 1;
        while (::write(m_wake[1], &wake, 1) < 0 && errno == EINTR) {
        }
    }
    // Joined before the listener is closed so the accept thread never polls or accepts on a closed
    // descriptor.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
    // Both pipe ends are closed and reset, so the next start() makes a fresh pipe.
    for (int &fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TcpServer::dropConnections()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto &slot : m_slots) {
        if (slot->connection)
            slot->connection->shutdown();
    }
}

bool TcpServer::isListening() const
{
    return m_listenFd >= 0;
}

void TcpServer::stop()
{
    // Set first, so the accept loop ends and blocked reads, writes and pauses in connection
    // threads give up.
    m_stopping = true;
    closeListener();
    // Shutting the sockets down wakes blocked readers and tells the peers at once; the threads
    // still end only when their serving function returns.
    dropConnections();
    // Waits for every connection thread, so no slot or serving function is in use after stop()
    // returns.
    reap(true);
    // Cleared only after every thread is joined, so a later start() gets connections that work
    // normally.
    m_stopping = false;
}

} // namespace camsim
