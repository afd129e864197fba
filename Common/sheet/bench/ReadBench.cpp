// Reading a 10,000-row sheet (.xlsx and CSV, four columns like a heat list), with the peak of
// resident memory the reading adds.

#include "Common/sheet/Workbook.h"
#include "Common/sheet/tests/SheetFixtures.h"
#include "Common/testmain/PeakMemory.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

namespace {

constexpr int Rows = 10000;

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

QString xlsxFile() {
    static const QString file = [] {
        const QString f = folder().filePath(QStringLiteral("rows.xlsx"));
        const QString error = kvl::test::MakeXlsx(
            f,
            QStringLiteral("for i in range(1, %1 + 1):\n"
                           "    ws.append(['Heat %d' % i, 'Group %d' % (i % 20), 0.0625, i % 30])")
                .arg(Rows));
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        return f;
    }();
    return file;
}

QString csvFile() {
    static const QString file = [] {
        const QString f = folder().filePath(QStringLiteral("rows.csv"));
        QFile out(f);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(f));
        for (int i = 1; i <= Rows; ++i)
            out.write(QStringLiteral("Heat %1,\"Group, %2\",1.30,%3\r\n")
                          .arg(i)
                          .arg(i % 20)
                          .arg(i % 30)
                          .toUtf8());
        return f;
    }();
    return file;
}

kvl::Sheet read(const QString& file) {
    return kvl::Workbook::Open(file).sheet(0);
}

// What one reading adds to the resident memory at its peak, the freed memory of whatever ran
// before given back first so that the reading cannot hide in it.
qint64 peakOfOneRead(const QString& file) {
    malloc_trim(0);
    kvl::test::ResetResidentPeak();
    const qint64 before = kvl::test::ResidentBytes();
    {
        const kvl::Sheet sheet = read(file);
        benchmark::DoNotOptimize(sheet.lastUsedRow());
    }
    return kvl::test::ResidentPeakBytes() - before;
}

void readSheet(benchmark::State& state, const QString& file) {
    const qint64 peak = peakOfOneRead(file);
    for (auto _ : state) {
        const kvl::Sheet sheet = read(file);
        if (sheet.lastUsedRow() != Rows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sheet.cell(Rows - 1, 3).text);
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * Rows, benchmark::Counter::kIsRate);
    state.counters["peak MB"] = double(peak) / (1024 * 1024);
}

void BM_ReadXlsx10k(benchmark::State& state) {
    readSheet(state, xlsxFile());
}
BENCHMARK(BM_ReadXlsx10k)->Unit(benchmark::kMillisecond);

void BM_ReadCsv10k(benchmark::State& state) {
    readSheet(state, csvFile());
}
BENCHMARK(BM_ReadCsv10k)->Unit(benchmark::kMillisecond);

} // namespace
