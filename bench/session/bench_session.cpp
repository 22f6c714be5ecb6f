// Login + logout round trips per second: liborknet.so against a minimal
// raw-socket client that sends the same two HTTP requests to the same
// simulator, measured in the same run. The closing line gives the ratio
// library / raw (1.0: the library adds nothing to the exchange itself).

#include <orknet/orknet.h>

#include <camsim/simulator.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <benchmark/benchmark.h>

#include "rate_reporter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

camsim::Simulator &simulator()
{
    static camsim::Simulator sim;
    if (!sim.isRunning() && !sim.start()) {
        std::fprintf(stderr, "bench_session: the simulator did not start\n");
        std::exit(1);
    }
    return sim;
}

// ---- the raw client: one connection per request, as the device expects ----

std::string request(const QByteArray &query, uint16_t port)
{
    return "GET " + query.toStdString() + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port)
           + "\r\nAccept: */*\r\ncache-control: no-cache\r\ncontent-type: multipart/form-data\r\n\r\n";
}

/** Sends @p text on a new connection and reads the whole reply (header end
 *  plus Content-Length body); empty on any failure. */
std::string roundTrip(uint16_t port, const std::string &text)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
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

void rawLoginLogout(benchmark::State &state)
{
    const uint16_t port = simulator().httpPort();
    for (auto _ : state) {
        const QByteArray digest = QCryptographicHash::hash("admin:admin", QCryptographicHash::Md5).toHex();
        const QByteArray login = "<?xml version='1.0'?><root><encrypt>" + digest + "</encrypt></root>";
        const std::string reply =
            roundTrip(port, request("/cgi/auth.cgi?act=auth&data=" + login.toPercentEncoding(), port));
        const size_t start = reply.find("<authid>");
        const size_t end = reply.find("</authid>");
        if (start == std::string::npos || end == std::string::npos) {
            state.SkipWithError("raw login failed");
            break;
        }
        const QByteArray authid = QByteArray::fromStdString(reply.substr(start + 8, end - start - 8));
        const QByteArray logout = "<?xml version='1.0'?><root><authid>" + authid + "</authid></root>";
        roundTrip(port, request("/cgi/auth.cgi?act=auth_logout&data=" + logout.toPercentEncoding(), port));
    }
    state.SetItemsProcessed(state.iterations());
}

void libraryLoginLogout(benchmark::State &state)
{
    const uint16_t port = simulator().httpPort();
    for (auto _ : state) {
        ORKNET_HANDLE handle = 0;
        if (ORKNET_Login("127.0.0.1", port, "admin", "admin", 0, &handle) != ORKNET_OK) {
            state.SkipWithError("library login failed");
            break;
        }
        ORKNET_Logout(handle);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(rawLoginLogout)->Name("raw_login_logout")->UseRealTime();
BENCHMARK(libraryLoginLogout)->Name("library_login_logout")->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    orknet_bench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("login+logout round trips", "library_login_logout", "raw_login_logout");
    simulator().stop();
    return 0;
}
