// A lap message of a full field from bytes on the link to ranked slots: decoding, the position
// fix-up and the best lap, for a sprint field of 70 and the full 500 slots.

#include "Web/data/RaceModel.h"

#include "Time/link/RaceDataMessages.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray lapMessage(int drivers) {
    std::vector<kvltime::DriverValues> field;
    for (int i = 0; i < drivers; ++i) {
        kvltime::DriverValues d;
        d.drv = i;
        d.id = 1000 + i;
        d.na = QStringLiteral("Driver Name %1").arg(i);
        d.nk = QStringLiteral("NICK%1").arg(i);
        d.ng = QString::number(i + 1).rightJustified(4);
        d.ps = i + 1;
        d.gt = 12;
        d.gh = i % 50 == 7;
        d.tt = 0.01 + i * 1e-6;
        d.tm = 0.0007 + (i % 13) * 1e-6;
        d.tl = 0.00072;
        d.tg = i * 1e-6;
        d.classe = QStringLiteral("Senior");
        field.push_back(d);
    }
    kvltime::RaceHeaderValues header;
    header.idbatt = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    return kvltime::NewLapsJson(field, header).toUtf8();
}

void BM_NewLapMessage(benchmark::State& state) {
    const QByteArray bytes = lapMessage(int(state.range(0)));
    kvlweb::RaceModel model;
    for (auto _ : state) {
        model.DecodeDrivers(QString::fromUtf8(bytes));
        model.FixPositions();
        model.ComputeBestLaps();
        benchmark::DoNotOptimize(model.bestLap);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_NewLapMessage)->Arg(70)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
