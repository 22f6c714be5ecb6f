// A configuration get through liborknet.so (ORKNET_GetServerConfig of the
// clock record) against the simulator, next to a minimal raw-socket client
// that sends the same request and reads the same reply, in the same run.
// The closing line gives the ratio of their costs (target: at most 1.25).

#include <orknet/orknet.h>

#include <camsim/simulator.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>

#include <benchmark/benchmark.h>

#include "rate_reporter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

camsim::Simulator &simulator()
{
    static camsim::Simulator sim;
    if (!sim.isRunning() && !sim.start()) {
        std::fprintf(stderr, "bench_params_get: the simulator did not start\n");
        std::exit(1);
    }
    return sim;
}

/** One HTTP exchange on a fresh connection: the whole reply, or empty. */
QByteArray exchange(uint16_t port, const QByteArray &target)
{
    const QByteArray text = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
        + "\r\nAccept: */*\r\ncache-control: no-cache\r\ncontent-type: multipart/form-data\r\n\r\n";
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray reply;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::send(fd, text.constData(), size_t(text.size()), MSG_NOSIGNAL) == text.size()) {
        char chunk[4096];
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, 5000) > 0) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got <= 0)
                break;
            reply.append(chunk, int(got));
            const int end = reply.indexOf("\r\n\r\n");
            const int length = reply.indexOf("Content-Length:");
            if (end >= 0 && length >= 0 && length < end
                && reply.size() >= end + 4 + reply.mid(length + 15, end - length - 15).trimmed().toInt())
                break;
        }
    }
    if (fd >= 0)
        ::close(fd);
    return reply;
}

void rawGet(benchmark::State &state)
{
    const uint16_t port = simulator().httpPort();
    const QByteArray digest = QCryptographicHash::hash("admin:admin", QCryptographicHash::Md5).toHex();
    const QByteArray login = exchange(
        port, "/cgi/auth.cgi?act=auth&data="
                  + QByteArray("<?xml version='1.0'?><root><encrypt>" + digest + "</encrypt></root>").toPercentEncoding());
    const int start = login.indexOf("<authid>");
    const int end = login.indexOf("</authid>");
    if (start < 0 || end < 0) {
        state.SkipWithError("raw login failed");
        return;
    }
    const QByteArray authid = login.mid(start + 8, end - start - 8);
    for (auto _ : state) {
        const QByteArray target = "/cgi/network.cgi?get=time&data="
            + QByteArray::number(QDateTime::currentSecsSinceEpoch()) + "&auth=" + authid;
        const QByteArray reply = exchange(port, target);
        if (!reply.contains("<time ")) {
            state.SkipWithError("raw get failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void libraryGet(benchmark::State &state)
{
    ORKNET_HANDLE handle = 0;
    if (ORKNET_Login("127.0.0.1", simulator().httpPort(), "admin", "admin", 0, &handle) != ORKNET_OK) {
        state.SkipWithError("library login failed");
        return;
    }
    ParamTime time{};
    const uint32_t size = sizeof time;
    for (auto _ : state) {
        if (ORKNET_GetServerConfig(handle, ORKNET_CFG_TIME, &time, &size, 0) != ORKNET_OK) {
            state.SkipWithError("library get failed");
            break;
        }
    }
    ORKNET_Logout(handle);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(rawGet)->Name("raw_get_time")->UseRealTime();
BENCHMARK(libraryGet)->Name("library_get_time")->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    orknet_bench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("get round trips", "library_get_time", "raw_get_time");
    simulator().stop();
    return 0;
}
