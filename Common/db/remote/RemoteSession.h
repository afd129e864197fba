#pragma once

// A session on a database served by an engine server of another PC (or of this one). Queries run
// through the remote driver on a connection per thread, as on a local session; the engine work
// (backups, restores, table files, repair, update files) runs on the server, in its stores.

#include "Common/db/Session.h"
#include "Common/db/ThreadConnections.h"
#include "Common/db/remote/RemoteClient.h"

#include <memory>

namespace kvl {

class RemoteSession : public Session {
public:
    struct Options {
        RemoteOptions server;
        // Longest wait for one engine operation (a backup of a large database, a repair).
        int engineTimeoutMs = 30 * 60 * 1000;
    };

    explicit RemoteSession(Options options);
    ~RemoteSession() override;
    RemoteSession(const RemoteSession&) = delete;
    RemoteSession& operator=(const RemoteSession&) = delete;

    // Options for "host[:port]" (a port given there is used, otherwise 12010).
    static Options forAddress(const QString& address, const EngineLogin& login,
                              const QString& databaseName = QStringLiteral("Korvalin"));

    QString databaseName() const override { return options_.server.database; }
    bool isRemote() const override { return true; }
    QSqlDatabase database(const QString& connectionName = QString()) override {
        return connections_.database(connectionName);
    }
    void closeDatabase(const QString& connectionName = QString()) override {
        connections_.close(connectionName);
    }
    void reopenAll() override { connections_.reopenAll(); }
    StoreCatalog& stores() override;

    BackupInfo backupDatabase(const QString& store, const QString& name,
                              const QString& description) override;
    QList<BackupInfo> listBackups(const QString& store) override;
    void restoreDatabase(const QString& store, const QString& name,
                         bool resetPublished = false) override;
    void deleteBackup(const QString& store, const QString& name) override;
    qint64 exportTable(const QString& table, const QString& store,
                       const QString& fileName) override;
    qint64 importTable(const QString& table, const QString& store, const QString& fileName,
                       TableFileFormat format) override;
    RepairResult repairDatabase(bool repair, const RepairCallbacks& callbacks = {}) override;
    void publishTables(const QStringList& tables) override;
    void unpublishDatabase() override;
    QString saveUpdates(const QString& store, const QString& name,
                        const QStringList& tables = {}) override;
    UpdateLoadReport loadUpdates(const QString& store) override;

    const Options& options() const { return options_; }
    // The connection of the calling thread's default connection, for engine work.
    RemoteClient& client();

private:
    QSqlDatabase open(const QString& qtName);
    remote::WireReader work(const remote::WireWriter& request,
                            const RemoteClient::Progress& progress = {});

    Options options_;
    std::unique_ptr<StoreCatalog> catalog_;
    ThreadConnections connections_;
};

} // namespace kvl
