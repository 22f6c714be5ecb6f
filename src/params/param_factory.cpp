// CreateParam: the codec class of each record class name. A record family
// added later lists its classes here.

#include "params/base_param.h"
#include "params/device_params.h"

#include <cstring>

namespace ZARIRI {

namespace {

// One creator per class, so the table can hold plain function pointers.
template <class T>
std::unique_ptr<CBaseParam> make()
{
    // Each call returns a new, default-constructed object owned by the caller.
    return std::make_unique<T>();
}

// Pairs a class name with its creator.
struct Factory
{
    // Compared with strcmp; the match is exact and case-sensitive.
    const char *className;
    std::unique_ptr<CBaseParam> (*create)();
};

// Searched in order, so if a name were listed twice the first row would win.
const Factory kFactories[] = {
    {"CParamDeviceInfo", make<CParamDeviceInfo>},
    {"CParamSys", make<CParamSys>},
    {"CParamSysCapability", make<CParamSysCapability>},
    {"CParamTime", make<CParamTime>},
    {"CParamRebootScheme", make<CParamRebootScheme>},
    {"CParamUser", make<CParamUser>},
    {"CParamUserLink", make<CParamUserLink>},
    {"CParamResourceMonitor", make<CParamResourceMonitor>},
    {"CParamStorage", make<CParamStorage>},
    {"CParamNasInfo", make<CParamNasInfo>},
    {"CParamSysModule", make<CParamSysModule>},
};

} // namespace

// Returns a new codec object for a listed class name, or nullptr.
std::unique_ptr<CBaseParam> CreateParam(const char *className)
{
    // A null name gives nullptr instead of reaching strcmp.
    if (!className)
        return nullptr;
    for (const Factory &factory : kFactories) {
        if (std::strcmp(factory.className, className) == 0)
            return factory.create();
    }
    // Names not found in kFactories give nullptr.
    return nullptr;
}

} // namespace ZARIRI
