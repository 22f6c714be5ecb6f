// A configuration get through liborknet.so (ORKNET_GetServerConfig of the
// clock record) against the simulator, next to a minimal raw-socket client
// that sends the same request and reads the same reply, in the same run.
// The paired benchmark runs the two alternately, one of each per iteration,
// so that the load of a shared machine weighs on both alike; the closing
// line gives the ratio of their costs from it (target: at most 1.25).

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

#include <algorithm>
#include <chrono>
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

/** The authid of a raw login, or empty. */
QByteArray rawLogin(uint16_t port)
{
    const QByteArray digest = QCryptographicHash::hash("admin:admin", QCryptographicHash::Md5).toHex();
    const QByteArray login = exchange(
        port, "/cgi/auth.cgi?act=auth&data="
                  + QByteArray("<?xml version='1.0'?><root><encrypt>" + digest + "</encrypt></root>").toPercentEncoding());
    const int start = login.indexOf("<authid>");
    const int end = login.indexOf("</authid>");
    return start < 0 || end < 0 ? QByteArray() : login.mid(start + 8, end - start - 8);
}

/** One raw get of the clock record; false when the reply is not one. */
bool rawGetOnce(uint16_t port, const QByteArray &authid)
{
    const QByteArray target = "/cgi/network.cgi?get=time&data=" + QByteArray::number(QDateTime::currentSecsSinceEpoch())
        + "&auth=" + authid;
    return exchange(port, target).contains("<time ");
}

void rawGet(benchmark::State &state)
{
    const uint16_t port = simulator().httpPort();
    const QByteArray authid = rawLogin(port);
    if (authid.isEmpty()) {
        state.SkipWithError("raw login failed");
        return;
    }
    for (auto _ : state) {
        if (!rawGetOnce(port, authid)) {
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

/** Mean wall times of the last paired run, in microseconds. */
struct PairedResult
{
    double rawUs = 0;
    double libraryUs = 0;
} g_paired;

/** One raw get and one library get per iteration, in alternating order;
 *  the counters give each one's mean wall time and their ratio. */
void pairedGet(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const uint16_t port = simulator().httpPort();
    const QByteArray authid = rawLogin(port);
    ORKNET_HANDLE handle = 0;
    if (authid.isEmpty() || ORKNET_Login("127.0.0.1", port, "admin", "admin", 0, &handle) != ORKNET_OK) {
        state.SkipWithError("login failed");
        return;
    }
    ParamTime time{};
    const uint32_t size = sizeof time;
    Clock::duration raw{}, library{};
    bool rawFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool doRaw = (turn == 0) == rawFirst;
            const auto start = Clock::now();
            const bool ok = doRaw ? rawGetOnce(port, authid)
                                  : ORKNET_GetServerConfig(handle, ORKNET_CFG_TIME, &time, &size, 0) == ORKNET_OK;
            (doRaw ? raw : library) += Clock::now() - start;
            if (!ok) {
                state.SkipWithError(doRaw ? "raw get failed" : "library get failed");
                break;
            }
        }
        rawFirst = !rawFirst;
    }
    ORKNET_Logout(handle);
    const double n = double(std::max<int64_t>(state.iterations(), 1));
    const double rawUs = std::chrono::duration<double, std::micro>(raw).count() / n;
    const double libraryUs = std::chrono::duration<double, std::micro>(library).count() / n;
    state.counters["raw_us"] = rawUs;
    state.counters["library_us"] = libraryUs;
    state.counters["ratio"] = rawUs > 0 ? libraryUs / rawUs : 0;
    g_paired = {rawUs, libraryUs};
}

BENCHMARK(rawGet)->Name("raw_get_time")->UseRealTime();
BENCHMARK(libraryGet)->Name("library_get_time")->UseRealTime();
BENCHMARK(pairedGet)->Name("paired_get_time")->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    orknet_bench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("get round trips (separate runs)", "library_get_time", "raw_get_time");
    if (g_paired.rawUs > 0)
        std::printf("get round trip (paired): library %.1f us, raw client %.1f us; cost ratio library/raw %.2f\n",
                    g_paired.libraryUs, g_paired.rawUs, g_paired.libraryUs / g_paired.rawUs);
    simulator().stop();
    return 0;
}
