// Importing a heat list of 1,000 rows (20 groups) from a CSV file into the race database: reading
// the rows and adding them, each row in its own durable transaction.

#include "Manager/data/HeatListFile.h"

#include "Common/db/Script.h"
#include "Common/db/bench/BenchDatabase.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int Rows = 1000;

void BM_ImportHeatRows1000(benchmark::State& state) {
    kvlbench::BenchDatabase d;
    const QSqlDatabase db = d.session->database();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("heats.csv"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write the list");
        for (int i = 1; i <= Rows; ++i)
            out.write(QStringLiteral("Heat %1,Group %2,0:10,%3\r\n")
                          .arg(i)
                          .arg(i % 20)
                          .arg(i % 30)
                          .toUtf8());
    }
    for (auto _ : state) {
        const kvlmanager::HeatImportResult r =
            kvlmanager::ImportHeatRows(db, kvlmanager::ReadHeatRows(file));
        if (r.added != Rows)
            state.SkipWithError("rows not added");
        state.PauseTiming();
        kvl::Exec(db, QStringLiteral("DELETE FROM batt"));
        kvl::Exec(db, QStringLiteral("DELETE FROM gruppi"));
        state.ResumeTiming();
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * Rows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportHeatRows1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
