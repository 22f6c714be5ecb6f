#ifndef ORKNET_PARAMS_RECORD_LAYOUTS_H
#define ORKNET_PARAMS_RECORD_LAYOUTS_H

// Every record kind whose table exists, by codec class name. A record family
// added later puts its tables in a header of its own and lists them here.

#include "device_records.h"

#include <cstring>

namespace ZARIRI {
namespace Params {

inline constexpr const RecordLayout *kRecordLayouts[] = {
    &Device::kDeviceInfo,     &Device::kSys,     &Device::kSysCapability, &Device::kTime,
    &Device::kRebootScheme,   &Device::kUser,    &Device::kUserLink,      &Device::kResourceMonitor,
    &Device::kStorage,        &Device::kNasInfo, &Device::kSysModule,
};

/** The table of the codec class @p className, or null while it has none. */
inline const RecordLayout *findLayout(const char *className)
{
    if (!className)
        return nullptr;
    for (const RecordLayout *layout : kRecordLayouts) {
        if (std::strcmp(layout->className, className) == 0)
            return layout;
    }
    return nullptr;
}

} // namespace Params
} // namespace ZARIRI

#endif
