// Speed of the race view on a 24-hour stage event: 300 competitors, 24 stages of 4 sectors, each
// with start, intermediate and finish passings (86,400 passings, 28,800 stage laps): a refresh
// cycle after one new passing and after an upload of 250, the overall classification, the grid,
// and opening and scrolling the passings page. The counter lock_ms is how long the run held the
// write lock at most (the ranking step and the overall classification are one transaction each).

#include "Manager/results/StagePassings.h"
#include "Manager/results/StageResults.h"
#include "Manager/results/tests/ResultsTestKit.h"
#include "Manager/results/tests/StageKit.h"

#include "Common/db/Script.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

using namespace kvlmanager;
using namespace kvlmanager::test;

namespace {

struct Event {
    BenchDatabase base;
    stagekit::Event event;
    QList<stagekit::Passing> plan;
    QStringList finishes; // keys of finish passings, to mark due again

    Event() {
        const QSqlDatabase db = base.db();
        event = stagekit::WriteEvent(db, 300, 24, 4);
        plan = stagekit::Plan(event);
        {
            kvl::Transaction tx(db);
            for (const stagekit::Passing& p : plan)
                stagekit::Insert(db, p);
            tx.commit();
        }
        StageResults r(db);
        r.ProcessPassings();
        r.UpdateStageResults();
        r.BuildOverallResult(event.summary); // the first copy of every lap is made once
        QSqlQuery q = kvl::Exec(db, "SELECT idx FROM posto WHERE tipo = 1 ORDER BY usRx");
        while (q.next())
            finishes << q.value(0).toString();
    }
    static Event& Get() {
        static Event e;
        return e;
    }
};

void MarkDue(const QSqlDatabase& db, const QStringList& keys, qsizetype from, int n) {
    kvl::Transaction tx(db);
    for (int i = 0; i < n; ++i)
        kvl::Exec(db, "UPDATE posto SET toSend = 1 WHERE idx = :i",
                  {{"i", keys[(from + i) % keys.size()]}});
    tx.commit();
}

void Cycle(benchmark::State& state, int due) {
    Event& e = Event::Get();
    const QSqlDatabase db = e.base.db();
    qsizetype next = 0;
    double lockMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MarkDue(db, e.finishes, next, due);
        next += due;
        state.ResumeTiming();
        StageResults r(db);
        r.ProcessPassings();
        QElapsedTimer t;
        t.start();
        r.UpdateStageResults();
        lockMs = std::max(lockMs, double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["lock_ms"] = lockMs;
}

void BM_CycleAfterOnePassing(benchmark::State& state) {
    Cycle(state, 1);
}
BENCHMARK(BM_CycleAfterOnePassing)->Unit(benchmark::kMillisecond);

void BM_CycleAfterAnUploadOf250(benchmark::State& state) {
    Cycle(state, 250);
}
BENCHMARK(BM_CycleAfterAnUploadOf250)->Unit(benchmark::kMillisecond);

void BM_PassingsStepAfterOnePassing(benchmark::State& state) {
    Event& e = Event::Get();
    const QSqlDatabase db = e.base.db();
    qsizetype next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MarkDue(db, e.finishes, next++, 1);
        state.ResumeTiming();
        StageResults(db).ProcessPassings();
    }
}
BENCHMARK(BM_PassingsStepAfterOnePassing)->Unit(benchmark::kMillisecond);

// One transaction: its time is the write lock it holds.
void BM_BuildOverallResult(benchmark::State& state) {
    Event& e = Event::Get();
    for (auto _ : state)
        StageResults(e.base.db()).BuildOverallResult(e.event.summary);
}
BENCHMARK(BM_BuildOverallResult)->Unit(benchmark::kMillisecond);

void BM_FillResultsGrid(benchmark::State& state) {
    Event& e = Event::Get();
    for (auto _ : state) {
        auto grid = StageResults(e.base.db()).FillResultsGrid(e.event.summary, "U1", "U2");
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(BM_FillResultsGrid)->Unit(benchmark::kMillisecond);

// The first page, then pages of 200 down to `range` rows, with every cell's text.
void BM_PassingsPageOpenAndScroll(benchmark::State& state) {
    Event& e = Event::Get();
    const QSqlDatabase db = e.base.db();
    StagePassings page({"Start", "Finish", "Start/Finish", "Intermediate", "SpeedTrap"}, {});
    page.LoadLookups(db);
    for (auto _ : state) {
        QList<PassingRow> rows = StagePassings::Fetch(db, nullptr, 200);
        while (rows.size() < state.range(0)) {
            const QList<PassingRow> more = StagePassings::Fetch(db, &rows.last(), 200);
            if (more.isEmpty())
                break;
            rows.append(more);
        }
        for (const PassingRow& r : rows)
            for (int c = 0; c < StagePassings::ColumnCount; ++c)
                benchmark::DoNotOptimize(page.Text(r, c));
    }
}
BENCHMARK(BM_PassingsPageOpenAndScroll)->Arg(200)->Arg(86400)->Unit(benchmark::kMillisecond);

} // namespace
