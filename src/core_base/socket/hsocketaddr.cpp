/*
 * Stores an address as fixed-size host and group texts plus a port; setText copies a text into its
 * field only when it fits, zero-filling the rest.
 */
#include "core_base/socket/hsocketaddr.h"

#include <cstring>

namespace KELVOR {

hSocketAddr::hSocketAddr(const char *ip, uint16_t port, const char *group)
    : m_port(port)
{
    SetIp(ip);
    SetGroup(group);
}

bool hSocketAddr::setText(char (&field)[kMaxText + 1], const char *text)
{
    if (!text)
        return false;
    // strnlen stops at kMaxText + 1, so a 49-character text is refused without reading past it.
    const std::size_t length = strnlen(text, kMaxText + 1);
    if (length > kMaxText)
        return false;
    std::memcpy(field, text, length);
    std::memset(field + length, 0, sizeof field - length);
    return true;
}

bool hSocketAddr::SetIp(const char *ip)
{
    return setText(m_ip, ip);
}

bool hSocketAddr::SetGroup(const char *group)
{
    return setText(m_group, group);
}

} // namespace KELVOR
