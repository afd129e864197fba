// The passings grid over a day of passings (20,000 rows) of one heat: a filter change (the rows
// read again) and the cell texts of one screen (40 rows, every column); and S_aggProgFC, the
// renumbering of a competitor's photocell laps, over 2,000 rows of that competitor.

#include "Posto/data/PassingsModel.h"
#include "Posto/data/TDataB.h"

#include "Common/db/Script.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace kvlposto;

namespace {

const QString kHeat = QStringLiteral("{11111111-2222-3333-4444-555555555555}");

// A filled database in a temporary directory, built before the timed loop starts. home is declared
// first and so destroyed last: the directory is removed only after dataB is gone.
struct Day {
    QTemporaryDir home;
    std::unique_ptr<TDataB> dataB;
    explicit Day(int rows, bool oneCompetitor) {
        qputenv("KORVALIN_HOME", home.path().toLocal8Bit());
        dataB = std::make_unique<TDataB>();
        dataB->DataBCreate();
        const QSqlDatabase db = dataB->database();
        // One transaction for all the inserts spares a commit per row.
        kvl::Transaction tx(db);
        // Numbers are padded to four characters, so competitor 7 gets three spaces and a 7.
        for (int c = 1; c <= 200; ++c)
            kvl::Exec(db,
                      "INSERT INTO nomi (idx, nome, cognome, numGara) VALUES (:i, 'Nome', "
                      "'Cognome', printf('%4d', :i))",
                      {{"i", c}});
        // Rows lie 3,000,000 apart in usRx plus a small uneven part: row 8 gets 24,000,000 +
        // 1,000. Every tenth row is invalid. With 200 competitors, row 200 belongs to competitor 1
        // and has giro 1.
        for (int r = 1; r <= rows; ++r)
            kvl::Exec(db,
                      "INSERT INTO posto (prog, idBatt, idNome, transp, giro, usRx, hits, "
                      "strength, invalid) VALUES (:p, :b, :n, :t, :g, :u, 12, 80, :i)",
                      {{"p", r},
                       {"b", kHeat},
                       {"n", oneCompetitor ? 1 : 1 + r % 200},
                       {"t", oneCompetitor ? 1 + r % 2 : 1000 + r % 200},
                       {"g", r / 200},
                       {"u", qint64(r) * 3000000 + (r % 7) * 1000},
                       {"i", r % 10 == 0}});
        tx.commit();
    }
};

void BM_PassingsFilterChange(benchmark::State& state) {
    Day day(20000, false);
    PassingsModel model([&] { return day.dataB->database(); });
    model.ReloadCompetitors();
    bool hide = false;
    for (auto _ : state) {
        // hide flips after each round, so no call repeats the filter of the one before.
        model.SetFilter(kHeat, hide);
        hide = !hide;
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_PassingsFilterChange)->Unit(benchmark::kMillisecond);

void BM_PassingsScreenOfCells(benchmark::State& state) {
    Day day(20000, false);
    PassingsModel model([&] { return day.dataB->database(); });
    model.ReloadCompetitors();
    model.SetFilter(kHeat, false);
    int first = 0;
    for (auto _ : state) {
        for (int r = first; r < first + 40; ++r)
            for (int c = 0; c < PassingsModel::ColumnCount; ++c) {
                const QModelIndex i = model.index(r, c);
                benchmark::DoNotOptimize(model.data(i, Qt::DisplayRole));
                benchmark::DoNotOptimize(model.data(i, PassingsModel::TextColorRole));
                benchmark::DoNotOptimize(model.data(i, PassingsModel::BackgroundRole));
            }
        // Moves on one screen per round and keeps first + 39 inside the model. With 20,000 rows
        // the modulus is 19,960, so after first = 19,920 it starts again at 0. The model must hold
        // more than 40 rows.
        first = (first + 40) % (model.rowCount() - 40);
    }
}
BENCHMARK(BM_PassingsScreenOfCells)->Unit(benchmark::kMicrosecond);

void BM_AggProgFC(benchmark::State& state) {
    Day day(2000, true);
    // The row in the middle of the 2,000. It is stored as invalid, since 1000 is a multiple of
    // ten, so the first call, with false, asks for the opposite state.
    const QString idx =
        kvl::Value(day.dataB->database(), "SELECT idx FROM posto WHERE prog = 1000").toString();
    bool invalid = false;
    for (auto _ : state) {
        day.dataB->S_aggProgFC(kHeat, 1, 2, idx, invalid);
        invalid = !invalid;
    }
}
BENCHMARK(BM_AggProgFC)->Unit(benchmark::kMillisecond);

} // namespace
