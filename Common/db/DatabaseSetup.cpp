/*
 * Creates a program's database from the SQL scripts in the data folder and later brings its
 * structure up to those scripts. InstallSchemaScripts writes the built-in scripts there and
 * CreateDatabase and UpgradeDatabase read them back, so on an empty folder it has to run before a
 * creation. Both refuse a file holding another program's tables and make their structure changes
 * in one transaction. The temporary tables are separate and belong to a single connection.
 */
#include "DatabaseSetup.h"

#include "CountryFlags.h"

#include "DbError.h"
#include "Schema.h"
#include "Script.h"
#include "SqlFunctions.h"
#include "UpdateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

// Kept outside the namespace because Q_INIT_RESOURCE declares a function, which inside kvl would
// get a name the linker cannot find.
static void initSchemaResources() {
    Q_INIT_RESOURCE(kvl_schema);
}

namespace kvl {

namespace {

constexpr qint64 MaxScriptBytes = 16 * 1024 * 1024;

QString builtInScript(const QString& name) {
    initSchemaResources();
    QFile f(QStringLiteral(":/kvl/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("This build carries no %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

// Looks at the name alone: an existing store keeps its path even when it differs from `path`.
void ensureStore(StoreCatalog& stores, const QString& name, const QString& path) {
    if (!stores.find(name))
        stores.createLocal(name, path);
}

// Every race database records its tables' versions from its creation on. A file with tables but
// without that record belongs to another program: creating or upgrading would rebuild its tables
// and lose what they hold, so it is left as it is.
void refuseForeignFile(const QSqlDatabase& db) {
    if (DatabaseExists(db))
        return;
    const QStringList tables = UserTables(db);
    if (tables.isEmpty())
        return;
    throw DbError(DbError::Kind::BadInput,
                  QStringLiteral("%1 is not a race database: it holds tables of another program "
                                 "(%2), and it is left as it is")
                      .arg(db.databaseName(), tables.mid(0, 5).join(QStringLiteral(", "))));
}

// The stores of the race database, each only when missing.
void ensureRaceStores(StoreCatalog& stores, CreateReport& report) {
    // Settled before "bk" is created on the path "store", because a local "posto" still there
    // would share that folder with the backups. One on any other path, or a remote one, is left
    // alone.
    const auto posto = stores.find(QStringLiteral("posto"));
    if (!posto)
        stores.createLocal(QStringLiteral("posto"), QStringLiteral("posto"));
    else if (!posto->remote && posto->path == QLatin1String("store"))
        stores.alterLocal(QStringLiteral("posto"), QStringLiteral("posto"));
    ensureStore(stores, QStringLiteral("bk"), QStringLiteral("store"));
    ensureStore(stores, QStringLiteral("bkauto"), QStringLiteral("bkauto"));
    ensureStore(stores, QStringLiteral("fileIO"), QStringLiteral("fileIO"));
    const auto store = stores.open(QStringLiteral("fileIO"));
    report.exchangeFolder = store->localFolder();
}

} // namespace

QString SchemaScriptName() {
    return QStringLiteral("Korvalin.sql");
}
QString CountryScriptName() {
    return QStringLiteral("country.sql");
}
QString PostScriptName() {
    return QStringLiteral("KVLPosto.sql");
}

void InstallSchemaScripts(const QString& dataFolder, bool keepExisting) {
    QDir().mkpath(dataFolder);
    for (const QString& name : {SchemaScriptName(), CountryScriptName(), PostScriptName()}) {
        const QByteArray wanted = builtInScript(name).toUtf8();
        const QString path = QDir(dataFolder).filePath(name);
        if (keepExisting && QFileInfo::exists(path))
            continue;
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == wanted)
            continue;
        // QSaveFile writes a temporary file and renames it over the old one in commit(), so a
        // failed write leaves the old script whole. The existing file is closed first, as Windows
        // may refuse to replace it while it is open.
        existing.close();
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(wanted) != wanted.size() || !out.commit())
            throw DbError(DbError::Kind::Other,
                          QStringLiteral("Cannot write %1: %2").arg(path, out.errorString()));
    }
}

QString ReadScriptFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::NotFound,
                      QStringLiteral("Cannot read the script %1: %2").arg(path, f.errorString()));
    if (f.size() > MaxScriptBytes)
        throw DbError(DbError::Kind::BadInput,
                      QStringLiteral("The script %1 is too large").arg(path));
    return QString::fromUtf8(f.read(MaxScriptBytes));
}

// The table kvl_tables stands for a finished database: creation commits its tables together, so a
// failed one leaves no such mark and can be tried again.
bool DatabaseExists(const QSqlDatabase& db) {
    return Value(db,
                 QStringLiteral(
                     "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kvl_tables'"))
        .isValid();
}

CreateReport CreateDatabase(Session& session, const QString& dataFolder,
                            const std::function<void(const QString&)>& passingMessage,
                            const QString& scriptName) {
    CreateReport report;
    StoreCatalog& stores = session.stores();
    if (scriptName != SchemaScriptName())
        ensureStore(stores, QStringLiteral("posto"), QStringLiteral("store"));
    else
        ensureRaceStores(stores, report);
    const QSqlDatabase db = session.database();
    // The stores were handled above this return, so a missing one is added to an existing database
    // too.
    if (DatabaseExists(db))
        return report;
    refuseForeignFile(db);
    if (passingMessage)
        passingMessage(QStringLiteral("Database creation..."));
    // Both scripts are read before the transaction starts, so a missing file ends the creation
    // before any table is made. The country script is needed whatever `scriptName` is.
    const QString schema = ReadScriptFile(QDir(dataFolder).filePath(scriptName));
    const QString countries = ReadScriptFile(QDir(dataFolder).filePath(CountryScriptName()));
    Transaction tx(db);
    EnsureEngineTables(db);
    ExecSqlText(db, schema);
    ExecSqlText(db, countries);
    // This updates rows of the country table, so it has to follow the scripts.
    StoreCountryFlags(db);
    tx.commit();
    report.created = true;
    if (passingMessage)
        passingMessage(QStringLiteral("Creation completed!"));
    return report;
}

