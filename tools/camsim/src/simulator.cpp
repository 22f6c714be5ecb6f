/*
 * Runs the simulated camera's HTTP side and, on request, its update, talk and discovery servers.
 * Each TCP connection thread runs serve(), which buffers and parses requests and hands each
 * complete one to respond(). respond() asks the Camera for a reply, then lets a configured Fault
 * reshape, delay, split or drop it. Faults, the traffic log, the unplugged flag and the replug
 * epoch are shared between connection threads and the public Simulator calls, so every access to
 * them takes the one mutex. Each request, whether answered, refused or cut off, is appended to the
 * traffic log, and waitForRequests() is woken.
 */
#include <camsim/simulator.h>

#include "camera.h"
#include "http_message.h"

#include <camsim/stream_servers.h>
#include <discovery_responder.h>
#include <tcp_server.h>

#include <QDateTime>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace camsim {

namespace {

// Pairs a configured fault with the count of requests that matched its key; takeFault() compares
// that count with fromNth and times.
struct FaultState {
    Fault fault;
    int seen = 0;
};

/** Where the padding of an oversized body goes: before the root element. */
QByteArray padBody(const QByteArray &body, int size)
{
    // The padding comment costs 7 bytes for "<!--" and "-->", so 7 fewer 'x's are written. For a
    // 100-byte body and size 120, missing is 20, the comment holds 13 'x's, and the result is
    // exactly 120 bytes.
    const int missing = size - body.size();
    if (missing <= 0)
        return body;
    int at = 0;
    // An XML declaration must stay first, so the comment goes just after "?>". Without a
    // declaration it goes at offset 0.
    if (body.startsWith("<?xml")) {
        const int end = body.indexOf("?>");
        at = end < 0 ? 0 : end + 2;
    }
    QByteArray comment = "<!--";
    comment += QByteArray(qMax(0, missing - 7), 'x');
    comment += "-->";
    return body.left(at) + comment + body.mid(at);
}

/** Reads what arrives within @p timeoutMs and appends it to @p buffer; as
 *  TcpConnection::read(). */
int readInto(TcpConnection &connection, QByteArray *buffer, int timeoutMs)
{
    // Each call reads at most 16 KiB, so a larger request arrives over several loop turns in
    // serve().
    char chunk[16384];
    const int n = connection.read(chunk, sizeof chunk, timeoutMs);
    if (n > 0)
        buffer->append(chunk, n);
    return n;
}

bool writeAll(TcpConnection &connection, const QByteArray &data)
{
    return connection.writeAll(data.constData(), size_t(data.size()));
}

} // namespace

class Simulator::Private
{
public:
    // The Camera gets the same options, so its seeded records match the identity that the
    // discovery side announces.
    explicit Private(const Options &o) : options(o), camera(o) {}

    /** Starts the HTTP port on @p port; false, with the error stored, when
     *  it cannot listen. */
    bool listen(quint16 port);
    void serve(TcpConnection &connection);
    /** Answers an HTTP error (none while unplugged) to a request that cannot
     *  be served, and records it. */
    void refuse(TcpConnection &connection, Request &request, int status, const QByteArray &raw);
    /** Handles one parsed request; false when the connection must close. */
    bool respond(TcpConnection &connection, Request &request, bool keepAlive);
    // Keeps an unplugged connection open without ever answering until replug() moves the epoch or
    // the peer goes away. It returns false in both cases, so the caller closes the connection.
    bool holdSilently(TcpConnection &connection, quint64 epoch);
    // Finds the fault for a request and counts it; true when this occurrence must be faulted.
    bool takeFault(const Request &request, Fault *fault);
    void record(const Request &request);
    void log(const Request &request) const;

    const Options options;
    Camera camera;
    TcpServer server;
    std::unique_ptr<UpdateServer> update;
    std::unique_ptr<TalkServer> talk;
    std::unique_ptr<DiscoveryResponder> discovery;
    QString error;
    quint16 port = 0;
    quint16 updatePort = 0;
    quint16 talkPort = 0;
    // Indexed by discovery device; a missing or zero entry makes that device announce the
    // simulator's own HTTP port.
    QList<quint16> discoveryHttpPorts; // set before start
    std::atomic<bool> running{false};

