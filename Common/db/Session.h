#pragma once

// A session reaches one database of the engine: locally (the SQLite file in this process,
// LocalSession) or through an engine server (the remote layer). Either way a program gets a
// QSqlDatabase for the calling thread and writes its queries once.
//
// Threads: QtSql connections belong to the thread that opened them. database() opens one
// connection per thread and connection name, on first use; a thread that ends has its
// connections closed. reopenAll() (after a restore) makes every thread's connection close and
// reopen at its next database() call.

#include "Store.h"

#include <QSqlDatabase>
#include <QString>

namespace kvl {

class Session {
public:
    virtual ~Session() = default;

    // Name of the database this session opens ("Korvalin", or "KVLPosto" for a timing post).
    virtual QString databaseName() const = 0;
    virtual bool isRemote() const = 0;

    // The calling thread's open connection named `connectionName` (the default connection of the
    // thread when empty). Throws DbError when it cannot be opened.
    virtual QSqlDatabase database(const QString& connectionName = QString()) = 0;
    // Closes the calling thread's connection of that name (no-op when not open).
    virtual void closeDatabase(const QString& connectionName = QString()) = 0;
    // Every connection of the session, in every thread, is closed and reopened at its next use.
    virtual void reopenAll() = 0;

    // The stores of the engine that holds the database.
    virtual StoreCatalog& stores() = 0;
};

} // namespace kvl
