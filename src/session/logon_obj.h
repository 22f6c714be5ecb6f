#ifndef ORKNET_SESSION_LOGON_OBJ_H
#define ORKNET_SESSION_LOGON_OBJ_H

#include "session/abstract_obj.h"
#include "session/poll_timer.h"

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
 * channels, so workers and the heartbeat run side by side. The authid is
 * replaced (by a re-login on the heartbeat thread) and copied under the
 * session lock.
 *
 * Sessions live in shared pointers (create()): the heartbeat thread holds
 * the session for the length of each tick, so a logout from the event
 * function, on the heartbeat thread itself, never frees the session under
 * the running tick.
 */
class CLogonObj : public CAbstractObj, public std::enable_shared_from_this<CLogonObj>
{
public:
    static constexpr int kMaxUserLength = 31;
    static constexpr int kMaxPasswordLength = 31;
    static constexpr int kMaxHostLength = 127;
    /** Consecutive keep-alive failures passed over in silence. */
    static constexpr int kSilentFailures = 2;

    static std::shared_ptr<CLogonObj> create();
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

    /** A copy of the host text, for a worker. */
    QByteArray hostCopy() const { return host(); }
    /** A copy of the authid (empty when not logged in), for a worker. */
    QByteArray authidCopy() const;
    uint32_t userValue() const { return m_userValue.load(); }

    // ---- The exchanges and the tick, on the calling thread ---------------------

    /** Login exchange with the stored address and credentials. */
    int32_t loginExchange();
    /** Logout exchange: clears the authid when the device answered 0. */
    int32_t logoutExchange();
    /** Keep-alive exchange on the keep-alive channel: root/code, or 0 without it. */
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
    explicit CLogonObj(Passkey);

private:
    /** Sends @p authid in the auth.cgi request of @p action (logout on the
     *  request channel, keep-alive on the keep-alive channel). */
    int32_t authidExchange(Cgi::AuthAction action, const QByteArray &authid, KELVOR::CHXml &reply);
    static void heartbeatMain(std::weak_ptr<CLogonObj> session, const CLogonObj *identity);
    /** One loop step; false once the heartbeat was closed (the loop ends). */
    bool heartbeatStep();
    bool onHeartbeatThread() const;
    void stopLoop();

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
