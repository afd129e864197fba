// Speed of the second loop's exchange with the main station for a replayed 24-hour race of 70
// teams (about 100,000 rows) timed on the second loop, on loopback: from the race's end to its
// update file on the main station (FINE_GARA to L2DB_AGG written, the link message itself aside),
// and the restore of the following copy of the main station's database with the loop's files
// reconciled.

#include "Time/console/SecondLoopScripts.h"
#include "Time/console/SecondLoopStores.h"

#include "Time/replay/RaceReplay.h"
#include "Time/replay/ReplayDatabase.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/RemoteStore.h"
#include "Common/util/Paths.h"
#include "Common/util/RaceCodes.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

using namespace kvltime;

namespace {

constexpr int kTeams = 70;
constexpr int64_t kSec = 1000000;

// Both stations in one process, each with its own session and database, joined by an engine server
// on loopback. The constructor's order matters: the race must exist on the main station before the
// backup, and the backup before the restore that brings it to the loop. Both benchmarks share the
// one instance.
struct Exchange {
    std::unique_ptr<QTemporaryDir> home;
    std::shared_ptr<kvl::LocalSession> main;
    QSqlDatabase mainDb;
    std::unique_ptr<kvl::EngineServer> server;
    ReplayDatabase loop;
    std::unique_ptr<SecondLoopStores> stores;
    QString address;
    int rows = 0;

    Exchange() {
        home = std::make_unique<QTemporaryDir>();
        qputenv("KORVALIN_HOME", home->path().toLocal8Bit());
        kvl::RegisterRemoteEngine();
        kvl::LocalSession::Options o;
        o.configFolder = QDir(home->path()).filePath(QStringLiteral("main"));
        QDir().mkpath(o.configFolder);
        main = std::make_shared<kvl::LocalSession>(o);
        kvl::InstallSchemaScripts(kvl::Paths::dataDir());
        kvl::CreateDatabase(*main, kvl::Paths::dataDir());
        mainDb = main->database(QStringLiteral("main"));
        QString race;
        {
            // Scoped so that the replay is gone before the server starts to share this session.
            // The transponders run from 1000 to 1069, the same numbers the passings below use.
            RaceReplay prepare(mainDb);
            QList<int> ids;
            for (int i = 0; i < kTeams; ++i)
                ids << prepare.AddCompetitor(QStringLiteral("Team"), QString::number(i + 1),
                                             QString::number(i + 1), {1000 + i});
            HeatParams spec;
            spec.descriz = QStringLiteral("24 h");
            spec.tipoG = kvl::htFinal;
            spec.tDurataMs = 24LL * 3600 * 1000;
            race = prepare.PrepareHeat(spec, ids);
        }
        kvl::EngineServerOptions so;
        // Port 0 lets the system pick a free one, so the server has to be started before its port
        // is handed to the stores.
        so.port = 0;
        so.address = QHostAddress::LocalHost;
        so.session = main;
        server = std::make_unique<kvl::EngineServer>(so);
        server->start();
        address = QStringLiteral("127.0.0.1");

        loop = OpenReplayDatabase();
        stores = std::make_unique<SecondLoopStores>(QString(), server->serverPort());
        BackupForLoop2(*main);
        stores->RestoreFromMainStation(*loop.session, QString(), address);
        // The restore replaces the database whole, so the handle is taken again from the session
        // before anything else uses it.
        loop.db = loop.session->database();
        const QString copy = CopyRaceWithSuffix(loop.db, race, QStringLiteral(" [L2]"));
        RaceReplay replay(loop.db);
        replay.setBatch(1000);
        replay.Load(copy, 0);
        replay.Flag(kvl::lkGreenFlag, 1 * kSec);
        auto& g = replay.records().gara;
        // Laps of about 60 s fill 24 hours in some 1440 rounds; 2000 is only a ceiling that ends
        // the loop if the finish flag never comes.
        for (int lap = 1; lap < 2000; ++lap) {
            for (int t = 0; t < kTeams; ++t)
                replay.Passing(1, 0, 1000 + t,
                               1 * kSec + int64_t(lap) * 60 * kSec + int64_t(t) * 800000 +
                                   (int64_t(lap * 7919 + t * 104729) % 900) * 1000);
            // Looked at only after the whole field has passed: a finish flag seen after an odd
            // round is followed by one more round, after an even one by none.
            if (g.currentFlag == kvl::lkFinishFlag && lap % 2 == 0)
                break;
        }
        QString error;
        // Writes out what the batch still holds, since the count below reads the database.
        replay.Flush(&error);
        rows = kvl::Value(loop.db, QStringLiteral("SELECT COUNT(*) FROM giri")).toInt();
    }
    // Handles go before the sessions they belong to, and the server, which shares the main
    // session, before that session's database is closed. The temporary folder, declared first, is
    // destroyed last.
    ~Exchange() {
        stores.reset();
        loop.db = QSqlDatabase();
        loop.session.reset();
        server.reset();
        mainDb = QSqlDatabase();
        main->closeDatabase(QStringLiteral("main"));
    }
    // Every row of the race changed again, as the race left them.
    void TouchEveryRow() { kvl::Exec(loop.db, QStringLiteral("UPDATE giri SET nota = nota")); }
};

// Built at the first call, which the benchmarks make ahead of their timed loop, so the replay of
// the race is not measured.
Exchange& Setup() {
    static Exchange e;
    return e;
}

void BM_RaceEndToFileOnMain24h(benchmark::State& state) {
    Exchange& e = Setup();
    for (auto _ : state) {
        state.PauseTiming();
        // Without new changes SaveUpdates would return an empty name from the second round on.
        e.TouchEveryRow();
        state.ResumeTiming();
        if (e.stores->SaveUpdates(*e.loop.session).isEmpty() ||
            e.stores->SendWaitingFiles(*e.loop.session).isEmpty())
            state.SkipWithError("nothing was sent");
    }
    state.counters["rows"] = e.rows;
}
BENCHMARK(BM_RaceEndToFileOnMain24h)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestoreFollowingCopy24h(benchmark::State& state) {
    Exchange& e = Setup();
    for (auto _ : state) {
        state.PauseTiming();
        e.TouchEveryRow();
        e.stores->SaveUpdates(*e.loop.session);
        e.stores->SendWaitingFiles(*e.loop.session);
        // The main station applies the file before it makes the copy, so the copy lists the file's
        // id and Reconcile can confirm it.
        LoadLoop2Updates(*e.main);
        BackupForLoop2(*e.main);
        state.ResumeTiming();
        e.stores->RestoreFromMainStation(*e.loop.session, QString(), e.address);
        const SecondLoopStores::Reconciled r = e.stores->Reconcile(*e.loop.session);
        // Reconcile lists the files it could not apply, so the list has to be checked for the
        // round to count.
        if (!r.failed.isEmpty())
            state.SkipWithError("a file could not be applied again");
    }
    state.counters["rows"] = e.rows;
}
BENCHMARK(BM_RestoreFollowingCopy24h)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
