// Speed and memory of the prints of a 24-hour heat (70 entries, about 100,000 laps): the data steps
// of the lap history, of the heat results with the lap chart, of the lap averages, of the event's
// best laps and of a team member's driver stay (statements built, tables filled and every row
// read), and the whole lap history print (data, layout) with its PDF export. Peak memory is the
// most resident memory during a run.

#include "Manager/data/TDataB.h"
#include "Manager/results/tests/ResultsTestKit.h"
#include "Manager/stampe/KeptOutput.h"
#include "Manager/stampe/StampeCore.h"
#include "Manager/stampe/TDMstampa.h"

#include "Common/db/Script.h"
#include "Common/report/ReportExport.h"
#include "Common/testmain/PeakMemory.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <memory>

using namespace kvlmanager;
using namespace kvlmanager::test;

namespace {

struct Race {
    BenchDatabase base;
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<TDMstampa> dm;
    KeptOutput output;
    std::unique_ptr<StampeCore> core;
    QString heat;
    QList<int> ids;

    Race() {
        {
            kvl::Transaction tx(base.db());
            for (int i = 0; i < 70; ++i)
                ids.append(base.data->Competitor(QStringLiteral("Team %1").arg(i + 1)));
            tx.commit();
        }
        heat = base.data->Heat(QStringLiteral("24 ore"), ids, kvl::hoGridStart);
        for (int e = 0; e < ids.size(); ++e) {
            QList<double> laps;
            for (int l = 0; l < 1430; ++l)
                laps.append(58 + double((l * 7919 + e * 104729) % 4000) / 1000);
            base.data->Laps(heat, ids[e], laps, e * 0.8);
            base.data->Result(heat, ids[e], Standing{});
        }
        // Each lap stores a position, as the lap engine writes it, for the lap chart.
        kvl::Exec(base.db(),
                  QStringLiteral("UPDATE giri SET posiz = 1 + (idNome - :first) WHERE "
                                 "giro > 0"),
                  {{QStringLiteral("first"), ids.front()}});
        // The first entry stops every 40 laps: a pit-in and, a minute later, a pit-out row; every
        // row gets the time of day of its decoder time, for the driver stay's walk.
        {
            kvl::Transaction tx(base.db());
            for (int stop = 1; stop <= 35; ++stop) {
                const qint64 at = qint64(stop) * 40 * 60 * 1000000;
                base.data->Row(heat, ids[0], kvl::lkPitIn, 0, 0, at);
                base.data->Row(heat, ids[0], kvl::lkPitOut, 0, 0, at + 60 * 1000000);
            }
            tx.commit();
        }
        kvl::Exec(
            base.db(),
            QStringLiteral("UPDATE giri SET orario = strftime('%Y-%m-%dT%H:%M:%f', "
                           "'2026-05-17 10:00:00', '+' || (usRx / 1000000.0) || ' seconds')"));
        dataB = std::make_unique<TDataB>();
        dataB->SetErrorPresenter([](const QString&, const QString& text) {
            qFatal("print error: %s", qPrintable(text));
        });
        dataB->DataBCreate();
        StampeCore::InstallTemplates(dataB->dataFolder);
        dm = std::make_unique<TDMstampa>(*dataB);
        core = std::make_unique<StampeCore>(*dataB, *dm, output);
    }
};

Race& TwentyFourHours() {
    static Race* race = new Race;
    return *race;
}

// Every row of a dataset read, as a template reads it.
qint64 ReadAll(kvl::report::Dataset& ds) {
    qint64 rows = 0;
    for (ds.first(); !ds.eof(); ds.next())
        ++rows;
    return rows;
}

void BM_LapHistoryData(benchmark::State& state) {
    Race& r = TwentyFourHours();
    PrintOptions o;
    o.lapsByPosition = true;
    kvl::test::ResetResidentPeak();
    qint64 rows = 0;
    for (auto _ : state) {
        r.core->PrepareLapHistory(r.heat, o);
        rows = ReadAll(r.dm->Dataset(QStringLiteral("Laps")));
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = kvl::test::ResidentPeakBytes() / 1048576.0;
}
BENCHMARK(BM_LapHistoryData)->Unit(benchmark::kMillisecond);

void BM_LapHistoryPrintAndPdf(benchmark::State& state) {
    Race& r = TwentyFourHours();
    PrintOptions o;
    o.preview = true;
    const QString pdf = r.dataB->tempFolder + QStringLiteral("laps_bench.pdf");
    kvl::test::ResetResidentPeak();
    int pages = 0;
    for (auto _ : state) {
        if (!r.core->PrintLapHistory(r.heat, 0, false, o) || !r.output.kept) {
            state.SkipWithError("the print failed");
            return;
        }
        kvl::report::ExportPdf(*r.output.kept, pdf);
        pages = r.output.kept->pageCount();
        r.output.kept.reset();
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = kvl::test::ResidentPeakBytes() / 1048576.0;
    state.counters["pdf_MB"] = QFileInfo(pdf).size() / 1048576.0;
}
BENCHMARK(BM_LapHistoryPrintAndPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ResultsDataWithLapChart(benchmark::State& state) {
    Race& r = TwentyFourHours();
    PrintOptions o;
    o.positions = true;
    kvl::test::ResetResidentPeak();
    qint64 chart = 0;
    for (auto _ : state) {
        r.core->PrepareResults(r.heat, 0, o);
        ReadAll(r.dm->Dataset(QStringLiteral("Result")));
        auto& lapchart = r.dm->Dataset(QStringLiteral("Lapchart"));
        lapchart.open();
        chart = ReadAll(lapchart);
        r.dm->CloseAfterReport();
    }
    state.counters["chart_rows"] = double(chart);
    state.counters["peak_MB"] = kvl::test::ResidentPeakBytes() / 1048576.0;
}
BENCHMARK(BM_ResultsDataWithLapChart)->Unit(benchmark::kMillisecond);

void BM_LapAveragesData(benchmark::State& state) {
    Race& r = TwentyFourHours();
    const PrintOptions o;
    kvl::test::ResetResidentPeak();
    qint64 rows = 0;
    for (auto _ : state) {
        r.core->PrepareLapAverages(r.heat, 0, o);
        rows = ReadAll(r.dm->Dataset(QStringLiteral("MediaLaps")));
        r.dm->CloseAfterReport();
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = kvl::test::ResidentPeakBytes() / 1048576.0;
}
BENCHMARK(BM_LapAveragesData)->Unit(benchmark::kMillisecond);

void BM_BestLapsData(benchmark::State& state) {
    Race& r = TwentyFourHours();
    const PrintOptions o;
    kvl::test::ResetResidentPeak();
    qint64 rows = 0;
    for (auto _ : state) {
        r.core->PrepareBestLaps(o);
        rows = ReadAll(r.dm->Dataset(QStringLiteral("BestLaps")));
        r.dm->Dataset(QStringLiteral("BestLaps")).close();
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = kvl::test::ResidentPeakBytes() / 1048576.0;
}
BENCHMARK(BM_BestLapsData)->Unit(benchmark::kMillisecond);

void BM_DriverStayData(benchmark::State& state) {
    Race& r = TwentyFourHours();
    kvl::test::ResetResidentPeak();
    qint64 rows = 0;
    for (auto _ : state) {
        r.core->PrepareDriverStay(r.ids[0]);
        auto& stay = r.dm->Dataset(QStringLiteral("DriverStay"));
        stay.open();
        rows = ReadAll(stay);
        stay.close();
    }
    state.counters["stints"] = double(rows);
    state.counters["peak_MB"] = kvl::test::ResidentPeakBytes() / 1048576.0;
}
BENCHMARK(BM_DriverStayData)->Unit(benchmark::kMillisecond);

} // namespace
