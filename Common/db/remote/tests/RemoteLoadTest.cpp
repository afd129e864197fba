// Load: sixteen remote sessions read and write at once while a local writer times a race on the
// same database. Bounded by counts (and by a deadline that only guards against a hang); nothing may
// be lost, and the latencies are reported, never judged: speed belongs to the benchmarks.

#include "Common/db/remote/tests/RemoteFixture.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <mutex>

using namespace kvl;
using namespace kvl::test;

namespace {

constexpr int kClients = 16;
constexpr int kRoundsPerClient = 40;
constexpr int kPassings = 300;

struct Latencies {
    std::mutex mutex;
    std::map<std::string, std::vector<qint64>> us;

    void add(const std::string& what, qint64 micros) {
        std::lock_guard lock(mutex);
        us[what].push_back(micros);
    }
    void report() {
        for (auto& [what, v] : us) {
            std::sort(v.begin(), v.end());
            const auto at = [&v](double q) { return v[size_t(q * double(v.size() - 1))]; };
            std::cout << "[ load     ] " << what << ": " << v.size() << " ops, median " << at(0.5)
                      << " us, 95% " << at(0.95) << " us, max " << v.back() << " us\n";
        }
    }
};

template <typename F> void Timed(Latencies& l, const std::string& what, F&& work) {
    QElapsedTimer t;
    t.start();
    work();
    l.add(what, t.nsecsElapsed() / 1000);
}

TEST(RemoteLoad, SixteenSessionsAndALocalWriterLoseNothing) {
    ServedDatabase served;
    QSqlDatabase setup = served.local().database();
    Exec(setup, "CREATE TABLE passaggi (id INTEGER PRIMARY KEY, nDeco INTEGER, transp INTEGER,"
                " tempo REAL, usRx BIGINT)");
    Exec(setup, "CREATE TABLE giri (idx TEXT PRIMARY KEY, idBatt TEXT, prog INTEGER,"
                " transp INTEGER, tempo REAL)");
    auto remote = served.remoteSession();
    const QDeadlineTimer deadline(180000);
    Latencies latencies;
    std::atomic<int> failures{0};
    std::mutex errorsMutex;
    QStringList errors;
    auto fail = [&](const QString& what) {
        ++failures;
        std::lock_guard lock(errorsMutex);
        errors << what;
    };

    QList<QThread*> threads;
    // The timing program: one durable insert per passing, as the decoder delivers them.
    threads << QThread::create([&] {
        try {
            QSqlDatabase db = served.local().database("timing");
            for (int i = 0; i < kPassings && !deadline.hasExpired(); ++i) {
                Timed(latencies, "local passing insert", [&] {
                    Exec(db,
                         "INSERT INTO passaggi (nDeco, transp, tempo, usRx) VALUES (1, :t, :s, :u)",
                         {{"t", 100 + i % 30}, {"s", i / 86400.0}, {"u", qlonglong(i) * 1000000}});
                });
            }
        } catch (const Error& e) {
            fail("local writer: " + e.message());
        }
        served.local().closeDatabase("timing");
    });
    for (int c = 0; c < kClients; ++c) {
        threads << QThread::create([&, c] {
            try {
                QSqlDatabase db = remote->database();
                QSqlQuery board(db);
                board.prepare("SELECT transp, tempo FROM passaggi ORDER BY id DESC LIMIT 20");
                for (int r = 0; r < kRoundsPerClient && !deadline.hasExpired(); ++r) {
                    // A management program saving a lap edit, then a board refreshing.
                    Timed(latencies, "remote write transaction", [&] {
                        Transaction t(db);
                        Exec(db, "INSERT INTO giri VALUES (:idx, :b, :p, :t, :s)",
                             {{"idx", QStringLiteral("{%1-%2}").arg(c).arg(r)},
                              {"b", QStringLiteral("{B%1}").arg(c)},
                              {"p", r},
                              {"t", c},
                              {"s", r / 86400.0}});
                        t.commit();
                    });
                    Timed(latencies, "remote read of 20 rows", [&] {
                        if (!board.exec())
                            throw DbError::fromSql(board.lastError());
                        while (board.next()) {
                        }
                    });
                    Timed(latencies, "remote one-row query", [&] {
                        const QVariant n = Value(db, "SELECT COUNT(*) FROM giri WHERE idBatt = :b",
                                                 {{"b", QStringLiteral("{B%1}").arg(c)}});
                        if (n.toInt() != r + 1)
                            throw Error(QStringLiteral("client %1 sees %2 of its %3 laps")
                                            .arg(c)
                                            .arg(n.toInt())
                                            .arg(r + 1));
                    });
                }
            } catch (const Error& e) {
                fail(QStringLiteral("client %1: ").arg(c) + e.message());
            }
        });
    }
    for (QThread* t : threads)
        t->start();
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    ASSERT_FALSE(deadline.hasExpired()) << "the load did not finish in time";
    ASSERT_EQ(failures.load(), 0) << errors.join('\n').toStdString();

    EXPECT_EQ(Value(setup, "SELECT COUNT(*) FROM passaggi").toInt(), kPassings);
    EXPECT_EQ(Value(setup, "SELECT COUNT(*) FROM giri").toInt(), kClients * kRoundsPerClient);
    EXPECT_EQ(Value(setup, "SELECT COUNT(DISTINCT idBatt) FROM giri").toInt(), kClients);
    EXPECT_EQ(Value(setup, "SELECT MAX(usRx) FROM passaggi").toLongLong(),
              qlonglong(kPassings - 1) * 1000000);
    // Every client thread took its session along; the server notices each close on its own time.
    for (int i = 0; i < 500 && served.server().sessionCount() > 0; ++i)
        QThread::msleep(10);
    EXPECT_EQ(served.server().sessionCount(), 0);
    latencies.report();
}

} // namespace
