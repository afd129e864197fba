// Speed of the competitors page over 10,000 competitors (two transponders each, one team in
// twenty): opening the grid, sorting it by surname, a search by surname prefix, and saving a
// competitor with eight transponders (a fixed number of statements whatever the register holds).

#include "Manager/data/NomiGridModel.h"
#include "Manager/data/NomiRegister.h"
#include "Manager/results/tests/ResultsTestKit.h"

#include "Common/db/Script.h"

#include <benchmark/benchmark.h>

using namespace kvlmanager;
using namespace kvlmanager::test;

namespace {

constexpr int Competitors = 10000;

// Filled once and shared by the benchmarks here. It is never deleted, so the reference stays valid
// until the process ends.
BenchDatabase& Register() {
    static BenchDatabase* base = [] {
        auto* b = new BenchDatabase;
        kvl::Transaction tx(b->db());
        static const char* surnames[] = {"Rossi",   "Romano", "Ferrari", "Esposito", "Bianchi",
                                         "Colombo", "Ricci",  "Marino",  "Greco",    "Bruno"};
        for (int i = 0; i < Competitors; ++i) {
            // The row number makes each surname unique, with 1,000 competitors per base name. Race
            // numbers repeat, ten competitors to each, and each team name is shared by twenty.
            kvl::Exec(b->db(),
                      "INSERT INTO nomi (cognome, nome, numGara, team, flTeam, licenza, natoil) "
                      "VALUES (:c, :n, :g, :t, :f, :l, '2001-02-03')",
                      {{"c", QStringLiteral("%1 %2").arg(QLatin1String(surnames[i % 10])).arg(i)},
                       {"n", QStringLiteral("Nome %1").arg(i)},
                       {"g", FormatNumGara(QString::number(i % 1000))},
                       {"t", QStringLiteral("Team %1").arg(i % 500)},
                       {"f", i % 20 == 0 ? 1 : 0},
                       {"l", QStringLiteral("LIC%1").arg(i)}});
            // Read straight after the insert into nomi: the inserts into linkTransp below would
            // replace the last identity with their own.
            const qint64 id = kvl::LastIdentity(b->db());
            // 100000 + id * 2 + p never repeats: id 1 gets 100003 and 100004, id 2 gets 100005 and
            // 100006.
            for (int p = 1; p <= 2; ++p)
                kvl::Exec(b->db(),
                          "INSERT INTO linkTransp (idNome, transp, prog) VALUES (:i, :t, :p)",
                          {{"i", id}, {"t", 100000 + id * 2 + p}, {"p", p}});
        }
        tx.commit();
        return b;
    }();
    return *base;
}

void BM_OpenGrid10000(benchmark::State& state) {
    BenchDatabase& b = Register();
    NomiGridModel model(b.db());
    for (auto _ : state) {
        // The model is reused, so only the reading is timed and not its construction.
        model.Reload();
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_OpenGrid10000)->Unit(benchmark::kMillisecond);

void BM_SortGridBySurname10000(benchmark::State& state) {
    BenchDatabase& b = Register();
    NomiGridModel model(b.db());
    for (auto _ : state) {
        model.SetSort({QStringLiteral("cognome"), QStringLiteral("nome")});
        // Asks for the first row, so that the result of the sort is used.
        benchmark::DoNotOptimize(model.IdAt(0));
        state.PauseTiming();
        // Takes the sort off again outside the timing; otherwise the second iteration would ask
        // for an order the grid already has.
        model.SetSort({});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortGridBySurname10000)->Unit(benchmark::kMillisecond);

void BM_SearchSurnamePrefix10000(benchmark::State& state) {
    BenchDatabase& b = Register();
    size_t found = 0;
    for (auto _ : state) {
        // Rossi and Romano are the base names with these first letters: 2,000 of the 10,000
        // competitors.
        found = size_t(Q_find(b.db(), QStringLiteral("ro"), QString(), QString()).size());
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
}
BENCHMARK(BM_SearchSurnamePrefix10000)->Unit(benchmark::kMillisecond);

void BM_SaveCompetitorWithEightTransponders(benchmark::State& state) {
    BenchDatabase& b = Register();
    // Id 0 stores a new competitor and returns its id. The loop then saves to that id, so the
    // register doesn't grow with the iterations.
    const int id = SaveNome(b.db(), 0, {{"cognome", "Bench"}}, {});
    SlotTexts texts;
    // Numbers from 900000 up are far above those of the register, which end near 120000, so no
    // transponder is shared with another competitor.
    for (int s = 0; s < TranspSlots; ++s)
        texts[std::size_t(s)] = QString::number(900000 + s);
    const QVariantMap row = LoadNome(b.db(), id);
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveNome(b.db(), id, row, texts));
}
BENCHMARK(BM_SaveCompetitorWithEightTransponders)->Unit(benchmark::kMicrosecond);

} // namespace
