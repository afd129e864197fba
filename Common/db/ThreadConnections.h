#pragma once

// The QtSql connections a session keeps for its threads: one per thread and connection name,
// opened on first use, opened again after reopenAll() or when found broken, and closed with their
// thread when it ends. A QtSql connection belongs to the thread that opened it, so each is opened,
// used and closed only there (the owner's destructor removes whatever is left).
//
// How a connection is opened (a local file, a database server) is the owner's: it gives the hooks.

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class QThread;

namespace kvl {

class ThreadConnections {
public:
    struct Hooks {
        // Adds a connection named `qtName` and opens it. Throws on failure, leaving nothing
        // behind. Required.
        std::function<QSqlDatabase(const QString& qtName)> open;
        // Whether an open connection still works (not set: being open is enough).
        std::function<bool(const QSqlDatabase&)> usable = {};
        // Opens again, on the same QtSql connection, one that was closed for being out of date or
        // broken; throws on failure (the connection stays known, to be tried again next time).
        // Not set: the connection is removed and a new one is made through `open`.
        std::function<void(QSqlDatabase&)> reopen = {};
    };

    // `id` keeps this owner's QtSql connection names apart from every other's in the process.
    ThreadConnections(QString id, Hooks hooks);
    ~ThreadConnections();
    ThreadConnections(const ThreadConnections&) = delete;
    ThreadConnections& operator=(const ThreadConnections&) = delete;

    // The calling thread's open connection of that name.
    QSqlDatabase database(const QString& connectionName);
    // Closes the calling thread's connection of that name (no-op when it has none).
    void close(const QString& connectionName);
    // Every connection, in every thread, is opened again at its next database() call.
    void reopenAll();

private:
    struct Entry {
        QString qtName;
        QThread* thread = nullptr;
        quint64 generation = 0;
    };
    static QString key(QThread* thread, const QString& connectionName);
    static void remove(const QString& qtName);
    void closeThread(QThread* thread);

    const QString id_;
    const Hooks hooks_;
    QMutex mutex_;
    QHash<QString, Entry> entries_;
    quint64 generation_ = 1;
    QObject guard_; // context of the thread-finished connections
};

} // namespace kvl
