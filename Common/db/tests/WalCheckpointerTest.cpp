#include "Common/db/WalCheckpointer.h"
#include "Common/db/Script.h"
#include "DbFixture.h"

#include <QFileInfo>
#include <QSqlQuery>

using namespace kvl;

class WalCheckpointerTest : public DbFixture {};

TEST_F(WalCheckpointerTest, WriterWithoutOwnCheckpointsKeepsLogBoundedAndLosesNothing) {
    QSqlDatabase writer = db();
    const QString file = writer.databaseName();
    const QString wal = file + QStringLiteral("-wal");
    qint64 largestWal = 0;
    {
        // No round of its own during the test (an hour apart): the test schedules them.
        WalCheckpointer checkpointer(file, 3600 * 1000);
        ASSERT_TRUE(checkpointer.running());
        ASSERT_TRUE(WalCheckpointer::handOver(writer));
        EXPECT_EQ(Value(writer, QStringLiteral("PRAGMA wal_autocheckpoint")).toInt(), 0);

        QSqlQuery ins(writer);
        ASSERT_TRUE(ins.prepare(QStringLiteral(
            "INSERT INTO passaggi (idx, usRx, transp) VALUES (CURRENT_GUID(), :us, :tr)")));
        // Commits one by one, as passings are, across many checkpoint rounds.
        for (int round = 0; round < 20; ++round) {
            for (int i = 0; i < 100; ++i) {
                ins.bindValue(QStringLiteral(":us"), qint64(round * 100 + i));
                ins.bindValue(QStringLiteral(":tr"), 1000 + i);
                ASSERT_TRUE(ins.exec());
            }
            // A round after these commits, as the thread's own schedule makes while the writer
            // goes on; the log restarts at the next commit.
            checkpointer.roundNow();
            largestWal = qMax(largestWal, QFileInfo(wal).size());
        }
        EXPECT_EQ(checkpointer.completed(), 20);
    }
    // The log restarts after every complete checkpoint instead of holding all 2000 commits.
    EXPECT_LT(largestWal, 2000 * 4096);

    PrivateConnection reader(file);
    EXPECT_EQ(Value(reader.db(), QStringLiteral("SELECT COUNT(*) FROM passaggi")).toInt(), 2000);
}

TEST_F(WalCheckpointerTest, UnusableFileOrConnectionIsLeftAlone) {
    WalCheckpointer none(QStringLiteral("/nonexistent-folder/none.db"));
    EXPECT_FALSE(none.running());

    QSqlDatabase memory =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mem"));
    memory.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(memory.open());
    EXPECT_FALSE(WalCheckpointer::handOver(memory));
    memory.close();
    memory = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("mem"));
}
