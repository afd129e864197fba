// A post's upload call of 101 passings (decoded, checked, written in one transaction by idx) into a
// station posto of 1,000 and of 100,000 rows: the time must not grow with the table.

#include "Common/station/StationCalls.h"
#include "Common/station/tests/StationTestKit.h"

#include "Common/db/Script.h"
#include "Common/db/bench/BenchDatabase.h"

#include <benchmark/benchmark.h>

#include <QSqlQuery>

using namespace kvl::station;

namespace {

// Builds one full upload payload: kMaxRows rows, each with a fresh idx, so a call inserts new rows
// and rewrites none. The first four bytes of the frame are dropped because handle takes the
// payload alone.
QByteArray uploadOf101() {
    Request r;
    r.call = Call::UpsertPosto;
    r.columns = test::PostoNames();
    for (int i = 0; i < kMaxRows; ++i)
        r.rows << test::PostoRow(test::NewIdx(), i);
    return EncodeRequest(r).mid(4);
}

// Each timed call leaves its 101 rows in posto, so the table grows past the seeded size as the
// iterations go on.
void BM_UpsertPosto101(benchmark::State& state) {
    kvlbench::BenchDatabase base;
    const QSqlDatabase db = base.session->database();
    {
        kvl::Transaction t(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO posto (idx, prog, idBatt, idNome, transp, giro, "
                                 "usRx) VALUES (?, ?, '{HEAT-1}', ?, ?, ?, ?)"));
        // Thirty competitors take turns: row 61 gets idNome 1, transp 3001 and giro 2.
        for (int i = 0; i < state.range(0); ++i) {
            q.addBindValue(test::NewIdx());
            q.addBindValue(i);
            q.addBindValue(i % 30);
            q.addBindValue(3000 + i % 30);
            q.addBindValue(i / 30);
            q.addBindValue(qint64(i) * 1000);
            q.exec();
        }
        t.commit();
    }
    StationCalls calls(base.session, QString(), QStringLiteral("post1"), 1);
    Request hello;
    hello.postName = QStringLiteral("post1");
    // A session refuses uploads until it is greeted, so the hello comes before the timed loop.
    calls.handle(EncodeRequest(hello).mid(4));
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray payload = uploadOf101();
        state.ResumeTiming();
        const StationCalls::Outcome o = calls.handle(payload);
        if (!o.applied)
            state.SkipWithError("the upload was refused");
    }
    // Counts rows, not calls, so the reported rate is passings per second.
    state.SetItemsProcessed(state.iterations() * kMaxRows);
}
BENCHMARK(BM_UpsertPosto101)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
