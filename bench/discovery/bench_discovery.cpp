// One search cycle answered by 1000 simulated devices at once, the library
// (liborknet.so) in one network namespace and the simulator in another.
// Reported per run: replies the simulator sent, events the library raised,
// the loss (target 0), and, as the iteration time, the time from the start
// of the search (the request goes out at once) to the last event.

#include "netns.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kDevices = 1000;

void BM_SearchBurst(benchmark::State &state)
{
    const std::string reason = netns::unavailableReason();
    if (!reason.empty()) {
        state.SkipWithError(reason.c_str());
        return;
    }
    const bool both = state.range(0) != 0;
    double replies = 0, events = 0, lost = 0;
    for (auto _ : state) {
        netns::Topology topology;
        if (!topology.ok()) {
            state.SkipWithError(topology.error().c_str());
            return;
        }
        netns::Process sim, client;
        if (!sim.start(topology.deviceNs(), NETNS_SIM,
                       {"--devices", QString::number(kDevices), "--reply", both ? "both" : "group", "--quiet"})
            || !sim.waitForLine("ready", 10000)) {
            state.SkipWithError("the simulator did not start");
            return;
        }
        // One cycle: the worker searches 1 s, the resend would come at 2 s.
        client.start(topology.clientNs(), NETNS_CLIENT, {"search", "0.0.0.0", "1000", "3000", "--summary"});
        if (!client.waitForLine("end", 30000)) {
            state.SkipWithError("the client did not finish");
            return;
        }
        client.finish(5000);
        sim.finish(5000);
        const QList<QByteArray> summary = client.linesOf("summary").value(0).split(' ');
        const QList<QByteArray> sent = sim.linesOf("replies");
        const double cycleEvents = summary.value(0).toDouble();
        const double cycleReplies = sent.isEmpty() ? 0 : sent.last().split(' ').value(0).toDouble();
        replies += cycleReplies;
        events += cycleEvents;
        lost += cycleReplies - cycleEvents;
        state.SetIterationTime(summary.value(1).toDouble() / 1000.0);
    }
    state.counters["replies"] = benchmark::Counter(replies, benchmark::Counter::kAvgIterations);
    state.counters["events"] = benchmark::Counter(events, benchmark::Counter::kAvgIterations);
    state.counters["lost"] = benchmark::Counter(lost, benchmark::Counter::kAvgIterations);
}

// 0: the devices answer to the group (2000 replies per cycle);
// 1: to the group and to the sender (4000).
BENCHMARK(BM_SearchBurst)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
