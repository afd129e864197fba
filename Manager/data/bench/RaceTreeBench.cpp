// Speed of the race tree's data and of deleting a heat: reading 1,000 heats in 40 groups with
// their node texts, and deleting a 24-hour heat (70 entries, about 100,000 lap rows with their
// sector and speed rows), with how long the deletion holds the write lock, which is what the
// timing program committing passings to the same file would wait for.

#include "Manager/data/HeatDeletion.h"
#include "Manager/data/RaceTree.h"
#include "Manager/results/tests/ResultsTestKit.h"

#include "Common/db/Script.h"
#include "Common/util/Translation.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

using namespace kvlmanager;
using namespace kvlmanager::test;

namespace {

// A database of its own in a temporary KORVALIN_HOME, with the node texts as the program starts.
struct Base : BenchDatabase {
    Base() { kvl::SetLanguage(kvl::LangItalian); }
};

Base& Tree() {
    static Base* base = [] {
        auto* b = new Base;
        kvl::Transaction tx(b->db());
        for (int g = 0; g < 40; ++g)
            kvl::Exec(b->db(), "INSERT INTO gruppi (gruppo, ordine) VALUES (:g, :o)",
                      {{"g", QStringLiteral("Group %1").arg(g + 1)}, {"o", 40 - g}});
        for (int h = 0; h < 1000; ++h) {
            const QString id = b->data->Heat(QStringLiteral("Heat <%1> & co").arg(h), {},
                                             h % 7 == 0 ? kvl::hoTeamRace : 0, 0, h % 41);
            kvl::Exec(b->db(),
                      "UPDATE batt SET orario = :o, gDurata = :l, tDurata = :t, note = :n, "
                      "tpMerge = :m WHERE idBatt = :id",
                      {{"o", QStringLiteral("2024-05-01T%1:%2:00.000")
                                 .arg(8 + h % 12, 2, 10, QLatin1Char('0'))
                                 .arg(h % 60, 2, 10, QLatin1Char('0'))},
                       {"l", h % 3 ? 10 : 0},
                       {"t", h % 2 ? 0.0208 : 0.0},
                       {"n", h % 5 ? QString() : QStringLiteral("note")},
                       {"m", h % 11 == 0 ? 2 : 0},
                       {"id", id}});
        }
        tx.commit();
        return b;
    }();
    return *base;
}

void BM_ReadRaceTree1000Heats(benchmark::State& state) {
    Base& b = Tree();
    size_t heats = 0;
    for (auto _ : state) {
        std::vector<RaceTreeGroup> groups;
        ReadRaceTree(b.db(), groups);
        heats = 0;
        for (const RaceTreeGroup& g : groups)
            heats += g.heats.size();
        benchmark::DoNotOptimize(groups);
    }
    state.counters["heats"] = double(heats);
}
BENCHMARK(BM_ReadRaceTree1000Heats)->Unit(benchmark::kMillisecond);

constexpr const char* kCopied[] = {"batt", "linkBatt", "giri", "gara", "linkMerge"};

// A 24-hour heat, and a copy of its rows to put it back after each deletion.
Base& Endurance() {
    static Base* base = [] {
        auto* b = new Base;
        QList<int> ids;
        {
            kvl::Transaction tx(b->db());
            for (int i = 0; i < 70; ++i)
                ids.append(b->data->Competitor(QStringLiteral("Team %1").arg(i + 1)));
            tx.commit();
        }
        const QString heat = b->data->Heat(QStringLiteral("24 hours"), ids);
        for (int e = 0; e < ids.size(); ++e) {
            QList<double> laps;
            for (int l = 0; l < 1430; ++l)
                laps.append(58 + double((l * 7919 + e * 104729) % 4000) / 1000);
            b->data->Laps(heat, ids[e], laps, e * 0.8);
        }
        kvl::Exec(b->db(),
                  "INSERT INTO interm (idGiro, tipo, tempo) "
                  "SELECT idx, 1, tempo / 3 FROM giri WHERE idBatt = :h",
                  {{"h", heat}});
        kvl::Exec(b->db(),
                  "INSERT INTO veloci (idGiro, tipo, vel) "
                  "SELECT idx, 1, 90 + (prog % 30) FROM giri WHERE idBatt = :h",
                  {{"h", heat}});
        for (const char* t : kCopied)
            kvl::Exec(
                b->db(),
                QStringLiteral("CREATE TABLE keep_%1 AS SELECT * FROM %1").arg(QLatin1String(t)));
        kvl::Exec(b->db(), "CREATE TABLE keep_interm AS SELECT * FROM interm");
        kvl::Exec(b->db(), "CREATE TABLE keep_veloci AS SELECT * FROM veloci");
        return b;
    }();
    return *base;
}

void Restore(Base& b) {
    kvl::Transaction tx(b.db());
    for (const char* t : {"batt", "linkBatt", "giri", "gara", "linkMerge", "interm", "veloci"})
        kvl::Exec(b.db(),
                  QStringLiteral("INSERT INTO %1 SELECT * FROM keep_%1").arg(QLatin1String(t)));
    tx.commit();
}

void BM_DeleteHeat24h(benchmark::State& state) {
    Base& b = Endurance();
    const QString heat = kvl::Value(b.db(), "SELECT idBatt FROM keep_batt").toString();
    qint64 lockedUs = 0;
    int64_t runs = 0;
    int laps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (kvl::Value(b.db(), "SELECT COUNT(*) FROM batt").toInt() == 0)
            Restore(b);
        state.ResumeTiming();
        // The lap count is a read; the script holds the write lock from its first statement to
        // its commit.
        laps = Q_beforeDelBat(b.db(), heat);
        QElapsedTimer locked;
        locked.start();
        S_delBatt.run(b.db(), {{QStringLiteral("PidBatt"), heat}});
        lockedUs += locked.nsecsElapsed() / 1000;
        ++runs;
    }
    state.counters["lap_rows"] = double(laps);
    state.counters["write_lock_ms"] = double(lockedUs) / 1000.0 / double(runs);
}
BENCHMARK(BM_DeleteHeat24h)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
