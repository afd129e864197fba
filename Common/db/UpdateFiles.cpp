/*
 * Logs changes to chosen tables through triggers, packs the changed rows into a SQLite file, and
 * merges such files into another database. Publishing installs triggers that append a table name
 * and a primary key, as a JSON array, to kvl_changes. Saving turns the entries up to a highest seq
 * into rows and deletions in an attached file, copies it to the store, and then drops those
 * entries. Loading takes the store's files in order of creation and applies each in one
 * transaction, together with a record of its id, so a file seen again is skipped.
 */
#include "UpdateFiles.h"

#include "DbError.h"
#include "LocalSession.h"
#include "Schema.h"
#include "Script.h"
#include "SqlFunctions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

namespace kvl {

namespace {

// Written into each update file; LoadUpdates() refuses a file that carries another number.
constexpr int UpdateFormat = 1;
// The SQL texts below also spell this schema name out, so both have to change together.
const QString Attached = QStringLiteral("kvl_upd");

// Can run again at no cost, as each statement does nothing when its object exists. AUTOINCREMENT
// matters: a seq is not reused even after kvl_changes has been emptied, so a change logged after a
// save took its snapshot has a higher seq than that save and is not deleted with it.
void ensureTables(const QSqlDatabase& db) {
    ExecStatements(
        db,
        {
            QStringLiteral("CREATE TABLE IF NOT EXISTS kvl_published (name VARCHAR(128) NOT NULL "
                           "COLLATE NOCASE PRIMARY KEY)"),
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS kvl_changes (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                "tbl VARCHAR(128) NOT NULL, pk TEXT NOT NULL)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS kvl_changes_tbl ON kvl_changes (tbl, seq)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS kvl_applied_updates (id VARCHAR(38) NOT "
                           "NULL PRIMARY KEY, "
                           "file TEXT, applied TIMESTAMP)"),
        });
}

// Looks in the given schema's own sqlite_master, so a table in main does not answer for one in the
// attached file. The name is compared with case.
bool hasTable(const QSqlDatabase& db, const QString& name,
              const QString& schema = QStringLiteral("main")) {
    return Value(db,
                 QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = :n")
                     .arg(QuoteIdentifier(schema)),
                 {{QStringLiteral("n"), name}})
        .isValid();
}

// Returns the column names in table order, and in `keys` the primary key columns in the order of
// the key itself. Field 5 of table_info is the 1-based place in the key, 0 for other columns: a
// table (a, b) with PRIMARY KEY (b, a) gives the keys b, a. Logged JSON keys are read back by
// position, so this order must agree between the logging and the loading database.
QStringList columnsOf(const QSqlDatabase& db, const QString& table,
                      const QString& schema = QStringLiteral("main"), QStringList* keys = nullptr) {
    QStringList cols;
    QList<QPair<int, QString>> pk;
    QSqlQuery q = Exec(db, QStringLiteral("PRAGMA %1.table_info(%2)")
                               .arg(QuoteIdentifier(schema), QuoteIdentifier(table)));
    while (q.next()) {
        cols.append(q.value(1).toString());
        if (q.value(5).toInt() > 0)
            pk.append({q.value(5).toInt(), q.value(1).toString()});
    }
    if (keys) {
        std::sort(pk.begin(), pk.end());
        keys->clear();
        for (const auto& p : pk)
            keys->append(p.second);
    }
    return cols;
}

// Builds the SQL expression that a trigger evaluates into the logged key. For a two-column key
// holding 'A' and 7 the stored text is ["A",7], which keeps text and numbers apart.
QString jsonKey(const QStringList& keys, const QString& row) {
    QStringList parts;
    for (const QString& k : keys)
        parts.append(row + QLatin1Char('.') + QuoteIdentifier(k));
    return QStringLiteral("json_array(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// "t.k1 = json_extract(c.pk, '$[0]') AND ..."
QString keyMatch(const QStringList& keys, const QString& row, const QString& json) {
    QStringList parts;
    // The index is the position in `keys`, the same one jsonKey() wrote. `json` is repeated for
    // each key column, so it may be a column or a named placeholder bound once.
    for (int i = 0; i < keys.size(); ++i)
        parts.append(QStringLiteral("%1.%2 = json_extract(%3, '$[%4]')")
                         .arg(row, QuoteIdentifier(keys[i]), json)
                         .arg(i));
    return parts.join(QStringLiteral(" AND "));
}

// The name depends only on table and event, so installTriggers() can replace, and dropTriggers()
// find, what an earlier call created.
QString triggerName(const QString& table, const char* what) {
    return QuoteIdentifier(QStringLiteral("kvl_pub_%1_%2").arg(table, QLatin1String(what)));
}

// The key columns are written into the trigger text, so the triggers are dropped and created anew
// rather than kept: a changed primary key is then picked up. Without a key a logged change could
// not be traced to its row, so such a table is refused.
void installTriggers(const QSqlDatabase& db, const QString& table) {
    QStringList keys;
    columnsOf(db, table, QStringLiteral("main"), &keys);
    if (keys.isEmpty())
        throw DbError(
            DbError::Kind::BadInput,
            QStringLiteral("Table %1 has no primary key and cannot be published").arg(table));
    const QString t = QuoteIdentifier(table);
    const QString name = QuoteString(table);
    const QString newKey = jsonKey(keys, QStringLiteral("NEW"));
    const QString oldKey = jsonKey(keys, QStringLiteral("OLD"));
    // The update trigger logs the old key, and the new one only when it differs. Changing key 5 to
    // 6 logs [5] and [6]; at the save, 5 has no row and becomes a deletion, while 6 is copied as a
    // row.
    ExecStatements(
        db,
        {
            QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(table, "ins"),
            QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(table, "upd"),
            QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(table, "del"),
            QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN INSERT INTO kvl_changes "
                           "(tbl, pk) VALUES (%3, %4); END")
                .arg(triggerName(table, "ins"), t, name, newKey),
            QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 BEGIN "
                           "INSERT INTO kvl_changes (tbl, pk) VALUES (%3, %4); "
                           "INSERT INTO kvl_changes (tbl, pk) SELECT %3, %5 WHERE %5 <> %4; END")
                .arg(triggerName(table, "upd"), t, name, oldKey, newKey),
            QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN INSERT INTO kvl_changes "
                           "(tbl, pk) VALUES (%3, %4); END")
                .arg(triggerName(table, "del"), t, name, oldKey),
        });
}

void dropTriggers(const QSqlDatabase& db, const QString& table) {
    for (const char* what : {"ins", "upd", "del"})
        Exec(db, QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(table, what));
}

// Attaches a file as kvl_upd for the life of the object.
class Attachment {
public:
    // SQLite creates the file when it does not exist, which is how SaveUpdates() starts a new one.
    Attachment(const QSqlDatabase& db, const QString& file) : db_(db) {
        Exec(db_, QStringLiteral("ATTACH DATABASE :f AS kvl_upd"), {{QStringLiteral("f"), file}});
    }
    // Runs the query directly and ignores its result, so nothing is thrown from a destructor.
    // DETACH fails inside a transaction, so an Attachment has to be declared before the
    // Transaction that uses it and thus outlive it.
    ~Attachment() {
        QSqlQuery q(db_);
        q.exec(QStringLiteral("DETACH DATABASE kvl_upd"));
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

private:
    QSqlDatabase db_;
};

} // namespace

QString UpdateFileExtension() {
    return QStringLiteral(".kvlupd");
}

// The time is written with hyphens because Windows file names cannot hold a colon. The extension
// is left off; SaveUpdates() adds it.
QString NewUpdateFileName() {
    return QStringLiteral("AggL2") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss-zzz"));
}

// The tables share one transaction, committed only after the last of them has passed, so one
// unknown name or missing key keeps the whole list from being published.
void PublishTables(const QSqlDatabase& db, const QStringList& tables) {
    Transaction tx(db);
    ensureTables(db);
    for (const QString& requested : tables) {
        QString table;
        if (!IsUserTable(db, requested, &table))
            throw DbError(DbError::Kind::NotFound,
                          QStringLiteral("Table %1 not found").arg(requested));
        // From here on the name from IsUserTable() is used, not the caller's. The triggers write
        // it into kvl_changes.tbl, which SaveUpdates() compares with case against the published
        // name.
        installTriggers(db, table);
        // Publishing a table again renews its triggers and keeps its single row here.
        Exec(db, QStringLiteral("INSERT OR IGNORE INTO kvl_published (name) VALUES (:n)"),
             {{QStringLiteral("n"), table}});
    }
    tx.commit();
}

QStringList PublishedTables(const QSqlDatabase& db) {
    QStringList out;
    if (!hasTable(db, QStringLiteral("kvl_published")))
        return out;
    QSqlQuery q = Exec(db, QStringLiteral("SELECT name FROM kvl_published ORDER BY name"));
    while (q.next())
        out.append(q.value(0).toString());
    return out;
}

// Creates the tables first so that the deletions below also work in a database that never
// published. Changes not yet saved are forgotten, but kvl_applied_updates stays, so files loaded
// earlier are still recognised.
void UnpublishDatabase(const QSqlDatabase& db) {
    Transaction tx(db);
    ensureTables(db);
    for (const QString& t : PublishedTables(db))
        dropTriggers(db, t);
    Exec(db, QStringLiteral("DELETE FROM kvl_published"));
    Exec(db, QStringLiteral("DELETE FROM kvl_changes"));
    tx.commit();
}

// Fits the triggers to the present tables, for example after one was dropped and created again,
// which takes its triggers along. A published table that no longer exists is struck from the list.
// It opens no transaction of its own.
void RefreshPublishing(const QSqlDatabase& db) {
    for (const QString& t : PublishedTables(db)) {
        QString stored;
        if (IsUserTable(db, t, &stored))
            installTriggers(db, stored);
        else
            Exec(db, QStringLiteral("DELETE FROM kvl_published WHERE name = :n"),
                 {{QStringLiteral("n"), t}});
    }
}

// Counts log entries, not rows: a row updated three times counts as 3, though a save writes it
// once.
qint64 PendingChanges(const QSqlDatabase& db) {
    if (!hasTable(db, QStringLiteral("kvl_changes")))
        return 0;
    return Value(db, QStringLiteral("SELECT count(*) FROM kvl_changes")).toLongLong();
}

// Returns the file name, or an empty string when no table is published or nothing has changed; in
// that case nothing reaches the store.
QString SaveUpdates(const QSqlDatabase& db, Store& store, const QString& name,
                    const QStringList& requested) {
    const QString fileName = name + UpdateFileExtension();
    CheckStoreFileName(fileName);
    QStringList tables;
    const QStringList published = PublishedTables(db);
    if (requested.isEmpty()) {
        tables = published;
    } else {
        // Names match without case, but the published spelling is what goes on, since the queries
        // on kvl_changes.tbl compare exactly.
        for (const QString& r : requested) {
            auto it = std::find_if(published.begin(), published.end(), [&](const QString& p) {
                return p.compare(r, Qt::CaseInsensitive) == 0;
            });
            if (it == published.end())
                throw DbError(DbError::Kind::NotFound,
                              QStringLiteral("Table %1 is not published").arg(r));
            tables.append(*it);
        }
    }
    if (tables.isEmpty())
        return QString();

    QTemporaryDir tmp;
    if (!tmp.isValid())
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("No temporary folder for the update file"));
    const QString file = tmp.filePath(fileName);
    qint64 maxSeq = 0;
    {
        // This block must end before copyIn(): the transaction commits, then the file is detached,
        // and only then is it complete and closed for copying.
        Attachment attach(db, file);
        // Set before the transaction starts, because SQLite does not allow this setting to change
        // inside one.
        Exec(db, QStringLiteral("PRAGMA kvl_upd.synchronous = FULL"));
        // Reads one snapshot of the database and writes only the update file: the writers of the
        // database go on meanwhile.
        Transaction tx(db, Transaction::Read);
        QVariantMap names;
        QStringList placeholders;
        for (int i = 0; i < tables.size(); ++i) {
            names.insert(QStringLiteral("t%1").arg(i), tables[i]);
            placeholders.append(QStringLiteral(":t%1").arg(i));
        }
        // Fixes the upper bound of this save. For two tables the condition reads IN (:t0,:t1).
        // With no matching entry max() is NULL, which becomes 0; real entries start at 1, so 0
        // means there is nothing to save.
        maxSeq = Value(db,
                       QStringLiteral("SELECT max(seq) FROM kvl_changes WHERE tbl IN (%1)")
                           .arg(placeholders.join(QLatin1Char(','))),
                       names)
                     .toLongLong();
        if (maxSeq <= 0)
            return QString();
        Exec(db, QStringLiteral(
                     "CREATE TABLE kvl_upd.kvl_update (id TEXT NOT NULL, created TEXT NOT NULL, "
                     "format INTEGER NOT NULL, source TEXT)"));
        Exec(db, QStringLiteral(
                     "CREATE TABLE kvl_upd.kvl_deleted (tbl TEXT NOT NULL, pk TEXT NOT NULL)"));
        // LoadUpdates() recognises a file by this id and orders files by `created`, compared as
        // text, which the ISO form allows.
        Exec(db,
             QStringLiteral("INSERT INTO kvl_upd.kvl_update (id, created, format, source) VALUES "
                            "(:id, :c, :f, :s)"),
             {{QStringLiteral("id"), NewGuid()},
              {QStringLiteral("c"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs)},
              {QStringLiteral("f"), UpdateFormat},
              {QStringLiteral("s"), db.databaseName()}});
        for (const QString& table : tables) {
            QStringList keys;
            const QStringList cols = columnsOf(db, table, QStringLiteral("main"), &keys);
            QStringList quoted;
            for (const QString& c : cols)
                quoted.append(QuoteIdentifier(c));
            // Columns without a type keep every value exactly as stored.
            Exec(db, QStringLiteral("CREATE TABLE kvl_upd.%1 (%2)")
                         .arg(QuoteIdentifier(table), quoted.join(QStringLiteral(", "))));
            // Each changed key counts once, however often it was logged. The log says only that a
            // row changed; its values come from the table as it is now, so a row inserted and then
            // deleted leaves just a deletion.
            const QString changed = QStringLiteral(
                "(SELECT DISTINCT pk FROM kvl_changes WHERE tbl = :t AND seq <= :m)");
            const QVariantMap v{{QStringLiteral("t"), table}, {QStringLiteral("m"), maxSeq}};
            QStringList rowCols;
            for (const QString& c : cols)
                rowCols.append(QStringLiteral("r.") + QuoteIdentifier(c));
            // Keys that still have a row: its present values go into the file, whether it was
            // inserted or updated.
            Exec(db,
                 QStringLiteral(
                     "INSERT INTO kvl_upd.%1 (%2) SELECT %3 FROM %4 c JOIN main.%1 r ON %5")
                     .arg(QuoteIdentifier(table), quoted.join(QStringLiteral(", ")),
                          rowCols.join(QStringLiteral(", ")), changed,
                          keyMatch(keys, QStringLiteral("r"), QStringLiteral("c.pk"))),
                 v);
            // The same match, negated: keys without a row become deletions, so each changed key
            // ends up in exactly one of the two places.
            Exec(db,
                 QStringLiteral(
                     "INSERT INTO kvl_upd.kvl_deleted (tbl, pk) SELECT :t, c.pk FROM %1 c "
                     "WHERE NOT EXISTS (SELECT 1 FROM main.%2 r WHERE %3)")
                     .arg(changed, QuoteIdentifier(table),
                          keyMatch(keys, QStringLiteral("r"), QStringLiteral("c.pk"))),
                 v);
        }
        tx.commit();
    }
    store.copyIn(file, fileName);
    // The file is safely in the store: forget what it carries. Should this fail, the next save
    // carries the same rows again, which loading takes as harmless repeats.
    QVariantMap v{{QStringLiteral("m"), maxSeq}};
    QStringList placeholders;
    for (int i = 0; i < tables.size(); ++i) {
        v.insert(QStringLiteral("t%1").arg(i), tables[i]);
        placeholders.append(QStringLiteral(":t%1").arg(i));
    }
    Transaction tx(db);
    // With maxSeq 40, a change logged as 41 during the copy stays for the next save, as do the
    // entries of published tables that were not requested.
    Exec(db,
         QStringLiteral("DELETE FROM kvl_changes WHERE seq <= :m AND tbl IN (%1)")
             .arg(placeholders.join(QLatin1Char(','))),
         v);
    tx.commit();
    return fileName;
}

