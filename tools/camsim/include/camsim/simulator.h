/*
 * camsim — an in-process camera simulator for tests and for the
 * orknet-camsim program.
 *
 * A Simulator behaves as one camera on 127.0.0.1 (or the host it is given):
 * it serves the CGI programs under /cgi/ over HTTP/1.1, keeps every
 * configuration record as the XML a device sends, applies set requests to
 * that store, records every request it receives, and can be told to
 * misbehave (faults). It parses requests by itself and never uses the
 * library's code, so a test against it catches format mistakes of the
 * library.
 *
 * Typical use in a test:
 *
 *     camsim::Simulator sim;                     // admin / admin, port 0
 *     ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
 *     quint16 port = sim.httpPort();             // the ephemeral port bound
 *     ...  log in with the library against 127.0.0.1:port ...
 *     sim.setFault("/cgi/network.cgi?get=eth", camsim::Fault::delay(200));
 *     ...
 *     auto reqs = sim.traffic();                 // raw bytes of every request
 *     sim.stop();                                // also done by the destructor
 *
 * Thread-safety: every member function may be called from any thread while
 * the simulator serves; the servers run on threads of their own. Values
 * returned are copies.
 *
 * Reply codes the simulator uses in root/code (besides 0 for success):
 *   kCodeLoginFailed   wrong digest or unknown user at act=auth
 *   kCodeSessionLost   unknown or logged-out authid (any request that
 *                      needs one, keep-alive included): the device has no
 *                      such session, so a client logs in again
 *   kCodeBadData       data= missing or not XML, or values out of range
 *   kCodeUnsupported   a CGI path or operation the camera does not know
 *                      (answered with HTTP 404 and this code)
 */
#ifndef CAMSIM_SIMULATOR_H
#define CAMSIM_SIMULATOR_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace camsim {

constexpr int kCodeOk = 0;
constexpr int kCodeLoginFailed = 0x81f01;   // 532225
constexpr int kCodeBadData = 0x81f02;       // 532226
constexpr int kCodeSessionLost = 0x81f03;   // 532227
constexpr int kCodeUnsupported = 0x81f04;   // 532228
constexpr int kCodeNoRecord = 0x81f05;      // 532229
constexpr int kCodeSessionStale = 0x81f06;  // 532230
constexpr int kCodeOkNotice = 0x81f9b;      // 532379

// The binary update and talk ports (see <camsim/stream_servers.h>).
struct UpdateServerOptions;
struct UpdateSession;
struct TalkServerOptions;
struct TalkSession;
template <class Options, class Session>
class StreamServer;
using UpdateServer = StreamServer<UpdateServerOptions, UpdateSession>;
using TalkServer = StreamServer<TalkServerOptions, TalkSession>;

// The discovery side (see discovery_responder.h of the camsim_discovery library).
class DiscoveryResponder;

/** One login account of the camera. */
struct Account {
    QString user;
    QString password;
};

/**
 * Settings of a simulator, fixed at start().
 */
