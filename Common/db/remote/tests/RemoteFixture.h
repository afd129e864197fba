#pragma once

// A served database for the tests: a SQLite file in the test's KORVALIN_HOME, an engine server on
// 127.0.0.1 with a port of the system's choosing, and helpers to open local and remote sessions.

#include "Common/db/LocalSession.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/RemoteDriver.h"
#include "Common/db/remote/RemoteSession.h"
#include "Common/util/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace kvl::test {

// A local session on "<configuration folder>/<folder>/Korvalin.db".
inline std::shared_ptr<LocalSession> NewLocalSession(const QString& folder,
                                                     int busyTimeoutMs = 10000) {
    LocalSession::Options o;
    o.configFolder = QDir(Paths::configDir()).filePath(folder);
    o.busyTimeoutMs = busyTimeoutMs;
    return std::make_shared<LocalSession>(o);
}

inline EngineLogin TestLogin() {
    return {QStringLiteral("Administrator"), QStringLiteral("test-secret")};
}

class ServedDatabase {
public:
    explicit ServedDatabase(const QString& folder = QStringLiteral("served"),
                            EngineServerOptions options = {}, int busyTimeoutMs = 10000)
        : local_(NewLocalSession(folder, busyTimeoutMs)) {
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        options.login = TestLogin();
        options.session = local_;
        server_ = std::make_unique<EngineServer>(std::move(options));
        server_->start();
    }

    ~ServedDatabase() { server_.reset(); }

    EngineServer& server() { return *server_; }
    LocalSession& local() { return *local_; }
    std::shared_ptr<LocalSession> localShared() { return local_; }
    quint16 port() const { return server_->serverPort(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    QSqlDatabase openRemote(const QString& connectionName,
                            const EngineLogin& login = TestLogin()) const {
        return OpenRemoteDatabase(connectionName, address(), login);
    }
    std::unique_ptr<RemoteSession> remoteSession() const {
        return std::make_unique<RemoteSession>(RemoteSession::forAddress(address(), TestLogin()));
    }

private:
    std::shared_ptr<LocalSession> local_;
    std::unique_ptr<EngineServer> server_;
};

// Removes the named QtSql connections when a test ends, whatever happened in it.
class Connections {
public:
    ~Connections() {
        for (const QString& name : names_) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    const QString& add(const QString& name) {
        names_.append(name);
        return name;
    }

private:
    QStringList names_;
};

} // namespace kvl::test
