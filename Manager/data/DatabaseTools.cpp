/*
 * Looks after the race database as a whole: making, restoring, exporting and importing backups,
 * emptying, repairing, and exchanging tracks as files. Restore and Repair hold a SappPause, close
 * the manager's connection while the database is replaced or repaired, and create the temporary
 * tables again afterwards. Restore also carries some tables and settings of the old database over
 * in memory and keeps a safety copy to fall back on. Track files pass through the exchange store,
 * with a Scratch database to shape them.
 */
#include "DatabaseTools.h"

#include "Manager/data/SappControl.h"
#include "Manager/data/TDataB.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/DbError.h"
#include "Common/db/LocalSession.h"
#include "Common/db/Schema.h"
#include "Common/db/Script.h"
#include "Common/db/Session.h"
#include "Common/db/SettingsTable.h"
#include "Common/util/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <memory>

namespace kvlmanager {

namespace {

// The store for files in passing: the safety copy of a restore and the track files.
const QString ExchangeStore = QStringLiteral("fileIO");
// Taken before a restore, put back when the restore fails; never listed (not in "bk").
const QString SafetyBackup = QStringLiteral("KVL_before_restore");

// Rows of a table held in memory across a restore.
struct TableRows {
    // Each row holds its values in the order of these names.
    QStringList columns;
    QList<QVariantList> rows;
};

// The record is read before the first row, so an empty result still has its column names and
// columnOf works on it.
TableRows readRows(const QSqlDatabase& db, const QString& sql, const QVariantMap& values = {}) {
    QSqlQuery q = kvl::Exec(db, sql, values);
    TableRows t;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        t.columns << r.fieldName(i);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < r.count(); ++i)
            row << q.value(i);
        t.rows << row;
    }
    return t;
}