struct Options {
    /** Address to listen on. Tests keep to 127.0.0.0/8. */
    QString host = QStringLiteral("127.0.0.1");
    /** HTTP port; 0 binds any free port (read it back with httpPort()). */
    quint16 httpPort = 0;
    /** Accounts accepted at login; the default is one account admin/admin. */
    QList<Account> accounts = {Account{QStringLiteral("admin"), QStringLiteral("admin")}};
    /** Number of video channels the seeded per-channel records cover. */
    int channels = 2;
    /** Identity written into the seeded device records. */
    QString deviceName = QStringLiteral("IPCamera");
    QString macAddress = QStringLiteral("00:1a:2b:3c:4d:5e");
    QString serial = QStringLiteral("SN2024A0001234");
    QString deviceId = QStringLiteral("IPC0001234");
    QString ipAddress = QStringLiteral("192.168.1.64");
    /** Firmware-update port (binary protocol): -1 not served, 0 any free port. */
    int updatePort = -1;
    /** Talk port (binary protocol): -1 not served, 0 any free port. */
    int talkPort = -1;
    /** Answer device searches on UDP 60005 (group 239.255.255.239) and apply
     *  the broadcast commands addressed to the devices' MACs. Replies go to
     *  the group and to the sender: use it only inside a network namespace
     *  made for the purpose, never in the machine's own. */
    bool discovery = false;
    /** Devices answering each search (distinct MAC, id, name and address);
     *  the first one carries the identity above. All name this simulator's
     *  HTTP (and update) port, unless setDiscoveryHttpPorts() says otherwise. */
    int discoveryDevices = 1;
    /** Search replies enciphered instead of in clear. */
    bool encryptDiscoveryReplies = false;
    enum class ReplyTo { Group, Sender, Both };
    /** Where search replies go (port 60002 of the group, of the sender, or both). */
    ReplyTo discoveryReplyTo = ReplyTo::Both;
    /** One line per request on stderr: connection, method, route (never the
     *  authid or the data), sizes and the status answered. */
    bool verbose = false;
    /** Largest request header block accepted (bytes); larger gets HTTP 431. */
    int maxHeaderBytes = 256 * 1024;
    /** Largest request body accepted (bytes); larger gets HTTP 413. */
    int maxBodyBytes = 32 * 1024 * 1024;
    /** Most connections served at once; further ones are closed at accept. */
    int maxConnections = 64;
    /** The traffic record keeps at most this many requests (the oldest go). */
    int maxTrafficRecords = 100000;
    /** An idle connection is closed after this many milliseconds. */
    int idleTimeoutMs = 30000;
    /** A request must arrive whole within this many milliseconds of its
     *  first byte; a slower one gets HTTP 408 and the connection closes. */
    int requestTimeoutMs = 20000;
};

/**
 * A misbehaviour applied to the replies of the requests it matches (see
 * Simulator::setFault). Several switches may be combined; they act in this
 * order: fixedCode / notXml / oversizeTo build the body, then
 * closeWithoutReply, delayMs, and the way the bytes are written
 * (splitAfterHeaders, chunkBytes, truncateBodyTo).
 */
struct Fault {
    /** Wait this long before writing anything of the reply. */
    int delayMs = 0;
    /** Write the reply in pieces of this many bytes (0: in one write) ... */
    int chunkBytes = 0;
    /** ... with this pause between pieces. */
    int chunkPauseMs = 0;
    /** Write the status line and headers, pause chunkPauseMs, then the body. */
    bool splitAfterHeaders = false;
    /** Read the request, then close the connection without any reply. */
    bool closeWithoutReply = false;
    /** Answer a body that is not XML (the Content-Length matches it). */
    bool notXml = false;
    /** Announce the whole body in Content-Length but write only this many
     *  body bytes, then close the connection (-1: off). */
    int truncateBodyTo = -1;
    /** Pad the body to at least this many bytes (0: off). The padding is an
     *  XML comment placed before the root element, so a reader that keeps
     *  only the first N bytes of a long reply loses the record. */
    int oversizeTo = 0;
    /** When set (not -1), the reply body is "<root><code>N</code></root>"
     *  and the request has no effect. A login with a right digest still
     *  opens a session and carries its root/authid beside the code. */
    qint64 fixedCode = -1;
    /** The fault acts from the n-th matching request on (1: from the first) ... */
    int fromNth = 1;
    /** ... for this many requests (-1: for all later ones). */
    int times = -1;

