// The part both simulated ports share: listening, options, records.

#include "camsim/stream_servers.h"

#include "frames.h"
#include "tcp_server.h"

namespace camsim {

// Holds the listener, the record book and the current options, with the options behind a lock of
// their own so setOptions from the test thread never races with a connection reading them.
template <class Options, class Session>
class StreamServer<Options, Session>::Private
{
public:
    explicit Private(Options options) : m_options(std::move(options)) {}
    // Stopping the server first joins every connection thread, and those threads write into book,
    // so this must happen before book is destroyed.
    ~Private() { server.stop(); }

    bool listen(const std::string &address, uint16_t port)
    {
        std::string error;
        // The error text is dropped, so callers learn only success or failure.
        return server.start(address, port, [this](TcpConnection &connection) { serve(connection); }, &error);
    }

    Options options() const
    {
        std::lock_guard<std::mutex> lock(m_optionsLock);
        return m_options;
    }

    void setOptions(Options options)
    {
        std::lock_guard<std::mutex> lock(m_optionsLock);
        m_options = std::move(options);
    }

    TcpServer server;
    detail::RecordBook<Session> book;

private:
    // Runs on each connection's thread. The options are copied once, so a later setOptions never
    // changes a conversation in progress. The record is opened before serving so a test sees the
    // connection at once, and closed is set once serveConnection returns.
    void serve(TcpConnection &connection)
    {
        const Options options = this->options();
        const size_t index = book.open();
        detail::serveConnection(connection, options, book, index);
        book.update(index, [](Session &s) { s.closed = true; });
    }

    mutable std::mutex m_optionsLock;
    Options m_options;
};

template <class Options, class Session>
StreamServer<Options, Session>::StreamServer(Options options) : d(std::make_unique<Private>(std::move(options)))
{
}

template <class Options, class Session>
StreamServer<Options, Session>::~StreamServer() = default;

template <class Options, class Session>
bool StreamServer<Options, Session>::start(const std::string &address, uint16_t port)
{
    return d->listen(address, port);
}

template <class Options, class Session>
uint16_t StreamServer<Options, Session>::port() const
{
    return d->server.port();
}

template <class Options, class Session>
void StreamServer<Options, Session>::stop()
{
    d->server.stop();
}

template <class Options, class Session>
void StreamServer<Options, Session>::setOptions(Options options)
{
    d->setOptions(std::move(options));
}

template <class Options, class Session>
std::vector<Session> StreamServer<Options, Session>::sessions() const
{
    return d->book.snapshot();
}

template <class Options, class Session>
bool StreamServer<Options, Session>::waitFor(const std::function<bool(const std::vector<Session> &)> &done,
                                             int timeoutMs) const
{
    return d->book.waitFor(done, timeoutMs);
}

// The member definitions live only in this file, so these two instantiations are the ones other
// files can link against.
template class StreamServer<UpdateServerOptions, UpdateSession>;
template class StreamServer<TalkServerOptions, TalkSession>;

} // namespace camsim