namespace {

// What the first pass of LoadUpdates() learns about one file. It is kept apart from the attachment
// because each file is attached twice: to read its header, and later, in sorted order, to be
// applied.
struct PendingFile {
    QString name;
    QString localCopy;
    QString id;
    QString created;
    // Not empty when the header pass failed; the file is then reported and not applied.
    QString error;
};

// Applies the attached update file in the caller's transaction.
void applyAttached(const QSqlDatabase& db) {
    QStringList updTables;
    {
        // Tables come in the order they were created in the file. Names starting with kvl_ or
        // sqlite_ are bookkeeping, not data.
        QSqlQuery q = Exec(
            db, QStringLiteral(
                    "SELECT name FROM kvl_upd.sqlite_master WHERE type = 'table' ORDER BY rowid"));
        while (q.next()) {
            const QString n = q.value(0).toString();
            if (!n.startsWith(QLatin1String("kvl_")) && !n.startsWith(QLatin1String("sqlite_")))
                updTables.append(n);
        }
    }
    // Deletions first, so a row that moved its unique values elsewhere never collides.
    {
        QSqlQuery q = Exec(db, QStringLiteral("SELECT tbl, pk FROM kvl_upd.kvl_deleted"));
        while (q.next()) {
            QString table;
            if (!IsUserTable(db, q.value(0).toString(), &table))
                throw DbError(DbError::Kind::BadInput,
                              QStringLiteral("unknown table %1").arg(q.value(0).toString()));
            QStringList keys;
            columnsOf(db, table, QStringLiteral("main"), &keys);
            // The single bound :pk serves every key column through json_extract. A key with no row
            // here deletes nothing and is no error, so a repeated deletion does no harm.
            Exec(db,
                 QStringLiteral("DELETE FROM main.%1 WHERE %2")
                     .arg(QuoteIdentifier(table),
                          keyMatch(keys, QStringLiteral("main.") + QuoteIdentifier(table),
                                   QStringLiteral(":pk"))),
                 {{QStringLiteral("pk"), q.value(1)}});
        }
    }
    for (const QString& updTable : updTables) {
        QString table;
        if (!IsUserTable(db, updTable, &table))
            throw DbError(DbError::Kind::BadInput,
                          QStringLiteral("unknown table %1").arg(updTable));
        QStringList keys;
        const QStringList mainCols = columnsOf(db, table, QStringLiteral("main"), &keys);
        const QStringList fileCols = columnsOf(db, updTable, Attached);
        QStringList cols;
        // Keeps the columns both sides have, in this database's spelling. A column unknown here is
        // dropped; one the file lacks keeps its value in existing rows and gets its default in new
        // ones.
        for (const QString& c : fileCols)
            for (const QString& m : mainCols)
                if (m.compare(c, Qt::CaseInsensitive) == 0)
                    cols.append(m);
        // ON CONFLICT below names the whole primary key, so the file has to supply each part of
        // it.
        for (const QString& k : keys)
            if (!cols.contains(k))
                throw DbError(DbError::Kind::BadInput,
                              QStringLiteral("table %1 lacks its key %2").arg(table, k));
        QStringList quoted, sets, keyQuoted;
        for (const QString& c : cols) {
            quoted.append(QuoteIdentifier(c));
            if (!keys.contains(c))
                sets.append(QStringLiteral("%1 = excluded.%1").arg(QuoteIdentifier(c)));
        }
        for (const QString& k : keys)
            keyQuoted.append(QuoteIdentifier(k));
        // When all shared columns belong to the key there is nothing to set, and an existing row
        // is left as it is.
        const QString onConflict =
            sets.isEmpty() ? QStringLiteral("DO NOTHING")
                           : QStringLiteral("DO UPDATE SET ") + sets.join(QStringLiteral(", "));
        // WHERE true is needed: without it SQLite would take the ON after the SELECT for a join
        // condition. Updating in place, rather than replacing the row, keeps the columns the file
        // does not carry.
        Exec(
            db,
            QStringLiteral(
                "INSERT INTO main.%1 (%2) SELECT %2 FROM kvl_upd.%3 WHERE true ON CONFLICT (%4) %5")
                .arg(QuoteIdentifier(table), quoted.join(QStringLiteral(", ")),
                     QuoteIdentifier(updTable), keyQuoted.join(QStringLiteral(", ")), onConflict));
    }
}

} // namespace

