#include "session/logon_obj.h"

#include "base/timing.h"
#include "connection/cgi.h"
#include "core_base/xml/chxml.h"

#include <orknet/orknet_codes.h>
#include <orknet/orknet_records.h>

#include <QCryptographicHash>
#include <QMutexLocker>
#include <QString>

#include <cstring>
#include <utility>

namespace ZARIRI {

namespace {

constexpr uint32_t kKeepAliveConnectTimeoutMs = 500;
constexpr uint32_t kKeepAliveReceiveMs = 1000;

/** The heartbeat session whose thread this is, or null on any other thread. */
thread_local const CLogonObj *t_heartbeatOf = nullptr;

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

/** True when @p text is set, at most @p maxLength bytes and free of control
 *  characters (which could end a request line or header early). */
bool isAcceptableText(const char *text, int maxLength)
{
    if (!text)
        return false;
    const size_t length = std::strlen(text);
    if (length > size_t(maxLength))
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (isControl(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

} // namespace

std::shared_ptr<CLogonObj> CLogonObj::create(EventSinkRef events, ThreadKeeperRef threads)
{
    return std::make_shared<CLogonObj>(Passkey(), std::move(events), std::move(threads));
}

CLogonObj::CLogonObj(Passkey, EventSinkRef events, ThreadKeeperRef threads)
    : m_events(std::move(events)), m_threads(std::move(threads))
{
}

CLogonObj::~CLogonObj()
{
    // The last owner may be the heartbeat thread itself (a logout from the
    // event function): it cannot wait for itself, and touches nothing of
    // the session once this returns.
    finish(stopLoop());
}

QByteArray CLogonObj::loginDigest(const QByteArray &user, const QByteArray &password)
{
    const QByteArray text = QString::fromLatin1(user + ':' + password).toUtf8();
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

bool CLogonObj::isSafeAuthid(const QByteArray &authid)
{
    for (const char c : authid) {
        const auto byte = static_cast<unsigned char>(c);
        if (isControl(byte) || byte > 0x7E || byte == ' ' || byte == '&' || byte == '#')
            return false;
    }
    return true;
}

QByteArray CLogonObj::hostCopy() const
{
    QMutexLocker lock(&m_portLock);
    return m_host;
}

void CLogonObj::setHost(const QByteArray &host)
{
    QMutexLocker lock(&m_portLock);
    m_host = host;
}

uint16_t CLogonObj::port() const
{
    QMutexLocker lock(&m_portLock);
    return m_port;
}

int32_t CLogonObj::setPort(uint16_t port)
{
    QMutexLocker lock(&m_portLock);
    m_port = port;
    return ORKNET_OK;
}

QByteArray CLogonObj::authidCopy() const
{
    QMutexLocker lock(&m_sessionLock);
    return m_authid;
}

int32_t CLogonObj::login(const char *host, uint16_t port, const char *user, const char *password,
                         uint32_t userValue)
{
    if (!isAcceptableText(host, kMaxHostLength) || !isAcceptableText(user, kMaxUserLength)
        || !isAcceptableText(password, kMaxPasswordLength))
        return ORKNET_ERR_PARAM;
    setHost(QByteArray(host));
    setPort(port);
    {
        QMutexLocker lock(&m_sessionLock);
        m_user = QByteArray(user);
        m_password = QByteArray(password);
    }
    m_userValue.store(userValue);
    return loginExchange();
}

int32_t CLogonObj::loginExchange()
{
    QByteArray digest;
    {
        QMutexLocker lock(&m_sessionLock);
        digest = loginDigest(m_user, m_password);
    }
    const QByteArray query = Cgi::authQuery(Cgi::AuthAction::Login, Cgi::loginXml(digest));
    KELVOR::CHXml reply;
    const int32_t exchanged = exchangeOnRequest(query, reply);
    if (exchanged != ORKNET_OK)
        return exchanged;

    const QByteArray authid = reply.SelectText("root/authid");
    // The authid goes unencoded into every later query: one that could
    // change the request is refused, and the session keeps its old one.
    if (!isSafeAuthid(authid))
        return ORKNET_ERR_FAILED;
    if (!authid.isEmpty()) {
        QMutexLocker lock(&m_sessionLock);
        m_authid = authid;
    }
    bool hasCode = false;
    const int32_t code = Cgi::readCode(reply, &hasCode);
    const bool accepted = !hasCode || code == ORKNET_OK || code == ORKNET_DEV_OK_NOTICE;
    // A device that accepts the login without giving an authid gives no
    // session: every later request would need one.
    if (accepted && authid.isEmpty())
        return ORKNET_ERR_FAILED;
    return hasCode ? code : ORKNET_OK;
}

int32_t CLogonObj::logout()
{
    closeHeartbeat();
    return logoutExchange();
}

int32_t CLogonObj::authidExchange(Cgi::AuthAction action, const QByteArray &authid, KELVOR::CHXml &reply)
{
    if (authid.isEmpty())
        return ORKNET_ERR_FAILED;
    const QByteArray query = Cgi::authQuery(action, Cgi::authidXml(authid));
    return action == Cgi::AuthAction::KeepAlive ? exchangeOnKeepAlive(query, reply) : exchangeOnRequest(query, reply);
}

int32_t CLogonObj::exchangeOnRequest(const QByteArray &query, KELVOR::CHXml &reply)
{
    const int32_t connected = m_request.connect(hostCopy(), port(), Timing::receiveTimeoutMs());
    if (connected != ORKNET_OK)
        return connected;
    return m_request.exchange(query, Cgi::kLoginReplySize, Timing::receiveTimeoutMs(), Cgi::Body::PercentEncoded,
                              reply);
}

int32_t CLogonObj::exchangeOnKeepAlive(const QByteArray &query, KELVOR::CHXml &reply)
{
    if (!m_keepAlive.isConnected()) {
        const int32_t connected = m_keepAlive.connect(hostCopy(), port(), kKeepAliveConnectTimeoutMs);
        if (connected != ORKNET_OK)
            return connected;
    }
    return m_keepAlive.exchange(query, Cgi::kKeepAliveReplySize, Timing::scaled(kKeepAliveReceiveMs),
                                Cgi::Body::PercentEncoded, reply);
}

int32_t CLogonObj::logoutExchange()
{
    const QByteArray authid = authidCopy();
    KELVOR::CHXml reply;
    const int32_t exchanged = authidExchange(Cgi::AuthAction::Logout, authid, reply);
    if (exchanged != ORKNET_OK)
        return exchanged;
    bool hasCode = false;
    const int32_t code = Cgi::readCode(reply, &hasCode);
    if (!hasCode)
        return ORKNET_ERR_FAILED;
    if (code == 0) {
        QMutexLocker lock(&m_sessionLock);
        if (m_authid == authid)
            m_authid.clear();
    }
    return ORKNET_OK;
}

int32_t CLogonObj::keepAliveExchange()
{
    KELVOR::CHXml reply;
    const int32_t exchanged = authidExchange(Cgi::AuthAction::KeepAlive, authidCopy(), reply);
    return exchanged != ORKNET_OK ? exchanged : Cgi::readCode(reply, nullptr);
}

void CLogonObj::heartbeatTick()
{
    int32_t result = keepAliveExchange();
    const bool answered = result == ORKNET_OK || result == ORKNET_DEV_SESSION_LOST
                          || result == ORKNET_DEV_OK_NOTICE;
    if (!answered && m_failures.load() < kSilentFailures) {
        ++m_failures;
        return;
    }
    if (result == ORKNET_DEV_SESSION_LOST || result == ORKNET_DEV_SESSION_STALE || authidCopy().isEmpty())
        result = loginExchange();

    SessionEventRecord record;
    std::memset(&record, 0, sizeof record);
    record.handle = handle();
    record.port = port();
    record.userValue = userValue();
    if (result == ORKNET_DEV_OK_NOTICE || result == ORKNET_OK) {
        m_failures.store(0);
        raise(result == ORKNET_OK ? ORKNET_EVENT_ONLINE : ORKNET_EVENT_ONLINE_NOTICE, &record);
    } else if (m_failures.load() > 0) {
        raise(ORKNET_EVENT_OFFLINE, &record);
    }
}

void CLogonObj::raise(int32_t event, void *record) const
{
    if (m_events)
        m_events->raise(event, record);
}

// ---- Heartbeat thread ---------------------------------------------------------

bool CLogonObj::onHeartbeatThread() const
{
    return t_heartbeatOf == this;
}

bool CLogonObj::isHeartbeatOpen() const
{
    QMutexLocker lock(&m_stateLock);
    return m_loopTimer && m_loopTimer->isActive();
}

std::thread CLogonObj::stopLoop()
{
    std::thread thread;
    {
        QMutexLocker lock(&m_stateLock);
        if (m_loopTimer)
            m_loopTimer->stop(); // wakes the loop, which ends
        thread = std::move(m_thread);
    }
    m_failures.store(0);
    return thread;
}

void CLogonObj::finish(std::thread thread)
{
    if (!thread.joinable())
        return;
    if (!onHeartbeatThread())
        thread.join();
    else if (m_threads)
        m_threads->keep(std::move(thread));
    else
        thread.detach();
}

int32_t CLogonObj::openHeartbeat()
{
    // On the heartbeat thread the loop's thread is never waited for.
    QMutexLocker join(onHeartbeatThread() ? nullptr : &m_joinLock);

    std::thread ended;
    {
        QMutexLocker lock(&m_stateLock);
        if (m_loopTimer && m_loopTimer->isActive())
            return ORKNET_OK; // a running heartbeat goes on
        // Each opening runs a loop with a timer of its own (the first tick at
        // once); a loop stopped before keeps its stopped timer and ends.
        auto timer = std::make_shared<CPollTimer>();
        timer->start(Timing::scaled(Timing::kHeartbeatPeriodMs), true);
        std::thread thread(&CLogonObj::heartbeatMain, weak_from_this(), timer, this);
        ended = std::exchange(m_thread, std::move(thread)); // none: a stop takes the thread
        m_loopTimer = std::move(timer);
    }
    finish(std::move(ended));
    return ORKNET_OK;
}

int32_t CLogonObj::closeHeartbeat()
{
    if (onHeartbeatThread()) {
        finish(stopLoop());
        return ORKNET_OK;
    }
    QMutexLocker join(&m_joinLock);
    finish(stopLoop());
    return ORKNET_OK;
}

bool CLogonObj::loopTick(CPollTimer &timer)
{
    std::lock_guard<std::mutex> ticks(m_tickLock);
    if (!timer.isActive())
        return false;
    // No exception leaves the library, not even from its own thread (an
    // allocation failure ends this tick; the next one comes as usual).
    try {
        heartbeatTick();
    } catch (...) {
    }
    timer.restart();
    return true;
}

void CLogonObj::heartbeatMain(std::weak_ptr<CLogonObj> session, std::shared_ptr<CPollTimer> timer,
                              const CLogonObj *identity)
{
    CThreadKeeper::markLibraryThread();
    t_heartbeatOf = identity;
    while (timer->waitExpired()) {
        // Held for one tick: if the session's last owner lets go meanwhile,
        // it is destroyed here, on this thread, after the tick.
        const std::shared_ptr<CLogonObj> self = session.lock();
        if (!self || !self->loopTick(*timer))
            break;
    }
    t_heartbeatOf = nullptr;
}

} // namespace ZARIRI
