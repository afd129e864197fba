#include "TDataB.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/LocalSession.h"
#include "Common/db/remote/RemoteSession.h"
#include "Common/util/Error.h"

namespace kvlmanager {

void TDataB::openSession(const SessionChoice& choice) {
    if (choice.remote) {
        kvl::RemoteSession::Options options;
        options.server.host = choice.host.isEmpty() ? choice.ipv4 : choice.host;
        options.server.port = quint16(choice.port);
        options.server.login = kvl::EngineLogin::fromSettings();
        options.server.database = ConnectionName();
        session_ = std::make_unique<kvl::RemoteSession>(options);
    } else {
        kvl::LocalSession::Options options;
        options.databaseName = ConnectionName();
        options.configFolder = dbConfigFolder;
        options.busyTimeoutMs = busyTimeoutMs_;
        session_ = std::make_unique<kvl::LocalSession>(options);
    }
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
        //% "Error in creation table!"
        ShowError(qtTrId("datab.creationError") + u'\n' + e.message());
    }
}

void TDataB::upgradeDatabase() {
    kvl::UpgradeDatabase(*session_, dataFolder);
    kvl::CreateManagerTempTables(database());
}

} // namespace kvlmanager