// Works in two passes, header check and then application. Each file has its own transaction, and
// an Error lands in report.failed while the remaining files go on.
UpdateLoadReport LoadUpdates(const QSqlDatabase& db, Store& store,
                             const UpdateApplyHook& afterApply) {
    UpdateLoadReport report;
    {
        // Committed ahead of the files, as each of them queries kvl_applied_updates and
        // kvl_changes, even in a database that never published.
        Transaction tx(db);
        ensureTables(db);
        tx.commit();
    }
    QTemporaryDir tmp;
    if (!tmp.isValid())
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("No temporary folder for the update files"));

    // Read every file's header first: the order is the order of creation.
    QList<PendingFile> files;
    for (const StoreFile& f : store.files(QStringLiteral("*") + UpdateFileExtension())) {
        PendingFile p;
        p.name = f.name;
        p.localCopy = tmp.filePath(f.name);
        try {
            store.copyOut(f.name, p.localCopy);
            Attachment attach(db, p.localCopy);
            // quick_check gives the single value "ok" for an intact file; this comes before
            // anything is read from its tables.
            if (Value(db, QStringLiteral("PRAGMA kvl_upd.quick_check")).toString() !=
                QLatin1String("ok"))
                throw DbError(DbError::Kind::BadInput, QStringLiteral("damaged file"));
            if (!hasTable(db, QStringLiteral("kvl_update"), Attached) ||
                !hasTable(db, QStringLiteral("kvl_deleted"), Attached))
                throw DbError(DbError::Kind::BadInput, QStringLiteral("not an update file"));
            // Declared after `attach`, so the query ends first; DETACH fails while a statement
            // still reads the file.
            QSqlQuery q =
                Exec(db, QStringLiteral("SELECT id, created, format FROM kvl_upd.kvl_update"));
            if (!q.next() || q.value(0).toString().isEmpty())
                throw DbError(DbError::Kind::BadInput, QStringLiteral("not an update file"));
            if (q.value(2).toInt() != UpdateFormat)
                throw DbError(
                    DbError::Kind::BadInput,
                    QStringLiteral("unknown update file format %1").arg(q.value(2).toInt()));
            p.id = q.value(0).toString();
            p.created = q.value(1).toString();
        } catch (const Error& e) {
            p.error = e.message();
        }
        files.append(p);
    }
    // When two files carry the same row the one applied last wins, so the newer must come later.
    // Equal times fall back to the name.
    std::stable_sort(files.begin(), files.end(), [](const PendingFile& a, const PendingFile& b) {
        if (a.created != b.created)
            return a.created < b.created;
        return a.name < b.name;
    });

    for (const PendingFile& p : files) {
        if (!p.error.isEmpty()) {
            report.failed.append(p.name + QStringLiteral(": ") + p.error);
            continue;
        }
        try {
            bool already = false;
            {
                Attachment attach(db, p.localCopy);
                Transaction tx(db);
                already =
                    Value(db, QStringLiteral("SELECT 1 FROM kvl_applied_updates WHERE id = :id"),
                          {{QStringLiteral("id"), p.id}})
                        .isValid();
                if (!already) {
                    // Applying rows fires the triggers of tables published here. If the highest
                    // seq was 12 and applying logs 13 to 15, those three are deleted below, while
                    // 12 and lower stay for the next save.
                    const qint64 before =
                        Value(db, QStringLiteral("SELECT coalesce(max(seq), 0) FROM kvl_changes"))
                            .toLongLong();
                    applyAttached(db);
                    // Runs before that cleanup, so what the hook changes in published tables is
                    // not sent on either.
                    if (afterApply)
                        afterApply(db);
                    // What came from another database is not ours to send back.
                    Exec(db, QStringLiteral("DELETE FROM kvl_changes WHERE seq > :b"),
                         {{QStringLiteral("b"), before}});
                    // In the same transaction as the rows, so a file's data and the record of its
                    // id are stored together or not at all.
                    Exec(db,
                         QStringLiteral("INSERT INTO kvl_applied_updates (id, file, applied) "
                                        "VALUES (:id, :f, :a)"),
                         {{QStringLiteral("id"), p.id},
                          {QStringLiteral("f"), p.name},
                          {QStringLiteral("a"),
                           QDateTime::currentDateTime().toString(Qt::ISODateWithMs)}});
                }
                tx.commit();
            }
            (already ? report.skipped : report.applied).append(p.name);
        } catch (const Error& e) {
            report.failed.append(p.name + QStringLiteral(": ") + e.message());
            continue;
        }
        // Reached for applied and skipped files alike. Failed ones have left through `continue`
        // and stay in the store for a later load.
        try {
            store.remove(p.name);
        } catch (const Error&) {
            // Recorded as applied: a later load skips it and tries the deletion again.
        }
    }
    return report;
}

// Gives the id that LoadUpdates() records for the file, so a caller can look for it in
// AppliedUpdateIds().
QString UpdateFileId(const QString& localFile) {
    if (!QFile::exists(localFile))
        throw DbError(DbError::Kind::NotFound, QStringLiteral("%1 not found").arg(localFile));
    PrivateConnection file(localFile, 10000, true);
    if (!hasTable(file.db(), QStringLiteral("kvl_update")))
        throw DbError(DbError::Kind::BadInput,
                      QStringLiteral("%1 is not an update file").arg(localFile));
    const QString id = Value(file.db(), QStringLiteral("SELECT id FROM kvl_update")).toString();
    if (id.isEmpty())
        throw DbError(DbError::Kind::BadInput,
                      QStringLiteral("%1 is not an update file").arg(localFile));
    return id;
}

// Empty for a database without the table; otherwise the ids come in no set order.
QStringList AppliedUpdateIds(const QSqlDatabase& db) {
    QStringList out;
    if (!hasTable(db, QStringLiteral("kvl_applied_updates")))
        return out;
    QSqlQuery q = Exec(db, QStringLiteral("SELECT id FROM kvl_applied_updates"));
    while (q.next())
        out.append(q.value(0).toString());
    return out;
}

} // namespace kvl
