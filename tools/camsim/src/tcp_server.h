// A small blocking TCP server: one accept thread, one thread per connection.
#ifndef CAMSIM_TCP_SERVER_H
#define CAMSIM_TCP_SERVER_H

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace camsim {

/** One accepted connection, handed to the serving function on its own thread. */
class TcpConnection
{
public:
    TcpConnection(int fd, quint64 id, const std::atomic<bool> *stopping);
    ~TcpConnection();
    TcpConnection(const TcpConnection &) = delete;
    TcpConnection &operator=(const TcpConnection &) = delete;

    quint64 id() const { return m_id; }
    /** Waits up to @p timeoutMs for input and appends it to @p buffer.
     *  Returns the bytes read, 0 on time-out, -1 when the peer closed or
     *  the server stops. */
    int readSome(QByteArray *buffer, int timeoutMs);
    /** Writes all of @p data; false when the peer is gone or the server stops. */
    bool writeAll(const QByteArray &data);
    /** Sleeps @p ms, returning early (false) when the server stops. */
    bool pause(int ms) const;
    /** Shuts the socket down in both directions (wakes a blocked reader). */
    void shutdown();
    bool stopping() const { return m_stopping->load(); }

private:
    int m_fd;
    quint64 m_id;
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

    /** Binds @p host:@p port (0: any free port) and starts accepting;
     *  each connection runs @p serve on a thread of its own. At most
     *  @p maxConnections are served at once; more are closed at accept. */
    bool start(const QString &host, quint16 port, int maxConnections, ServeFunction serve, QString *error);
    /** Stops accepting, shuts every connection down and joins all threads. */
    void stop();
    /** Closes only the listening socket; connections go on. */
    void closeListener();
    /** Shuts every open connection down (their threads end by themselves). */
    void dropConnections();
    bool isListening() const;
    quint16 port() const { return m_port; }

private:
    struct Slot {
        std::shared_ptr<TcpConnection> connection;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void acceptLoop();
    void reap(bool all);

    int m_listenFd = -1;
    quint16 m_port = 0;
    int m_maxConnections = 64;
    ServeFunction m_serve;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_accepting{false};
    std::thread m_acceptThread;
    mutable std::mutex m_mutex;
    std::list<std::unique_ptr<Slot>> m_slots;
    quint64 m_nextId = 1;
};

} // namespace camsim

#endif
