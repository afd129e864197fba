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
    return IsSecondLoop() ? QStringLiteral("Korvalin Loop2") : QStringLiteral("Korvalin Time");
}

namespace {

QString& programKey() {
    static QString key = QStringLiteral("Time");
    return key;
}

} // namespace

QString TDataB::ProgramKey() {
    return programKey();
}

void TDataB::SetProgramKey(const QString& key) {
    programKey() = key;
}

QString TDataB::ConfigFolderOf(const QString& key) {
    const QString folder = kvl::Registry(key).readString(QStringLiteral("dbconfig")).trimmed();
    return QDir::cleanPath(
        QDir(folder.isEmpty() ? kvl::Paths::configDir() : folder).absolutePath());
}

void TDataB::openSession(const StartUi& ui, const StartOptions& options) {
    kvl::Registry reg(ProgramKey());
    kvl::Registry common;
    auto& s = r_.setup;
    // Decided as the management program and the relay decide, so that all of them work on one
    // database (a port written in the address is used by all of them). The second loop always
    // works on a database of its own.
    const kvl::SessionChoice choice =
        options.secondLoop
            ? kvl::ChooseSession(QString(), false)
            : kvl::ChooseSession(reg.readString(QStringLiteral("dbServer")),
                                 common.readBool(QStringLiteral("abDBServer"), false));
    s.dbServer = choice.dbServer;
    s.abDBServer = choice.remote;
    QString configFolder = reg.readString(QStringLiteral("dbconfig")).trimmed();
    if (configFolder.isEmpty())
        configFolder = kvl::Paths::configDir();
    if (options.secondLoop) {
        // Each restore replaces the whole database: on the main station's own folder it would
        // replace the main station's.
        if (ConfigFolderOf(ProgramKey()) == ConfigFolderOf(QStringLiteral("Time")))
            //% "The second loop's database folder (dbconfig of group Loop2) is the main station's:
            //%1. Set a folder of its own."
            throw kvl::Error(qtTrId("time.loop2SameFolder").arg(configFolder));
        s.addrTime = reg.readString(QStringLiteral("addrTime")).trimmed();
    }
    if (!choice.remote && !QDir().mkpath(configFolder))
        throw kvl::Error(QStringLiteral("Cannot create the folder %1").arg(configFolder));
    session_ = kvl::MakeChosenSession(choice, QStringLiteral("Korvalin"), configFolder);
    if (!choice.remote) {
        // A timing PC started before the management program still gets its database.
        kvl::InstallSchemaScripts(kvl::Paths::dataDir(), true);
        kvl::CreateDatabase(*session_, kvl::Paths::dataDir());
        if (options.hostEngineServer && !options.secondLoop) {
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
        kvl::Registry reg(ProgramKey());
        // The second loop always keeps its link log and never the double-passing log.
        abLogRx = !options.secondLoop && reg.readBool(QStringLiteral("abLogRx"), false);
        noLogL2 = !options.secondLoop && reg.readBool(QStringLiteral("noLogL2"), false);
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
        if (options.secondLoop) {
            // The address a dialog would store is read by nothing here: the reason, then the end.
            if (ui.error)
                ui.error(e.message());
            if (ui.warn)
                ui.warn(qtTrId("time.IDS02"));
            return false;
        }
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
