#pragma once

// Running SQL: single statements with bound values, multi-statement texts, and scripts: named
// multi-statement operations that run in one transaction with input and output values and are
// rolled back on any error. Values are always bound (":name"), never pasted into the text.
// Every failure throws DbError (kinds and "#300"/"#1004" codes: DbError.h).
//
//   static const kvl::Script S_addGruppo(QStringLiteral("S_addGruppo"), [](kvl::ScriptRun& s) {
//       QVariant id = s.value("SELECT idGruppo FROM gruppi WHERE gruppo = :g", {{"g",
//       s.in("gruppo")}}); if (id.isNull()) { ...; id = s.lastIdentity(); } s.setOut("idGruppo",
//       id);
//   });
//   QVariantMap out = S_addGruppo.run(session.database(), {{"gruppo", name}});

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace kvl {

// Prepares and executes one statement with its named values; throws DbError on failure.
// Values whose names the statement does not use are ignored.
QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QVariantMap& values = {});
// First column of the first row, or a null QVariant when there is no row.
QVariant Value(const QSqlDatabase& db, const QString& sql, const QVariantMap& values = {});
// The identity given to the last inserted row on this connection.
qint64 LastIdentity(const QSqlDatabase& db);

// Splits an SQL text into whole statements (each with its ";" when it had one), honouring
// quotes, comments and trigger bodies. Empty statements and comments alone are dropped.
QStringList SplitSqlStatements(const QString& text);
// Executes the statements of a text in order (no transaction of its own).
void ExecSqlText(const QSqlDatabase& db, const QString& text);
// Executes a list of statements in order (no transaction of its own).
void ExecStatements(const QSqlDatabase& db, const QStringList& statements);

// One transaction: BEGIN IMMEDIATE (the write lock is taken at once, so two writers never
// dead-lock on upgrading a read lock), COMMIT by commit(), ROLLBACK when destroyed uncommitted.
// A Read transaction (plain BEGIN) only gives one consistent snapshot to read and locks out
// no writer.
// Opened while another Transaction is open on the same connection, it joins that one as a
// savepoint: commit() releases it into the outer transaction, rollback undoes only what was
// done since it opened, and nothing is final before the outer one commits. (A Write savepoint
// inside a Read transaction takes the write lock only at its first write.)
class Transaction {
public:
    enum Mode { Write, Read };
    explicit Transaction(const QSqlDatabase& db, Mode mode = Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

    // True while a Transaction is open on this connection.
    static bool IsOpen(const QSqlDatabase& db);

private:
    void end(bool commit);

    QSqlDatabase db_;
    bool open_ = false;
    QString savepoint_; // set when this one joined an open transaction
};

class ScriptRun {
public:
    ScriptRun(const QSqlDatabase& db, const QVariantMap& in) : db_(db), in_(in) {}

    // An input value; a null QVariant when the caller gave none.
    QVariant in(const QString& name) const { return in_.value(name); }
    const QVariantMap& inputs() const { return in_; }
    void setOut(const QString& name, const QVariant& value) { out_.insert(name, value); }
    QVariant out(const QString& name) const { return out_.value(name); }
    const QVariantMap& outputs() const { return out_; }

    QSqlQuery exec(const QString& sql, const QVariantMap& values = {}) {
        return Exec(db_, sql, values);
    }
    QVariant value(const QString& sql, const QVariantMap& values = {}) {
        return Value(db_, sql, values);
    }
    qint64 lastIdentity() { return LastIdentity(db_); }
    const QSqlDatabase& database() const { return db_; }

private:
    QSqlDatabase db_;
    QVariantMap in_;
    QVariantMap out_;
};

class Script {
public:
    using Body = std::function<void(ScriptRun&)>;

    Script(QString name, Body body) : name_(std::move(name)), body_(std::move(body)) {}
    const QString& name() const { return name_; }

    // Runs the body in one transaction and returns its outputs. On an error the transaction is
    // rolled back and DbError is thrown, its message naming the script. Run inside an open
    // Transaction of the connection, the script joins it as a savepoint (see Transaction).
    QVariantMap run(const QSqlDatabase& db, const QVariantMap& in = {}) const;
    // As run(), but an error is reported in `error` instead of thrown, and the outputs set
    // before the error are returned: for the callers that keep going after a failed script.
    QVariantMap tryRun(const QSqlDatabase& db, const QVariantMap& in, QString* error) const;

private:
    QVariantMap execute(const QSqlDatabase& db, const QVariantMap& in, QVariantMap* partial) const;

    QString name_;
    Body body_;
};

} // namespace kvl