    mutable std::mutex mutex;
    mutable std::condition_variable recorded;
    QMap<QString, FaultState> faults;
    QList<Request> traffic;
    bool percentReplies = false;
    bool unplugged = false;
    // Remembered so replug() knows whether the listener must be reopened.
    Unplug unplugMode = Unplug::Silent;
    quint64 epoch = 0;  // counts replugs; held connections close when it moves
};

bool Simulator::Private::takeFault(const Request &request, Fault *fault)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Lookup order is the exact route, then the full path, then the empty key, which acts as a
    // fault for every request. Only the first key found is counted.
    auto it = faults.find(request.route);
    if (it == faults.end())
        it = faults.find(request.path);
    if (it == faults.end())
        it = faults.find(QString());
    if (it == faults.end())
        return false;
    FaultState &state = it.value();
    // The counter rises on every match, even outside the window. With fromNth 2 and times 1, the
    // first match is let through, the second is faulted (2-2=0 < 1) and the third passes again (1
    // >= 1). A negative times faults every match from fromNth on.
    const int n = ++state.seen;
    if (n < state.fault.fromNth)
        return false;
    if (state.fault.times >= 0 && n - state.fault.fromNth >= state.fault.times)
        return false;
    *fault = state.fault;
    return true;
}

void Simulator::Private::record(const Request &request)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        traffic.append(request);
        // The log keeps at least one request; the oldest are dropped first.
        while (traffic.size() > qMax(1, options.maxTrafficRecords))
            traffic.removeFirst();
    }
    // The notification is sent after the lock is released, so a thread in waitForRequests() can
    // take the mutex at once and re-check its count.
    recorded.notify_all();
    if (options.verbose)
        log(request);
}

void Simulator::Private::log(const Request &request) const
{
    const QByteArray line = "camsim: " + QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1()
                            + " conn " + QByteArray::number(request.connection) + ' '
                            + (request.method.isEmpty() ? QByteArray("?") : request.method) + ' '
                            // the route only: the rest of the target carries the login
                            // digest, the authid and enciphered passwords
                            + (request.target.isEmpty() ? QByteArray("(malformed)") : request.route.toUtf8().left(200))
                            + " (" + QByteArray::number(request.raw.size()) + " bytes)"
                            + " -> " + (request.status ? QByteArray::number(request.status) : QByteArray("no reply"))
                            + ' ' + QByteArray::number(request.reply.size()) + " bytes\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

bool Simulator::Private::listen(quint16 onPort)
{
    std::string failure;
    // Every accepted connection runs serve() on its own thread, so everything serve() reaches must
    // be guarded by the mutex or owned by that thread.
    if (!server.start(options.host.toStdString(), onPort, [this](TcpConnection &c) { serve(c); }, &failure,
                      qMax(1, options.maxConnections))) {
        error = QString::fromStdString(failure);
        return false;
    }
    return true;
}

bool Simulator::Private::holdSilently(TcpConnection &connection, quint64 heldEpoch)
{
    QByteArray discard;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (epoch != heldEpoch)
                return false;  // plugged back: the old connection is gone
        }
        discard.clear();
        // The 100 ms read bounds how long a replug takes to be noticed. Incoming bytes are
        // discarded, not parsed.
        if (readInto(connection, &discard, 100) < 0)
            return false;
    }
}

