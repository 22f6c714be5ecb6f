/* What the C translation unit of the header check reports to the tests. */
#ifndef ORKNET_TEST_HEADER_CHECK_H
#define ORKNET_TEST_HEADER_CHECK_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Number of the listed exported functions the C compiler resolved. */
size_t orknet_c_function_count(void);
/** sizeof, as C sees it, of the event and broadcast records, in the order
 *  SessionEventRecord, TalkEventRecord, UpdateProgressRecord,
 *  DeviceInfoRecord, NetAddressRecord; 0 past the end. */
size_t orknet_c_record_size(size_t index);

#ifdef __cplusplus
}
#endif

#endif
