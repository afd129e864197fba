// Speed of the heat editor's data: the driver tree and the results grid of a 500-entry heat, the
// copy of that heat with its drivers, "Riordina tempo" over it, and the results grid of a
// combined heat of a 24-hour race (70 entries, about 100,000 lap rows and a few corrections, which
// the grid counts per row).

#include "Manager/data/HeatEditorData.h"
#include "Manager/results/tests/ResultsTestKit.h"

#include "Common/db/Script.h"
#include "Common/util/Translation.h"

#include <benchmark/benchmark.h>

using namespace kvlmanager;
using namespace kvlmanager::test;

namespace {

struct Base : BenchDatabase {
    // Fixes the language, so the texts that are built and measured don't depend on the machine's
    // settings.
    Base() { kvl::SetLanguage(kvl::LangEnglish); }
    QString source; // 500 results
    QString heat;   // 500 drivers from the source, one transponder each
    QString merged; // 70 results of a 24-hour race
};

// Built by the first benchmark that asks for it and shared by the others until the process ends. A
// benchmark that adds heats must remove them again, or the later ones measure a larger database.
Base& Data() {
    static Base* base = [] {
        auto* b = new Base;
        // One transaction around the whole set-up: with a commit per statement, the more than
        // 100,000 inserts would take far longer.
        kvl::Transaction tx(b->db());
        QList<int> ids;
        for (int i = 0; i < 500; ++i) {
            ids << b->data->Competitor(QStringLiteral("Driver %1").arg(i));
            kvl::Exec(
                b->db(), "UPDATE nomi SET numGara = :n, classe = :c WHERE idx = :id",
                {{"n", QString::number(i + 1)}, {"c", i % 2 ? "KZ" : "OK"}, {"id", ids.back()}});
            kvl::Exec(b->db(), "INSERT INTO linkTransp (idNome, transp, prog) VALUES (:n, :t, 1)",
                      {{"n", ids.back()}, {"t", 1000 + i}});
        }
        b->source = b->data->Heat("Source", ids);
        for (int i = 0; i < 500; ++i) {
            Standing s;
            s.posiz = i + 1;
            // Laps run through 20, 19 and 18. As 37 and 500 have no common factor, the 500 times
            // are all different, between 1200 and 1699, and they don't follow the order of the
            // places.
            s.giri = 20 - i % 3;
            s.tempo = 1200 + (i * 37) % 500;
            b->data->Result(b->source, ids[i], s);
        }
        b->heat = b->data->Heat("Final", {});
        // Adds the drivers from the last place of the source to the first, so they don't go in
        // already sorted by result.
        for (int i = 499; i >= 0; --i)
            AddDriver(b->db(), b->heat, ids[i], b->source);

        b->merged = b->data->Heat("24 hours", {}, kvl::hoMergedHeat);
        kvl::Exec(b->db(), "UPDATE batt SET tpMerge = 4 WHERE idBatt = :b", {{"b", b->merged}});
        // Reuses the first 70 competitors. 70 x 1430 laps give 100,100 lap rows, and 1430 laps of
        // 60 seconds are 85,800 seconds, just under the 86,400 of a day.
        for (int e = 0; e < 70; ++e) {
            QList<double> laps(1430, 60.0 + e * 0.01);
            b->data->Laps(b->merged, ids[e], laps, e * 0.8);
            // Entries 0, 10, up to 60 get a correction row: seven in all, few among the laps the
            // grid has to go through.
            if (e % 10 == 0)
                b->data->Row(b->merged, ids[e], kvl::lkCorrection, 0, 5);
            Standing s;
            s.posiz = e + 1;
            s.giri = 1430;
            s.tempo = 86400 + e;
            b->data->Result(b->merged, ids[e], s);
        }
        tx.commit();
        return b;
    }();
    return *base;
}

void BM_DriverTree500(benchmark::State& state) {
    Base& b = Data();
    for (auto _ : state) {
        const QList<DriverTreeRow> rows = Q_pilotiBatt(b.db(), b.heat);
        // The 500 texts are written back in a single transaction, so one commit is measured per
        // pass and not one per driver.
        kvl::Transaction tx(b.db());
        for (const DriverTreeRow& r : rows)
            Q_setPrnLBat(b.db(), r.result.text, b.heat, r.idNome);
        tx.commit();
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_DriverTree500)->Unit(benchmark::kMillisecond);

// The rows and the texts of every cell the grid computes.
int FillGrid(const QSqlDatabase& db, const QString& heat, kvl::HeatOptions options, int merge) {
    int chars = 0;
    // Summing the lengths makes the returned number depend on each text, so that none of the work
    // can be dropped as unused.
    for (const ResultGridRow& r : Q_selRis(db, heat))
        chars +=
            int(ResultCellText(r, options, merge).size() + ResultCompetitorText(r, merge).size() +
                ResultComment(r.flDSQ, r.corr, QString()).size());
    return chars;
}

void BM_ResultsGrid500(benchmark::State& state) {
    Base& b = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(FillGrid(b.db(), b.source, 0, 0));
}
BENCHMARK(BM_ResultsGrid500)->Unit(benchmark::kMillisecond);

void BM_ResultsGridCombined24h(benchmark::State& state) {
    Base& b = Data();
    // The heat's option and the merge kind are handed over here; FillGrid passes them on to the
    // text functions and doesn't read them from the heat.
    for (auto _ : state)
        benchmark::DoNotOptimize(FillGrid(b.db(), b.merged, kvl::hoMergedHeat, kvl::mtSumLapsTime));
}
BENCHMARK(BM_ResultsGridCombined24h)->Unit(benchmark::kMillisecond);

void BM_CopyHeat500(benchmark::State& state) {
    Base& b = Data();
    for (auto _ : state) {
        const QString id = CopyHeat(b.db(), b.heat, QString(), "Copy of: ");
        state.PauseTiming();
        // Removes the copy and its drivers outside the timing, so each iteration copies within
        // tables of the same size.
        kvl::Exec(b.db(), "DELETE FROM linkBatt WHERE idBatt = :b", {{"b", id}});
        kvl::Exec(b.db(), "DELETE FROM batt WHERE idBatt = :b", {{"b", id}});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyHeat500)->Unit(benchmark::kMillisecond);

// Nothing is put back between iterations: from the second one on, the heat is reordered from
// whatever state the previous pass left.
void BM_ReorderByResult500(benchmark::State& state) {
    Base& b = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReorderByResult(b.db(), b.heat).size());
}
BENCHMARK(BM_ReorderByResult500)->Unit(benchmark::kMillisecond);

} // namespace