bool Simulator::Private::respond(TcpConnection &connection, Request &request, bool keepAlive)
{
    bool silent = false;
    quint64 heldEpoch = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The flag and the epoch are read together, so a replug that happens between them cannot
        // be missed by holdSilently().
        silent = unplugged;
        heldEpoch = epoch;
    }
    if (silent) {
        record(request);
        return holdSilently(connection, heldEpoch);
    }

    Fault fault;
    const bool faulty = takeFault(request, &fault);
    CgiReply reply;
    // A fixedCode other than -1 replaces the camera's answer with a bare <code> reply. On the
    // login route the login still runs through loginOnly(), and its session id is added as
    // <authid>, so a client can get a session together with an error code.
    if (faulty && fault.fixedCode != -1) {
        QByteArray extra;
        if (request.route == QLatin1String(kLoginRoute)) {
            const QByteArray id = camera.loginOnly(request.data);
            if (!id.isEmpty())
                extra = "<authid>" + id + "</authid>";
        }
        reply.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><code>" + QByteArray::number(fault.fixedCode)
                     + "</code>" + extra + "</root>\n";
        reply.encodable = clientDecodesPercent(request);
    } else if (!(faulty && fault.closeWithoutReply)) {
        reply = camera.handle(request);
    }
    if (faulty && fault.notXml)
        reply.body = "this is not XML: <root><code>0</code>";
    if (faulty && fault.oversizeTo > 0)
        reply.body = padBody(reply.body, fault.oversizeTo);
    {
        // Percent encoding is applied last, after notXml and padding, so those faulted bodies are
        // encoded too when the camera marks the reply encodable.
        std::lock_guard<std::mutex> lock(mutex);
        if (percentReplies && reply.encodable)
            reply.body = reply.body.toPercentEncoding();
    }

    if (faulty && fault.closeWithoutReply) {
        record(request);
        return false;
    }
    const bool truncate = faulty && fault.truncateBodyTo >= 0;
    // Keep-alive is switched off for a truncated reply: the peer cannot find where the short body
    // ends, so the connection has to close.
    const QByteArray bytes = buildReply(reply.status, reply.contentType, reply.body, keepAlive && !truncate);
    request.status = reply.status;
    // The log stores the full reply, even when only part of it is sent.
    request.reply = bytes;
    record(request);

    if (faulty && fault.delayMs > 0 && !connection.pause(fault.delayMs))
        return false;
    QByteArray toWrite = bytes;
    // Only the body is shortened. With a 50-byte body and truncateBodyTo 10, 40 bytes are chopped,
    // and the headers plus 10 body bytes are sent.
    if (truncate)
        toWrite.chop(qMax(0, reply.body.size() - fault.truncateBodyTo));
    if (faulty && fault.splitAfterHeaders) {
        // The headers' length is the built reply minus the body, measured before truncation, so
        // the first write is exactly the header block.
        const int headerLength = bytes.size() - reply.body.size();
        if (!writeAll(connection, toWrite.left(headerLength)) || !connection.pause(fault.chunkPauseMs))
            return false;
        toWrite = toWrite.mid(headerLength);
    }
    if (faulty && fault.chunkBytes > 0) {
        // Chunking applies to what remains after any header split. The pause comes between chunks,
        // never before the first one.
        for (int at = 0; at < toWrite.size(); at += fault.chunkBytes) {
            if (at > 0 && !connection.pause(fault.chunkPauseMs))
                return false;
            if (!writeAll(connection, toWrite.mid(at, fault.chunkBytes)))
                return false;
        }
    } else if (!writeAll(connection, toWrite)) {
        return false;
    }
    // The connection stays open only if the client asked for keep-alive, the body went out whole,
    // and the status is below 400.
    return keepAlive && !truncate && reply.status < 400;
}

void Simulator::Private::refuse(TcpConnection &connection, Request &request, int status, const QByteArray &raw)
{
    request.connection = connection.id();
    // The stored raw text is capped at the header limit, so a huge malformed request does not fill
    // the traffic log.
    request.raw = raw.left(options.maxHeaderBytes);
    bool silent;
    {
        std::lock_guard<std::mutex> lock(mutex);
        silent = unplugged;
    }
    // While unplugged, the request is still logged but gets neither a status nor a reply, and
    // nothing is written.
    if (!silent) {
        request.status = status;
        request.reply = buildReply(status, "text/plain", reasonPhrase(status) + '\n', false);
    }
    record(request);
    if (!silent)
        writeAll(connection, request.reply);
}

