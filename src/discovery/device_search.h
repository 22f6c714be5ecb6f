#ifndef ORKNET_DISCOVERY_DEVICE_SEARCH_H
#define ORKNET_DISCOVERY_DEVICE_SEARCH_H

// The device search: one worker per usable local IPv4 address, each with a
// sender thread that repeats the search request and a receiver thread that
// turns every reply into event 5.

#include "base/event_sink.h"
#include "base/poll_timer.h"
#include "discovery/local_interfaces.h"

#include <QMutex>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace KELVOR {
class hSocket;
}

namespace ZARIRI {

/**
 * Reads the replies arriving on its sender's socket and raises event 5 for
 * each device reply through its event sink, until its running flag is
 * cleared. Borrows the socket. Between datagrams it sleeps until the socket
 * has one or clearRunning() wakes it.
 */
class CRecvThread : public QThread
{
public:
    explicit CRecvThread(EventSinkRef events);
    ~CRecvThread() override;

    /** Starts reading @p socket for the worker of @p local; -1 for a null socket. */
    int start(KELVOR::hSocket *socket, const LocalAddress &local);
    /** Clears the running flag and wakes the thread, which ends. */
    void clearRunning();

    /**
     * Waits up to 200 ms for one datagram; raises event 5 when it is a device
     * reply that arrived on this worker's network.
     * @return ORKNET_OK (also for a reply with no device in it), -1 without a
     *         socket, ORKNET_ERR_SEARCH for nothing, an error or a datagram
     *         that is not a usable reply.
     */
    int ReceiveOneReply();

protected:
    void run() override;

private:
    /** Sleeps until the socket is readable (true) or clearRunning() wakes
     *  the thread (false). Where there is no wake-up pipe it answers at once,
     *  and ReceiveOneReply()'s own time-out paces the loop. */
    bool waitForDatagram();

    const EventSinkRef m_events;
    KELVOR::hSocket *m_socket = nullptr;
    LocalAddress m_local;
    std::atomic<bool> m_running{false};
    int m_wake[2] = {-1, -1}; ///< a pipe: clearRunning() writes, the wait reads (POSIX)
};

/**
 * Owns the worker's socket: opens and binds it, starts the receiver, sends
 * the search request at once and then every resend period, sleeping in
 * between until the period has passed or clearRunning() wakes it.
 */
class CSendThread : public QThread
{
public:
    /** The receiver raises its events through @p events. */
    explicit CSendThread(EventSinkRef events);
    ~CSendThread() override;

    /** Starts the thread for @p local. With @p groupReceiver the socket takes
     *  group and broadcast replies of the interface as well as those sent to
     *  the address (one worker per interface does). */
    void start(const LocalAddress &local, bool groupReceiver);
    /** Clears both running flags, waits for the receiver, then for the sender,
     *  and closes the socket. */
    void stop();
    /** Clears the running flags of the sender and of its receiver and wakes both. */
    void clearRunning()
    {
        m_running.store(false);
        m_resendTimer.stop();
        m_receiver.clearRunning();
    }

    /** Sends the request to the group, then to the limited broadcast address;
     *  the result of the second send, or ORKNET_ERR_FAILED without a socket. */
    int SendSearchRequest();

protected:
    void run() override;

private:
    std::unique_ptr<KELVOR::hSocket> m_socket;
    LocalAddress m_local;
    bool m_groupReceiver = true;
    std::atomic<bool> m_running{false};
    CPollTimer m_resendTimer;
    CRecvThread m_receiver;
};

/** One search worker: runs its sender for the search duration, sleeping
 *  until the duration has passed or clearRunning() wakes it. */
class CMultiSocket : public QThread
{
public:
    /** The worker's receiver raises its events through @p events. */
    explicit CMultiSocket(EventSinkRef events) : m_sender(std::move(events)) {}
    ~CMultiSocket() override;

    /** ORKNET_ERR_FAILED when already running, else ORKNET_OK. A duration
     *  below 500 ms searches 500 ms. */
    int32_t start(const LocalAddress &local, uint32_t durationMs, bool groupReceiver);
    /** Clears the running flags of the worker, its sender and its receiver
     *  and wakes them. */
    void clearRunning()
    {
        m_running.store(false);
        m_durationTimer.stop();
        m_sender.clearRunning();
    }

protected:
    void run() override;

private:
    LocalAddress m_local;
    bool m_groupReceiver = true;
    CPollTimer m_durationTimer;
    std::atomic<bool> m_running{false};
    CSendThread m_sender;
};

/**
 * The search controller. The library context owns one and destroys it before
 * the event sink, stopping and joining every worker on the way out.
 */
class CDeviceSearch
{
public:
    /** Workers raise event 5 through @p events. */
    explicit CDeviceSearch(EventSinkRef events);
    ~CDeviceSearch();

    CDeviceSearch(const CDeviceSearch &) = delete;
    CDeviceSearch &operator=(const CDeviceSearch &) = delete;

    /** Starts one worker per usable local address matching @p address
     *  ("0.0.0.0": all). ORKNET_ERR_PARAM for null; ORKNET_OK otherwise, also
     *  when nothing qualified. Workers of an earlier start keep running.
     *  Called from the event function while a stop runs, it starts nothing. */
    int32_t Start(const char *address, uint32_t durationMs);

    /** Stops every worker and waits for all their threads: no event 5 follows
     *  the return. Called from the event function, it tells every worker to
     *  end without waiting (a receiver cannot wait for itself); the next stop
     *  or the unload waits for them. Always ORKNET_OK. */
    int32_t Stop();

    /** Workers in the list, running or finished (for tests). */
    int workerCount() const;

private:
    /** Locks the worker list; false, without the lock, when the caller runs
     *  on a receiver while a stop on another thread holds the list. */
    bool takeList(std::unique_lock<QMutex> &lock);

    const EventSinkRef m_events;
    mutable QMutex m_lock;
    std::atomic<bool> m_stopping{false}; ///< a stop holds the list and joins
    std::vector<std::unique_ptr<CMultiSocket>> m_workers;
};

} // namespace ZARIRI

#endif
