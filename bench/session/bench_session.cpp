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
#include "raw_http.h"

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

using orknet_bench::request;
using orknet_bench::roundTrip;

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