    static Fault delay(int ms) { Fault f; f.delayMs = ms; return f; }
    static Fault chunks(int bytes, int pauseMs) { Fault f; f.chunkBytes = bytes; f.chunkPauseMs = pauseMs; return f; }
    static Fault headersThenBody(int pauseMs) { Fault f; f.splitAfterHeaders = true; f.chunkPauseMs = pauseMs; return f; }
    static Fault close() { Fault f; f.closeWithoutReply = true; return f; }
    static Fault garbage() { Fault f; f.notXml = true; return f; }
    static Fault truncated(int bodyBytes) { Fault f; f.truncateBodyTo = bodyBytes; return f; }
    static Fault oversized(int bytes) { Fault f; f.oversizeTo = bytes; return f; }
    static Fault code(qint64 value) { Fault f; f.fixedCode = value; return f; }
    /** Keep-alive answers: use with the route kKeepAliveRoute, e.g.
     *  setFault(kKeepAliveRoute, Fault::code(kCodeSessionLost).once()) or
     *  Fault::code(kCodeSessionStale).from(3). */
    Fault once() const { Fault f = *this; f.times = 1; return f; }
    Fault from(int nth) const { Fault f = *this; f.fromNth = nth; return f; }
    Fault count(int n) const { Fault f = *this; f.times = n; return f; }
};

/** Routes of the authentication exchanges, for setFault(). */
inline const char *const kLoginRoute = "/cgi/auth.cgi?act=auth";
inline const char *const kKeepAliveRoute = "/cgi/auth.cgi?set=keep_alive";
inline const char *const kLogoutRoute = "/cgi/auth.cgi?act=auth_logout";

/** How an unplugged camera behaves (see Simulator::unplug). */
enum class Unplug {
    /** Connections are accepted and requests read, but nothing is ever
     *  answered; the connection stays open until the client gives up or
     *  the camera is plugged back (then it is closed). */
    Silent,
    /** The port is closed: connecting is refused. Replug binds it again. */
    Refuse,
};

/** One request as it arrived, with what was answered. */
struct Request {
    /** Connection it came on; numbered from 1 in accept order. */
    quint64 connection = 0;
    /** Position on its connection: 1 for the first request. */
    int indexOnConnection = 0;
    /** The request exactly as received: request line, headers and body. */
    QByteArray raw;
    /** "GET", "POST", ...; empty when the request line could not be parsed. */
    QByteArray method;
    /** Request target as sent, e.g. "/cgi/network.cgi?get=eth&data=1700000000&auth=ab12". */
    QByteArray target;
    /** Target before '?', e.g. "/cgi/network.cgi". */
    QString path;
    /** path + "?" + the first query pair, e.g. "/cgi/network.cgi?get=eth";
     *  the path alone when there is no query. Faults match on this. */
    QString route;
    /** Query pairs in order, values percent-decoded. */
    QList<QPair<QString, QByteArray>> query;
    /** The percent-decoded value of data= (empty when absent). */
    QByteArray data;
    /** The request body (POST uploads). */
    QByteArray body;
    /** Headers in order, names as sent. */
    QList<QPair<QByteArray, QByteArray>> headers;
    /** HTTP status answered; 0 when nothing was answered. */
    int status = 0;
    /** The reply bytes as built (before a fault cut or delayed them);
     *  empty when nothing was answered. */
    QByteArray reply;

    /** The decoded value of query key @p key, or an empty array. */
    QByteArray queryValue(const QString &key) const;
};

/** A file the camera received by POST upload. */
struct UploadedFile {
    QString route;       ///< e.g. "/cgi/event.cgi?act=upload_file"
    QString name;        ///< file name from the request data
    QByteArray content;  ///< the body bytes exactly as received
};

class Simulator
{
public:
    explicit Simulator(const Options &options = Options());
    /** Stops the simulator if it still runs. */
    ~Simulator();
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    /** Binds the ports (HTTP, and update and talk when asked for) and starts
     *  serving; the update port takes the same accounts as the login. False (see errorString) when a
     *  port cannot be bound. Calling it on a running simulator returns true. */
    bool start();
    /** Stops serving, closes every connection and joins the threads.
     *  The store, faults and traffic record stay readable. */
    void stop();
    bool isRunning() const;
    QString errorString() const;

