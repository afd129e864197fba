#pragma once

// Session on a local SQLite file: "<configuration folder>/<database name>.db".
//
// Every connection is set up alike: WAL journal, a busy time-out, synchronous FULL (a committed
// transaction survives a crash or a power cut), UTF-8, and the engine's SQL functions
// (SqlFunctions.h).

#include "Session.h"

#include <QHash>
#include <QMutex>
#include <QObject>

#include <memory>

class QThread;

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
    QSqlDatabase database(const QString& connectionName = QString()) override;
    void closeDatabase(const QString& connectionName = QString()) override;
    void reopenAll() override;
    StoreCatalog& stores() override { return *catalog_; }

    QString configFolder() const { return options_.configFolder; }
    QString databaseFile() const;
    // True when the file exists and holds a database made by CreateDatabase.
    bool databaseExists() const;
    LocalStoreCatalog& localStores() { return *catalog_; }

    // Sets up an already open QSQLITE connection as the sessions do (functions, pragmas).
    static void configureConnection(QSqlDatabase& db);
    // Opens a private connection on `file` with the same set-up (for tools and engine work that
    // must not share a thread's connection). The caller removes it with QSqlDatabase::removeDatabase.
    static QSqlDatabase openFile(const QString& file, const QString& connectionName, int busyTimeoutMs = 10000);

private:
    struct Entry {
        QString qtName;
        QThread* thread = nullptr;
        quint64 generation = 0;
    };
    QString key(QThread* thread, const QString& connectionName) const;
    void closeThread(QThread* thread);

    Options options_;
    std::unique_ptr<LocalStoreCatalog> catalog_;
    QString id_;
    mutable QMutex mutex_;
    QHash<QString, Entry> entries_;
    quint64 generation_ = 1;
    QObject guard_; // context of the thread-finished connections
};

} // namespace kvl
