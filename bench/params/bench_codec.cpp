// Decode and encode of every record kind whose table is built, on the
// replies the simulator sends for them, and the decode of the answers to
// every ability of the capability query.

#include "core_base/xml/chxml.h"
#include "params/ability.h"
#include "params/base_param.h"
#include "params/type_table.h"

#include <orknet/orknet_codes.h>

#include <camsim/simulator.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <vector>

using namespace ZARIRI;

namespace {

/** A built record kind and the simulator's name of a reply for it. */
struct Kind
{
    const Params::RecordKind *kind;
    QString recordName;
};

/** Every built kind once, with the reply of the first type that reads it ("...?get=eth" gives "eth"). */
std::vector<Kind> kinds()
{
    std::vector<Kind> list;
    std::set<const Params::RecordKind *> seen;
    for (const Params::TypeRow &row : Params::kTypeTable) {
        if (!row.canGet() || !seen.insert(row.kind).second)
            continue;
        const QByteArray path(row.getPath);
        QString name = QString::fromLatin1(path.mid(path.indexOf('=') + 1));
        // An ability query naming several keys is answered from the record
        // of every ability the simulator has, which holds them all.
        if (path.contains("?ability=") && name.contains(QLatin1Char(',')))
            name = QStringLiteral("ability");
        list.push_back({row.kind, name});
    }
    return list;
}

QByteArray replyOf(const QString &name)
{
    static camsim::Simulator store; // never started: only its seeded records are read
    return store.record(name);
}

void decode(benchmark::State &state, const Kind &kind)
{
    KELVOR::CHXml doc;
    if (!doc.ParseText(replyOf(kind.recordName))) {
        state.SkipWithError("no reply to decode");
        return;
    }
    const auto param = std::make_unique<CRecordParam>(*kind.kind);
    std::vector<uint8_t> record(kind.kind->size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(param->Decode(doc, record.data(), uint32_t(record.size()), 0, 0, 0));
        benchmark::ClobberMemory();
    }
}

void parseAndDecode(benchmark::State &state, const Kind &kind)
{
    const QByteArray reply = replyOf(kind.recordName);
    const auto param = std::make_unique<CRecordParam>(*kind.kind);
    std::vector<uint8_t> record(kind.kind->size);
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
    const auto param = std::make_unique<CRecordParam>(*kind.kind);
    std::vector<uint8_t> record(kind.kind->size);
    param->Decode(doc, record.data(), uint32_t(record.size()), 0, 0, 0);
    QByteArray body;
    for (auto _ : state) {
        benchmark::DoNotOptimize(param->Encode(record.data(), body, 0, 0));
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["body_bytes"] = double(body.size());
}

/** The answers to every ability at once, from the simulator's capability answers. */
void decodeAbilities(benchmark::State &state)
{
    KELVOR::CHXml doc;
    if (!doc.ParseText(replyOf(QStringLiteral("ability")))) {
        state.SkipWithError("no capability answers to decode");
        return;
    }
    std::vector<AbilityRequest> entries;
    for (const Params::Ability::Key &key : Params::Ability::kKeys)
        entries.push_back(AbilityRequest{key.id, 0, 1});
    std::vector<uint8_t> result(64 * 1024);
    const CParamAbility ability;
    const auto decodeAll = [&] {
        return ability.DecodeAbilities(doc, result.data(), uint32_t(result.size()), entries.data(),
                                       uint32_t(entries.size() * sizeof(AbilityRequest)), 1);
    };
    if (decodeAll() != ORKNET_OK) {
        state.SkipWithError("the capability answers do not decode");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeAll());
        benchmark::ClobberMemory();
    }
    state.counters["abilities"] = double(entries.size());
}

const bool registered = [] {
    for (const Kind &kind : kinds()) {
        const std::string name = kind.kind->name;
        benchmark::RegisterBenchmark(("decode/" + name).c_str(), decode, kind);
        benchmark::RegisterBenchmark(("parse_decode/" + name).c_str(), parseAndDecode, kind);
        benchmark::RegisterBenchmark(("encode/" + name).c_str(), encode, kind);
    }
    benchmark::RegisterBenchmark("decode/CParamAbility", decodeAbilities);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
