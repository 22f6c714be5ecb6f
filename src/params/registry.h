#ifndef ORKNET_PARAMS_REGISTRY_H
#define ORKNET_PARAMS_REGISTRY_H

// Every record kind the library knows, family by family. Each family header
// ends with its list of kinds (kKinds); the type table points at the kinds
// themselves, so a kind that is misspelt or missing fails to compile.

#include "params/analytics_records.h"
#include "params/device_records.h"
#include "params/event_records.h"
#include "params/media_records.h"
#include "params/network_records.h"
#include "params/ptz_records.h"

namespace ZARIRI {
namespace Params {

/** The kinds of every family. */
inline constexpr Span<const RecordKind *> kFamilies[] = {
    Device::kKinds, Net::kKinds, Media::kKinds, Event::kKinds, Analytics::kKinds, Ptz::kKinds,
};

/** Calls @p visit with every record kind of the registry. */
template <class Visit>
void ForEachKind(Visit &&visit)
{
    for (const Span<const RecordKind *> &family : kFamilies) {
        for (const RecordKind *kind : family)
            visit(*kind);
    }
}

} // namespace Params
} // namespace ZARIRI

#endif
