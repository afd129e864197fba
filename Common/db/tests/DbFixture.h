#pragma once

// A created race database in the test's own KORVALIN_HOME.

#include "Common/db/DatabaseSetup.h"
#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/util/Paths.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

// A sound SQLite file that carries the backup record and whatever `sql` makes, but is no backup of
// a race database.
inline void WriteHollowBackup(const QString& path, const QStringList& sql) {
    kvl::PrivateConnection f(path);
    kvl::Exec(f.db(), "CREATE TABLE kvl_backup_info (name TEXT, description TEXT, created TEXT)");
    kvl::Exec(f.db(),
              "INSERT INTO kvl_backup_info VALUES ('x', 'hollow', '2024-01-01T10:00:00.000')");
    for (const QString& statement : sql)
        kvl::Exec(f.db(), statement);
}

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override {
        kvl::InstallSchemaScripts(kvl::Paths::dataDir());
        session = std::make_unique<kvl::LocalSession>();
        kvl::CreateDatabase(*session, kvl::Paths::dataDir());
    }
    void TearDown() override { session.reset(); }

    QSqlDatabase db() { return session->database(); }

    std::unique_ptr<kvl::LocalSession> session;
};
