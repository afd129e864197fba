#pragma once

// Session on a local SQLite file: "<configuration folder>/<database name>.db".
//
// Every connection is set up alike: WAL journal, a busy time-out, synchronous FULL (a committed
// transaction survives a crash or a power cut), UTF-8, and the engine's SQL functions
// (SqlFunctions.h). Every connection, read-only ones included, runs in SQLite's defensive mode
// without the full-text tokenizer hook and without extension loading.

#include "Session.h"
#include "ThreadConnections.h"

#include <memory>

namespace kvl {

class LocalSession : public Session {
public:
    struct Options {
        QString databaseName = QStringLiteral("Korvalin");
        QString configFolder;      // empty: Paths::configDir()
        int busyTimeoutMs = 10000; // how long a writer waits for another before "#300"
    };

    LocalSession();
    explicit LocalSession(Options options);
    ~LocalSession() override;
    LocalSession(const LocalSession&) = delete;
    LocalSession& operator=(const LocalSession&) = delete;

    QString databaseName() const override { return options_.databaseName; }
    bool isRemote() const override { return false; }
    QSqlDatabase database(const QString& connectionName = QString()) override {
        return connections_.database(connectionName);
    }
    void closeDatabase(const QString& connectionName = QString()) override {
        connections_.close(connectionName);
    }
    void reopenAll() override { connections_.reopenAll(); }
    StoreCatalog& stores() override { return *catalog_; }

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

    QString configFolder() const { return options_.configFolder; }
    QString databaseFile() const;
    // True when the file exists and holds a database made by CreateDatabase.
    bool databaseExists() const;
    LocalStoreCatalog& localStores() { return *catalog_; }

    // Sets up an already open QSQLITE connection as the sessions do (functions, pragmas).
    static void configureConnection(QSqlDatabase& db);
    // Opens a private connection on `file` with the same set-up (for tools and engine work that
    // must not share a thread's connection). The caller removes it with
    // QSqlDatabase::removeDatabase.
    static QSqlDatabase openFile(const QString& file, const QString& connectionName,
                                 int busyTimeoutMs = 10000);

private:
    Options options_;
    std::unique_ptr<LocalStoreCatalog> catalog_;
    ThreadConnections connections_;
};

// A connection of its own on a file (engine work, tools, files of stores), set up as the
// sessions' connections are, or opened read-only without any set-up (looking at a file must not
// change it). Removed when the object goes.
class PrivateConnection {
public:
    explicit PrivateConnection(const QString& file, int busyTimeoutMs = 10000,
                               bool readOnly = false);
    ~PrivateConnection();
    PrivateConnection(const PrivateConnection&) = delete;
    PrivateConnection& operator=(const PrivateConnection&) = delete;
    const QSqlDatabase& db() const { return db_; }

private:
    QString name_;
    QSqlDatabase db_;
};

} // namespace kvl
