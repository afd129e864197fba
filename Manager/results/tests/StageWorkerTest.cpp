// The race view's worker: one cycle at a time, requests during a cycle served by exactly one more,
// direct runs that wait for the worker's step, and the same rows through an engine server.

#include "Manager/results/StageResults.h"
#include "Manager/results/THR_tempi.h"
#include "Manager/results/tests/ResultsFixture.h"
#include "Manager/results/tests/StageKit.h"

#include "Common/db/Script.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/RemoteSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace kvlmanager;
using namespace kvlmanager::test;
using kvl::Exec;
using stagekit::UsAt;

namespace {

// A gate the worker's step hook waits at until the test opens it.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    // Once set it stays set, so later steps go straight through pass().
    bool open = false;
    int arrived = 0;
    // Counts the arrival and wakes the test before it waits; the wait gives up the mutex, so
    // waitArrived() and release() can take it meanwhile.
    void pass() {
        std::unique_lock<std::mutex> l(m);
        ++arrived;
        cv.notify_all();
        cv.wait(l, [this] { return open; });
    }
    // Gives up after 60 s, so a worker that never reaches the gate fails the test instead of
    // hanging it. The assertion leaves only this helper, not the calling test.
    void waitArrived(int n) {
        std::unique_lock<std::mutex> l(m);
        ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(60), [&] { return arrived >= n; }));
    }
    // Uses the same condition variable as the arrivals, hence notify_all: each waiter checks its
    // own condition again.
    void release() {
        std::lock_guard<std::mutex> l(m);
        open = true;
        cv.notify_all();
    }
};

// Keeps this thread's event loop running while it waits, so events posted to it by the worker are
// delivered. The condition is checked before the deadline, and false means that 60 s went by.
bool PumpUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

class Worker : public ResultsTest {
protected:
    // Four due passings: a 30 s lap for Alfa and a 31 s lap for a transponder without competitor.
    // Only Alfa gets a result row in gara.
    void Event(const QSqlDatabase& d) {
        const QString s1 = stagekit::StageHeat(d, "Stage 1");
        stagekit::StageHeat(d, "result");
        const int a = stagekit::Competitor(d, "Alfa", "A", "1", 1001);
        stagekit::Insert(d, {s1, a, 1001, kvl::ltStart, 1, UsAt(10, 0, 0)});
        stagekit::Insert(d, {s1, a, 1001, kvl::ltFinish, 1, UsAt(10, 0, 30)});
        stagekit::Insert(d, {s1, 0, 4711, kvl::ltStart, 1, UsAt(10, 0, 0)});
        stagekit::Insert(d, {s1, 0, 4711, kvl::ltFinish, 1, UsAt(10, 0, 31)});
    }
};

TEST_F(Worker, RequestsDuringACycleGiveExactlyOneMore) {
    Event(db());
    THR_tempi worker(*session);
    Gate gate;
    std::atomic<int> steps{0};
    // Only the very first step stops at the gate. The counter is atomic because the hook runs in
    // the worker's thread while the test reads it here.
    worker.stepHook = [&](bool) {
        if (steps++ == 0)
            gate.pass();
    };
    int cycles = 0;
    QObject::connect(&worker, &THR_tempi::cycleEnded, [&] { ++cycles; });
    worker.RequestRefresh();
    // Without this the next two requests might arrive before the cycle has begun, and the test
    // would not cover requests made during a cycle.
    gate.waitArrived(1);
    worker.RequestRefresh();
    worker.RequestRefresh();
    // Two requests came in during the cycle, but they are noted as one.
    EXPECT_EQ(worker.Tag(), 1);
    gate.release();
    ASSERT_TRUE(PumpUntil([&] { return !worker.Active(); }));
    EXPECT_EQ(cycles, 2);
    // Two cycles of two steps, passings and results, make 4; serving each request on its own would
    // have given 6.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(kvl::Value(db(), "SELECT COUNT(*) FROM gara").toInt(), 1);
    // Idle again: the next request is a cycle of its own.
    worker.RequestRefresh();
    ASSERT_TRUE(PumpUntil([&] { return !worker.Active(); }));
    EXPECT_EQ(cycles, 3);
}

TEST_F(Worker, ADirectRunWaitsForTheWorkersStep) {
    Event(db());
    THR_tempi worker(*session);
    Gate gate;
    std::atomic<bool> released{false};
    worker.stepHook = [&](bool passings) {
        if (passings)
            gate.pass();
    };
    worker.RequestRefresh();
    gate.waitArrived(1);
    std::atomic<bool> ranWhileHeld{true};
    // RunDirect() blocks until the step is over, so it needs a thread of its own; called here it
    // would wait for a gate that this same thread has to open.
    std::thread direct([&] { worker.RunDirect([&] { ranWhileHeld = !released; }); });
    // Set before the gate opens: a direct run that waited for the step finds it true, and one that
    // did not wait can find it false. ranWhileHeld starts as true, so a run that never happens
    // fails as well.
    released = true;
    gate.release();
    direct.join();
    EXPECT_FALSE(ranWhileHeld);
    ASSERT_TRUE(PumpUntil([&] { return !worker.Active(); }));
}

