// The automatic heats and finals on a race database: 500 competitors drawn into heats of 10 with
// 3 runs each (50 heats, 150 heat rows), and nine finals of 32 filled by the cross distribution
// from four qualifying heats of 70.

#include "Manager/data/AutoFinals.h"
#include "Manager/data/AutoHeats.h"
#include "Manager/data/tests/HeatCopyTestKit.h"
#include "Manager/results/tests/ResultsTestKit.h"

#include "Common/db/Script.h"

#include <benchmark/benchmark.h>

namespace {

using kvlmanager::test::BenchDatabase;

// Removes the heats written after the heat row `last`, with their drivers.
void clearHeats(const QSqlDatabase& db, qint64 last) {
    // Heats go first: the second statement finds drivers to delete by their heat being gone from
    // batt, so in the reverse order it would leave them all behind.
    kvl::Exec(db, QStringLiteral("DELETE FROM batt WHERE rowid > :last"), {{"last", last}});
    kvl::Exec(db,
              QStringLiteral("DELETE FROM linkBatt WHERE idBatt NOT IN (SELECT idBatt FROM batt)"));
}

// Returns 0 for an empty batt, since MAX over no rows is NULL; clearHeats with 0 then removes all
// heats.
qint64 lastHeat(const QSqlDatabase& db) {
    return kvl::Value(db, QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM batt")).toLongLong();
}

void BM_AutoHeats500By10With3Runs(benchmark::State& state) {
    // Static, because the benchmark library may call this function several times while it settles
    // the iteration count; the count check below keeps a later call from adding another 500
    // competitors.
    static BenchDatabase d;
    const QSqlDatabase db = d.db();
    if (kvl::Value(db, QStringLiteral("SELECT COUNT(*) FROM nomi")).toInt() == 0) {
        kvl::Transaction tx(db);
        for (int i = 0; i < 500; ++i)
            d.data->Competitor(QStringLiteral("Driver %1").arg(i));
        tx.commit();
    }
    const QString tmpl = d.data->Heat(QStringLiteral("Template"), {});
    // Taken after the template is stored, so that clearHeats leaves the template in place for the
    // next iteration.
    const qint64 last = lastHeat(db);
    kvlmanager::test::HeatCopier copier{db, {}, {}};
    kvlmanager::AutoHeatsInput in;
    // An empty caption and value select everyone: 500 competitors at 10 a heat make 50 heats, and
    // 3 runs each make 150 heat rows.
    in.rows = {{QString(), QString(), 10, 3, QStringLiteral("Template"), QStringLiteral("Heat")}};
    in.heatList = {{QStringLiteral("Template"), tmpl}};
    in.randomIndex = kvlmanager::SeededRandomIndex(1);
    in.copyHeat = [&copier](const QString& id, const QString& name) { return copier(id, name); };
    for (auto _ : state) {
        // The outcome counts heats and not their runs, hence 50 and not 150.
        const kvlmanager::AutoHeatsOutcome out = kvlmanager::CreateHeats(db, in);
        if (out.created != 50 || !out.failures.isEmpty())
            state.SkipWithError("heats not made");
        state.PauseTiming();
        clearHeats(db, last);
        state.ResumeTiming();
    }
    state.counters["heats/s"] =
        benchmark::Counter(double(state.iterations()) * 150, benchmark::Counter::kIsRate);
}
// Wall time, so waiting for the disk at a commit counts too; the rate counter is divided by the
// same time.
BENCHMARK(BM_AutoHeats500By10With3Runs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CrossFinalsFromFourHeatsOf70(benchmark::State& state) {
    static BenchDatabase d;
    const QSqlDatabase db = d.db();
    QStringList heats;
    {
        kvl::Transaction tx(db);
        for (int h = 0; h < 4; ++h) {
            QList<int> ids;
            for (int i = 0; i < 70; ++i)
                ids << d.data->Competitor(QStringLiteral("Q%1 %2").arg(h).arg(i));
            const QString heat = d.data->Heat(QStringLiteral("Q%1").arg(h), ids);
            for (int i = 0; i < ids.size(); ++i) {
                kvlmanager::test::Standing s;
                s.posiz = i + 1;
                // One non-starter per heat, at place 61. With dnxAtBottom set below, each list is
                // held there and its places 61 to 70 are dealt in the second pass.
                s.flDNS = i == 60;
                d.data->Result(heat, ids[i], s);
            }
            heats << heat;
        }
        tx.commit();
    }
    kvlmanager::test::HeatCopier copier{db, {}, {}};
    kvlmanager::FinalsInput in;
    in.qualifying = heats;
    in.templateId = heats.first();
    // 9 x 32 = 288 places for 4 x 70 = 280 drivers: eight finals fill up and the ninth gets 24, so
    // all are placed and all nine are written.
    for (int f = 0; f < kvlmanager::FinalsCount; ++f)
        in.rows[f] = {32, 2, QStringLiteral("Final %1").arg(f)};
    in.kind = kvlmanager::FinalsKind::Cross;
    in.dnxAtBottom = true;
    in.copyHeat = [&copier](const QString& id, const QString& name) { return copier(id, name); };
    // The qualifying heats, of which the first is also the template, lie at or below this row and
    // survive clearHeats.
    const qint64 last = lastHeat(db);
    for (auto _ : state) {
        const kvlmanager::FinalsOutcome out = kvlmanager::CreateFinals(db, in);
        if (out.written != 9 || !out.allPlaced)
            state.SkipWithError("finals not made");
        state.PauseTiming();
        clearHeats(db, last);
        state.ResumeTiming();
    }
    state.counters["drivers/s"] =
        benchmark::Counter(double(state.iterations()) * 280, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CrossFinalsFromFourHeatsOf70)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
