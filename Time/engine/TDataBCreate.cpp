// The timing data module's start-up: the engine, the session on the race database and the
// engine server this program hosts for a second-loop station.

#include "TDataB.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/DbError.h"
#include "Common/db/LocalSession.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/RemoteStore.h"
#include "Common/db/remote/SessionChoice.h"
#include "Common/settings/Registry.h"
#include "Common/util/Paths.h"
#include "Common/util/Translation.h"

#include <QDir>

namespace kvltime {

TDataB::~TDataB() {
    db_ = QSqlDatabase();
    if (engineServer_)
        engineServer_->stop();
    engineServer_.reset();
    if (session_)
        session_->closeDatabase(ConnectionName());
    session_.reset();
}

QString TDataB::ConnectionName() {
    return QStringLiteral("Korvalin");
}

QString TDataB::ApplicationTitle() {
    return QStringLiteral("Korvalin Time");
}

void TDataB::openSession(const StartUi& ui, const StartOptions& options) {
    kvl::Registry reg(QStringLiteral("Time"));
    kvl::Registry common;
    auto& s = r_.setup;
    // Decided as the management program and the relay decide, so that all of them work on one
    // database (a port written in the address is used by all of them).
    const kvl::SessionChoice choice =
        kvl::ChooseSession(reg.readString(QStringLiteral("dbServer")),
                           common.readBool(QStringLiteral("abDBServer"), false));
    s.dbServer = choice.dbServer;
    s.abDBServer = choice.remote;
    QString configFolder = reg.readString(QStringLiteral("dbconfig")).trimmed();
    if (configFolder.isEmpty())
        configFolder = kvl::Paths::configDir();
    if (!choice.remote && !QDir().mkpath(configFolder))
        throw kvl::Error(QStringLiteral("Cannot create the folder %1").arg(configFolder));
    session_ = kvl::MakeChosenSession(choice, QStringLiteral("Korvalin"), configFolder);
    if (!choice.remote) {
        // A timing PC started before the management program still gets its database.
        kvl::InstallSchemaScripts(kvl::Paths::dataDir(), true);
        kvl::CreateDatabase(*session_, kvl::Paths::dataDir());
        if (options.hostEngineServer) {
            kvl::EngineServerOptions so;
            so.port = options.engineServerPort;
            so.session = session_;
            engineServer_ = std::make_unique<kvl::EngineServer>(so);
            try {
                engineServer_->start();
            } catch (const kvl::Error& e) {
                // "#505": another program serves the database already; this one goes on as a
                // client of its own file. Any other failure is told, and the start goes on.
                engineServer_.reset();
                if (!e.message().contains(QLatin1String("#505")) && ui.error)
                    ui.error(e.message());
            }
        }
    }
    db_ = session_->database(ConnectionName());
}

bool TDataB::DataBCreate(const StartUi& ui, const StartOptions& options) {
    kvl::RegisterRemoteEngine();

    try {
        openSession(ui, options);
        kvl::Registry reg(QStringLiteral("Time"));
        abLogRx = reg.readBool(QStringLiteral("abLogRx"), false);
        noLogL2 = reg.readBool(QStringLiteral("noLogL2"), false);
        LoadSettings();
        if (r_.setup.language >= kvl::LangItalian && r_.setup.language <= kvl::LangGerman)
            kvl::SetLanguage(r_.setup.language);
        try {
            kvl::CreateTimingTempTables(db_);
        } catch (const kvl::Error&) {
            // Only the replay of raw passings needs it; it is made again when missing.
        }
        return true;
    } catch (const kvl::Error& e) {
        db_ = QSqlDatabase();
        engineServer_.reset();
        session_.reset();
        const QString current =
            kvl::Registry(QStringLiteral("Time")).readString(QStringLiteral("dbServer"));
        const std::optional<QString> address =
            //% "Connection failed!  Insert new DB address"
            ui.ask
                ? ui.ask(qtTrId("time.inputDlg.title"),
                         //% "If empty, will restart with the local configuration"
                         qtTrId("time.inputDlg.prompt") + QLatin1Char('\n') + e.message(), current)
                : std::nullopt;
        if (address) {
            kvl::Registry reg(QStringLiteral("Time"));
            reg.writeString(QStringLiteral("dbServer"), address->trimmed());
            //% "Application will close, please Restart"
            if (ui.warn)
                ui.warn(qtTrId("time.IDS02"));
        } else if (ui.error) {
            //% "Invalid server address, application will close."
            ui.error(qtTrId("time.IDS03"));
        }
        return false;
    }
}

} // namespace kvltime
