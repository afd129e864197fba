// A lap message of a full field from bytes on the link to ranked slots: decoding, the position
// fix-up and the best lap, for a sprint field of 70 and the full 500 slots.

#include "Web/data/RaceModel.h"

#include "Web/bench/BenchField.h"

#include <benchmark/benchmark.h>

namespace {

void BM_NewLapMessage(benchmark::State& state) {
    const QByteArray bytes = kvlweb::bench::LapMessage(int(state.range(0))).toUtf8();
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
