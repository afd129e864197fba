// Load: sixteen remote sessions read and write at once while a local writer times a race on the
// same database. Bounded by counts (and by a deadline that only guards against a hang); nothing may
// be lost. What it costs is measured in the benchmarks (bench/RemoteRoundTripBench.cpp).

#include "Common/db/remote/tests/RemoteFixture.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"
#include "Common/testmain/WaitUntil.h"

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <mutex>

using namespace kvl;
using namespace kvl::test;

namespace {

constexpr int kClients = 16;
constexpr int kRoundsPerClient = 40;
constexpr int kPassings = 300;

TEST(RemoteLoad, SixteenSessionsAndALocalWriterLoseNothing) {
    ServedDatabase served;
    QSqlDatabase setup = served.local().database();
    Exec(setup, "CREATE TABLE passaggi (id INTEGER PRIMARY KEY, nDeco INTEGER, transp INTEGER,"
                " tempo REAL, usRx BIGINT)");
    Exec(setup, "CREATE TABLE giri (idx TEXT PRIMARY KEY, idBatt TEXT, prog INTEGER,"
                " transp INTEGER, tempo REAL)");
    auto remote = served.remoteSession();
    const QDeadlineTimer deadline(180000);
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
                Exec(db, "INSERT INTO passaggi (nDeco, transp, tempo, usRx) VALUES (1, :t, :s, :u)",
                     {{"t", 100 + i % 30}, {"s", i / 86400.0}, {"u", qlonglong(i) * 1000000}});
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
                    Transaction t(db);
                    Exec(db, "INSERT INTO giri VALUES (:idx, :b, :p, :t, :s)",
                         {{"idx", QStringLiteral("{%1-%2}").arg(c).arg(r)},
                          {"b", QStringLiteral("{B%1}").arg(c)},
                          {"p", r},
                          {"t", c},
                          {"s", r / 86400.0}});
                    t.commit();
                    if (!board.exec())
                        throw DbError::fromSql(board.lastError());
                    while (board.next()) {
                    }
                    const QVariant n = Value(db, "SELECT COUNT(*) FROM giri WHERE idBatt = :b",
                                             {{"b", QStringLiteral("{B%1}").arg(c)}});
                    if (n.toInt() != r + 1)
                        throw Error(QStringLiteral("client %1 sees %2 of its %3 laps")
                                        .arg(c)
                                        .arg(n.toInt())
                                        .arg(r + 1));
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
    EXPECT_TRUE(WaitUntil([&] { return served.server().sessionCount() == 0; }));
}

} // namespace
