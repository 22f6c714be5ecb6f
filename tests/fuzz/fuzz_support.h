#ifndef ORKNET_TESTS_FUZZ_FUZZ_SUPPORT_H
#define ORKNET_TESTS_FUZZ_FUZZ_SUPPORT_H

// What every fuzz target shares: property checks that stop the run with a
// message, exact-size heap buffers (a byte read or written past the end is
// caught by AddressSanitizer), and the split of an input into a first line
// and the rest.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

/** Stops the run when a property does not hold; libFuzzer keeps the input. */
#define FUZZ_CHECK(condition, ...)                                                                    \
    do {                                                                                              \
        if (!(condition)) {                                                                           \
            std::fprintf(stderr, "%s:%d: property failed: %s\n  ", __FILE__, __LINE__, #condition); \
            std::fprintf(stderr, __VA_ARGS__);                                                        \
            std::fprintf(stderr, "\n");                                                               \
            std::abort();                                                                             \
        }                                                                                             \
    } while (false)

namespace fuzz {

/** A heap block of exactly @p size bytes. */
class ExactBuffer
{
public:
    explicit ExactBuffer(std::size_t size, uint8_t fill = 0xA5)
        : m_data(new uint8_t[size]), m_size(size)
    {
        // A block of 0 bytes is still a block of its own: AddressSanitizer
        // reports any byte touched through it.
        std::memset(m_data.get(), fill, size);
    }
    ExactBuffer(const uint8_t *bytes, std::size_t size) : ExactBuffer(size)
    {
        if (size)
            std::memcpy(m_data.get(), bytes, size);
    }

    uint8_t *data() { return m_data.get(); }
    const uint8_t *data() const { return m_data.get(); }
    char *chars() { return reinterpret_cast<char *>(data()); }
    std::size_t size() const { return m_size; }
    bool equals(const ExactBuffer &other) const
    {
        return m_size == other.m_size && (m_size == 0 || std::memcmp(m_data.get(), other.m_data.get(), m_size) == 0);
    }

private:
    std::unique_ptr<uint8_t[]> m_data;
    std::size_t m_size;
};

/** The bytes of an input before its first line feed, and the rest. */
struct Split
{
    QByteArray head;
    const uint8_t *rest;
    std::size_t restSize;
};

inline Split splitFirstLine(const uint8_t *data, std::size_t size)
{
    const void *newline = size ? std::memchr(data, '\n', size) : nullptr;
    if (!newline)
        return {QByteArray(), data, size};
    const std::size_t head = std::size_t(static_cast<const uint8_t *>(newline) - data);
    return {QByteArray(reinterpret_cast<const char *>(data), int(head)), data + head + 1, size - head - 1};
}

/**
 * Choices drawn from a fuzz input: numbers from its end, bytes and texts
 * from its front, so that a mutation of one part leaves the other mostly as
 * it was. An exhausted input gives zeros and empty texts.
 */
class Input
{
public:
    Input(const uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t remaining() const { return m_size; }

    template <class T>
    T integral()
    {
        static_assert(std::is_integral<T>::value, "integers only");
        uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(T) && m_size > 0; ++i)
            value = (value << 8) | m_data[--m_size];
        return static_cast<T>(value);
    }

    /** A number in [low, high]. */
    template <class T>
    T inRange(T low, T high)
    {
        if (high <= low)
            return low;
        const uint64_t span = uint64_t(high) - uint64_t(low);
        uint64_t value = 0;
        for (uint64_t seen = 0; seen < span && m_size > 0; seen = (seen << 8) | 0xFF)
            value = (value << 8) | m_data[--m_size];
        return static_cast<T>(uint64_t(low) + (span == UINT64_MAX ? value : value % (span + 1)));
    }

    bool boolean() { return integral<uint8_t>() & 1; }

    template <class T, std::size_t N>
    const T &pick(const T (&items)[N])
    {
        return items[inRange<std::size_t>(0, N - 1)];
    }

    /** Up to @p count bytes from the front. */
    std::vector<uint8_t> bytes(std::size_t count)
    {
        count = count < m_size ? count : m_size;
        std::vector<uint8_t> out(m_data, m_data + count);
        m_data += count;
        m_size -= count;
        return out;
    }

    /** A text from the front of at most @p maxLength bytes: it ends at a
     *  backslash followed by anything but a backslash (as libFuzzer's own
     *  helper reads it, so its mutations find the end). */
    std::string text(std::size_t maxLength)
    {
        std::string out;
        while (m_size > 0 && out.size() < maxLength) {
            char c = char(*m_data++);
            --m_size;
            if (c == '\\' && m_size > 0) {
                c = char(*m_data++);
                --m_size;
                if (c != '\\')
                    break;
            }
            out += c;
        }
        return out;
    }

    std::string rest()
    {
        std::string out(reinterpret_cast<const char *>(m_data), m_size);
        m_data += m_size;
        m_size = 0;
        return out;
    }

private:
    const uint8_t *m_data;
    std::size_t m_size;
};

/** A stable index in [0, count) for a name that matches none of the known ones. */
inline std::size_t hashIndex(const QByteArray &name, std::size_t count)
{
    uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    return count ? hash % count : 0;
}

} // namespace fuzz

#endif
