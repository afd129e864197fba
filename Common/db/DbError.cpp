/*
 * Turns failures reported by QtSql or by a raw SQLite handle into one exception type with a kind
 * and a readable text. Both factories find the kind first and end in the constructor, where
 * compose puts the kind's code in front of the text unless it is already there.
 */
#include "DbError.h"

#include <QSqlError>

#include <sqlite3.h>

namespace kvl {

namespace {

// Busy with "database is locked" gives "#300 database is locked"; a kind without a code leaves the
// message alone.
QString compose(DbError::Kind kind, const QString& message) {
    const QString code = DbError::codeText(kind);
    // A message that crossed a remote session already carries its code.
    if (code.isEmpty() || message.contains(code))
        return message;
    return code + QLatin1Char(' ') + message;
}

} // namespace

DbError::DbError(Kind kind, const QString& message) : Error(compose(kind, message)), kind_(kind) {}

QString DbError::codeText(Kind kind) {
    switch (kind) {
    case Kind::Busy:
        return QStringLiteral("#300");
    case Kind::Constraint:
        return QStringLiteral("#1004");
    default:
        return QString();
    }
}

DbError::Kind DbError::kindOfSqliteCode(int code) {
    // The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff is
    // 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::Busy;
    case SQLITE_CONSTRAINT:
        return Kind::Constraint;
    default:
        return Kind::Other;
    }
}

DbError DbError::fromSql(const QSqlError& error, const QString& context) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    Kind kind = ok ? kindOfSqliteCode(code) : Kind::Other;
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    if (!ok) {
        // Errors that crossed a remote session keep their code in the text.
        if (text.contains(QLatin1String("#300")))
            kind = Kind::Busy;
        else if (text.contains(QLatin1String("#1004")))
            kind = Kind::Constraint;
    }
    if (text.isEmpty())
        text = QStringLiteral("unknown database error");
    return DbError(kind, context.isEmpty() ? text : text + QStringLiteral(" (") + context + QLatin1Char(')'));
}

DbError DbError::fromSqlite(sqlite3* handle, int code, const QString& context) {
    QString text = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(code));
    const int ext = handle ? sqlite3_extended_errcode(handle) : code;
    // The handle reports 0 when its latest call succeeded; the code passed in decides then.
    const Kind kind = kindOfSqliteCode(ext ? ext : code);
    return DbError(kind, context.isEmpty() ? text : text + QStringLiteral(" (") + context + QLatin1Char(')'));
}

} // namespace kvl
