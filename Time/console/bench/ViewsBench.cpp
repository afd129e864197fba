// Speed of the console's views against the 500 ms of the race clock, offscreen.
//
// BM_RaceGridRefresh/0 and /1: the live grid of 500 entries brought up to date after a passing
// (all columns) and by the race clock (times only). BM_RaceGridSortByTime: the 500 rows sorted by
// the Time column, the direction changing each time.
// On a 24-hour race of 70 teams replayed through the lap engine (about 100,000 rows of giri, a
// pit stop with two pit speed-trap readings every 40 laps of each team):
// BM_LapsOpen24h: the laps grid reads every row of the race. BM_LapsAppendRow: one row the lap
// engine wrote arrives in the grid. BM_LapsFilterChange: one competitor's laps and the flags.
// BM_LapsPaintScreenful: the laps grid at the last rows painted with "Spd box" ticked (the
// competitor and pit-speed look-ups of a repaint included). BM_PitPage24h: the pit page of the
// race read and built.

#include "Time/console/ui/LapsPanel.h"
#include "Time/console/views/LapsModel.h"
#include "Time/console/views/PitSpeedModel.h"
#include "Time/console/views/RaceGridModel.h"

#include "Time/replay/RaceReplay.h"
#include "Time/replay/ReplayDatabase.h"

#include "Common/util/RaceCodes.h"
#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

using namespace kvltime;

