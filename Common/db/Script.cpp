#include "Script.h"

#include "DbError.h"
#include "SqlLexer.h"

#include <QHash>
#include <QMutex>
#include <QSqlError>

#include <sqlite3.h>

namespace kvl {

namespace {

// Names of the ":name" parameters of a statement, outside quotes and comments.
QStringList parameterNames(const QString& sql) {
    QStringList names;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        qsizetype end = i;
        if (sqllex::skip(sql, i, end) != sqllex::Part::None) {
            i = end;
            continue;
        }
        if (sql.at(i) == u':' && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')) {
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            if (!names.contains(name))
                names.append(name);
            i = j - 1;
        }
    }
    return names;
}

} // namespace

QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QVariantMap& values) {
    QSqlQuery q(db);
    const QStringList names = parameterNames(sql);
    if (names.isEmpty()) {
        if (!q.exec(sql))
            throw DbError::fromSql(q.lastError(), sql.simplified().left(200));
        return q;
    }
    if (!q.prepare(sql))
        throw DbError::fromSql(q.lastError(), sql.simplified().left(200));
    for (const QString& name : names) {
        // A missing value binds NULL rather than leaving the previous binding in place.
        const auto it = values.constFind(name);
        q.bindValue(QLatin1Char(':') + name, it != values.constEnd() ? *it : QVariant());
    }
    if (!q.exec())
        throw DbError::fromSql(q.lastError(), sql.simplified().left(200));
    return q;
}

QVariant Value(const QSqlDatabase& db, const QString& sql, const QVariantMap& values) {
    QSqlQuery q = Exec(db, sql, values);
    if (!q.next())
        return QVariant();
    return q.value(0);
}

qint64 LastIdentity(const QSqlDatabase& db) {
    return Value(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

QStringList SplitSqlStatements(const QString& text) {
    QStringList out;
    const QByteArray utf8 = text.toUtf8();
    qsizetype start = 0;
    const qsizetype n = utf8.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (utf8.at(i) != ';')
            continue;
        const QByteArray candidate = utf8.mid(start, i - start + 1);
        if (!sqlite3_complete(candidate.constData()))
            continue; // inside a string, a comment or a trigger body
        out.append(QString::fromUtf8(candidate));
        start = i + 1;
    }
    if (start < n)
        out.append(QString::fromUtf8(utf8.mid(start)));
    QStringList cleaned;
    for (const QString& st : std::as_const(out)) {
        // Keep a statement only when it holds something besides blanks, comments and ";".
        bool content = false;
        for (qsizetype i = 0; i < st.size() && !content; ++i) {
            qsizetype end = i;
            const sqllex::Part part = sqllex::skip(st, i, end);
            if (part == sqllex::Part::Comment)
                i = end;
            else if (part == sqllex::Part::Quoted || (!st.at(i).isSpace() && st.at(i) != u';'))
                content = true;
        }
        if (content)
            cleaned.append(st.trimmed());
    }
    return cleaned;
}

void ExecStatements(const QSqlDatabase& db, const QStringList& statements) {
    for (const QString& s : statements) {
        QSqlQuery q(db);
        if (!q.exec(s))
            throw DbError::fromSql(q.lastError(), s.simplified().left(200));
    }
}

void ExecSqlText(const QSqlDatabase& db, const QString& text) {
    ExecStatements(db, SplitSqlStatements(text));
}

// ---- Transaction ----

namespace {

// Open transactions per connection name (names are unique in the process, whatever the thread).
QMutex depthMutex;
QHash<QString, int> openDepth;

void execTx(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError::fromSql(q.lastError(), sql);
}

} // namespace

// A connection is used by one thread only, so its depth changes only on that thread; the lock
// guards the table, and is never held while a statement waits for the database.
Transaction::Transaction(const QSqlDatabase& db, Mode mode) : db_(db) {
    const int depth = [&] {
        QMutexLocker lock(&depthMutex);
        return openDepth.value(db_.connectionName());
    }();
    if (depth > 0) {
        savepoint_ = QStringLiteral("kvl_sp%1").arg(depth);
        execTx(db_, QStringLiteral("SAVEPOINT ") + savepoint_);
    } else {
        execTx(db_, mode == Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    }
    QMutexLocker lock(&depthMutex);
    openDepth.insert(db_.connectionName(), depth + 1);
    open_ = true;
}

Transaction::~Transaction() {
    if (open_) {
        try {
            end(false);
        } catch (const DbError&) {
            // Nothing more can be done from a destructor; the connection reports it next time.
        }
    }
}

bool Transaction::IsOpen(const QSqlDatabase& db) {
    QMutexLocker lock(&depthMutex);
    return openDepth.value(db.connectionName()) > 0;
}

void Transaction::end(bool commit) {
    open_ = false;
    {
        QMutexLocker lock(&depthMutex);
        const QString name = db_.connectionName();
        if (openDepth.value(name) <= 1)
            openDepth.remove(name);
        else
            openDepth[name] -= 1;
    }
    if (savepoint_.isEmpty()) {
        execTx(db_, commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        return;
    }
    // ROLLBACK TO keeps the savepoint open; RELEASE takes it off in both cases.
    if (!commit)
        execTx(db_, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
    execTx(db_, QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
}

void Transaction::commit() {
    if (!open_)
        return;
    try {
        end(true);
    } catch (const DbError&) {
        // A failed COMMIT leaves the transaction open in SQLite: end it, as promised.
        QSqlQuery q(db_);
        if (savepoint_.isEmpty()) {
            q.exec(QStringLiteral("ROLLBACK"));
        } else {
            q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
            q.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
        }
        throw;
    }
}

void Transaction::rollback() {
    if (!open_)
        return;
    try {
        end(false);
    } catch (const DbError&) {
    }
}

// ---- Script ----

QVariantMap Script::execute(const QSqlDatabase& db, const QVariantMap& in,
                            QVariantMap* partial) const {
    ScriptRun run(db, in);
    try {
        Transaction tx(db);
        body_(run);
        tx.commit();
    } catch (const DbError& e) {
        if (partial)
            *partial = run.outputs();
        throw DbError(e.kind(), name_ + QStringLiteral(": ") + e.message());
    } catch (const Error& e) {
        if (partial)
            *partial = run.outputs();
        throw DbError(DbError::Kind::Other, name_ + QStringLiteral(": ") + e.message());
    }
    return run.outputs();
}

QVariantMap Script::run(const QSqlDatabase& db, const QVariantMap& in) const {
    return execute(db, in, nullptr);
}

QVariantMap Script::tryRun(const QSqlDatabase& db, const QVariantMap& in, QString* error) const {
    QVariantMap partial;
    try {
        QVariantMap out = execute(db, in, &partial);
        if (error)
            error->clear();
        return out;
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        return partial;
    }
}

} // namespace kvl
