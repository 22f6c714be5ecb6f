#ifndef ORKNET_CORE_BASE_SOCKET_HSOCKETADDR_H
#define ORKNET_CORE_BASE_SOCKET_HSOCKETADDR_H

#include <cstddef>
#include <cstdint>

namespace KELVOR {

/**
 * A host text, a port and a multicast group text: the address that the
 * socket operations take. Texts hold at most 48 characters; a longer or null
 * text is refused and the field keeps its value, so an over-long address
 * never reaches a socket call. Copyable value type.
 */
class hSocketAddr
{
public:
    static constexpr std::size_t kMaxText = 48;

    hSocketAddr() = default;
    hSocketAddr(const char *ip, uint16_t port, const char *group = "");

    /** False (and nothing changed) for null or more than 48 characters. */
    bool SetIp(const char *ip);
    bool SetGroup(const char *group);
    void SetPort(uint16_t port) { m_port = port; }

    const char *Ip() const { return m_ip; }
    const char *Group() const { return m_group; }
    uint16_t Port() const { return m_port; }

private:
    static bool setText(char (&field)[kMaxText + 1], const char *text);

    char m_ip[kMaxText + 1] = {};
    char m_group[kMaxText + 1] = {};
    uint16_t m_port = 1;
};

} // namespace KELVOR

#endif
