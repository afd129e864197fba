// Committed single-row inserts per second into giri and passaggi, each in its own durable
// transaction (WAL, synchronous FULL), as the lap engine writes them during a race.

#include "Common/db/Script.h"
#include "Common/db/SqlFunctions.h"
#include "Common/db/bench/BenchDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

using kvlbench::BenchDatabase;

void BM_InsertGiri(benchmark::State& state) {
    BenchDatabase d;
    QSqlDatabase db = d.session->database();
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO giri (idx, prog, idBatt, idNome, idPass, tipo, giro, tempo, usRx, transp, "
        "hits, strength) VALUES (CURRENT_GUID(), ?, ?, 7, ?, 0, ?, 0.000694, ?, 1234567, 80, "
        "120)"));
    const QString batt = kvl::NewGuid();
    qint64 n = 0;
    for (auto _ : state) {
        ++n;
        q.bindValue(0, n);
        q.bindValue(1, batt);
        q.bindValue(2, kvl::NewGuid());
        q.bindValue(3, n);
        q.bindValue(4, n * 60000000LL);
        if (!q.exec()) // autocommit: every row is its own durable transaction
            state.SkipWithError(q.lastError().text().toUtf8().constData());
    }
    state.counters["rows/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InsertGiri)->UseRealTime();

void BM_InsertPassaggi(benchmark::State& state) {
    BenchDatabase d;
    QSqlDatabase db = d.session->database();
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO passaggi (idx, nDeco, progDeco, transp, usRx, tempo, tick, hits, strength) "
        "VALUES (CURRENT_GUID(), 1, ?, 1234567, ?, 0.5, ?, 80, 120)"));
    qint64 n = 0;
    for (auto _ : state) {
        ++n;
        q.bindValue(0, n);
        q.bindValue(1, n * 1000LL);
        q.bindValue(2, n);
        if (!q.exec())
            state.SkipWithError(q.lastError().text().toUtf8().constData());
    }
    state.counters["rows/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InsertPassaggi)->UseRealTime();

} // namespace
