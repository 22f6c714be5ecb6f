#include "discovery/device_search.h"

#include "base/thread_keeper.h"
#include "base/timing.h"
#include "core_base/socket/hsocket.h"
#include "discovery/datagram.h"
#include "discovery/device_info.h"

#include <orknet/orknet_codes.h>

#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <mutex>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace ZARIRI {

namespace {

constexpr int kReceiveWaitMs = 200;
constexpr int kReceiveBufferSize = 2048;

// Room in the kernel for a burst of replies: a cycle answered by a thousand
// devices, to the group and to the sender, must not overflow it while the
// receiver is busy with the first ones.
constexpr int kSocketReceiveBuffer = 8 * 1024 * 1024;

// True on the receiver threads, where the event function runs: a search stop
// called from there cannot wait for the thread it runs on.
thread_local bool t_onReceiverThread = false;

} // namespace

// ---------------------------------------------------------------- receiver

CRecvThread::CRecvThread(EventSinkRef events) : m_events(std::move(events))
{
#ifndef _WIN32
    if (::pipe(m_wake) == 0) {
        for (const int fd : m_wake) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    } else {
        m_wake[0] = m_wake[1] = -1;
    }
#endif
}

CRecvThread::~CRecvThread()
{
    clearRunning();
    wait();
#ifndef _WIN32
    for (const int fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
    }
#endif
}

int CRecvThread::start(KELVOR::hSocket *socket, const LocalAddress &local)
{
    if (!socket)
        return -1;
    m_socket = socket;
    m_local = local;
#ifndef _WIN32
    // A wake-up left from an earlier run would end this one at once.
    char drained[64];
    while (m_wake[0] >= 0 && ::read(m_wake[0], drained, sizeof drained) > 0) {
    }
#endif
    m_running.store(true);
    QThread::start();
    return 0;
}

void CRecvThread::clearRunning()
{
    m_running.store(false);
#ifndef _WIN32
    if (m_wake[1] >= 0) {
        const char wake = 1;
        while (::write(m_wake[1], &wake, 1) < 0 && errno == EINTR) {
        }
    }
#endif
}

