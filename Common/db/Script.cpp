#include "Script.h"

#include "DbError.h"

#include <QRegularExpression>
#include <QSqlError>

#include <sqlite3.h>

namespace kvl {

namespace {

// Names of the ":name" parameters of a statement, outside quotes and comments.
QStringList parameterNames(const QString& sql) {
    QStringList names;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"' || c == u'`') {
            const QChar close = c;
            for (++i; i < n; ++i) {
                if (sql.at(i) == close) {
                    if (i + 1 < n && sql.at(i + 1) == close)
                        ++i;
                    else
                        break;
                }
            }
        } else if (c == u'[') {
            while (i < n && sql.at(i) != u']')
                ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            i += 2;
            while (i + 1 < n && !(sql.at(i) == u'*' && sql.at(i + 1) == u'/'))
                ++i;
            ++i;
        } else if (c == u':' && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')) {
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
    for (const QString& s : std::as_const(out)) {
        // Keep a statement only when it holds something besides blanks, comments and ";".
        QString stripped = s;
        stripped.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
        stripped.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"),
                                           QRegularExpression::DotMatchesEverythingOption));
        stripped.remove(QLatin1Char(';'));
        if (!stripped.trimmed().isEmpty())
            cleaned.append(s.trimmed());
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

void ExecSqlText(const QSqlDatabase& db, const QString& text) { ExecStatements(db, SplitSqlStatements(text)); }

// ---- Transaction ----

Transaction::Transaction(const QSqlDatabase& db) : db_(db) {
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw DbError::fromSql(q.lastError(), QStringLiteral("BEGIN"));
    open_ = true;
}

Transaction::~Transaction() {
    if (open_) {
        QSqlQuery q(db_);
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

void Transaction::commit() {
    if (!open_)
        return;
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const DbError err = DbError::fromSql(q.lastError(), QStringLiteral("COMMIT"));
        rollback();
        throw err;
    }
    open_ = false;
}

void Transaction::rollback() {
    if (!open_)
        return;
    open_ = false;
    QSqlQuery q(db_);
    q.exec(QStringLiteral("ROLLBACK"));
}

// ---- Script ----

QVariantMap Script::execute(const QSqlDatabase& db, const QVariantMap& in, QVariantMap* partial) const {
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

QVariantMap Script::run(const QSqlDatabase& db, const QVariantMap& in) const { return execute(db, in, nullptr); }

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
