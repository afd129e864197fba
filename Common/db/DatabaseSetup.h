#pragma once

// Creation and upgrade of a program's database, and the engine-level part of the management
// program's data services that run at every start.
//
// The schema scripts "Korvalin.sql" and "country.sql" live in the data folder
// (Paths::dataDir()); InstallSchemaScripts() puts this build's copies there, and creation and
// upgrade read them from there.

#include "Session.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace kvl {

QString SchemaScriptName();  // "Korvalin.sql"
QString CountryScriptName(); // "country.sql"
QString PostScriptName();    // "KVLPosto.sql", the timing post's own database

// Writes this build's schema scripts into `dataFolder` when missing, and when different unless
// `keepExisting`.
void InstallSchemaScripts(const QString& dataFolder, bool keepExisting = false);
// Reads a script file (UTF-8, at most 16 MiB); throws DbError NotFound / BadInput.
QString ReadScriptFile(const QString& path);

// True when the database holds the engine's tables (it was made by CreateDatabase).
bool DatabaseExists(const QSqlDatabase& db);

struct CreateReport {
    bool created = false;   // the database was created now
    QString exchangeFolder; // folder of the store "fileIO"
};

// Stores first: "posto" (path "posto"; one still on the old path "store" is moved), "bk"
// ("store"), "bkauto" ("bkauto"), "fileIO" ("fileIO"); each only when missing. Then, when the
// database does not exist yet, creates it from the data folder's "Korvalin.sql" and
// "country.sql", in one transaction. `passingMessage` receives "Database creation..." and
// "Creation completed!". A missing script file is an error (a database without tables is of no
// use to anybody). Throws DbError; nothing is half-created.
// `scriptName`: another structure (the post's); its database gets only the store "posto" (path
// "store").
CreateReport CreateDatabase(Session& session, const QString& dataFolder,
                            const std::function<void(const QString&)>& passingMessage = {},
                            const QString& scriptName = SchemaScriptName());

// Brings the structure of the calling thread's database up to date with the data folder's
// "Korvalin.sql" (no script: the structure stays as it is), in one transaction; then, for a
// database whose "nomi" version was below 1.09, runs the data migration (MigrateBelow109).
// Published tables stay published. Returns 1. Throws DbError. With another `scriptName` (the
// post's) only the structure is compared, no migration runs.
int UpgradeDatabase(Session& session, const QString& dataFolder,
                    const QString& scriptName = SchemaScriptName());
// Same on a given connection.
int UpgradeDatabase(const QSqlDatabase& db, const QString& dataFolder,
                    const QString& scriptName = SchemaScriptName());

// Migration of databases below version 1.09, in one transaction: every points-scale id shorter
// than a GUID gets a new GUID (in impostaPuntiT and impostaPunti alike), and every race number
// becomes its trimmed text right-aligned to 4 characters.
void MigrateBelow109(const QSqlDatabase& db);

// The per-connection temporary tables of the management program (class, splitta, stampa1,
// stampaPerm); existing ones are kept.
void CreateManagerTempTables(const QSqlDatabase& db);
// The timing program's temporary table repass.
void CreateTimingTempTables(const QSqlDatabase& db);

} // namespace kvl
