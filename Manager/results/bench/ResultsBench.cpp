// Speed of the results engine: the recalculation of a 24-hour heat (70 entries, about 100,000 lap
// rows), locally and through a remote session, and combined classifications of 12 heats of 70
// (types 2, 4, 5, 11, and 7 with the best points of one heat breaking ties).
// The counters give how long each run read (snapshot and computing) and how long it held the
// write lock.

#include "Manager/results/ResultsEngine.h"
#include "Manager/results/tests/ResultsTestKit.h"

#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/RemoteSession.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace kvlmanager;
using namespace kvlmanager::test;

namespace {

constexpr int kEntries = 70;

// A database of its own in a temporary KORVALIN_HOME, served on 127.0.0.1 as well.
struct Base : BenchDatabase {
    std::unique_ptr<kvl::EngineServer> server;
    std::unique_ptr<kvl::RemoteSession> remote;

    kvl::RemoteSession& Remote() {
        if (!remote) {
            const kvl::EngineLogin login{QStringLiteral("Administrator"), QStringLiteral("bench")};
            kvl::EngineServerOptions o;
            o.address = QHostAddress::LocalHost;
            o.port = 0;
            o.login = login;
            o.session = local;
            server = std::make_unique<kvl::EngineServer>(o);
            server->start();
            remote = std::make_unique<kvl::RemoteSession>(kvl::RemoteSession::forAddress(
                QStringLiteral("127.0.0.1:%1").arg(server->serverPort()), login));
        }
        return *remote;
    }
    QList<int> Entries() {
        QList<int> ids;
        kvl::Transaction tx(local->database());
        for (int i = 0; i < kEntries; ++i)
            ids.append(data->Competitor(QStringLiteral("Team %1").arg(i + 1)));
        tx.commit();
        return ids;
    }
    // A heat of the entries, each doing `laps` laps of about a minute.
    QString Heat(const QString& name, const QList<int>& ids, int laps, int seed) {
        const QString heat = data->Heat(name, ids, kvl::hoGridStart | kvl::hoOrderByBestLap, 5);
        for (int e = 0; e < ids.size(); ++e) {
            QList<double> lapTimes;
            for (int l = 0; l < laps; ++l)
                lapTimes.append(58 + double((l * 7919 + e * 104729 + seed * 31) % 4000) / 1000);
            data->Laps(heat, ids[e], lapTimes, e * 0.8);
        }
        return heat;
    }
};

Base& TwentyFourHours() {
    static Base* base = [] {
        auto* b = new Base;
        b->Heat(QStringLiteral("24 hours"), b->Entries(), 1430, 0);
        // Speeds on every fifth lap, and a few corrections.
        kvl::Exec(b->local->database(),
                  "INSERT INTO veloci (idGiro, vel) SELECT idx, 90 + (prog % 30) FROM giri "
                  "WHERE giro % 5 = 0");
        return b;
    }();
    return *base;
}

QString HeatId(Base& b, const QString& name) {
    return kvl::Value(b.local->database(), "SELECT idBatt FROM batt WHERE descriz = :d",
                      {{"d", name}})
        .toString();
}

void Report(benchmark::State& state, const ResultsEngine::Timings& sum, int64_t runs) {
    state.counters["read_ms"] = double(sum.readUs) / 1000.0 / double(runs);
    state.counters["write_lock_ms"] = double(sum.writeUs) / 1000.0 / double(runs);
}

void RecalcHeat24h(benchmark::State& state, bool remote) {
    Base& b = TwentyFourHours();
    const QString heat = HeatId(b, QStringLiteral("24 hours"));
    ResultsEngine engine(remote ? b.Remote().database() : b.local->database(), false);
    ResultsEngine::Timings sum;
    int64_t runs = 0;
    for (auto _ : state) {
        engine.RecalcHeat(heat, false);
        sum.readUs += engine.lastTimings().readUs;
        sum.writeUs += engine.lastTimings().writeUs;
        ++runs;
    }
    Report(state, sum, runs);
    state.counters["lap_rows"] =
        double(kvl::Value(b.local->database(), "SELECT COUNT(*) FROM giri WHERE idBatt = :h",
                          {{"h", heat}})
                   .toInt());
}

void BM_RecalcHeat24h(benchmark::State& state) {
    RecalcHeat24h(state, false);
}
BENCHMARK(BM_RecalcHeat24h)->Unit(benchmark::kMillisecond);

void BM_RecalcHeat24hRemote(benchmark::State& state) {
    RecalcHeat24h(state, true);
}
BENCHMARK(BM_RecalcHeat24hRemote)->Unit(benchmark::kMillisecond);

Base& TwelveHeats(QStringList* heats) {
    static QStringList ids;
    static Base* base = [] {
        auto* b = new Base;
        const QList<int> entries = b->Entries();
        for (int h = 0; h < 12; ++h)
            ids.append(b->Heat(QStringLiteral("Heat %1").arg(h + 1), entries, 15, h));
        ResultsEngine engine(b->local->database(), false);
        for (const QString& id : std::as_const(ids))
            engine.RecalcHeat(id, false);
        // A points scale for every place, in steps that leave ties in the sums.
        kvl::Exec(b->local->database(),
                  "INSERT INTO impostaPuntiT (idx, descriz) VALUES ('{BENCH}', 'Bench')");
        for (int p = 1; p <= kEntries; ++p)
            kvl::Exec(b->local->database(),
                      "INSERT INTO impostaPunti (idPunti, posiz, punti) VALUES ('{BENCH}', :p, :v)",
                      {{"p", p}, {"v", std::max(0, 50 - 2 * p)}});
        return b;
    }();
    *heats = ids;
    return *base;
}

// The argument is the merge type.
void BM_CalcMerge12x70(benchmark::State& state) {
    QStringList heats;
    Base& b = TwelveHeats(&heats);
    ResultsEngine engine(b.local->database(), false);
    MergeDefinition def;
    def.tpMerge = int(state.range(0));
    def.descriz = QStringLiteral("Bench");
    def.nMedia = def.tpMerge == kvl::mtRegularity ? 4 : 5;
    def.nBest = def.tpMerge == kvl::mtRegularity ? 2 : 0;
    if (def.tpMerge == kvl::mtSumPoints) {
        def.pPunti[0] = def.idPunti = QStringLiteral("{BENCH}");
        def.split = 4; // the best points of one heat break ties
    }
    ResultsEngine::Timings sum;
    int64_t runs = 0;
    for (auto _ : state) {
        if (engine.CalcMerge(heats, def).isEmpty())
            state.SkipWithError("the merge failed");
        sum.readUs += engine.lastTimings().readUs;
        sum.writeUs += engine.lastTimings().writeUs;
        ++runs;
    }
    Report(state, sum, runs);
}
BENCHMARK(BM_CalcMerge12x70)
    ->Arg(kvl::mtSumBestLaps)
    ->Arg(kvl::mtSumLapsTime)
    ->Arg(kvl::mtAverage)
    ->Arg(kvl::mtRegularity)
    ->Arg(kvl::mtSumPoints)
    ->Unit(benchmark::kMillisecond);

} // namespace
