// Requests a hostile logged-in peer can send, each against a fresh engine server with the default
// limits: how long the request ran beside its time limit, what it ended with, how much the
// process's resident memory grew at its peak, and how long a stop of the server took while it ran.
//
//   build/bench/kvl_dbremote_attack_bench --benchmark_counters_tabular=true

#include "Common/db/Script.h"
#include "Common/db/bench/BenchDatabase.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/RemoteDriver.h"
#include "Common/testmain/PeakMemory.h"
#include "Common/util/Error.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// SQL text rather than the value itself: the engine builds the 8 million characters, so the
// request stays short. Both strings must be defined above the BENCHMARK lines, whose registration
// already builds the list of attacks while the program loads.
const QString a8 = QStringLiteral("printf('%.*c', 8000000, 'a')");
const QString a4 = QStringLiteral("printf('%.*c', 4000000, 'a')");

struct Attack {
    Attack(const char* n, QString s, int count = 1, QStringList first = {})
        : name(n), sql(std::move(s)), sessions(count), before(std::move(first)) {}
    const char* name;
    QString sql;
    int sessions;       // sent at once by this many sessions
    QStringList before; // run first, on the same session
};

// The position in this list is the benchmark's argument, so inserting an entry renumbers the ones
// after it. The search texts end in a 'b' that the searched text of 'a's lacks, so no early match
// cuts the work short. The temporary table asks for 200 values of 16 MB, 3.2 GB in all, and the
// eight columns need 128 MB for a single row, or 512 MB over four sessions.
const std::vector<Attack>& Attacks() {
    static const std::vector<Attack> list = {
        {"instr 8M/4M", QStringLiteral("SELECT instr(%1, %2 || 'b')").arg(a8, a4)},
        {"replace 8M/4M", QStringLiteral("SELECT length(replace(%1, %2 || 'b', 'x'))").arg(a8, a4)},
        {"trim 8M/1M set",
         QStringLiteral("SELECT length(trim(%1, printf('%.*c', 1000000, 'b') || 'a'))").arg(a8)},
        {"printf %.*c 2e9", QStringLiteral("SELECT length(printf('%.*c', 2000000000, 'x'))")},
        {"like 8M/50",
         QStringLiteral("SELECT %1 LIKE '%' || printf('%.*c', 48, 'a') || 'b'").arg(a8)},
        {"glob 8M/50",
         QStringLiteral("SELECT %1 GLOB '*' || printf('%.*c', 48, 'a') || 'b'").arg(a8)},
        {"recursive CTE UNION",
         QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION SELECT x + 1 FROM c) "
                        "SELECT count(*) FROM c")},
        {"temp table of 16 MB values",
         QStringLiteral("INSERT INTO big WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                        "SELECT x + 1 FROM c WHERE x < 200) SELECT randomblob(16000000) FROM c"),
         1,
         {QStringLiteral("CREATE TEMP TABLE big (v BLOB)")}},
        {"randomblob 16 MB x 8 columns",
         QStringLiteral("SELECT randomblob(16000000), randomblob(16000000), "
                        "randomblob(16000000), randomblob(16000000), randomblob(16000000), "
                        "randomblob(16000000), randomblob(16000000), randomblob(16000000)")},
        {"same, 4 sessions at once",
         QStringLiteral("SELECT randomblob(16000000), randomblob(16000000), "
                        "randomblob(16000000), randomblob(16000000), randomblob(16000000), "
                        "randomblob(16000000), randomblob(16000000), randomblob(16000000)"),
         4},
        {"literal of 8M characters",
         QStringLiteral("SELECT length(x) FROM (SELECT '%1' AS x)").arg(QString(8388000, u'x'))},
        {"literal of 32 MiB", QStringLiteral("SELECT length(x) FROM (SELECT '%1' AS x)")
                                  .arg(QString(32 * 1024 * 1024 - 1024, u'x'))},
    };
    return list;
}

struct Outcome {
    qint64 ms = 0;
    QString text;
};

