/*
 * Runs one SQL query and hands out its current row field by field. run() does the real work: it
 * builds a fresh forward-only query, binds the stored values, collects the column names and steps
 * onto the first row. open() and first() decide from open_ and atFirst_ whether run() is needed,
 * and next() moves on until eof_ is set. A changed binding clears atFirst_, so the next first()
 * runs the query again.
 */
#include "SqlDataset.h"

#include "ReportError.h"

#include <QSqlError>
#include <QSqlRecord>

namespace kvl::report {

SqlDataset::SqlDataset(const QSqlDatabase& db, QString sql) : db_(db), sql_(std::move(sql)) {}

SqlDataset::~SqlDataset() = default;

void SqlDataset::setSql(const QString& sql) {
    close();
    sql_ = sql;
}

void SqlDataset::bindValue(const QString& name, const QVariant& value) {
    // The key is stored with its colon, so "idNome" and ":idNome" replace one another instead of
    // making two entries.
    bindings_.insert(name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name, value);
    atFirst_ = false; // the next first() runs the query with the new value
}

void SqlDataset::clearBindings() {
    bindings_.clear();
    atFirst_ = false;
}

void SqlDataset::run() {
    query_ = std::make_unique<QSqlQuery>(db_);
    query_->setForwardOnly(true);
    if (!query_->prepare(sql_))
        throw ReportError(
            QStringLiteral("query cannot be prepared: %1").arg(query_->lastError().text()));
    for (auto it = bindings_.constBegin(); it != bindings_.constEnd(); ++it)
        query_->bindValue(it.key(), it.value());
    if (!query_->exec())
        throw ReportError(QStringLiteral("query failed: %1").arg(query_->lastError().text()));
    const QSqlRecord record = query_->record();
    fields_.clear();
    for (int i = 0; i < record.count(); ++i)
        fields_.append(record.fieldName(i));
    open_ = true;
    eof_ = !query_->next();
    atFirst_ = true;
}

void SqlDataset::open() {
    if (!open_)
        run();
}

void SqlDataset::close() {
    query_.reset();
    open_ = false;
    eof_ = true;
    atFirst_ = false;
}

void SqlDataset::first() {
    // A forward-only query goes back to its first row by running again.
    if (!open_ || !atFirst_)
        run();
}

void SqlDataset::next() {
    if (!open_ || eof_)
        return;
    atFirst_ = false;
    eof_ = !query_->next();
    // QSqlQuery::next() is false both after the last row and on a failure; the error tells the two
    // apart.
    if (eof_ && query_->lastError().isValid())
        throw ReportError(QStringLiteral("query failed: %1").arg(query_->lastError().text()));
}

int SqlDataset::fieldIndex(const QString& name) const {
    return Dataset::fieldIndex(name);
}

QVariant SqlDataset::value(int field) const {
    // Closed, past the end or an unknown field gives an invalid QVariant, not an error.
    if (!open_ || eof_ || field < 0 || field >= fields_.size())
        return {};
    return query_->value(field);
}

} // namespace kvl::report
