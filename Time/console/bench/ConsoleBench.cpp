// Speed of the console's work on a whole race: loading a replayed 24-hour race of 70 teams (about
// 100,000 rows, grid start) with its full recalculation, the recalculation alone, saving the
// results of 500 entries, and a lap inserted by hand near the start of the race. Beside the load,
// its floor: one ordered read of the same rows.

#include "Time/console/ConsoleCore.h"
#include "Time/console/editing/LapEditCommands.h"
#include "Time/console/editing/ManualLapEditor.h"

#include "Time/replay/RaceReplay.h"
#include "Time/replay/ReplayDatabase.h"

#include "Common/db/Script.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

using namespace kvltime;

namespace {

constexpr int kTeams = 70;
constexpr int64_t kSec = 1000000;

struct Endurance {
    std::unique_ptr<QTemporaryDir> home;
    ReplayDatabase base;
    std::unique_ptr<RaceReplay> replay;
    std::unique_ptr<ConsoleCore> core;
    QString heat;
    int rows = 0;

    Endurance() {
        home = std::make_unique<QTemporaryDir>();
        qputenv("KORVALIN_HOME", home->path().toLocal8Bit());
        base = OpenReplayDatabase();
        replay = std::make_unique<RaceReplay>(base.db);
        replay->setBatch(1000);
        QList<int> ids;
        for (int i = 0; i < kTeams; ++i)
            ids << replay->AddCompetitor(QStringLiteral("Team"), QString::number(i + 1),
                                         QString::number(i + 1), {1000 + i});
        HeatParams spec;
        spec.tipoG = kvl::htFinal;
        spec.tDurataMs = 24LL * 3600 * 1000;
        heat = replay->PrepareHeat(spec, ids);
        replay->Load(heat, 0);
        replay->Flag(kvl::lkGreenFlag, 1 * kSec);
        // A ~60 s lap with a spread across the field, until the finish flag and one lap more.
        auto& g = replay->records().gara;
        for (int lap = 1; lap < 2000; ++lap) {
            for (int t = 0; t < kTeams; ++t)
                replay->Passing(1, 0, 1000 + t,
                                1 * kSec + int64_t(lap) * 60 * kSec + int64_t(t) * 800000 +
                                    (int64_t(lap * 7919 + t * 104729) % 900) * 1000);
            if (g.currentFlag == kvl::lkFinishFlag && lap % 2 == 0)
                break;
        }
        QString error;
        replay->Flush(&error);
        core = std::make_unique<ConsoleCore>(replay->records(), replay->dataB(), replay->engine(),
                                             nullptr);
        core->SetSession(base.session.get());
        g.inCorso = false;
        g.fineGara = true;
        rows = kvl::Value(base.db, QStringLiteral("SELECT COUNT(*) FROM giri")).toInt();
    }
    ~Endurance() {
        core.reset();
        replay.reset();
        base.db = QSqlDatabase();
        base.session.reset();
    }
};

Endurance& Race() {
    static Endurance race;
    return race;
}

// The load of a stopped race: the header, the entries, every row replayed into the slots (and
// written back where it changed), the per-lap positions and the results.
void BM_Load24h(benchmark::State& state) {
    Endurance& race = Race();
    for (auto _ : state) {
        if (!race.core->race().LoadRaceData(race.heat))
            state.SkipWithError("the race could not be loaded");
    }
    state.counters["rows"] = race.rows;
}
BENCHMARK(BM_Load24h)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of a load: one ordered read of the race's rows, every column the replay needs, from
// the same database.
void BM_Load24hOrderedRead(benchmark::State& state) {
    Endurance& race = Race();
    for (auto _ : state) {
        QSqlQuery q(race.base.db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT rowid, prog, tipo, idNome, transp, idPilotaT, usRx, tempo, V1, V2, invalidMan, "
            "noTime, manu, giro, posiz, invalid, nota FROM giri WHERE idBatt = :idBatt ORDER BY "
            "prog"));
        q.bindValue(QStringLiteral(":idBatt"), race.heat);
        if (!q.exec())
            state.SkipWithError("the rows could not be read");
        int64_t n = 0;
        while (q.next())
            for (int c = 0; c < 17; ++c)
                n += q.value(c).isNull() ? 0 : 1;
        benchmark::DoNotOptimize(n);
    }
    state.counters["rows"] = race.rows;
}
BENCHMARK(BM_Load24hOrderedRead)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Recalculate24h(benchmark::State& state) {
    Endurance& race = Race();
    race.core->race().LoadRaceData(race.heat);
    for (auto _ : state)
        race.core->race().RecalculateRace(-1);
    state.counters["rows"] = race.rows;
}
BENCHMARK(BM_Recalculate24h)->Unit(benchmark::kMillisecond)->Iterations(5);