void Simulator::Private::serve(TcpConnection &connection)
{
    using Clock = std::chrono::steady_clock;
    QByteArray buffer;
    int index = 0;
    // Set to the buffer size minus 3 after each miss. A terminator like "\r\n\r\n" split across
    // two reads is then still found without rescanning from the start.
    int searchFrom = 0;  // no header end before this offset of the buffer
    int needed = 0;      // size of the request whose headers are in, else 0
    Clock::time_point requestStart = Clock::now();
    for (;;) {
        Request request;
        ParseResult parsed;
        // Once the headers have told the full size, parsing is skipped until that many bytes are
        // buffered.
        if (needed == 0 || buffer.size() >= needed)
            parsed = parseRequest(buffer, options.maxHeaderBytes, options.maxBodyBytes, &request, searchFrom);
        if (parsed.state == ParseResult::Complete) {
            // Only the parsed request is removed; pipelined bytes after it stay for the next turn.
            buffer.remove(0, parsed.consumed);
            searchFrom = 0;
            needed = 0;
            requestStart = Clock::now();
            request.connection = connection.id();
            request.indexOnConnection = ++index;
            if (!respond(connection, request, parsed.keepAlive))
                return;
            continue;
        }
        if (parsed.state == ParseResult::Malformed) {
            request.indexOnConnection = ++index;
            // A malformed request ends the connection after its error reply, because where the
            // next request would start is unknown.
            refuse(connection, request, parsed.errorStatus, buffer);
            return;
        }
        if (parsed.needed > 0)
            needed = parsed.needed;
        else if (needed == 0)
            searchFrom = qMax(0, buffer.size() - 3);
        // An empty buffer waits the idle timeout. A partial request waits only what is left of the
        // request timeout.
        int waitMs = options.idleTimeoutMs;
        if (!buffer.isEmpty()) {
            const qint64 spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - requestStart).count();
            const qint64 left = qint64(options.requestTimeoutMs) - spent;
            if (left <= 0) {
                // a request trickling in (or stalled half-way) holds no connection for ever
                request.indexOnConnection = ++index;
                refuse(connection, request, 408, buffer);
                return;
            }
            waitMs = int(qMin<qint64>(waitMs, left));
        }
        const bool wasEmpty = buffer.isEmpty();
        const int n = readInto(connection, &buffer, waitMs);
        if (wasEmpty && n > 0)
            requestStart = Clock::now();  // the time of a request counts from its first byte
        // -1 means the peer closed or the server stops. 0 with an empty buffer means the idle
        // timeout passed. Either way the connection ends. A timeout with a partial request loops
        // back so the 408 check can run.
        if (n < 0 || (n == 0 && buffer.isEmpty())) {
            if (!buffer.isEmpty()) {
                // the peer went away in the middle of a request: keep what came
                request.connection = connection.id();
                request.indexOnConnection = ++index;
                request.raw = buffer;
                record(request);
            }
            return;
        }
    }
}

// ---- Simulator -----------------------------------------------------------

Simulator::Simulator(const Options &options)
    : d(std::make_unique<Private>(options))
{
}

Simulator::~Simulator()
{
    // stop() returns at once when the simulator never started.
    stop();
}

bool Simulator::start()
{
    // Starting twice is a no-op that reports success.
    if (d->running)
        return true;
    // An httpPort of 0 lets the server pick a free port; port then holds the real one.
    if (!d->listen(d->options.httpPort))
        return false;
    d->port = d->server.port();
    // The HTTP port is known before discovery starts, so discovery can announce it. On failure,
    // everything already opened is shut so a later start() can try again.
    if (!startStreamPorts() || !startDiscovery()) {
        d->server.stop();
        d->update.reset();
        d->talk.reset();
        return false;
    }
    d->running = true;
    return true;
}