TEST_F(Worker, AFailingStepIsReportedAndItsPassingsWait) {
    Event(db());
    kvl::LocalSession::Options quick;
    quick.busyTimeoutMs = 50;
    // A second connection that gives up after 50 ms, so the busy error comes quickly.
    kvl::LocalSession impatient(quick);
    THR_tempi worker(impatient);
    QStringList failures;
    QObject::connect(&worker, &THR_tempi::stepFailed, [&](const QString& m) { failures << m; });
    // Another connection holds the write lock: the step fails as busy.
    kvl::Exec(db(), "PRAGMA busy_timeout = 0");
    std::atomic<int> steps{0};
    worker.stepHook = [&](bool) { ++steps; };
    kvl::Transaction hold(db());
    // SQLite allows one writer at a time, and this update takes the write lock until the rollback
    // below.
    kvl::Exec(db(), "UPDATE batt SET note = 'x'");
    worker.RequestRefresh();
    ASSERT_TRUE(PumpUntil([&] { return !worker.Active(); }));
    hold.rollback();
    EXPECT_FALSE(failures.isEmpty());
    // All four passings are still due, so the failed step has lost none. With the lock gone, the
    // next request alone is enough to deal with them.
    EXPECT_EQ(kvl::Value(db(), "SELECT COUNT(*) FROM posto WHERE toSend").toInt(), 4);
    failures.clear();
    worker.RequestRefresh();
    ASSERT_TRUE(PumpUntil([&] { return !worker.Active(); }));
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(kvl::Value(db(), "SELECT COUNT(*) FROM posto WHERE toSend").toInt(), 0);
}

// Turns the result tables into lines of text that can be compared between databases. The laps' own
// keys are left out, as each side makes its own, and the fixed sort order makes the lines
// comparable.
QStringList Rows(const QSqlDatabase& db) {
    QStringList out;
    for (const char* sql :
         {"SELECT idBatt, idNome, giro, tempo, I1, usRx, prog, transp, invalid FROM giri ORDER BY "
          "idBatt, idNome, giro, usRx",
          "SELECT idBatt, idNome, posiz, giri, tempo, meglio, gap, primo FROM gara ORDER BY "
          "idBatt, idNome",
          "SELECT COUNT(*) FROM linkPosto", "SELECT COUNT(*) FROM posto WHERE toSend"}) {
        QSqlQuery q = Exec(db, sql);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join(u'|');
        }
    }
    return out;
}

TEST(StageWorkerRemote, AnEngineServerGivesTheRowsOfALocalRun) {
    kvl::InstallSchemaScripts(kvl::Paths::dataDir());
    // Each name gets a configuration folder and so a database of its own.
    const auto fresh = [](const QString& name) {
        kvl::LocalSession::Options o;
        o.configFolder = QDir(kvl::Paths::configDir()).filePath(name);
        auto s = std::make_shared<kvl::LocalSession>(o);
        kvl::CreateDatabase(*s, kvl::Paths::dataDir());
        return s;
    };
    auto plain = fresh("plain");
    auto served = fresh("served");
    const stagekit::Event ea = stagekit::WriteEvent(plain->database(), 5, 2, 2);
    // The same keys on both sides: the served database is a copy.
    for (const char* t : {"batt", "nomi", "linkTransp"})
        Exec(served->database(), QStringLiteral("DELETE FROM %1").arg(t));
    // With the served file attached, one connection can copy the tables across, keys included. It
    // is detached again before the workers start.
    Exec(plain->database(), QStringLiteral("ATTACH DATABASE :f AS other")
                                .replace(":f", "'" + served->database().databaseName() + "'"));
    for (const char* t : {"batt", "nomi", "linkTransp"})
        Exec(plain->database(),
             QStringLiteral("INSERT INTO other.%1 SELECT * FROM main.%1").arg(t));
    Exec(plain->database(), "DETACH DATABASE other");
    int n = 0;
    for (const stagekit::Passing& p : stagekit::Plan(ea)) {
        // Both sides get the same made-up key for a passing, such as {P000001}. The zeros keep the
        // text order equal to the order of the plan.
        const QString idx = QStringLiteral("{P%1}").arg(++n, 6, 10, QLatin1Char('0'));
        for (const auto& s : {plain, served})
            Exec(s->database(),
                 "INSERT INTO posto (idx, idBatt, idNome, transp, tipo, settore, usRx, toSend) "
                 "VALUES (:i, :b, :n, :t, :tipo, :s, :u, 1)",
                 {{"i", idx},
                  {"b", p.idBatt},
                  {"n", p.idNome},
                  {"t", p.transp},
                  {"tipo", p.tipo},
                  {"s", p.settore},
                  {"u", p.usRx}});
    }
    const kvl::EngineLogin login{"Administrator", "test-secret"};
    kvl::EngineServerOptions so;
    so.address = QHostAddress::LocalHost;
    // Port 0 lets the system choose a free port, so the real one can be asked for only after
    // start().
    so.port = 0;
    so.login = login;
    so.session = served;
    kvl::EngineServer server(so);
    server.start();
    kvl::RemoteSession remote(
        kvl::RemoteSession::forAddress(QString("127.0.0.1:%1").arg(server.serverPort()), login));
    {
        // Both workers end with this block, before the rows are read.
        THR_tempi local(*plain), far(remote);
        local.RequestRefresh();
        far.RequestRefresh();
        ASSERT_TRUE(PumpUntil([&] { return !local.Active() && !far.Active(); }));
    }
    const QStringList mine = Rows(plain->database());
    // 5 x 2 x 2 is 20 laps, so more than 20 lines rules out that two nearly empty dumps pass as
    // equal.
    EXPECT_GT(mine.size(), 20);
    EXPECT_EQ(mine, Rows(served->database()));
}

} // namespace
