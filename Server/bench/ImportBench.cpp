// A post's "posto.txt" of 20,000 passings (half known to the station, half new, a quarter without
// their competitor) imported into a station posto of 100,000: the copy into the store, the XML
// import, the merge and the competitor assignment.

#include "Server/core/ExchangeFiles.h"

#include "Common/db/Script.h"
#include "Common/db/TableTransfer.h"
#include "Common/db/bench/BenchDatabase.h"

#include <benchmark/benchmark.h>

#include <QDir>

using namespace kvlserver;

namespace {

constexpr int Stored = 100000;
constexpr int Imported = 20000;
constexpr int Competitors = 500;

void insertPassings(const QSqlDatabase& db, const QString& table, const QString& prefix, int first,
                    int count, int unassignedEvery) {
    kvl::Transaction t(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (idx, prog, idBatt, idNome, transp, tipo, settore, "
                             "giro, usRx, orario) VALUES (?, ?, '{HEAT}', ?, ?, 3, 1, ?, ?, "
                             "'2026-03-05T10:00:00.000')")
                  .arg(table));
    for (int i = first; i < first + count; ++i) {
        const int competitor = i % Competitors;
        q.addBindValue(QStringLiteral("%1%2}").arg(prefix).arg(i, 6, 10, QLatin1Char('0')));
        q.addBindValue(i);
        q.addBindValue(i % unassignedEvery == 0 ? 0 : competitor + 1);
        q.addBindValue(100 + competitor);
        q.addBindValue(i / Competitors);
        q.addBindValue(qint64(i) * 1000);
        q.exec();
    }
    t.commit();
}

void BM_ImportPassings(benchmark::State& state) {
    kvlbench::BenchDatabase base;
    kvl::LocalSession& session = *base.session;
    const QSqlDatabase db = session.database();
    insertPassings(db, QStringLiteral("posto"), QStringLiteral("{S"), 0, Stored, 10);
    // The post's file: the last 10,000 stored passings again, and 10,000 new ones.
    insertPassings(db, QStringLiteral("ImportPosto"), QStringLiteral("{S"), Stored - Imported / 2,
                   Imported / 2, 4);
    insertPassings(db, QStringLiteral("ImportPosto"), QStringLiteral("{N"), 0, Imported / 2, 4);
    const QString file = base.home.filePath(QStringLiteral("posto-export.txt"));
    kvl::ExportTableXml(db, QStringLiteral("ImportPosto"), file);
    const QString store = QDir(session.configFolder()).filePath(QStringLiteral("posto"));
    for (auto _ : state) {
        ExchangeFiles::ImportPassings(session, db, store, file);
        state.PauseTiming();
        // The same work each time: the new passings go, the stored ones lose their competitor
        // again where they had none.
        kvl::Exec(db, QStringLiteral("DELETE FROM posto WHERE idx LIKE '{N%'"));
        kvl::Exec(db, QStringLiteral("UPDATE posto SET idNome = 0 "
                                     "WHERE CAST(substr(idx, 3, 6) AS INTEGER) % 10 = 0"));
        state.ResumeTiming();
    }
    state.counters["rows"] = Imported;
}
BENCHMARK(BM_ImportPassings)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