// One recalculation that finds every lap row's number wrong and writes them all back.
void BM_Recalculate24hRewritingEveryRow(benchmark::State& state) {
    Endurance& race = Race();
    for (auto _ : state) {
        state.PauseTiming();
        kvl::Exec(race.base.db,
                  QStringLiteral("UPDATE giri SET giro = giro + 1000 WHERE tipo <= 1"));
        state.ResumeTiming();
        race.core->race().RecalculateRace(-1);
    }
    state.counters["rows"] = race.rows;
}
BENCHMARK(BM_Recalculate24hRewritingEveryRow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveResults500(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("KORVALIN_HOME", home.path().toLocal8Bit());
    ReplayDatabase base = OpenReplayDatabase();
    {
        RaceReplay replay(base.db);
        HeatParams spec;
        spec.tipoG = kvl::htQualifying;
        spec.opzioni = kvl::hoOrderByBestLap;
        const QString heat = replay.PrepareHeat(spec, {});
        kvl::Exec(base.db, QStringLiteral("UPDATE batt SET tipoQ = 3, valQ = 107"));
        ConsoleCore core(replay.records(), replay.dataB(), replay.engine(), nullptr);
        core.SetSession(base.session.get());
        auto& g = replay.records().gara;
        g.idBatt = heat;
        g.tipoG = kvl::htQualifying;
        g.tipoQ = 3;
        g.valQ = 107;
        g.opzioni = kvl::hoOrderByBestLap;
        for (int i = 0; i < kMaxEntries; ++i) {
            auto& e = g.entries[i];
            e.idNome = i + 1;
            e.position = i + 1;
            e.laps = 20;
            e.totalTime = kvl::MsToDays(20 * 60000 + i * 100);
            e.bestLap = kvl::MsToDays(60000 + i * 20);
        }
        for (auto _ : state)
            core.race().SaveResults();
        state.counters["rows"] =
            kvl::Value(base.db, QStringLiteral("SELECT COUNT(*) FROM gara")).toInt();
    }
    base.db = QSqlDatabase();
    base.session.reset();
}
BENCHMARK(BM_SaveResults500)->Unit(benchmark::kMillisecond);

// --- a hand edit near the start of the 24-hour race ---

// The operator who inserts a 30 s lap for the competitor of the selected row and says Yes.
struct LapInserter : ConsolePrompts {
    void Message(Icon, const QString&) override {}
    bool Ask(Icon, const QString&) override { return true; }
    std::optional<QString> Input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    void SetBusy(bool) override {}
    int ShowLapEditor(ManualLapEditor& editor) override {
        editor.fields.tempo = QStringLiteral("30");
        return editor.OKBtnClick() ? ManualLapEditor::mrOk : ManualLapEditor::mrCancel;
    }
};

// A manual lap inserted after row 100: every later row (about 100,000) moves one place down in
// one transaction, the competitor's next lap is timed again and its entry recalculated, as the
// race runs. The same lap is deleted again, untimed, before the next round.
void BM_InsertLapNearTheStartOf24h(benchmark::State& state) {
    Endurance& race = Race();
    race.core->race().LoadRaceData(race.heat);
    auto& g = race.replay->records().gara;
    g.inCorso = true;
    LapInserter operatorSays;
    race.core->SetPrompts(&operatorSays);
    LapEditCommands commands(*race.core);
    const auto idxAt = [&](int prog) {
        return kvl::Value(race.base.db,
                          QStringLiteral("SELECT idx FROM giri WHERE idBatt = :b AND prog = :p"),
                          {{QStringLiteral("b"), race.heat}, {QStringLiteral("p"), prog}})
            .toString();
    };
    const QString selected = idxAt(100);
    const int rows = race.rows;
    for (auto _ : state) {
        commands.ACT_addLapExecute({{selected}, selected});
        state.PauseTiming();
        const QString inserted = idxAt(101);
        if (kvl::Value(race.base.db, QStringLiteral("SELECT COUNT(*) FROM giri")).toInt() !=
            rows + 1)
            state.SkipWithError("the lap was not inserted");
        commands.ACT_delManExecute({{inserted}, inserted});
        QCoreApplication::removePostedEvents(nullptr);
        state.ResumeTiming();
    }
    race.core->SetPrompts(nullptr);
    g.inCorso = false;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_InsertLapNearTheStartOf24h)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
