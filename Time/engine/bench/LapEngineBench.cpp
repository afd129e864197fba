// Speed of the lap engine: one passing from the decoder record to its committed giri row and the
// updated standings, early in a race and deep into a long one; and a 24-hour endurance race of
// 70 teams replayed end to end.

#include "tools/replay/RaceReplay.h"
#include "tools/replay/ReplayDatabase.h"

#include "Common/util/TickCount.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace kvltime;

namespace {

constexpr int kTeams = 70;
constexpr int64_t kSec = 1000000;

struct Race {
    std::unique_ptr<QTemporaryDir> home;
    ReplayDatabase base;
    std::unique_ptr<RaceReplay> replay;
    int64_t now = 0;
    int lap = 0;

    explicit Race(HeatSpec spec) {
        home = std::make_unique<QTemporaryDir>();
        qputenv("KORVALIN_HOME", home->path().toLocal8Bit());
        base = OpenReplayDatabase();
        replay = std::make_unique<RaceReplay>(base.db);
        QList<int> ids;
        for (int i = 0; i < kTeams; ++i)
            ids << replay->AddCompetitor(QStringLiteral("Team"), QString::number(i + 1),
                                         QString::number(i + 1), {1000 + i});
        replay->Load(replay->PrepareHeat(spec, ids), 0);
        replay->Flag(kvl::lkGreenFlag, 1 * kSec);
        now = 1 * kSec;
    }
    ~Race() {
        replay.reset();
        base.db = QSqlDatabase();
        base.session.reset();
    }
    // The passing of team i on the current lap: a ~60 s lap with a spread across the field.
    void Pass(int team) {
        const int64_t us = 1 * kSec + int64_t(lap) * 60 * kSec + int64_t(team) * 800000 +
                           (int64_t(lap * 7919 + team * 104729) % 900) * 1000;
        now = us;
        replay->Passing(1, 0, 1000 + team, us);
    }
    void FullLap() {
        ++lap;
        for (int t = 0; t < kTeams; ++t)
            Pass(t);
    }
};

// One passing, from the record to the committed row and the new standings. The argument is the
// number of passings already in the race.
void BM_OnePassing(benchmark::State& state) {
    HeatSpec spec;
    spec.tipoG = kvl::htFinal;
    Race race(spec);
    const int64_t before = state.range(0);
    while (int64_t(race.lap) * kTeams < before)
        race.FullLap();
    std::vector<double> us;
    us.reserve(100000);
    int team = 0;
    ++race.lap;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        race.Pass(team);
        const auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (++team == kTeams) {
            team = 0;
            ++race.lap;
        }
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["worst_us"] = us.back();
    state.counters["db_errors"] = race.replay->engine().dbErrors();
}
BENCHMARK(BM_OnePassing)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The memory part of a counted lap: standings and gaps over the 500 slots, 70 of them used.
void BM_StandingsAndGaps(benchmark::State& state) {
    auto records = std::make_unique<RaceRecords>();
    QSqlDatabase none;
    TDM_gara m(*records, none);
    auto& g = records->gara;
    for (int i = 0; i < kTeams; ++i) {
        auto& e = g.entries[i];
        e.idNome = i + 1;
        e.laps = 700 + i % 3;
        e.totalTime = (700.0 * 60 + i * 0.8) / 86400.0;
    }
    int slot = 0;
    for (auto _ : state) {
        auto& e = g.entries[slot];
        ++e.laps;
        e.totalTime += 60.0 / 86400.0;
        m.UpdateStandings();
        m.UpdateAllGaps(slot);
        slot = (slot + 1) % kTeams;
    }
}
BENCHMARK(BM_StandingsAndGaps)->Unit(benchmark::kMicrosecond);

// A 24-hour race of 70 teams: about 100,000 passings, end to end.
void BM_Endurance24h(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        HeatSpec spec;
        spec.tipoG = kvl::htFinal;
        spec.tDurataMs = 24LL * 3600 * 1000;
        Race race(spec);
        state.ResumeTiming();
        int passings = 0;
        // Laps until the finish flag, then one more: every team takes the flag on it.
        while (race.replay->records().gara.currentFlag != kvl::lkFinishFlag && race.lap < 2000) {
            race.FullLap();
            passings += kTeams;
        }
        race.FullLap();
        passings += kTeams;
        state.PauseTiming();
        int finished = 0;
        for (const auto& e : race.replay->records().gara.entries)
            finished += e.finished ? 1 : 0;
        state.counters["passings"] = passings;
        state.counters["finished"] = finished;
        state.counters["db_errors"] = race.replay->engine().dbErrors();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Endurance24h)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
