#include "session/logon_obj.h"

#include "base/timing.h"
#include "connection/cgi.h"
#include "core_base/xml/chxml.h"

#include <orknet/orknet_codes.h>
#include <orknet/orknet_records.h>

#include <QCryptographicHash>
#include <QMutexLocker>
#include <QString>

#include <chrono>
#include <cstring>

namespace ZARIRI {

namespace {

constexpr uint32_t kKeepAliveConnectTimeoutMs = 500;
constexpr uint32_t kKeepAliveReceiveMs = 1000;
constexpr uint32_t kLoopStepMs = 20;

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

std::shared_ptr<CLogonObj> CLogonObj::create(EventSinkRef events)
{
    return std::make_shared<CLogonObj>(Passkey(), std::move(events));
}

CLogonObj::CLogonObj(Passkey, EventSinkRef events) : m_events(std::move(events)) {}

CLogonObj::~CLogonObj()
{
    stopLoop();
    // The last owner may be the heartbeat thread itself (a logout from the
    // event function): it cannot wait for itself, and touches nothing of
    // the session once this returns.
    if (m_thread.joinable()) {
        if (onHeartbeatThread())
            m_thread.detach();
        else
            m_thread.join();
    }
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
    return m_running;
}

void CLogonObj::stopLoop()
{
    {
        QMutexLocker lock(&m_stateLock);
        m_running = false;
    }
    m_timer.stop();
    m_failures.store(0);
}

int32_t CLogonObj::openHeartbeat()
{
    // On the heartbeat thread the loop is running: wanting it again is enough.
    QMutexLocker join(onHeartbeatThread() ? nullptr : &m_joinLock);

    std::thread finished;
    {
        QMutexLocker lock(&m_stateLock);
        m_running = true;
        m_timer.start(Timing::scaled(Timing::kHeartbeatPeriodMs), true);
        if (m_loopActive)
            return ORKNET_OK;
        finished = std::move(m_thread); // a loop that ended on its own
    }
    if (finished.joinable())
        finished.join();

    QMutexLocker lock(&m_stateLock);
    try {
        m_thread = std::thread(&CLogonObj::heartbeatMain, weak_from_this(), this);
    } catch (...) {
        m_running = false;
        throw;
    }
    m_loopActive = true;
    return ORKNET_OK;
}

int32_t CLogonObj::closeHeartbeat()
{
    if (onHeartbeatThread()) {
        stopLoop();
        return ORKNET_OK;
    }
    QMutexLocker join(&m_joinLock);
    stopLoop();
    std::thread running;
    {
        QMutexLocker lock(&m_stateLock);
        running = std::move(m_thread);
    }
    if (running.joinable())
        running.join();
    return ORKNET_OK;
}

bool CLogonObj::heartbeatStep()
{
    {
        QMutexLocker lock(&m_stateLock);
        if (!m_running) {
            m_loopActive = false;
            return false;
        }
    }
    if (m_timer.expired()) {
        // No exception leaves the library, not even from its own thread (an
        // allocation failure ends this tick; the next one comes as usual).
        try {
            heartbeatTick();
        } catch (...) {
        }
        m_timer.restart();
    }
    return true;
}

void CLogonObj::heartbeatMain(std::weak_ptr<CLogonObj> session, const CLogonObj *identity)
{
    t_heartbeatOf = identity;
    for (;;) {
        {
            // Held for one step: if the session's last owner lets go meanwhile,
            // it is destroyed here, on this thread, after the step.
            const std::shared_ptr<CLogonObj> self = session.lock();
            if (!self || !self->heartbeatStep())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLoopStepMs));
    }
    t_heartbeatOf = nullptr;
}

} // namespace ZARIRI
