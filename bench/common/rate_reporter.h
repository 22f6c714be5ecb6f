#ifndef ORKNET_BENCH_RATE_REPORTER_H
#define ORKNET_BENCH_RATE_REPORTER_H

// The console output of Google Benchmark, plus each benchmark's rate
// (items per second), so that a benchmark can close with the ratio of the
// library against the raw floor measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orknet_bench {

class RateReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const auto it = run.counters.find("items_per_second");
            const std::string name = run.benchmark_name();
            // plain runs ("raw_get_time/real_time"), or the median of repetitions
            if (it != run.counters.end() && (run.aggregate_name.empty() || run.aggregate_name == "median"))
                m_rates[name.substr(0, name.find('/'))] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /** Rate of the benchmark named @p name, 0 when it did not run. */
    double rate(const std::string &name) const
    {
        const auto it = m_rates.find(name);
        return it == m_rates.end() ? 0.0 : it->second;
    }

    /** Prints "<what>/s: library L, raw client R; cost ratio library/raw C". */
    void printRatio(const char *what, const std::string &library, const std::string &raw) const
    {
        const double l = rate(library);
        const double r = rate(raw);
        if (l > 0 && r > 0)
            std::printf("%s/s: library %.0f, raw client %.0f; cost ratio library/raw %.2f\n", what, l, r, r / l);
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace orknet_bench

#endif
