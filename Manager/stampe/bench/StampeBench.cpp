// Speed and memory of the lap history of a 24-hour heat (70 entries, about 100,000 laps): the
// data steps (statements built and every row read), and the whole print (data, layout) with its
// PDF export. Peak memory is the most resident memory during a run.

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

    Race() {
        QList<int> ids;
        {
            kvl::Transaction tx(base.db());
            for (int i = 0; i < 70; ++i)
                ids.append(base.data->Competitor(QStringLiteral("Team %1").arg(i + 1)));
            tx.commit();
        }
        heat = base.data->Heat(QStringLiteral("24 ore"), ids);
        for (int e = 0; e < ids.size(); ++e) {
            QList<double> laps;
            for (int l = 0; l < 1430; ++l)
                laps.append(58 + double((l * 7919 + e * 104729) % 4000) / 1000);
            base.data->Laps(heat, ids[e], laps, e * 0.8);
            base.data->Result(heat, ids[e], Standing{});
        }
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

void BM_LapHistoryData(benchmark::State& state) {
    Race& r = TwentyFourHours();
    PrintOptions o;
    o.lapsByPosition = true;
    kvl::test::ResetResidentPeak();
    qint64 rows = 0;
    for (auto _ : state) {
        r.core->PrepareLapHistory(r.heat, o);
        auto& laps = r.dm->Dataset(QStringLiteral("Laps"));
        rows = 0;
        for (laps.first(); !laps.eof(); laps.next())
            ++rows;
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

} // namespace
