// NEW_LAPJS is built after every passing with the whole field in it: its cost for a full field.

#include "Time/link/RaceDataMessages.h"
#include "Time/link/RaceDataValues.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times the building of the driver records and the JSON text together. The field is filled once,
// outside the timed loop.
void NewLapsFullField(benchmark::State& state) {
    auto g = std::make_unique<kvltime::type_gara>();
    g->idBatt = QStringLiteral("{BENCH}");
    g->inCorso = true;
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& e = g->entries[i];
        e.idNome = i + 1;
        e.nome = QStringLiteral("Driver %1").arg(i);
        e.laps = 40;
        e.totalTime = 0.03 + i * 1e-6;
        e.bestLap = 0.0007;
        e.transp[0] = 1000 + i;
    }
    for (auto _ : state) {
        // Built anew in each round, as SendNewLaps does for every passing.
        std::vector<kvltime::DriverValues> drivers;
        drivers.reserve(n);
        for (int i = 0; i < n; ++i)
            drivers.push_back(kvltime::DriverOf(*g, i, i == 7, 0.0007));
        benchmark::DoNotOptimize(
            kvltime::NewLapsJson(drivers, kvltime::RaceHeaderOf(*g, 1, false)));
    }
}
// The argument is the number of slots filled and indexes `entries` directly, so it must not exceed
// that array's size.
BENCHMARK(NewLapsFullField)->Arg(70)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