bool CRecvThread::waitForDatagram()
{
#ifndef _WIN32
    if (m_wake[0] >= 0) {
        pollfd waits[2] = {{int(m_socket->Handle()), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        while (::poll(waits, 2, -1) < 0) {
            if (errno != EINTR)
                return m_running.load();
        }
        return waits[1].revents == 0 && m_running.load();
    }
#endif
    return m_running.load();
}

void CRecvThread::run()
{
    CThreadKeeper::markLibraryThread();
    t_onReceiverThread = true;
    while (m_running.load() && m_socket) {
        if (!waitForDatagram())
            continue; // woken to end, or an error the next round looks at
        try {
            ReceiveOneReply();
        } catch (...) {
            // A reply that could not be handled (memory, or an exception out
            // of the event function) ends neither the search nor the process.
        }
    }
}

int CRecvThread::ReceiveOneReply()
{
    if (!m_socket)
        return -1;
    char buffer[kReceiveBufferSize] = {};
    KELVOR::hDatagramInfo info;
    const int received = m_socket->ReceiveWaitInfo(buffer, sizeof buffer, int(Timing::scaled(kReceiveWaitMs)), &info);
    if (received < 1)
        return ORKNET_ERR_SEARCH;
    // Each datagram belongs to the worker of the network it came in on: a
    // group reply seen by the socket of another interface is not reported
    // a second time.
    if (info.ifIndex != 0 && m_local.ifIndex != 0 && info.ifIndex != m_local.ifIndex)
        return ORKNET_ERR_SEARCH;

    DeviceInfoRecord record;
    switch (DecodeSearchReply(buffer, received, &record)) {
    case ReplyStatus::Malformed:
        return ORKNET_ERR_SEARCH;
    case ReplyStatus::NoDevice:
        return ORKNET_OK;
    case ReplyStatus::Device:
        break;
    }
    if (m_events)
        m_events->raise(ORKNET_EVENT_DEVICE_FOUND, &record);
    return ORKNET_OK;
}

// ------------------------------------------------------------------ sender

CSendThread::CSendThread(EventSinkRef events) : m_receiver(std::move(events)) {}

CSendThread::~CSendThread()
{
    stop();
}

void CSendThread::start(const LocalAddress &local, bool groupReceiver)
{
    m_local = local;
    m_groupReceiver = groupReceiver;
    m_running.store(true);
    m_resendTimer.start(Timing::scaled(Timing::kSearchResendMs), false);
    QThread::start();
}

void CSendThread::stop()
{
    clearRunning();
    m_receiver.wait();
    wait();
    if (m_socket) {
        m_socket->Close();
        m_socket.reset();
    }
}

void CSendThread::run()
{
    auto socket = std::make_unique<KELVOR::hSocket>(KELVOR::hSocket::IPv4, KELVOR::hSocket::Datagram);
    if (!socket->Create())
        return;
    const KELVOR::hSocketAddr local(m_local.address.constData(), kSearchReplyPort, kSearchGroup);
    socket->SetBroadcast(true);
    socket->SetReceiveBufferSize(kSocketReceiveBuffer);
    socket->SetPacketInfo(true);
    if (m_groupReceiver) {
        // A socket bound to a unicast address gets no group or broadcast
        // datagrams on every system: bind to the wildcard address, held to
        // this worker's interface.
        socket->BindToInterface(m_local.interfaceName.constData());
        socket->SetMulticastAll(false);
        socket->BindAddress(KELVOR::hSocketAddr("0.0.0.0", kSearchReplyPort));
    } else {
        // Another address of an interface whose group receiver exists: take
        // what is sent to this address only.
        socket->BindAddress(local);
    }
    socket->JoinGroup(local, true);
    socket->SetSendSource(m_local.ifIndex, m_local.address.constData());
    m_socket = std::move(socket);

    m_receiver.start(m_socket.get(), m_local);
    SendSearchRequest();
    m_resendTimer.restart();
    // Asleep until the resend period has passed; a stop ends the wait.
    while (m_running.load() && m_resendTimer.waitExpired()) {
        SendSearchRequest();
        m_resendTimer.restart();
    }
    // A stop that came before the receiver was started did not see it: the
    // receiver ends here, so the socket outlives every read of it.
    m_receiver.clearRunning();
    m_receiver.wait();
}

int CSendThread::SendSearchRequest()
{
    if (!m_socket)
        return ORKNET_ERR_FAILED;
    static const QByteArray request = BuildSearchRequest();
    m_socket->SendToAddress(request.constData(), request.size(), KELVOR::hSocketAddr(kSearchGroup, kDevicePort));
    return m_socket->SendToAddress(request.constData(), request.size(),
                                   KELVOR::hSocketAddr(kLimitedBroadcast, kDevicePort));
}

// ------------------------------------------------------------------ worker

CMultiSocket::~CMultiSocket()
{
    clearRunning();
    wait();
    m_sender.stop();
}

int32_t CMultiSocket::start(const LocalAddress &local, uint32_t durationMs, bool groupReceiver)
{
    if (isRunning())
        return ORKNET_ERR_FAILED;
    m_local = local;
    m_groupReceiver = groupReceiver;
    m_running.store(true);
    m_durationTimer.start(std::max(durationMs, Timing::scaled(Timing::kSearchMinDurationMs)), false);
    QThread::start();
    return ORKNET_OK;
}

void CMultiSocket::run()
{
    m_sender.start(m_local, m_groupReceiver);
    // Asleep until the duration has passed; a stop ends the wait.
    if (m_running.load())
        m_durationTimer.waitExpired();
    m_sender.stop();
}

// -------------------------------------------------------------- controller

CDeviceSearch::CDeviceSearch(EventSinkRef events) : m_events(std::move(events)) {}

CDeviceSearch::~CDeviceSearch()
{
    Stop();
}

int32_t CDeviceSearch::Start(const char *address, uint32_t durationMs)
{
    if (!address)
        return ORKNET_ERR_PARAM;
    const QList<LocalAddress> addresses = UsableLocalAddresses(address);
    std::unique_lock<QMutex> lock(m_lock, std::defer_lock);
    if (!takeList(lock))
        return ORKNET_OK; // a stop is ending every search meanwhile
    QSet<uint32_t> interfacesTaken;
    for (const LocalAddress &local : addresses) {
        const bool groupReceiver = !interfacesTaken.contains(local.ifIndex);
        interfacesTaken.insert(local.ifIndex);
        auto worker = std::make_unique<CMultiSocket>(m_events);
        worker->start(local, durationMs, groupReceiver);
        m_workers.push_back(std::move(worker));
    }
    return ORKNET_OK;
}

int32_t CDeviceSearch::Stop()
{
    std::unique_lock<QMutex> lock(m_lock, std::defer_lock);
    if (!takeList(lock))
        return ORKNET_OK; // a stop on another thread is ending every worker
    for (const auto &worker : m_workers)
        worker->clearRunning();
    if (t_onReceiverThread) {
        // From the event function: this receiver cannot wait for itself. The
        // workers end by themselves; the next stop, or the unload, joins and
        // removes them.
        return ORKNET_OK;
    }
    m_stopping.store(true);
    for (auto &worker : m_workers) {
        worker->wait();
        worker.reset();
    }
    m_workers.clear();
    m_stopping.store(false);
    return ORKNET_OK;
}

bool CDeviceSearch::takeList(std::unique_lock<QMutex> &lock)
{
    if (!t_onReceiverThread) {
        lock.lock();
        return true;
    }
    // On a receiver (a call from the event function): a stop holding the list
    // is waiting for this very thread, so do not queue behind it.
    while (!m_lock.tryLock(10)) {
        if (m_stopping.load())
            return false;
    }
    lock = std::unique_lock<QMutex>(m_lock, std::adopt_lock);
    return true;
}

int CDeviceSearch::workerCount() const
{
    QMutexLocker lock(&m_lock);
    return int(m_workers.size());
}

} // namespace ZARIRI
