// One second of publishing a race, as the publisher does it between two link messages: a lap
// message and a race-data message decoded, both results pages filled and serialised, the local
// page saved, and both live-timing documents built; for a sprint field of 70 and all 500 slots.
// Median and worst of the repetitions tell whether a second's work fits well within a second.

#include "Web/publish/PageFiles.h"
#include "Web/publish/ResultsPage.h"
#include "Web/publish/ServiceDocuments.h"

#include "Web/bench/BenchField.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const char* const Template = R"(<?xml version="1.0" encoding="UTF-8"?>
<resultspage>
<label key="trackname"/><label key="tracklength"/><label key="eventname"/><label key="eventid"/>
<label key="groupname"/><label key="runname"/><label key="runtype"/><label key="timeofday"/>
<label key="flag"/><label key="timetogo"/><label key="lapstogo"/><label key="racetime"/>
<label key="laps"/><label key="bestlaptime"/><label key="bestlapby"/><label key="leader"/>
<label key="leadermargin"/><label key="wetrace"/>
<results/>
</resultspage>
)";

void BM_PublishOneSecond(benchmark::State& state) {
    const QString laps = kvlweb::bench::LapMessage(int(state.range(0)));
    const QString race = QStringLiteral(
        R"({"racedata":{"idbatt":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}","descriz":"Final",)"
        R"("gruppo":"Senior","gdurata":12,"lapsresta":4,"laps":8,"incorso":true,"stato":"21",)"
        R"("tktempo":480000}})");
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("live.xml"));
    kvlweb::RaceModel model;
    kvlweb::ResultsPage ftp(kvlweb::PageKind::Ftp);
    kvlweb::ResultsPage page(kvlweb::PageKind::Local);
    ftp.LoadBytes(Template);
    page.LoadBytes(Template);
    kvlweb::HeatHeader header;
    header.trackLength = 1200;
    header.idbatt = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    const QDateTime now = QDateTime::currentDateTime();
    qint64 bytes = 0;
    for (auto _ : state) {
        model.DecodeDrivers(laps);
        model.FixPositions();
        model.ComputeBestLaps();
        model.DecodeRaceData(race);
        ftp.FillResults(model);
        page.FillResults(model);
        ftp.FillStatus(model, now);
        page.FillStatus(model, now);
        const QByteArray ftpPage = ftp.Serialize();
        const QByteArray localPage = page.Serialize();
        kvlweb::WriteWhole(local, localPage);
        const QByteArray raceDoc =
            kvlweb::DocumentText(kvlweb::RaceDocument(model, header, false, now));
        const QByteArray driversDoc =
            kvlweb::DocumentText(kvlweb::DriversDocument(model, header, now));
        bytes = ftpPage.size() + localPage.size() + raceDoc.size() + driversDoc.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes out"] = double(bytes);
}
BENCHMARK(BM_PublishOneSecond)
    ->Arg(70)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    });

} // namespace