// Naming the columns lets the target have them in another order or have more of them; a column the
// target lacks makes prepare fail. No transaction is opened here, so a caller that needs all rows
// or none must hold one.
void insertRows(const QSqlDatabase& db, const QString& table, const TableRows& t) {
    if (t.rows.isEmpty())
        return;
    QStringList names, marks;
    for (const QString& c : t.columns) {
        names << kvl::QuoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(kvl::QuoteIdentifier(table), names.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    // Prepared once and run again for each row with new values.
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw kvl::DbError::fromSql(q.lastError(), sql);
    for (const QVariantList& row : t.rows) {
        for (int i = 0; i < row.size(); ++i)
            q.bindValue(i, row[i]);
        if (!q.exec())
            throw kvl::DbError::fromSql(q.lastError(), table);
    }
}

// A setting's blob, or nothing when the key has no row.
struct KeptBlob {
    QString key;
    // Tells a missing key from an empty blob: after the restore the first is deleted from the
    // settings, the second is written back.
    bool present = false;
    QByteArray value;
};

// What a restore keeps from the database it replaces.
struct Survivors {
    TableRows tracks;      // piste
    TableRows trackPoints; // pisteXY
    TableRows transponders;
    TableRows penalties;
    TableRows scales;
    TableRows points;
    QList<KeptBlob> blobs;
};

Survivors readSurvivors(const QSqlDatabase& db) {
    // One read transaction for all tables, so that points and tracks, or scales and their points,
    // come from the same state.
    kvl::Transaction snapshot(db, kvl::Transaction::Read);
    Survivors s;
    s.tracks = readRows(db, QStringLiteral("SELECT * FROM piste"));
    s.trackPoints = readRows(db, QStringLiteral("SELECT * FROM pisteXY"));
    s.transponders = readRows(db, QStringLiteral("SELECT * FROM transp"));
    s.penalties = readRows(db, QStringLiteral("SELECT * FROM impena"));
    s.scales = readRows(db, QStringLiteral("SELECT * FROM impostaPuntiT"));
    s.points = readRows(db, QStringLiteral("SELECT * FROM impostaPunti"));
    for (const char* key : {"stili", "pits"}) {
        KeptBlob b;
        b.key = QLatin1String(key);
        // Asks for the key and not for the value, so a row whose value is NULL still counts as
        // present.
        b.present = !kvl::Value(db, QStringLiteral("SELECT campo FROM imposta WHERE campo = :k"),
                                {{QStringLiteral("k"), b.key}})
                         .isNull();
        b.value = kvl::GetSettingBlob(db, b.key);
        s.blobs << b;
    }
    snapshot.commit();
    return s;
}

// Ignores case, as SQLite does for column names. A missing column throws, so callers can use the
// index without a test.
int columnOf(const TableRows& t, const QString& name) {
    for (int i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw kvl::Error(QStringLiteral("Column %1 missing").arg(name));
}

// Puts what survives a restore into the restored database, in one transaction.
void restoreSurvivors(const QSqlDatabase& db, const Survivors& s, bool keepScales) {
    kvl::Transaction tx(db);
    // Points go before their tracks and come back after them, so no point row stands without its
    // track at any step.
    kvl::Exec(db, QStringLiteral("DELETE FROM pisteXY"));
    kvl::Exec(db, QStringLiteral("DELETE FROM piste"));
    insertRows(db, QStringLiteral("piste"), s.tracks);
    insertRows(db, QStringLiteral("pisteXY"), s.trackPoints);

    // Replaced as a whole: transponders found only in the backup are dropped.
    kvl::Exec(db, QStringLiteral("DELETE FROM transp"));
    insertRows(db, QStringLiteral("transp"), s.transponders);

    // Adds only the scales the backup lacks; one found in both stays as the backup has it. With 1,
    // 2, 3 before the restore and 1, 2 in the backup, 3 is added.
    if (keepScales) {
        const int idx = columnOf(s.scales, QStringLiteral("idx"));
        const int idPunti = columnOf(s.points, QStringLiteral("idPunti"));
        // Ids are compared as text, so a 3 matches whether it was read as a number or as a string.
        QSet<QString> restored;
        QSqlQuery q = kvl::Exec(db, QStringLiteral("SELECT idx FROM impostaPuntiT"));
        while (q.next())
            restored.insert(q.value(0).toString());
        TableRows missing{s.scales.columns, {}};
        QSet<QString> added;
        for (const QVariantList& row : s.scales.rows)
            if (!restored.contains(row[idx].toString())) {
                missing.rows << row;
                added.insert(row[idx].toString());
            }
        // Takes only the points of scales just added: those of a scale the backup already has
        // would otherwise mix with the backup's own.
        TableRows theirPoints{s.points.columns, {}};
        for (const QVariantList& row : s.points.rows)
            if (added.contains(row[idPunti].toString()))
                theirPoints.rows << row;
        insertRows(db, QStringLiteral("impostaPuntiT"), missing);
        insertRows(db, QStringLiteral("impostaPunti"), theirPoints);
    }

    // The current version of a penalty wins over the backup's.
    const int idx = columnOf(s.penalties, QStringLiteral("idx"));
    // Only the ids held in memory are deleted, so penalties found only in the backup stay. Current
    // 1, 2 and restored 2, 5 end as 1, 2, 5, with 2 in its current form.
    for (const QVariantList& row : s.penalties.rows)
        kvl::Exec(db, QStringLiteral("DELETE FROM impena WHERE idx = :idx"),
                  {{QStringLiteral("idx"), row[idx]}});
    insertRows(db, QStringLiteral("impena"), s.penalties);

    // A backup may hold a heat that was in use when it was made; after the restore no heat is
    // marked so.
    kvl::Exec(db, QStringLiteral("UPDATE batt SET inUso = FALSE"));
    for (const KeptBlob& b : s.blobs) {
        if (b.present)
            kvl::SetSettingBlob(db, b.key, b.value);
        else
            kvl::Exec(db, QStringLiteral("DELETE FROM imposta WHERE campo = :k"),
                      {{QStringLiteral("k"), b.key}});
    }
    tx.commit();
}

// A table of a scratch database shaped as the table of the race database.
void createLike(const QSqlDatabase& scratch, const QSqlDatabase& db, const QString& table) {
    QSqlQuery q =
        kvl::Exec(db, QStringLiteral("PRAGMA table_info(%1)").arg(kvl::QuoteIdentifier(table)));
    QStringList columns;
    while (q.next())
        columns << kvl::QuoteIdentifier(q.value(1).toString()) + u' ' + q.value(2).toString();
    if (columns.isEmpty())
        throw kvl::DbError(kvl::DbError::Kind::NotFound,
                           QStringLiteral("Table %1 not found").arg(table));
    kvl::Exec(scratch, QStringLiteral("CREATE TABLE %1 (%2)")
                           .arg(kvl::QuoteIdentifier(table), columns.join(QStringLiteral(", "))));
}

// A database file of its own for shaping exchange files, gone with the object.
class Scratch {
public:
    Scratch() {
        if (!dir_.isValid())
            throw kvl::Error(QStringLiteral("No temporary folder"));
        connection_ =
            std::make_unique<kvl::PrivateConnection>(dir_.filePath(QStringLiteral("scratch.db")));
    }
    const QSqlDatabase& db() const { return connection_->db(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    // Must be declared before connection_: members are destroyed in reverse order, so the
    // connection is closed before the folder with its file is removed.
    QTemporaryDir dir_;
    std::unique_ptr<kvl::PrivateConnection> connection_;
};

} // namespace

// Keeps the Sapp program stopped for the length of a scope, provided MayStopSapp allows it. The
// end of the scope starts it whenever it is not running, after an exception too, so the object has
// to outlive all work on the database.
class DatabaseTools::SappPause {
public:
    explicit SappPause(DatabaseTools& tools) : sapp_(tools.sapp_) {
        if (tools.MayStopSapp())
            sapp_.StopSapp();
    }
    ~SappPause() {
        if (!sapp_.SappRunning())
            sapp_.StartSapp();
    }

private:
    SappControl& sapp_;
};

DatabaseTools::DatabaseTools(TDataB& dataB, SappControl& sapp) : dataB_(dataB), sapp_(sapp) {}

// Asks dataB_ anew at each call and turns an absent session into an error, so callers get a
// reference they need not test.
kvl::Session& DatabaseTools::session() const {
    kvl::Session* s = dataB_.session();
    if (!s)
        throw kvl::Error(QStringLiteral("The database is not open."));
    return *s;
}

// The time is written from year to second in fixed width, so sorting by name sorts by time. Two
// names made within one second are equal, which MakeBackup meets with refuseExistingBackup.
QString DatabaseTools::NewBackupName() const {
    return QStringLiteral("KVL_") + now().toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString DatabaseTools::BackupText(const kvl::BackupInfo& b) {
    if (!b.readable)
        //% "%1 - not a readable backup"
        return qtTrId("tools.unreadable").arg(b.name + kvl::BackupFileExtension());
    return b.created.toString(QStringLiteral("dd/MM/yyyy H:mm:ss")) + QStringLiteral(" - ") +
           b.description;
}

QList<kvl::BackupInfo> DatabaseTools::ListBackups(bool automatic) {
    return session().listBackups(automatic ? AutomaticStore() : ManualStore());
}

kvl::BackupInfo DatabaseTools::MakeBackup(const QString& description) {
    const QString name = NewBackupName();
    session().refuseExistingBackup(ManualStore(), name);
    return session().backupDatabase(ManualStore(), name, description);
}

// False in one case only: the session is remote and databaseOnOtherHost is not set. A local
// session always allows the stop.
bool DatabaseTools::MayStopSapp() const {
    return !(dataB_.sessionIsRemote() && !dataB_.databaseOnOtherHost);
}

void DatabaseTools::Restore(const kvl::BackupInfo& backup, bool keepScales) {
    if (!backup.readable)
        throw kvl::Error(QStringLiteral("%1 is not a readable backup")
                             .arg(backup.name + kvl::BackupFileExtension()));
    // Comes before the pause, so a refused restore does not stop the running program.
    RefuseWhileHeatLoaded(dataB_.database(), TimingProgramMayRun(dataB_));
    SappPause pause(*this);
    kvl::Session& s = session();
    // Has to be read while the old database is still open; it lives in memory until
    // restoreSurvivors writes it.
    const Survivors kept = readSurvivors(dataB_.database());
    //% "Safety copy taken before a restore"
    s.backupDatabase(ExchangeStore, SafetyBackup, qtTrId("tools.safetyBackup"));
    // The safety copy is made before this, so from here on there is always a state to go back to.
    s.closeDatabase(TDataB::ConnectionName());
    try {
        s.restoreDatabase(backup.store, backup.name);
        // The upgrade comes before the survivors because their rows carry the column names of the
        // current tables, which an older backup may lack.
        kvl::UpgradeDatabase(s, dataB_.dataFolder);
        // SQLite drops temporary tables with their connection, so they are created anew for the
        // reopened one.
        kvl::CreateManagerTempTables(dataB_.database());
        restoreSurvivors(dataB_.database(), kept, keepScales);
    } catch (const kvl::Error& e) {
        // Kept before the way back is tried, so the first cause leads the message and a second
        // failure is only added to it.
        QString error = e.message();
        try {
            // Needs no upgrade and no survivors: the copy is of the very database that was open
            // before. It is deleted only once it has been put back, so if that fails the copy
            // remains under the name given in the message.
            s.restoreDatabase(ExchangeStore, SafetyBackup);
            kvl::CreateManagerTempTables(dataB_.database());
            s.deleteBackup(ExchangeStore, SafetyBackup);
        } catch (const kvl::Error& again) {
            error +=
                QStringLiteral("\nThe database could not be put back as it was: %1\nIts copy "
                               "is %2 in the store %3.")
                    .arg(again.message(), SafetyBackup + kvl::BackupFileExtension(), ExchangeStore);
        }
        // The settings in memory are read again on this path as well, to match the database that
        // is now open.
        dataB_.LoadSettings();
        throw kvl::Error(error);
    }
    // Given up only now that the restore, the upgrade and the survivors have all succeeded.
    s.deleteBackup(ExchangeStore, SafetyBackup);
    // Restoring a manual backup empties the automatic store. Restoring an automatic one leaves the
    // others, so another of them can still be chosen.
    if (backup.store == ManualStore())
        s.stores().open(AutomaticStore())->removeAll(QStringLiteral("*"));
    dataB_.LoadSettings();
}

void DatabaseTools::ExportBackup(const kvl::BackupInfo& backup, const QString& target) {
    if (backup.store != ManualStore())
        throw kvl::Error(QStringLiteral("Only manual backups are exported."));
    const QString fileName = backup.name + kvl::BackupFileExtension();
    // Tested before the name is used to reach a file in the store.
    kvl::CheckStoreFileName(fileName);
    // The import takes only files with the extension: a name typed without it gets it.
    const QString file = target.endsWith(kvl::BackupFileExtension(), Qt::CaseInsensitive)
                             ? target
                             : target + kvl::BackupFileExtension();
    session().stores().open(ManualStore())->copyOut(fileName, file);
}

void DatabaseTools::ImportBackupFile(const QString& path) {
    const QFileInfo file(path);
    const QString fileName = file.fileName();
    kvl::CheckStoreFileName(fileName);
    // The length test refuses a file whose whole name is the extension, which would leave a backup
    // without a name.
    if (!fileName.endsWith(kvl::BackupFileExtension(), Qt::CaseInsensitive) ||
        fileName.size() == kvl::BackupFileExtension().size())
        throw kvl::DbError(kvl::DbError::Kind::BadInput,
                           QStringLiteral("%1 is not a backup file (%2)")
                               .arg(fileName, kvl::BackupFileExtension()));
    if (!file.isFile())
        throw kvl::DbError(kvl::DbError::Kind::NotFound,
                           QStringLiteral("%1 does not exist").arg(path));
    // The same name with the store's spelling of the extension.
    const QString stored = fileName.left(fileName.size() - kvl::BackupFileExtension().size()) +
                           kvl::BackupFileExtension();
    // Read where nothing else looks: only a readable race backup reaches the store.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw kvl::Error(QStringLiteral("No temporary folder"));
    kvl::LocalStore check(QStringLiteral("check"), dir.path());
    check.copyIn(path, stored);
    const QList<kvl::BackupInfo> found = kvl::ListBackups(check);
    // The folder held nothing but this copy, so exactly one readable entry is expected; an entry
    // listed as unreadable is refused as well.
    if (found.size() != 1 || !found.first().readable)
        throw kvl::DbError(kvl::DbError::Kind::BadInput,
                           QStringLiteral("%1 is not a readable backup").arg(fileName));
    // Stores the copy that was tested and not the file at `path`, which could have changed in the
    // meantime.
    session().stores().open(ManualStore())->copyIn(check.filePath(stored), stored);
}

void DatabaseTools::DeleteBackup(const kvl::BackupInfo& backup) {
    session().deleteBackup(backup.store, backup.name);
}

ResetOutcome DatabaseTools::EmptyDatabase() {
    // Static, so the lambda can use it without a capture.
    static const char* const texts[] = {"evnTitolo", "evnData", "evnPista",
                                        "evnOrga",   "evnDir1", "evnDir2"};
    ResetOutcome out = ZeroDatabase(dataB_, true, [](const QSqlDatabase& db) {
        for (const char* key : texts)
            kvl::SetSetting(db, QLatin1String(key), QStringLiteral(""));
        kvl::SetSetting(db, QStringLiteral("evnLenPista"), QStringLiteral("0"));
    });
    // The settings in memory are cleared only after the database was emptied, so the two agree
    // when it was not.
    if (out.kind != ResetOutcome::Kind::Done)
        return out;
    ManagerSettings& s = dataB_.settings();
    s.eventTitle.clear();
    s.eventDate.clear();
    s.eventTrack.clear();
    s.eventOrganiser.clear();
    s.eventDirector.clear();
    s.eventTimekeeper.clear();
    s.eventTrackLength = 0;
    dataB_.SetMainCaption();
    // The database is already empty at this point: a failure here is returned in the outcome and
    // undoes nothing done above.
    try {
        S_vuotaBkAuto(session());
    } catch (const kvl::Error& e) {
        out.kind = ResetOutcome::Kind::Failed;
        out.error = e.message();
    }
    return out;
}

kvl::RepairResult DatabaseTools::Repair(const kvl::RepairCallbacks& callbacks) {
    SappPause pause(*this);
    kvl::Session& s = session();
    s.closeDatabase(TDataB::ConnectionName());
    kvl::RepairResult result;
    // The error is held back and not thrown at once, because the sessions must be reopened and the
    // temporary tables created after a failed repair too.
    QString error;
    try {
        result = s.repairDatabase(true, callbacks);
    } catch (const kvl::Error& e) {
        error = e.message();
    }
    s.reopenAll();
    kvl::CreateManagerTempTables(dataB_.database());
    // Thrown only now, when the database can be used again; `pause` then ends as the function is
    // left.
    if (!error.isEmpty())
        throw kvl::Error(error);
    return result;
}

QStringList DatabaseTools::TrackNames() {
    QStringList names;
    QSqlQuery q =
        kvl::Exec(dataB_.database(), QStringLiteral("SELECT nome FROM piste ORDER BY nome, idx"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

void DatabaseTools::ExportTracks(const QStringList& names, const QString& folder) {
    if (names.isEmpty())
        throw kvl::Error(QStringLiteral("No track chosen."));
    const QSqlDatabase db = dataB_.database();
    Scratch scratch;
    createLike(scratch.db(), db, QStringLiteral("piste"));
    createLike(scratch.db(), db, QStringLiteral("pisteXY"));
    {
        // Keeps tracks and points from one state, although each name is read with two queries.
        kvl::Transaction snapshot(db, kvl::Transaction::Read);
        for (const QString& name : names) {
            const QVariantMap v{{QStringLiteral("n"), name}};
            insertRows(scratch.db(), QStringLiteral("piste"),
                       readRows(db, QStringLiteral("SELECT * FROM piste WHERE nome = :n"), v));
            // Points carry only the track's id, so they are found through the name's rows in
            // piste. The order puts each track's points in sequence by prog.
            insertRows(scratch.db(), QStringLiteral("pisteXY"),
                       readRows(db,
                                QStringLiteral("SELECT * FROM pisteXY WHERE idPista IN (SELECT "
                                               "idx FROM piste WHERE nome = :n) ORDER BY "
                                               "idPista, prog"),
                                v));
        }
        snapshot.commit();
    }
    std::unique_ptr<kvl::Store> store = session().stores().open(ExchangeStore);
    // The files are numbered from 1 and the array from 0, hence n - 1 below.
    const QString tables[] = {QStringLiteral("piste"), QStringLiteral("pisteXY")};
    for (int n = 1; n <= 2; ++n) {
        const QString file = scratch.file(TrackStoreFile(n));
        kvl::ExportTableXml(scratch.db(), tables[n - 1], file);
        store->copyIn(file, TrackStoreFile(n));
    }
    // A loop of its own, so nothing is written into the target folder until both tables have been
    // exported and stored.
    for (int n = 1; n <= 2; ++n)
        store->copyOut(TrackStoreFile(n), QDir(folder).filePath(TrackFile(n)));
}

void DatabaseTools::ImportTracks(const QString& folder) {
    const QDir dir(folder);
    // Both files are looked for before anything is copied, so half a pair changes neither the
    // store nor the database.
    for (int n = 1; n <= 2; ++n)
        if (!QFileInfo(dir.filePath(TrackFile(n))).isFile())
            throw kvl::DbError(kvl::DbError::Kind::NotFound,
                               QStringLiteral("%1 is missing in %2").arg(TrackFile(n), folder));
    std::unique_ptr<kvl::Store> store = session().stores().open(ExchangeStore);
    Scratch scratch;
    // Entry 0 stays unused, so that files[n] belongs to track file n.
    QString files[3];
    for (int n = 1; n <= 2; ++n) {
        // The reverse way of the export: into the store, then out to a scratch file, which is what
        // the import reads.
        store->copyIn(dir.filePath(TrackFile(n)), TrackStoreFile(n));
        files[n] = scratch.file(TrackStoreFile(n));
        store->copyOut(TrackStoreFile(n), files[n]);
    }
    const QSqlDatabase db = dataB_.database();
    // The names the file brings.
    createLike(scratch.db(), db, QStringLiteral("piste"));
    // This first import serves only to learn the names; the race database is not changed by it.
    kvl::ImportTable(scratch.db(), QStringLiteral("piste"), files[1], kvl::TableFileFormat::Xml);
    QStringList names;
    QSqlQuery q = kvl::Exec(scratch.db(), QStringLiteral("SELECT DISTINCT nome FROM piste"));
    while (q.next())
        names << q.value(0).toString();

    // Deleting and importing share one transaction, so a file that fails to import does not cost
    // the tracks it was to replace.
    kvl::Transaction tx(db);
    for (const QString& name : std::as_const(names)) {
        const QVariantMap v{{QStringLiteral("n"), name}};
        // Points must go first: they are found through the piste rows that the next statement
        // deletes. With tracks X and Y stored and Y and Z in the file, Y is replaced, Z is added
        // and X is not touched.
        kvl::Exec(db,
                  QStringLiteral("DELETE FROM pisteXY WHERE idPista IN (SELECT idx FROM piste "
                                 "WHERE nome = :n)"),
                  v);
        kvl::Exec(db, QStringLiteral("DELETE FROM piste WHERE nome = :n"), v);
    }
    kvl::ImportTable(db, QStringLiteral("piste"), files[1], kvl::TableFileFormat::Xml);
    kvl::ImportTable(db, QStringLiteral("pisteXY"), files[2], kvl::TableFileFormat::Xml);
    tx.commit();
}

} // namespace kvlmanager
