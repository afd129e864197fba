#pragma once

// Failures of the database engine layer. The programs test a few engine codes in the error text
// ("#300": the database is busy or locked by another program; "#1004": a key or constraint was
// violated), so every message of those kinds carries its code.

#include "Common/util/Error.h"

class QSqlError;
class QSqlQuery;
struct sqlite3;

namespace kvl {

class DbError : public Error {
public:
    enum class Kind {
        Busy,       // "#300": busy or locked; trying again later may succeed
        Constraint, // "#1004": key, unique, not-null or check constraint
        NotFound,   // a named table, store, backup or file does not exist
        BadInput,   // a file or value that cannot be used (bad format, unknown column, ...)
        Other,
    };

    DbError(Kind kind, const QString& message);

    Kind kind() const noexcept { return kind_; }

    // "#300" / "#1004" for the kinds that carry a code, else empty.
    static QString codeText(Kind kind);
    // Kind of an SQLite result code (primary or extended).
    static Kind kindOfSqliteCode(int code);

    // From a failed QtSql operation; `context` (e.g. the statement or the script name) is added.
    static DbError fromSql(const QSqlError& error, const QString& context = QString());
    // From a failed call on a raw SQLite handle.
    static DbError fromSqlite(sqlite3* handle, int code, const QString& context = QString());

private:
    Kind kind_;
};

} // namespace kvl
