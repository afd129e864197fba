#include "TDataB.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/DbError.h"
#include "Common/util/Error.h"

namespace kvlmanager {

void TDataB::openSession(const SessionChoice& choice) {
    session_ = kvl::MakeChosenSession(choice, ConnectionName(), dbConfigFolder, busyTimeoutMs_);
    session_->database(ConnectionName()); // connects now, so that a failure ends the start here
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
