/*
 * Checks a pool that hands out one Qt SQL connection per thread and name, removes a thread's
 * connections when it ends and renews them after reopenAll(). Counted supplies the hooks the pool
 * calls and counts those calls, so the tests can tell a reused connection from a new or reopened
 * one.
 */
#include "Common/db/ThreadConnections.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QThread>

#include <stdexcept>

using namespace kvl;

namespace {

// Connections on private in-memory databases: a table made on one is seen on no other, so a
// reopened connection shows whether it is the same one.
struct Counted {
    int opened = 0;
    int reopened = 0;
    bool broken = false;
    bool failReopen = false;

    // The hooks capture this, so a Counted must outlive the pool that uses them; each test
    // declares it before the pool. Without inPlace, usable and reopen stay empty and the pool has
    // to open anew.
    ThreadConnections::Hooks hooks(bool inPlace) {
        ThreadConnections::Hooks h;
        h.open = [this](const QString& qtName) {
            ++opened;
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtName);
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (!db.open())
                throw std::runtime_error("open");
            return db;
        };
        if (inPlace) {
            h.usable = [this](const QSqlDatabase&) { return !broken; };
            // Counts the attempt before it can fail, and clears broken just on success, so after a
            // failed reopening the connection still reports itself unusable and the next request
            // tries again.
            h.reopen = [this](QSqlDatabase& db) {
                ++reopened;
                if (failReopen || !db.open())
                    throw std::runtime_error("reopen");
                broken = false;
            };
        }
        return h;
    }
};

bool HasTable(const QSqlDatabase& db) {
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT * FROM t"));
}

// Returns void because ASSERT_TRUE leaves the function with a plain return.
void MakeTable(const QSqlDatabase& db) {
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (x)")));
}

TEST(ThreadConnections, OnePerThreadAndNameGoneWhenTheThreadEnds) {
    Counted c;
    ThreadConnections connections(QStringLiteral("tc1"), c.hooks(false));
    const QSqlDatabase main = connections.database(QString());
    EXPECT_EQ(connections.database(QString()).connectionName(), main.connectionName());
    EXPECT_NE(connections.database(QStringLiteral("other")).connectionName(),
              main.connectionName());
    EXPECT_EQ(c.opened, 2);

    QStringList inThread;
    // Both names are recorded while the thread runs. wait() makes sure it has ended, so the list
    // can be read and its connections must already be gone from Qt's registry.
    QThread* t = QThread::create([&] {
        inThread << connections.database(QString()).connectionName()
                 << connections.database(QStringLiteral("other")).connectionName();
    });
    t->start();
    ASSERT_TRUE(t->wait(30000));
    delete t;
    ASSERT_EQ(inThread.size(), 2);
    EXPECT_FALSE(inThread.contains(main.connectionName()));
    for (const QString& name : inThread)
        EXPECT_FALSE(QSqlDatabase::contains(name)) << name.toStdString();
    EXPECT_TRUE(QSqlDatabase::contains(main.connectionName()));

    connections.close(QStringLiteral("other"));
    EXPECT_EQ(QSqlDatabase::connectionNames().filter(QStringLiteral("tc1:")).size(), 1);
}

// Without a reopen hook a connection is made anew after reopenAll(); with one, a broken or out of
// date connection is opened again in place, and one that fails to is tried again next time.
TEST(ThreadConnections, ReopensFreshOrInPlace) {
    {
        Counted c;
        ThreadConnections connections(QStringLiteral("tc2"), c.hooks(false));
        MakeTable(connections.database(QString()));
        EXPECT_TRUE(HasTable(connections.database(QString())));
        connections.reopenAll();
        EXPECT_FALSE(HasTable(connections.database(QString())));
        EXPECT_EQ(c.opened, 2);
    }
    Counted c;
    ThreadConnections connections(QStringLiteral("tc3"), c.hooks(true));
    const QString name = connections.database(QString()).connectionName();
    connections.reopenAll();
    EXPECT_EQ(connections.database(QString()).connectionName(), name);
    c.broken = true;
    c.failReopen = true;
    EXPECT_THROW(connections.database(QString()), std::runtime_error);
    c.failReopen = false;
    EXPECT_TRUE(connections.database(QString()).isOpen());
    EXPECT_EQ(connections.database(QString()).connectionName(), name);
    // Opening in place leaves this at 1 and the name unchanged. The three reopenings are the one
    // after reopenAll(), the one that failed and the retry that succeeded.
    EXPECT_EQ(c.opened, 1);
    EXPECT_EQ(c.reopened, 3);
}

} // namespace
