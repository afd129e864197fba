// Speed of one tick of the race clock (every 500 ms while a race runs) in a team race of 500
// entries: the clock, the overdue marks, the next changed entry to the displays, the stint time of
// every driver and the pit time of the entries in the pit lane, with both messages built for the
// timing link.

#include "Time/console/ConsoleCore.h"
#include "Time/console/control/RaceControl.h"
#include "Time/link/TDataNet.h"

#include "Time/replay/RaceReplay.h"
#include "Time/replay/ReplayDatabase.h"

#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

using namespace kvltime;

namespace {

constexpr int kEntries = 500;
constexpr int64_t kSec = 1000000;

struct TeamRace {
    std::unique_ptr<QTemporaryDir> home;
    ReplayDatabase base;
    std::unique_ptr<RaceReplay> replay;
    std::unique_ptr<TDataNet> net;
    std::unique_ptr<ConsoleCore> core;
    uint32_t now = 1000;

    TeamRace() {
        home = std::make_unique<QTemporaryDir>();
        qputenv("KORVALIN_HOME", home->path().toLocal8Bit());
        kvl::SetTickSource([this] { return now; });
        base = OpenReplayDatabase();
        replay = std::make_unique<RaceReplay>(base.db);
        QList<int> ids;
        for (int i = 0; i < kEntries; ++i)
            ids << replay->AddCompetitor(QStringLiteral("Team"), QString::number(i + 1),
                                         QString::number(i + 1), {1000 + i});
        HeatParams spec;
        spec.tipoG = kvl::htPractice;
        spec.opzioni = kvl::hoGridStart | kvl::hoTeamRace;
        spec.tDurataMs = 24 * 3600000LL - 1;
        replay->Load(replay->PrepareHeat(spec, ids), 0);
        kvl::LinkServerConfig config = kvl::LinkServerConfig::timing();
        config.address = QHostAddress::LocalHost;
        config.port = 0;
        net = std::make_unique<TDataNet>(replay->records(), base.db, config);
        core = std::make_unique<ConsoleCore>(replay->records(), replay->dataB(), replay->engine(),
                                             net.get());
        replay->Flag(kvl::lkGreenFlag, 1 * kSec);
        // Every entry has a driver and a lap behind it; every fifth is in the pit lane.
        type_gara& g = replay->records().gara;
        for (int i = 0; i < kEntries; ++i) {
            type_pilota& e = g.entries[i];
            e.idPilotaT = 100000 + i;
            e.stintStartTick = 1000;
            e.laps = 1;
            e.lastLap = kvl::MsToDays(60000);
            e.lastTick = 1000;
            e.position = i + 1;
            if (i % 5 == 0) {
                e.pitInUs = 2 * kSec;
                e.pitInTick = 2000;
            }
        }
    }
    ~TeamRace() {
        core.reset();
        net.reset();
        replay.reset();
        base.db = QSqlDatabase();
        base.session.reset();
        kvl::SetTickSource({});
    }
};

// One tick. Each tick one entry has completed a lap since the last (overdue again, its position
// changed), so the overdue marks and the next changed entry have work on every tick.
void BM_RaceClockTick(benchmark::State& state) {
    TeamRace race;
    type_gara& g = race.replay->records().gara;
    RaceControl& control = race.core->control();
    int k = 0;
    for (auto _ : state) {
        race.now += 500;
        type_pilota& e = g.entries[k];
        e.overdue = false;
        e.lastTick = race.now - 100000;
        e.prevPosition = 0;
        k = (k + 1) % kEntries;
        control.TIM_garaTimer();
    }
    state.counters["entries"] = kEntries;
}
BENCHMARK(BM_RaceClockTick)->Unit(benchmark::kMicrosecond);

} // namespace