namespace {

constexpr int kEntries = 500;
constexpr int kTeams = 70;
// One lap a minute for 24 hours makes 1440 laps; the one more puts the last crossing of every team
// past the end of the race. 70 teams with 1441 laps are 100870 passings.
constexpr int kLaps = 24 * 60 + 1;
constexpr int kPitEvery = 40;
constexpr int64_t kSec = 1000000;

// Base of both fixtures. The members of a derived fixture are destroyed before this destructor
// body runs, so the grid model, which works on the replay's records, is gone before the replay is.
struct Database {
    // Declared first and so destroyed last: the temporary directory outlives the database session.
    std::unique_ptr<QTemporaryDir> home = std::make_unique<QTemporaryDir>();
    ReplayDatabase base;
    std::unique_ptr<RaceReplay> replay;
    Database() {
        qputenv("KORVALIN_HOME", home->path().toLocal8Bit());
        base = OpenReplayDatabase();
        replay = std::make_unique<RaceReplay>(base.db);
    }
    // The replay was built on the connection, so it goes first. Then the handle is replaced by an
    // empty one, so that this struct holds none when the session is released.
    ~Database() {
        replay.reset();
        base.db = QSqlDatabase();
        base.session.reset();
    }
};

// 500 entries loaded and running, with the values a race gives them.
struct Grid500 : Database {
    std::unique_ptr<RaceGridModel> grid;
    Grid500() {
        QList<int> ids;
        for (int i = 0; i < kEntries; ++i)
            ids << replay->AddCompetitor(QStringLiteral("Driver"), QString::number(i + 1),
                                         QString::number(i + 1), {1000 + i});
        replay->Load(replay->PrepareHeat(HeatParams{}, ids), 0);
        auto& g = replay->records().gara;
        g.inCorso = true;
        for (int i = 0; i < kEntries; ++i) {
            type_pilota& e = g.entries[size_t(i)];
            e.position = i + 1;
            // Lap counts fall in groups of 50: entry 0 has 30 laps, entry 499 has 21.
            e.laps = 30 - i / 50;
            e.lastLap = kvl::MsToDays(60000 + i * 37);
            e.bestLap = kvl::MsToDays(59000 + i * 31);
            // The i * 397 ms added here is also the gap to the leader below, and 397 ms the gap to
            // the entry in front: entry 10 has 30 laps, a total of 1803970 ms and is 3970 ms
            // behind.
            e.totalTime = kvl::MsToDays(int64_t(e.laps) * 60000 + i * 397);
            e.gapLeader = i == 0 ? 0 : kvl::MsToDays(i * 397);
            e.gapPrev = i == 0 ? 0 : kvl::MsToDays(397);
            e.bestAverage = kvl::MsToDays(60000 + i * 11);
            e.sector1 = kvl::MsToDays(20000 + i);
            e.topSpeed = 120.5f + float(i % 20);
            e.hits = int16_t(20 + i % 60);
            e.strength = int16_t(40 + i % 90);
            // The last crossings are spread over the past 48 seconds (499 * 97 = 48403 ms). Ticks
            // are unsigned, so a subtraction that wraps still gives the right difference later.
            e.lastTick = kvl::TickCount() - uint32_t(i * 97);
            e.pitStops = i % 3;
        }
        grid = std::make_unique<RaceGridModel>(replay->records());
        // The first full refresh is done here, so that the timed ones start from a filled grid.
        grid->Refresh(false);
    }
};

// Built at the first call, which comes before the caller's timed loop, then kept for the whole
// process. What a benchmark changes in it stays for the next one.
Grid500& TheGrid() {
    static Grid500 g;
    return g;
}

// The 24-hour race of 70 teams, replayed through the lap engine.
struct Race24h : Database {
    QString heat;
    QList<int> ids;
    int rows = 0;
    Race24h() {
        replay->setBatch(1000);
        for (int i = 0; i < kTeams; ++i)
            ids << replay->AddCompetitor(QStringLiteral("Team"), QString::number(i + 1),
                                         QString::number(i + 1), {1000 + i});
        HeatParams spec;
        spec.tDurataMs = 24LL * 3600 * 1000;
        heat = replay->PrepareHeat(spec, ids);
        replay->Load(heat, 0);
        replay->Flag(kvl::lkGreenFlag, 1 * kSec);
        // Crossing times rise strictly through both loops. From one team to the next the offset
        // grows by 800 ms while the remainder moves by +329 or -571 ms, so at least 229 ms lie
        // between them. The last team crosses at most 56.1 s into the minute, before the next lap
        // begins. A team's own laps take 60.719 s or 59.819 s.
        for (int lap = 1; lap <= kLaps; ++lap)
            for (int t = 0; t < kTeams; ++t)
                replay->Passing(1, 0, 1000 + t,
                                1 * kSec + int64_t(lap) * 60 * kSec + int64_t(t) * 800000 +
                                    (int64_t(lap * 7919 + t * 104729) % 900) * 1000);
        QString error;
        // The replay works in batches, so the rest has to be written before the query below looks
        // for laps.
        replay->Flush(&error);
        // A pit stop every 40 laps of each team: its rows and the lane's two speed readings.
        QSqlQuery laps(base.db);
        laps.prepare(QStringLiteral(
            "SELECT idx, idNome, usRx FROM giri WHERE tipo = 0 AND giro % :every = 0"));
        laps.bindValue(QStringLiteral(":every"), kPitEvery);
        laps.exec();
        // The laps are collected first, so that the inserts into giri do not run while a query is
        // still stepping through the same table.
        QList<std::tuple<QString, int, qint64>> pitLaps;
        while (laps.next())
            pitLaps.append(
                {laps.value(0).toString(), laps.value(1).toInt(), laps.value(2).toLongLong()});
        QSqlQuery q(base.db);
        // One transaction for all pit rows and readings, instead of a commit for each INSERT.
        q.exec(QStringLiteral("BEGIN"));
        // Starts far above the number of replayed rows, about 100,000, and below the 2000000 where
        // BM_LapsAppendRow starts, which keeps the added ranges apart.
        int prog = 1000000;
        for (const auto& [idx, idNome, usRx] : pitLaps) {
            // The stop lies around the crossing of its lap: in 20 s before it, out 10 s after it.
            // A lap at 2401 s gets rows at 2381 s and 2411 s.
            for (const auto& [kind, offset] :
                 {std::pair{kvl::lkPitIn, -20 * kSec}, std::pair{kvl::lkPitOut, 10 * kSec}}) {
                q.prepare(QStringLiteral("INSERT INTO giri (idBatt, prog, idNome, tipo, usRx) "
                                         "VALUES (:b, :p, :n, :t, :u)"));
                q.bindValue(QStringLiteral(":b"), heat);
                q.bindValue(QStringLiteral(":p"), ++prog);
                q.bindValue(QStringLiteral(":n"), idNome);
                q.bindValue(QStringLiteral(":t"), int(kind));
                q.bindValue(QStringLiteral(":u"), usRx + offset);
                q.exec();
            }
            // Both readings refer to the lap row by its idx, not to the two pit rows.
            for (const auto& [kind, speed] : {std::pair{10, 58.5}, std::pair{11, 61.2}}) {
                q.prepare(
                    QStringLiteral("INSERT INTO veloci (idGiro, tipo, vel) VALUES (:g, :t, :v)"));
                q.bindValue(QStringLiteral(":g"), idx);
                q.bindValue(QStringLiteral(":t"), kind);
                q.bindValue(QStringLiteral(":v"), speed);
                q.exec();
            }
        }
        q.exec(QStringLiteral("COMMIT"));
        q.exec(QStringLiteral("SELECT COUNT(*) FROM giri WHERE idBatt = '%1'").arg(heat));
        rows = q.next() ? q.value(0).toInt() : 0;
        auto& s = replay->records().setup;
        // With these limits the reading of 58.5 is below both and 61.2 lies between them.
        s.maxSpeedBox1 = 60;
        s.maxSpeedBox2 = 80;
    }
};

Race24h& TheRace() {
    static Race24h r;
    return r;
}

void BM_RaceGridRefresh(benchmark::State& state) {
    Grid500& g = TheGrid();
    const bool timesOnly = state.range(0) == 1;
    auto& entries = g.replay->records().gara.entries;
    int i = 0;
    for (auto _ : state) {
        // One entry crossed the line.
        type_pilota& e = entries[size_t(i++ % kEntries)];
        // The grid is shared, so lap counts keep rising from run to run; the index walks through
        // all entries and starts over after the last.
        ++e.laps;
        e.lastTick = kvl::TickCount();
        g.grid->Refresh(timesOnly);
    }
    state.counters["entries"] = kEntries;
}
BENCHMARK(BM_RaceGridRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RaceGridSortByTime(benchmark::State& state) {
    Grid500& g = TheGrid();
    bool up = true;
    for (auto _ : state) {
        g.grid->sort(RaceGridModel::colTempo, up ? Qt::AscendingOrder : Qt::DescendingOrder);
        // Sorting again in the same direction would find the rows already in order, so the
        // direction flips to give the next pass rows to move.
        up = !up;
    }
    // Back to position order, because BM_RaceGridRefresh uses the same grid.
    g.grid->sort(RaceGridModel::colPos, Qt::AscendingOrder);
}
BENCHMARK(BM_RaceGridSortByTime)->Unit(benchmark::kMillisecond);

void BM_LapsOpen24h(benchmark::State& state) {
    Race24h& r = TheRace();
    // The model is built outside the loop; the time taken is that of SetFilter alone.
    LapsModel laps(r.replay->records(), r.base.db);
    for (auto _ : state)
        laps.SetFilter(LapsFilter{});
    state.counters["rows"] = laps.rowCount();
}
BENCHMARK(BM_LapsOpen24h)->Unit(benchmark::kMillisecond);

void BM_LapsAppendRow(benchmark::State& state) {
    Race24h& r = TheRace();
    LapsModel laps(r.replay->records(), r.base.db);
    laps.SetFilter(LapsFilter{});
    QSqlQuery q(r.base.db);
    int prog = 2000000;
    for (auto _ : state) {
        // Making the row is kept out of the measured time. It must be in giri before RowWritten,
        // which is told of it by its idx.
        state.PauseTiming();
        const QString idx = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        q.prepare(QStringLiteral("INSERT INTO giri (idx, idBatt, prog, idNome, transp, tipo, "
                                 "giro, tempo, usRx) VALUES (:i, :b, :p, :n, 1000, 0, 9999, "
                                 "0.0007, 0)"));
        q.bindValue(QStringLiteral(":i"), idx);
        q.bindValue(QStringLiteral(":b"), r.heat);
        q.bindValue(QStringLiteral(":p"), ++prog);
        q.bindValue(QStringLiteral(":n"), r.ids[0]);
        q.exec();
        state.ResumeTiming();
        laps.RowWritten(0, idx, kvl::lkLap);
    }
    // 9999 is far beyond the 1441 laps replayed, so this removes just the rows added above. The
    // race is shared and the framework may call this function several times, each time counting
    // from prog 2000000 again.
    q.exec(QStringLiteral("DELETE FROM giri WHERE giro = 9999"));
    state.counters["rows"] = laps.rowCount();
}
BENCHMARK(BM_LapsAppendRow)->Unit(benchmark::kMicrosecond);

void BM_LapsFilterChange(benchmark::State& state) {
    Race24h& r = TheRace();
    LapsModel laps(r.replay->records(), r.base.db);
    LapsFilter f;
    f.kind = kvl::lkLap;
    int i = 0;
    for (auto _ : state) {
        // The competitors take turns, so each pass sets a filter that differs from the one before.
        // The row count reported at the end is that of the last competitor.
        f.idNome = r.ids[i++ % kTeams];
        laps.SetFilter(f);
    }
    state.counters["rows"] = laps.rowCount();
}
BENCHMARK(BM_LapsFilterChange)->Unit(benchmark::kMillisecond);

void BM_LapsPaintScreenful(benchmark::State& state) {
    Race24h& r = TheRace();
    LapsModel laps(r.replay->records(), r.base.db);
    LapsPanel panel(laps, r.replay->records());
    panel.resize(1280, 800);
    panel.show();
    // The option is set in the tick box and in the model before the filter is applied and the last
    // rows are shown, so all of this is done before the first timed paint.
    panel.CHB_speedBox->setChecked(true);
    laps.SetSpeedBox(true);
    panel.CBX_filtroGiriSelect();
    panel.MoveToLastRow();
    // Made after the panel has been sized and shown, so that it fits the viewport, and reused for
    // each paint to keep its allocation out of the time.
    QImage image(panel.grid()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        panel.grid()->viewport()->render(&image);
    state.counters["rows"] = laps.rowCount();
    // The integer division drops a row that is only partly visible: 700 pixels with rows of 30
    // would count as 23.
    const int wholeRows =
        panel.grid()->viewport()->height() / panel.grid()->verticalHeader()->defaultSectionSize();
    state.counters["visibleRows"] = wholeRows;
}
BENCHMARK(BM_LapsPaintScreenful)->Unit(benchmark::kMillisecond);

void BM_PitPage24h(benchmark::State& state) {
    Race24h& r = TheRace();
    PitSpeedModel pit(r.replay->records(), r.base.db);
    // The same model is loaded again in each pass, so the time covers both the read and the
    // building of the page.
    for (auto _ : state) {
        pit.Load();
        pit.LoadPitSpeedPage(0, true);
    }
    state.counters["readings"] = double(pit.readings().size());
    state.counters["passages"] = pit.passageCount();
}
BENCHMARK(BM_PitPage24h)->Unit(benchmark::kMillisecond);

} // namespace
