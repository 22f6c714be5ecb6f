#ifndef ORKNET_TESTS_UNIT_SESSION_TEST_PEER_H
#define ORKNET_TESTS_UNIT_SESSION_TEST_PEER_H

// A small TCP peer on 127.0.0.1 for the channel tests: it accepts
// connections on an ephemeral port and runs a script on each, on a thread of
// its own. Every wait is bounded, so a broken test ends instead of hanging;
// the bounds are generous, so a loaded machine does not end a test early.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace testpeer {

/** Reads what arrives within @p waitMs (until @p until is seen, if given). */
inline std::string readFor(int fd, int waitMs, const std::string &until = std::string())
{
    std::string data;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now()).count();
        if (poll(&p, 1, int(left > 0 ? left : 0)) <= 0)
            break;
        char chunk[4096];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0)
            break;
        data.append(chunk, size_t(got));
        if (!until.empty() && data.find(until) != std::string::npos)
            break;
    }
    return data;
}

inline void writeAll(int fd, const std::string &data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

inline void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

/** Listens on 127.0.0.1 and runs @p script on each accepted connection. */
class Peer
{
public:
    using Script = std::function<void(int fd, Peer &peer)>;

    explicit Peer(Script script) : m_script(std::move(script))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~Peer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }

    uint16_t port() const { return m_port; }
    int accepted() const { return m_accepted; }
    /** Connections whose script has ended (and which the peer has closed). */
    int finished() const { return m_finished; }

    /** True when no script runs and no connection waits to be accepted: every
     *  connection made so far has been served. */
    bool idle() const
    {
        std::lock_guard<std::mutex> lock(m_acceptLock);
        pollfd p{m_listener, POLLIN, 0};
        return m_finished == m_accepted && poll(&p, 1, 0) == 0;
    }

    /** Everything received, as the scripts recorded it with record(). */
    std::string received() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_received;
    }
    void record(const std::string &data)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_received += data;
    }

private:
    void serve()
    {
        // At most 60 s of serving, whatever the test does.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_stop && std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_listener, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            int fd = -1;
            {
                std::lock_guard<std::mutex> lock(m_acceptLock);
                fd = ::accept(m_listener, nullptr, nullptr);
                if (fd >= 0)
                    ++m_accepted;
            }
            if (fd < 0)
                continue;
            m_script(fd, *this);
            ::close(fd);
            ++m_finished;
        }
    }

    Script m_script;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_finished{0};
    mutable std::mutex m_acceptLock;
    mutable std::mutex m_lock;
    std::string m_received;
    std::thread m_thread;
};

/** A port on 127.0.0.1 that refuses connections (bound, never listening). */
class ClosedPort
{
public:
    ClosedPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~ClosedPort() { ::close(m_fd); }
    uint16_t port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

} // namespace testpeer

#endif
