#pragma once

// The structure of a database: the engine's own tables, table version numbers, and the
// comparison of a database with the schema script that yields the ordered statements bringing
// the database up to date.
//
// Engine tables (names starting "kvl_", never compared, never exported):
//   kvl_tables(name, version)  version number of each table, written by the schema script; the
//                              version of "nomi" is the version of the whole structure.
// Statements made by the comparison are executed each whole, in order, never split at ";".

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kvl {

// Creates the engine tables when missing.
void EnsureEngineTables(const QSqlDatabase& db);
// Version number of a table, 0 when the database does not record one.
double TableVersion(const QSqlDatabase& db, const QString& table);
// The user tables of a database (no "sqlite_" or "kvl_" table), in creation order.
QStringList UserTables(const QSqlDatabase& db);
// True when `name` is a user table of the database (any letter case); gives its stored spelling.
bool IsUserTable(const QSqlDatabase& db, const QString& name, QString* storedName = nullptr);
// Double-quoted identifier.
QString QuoteIdentifier(const QString& name);
// Single-quoted SQL string literal.
QString QuoteString(const QString& text);

// Statements that turn the structure of `db` into the structure of `reference` (an open database
// holding the wanted structure): new tables and columns are added, tables whose columns or keys
// differ are rebuilt keeping the rows of their common columns, indexes, views and triggers are
// made equal, and the table version numbers are copied. Tables that only `db` has are kept.
QStringList CompareSchema(const QSqlDatabase& db, const QSqlDatabase& reference);
// The same with the reference built from a schema script in a private in-memory database.
QStringList CompareWithScript(const QSqlDatabase& db, const QString& scriptText);

// Restarts the identity of a table so that its next row gets 1 (after the table was emptied).
void RestartIdentity(const QSqlDatabase& db, const QString& table);

} // namespace kvl
