/*
 * Passes each event to the caller's function, read atomically without a lock, and stores a new
 * function only when it is non-null.
 */
#include "base/event_sink.h"

namespace ZARIRI {

int32_t CEventSink::raise(int32_t code, void *data) const
{
    const ORKNET_EventCallback callback = m_callback.load(std::memory_order_acquire);
    if (callback)
        callback(code, data);
    return 0;
}

int32_t CEventSink::setCallback(ORKNET_EventCallback callback)
{
    if (callback)
        m_callback.store(callback, std::memory_order_release);
    return 0;
}

} // namespace ZARIRI
