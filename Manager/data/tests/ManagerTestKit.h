#pragma once

// Test support of the management program's test folders: KVLSapp faked, and a data module started
// as the program starts it.

#include "Manager/data/SappControl.h"
#include "Manager/data/TDataB.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/util/Paths.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"

#include <QHostAddress>
#include <QSqlQuery>
#include <QStringList>

#include <memory>

namespace kvlmanager::test {

// Records stops and starts instead of ending or starting a process.
class FakeSappControl : public SappControl {
public:
    bool StopSapp() override {
        ++stops;
        const bool was = running;
        running = false;
        return was;
    }
    bool SappRunning() override { return running; }
    void StartSapp() override {
        ++starts;
        running = true;
    }
    int stops = 0;
    int starts = 0;
    bool running = true;
};

// A data module on the test's own database (its KORVALIN_HOME), with English texts; the error
// boxes it would show go to `shown`. Another writer holds it up for 200 ms before "#300".
inline std::unique_ptr<TDataB> StartDataB(QStringList* shown) {
    auto dataB = std::make_unique<TDataB>();
    dataB->SetBusyTimeoutMs(200);
    dataB->SetErrorPresenter([shown](const QString&, const QString& text) { *shown << text; });
    dataB->DataBCreate();
    kvl::SetLanguage(kvl::LangEnglish);
    return dataB;
}

// A competitor's transponders as "transp/prog", in `prog` order.
inline QStringList Transponders(const QSqlDatabase& db, int idNome) {
    QStringList out;
    QSqlQuery q = kvl::Exec(
        db, QStringLiteral("SELECT transp, prog FROM linkTransp WHERE idNome = :id ORDER BY prog"),
        {{QStringLiteral("id"), idNome}});
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    return out;
}

// The database of another PC, served by an engine server on a free port of this machine: the
// database of the folder "server" of the test's KORVALIN_HOME; without tables when not `created`.
class ServedDatabase {
public:
    explicit ServedDatabase(bool created = true) {
        kvl::LocalSession::Options local;
        local.configFolder = kvl::Paths::dataDir() + "/server";
        session = std::make_shared<kvl::LocalSession>(local);
        if (created) {
            kvl::InstallSchemaScripts(kvl::Paths::dataDir());
            kvl::CreateDatabase(*session, kvl::Paths::dataDir());
        }
        kvl::EngineServerOptions options;
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        options.session = session;
        server = std::make_unique<kvl::EngineServer>(options);
        server->start();
    }
    ~ServedDatabase() { server->stop(); }
    ServedDatabase(const ServedDatabase&) = delete;
    ServedDatabase& operator=(const ServedDatabase&) = delete;

    quint16 port() const { return server->serverPort(); }

    std::shared_ptr<kvl::LocalSession> session;
    std::unique_ptr<kvl::EngineServer> server;
};

} // namespace kvlmanager::test
