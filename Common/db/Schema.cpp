/*
 * Works out the SQL statements that bring a database to the structure of a reference database, and
 * holds helpers for quoting, table lists, version numbers and identities. CompareWithScript builds
 * the reference in memory from a script; CompareSchema reads sqlite_master on both sides, matches
 * objects by name and compares their texts after normalize. A table is created, extended with ADD
 * COLUMN or rebuilt through rebuildStatements. The comparison itself changes nothing: it returns a
 * list that must be run in its order, with drops of views and triggers first and version numbers
 * last.
 */
#include "Schema.h"

#include "DbError.h"
#include "LocalSession.h"
#include "Script.h"
#include "SqlLexer.h"

#include <QAtomicInteger>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace kvl {

namespace {

// Names with these prefixes stay out of table lists and comparisons. That covers kvl_tables,
// SQLite's own tables and the kvl_new_ tables that a rebuild uses for a while.
bool isEngineName(const QString& name) {
    return name.startsWith(QLatin1String("kvl_"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// Text with comments removed, runs of blanks collapsed, and everything outside single-quoted
// strings in upper case with identifier quotes dropped: two texts that SQLite reads alike
// compare equal.
QString normalize(const QString& sql) {
    QString out;
    out.reserve(sql.size());
    bool pendingSpace = false;
    const qsizetype n = sql.size();
    // Writes the single blank owed for a run of blanks or comments, then c. Nothing is owed while
    // out is empty, so leading blanks vanish.
    auto put = [&](QChar c) {
        if (pendingSpace && !out.isEmpty())
            out.append(QLatin1Char(' '));
        pendingSpace = false;
        out.append(c);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        qsizetype end = i;
        // On a hit, end is the last character of the part, so i = end together with the loop's ++i
        // goes on just behind it.
        const sqllex::Part part = sqllex::skip(sql, i, end);
        if (part == sqllex::Part::Comment) {
            pendingSpace = true;
            i = end;
        } else if (part == sqllex::Part::Quoted && c == u'\'') {
            put(c);
            out.append(sql.mid(i + 1, end - i)); // a string literal keeps its letter case
            i = end;
        } else if (part == sqllex::Part::Quoted) {
            // A quoted identifier: the name alone decides.
            put(QChar());
            // The null character was put only to write a pending blank. It is taken off again, and
            // the name follows without its quotes.
            out.chop(1);
            out.append(sql.mid(i + 1, end - i - 1).toUpper());
            i = end;
        } else if (c.isSpace()) {
            pendingSpace = true;
        } else {
            // No blank needed around punctuation.
            if (c == u'(' || c == u')' || c == u',' || c == u';' ||
                (!out.isEmpty() && (out.back() == u'(' || out.back() == u',')))
                pendingSpace = false;
            // With the blanks dropped above, "numeric( 10 , 2 )" becomes "NUMERIC(10,2)".
            put(c.toUpper());
        }
    }
    while (out.endsWith(QLatin1Char(';')))
        out.chop(1);
    return out.trimmed();
}

// Splits `text` at top-level commas (outside parentheses, quotes and comments).
QStringList splitTopLevel(const QString& text) {
    // "id INTEGER, price NUMERIC(10,2)" gives two parts, because the second comma is met at depth
    // 1.
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype end = i;
        if (sqllex::skip(text, i, end) != sqllex::Part::None) {
            i = end;
            continue;
        }
        const QChar c = text.at(i);
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            parts.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // The last part has no comma behind it. Even an empty text yields one empty part, which
    // parseTable passes over.
    parts.append(text.mid(start));
    return parts;
}

// Removes comments, keeping the text otherwise as written.
QString stripComments(const QString& sql) {
    QString out;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        qsizetype end = i;
        switch (sqllex::skip(sql, i, end)) {
        case sqllex::Part::Comment:
            out.append(QLatin1Char(' '));
            i = end;
            break;
        case sqllex::Part::Quoted:
            out.append(sql.mid(i, end - i + 1));
            i = end;
            break;
        case sqllex::Part::None:
            out.append(sql.at(i));
        }
    }
    return out;
}

// The size test keeps a lone quote character from counting as both ends of a pair. A name without
// quotes is only trimmed.
QString unquote(QString name) {
    name = name.trimmed();
    if (name.size() >= 2 && ((name.front() == u'"' && name.back() == u'"') ||
                             (name.front() == u'`' && name.back() == u'`') ||
                             (name.front() == u'[' && name.back() == u']')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// One column of a CREATE TABLE text. norm leaves out the name, so a different letter case in the
// name alone is no difference, while rawDef can be put behind ADD COLUMN as it stands.
struct Column {
    QString name;
    QString rawDef; // as written, comments removed
    QString norm;   // normalized definition without the name
};

// A CREATE TABLE text taken apart. CompareSchema compares options, constraints and the norm of
// each column; body is what a rebuild puts into its new CREATE TABLE.
struct TableDef {
    QString name;
    QString sql;
    QString body;    // text between the outer parentheses
    QString options; // after the closing parenthesis (WITHOUT ROWID, STRICT)
    QList<Column> columns;
    QStringList constraints; // normalized table constraints, sorted
    bool autoincrement = false;

    // Finds a column whatever its letter case, or returns null. The pointer leads into columns and
    // holds only while that list is unchanged.
    const Column* column(const QString& n) const {
        for (const Column& c : columns)
            if (c.name.compare(n, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
};

// Takes the first opening parenthesis and its partner as the table body, then sorts the body's
// top-level parts into columns and table constraints. It returns nothing when either parenthesis
// is missing, and CompareSchema turns that into an error.
std::optional<TableDef> parseTable(const QString& name, const QString& sql) {
    // Comments go first, because the plain indexOf below would also find a parenthesis inside one.
    const QString clean = stripComments(sql);
    const qsizetype open = clean.indexOf(QLatin1Char('('));
    if (open < 0)
        return std::nullopt;
    int depth = 0;
    qsizetype close = -1;
    for (qsizetype i = open; i < clean.size(); ++i) {
        qsizetype end = i;
        if (sqllex::skip(clean, i, end) != sqllex::Part::None) {
            i = end;
            continue;
        }
        const QChar c = clean.at(i);
        if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close < 0)
        return std::nullopt;
    TableDef t;
    t.name = name;
    t.sql = sql;
    t.body = clean.mid(open + 1, close - open - 1);
    t.options = normalize(clean.mid(close + 1));
    static const QStringList constraintWords = {QStringLiteral("CONSTRAINT"),
                                                QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
                                                QStringLiteral("CHECK"), QStringLiteral("FOREIGN")};
    for (const QString& part : splitTopLevel(t.body)) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Cut at the first blank or parenthesis, so "UNIQUE(a, b)" gives UNIQUE and is taken as a
        // constraint. A column named "Check" in quotes keeps its quote here and does not match.
        const QString first =
            trimmed.section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0).toUpper();
        if (constraintWords.contains(first)) {
            t.constraints.append(normalize(trimmed));
            continue;
        }
        Column col;
        // The name is the first token, possibly quoted.
        qsizetype end = 0;
        const QChar q = trimmed.front();
        if (q == u'"' || q == u'`' || q == u'[') {
            const QChar closeQ = q == u'[' ? QChar(u']') : q;
            end = trimmed.indexOf(closeQ, 1) + 1;
        } else {
            while (end < trimmed.size() && !trimmed.at(end).isSpace())
                ++end;
        }
        col.name = unquote(trimmed.left(end));
        col.rawDef = trimmed;
        col.norm = normalize(trimmed.mid(end));
        if (col.norm.contains(QLatin1String("AUTOINCREMENT")))
            t.autoincrement = true;
        t.columns.append(col);
    }
    // Sorted, so that constraints written in another order are no difference.
    t.constraints.sort();
    return t;
}

// One row of sqlite_master. For an index or trigger, table is the table it belongs to.
struct Object {
    QString type;
    QString name;
    QString table;
    QString sql;
};

// Indexes that SQLite makes itself for PRIMARY KEY and UNIQUE have no SQL text and are left out;
// they come with the table definition. The rowid order carries over into the generated statements.
QList<Object> objects(const QSqlDatabase& db) {
    QList<Object> out;
    QSqlQuery q = Exec(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                          "WHERE sql IS NOT NULL ORDER BY rowid"));
    while (q.next()) {
        Object o{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                 q.value(3).toString()};
        // The table is tested as well, so that an index or trigger on an engine table is left out
        // whatever its own name is.
        if (isEngineName(o.name) || isEngineName(o.table))
            continue;
        out.append(o);
    }
    return out;
}

// The pointer leads into list, so the list must outlive it and stay unchanged. Names match without
// regard to letter case, as they do in SQLite.
const Object* findObject(const QList<Object>& list, const QString& type, const QString& name) {
    for (const Object& o : list)
        if (o.type == type && o.name.compare(name, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

// A column ADD COLUMN can add: no key, a constant default, NOT NULL only with a non-null default.
bool addable(const Column& c) {
    const QString d = c.norm;
    if (d.contains(QLatin1String("PRIMARY KEY")) || d.contains(QLatin1String("UNIQUE")) ||
        d.contains(QLatin1String("GENERATED")) || d.contains(QLatin1String(" AS(")) ||
        d.contains(QLatin1String("REFERENCES")))
        return false;
    // "INTEGER NOT NULL DEFAULT 0" leaves the rest "0" and can be added. "TEXT DEFAULT
    // CURRENT_TIMESTAMP" cannot, because SQLite refuses a default that is not constant when it
    // adds a column; such a table is rebuilt.
    const qsizetype def = d.indexOf(QLatin1String("DEFAULT"));
    if (def >= 0) {
        const QString rest = d.mid(def + 7).trimmed();
        if (rest.startsWith(QLatin1Char('(')) || rest.startsWith(QLatin1String("CURRENT_")))
            return false;
        if (d.contains(QLatin1String("NOT NULL")) && rest.startsWith(QLatin1String("NULL")))
            return false;
    } else if (d.contains(QLatin1String("NOT NULL"))) {
        return false;
    }
    return true;
}

// Default expressions of the NOT NULL columns of a table (lower-case name -> expression).
QHash<QString, QString> notNullDefaults(const QSqlDatabase& db, const QString& table) {
    QHash<QString, QString> out;
    QSqlQuery q = Exec(db, QStringLiteral("PRAGMA table_info(%1)").arg(QuoteIdentifier(table)));
    while (q.next())
        if (q.value(3).toInt() != 0 && !q.value(4).isNull())
            out.insert(q.value(1).toString().toLower(), q.value(4).toString());
    return out;
}

// Returns the statements that replace a table by a new one with the wanted definition: create it
// under a temporary name, copy the rows, carry over the identity, drop the old table, rename,
// create the indexes. Each step needs the ones before it, so the order must be kept.
QStringList rebuildStatements(const TableDef& have, const TableDef& want,
                              const QList<Object>& wantIndexes,
                              const QHash<QString, QString>& wantDefaults) {
    QStringList out;
    const QString tmp = QStringLiteral("kvl_new_") + want.name;
    // The wanted definition under the temporary name.
    const QString createSql =
        QStringLiteral("CREATE TABLE ") + QuoteIdentifier(tmp) + QStringLiteral(" (") + want.body +
        QLatin1Char(')') + (want.options.isEmpty() ? QString() : QLatin1Char(' ') + want.options);
    out.append(createSql);
    QStringList common;
    QStringList values;
    for (const Column& c : want.columns) {
        // A column that only the wanted table has is left out of the copy and takes its default.
        // One that only the old table has is not copied, and its data goes with the old table.
        if (!have.column(c.name))
            continue;
        common.append(QuoteIdentifier(c.name));
        // An older table may hold NULL where the column is now NOT NULL: such a row takes the
        // column's default instead of stopping the upgrade.
        const auto def = wantDefaults.constFind(c.name.toLower());
        // A column qty that is NOT NULL DEFAULT 0 is read as coalesce("qty", (0)), so a stored
        // NULL arrives as 0.
        values.append(
            def == wantDefaults.constEnd()
                ? QuoteIdentifier(c.name)
                : QStringLiteral("coalesce(%1, (%2))").arg(QuoteIdentifier(c.name), *def));
    }
    // Without a common column there is nothing to copy, and the new table starts empty.
    if (!common.isEmpty()) {
        out.append(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                       .arg(QuoteIdentifier(tmp), common.join(QStringLiteral(", ")),
                            values.join(QStringLiteral(", ")), QuoteIdentifier(have.name)));
    }
    // The copy has set the new table's counter to the largest id it copied. If id 10 was deleted
    // and 9 is the largest left, that is 9; with the old counter of 10 taken over, the next id is
    // 11. This must come before DROP TABLE, which removes the old table's counter.
    if (want.autoincrement && have.autoincrement) {
        // Keep the identity where it was, so that no id of a deleted row comes back.
        out.append(
            QStringLiteral("DELETE FROM sqlite_sequence WHERE name = %1").arg(QuoteString(tmp)));
        out.append(
            QStringLiteral(
                "INSERT INTO sqlite_sequence (name, seq) SELECT %1, seq FROM sqlite_sequence "
                "WHERE name = %2")
                .arg(QuoteString(tmp), QuoteString(have.name)));
    }
    out.append(QStringLiteral("DROP TABLE ") + QuoteIdentifier(have.name));
    out.append(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                   .arg(QuoteIdentifier(tmp), QuoteIdentifier(want.name)));
    // The index texts name the final table, so they follow the rename. The old table's indexes
    // went with it, which leaves their names free.
    for (const Object& idx : wantIndexes)
        out.append(idx.sql);
    return out;
}

} // namespace

// Doubles the quotes inside, so a"b becomes "a""b" and any name stays one identifier.
QString QuoteIdentifier(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Doubles the apostrophes inside: it's becomes 'it''s'. Used where the statement is returned as
// text and no value can be bound.
QString QuoteString(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// The key ignores letter case, so a table has one version row however its name is written, and
// INSERT OR REPLACE hits that row.
void EnsureEngineTables(const QSqlDatabase& db) {
    Exec(db, QStringLiteral(
                 "CREATE TABLE IF NOT EXISTS kvl_tables ("
                 "name VARCHAR(128) NOT NULL COLLATE NOCASE PRIMARY KEY, version REAL NOT NULL)"));
}

// Gives 0.0 for a table without a version row, and also when kvl_tables itself does not exist;
// that is tested first because selecting from a missing table fails.
double TableVersion(const QSqlDatabase& db, const QString& table) {
    if (!Value(db, QStringLiteral(
                       "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kvl_tables'"))
             .isValid())
        return 0.0;
    return Value(db, QStringLiteral("SELECT version FROM kvl_tables WHERE name = :n"),
                 {{QStringLiteral("n"), table}})
        .toDouble();
}

// The names are collected before anything is returned, so a caller may change tables while walking
// the list.
QStringList UserTables(const QSqlDatabase& db) {
    QStringList out;
    QSqlQuery q = Exec(
        db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    while (q.next()) {
        const QString n = q.value(0).toString();
        if (!isEngineName(n))
            out.append(n);
    }
    return out;
}

// On a match storedName receives the name as the database spells it; otherwise it is left as it
// was. It may be null.
bool IsUserTable(const QSqlDatabase& db, const QString& name, QString* storedName) {
    for (const QString& t : UserTables(db)) {
        if (t.compare(name, Qt::CaseInsensitive) == 0) {
            if (storedName)
                *storedName = t;
            return true;
        }
    }
    return false;
}

// Tables that only db has are left alone, while views and triggers that the reference lacks are
// dropped. Columns are matched by name, so a different column order is no reason to rebuild.
QStringList CompareSchema(const QSqlDatabase& db, const QSqlDatabase& reference) {
    const QList<Object> have = objects(db);
    const QList<Object> want = objects(reference);
    QStringList out;
    QSet<QString> rebuilt; // lower-case names of tables rebuilt or created (their indexes are done)
    bool anyRebuild = false;

    auto indexesOf = [&](const QString& table) {
        QList<Object> list;
        for (const Object& o : want)
            if (o.type == QLatin1String("index") &&
                o.table.compare(table, Qt::CaseInsensitive) == 0)
                list.append(o);
        return list;
    };

    for (const Object& w : want) {
        if (w.type != QLatin1String("table"))
            continue;
        const Object* h = findObject(have, QStringLiteral("table"), w.name);
        if (!h) {
            out.append(w.sql);
            for (const Object& idx : indexesOf(w.name))
                out.append(idx.sql);
            // The indexes were added just above; the mark keeps the index loops below from
            // creating them a second time.
            rebuilt.insert(w.name.toLower());
            continue;
        }
        const auto wt = parseTable(w.name, w.sql);
        const auto ht = parseTable(h->name, h->sql);
        if (!wt || !ht)
            throw DbError(DbError::Kind::Other,
                          QStringLiteral("Cannot read the structure of table %1").arg(w.name));
        bool needRebuild = wt->constraints != ht->constraints || wt->options != ht->options;
        // Used only when nothing calls for a rebuild. Otherwise these are discarded, because the
        // new definition already holds the added columns.
        QStringList adds;
        for (const Column& c : ht->columns)
            if (!wt->column(c.name))
                needRebuild = true; // a column the script no longer has
        for (const Column& c : wt->columns) {
            const Column* hc = ht->column(c.name);
            if (!hc) {
                if (addable(c))
                    adds.append(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                    .arg(QuoteIdentifier(h->name), c.rawDef));
                else
                    needRebuild = true;
            } else if (hc->norm != c.norm) {
                // ALTER TABLE cannot change a column's type, default or constraints in general, so
                // any difference in the definition leads to a rebuild.
                needRebuild = true;
            }
        }
        if (needRebuild) {
            out.append(
                rebuildStatements(*ht, *wt, indexesOf(w.name), notNullDefaults(reference, w.name)));
            rebuilt.insert(w.name.toLower());
            anyRebuild = true;
        } else {
            out.append(adds);
        }
    }

    // Indexes of tables that were neither created nor rebuilt.
    for (const Object& o : have) {
        // A rebuilt table loses its indexes when it is dropped, so only the other tables need DROP
        // INDEX.
        if (o.type != QLatin1String("index") || rebuilt.contains(o.table.toLower()))
            continue;
        if (!findObject(want, QStringLiteral("table"), o.table))
            continue; // tables the script does not know keep their indexes
        const Object* w = findObject(want, QStringLiteral("index"), o.name);
        // An index that changed from (a) to (a, b) is dropped here and created by the next loop,
        // which applies the same comparison from the other side.
        if (!w || normalize(w->sql) != normalize(o.sql))
            out.append(QStringLiteral("DROP INDEX IF EXISTS ") + QuoteIdentifier(o.name));
    }
    for (const Object& w : want) {
        if (w.type != QLatin1String("index") || rebuilt.contains(w.table.toLower()))
            continue;
        const Object* h = findObject(have, QStringLiteral("index"), w.name);
        if (!h || normalize(h->sql) != normalize(w.sql))
            out.append(w.sql);
    }

    // Views and triggers. A rebuilt table drops its triggers, and a view naming a dropped
    // table would stop the rename, so with any rebuild they all go first and come back last.
    auto isViewOrTrigger = [](const Object& o) {
        return o.type == QLatin1String("view") || o.type == QLatin1String("trigger");
    };
    QStringList before;
    QStringList after;
    for (const Object& h : have) {
        if (!isViewOrTrigger(h))
            continue;
        const Object* w = findObject(want, h.type, h.name);
        // Without a rebuild, a view or trigger whose text is unchanged appears in neither list and
        // stays in place.
        if (anyRebuild || !w || normalize(w->sql) != normalize(h.sql))
            before.append(QStringLiteral("DROP %1 IF EXISTS %2")
                              .arg(h.type.toUpper(), QuoteIdentifier(h.name)));
    }
    for (const Object& w : want) {
        if (!isViewOrTrigger(w))
            continue;
        const Object* h = findObject(have, w.type, w.name);
        if (anyRebuild || !h || normalize(h->sql) != normalize(w.sql))
            after.append(w.sql);
    }
    // The version numbers are added after this, so a run that stops at a failing statement has not
    // yet recorded the new versions.
    out = before + out + after;

    // Version numbers.
    QHash<QString, double> haveVersions;
    if (Value(db, QStringLiteral(
                      "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kvl_tables'"))
            .isValid()) {
        QSqlQuery q = Exec(db, QStringLiteral("SELECT name, version FROM kvl_tables"));
        while (q.next())
            haveVersions.insert(q.value(0).toString().toLower(), q.value(1).toDouble());
    }
    // The reference must have kvl_tables, which CompareWithScript sees to before it runs the
    // script. None of the returned statements creates that table in db, so it has to exist there
    // when they are run.
    QSqlQuery q =
        Exec(reference, QStringLiteral("SELECT name, version FROM kvl_tables ORDER BY name"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        const double v = q.value(1).toDouble();
        const auto it = haveVersions.constFind(name.toLower());
        // The versions are compared exactly. Written with 17 significant digits, a double reads
        // back as the same value, so the next comparison finds no difference: 1.1 is written as
        // 1.1000000000000001.
        if (it == haveVersions.constEnd() || *it != v)
            out.append(
                QStringLiteral("INSERT OR REPLACE INTO kvl_tables (name, version) VALUES (%1, %2)")
                    .arg(QuoteString(name), QString::number(v, 'g', 17)));
    }
    return out;
}

QStringList CompareWithScript(const QSqlDatabase& db, const QString& scriptText) {
    // Each connection to ":memory:" has an empty database of its own, which vanishes with this
    // object. It gets the same SQL functions as the sessions' connections, so the script can use
    // them.
    PrivateConnection nuovo(QStringLiteral(":memory:"));
    EnsureEngineTables(nuovo.db());
    ExecSqlText(nuovo.db(), scriptText);
    return CompareSchema(db, nuovo.db());
}

// Forgets the AUTOINCREMENT counter of a table. The next id then follows the largest one still in
// the table, or is 1 when the table is empty.
void RestartIdentity(const QSqlDatabase& db, const QString& table) {
    QString stored;
    // The spelling in the database is needed, because names in sqlite_sequence are compared with
    // regard to letter case.
    if (!IsUserTable(db, table, &stored))
        throw DbError(DbError::Kind::NotFound, QStringLiteral("Table %1 not found").arg(table));
    // SQLite creates sqlite_sequence with the first AUTOINCREMENT table, so it may be missing, and
    // then there is no counter to reset.
    if (Value(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'"))
            .isValid())
        Exec(db, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = :t"),
             {{QStringLiteral("t"), stored}});
}

} // namespace kvl
