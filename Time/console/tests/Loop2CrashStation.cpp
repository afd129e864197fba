// Test support: both stations of a second-loop exchange in one process, built as the programs
// build them (the main station's database served by its engine server, the loop's own database
// with its stores), that runs one exchange round and ends itself with SIGKILL at a named step or
// after a given time. Run again without a kill, it finishes what the killed run left.
//
//   loop2_crash_station ROUND [--kill STEP | --kill-after-us N]
//
// Round R adds the laps "R-1".."R-5" of the loop's race (once, by their ids), then: the loop
// saves and sends its file, the main station loads it and makes its copy, the loop restores the
// copy. Exit 0 when the round went through.

#include "Time/console/SecondLoopScripts.h"
#include "Time/console/SecondLoopStores.h"

#include "Time/replay/RaceReplay.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/db/UpdateFiles.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/RemoteStore.h"
#include "Common/util/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <memory>

using namespace kvltime;

namespace {

QString killStep;

void Step(const QString& name) {
    if (name == killStep)
        std::raise(SIGKILL);
}

// A store whose copies die half way when asked: the copy in is written, then the process ends
// before the store renames it into place.
class DyingStore : public kvl::Store {
public:
    explicit DyingStore(std::unique_ptr<kvl::Store> inner) : inner_(std::move(inner)) {}
    QString name() const override { return inner_->name(); }
    QString localFolder() const override { return inner_->localFolder(); }
    QList<kvl::StoreFile> files(const QString& p) const override { return inner_->files(p); }
    bool contains(const QString& f) const override { return inner_->contains(f); }
    void copyIn(const QString& local, const QString& f) override {
        Step(QStringLiteral("copy in ") + name());
        inner_->copyIn(local, f);
        Step(QStringLiteral("copied into ") + name());
    }
    void copyOut(const QString& f, const QString& local) const override {
        inner_->copyOut(f, local);
    }
    void remove(const QString& f) override {
        Step(QStringLiteral("remove from ") + name());
        inner_->remove(f);
    }
    int removeAll(const QString& p) override { return inner_->removeAll(p); }

private:
    std::unique_ptr<kvl::Store> inner_;
};

std::shared_ptr<kvl::LocalSession> OpenStation(const QString& folder) {
    kvl::LocalSession::Options o;
    o.configFolder = QDir(kvl::Paths::dataDir()).filePath(folder);
    QDir().mkpath(o.configFolder);
    auto s = std::make_shared<kvl::LocalSession>(o);
    kvl::InstallSchemaScripts(kvl::Paths::dataDir());
    kvl::CreateDatabase(*s, kvl::Paths::dataDir());
    return s;
}

int Run(int round) {
    kvl::RegisterRemoteEngine();
    auto main = OpenStation(QStringLiteral("main"));
    auto loop = OpenStation(QStringLiteral("loop"));
    const QSqlDatabase mainDb = main->database(QStringLiteral("main"));
    const QSqlDatabase loopDb = loop->database(QStringLiteral("loop"));

    kvl::EngineServerOptions so;
    so.port = 0;
    so.address = QHostAddress::LocalHost;
    so.session = main;
    kvl::EngineServer server(so);
    server.start();

    SecondLoopStores stores(QString(), server.serverPort());
    stores.SetStepHook(Step);
    stores.SetStoreDecorator([](std::unique_ptr<kvl::Store> s) -> std::unique_ptr<kvl::Store> {
        return std::make_unique<DyingStore>(std::move(s));
    });
    const QString address = QStringLiteral("127.0.0.1");

    // The main station's race, once.
    QVariant race = kvl::Value(mainDb, QStringLiteral("SELECT idBatt FROM batt WHERE descriz = "
                                                      "'Finale A'"));
    if (race.isNull()) {
        RaceReplay prepare(mainDb);
        const int id = prepare.AddCompetitor(QStringLiteral("Driver"), QStringLiteral("1"),
                                             QStringLiteral("1"), {101});
        HeatParams spec;
        spec.descriz = QStringLiteral("Finale A");
        race = prepare.PrepareHeat(spec, {id});
    }
    // This run's server port (a program's is fixed).
    stores.MakeRemoteStores(*loop, address);
    // The loop's first copy, once.
    if (kvl::PublishedTables(loopDb).isEmpty()) {
        BackupForLoop2(*main);
        stores.RestoreFromMainStation(*loop, QString(), address);
        stores.Reconcile(*loop);
    }
    const QString copy = CopyRaceWithSuffix(loopDb, race.toString(), QStringLiteral(" [L2]"));
    {
        kvl::Transaction t(loopDb);
        for (int lap = 1; lap <= 5; ++lap)
            kvl::Exec(loopDb,
                      QStringLiteral("INSERT OR IGNORE INTO giri (idx, prog, idBatt, idNome, "
                                     "transp, giro, tipo, usRx) VALUES (:idx, :prog, :b, 1, 101, "
                                     ":giro, 0, :us)"),
                      {{QStringLiteral("idx"), QStringLiteral("%1-%2").arg(round).arg(lap)},
                       {QStringLiteral("prog"), round * 10 + lap},
                       {QStringLiteral("b"), copy},
                       {QStringLiteral("giro"), round * 10 + lap},
                       {QStringLiteral("us"), qint64(round * 10 + lap) * 1000000}});
        t.commit();
    }
    Step(QStringLiteral("laps written"));
    stores.SaveUpdates(*loop);
    stores.SendWaitingFiles(*loop);
    Step(QStringLiteral("before L2DB_AGG"));
    // The main station's load, killed inside its transaction or after it when asked.
    {
        kvl::LocalStore from(QStringLiteral("fromL2"),
                             main->localStores().folderOf(*main->stores().find("fromL2")));
        kvl::PrivateConnection w(main->databaseFile());
        kvl::LoadUpdates(w.db(), from, [](const QSqlDatabase& db) {
            MapLoop2Placeholders(db);
            Step(QStringLiteral("inside the main's load"));
        });
    }
    Step(QStringLiteral("after the main's load"));
    {
        // A backup killed half way leaves the earlier copy in place.
        if (killStep == QLatin1String("during BackupForLoop2"))
            QThread::create([] {
                QThread::usleep(2000);
                std::raise(SIGKILL);
            })->start();
        BackupForLoop2(*main);
    }
    Step(QStringLiteral("copy made"));
    stores.SaveUpdates(*loop);
    stores.SendWaitingFiles(*loop);
    stores.RestoreFromMainStation(*loop, QString(), address);
    const SecondLoopStores::Reconciled r = stores.Reconcile(*loop);
    if (!r.failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(r.failed.join(QLatin1Char('\n'))));
        return 1;
    }
    server.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: loop2_crash_station ROUND [--kill STEP | --kill-after-us N]\n");
        return 2;
    }
    const int round = args[1].toInt();
    for (int i = 2; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--kill"))
            killStep = args[i + 1];
        else if (args[i] == QLatin1String("--kill-after-us")) {
            const unsigned long us = args[i + 1].toULong();
            QThread::create([us] {
                QThread::usleep(us);
                std::raise(SIGKILL);
            })->start();
        }
    }
    try {
        return Run(round);
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const kvl::Error*>(&e);
        std::fprintf(stderr, "%s\n", error ? qPrintable(error->message()) : e.what());
        return 1;
    }
}
