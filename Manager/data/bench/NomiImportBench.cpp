// The competitor import of a 10,000-row .xlsx (surname + name, race number, transponder, date of
// birth, country, team): reading it into the preview grid, and appending its rows to the race
// database, each with its transponder in its own transaction; with the peak of resident memory
// each adds.

#include "Manager/data/ManagerSettings.h"
#include "Manager/data/NomiImport.h"
#include "Manager/data/NomiImportGrid.h"

#include "Common/db/Script.h"
#include "Common/db/bench/BenchDatabase.h"
#include "Common/sheet/Workbook.h"
#include "Common/sheet/tests/SheetFixtures.h"
#include "Common/testmain/PeakMemory.h"

#include <QTemporaryDir>

#include <malloc.h>

namespace {

constexpr int Rows = 10000;

// Makes the workbook at the first call and returns the same path afterwards. The folder is
// declared before the path because the path is built inside it, and it is removed when the process
// ends.
QString xlsxFile() {
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString f = dir.filePath(QStringLiteral("entries.xlsx"));
        // Row 1 reads: rossi mario 1, 1, 100001, 1 February 1961, italy, Team 1. The day stays 1
        // and the month 1 + i % 12 lies within 1 to 12, so each date is valid.
        const QString error = kvl::test::MakeXlsx(
            f, QStringLiteral("for i in range(1, %1 + 1):\n"
                              "    ws.append(['rossi mario %d' % i, i, 100000 + i,\n"
                              "               datetime.datetime(1960 + i % 40, 1 + i % 12, 1),\n"
                              "               'italy', 'Team %d' % (i % 50)])")
                   .arg(Rows));
        // Ends the process: without the workbook there is nothing to measure.
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        return f;
    }();
    return file;
}

void load(kvlmanager::NomiImportGrid& grid) {
    const kvl::Workbook book = kvl::Workbook::Open(xlsxFile(), kvl::CsvSeparator::FromFirstLine);
    grid.LoadSheet(book.sheet(book.activeSheet()));
}

// Gives the resident memory that `run` adds at its highest point. Free heap is handed back first,
// since pages kept from earlier work would be reused and hide part of the growth; then the peak is
// reset and the starting level read, in this order.
template <typename F> qint64 peakOf(F&& run) {
    malloc_trim(0);
    kvl::test::ResetResidentPeak();
    const qint64 before = kvl::test::ResidentBytes();
    run();
    return kvl::test::ResidentPeakBytes() - before;
}

void BM_ReadEntriesXlsx10k(benchmark::State& state) {
    // Makes the workbook beforehand, so that its making counts neither in the peak nor in the
    // time.
    xlsxFile();
    // The peak comes from one separate run. The grid lives inside it, so its memory is part of the
    // figure.
    const qint64 peak = peakOf([] {
        kvlmanager::NomiImportGrid grid;
        load(grid);
    });
    for (auto _ : state) {
        kvlmanager::NomiImportGrid grid;
        load(grid);
        if (grid.DataRows() != Rows)
            state.SkipWithError("wrong row count");
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * Rows, benchmark::Counter::kIsRate);
    state.counters["peak MB"] = double(peak) / (1024 * 1024);
}
BENCHMARK(BM_ReadEntriesXlsx10k)->Unit(benchmark::kMillisecond);

void BM_ImportEntries10k(benchmark::State& state) {
    kvlbench::BenchDatabase d;
    const QSqlDatabase db = d.session->database();
    // Loaded once and kept: the import alone is measured, without the reading.
    kvlmanager::NomiImportGrid grid;
    load(grid);
    const QStringList mapping = kvlmanager::ImportMappingList(kvlmanager::ManagerSettings());
    using namespace kvlmanager;
    // One choice per column of the workbook, in the order xlsxFile writes them; swapping two would
    // import values into the wrong fields.
    const QStringList choices = {mapping[ifCognomeNome], mapping[ifNGara], mapping[ifTransp],
                                 mapping[ifNatoil],      mapping[ifNaz],   mapping[ifTeam]};
    const auto importOnce = [&] {
        if (ImportRows(db, choices, grid.Rows(), mapping).added != Rows)
            state.SkipWithError("rows not added");
    };
    // This run leaves its 10,000 competitors stored, which is why the loop clears the tables
    // before each import and not after it.
    const qint64 peak = peakOf(importOnce);
    for (auto _ : state) {
        state.PauseTiming();
        kvl::Exec(db, QStringLiteral("DELETE FROM nomi"));
        kvl::Exec(db, QStringLiteral("DELETE FROM linkTransp"));
        state.ResumeTiming();
        importOnce();
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * Rows, benchmark::Counter::kIsRate);
    state.counters["peak MB"] = double(peak) / (1024 * 1024);
}
// Wall time, because each row commits its own transaction and the waiting for the disk would be
// missing from processor time.
BENCHMARK(BM_ImportEntries10k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
