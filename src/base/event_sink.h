#ifndef ORKNET_BASE_EVENT_SINK_H
#define ORKNET_BASE_EVENT_SINK_H

#include <orknet/orknet_types.h>

#include <atomic>
#include <memory>

namespace ZARIRI {

/**
 * Where the library's events go: the caller's event function. The library
 * context owns the one sink of the process and hands it to the sessions and
 * the search when it creates them; they raise their events through it.
 *
 * Replacing the function is a plain atomic store, and raising reads it
 * without a lock: an event raised meanwhile reaches either the old or the
 * new function. Raising may happen on several threads at once.
 */
class CEventSink
{
public:
    CEventSink() = default;
    CEventSink(const CEventSink &) = delete;
    CEventSink &operator=(const CEventSink &) = delete;

    /** Calls the event function, if one is set, on the calling thread with
     *  @p code and @p data; its return value is ignored. Always 0. */
    int32_t raise(int32_t code, void *data) const;

    /** Stores @p callback unless it is null (a set function cannot be
     *  cleared). Always 0. */
    int32_t setCallback(ORKNET_EventCallback callback);

private:
    std::atomic<ORKNET_EventCallback> m_callback{nullptr};
};

/**
 * A session's hold on the sink. Shared, because a session the caller never
 * logged out may outlive the library context, and its heartbeat thread may
 * still raise events then.
 */
using EventSinkRef = std::shared_ptr<const CEventSink>;

} // namespace ZARIRI

#endif
