#include "TDataB.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/DbError.h"
#include "Common/db/Schema.h"
#include "Common/util/Error.h"

namespace kvlmanager {

void TDataB::openSession(const SessionChoice& choice) {
    session_ = kvl::MakeChosenSession(choice, ConnectionName(), dbConfigFolder, busyTimeoutMs_);
    session_->database(ConnectionName()); // connects now, so that a failure ends the start here
}

void TDataB::startSecretarySession() {
    // The secretary's desk works only on the track office's database: the common switch
    // abDBServer is not read, and nothing here creates, upgrades or falls back to a local file.
    settings_.dbServer = INI_dati().readString(QStringLiteral("dbServer"));
    const SessionChoice choice = ChooseSession(settings_.dbServer, true);
    if (!choice.remote)
        throw ServerAddressMissing(QStringLiteral("No database server address"));
    settings_.dbServer = choice.dbServer;
    databaseOnOtherHost = choice.databaseOnOtherHost;
    sessionIsRemote_ = true;
    session_ = kvl::MakeChosenSession(choice, ConnectionName(), QString());
    const QSqlDatabase db = session_->database(ConnectionName());
    // A server whose database was never made would leave every page empty; creating it is the
    // track office's job.
    for (const char* table : {"imposta", "nomi", "batt"})
        if (!kvl::IsUserTable(db, QLatin1String(table), nullptr))
            throw kvl::Error(
                QStringLiteral("The database on %1 has no table %2").arg(choice.dbServer, table));
    kvl::CreateManagerTempTables(db);
}

void TDataB::closeSession() {
    if (session_)
        session_->closeDatabase(ConnectionName());
    session_.reset();
}

QSqlDatabase TDataB::database() const {
    return session_ ? session_->database(ConnectionName()) : QSqlDatabase();
}

void TDataB::createDatabase() {
    try {
        kvl::InstallSchemaScripts(dataFolder);
        const kvl::CreateReport report =
            kvl::CreateDatabase(*session_, dataFolder, passingMessage_);
        exchangeFolder = report.exchangeFolder;
    } catch (const kvl::Error& e) {
        // A file that cannot be used (one of another program) ends the start: going on, the
        // upgrade would rebuild its tables.
        const auto* db = dynamic_cast<const kvl::DbError*>(&e);
        if (db && db->kind() == kvl::DbError::Kind::BadInput)
            throw;
        //% "Error in creation table!"
        ShowError(qtTrId("datab.creationError") + u'\n' + e.message());
    }
}

void TDataB::upgradeDatabase() {
    kvl::UpgradeDatabase(*session_, dataFolder);
    kvl::CreateManagerTempTables(database());
}

} // namespace kvlmanager
