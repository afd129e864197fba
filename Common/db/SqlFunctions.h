#pragma once

// SQL functions that every connection of the engine offers, because the programs' statements use
// them:
//   CURRENT_GUID()  a new GUID, braced and upper case, 38 characters
//   UPPER(x), LOWER(x)  Unicode-aware (SQLite's own only fold ASCII)
//   INITCAP(x)  first letter of every word upper case, the others lower case
// Registered on the raw SQLite handle under the QtSql connection.

#include <QString>
#include <QStringView>

class QSqlDatabase;
struct sqlite3;

namespace kvl {

// A new GUID in the stored form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
QString NewGuid();
// A new GUID in the same form whose text grows with time (48 bits of milliseconds, then a counter
// within the millisecond, then random bits): rows keyed by it go to the end of their indexes
// instead of anywhere in them, so a commit and the checkpoints after it touch a few pages that
// stay the same. For one thread's rows.
QString NewRisingGuid();
// The all-zero GUID that marks sector and speed rows not yet bound to a lap.
QString ZeroGuid();
// True for a text in the stored GUID form.
bool IsGuid(QStringView text);

QString InitCap(const QString& text);

// The raw handle of an open local QSQLITE connection; throws DbError for any other connection.
sqlite3* SqliteHandle(const QSqlDatabase& db);

// Registers the functions above on a raw handle; throws DbError on failure.
void RegisterSqlFunctions(sqlite3* handle);

} // namespace kvl