bool Simulator::startStreamPorts()
{
    // A negative port leaves that server off; 0 picks a free port.
    if (d->options.updatePort < 0 && d->options.talkPort < 0)
        return true;
    const std::string host = d->options.host.toStdString();
    if (d->options.updatePort >= 0) {
        UpdateServerOptions updateOptions;
        updateOptions.accounts.clear();
        // The update server gets a copy of the accounts as they are at start. Later setAccounts()
        // calls do not reach it.
        for (const Account &a : d->camera.accounts())
            updateOptions.accounts.push_back({a.user.toStdString(), a.password.toStdString()});
        d->update = std::make_unique<UpdateServer>(updateOptions);
        if (!d->update->start(host, quint16(d->options.updatePort))) {
            d->error = QStringLiteral("cannot listen on %1:%2 (update)").arg(d->options.host).arg(d->options.updatePort);
            d->update.reset();
            return false;
        }
        d->updatePort = d->update->port();
    }
    if (d->options.talkPort >= 0) {
        d->talk = std::make_unique<TalkServer>();
        if (!d->talk->start(host, quint16(d->options.talkPort))) {
            d->error = QStringLiteral("cannot listen on %1:%2 (talk)").arg(d->options.host).arg(d->options.talkPort);
            d->talk.reset();
            // A failing talk port also drops the already started update server, so start() fails
            // as a whole.
            d->update.reset();
            return false;
        }
        d->talkPort = d->talk->port();
    }
    return true;
}

bool Simulator::startDiscovery()
{
    if (!d->options.discovery)
        return true;
    DiscoveryOptions options;
    // At least one device is announced, even when discoveryDevices is zero or negative.
    options.devices = qMax(1, d->options.discoveryDevices);
    options.encrypted = d->options.encryptDiscoveryReplies;
    switch (d->options.discoveryReplyTo) {
    case Options::ReplyTo::Group: options.replyTo = ReplyTarget::Group; break;
    case Options::ReplyTo::Sender: options.replyTo = ReplyTarget::Sender; break;
    case Options::ReplyTo::Both: options.replyTo = ReplyTarget::Both; break;
    }
    auto responder = std::make_unique<DiscoveryResponder>(options);
    for (int i = 0; i < options.devices; ++i) {
        DiscoveryDevice device = DefaultDevice(options, i);
        // value() gives 0 past the list's end, so such devices fall back to the simulator's own
        // HTTP port.
        const quint16 named = d->discoveryHttpPorts.value(i);
        device.httpPort = named != 0 ? named : d->port;
        if (d->updatePort)
            device.updatePort = d->updatePort;
        device.channelNum = d->options.channels;
        if (i == 0) {
            // the first device is the camera the HTTP side plays
            device.deviceName = d->options.deviceName.toStdString();
            device.deviceId = d->options.deviceId.toStdString();
            device.serial = d->options.serial.toStdString();
            device.ip = d->options.ipAddress.toStdString();
            const QStringList mac = d->options.macAddress.split(QLatin1Char(':'));
            // The MAC is applied only when it splits into exactly six colon-separated parts;
            // otherwise device 0 keeps its default MAC.
            for (int b = 0; b < 6 && mac.size() == 6; ++b)
                device.mac[b] = uint8_t(mac[b].toUInt(nullptr, 16));
        }
        responder->setDevice(i, device);
    }
    std::string error;
    // On failure the responder is destroyed here, and discoveryResponder() stays null.
    if (!responder->start(&error)) {
        d->error = QStringLiteral("discovery: %1").arg(QString::fromStdString(error));
        return false;
    }
    d->discovery = std::move(responder);
    return true;
}

DiscoveryResponder *Simulator::discoveryResponder() const
{
    return d->discovery.get();
}

void Simulator::setDiscoveryHttpPorts(const QList<quint16> &ports)
{
    d->discoveryHttpPorts = ports;
}

void Simulator::stop()
{
    if (!d->running)
        return;
    d->server.stop();
    if (d->update)
        d->update->stop();
    if (d->talk)
        d->talk->stop();
    if (d->discovery)
        d->discovery->stop();
    d->running = false;
}

