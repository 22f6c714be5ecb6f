/* The public header compiled as strict C11: every static_assert of the
 * records holds, and every function is declared with C linkage. */
#include <orknet/orknet.h>

#include "header_check.h"

typedef void (*AnyFunction)(void);

static const AnyFunction kFunctions[] = {
#define ORKNET_EXPORT(name) (AnyFunction)ORKNET_##name,
#include "exported_names.inc"
#undef ORKNET_EXPORT
};

static const size_t kRecordSizes[] = {
    sizeof(SessionEventRecord), sizeof(TalkEventRecord), sizeof(UpdateProgressRecord),
    sizeof(DeviceInfoRecord),   sizeof(NetAddressRecord),
};

size_t orknet_c_function_count(void)
{
    size_t count = 0;
    for (size_t i = 0; i < sizeof kFunctions / sizeof kFunctions[0]; ++i)
        count += kFunctions[i] != NULL;
    return count;
}

size_t orknet_c_record_size(size_t index)
{
    return index < sizeof kRecordSizes / sizeof kRecordSizes[0] ? kRecordSizes[index] : 0;
}
