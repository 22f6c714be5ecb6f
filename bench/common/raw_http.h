#ifndef ORKNET_BENCH_RAW_HTTP_H
#define ORKNET_BENCH_RAW_HTTP_H

// The raw client the benchmarks measure the library against: the GET text a
// device expects and one exchange per connection on plain sockets, with
// nothing of the library in between.

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace orknet_bench {

/** The GET request text of @p query to 127.0.0.1:@p port. */
inline std::string request(const QByteArray &query, uint16_t port)
{
    return "GET " + query.toStdString() + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port)
           + "\r\nAccept: */*\r\ncache-control: no-cache\r\ncontent-type: multipart/form-data\r\n\r\n";
}

/** Sends @p text on a new connection to 127.0.0.1:@p port and reads the
 *  whole reply (header end plus Content-Length body); empty on any failure. */
inline std::string roundTrip(uint16_t port, const std::string &text)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::string();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size())) {
        char chunk[2048];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                break;
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got <= 0)
                break;
            reply.append(chunk, size_t(got));
            const size_t end = reply.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            const size_t length = reply.find("Content-Length:");
            const size_t body = length < end ? std::stoul(reply.substr(length + 15)) : 0;
            if (reply.size() >= end + 4 + body)
                break;
        }
    }
    ::close(fd);
    return reply;
}

} // namespace orknet_bench

#endif
