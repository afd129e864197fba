#pragma once

// A served database for the tests: a SQLite file in the test's KORVALIN_HOME, an engine server on
// 127.0.0.1 with a port of the system's choosing, and helpers to open local and remote sessions.

#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/RemoteDriver.h"
#include "Common/util/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace kvl::test {

inline QSqlDatabase OpenLocalFile(const QString& path, const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw Error(db.lastError().text());
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    return db;
}

inline EngineLogin TestLogin() {
    return {QStringLiteral("Administrator"), QStringLiteral("test-secret")};
}

class ServedDatabase {
public:
    explicit ServedDatabase(const QString& fileName = QStringLiteral("served.sqlite"),
                            EngineServerOptions options = {})
        : path_(QDir(Paths::configDir()).filePath(fileName)) {
        QDir().mkpath(Paths::configDir());
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        options.login = TestLogin();
        const QString path = path_;
        options.openConnection = [path](const QString& name) { return OpenLocalFile(path, name); };
        server_ = std::make_unique<EngineServer>(std::move(options));
        server_->start();
    }

    ~ServedDatabase() { server_.reset(); }

    EngineServer& server() { return *server_; }
    const QString& path() const { return path_; }
    quint16 port() const { return server_->serverPort(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    QSqlDatabase openRemote(const QString& connectionName,
                            const EngineLogin& login = TestLogin()) const {
        return OpenRemoteDatabase(connectionName, address(), login);
    }

private:
    QString path_;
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