// Runs on the calling thread from connecting to closing, because a Qt database connection may be
// used only on the thread that created it. The session number keeps the connection names of
// parallel runs apart.
Outcome Run(const QString& address, const Attack& a, int session) {
    const QString name = QStringLiteral("attack-%1").arg(session);
    Outcome out;
    {
        // The inner block ends the connection and its query before removeDatabase, which otherwise
        // warns that the connection is still in use.
        QSqlDatabase db = kvl::OpenRemoteDatabase(name, address, {"Administrator", "bench"});
        for (const QString& sql : a.before)
            QSqlQuery(db).exec(sql);
        // Started after connecting and after the preparing statements, so only the attack itself
        // is timed.
        QElapsedTimer t;
        t.start();
        QSqlQuery q(db);
        // A SELECT also has to deliver its first row, so the time includes fetching it; other
        // statements are finished after exec.
        const bool ok = q.exec(a.sql) && (!q.isSelect() || q.next());
        out.ms = t.elapsed();
        out.text = ok ? QStringLiteral("ok: ") + q.value(0).toString().left(20)
                      : q.lastError().text().left(90);
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// Members are destroyed in reverse order, so the server goes before the database it serves.
struct Served {
    kvlbench::BenchDatabase database;
    std::unique_ptr<kvl::EngineServer> server;
    kvl::EngineServerOptions options;

    Served() {
        options.address = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free one, which address() then asks the server for. Limits
        // not set here keep their defaults, which are what is being measured.
        options.port = 0;
        options.session = database.session;
        options.login = {"Administrator", "bench"};
        server = std::make_unique<kvl::EngineServer>(options);
        server->start();
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server->serverPort()); }
};

void BM_Attack(benchmark::State& state) {
    const Attack& a = Attacks()[size_t(state.range(0))];
    for (auto _ : state) {
        Served served;
        kvl::test::ResetResidentPeak();
        // Taken after the server has started, so that the peak below shows only the growth during
        // the attack. Client and server share this process, so the client's copies of requests and
        // replies are included.
        const qint64 before = kvl::test::ResidentBytes();
        std::vector<std::thread> others;
        // Sized before the threads start: each writes only its own element and nothing moves, so
        // no lock is needed.
        std::vector<Outcome> outcomes(size_t(a.sessions));
        // Session 0 runs on this thread, so only the others need one; an attack with one session
        // starts none. `i` is captured by value because the loop goes on changing it.
        for (int i = 1; i < a.sessions; ++i)
            others.emplace_back([&, i] { outcomes[size_t(i)] = Run(served.address(), a, i); });
        outcomes[0] = Run(served.address(), a, 0);
        for (auto& t : others)
            t.join();
        const qint64 peak = kvl::test::ResidentPeakBytes() - before;
        qint64 worst = 0;
        // The slowest session counts: with 900 and 1200 ms the iteration is reported as 1200 ms,
        // handed over as 1.2 seconds.
        for (const Outcome& o : outcomes)
            worst = std::max(worst, o.ms);
        state.SetIterationTime(double(worst) / 1000);
        state.counters["request_ms"] = double(worst);
        state.counters["limit_ms"] = served.options.requestTimeoutMs;
        state.counters["peak_rss_MiB"] = double(peak) / (1024 * 1024);
        state.SetLabel(
            QStringLiteral("%1 | %2").arg(QLatin1String(a.name), outcomes[0].text).toStdString());
    }
}

// The server is stopped while the request runs: how long until it has stopped.
void BM_StopDuringAttack(benchmark::State& state) {
    const Attack& a = Attacks()[size_t(state.range(0))];
    for (auto _ : state) {
        Served served;
        // One session only, whatever number the attack names.
        std::thread client([&] { Run(served.address(), a, 0); });
        QElapsedTimer waited;
        waited.start();
        // Stopping before the request has arrived would measure an idle server. The limit of 60
        // seconds keeps the benchmark from hanging when a request ends between two looks and is
        // never seen.
        while (served.server->requestsUnderWay() == 0 && waited.elapsed() < 60000)
            QThread::msleep(1);
        QElapsedTimer t;
        t.start();
        served.server->stop();
        // Read before the join, so that the client's own clearing up is not counted.
        const qint64 ms = t.elapsed();
        client.join();
        state.SetIterationTime(double(ms) / 1000);
        state.counters["stop_ms"] = double(ms);
        state.SetLabel(a.name);
    }
}

// Gives each attack a run of its own. One iteration is enough, as a request may last as long as
// its time limit, and manual time makes the reported figure the one from SetIterationTime, without
// the server's start and the logins.
void Arguments(benchmark::internal::Benchmark* b) {
    for (size_t i = 0; i < Attacks().size(); ++i)
        b->Arg(int(i));
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Attack)->Apply(Arguments);
BENCHMARK(BM_StopDuringAttack)->Apply(Arguments);

} // namespace
