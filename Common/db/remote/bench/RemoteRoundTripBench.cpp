// Round trip of a one-row query on a remote session against the same query on a local one, and of
// a durable single-row insert both ways, over loopback.

#include "Common/db/Script.h"
#include "Common/db/bench/BenchDatabase.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/RemoteSession.h"

#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace {

struct Served {
    kvlbench::BenchDatabase database;
    std::shared_ptr<kvl::LocalSession> local = database.session;
    std::unique_ptr<kvl::EngineServer> server;
    std::unique_ptr<kvl::RemoteSession> remote;

    Served() {
        kvl::Exec(local->database(),
                  "INSERT INTO nomi (cognome, numGara) VALUES ('Ascari', '  5')");
        kvl::EngineServerOptions so;
        so.address = QHostAddress::LocalHost;
        so.port = 0;
        so.session = local;
        so.login = {"Administrator", "bench"};
        server = std::make_unique<kvl::EngineServer>(so);
        server->start();
        remote = std::make_unique<kvl::RemoteSession>(kvl::RemoteSession::forAddress(
            QStringLiteral("127.0.0.1:%1").arg(server->serverPort()), so.login));
    }
};

Served& Shared() {
    static Served s;
    return s;
}

void OneRow(benchmark::State& state, QSqlDatabase db) {
    QSqlQuery q(db);
    if (!q.prepare("SELECT cognome, numGara FROM nomi WHERE idx = ?")) {
        state.SkipWithError(q.lastError().text().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        q.addBindValue(1);
        if (!q.exec() || !q.next()) {
            state.SkipWithError(q.lastError().text().toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(q.value(0));
    }
    state.SetItemsProcessed(state.iterations());
}

void Insert(benchmark::State& state, QSqlDatabase db) {
    QSqlQuery q(db);
    q.prepare("INSERT INTO passaggi (nDeco, transp, tempo, usRx) VALUES (1, ?, ?, ?)");
    qint64 n = 0;
    for (auto _ : state) {
        q.addBindValue(1234567);
        q.addBindValue(double(n) / 86400.0);
        q.addBindValue(++n * 1000);
        if (!q.exec()) {
            state.SkipWithError(q.lastError().text().toStdString().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_OneRowQueryLocal(benchmark::State& state) {
    OneRow(state, Shared().local->database());
}
void BM_OneRowQueryRemote(benchmark::State& state) {
    OneRow(state, Shared().remote->database());
}
void BM_DurableInsertLocal(benchmark::State& state) {
    Insert(state, Shared().local->database());
}
void BM_DurableInsertRemote(benchmark::State& state) {
    Insert(state, Shared().remote->database());
}

BENCHMARK(BM_OneRowQueryLocal);
BENCHMARK(BM_OneRowQueryRemote);
BENCHMARK(BM_DurableInsertLocal);
BENCHMARK(BM_DurableInsertRemote);

} // namespace