quint16 Simulator::updatePort() const { return d->updatePort; }
quint16 Simulator::talkPort() const { return d->talkPort; }

UpdateServer *Simulator::updateServer() const
{
    return d->update.get();
}

TalkServer *Simulator::talkServer() const
{
    return d->talk.get();
}

bool Simulator::isRunning() const { return d->running; }
QString Simulator::errorString() const { return d->error; }
const Options &Simulator::options() const { return d->options; }
quint16 Simulator::httpPort() const { return d->port; }

void Simulator::setAccounts(const QList<Account> &accounts) { d->camera.setAccounts(accounts); }
QList<Account> Simulator::accounts() const { return d->camera.accounts(); }
QStringList Simulator::sessions() const { return d->camera.sessions(); }
void Simulator::dropSessions() { d->camera.dropSessions(); }

void Simulator::setFault(const QString &route, const Fault &fault)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Inserting replaces any fault for that key and restarts its count. An empty route faults
    // every request that has no more specific entry.
    d->faults.insert(route, FaultState{fault, 0});
}

void Simulator::clearFault(const QString &route)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults.remove(route);
}

void Simulator::clearFaults()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults.clear();
}

void Simulator::unplug(Unplug mode)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // A second unplug is ignored even with another mode; the first mode stays until replug().
        if (d->unplugged)
            return;
        d->unplugged = true;
        d->unplugMode = mode;
    }
    // Refuse closes the listener and drops every open connection. Silent keeps both, and respond()
    // then holds new requests unanswered.
    if (mode == Unplug::Refuse && d->running) {
        d->server.closeListener();
        d->server.dropConnections();
    }
}

bool Simulator::replug()
{
    Unplug mode;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (!d->unplugged)
            return true;
        d->unplugged = false;
        mode = d->unplugMode;
        // Moving the epoch releases every connection held by holdSilently(), since each one
        // compares it with the epoch it saw.
        ++d->epoch;
    }
    if (mode == Unplug::Refuse && d->running) {
        // The listener reopens on the port used before; false, with the error stored, when that
        // port can no longer be bound.
        if (!d->listen(d->port))
            return false;
    }
    return true;
}

void Simulator::setPercentEncodedReplies(bool on)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->percentReplies = on;
}

QList<Request> Simulator::traffic() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->traffic;
}

QList<Request> Simulator::traffic(const QString &route) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    QList<Request> list;
    for (const Request &r : d->traffic) {
        if (r.route == route)
            list.append(r);
    }
    return list;
}

void Simulator::clearTraffic()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->traffic.clear();
}

bool Simulator::waitForRequests(int count, int timeoutMs, const QString &route) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    // An empty route counts every logged request. Because the log is capped at maxTrafficRecords,
    // a count above that cap can never be met and ends in the timeout.
    auto enough = [&] {
        if (route.isEmpty())
            return d->traffic.size() >= count;
        int n = 0;
        for (const Request &r : d->traffic)
            n += r.route == route;
        return n >= count;
    };
    // Returns false when the timeout passes first. The predicate is checked at once, so requests
    // logged earlier count too.
    return d->recorded.wait_for(lock, std::chrono::milliseconds(timeoutMs), enough);
}

QStringList Simulator::recordNames() const { return d->camera.recordNames(); }
QByteArray Simulator::record(const QString &name) const { return d->camera.record(name); }
bool Simulator::setRecord(const QString &name, const QByteArray &xml) { return d->camera.setRecord(name, xml); }
void Simulator::resetStore()
{
    d->camera.resetStore();
    // Resetting the store also restores the accounts from the options.
    d->camera.setAccounts(d->options.accounts);
}
void Simulator::setFile(const QString &name, const QByteArray &content) { d->camera.setFile(name, content); }
QByteArray Simulator::file(const QString &name) const { return d->camera.file(name); }
QList<UploadedFile> Simulator::uploads() const { return d->camera.uploads(); }

} // namespace camsim
