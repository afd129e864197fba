/*
 * Runs one prepared statement many times, on SQLite's own API when the connection yields a SQLite
 * handle and through QSqlQuery when it does not. The constructor chooses; afterwards a non-null
 * st_ marks the SQLite path for bind and exec. The handle is borrowed, so the object must be
 * destroyed before its connection closes.
 */
#include "BoundStatement.h"

#include "SqlFunctions.h"

#include "Common/util/Error.h"

#include <QSqlError>

#include <sqlite3.h>

namespace kvl {

namespace {

QString QueryError(const QSqlQuery& q) {
    const QSqlError e = q.lastError();
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

} // namespace

BoundStatement::BoundStatement(const QSqlDatabase& db, const QString& sql) {
    try {
        db_ = SqliteHandle(db);
    } catch (const Error&) {
        db_ = nullptr; // not a local file: through QSqlQuery
    }
    if (db_) {
        const QByteArray text = sql.toUtf8();
        prepared_ = sqlite3_prepare_v3(db_, text.constData(), int(text.size()),
                                       SQLITE_PREPARE_PERSISTENT, &st_, nullptr) == SQLITE_OK;
        if (!prepared_)
            error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        return;
    }
    query_ = QSqlQuery(db);
    prepared_ = query_.prepare(sql);
    if (!prepared_)
        error_ = QueryError(query_);
}

BoundStatement::~BoundStatement() {
    sqlite3_finalize(st_);
}

BoundStatement& BoundStatement::bind(int position, int value) {
    return bind(position, qint64(value));
}

// SQLite counts positions from 1 and QSqlQuery from 0, so position 1 is bound as 0 there.
BoundStatement& BoundStatement::bind(int position, qint64 value) {
    if (st_)
        sqlite3_bind_int64(st_, position, value);
    else
        query_.bindValue(position - 1, value);
    return *this;
}

BoundStatement& BoundStatement::bind(int position, double value) {
    if (st_)
        sqlite3_bind_double(st_, position, value);
    else
        query_.bindValue(position - 1, value);
    return *this;
}

BoundStatement& BoundStatement::bind(int position, const QString& value) {
    // The length is in bytes: 3 UTF-16 units give 6. SQLITE_TRANSIENT makes SQLite copy the text,
    // as `value` may be gone before exec().
    if (st_)
        sqlite3_bind_text16(st_, position, value.utf16(), int(value.size() * sizeof(char16_t)),
                            SQLITE_TRANSIENT);
    else
        query_.bindValue(position - 1, value);
    return *this;
}

bool BoundStatement::exec() {
    // Tested before st_, which is null also when SQLite rejected the text.
    if (!prepared_)
        return false;
    if (!st_) {
        if (query_.exec())
            return true;
        error_ = QueryError(query_);
        return false;
    }
    int rc = sqlite3_step(st_);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(st_);
    if (rc != SQLITE_DONE)
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    // Reset readies the statement for the next run and keeps the bound values; the error text is
    // read before it.
    sqlite3_reset(st_);
    return rc == SQLITE_DONE;
}

} // namespace kvl
