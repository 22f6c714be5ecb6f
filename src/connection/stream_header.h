#ifndef ORKNET_CONNECTION_STREAM_HEADER_H
#define ORKNET_CONNECTION_STREAM_HEADER_H

#include <orknet/orknet_codes.h>

#include <array>
#include <cstdint>

namespace ZARIRI {

/**
 * The 24-byte little-endian header that frames every message of the update
 * and talk channels, in both directions:
 *
 *   0 u32 magic, 4 u32 length of the data that follows, 8 u16 command,
 *   10 u16 zero, 12 u32 result, 16 eight zero bytes.
 *
 * The library sends ORKNET_ERR_NO_RESULT in the result field of its
 * requests; a device answers 0 for success or an error code.
 */
struct StreamHeader {
    static constexpr uint32_t kSize = 24;
    using Bytes = std::array<char, kSize>;

    uint32_t magic = 0;
    uint32_t length = 0;
    uint16_t command = 0;
    int32_t result = ORKNET_ERR_NO_RESULT;

    Bytes encode() const;
    /** Reads a header from @p bytes, which hold at least kSize bytes. */
    static StreamHeader decode(const char *bytes);
};

} // namespace ZARIRI

#endif
