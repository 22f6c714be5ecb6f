#ifndef ORKNET_SESSION_LOGON_OBJ_H
#define ORKNET_SESSION_LOGON_OBJ_H

#include "base/event_sink.h"
#include "base/poll_timer.h"
#include "base/thread_keeper.h"
#include "connection/cgi_connection.h"
#include "session/session_obj.h"

#include <QByteArray>
#include <QMutex>

#include <atomic>
#include <memory>
#include <mutex>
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
 *
 * The heartbeat thread sleeps until its next tick is due or the heartbeat
 * is closed: each opening of the heartbeat runs one loop with a timer of its
 * own, and a close stops that timer, which wakes the loop at once. A close
 * on the heartbeat thread (from the event function) cannot wait for the
 * thread it runs on: it hands the thread to the thread keeper, which joins
 * it on a caller's thread later; a heartbeat opened again there runs on a
 * new thread, whose ticks wait for the end of the tick in progress.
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
     *  none are raised) and gives a heartbeat thread it cannot join to
     *  @p threads (null: such a thread is detached). */
    static std::shared_ptr<CLogonObj> create(EventSinkRef events, ThreadKeeperRef threads = nullptr);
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
     * Stops the heartbeat and waits for a tick in progress; a loop waiting
     * for its next tick ends at once. Called on the heartbeat thread (from
     * the event function) it stops the loop and returns at once: the loop
     * ends when the tick returns, and its thread goes to the thread keeper.
     * Returns 0.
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
    CLogonObj(Passkey, EventSinkRef events, ThreadKeeperRef threads);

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
    static void heartbeatMain(std::weak_ptr<CLogonObj> session, std::shared_ptr<CPollTimer> timer,
                              const CLogonObj *identity);
    /** The tick of the loop paced by @p timer, after the tick in progress on
     *  another thread of this session, if any; false, without a tick, once
     *  that loop was stopped meanwhile (the loop ends). */
    bool loopTick(CPollTimer &timer);
    bool onHeartbeatThread() const;
    /** Stops the running loop, if any; returns its thread. */
    std::thread stopLoop();
    /** Joins @p thread, or, on a heartbeat thread of this session, gives it
     *  to the thread keeper (detaches it without one). */
    void finish(std::thread thread);

    const EventSinkRef m_events;
    const ThreadKeeperRef m_threads;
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

    // Guarded by m_stateLock: the timer of the running loop (active while the
    // heartbeat is open; shared with its thread) and the thread.
    mutable QMutex m_stateLock;
    std::shared_ptr<CPollTimer> m_loopTimer;
    std::thread m_thread;
    // Serialises the callers that start or wait for the thread (never taken
    // on the heartbeat thread).
    QMutex m_joinLock;
    // Held for a tick: a loop opened again from the event function waits
    // there for the tick of the loop before it.
    std::mutex m_tickLock;
};

} // namespace ZARIRI

#endif
