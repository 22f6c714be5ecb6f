// Decode and encode of every record kind whose table is built, on the
// replies the simulator sends for them.

#include "core_base/xml/chxml.h"
#include "params/base_param.h"
#include "params/record_layouts.h"

#include <camsim/simulator.h>

#include <benchmark/benchmark.h>

#include <vector>

using namespace ZARIRI;

namespace {

struct Kind
{
    const char *className;
    const char *recordName; // the simulator's name of the reply
};

const Kind kKinds[] = {
    {"CParamDeviceInfo", "deviceinfo"},     {"CParamSys", "sysinfo"},   {"CParamSysCapability", "sys_cap_all"},
    {"CParamTime", "time"},                 {"CParamRebootScheme", "reboot_scheme"}, {"CParamUser", "user"},
    {"CParamUserLink", "user_links"},       {"CParamResourceMonitor", "resource_monitor"},
    {"CParamStorage", "sd"},                {"CParamNasInfo", "nasinfo"}, {"CParamSysModule", "sysmodule"},
};

QByteArray replyOf(const char *name)
{
    static camsim::Simulator store; // never started: only its seeded records are read
    return store.record(QString::fromLatin1(name));
}

void decode(benchmark::State &state, const Kind &kind)
{
    KELVOR::CHXml doc;
    if (!doc.ParseText(replyOf(kind.recordName))) {
        state.SkipWithError("no reply to decode");
        return;
    }
    const auto param = CreateParam(kind.className);
    std::vector<uint8_t> record(Params::findLayout(kind.className)->size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(param->Decode(doc, record.data(), uint32_t(record.size()), 0, 0, 0));
        benchmark::ClobberMemory();
    }
}

void parseAndDecode(benchmark::State &state, const Kind &kind)
{
    const QByteArray reply = replyOf(kind.recordName);
    const auto param = CreateParam(kind.className);
    std::vector<uint8_t> record(Params::findLayout(kind.className)->size);
    for (auto _ : state) {
        KELVOR::CHXml doc;
        doc.ParseText(reply);
        benchmark::DoNotOptimize(param->Decode(doc, record.data(), uint32_t(record.size()), 0, 0, 0));
    }
}

void encode(benchmark::State &state, const Kind &kind)
{
    KELVOR::CHXml doc;
    doc.ParseText(replyOf(kind.recordName));
    const auto param = CreateParam(kind.className);
    std::vector<uint8_t> record(Params::findLayout(kind.className)->size);
    param->Decode(doc, record.data(), uint32_t(record.size()), 0, 0, 0);
    QByteArray body;
    for (auto _ : state) {
        benchmark::DoNotOptimize(param->Encode(record.data(), body, 0, 0));
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["body_bytes"] = double(body.size());
}

const bool registered = [] {
    for (const Kind &kind : kKinds) {
        benchmark::RegisterBenchmark((std::string("decode/") + kind.className).c_str(), decode, kind);
        benchmark::RegisterBenchmark((std::string("parse_decode/") + kind.className).c_str(), parseAndDecode, kind);
        benchmark::RegisterBenchmark((std::string("encode/") + kind.className).c_str(), encode, kind);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
