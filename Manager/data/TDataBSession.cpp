#include "TDataB.h"

#include "Common/util/Error.h"

#include <QSqlError>

namespace kvlmanager {

void TDataB::openSession(const SessionChoice& choice) {
    if (choice.remote)
        throw kvl::Error(QStringLiteral("Remote database sessions are not available in this build"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName());
    db.setDatabaseName(dbConfigFolder + QStringLiteral("Korvalin.db"));
    if (!db.open())
        throw kvl::Error(db.lastError().text());
    connectionName_ = ConnectionName();
    ownsConnection_ = true;
}

void TDataB::createDatabase() {}
void TDataB::upgradeDatabase() {}

} // namespace kvlmanager
