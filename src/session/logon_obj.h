#ifndef ORKNET_SESSION_LOGON_OBJ_H
#define ORKNET_SESSION_LOGON_OBJ_H

#include "base/event_sink.h"
#include "base/poll_timer.h"
#include "connection/cgi_connection.h"
#include "session/session_obj.h"

#include <QByteArray>
#include <QMutex>

#include <atomic>
#include <memory>
#include <thread>

namespace ZARIRI {

/**
 * A device session: logs in to a device over HTTP, keeps the session alive
 * with a keep-alive request every 3 s on a heartbeat thread of its own while
 * the caller wants it, logs in again by itself when the device forgot the
 * session, reports its state through events 2, 3 and 13, and logs out.
 *
 * The worker contract: a configuration or device-operation worker takes
 * hostCopy(), port() and authidCopy() from the session at its start and
 * talks to the device on its own connection; it never uses the session's
 * connections, so workers and the heartbeat run side by side. The authid is
 * replaced (by a re-login on the heartbeat thread) and copied under the
 * session lock.
 *
 * The session owns two CGI connections: the request connection of login
 * and logout (on the caller's thread, or the heartbeat's for a re-login)
 * and the keep-alive connection of the heartbeat, so that a keep-alive never
 * waits behind a login or logout. Host and port are read and written under
 * the port lock.
 *
 * Sessions live in shared pointers (create()): the heartbeat thread holds
 * the session for the length of each tick, so a logout from the event
 * function, on the heartbeat thread itself, never frees the session under
 * the running tick.
 */
class CLogonObj : public CSessionObj, public std::enable_shared_from_this<CLogonObj>
{
public:
    static constexpr uint16_t kDefaultPort = 80;
    static constexpr int kMaxUserLength = 31;
    static constexpr int kMaxPasswordLength = 31;
    static constexpr int kMaxHostLength = 127;
    /** Consecutive keep-alive failures passed over in silence. */
    static constexpr int kSilentFailures = 2;

    /** A session that raises its events 2, 3 and 13 through @p events (null:
     *  none are raised). */
    static std::shared_ptr<CLogonObj> create(EventSinkRef events);
    ~CLogonObj() override;

    /**
     * Checks and stores the arguments, then runs the login exchange.
     * @return 0 or ORKNET_DEV_OK_NOTICE for a session; ORKNET_ERR_PARAM (a null
     *         text, user or password over 31 or host over 127 characters, a
     *         control character in any of them; nothing stored);
     *         ORKNET_ERR_NETWORK; ORKNET_ERR_FAILED; or the device's code.
     */
    int32_t login(const char *host, uint16_t port, const char *user, const char *password, uint32_t userValue);

    /** Closes the heartbeat, then runs the logout exchange and returns its result. */
    int32_t logout();

    /** Starts the heartbeat (first keep-alive at once); a running one goes
     *  on. Returns 0. */
    int32_t openHeartbeat();

    /**
     * Stops the heartbeat and waits for a tick in progress. Called on the
     * heartbeat thread (from the event function) it stops the loop and
     * returns at once: the loop ends when the tick returns. Returns 0.
     */
    int32_t closeHeartbeat();

    bool isHeartbeatOpen() const;

    /** A copy of the host text (UTF-8), for a worker. */
    QByteArray hostCopy() const;
    /** Replaces the host text (login sets it). */
    void setHost(const QByteArray &host);
    /** The HTTP port (80 until set). */
    uint16_t port() const;
    /** Replaces the port; the next exchange that reads it uses it. Returns 0. */
    int32_t setPort(uint16_t port);
    /** A copy of the authid (empty when not logged in), for a worker. */
    QByteArray authidCopy() const;
    uint32_t userValue() const { return m_userValue.load(); }

    // ---- The exchanges and the tick, on the calling thread ---------------------

    /** Login exchange with the stored address and credentials. */
    int32_t loginExchange();
    /** Logout exchange: clears the authid when the device answered 0. */
    int32_t logoutExchange();
    /** Keep-alive exchange on the keep-alive connection: root/code, or 0 without it. */
    int32_t keepAliveExchange();
    /** One heartbeat tick: a keep-alive, a re-login when due, and the event. */
    void heartbeatTick();

    /** 32 lower-case hex digits of MD5("user:password"), the bytes read as
     *  Latin-1 and converted to UTF-8. */
    static QByteArray loginDigest(const QByteArray &user, const QByteArray &password);

    /** True when @p authid can stand unencoded in a query: no control
     *  character, blank, '&', '#' or byte above 0x7E. */
    static bool isSafeAuthid(const QByteArray &authid);

private:
    struct Passkey
    {
    };

public:
    CLogonObj(Passkey, EventSinkRef events);

private:
    /** Sends @p authid in the auth.cgi request of @p action (logout on the
     *  request connection, keep-alive on the keep-alive connection). */
    int32_t authidExchange(Cgi::AuthAction action, const QByteArray &authid, KELVOR::CHXml &reply);
    /** One exchange of @p query on the request connection, to the session's
     *  host and port (login and logout). */
    int32_t exchangeOnRequest(const QByteArray &query, KELVOR::CHXml &reply);
    /** One exchange of @p query on the keep-alive connection (an open one is
     *  reused; it is closed at the end). */
    int32_t exchangeOnKeepAlive(const QByteArray &query, KELVOR::CHXml &reply);
    /** Raises @p event with @p record through the session's sink, if any. */
    void raise(int32_t event, void *record) const;
    static void heartbeatMain(std::weak_ptr<CLogonObj> session, const CLogonObj *identity);
    /** One loop step; false once the heartbeat was closed (the loop ends). */
    bool heartbeatStep();
    bool onHeartbeatThread() const;
    void stopLoop();

    const EventSinkRef m_events;
    CCgiConnection m_request;
    CCgiConnection m_keepAlive{Cgi::kKeepAliveRequestSize};

    mutable QMutex m_portLock; // guards m_host and m_port
    QByteArray m_host;
    uint16_t m_port = kDefaultPort;

    // Guarded by m_sessionLock: the credentials and the authid.
    mutable QMutex m_sessionLock;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_authid;

    std::atomic<uint32_t> m_userValue{0};
    std::atomic<int> m_failures{0};
    CPollTimer m_timer;

    // Guarded by m_stateLock: whether the heartbeat is wanted and whether its
    // loop is still running; the thread object.
    mutable QMutex m_stateLock;
    bool m_running = false;
    bool m_loopActive = false;
    std::thread m_thread;
    // Serialises the callers that start or wait for the thread (never taken
    // on the heartbeat thread).
    QMutex m_joinLock;
};

} // namespace ZARIRI

#endif