    const Options &options() const;
    /** The HTTP port bound (valid after start()). */
    quint16 httpPort() const;
    /** The update and talk ports bound; 0 when not served. */
    quint16 updatePort() const;
    quint16 talkPort() const;
    /** The update and talk servers, to set their faults and read what they
     *  received (include <camsim/stream_servers.h>); null when not served.
     *  They live as long as the simulator. */
    UpdateServer *updateServer() const;
    TalkServer *talkServer() const;
    /** The discovery responder, to read the datagrams and commands it got;
     *  null when discovery is off. */
    DiscoveryResponder *discoveryResponder() const;
    /** Before start(): the HTTP port search reply i names (a Fleet gives each
     *  device a camera of its own); an entry of 0, or none, names this
     *  simulator's port. */
    void setDiscoveryHttpPorts(const QList<quint16> &ports);

    // ---- accounts and sessions --------------------------------------
    void setAccounts(const QList<Account> &accounts);
    QList<Account> accounts() const;
    /** Authids currently valid (logged in and not logged out). */
    QStringList sessions() const;
    /** Forgets every session, as a rebooted camera does: every later
     *  request with an old authid gets kCodeSessionLost. */
    void dropSessions();

    // ---- faults ------------------------------------------------------
    /**
     * Applies @p fault to the requests whose route is @p route (for example
     * "/cgi/network.cgi?get=eth" or kKeepAliveRoute), or whose path is
     * @p route ("/cgi/media.cgi": every request to that program), or to all
     * requests when @p route is empty. The most specific fault that matches
     * acts (route before path before all); setting a fault for the same
     * @p route again replaces it and restarts its count.
     */
    void setFault(const QString &route, const Fault &fault);
    void clearFault(const QString &route);
    void clearFaults();

    /** Stops answering as an unplugged camera (see Unplug); idempotent. */
    void unplug(Unplug mode = Unplug::Silent);
    /** Answers again on the same port; held connections are closed. */
    bool replug();

    /**
     * Percent-encodes the reply bodies of the exchanges whose client
     * percent-decodes them: login, keep-alive, logout and the act=
     * operations (reboot, reset, PTZ, users, files, tests, upload, ...).
     * Configuration gets and sets (also those on act= routes: preset_add,
     * tour_add and the file and link lists), ability queries, check=time and
     * download_file are always answered plain. Off by default.
     */
    void setPercentEncodedReplies(bool on);

    // ---- traffic record -------------------------------------------------
    /** Every request received since start (or clearTraffic), in order. */
    QList<Request> traffic() const;
    /** The requests whose route is @p route, in order. */
    QList<Request> traffic(const QString &route) const;
    void clearTraffic();
    /** Waits until at least @p count requests (all routes, or of @p route)
     *  were recorded; false after @p timeoutMs. */
    bool waitForRequests(int count, int timeoutMs, const QString &route = QString()) const;

    // ---- record store -------------------------------------------------
    /**
     * Records are named by their get key: "eth", "video", "rtmpex",
     * "face_def", "deviceinfoxml" (the second form of the device info),
     * "sys_cap_all", "user_links", "alarm_voice_file_list", ... (see
     * recordNames()). A record is the whole reply body the camera sends for
     * that get, an XML document with root element "root".
     */
    QStringList recordNames() const;
    /** The stored reply body, or an empty array for an unknown name. */
    QByteArray record(const QString &name) const;
    /** Replaces a stored reply body; false when it is not well-formed XML. */
    bool setRecord(const QString &name, const QByteArray &xml);
    /** Restores every record, file and account to the seeded state. */
    void resetStore();

    /** Files answered by act=download_file, by name. */
    void setFile(const QString &name, const QByteArray &content);
    QByteArray file(const QString &name) const;
    /** Files received by act=upload_file, alarm_voice_file_add and
     *  https_file_add, in order. */
    QList<UploadedFile> uploads() const;

private:
    bool startStreamPorts();
    bool startDiscovery();

    class Private;
    std::unique_ptr<Private> d;
};

} // namespace camsim

#endif // CAMSIM_SIMULATOR_H