int UpgradeDatabase(Session& session, const QString& dataFolder, const QString& scriptName) {
    return UpgradeDatabase(session.database(), dataFolder, scriptName);
}

namespace {

// Replaces short ids, then aligns the race numbers by putting 4 spaces in front and cutting from
// the right. A number 7 becomes 5 characters, of which the last 4 are kept: three spaces and the
// 7. For 12345 max(4, 5) = 5 characters are kept, the whole number.
void migrateBelow109(ScriptRun& s) {
    QStringList oldIds;
    {
        // A GUID in braces has 32 digits, 4 hyphens and 2 braces, 38 characters in all; anything
        // shorter is an old id. The ids are collected and the query ended before the table it
        // reads is updated.
        QSqlQuery q = s.exec(QStringLiteral(
            "SELECT idx FROM impostaPuntiT WHERE idx IS NULL OR length(trim(idx)) < 38"));
        while (q.next())
            oldIds.append(q.value(0).toString());
    }
    for (const QString& old : oldIds) {
        const QString id = NewGuid();
        s.exec(QStringLiteral("UPDATE impostaPunti SET idPunti = :new WHERE idPunti = :old"),
               {{QStringLiteral("new"), id}, {QStringLiteral("old"), old}});
        s.exec(QStringLiteral("UPDATE impostaPuntiT SET idx = :new WHERE idx = :old"),
               {{QStringLiteral("new"), id}, {QStringLiteral("old"), old}});
    }
    // Right-aligned to 4 characters; a longer number is kept whole.
    s.exec(QStringLiteral("UPDATE nomi SET numGara = substr('    ' || trim(numGara), "
                          "-max(4, length(trim(numGara)))) WHERE numGara IS NOT NULL"));
}

} // namespace

int UpgradeDatabase(const QSqlDatabase& db, const QString& dataFolder, const QString& scriptName) {
    refuseForeignFile(db);
    // Read before the statements run, because they can bring new version numbers and would hide
    // that the migration is due. Version 1.08 migrates, 1.10 does not.
    const double version = TableVersion(db, QStringLiteral("nomi"));
    const QString scriptPath = QDir(dataFolder).filePath(scriptName);
    QStringList statements;
    if (QFileInfo::exists(scriptPath))
        statements = CompareWithScript(db, ReadScriptFile(scriptPath));
    const bool migrate = scriptName == SchemaScriptName() && version < 1.09;
    if (statements.isEmpty() && !migrate) {
        // Databases made before the flags were carried get them now.
        StoreCountryFlags(db);
        return 1;
    }
    // Structure and migration commit together: the new version numbers are never recorded
    // without the migration, so a migration that failed runs again at the next start.
    Transaction tx(db);
    if (!statements.isEmpty()) {
        EnsureEngineTables(db);
        ExecStatements(db, statements);
        RefreshPublishing(db); // a rebuilt table lost its capture triggers
    }
    if (migrate) {
        ScriptRun run(db, {});
        try {
            migrateBelow109(run);
        } catch (const DbError& e) {
            throw DbError(e.kind(), QStringLiteral("S_upgrade1_09: ") + e.message());
        }
    }
    // Comes after the statements, which may be what adds the flag columns.
    StoreCountryFlags(db);
    tx.commit();
    return 1;
}

void MigrateBelow109(const QSqlDatabase& db) {
    // Built on the first call and kept. UpgradeDatabase calls migrateBelow109 directly instead, to
    // hold it in the same transaction as the structure.
    static const Script S_upgrade1_09(QStringLiteral("S_upgrade1_09"), migrateBelow109);
    S_upgrade1_09.run(db);
}

// Temporary tables exist for one connection and go when it closes, so a connection that uses them
// needs this call first. Rows already in them stay.
void CreateManagerTempTables(const QSqlDatabase& db) {
    ExecStatements(
        db, {
                QStringLiteral(
                    "CREATE TEMP TABLE IF NOT EXISTS class (idNome INTEGER, prog INTEGER, giri "
                    "INTEGER, "
                    "tempo REAL, meglio REAL, punti REAL, scarto INTEGER, note CHAR(200))"),
                QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS splitta (idNome INTEGER, f1 REAL, "
                               "f2 REAL, f3 REAL, "
                               "t1 REAL, t2 REAL, t3 REAL)"),
                QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS stampa1 (giro INTEGER, posiz "
                               "INTEGER, nGara CHAR(4), "
                               "nome VARCHAR(50))"),
                QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS stampaPerm (orario TIMESTAMP, tipo "
                               "SMALLINT, tempo REAL)"),
            });
}

// As with the tables above, repass has to be made again on a new connection.
void CreateTimingTempTables(const QSqlDatabase& db) {
    Exec(db,
         QStringLiteral(
             "CREATE TEMP TABLE IF NOT EXISTS repass (nDeco INTEGER, transp INTEGER, tempo REAL, "
             "usRx BIGINT)"));
}

} // namespace kvl
