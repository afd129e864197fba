#pragma once

// A dataset over one SQL query of a database connection: values bound by name (never pasted into
// the SQL), read forward only, so a query of a million rows holds one row at a time.

#include "Dataset.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>

#include <memory>

namespace kvl::report {

class SqlDataset : public Dataset {
public:
    SqlDataset(const QSqlDatabase& db, QString sql);
    ~SqlDataset() override;

    void setSql(const QString& sql);
    QString sql() const { return sql_; }
    // ":name" parameters of the SQL; they hold from the next open() or first().
    void bindValue(const QString& name, const QVariant& value);
    void clearBindings();

    void open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    void first() override;
    void next() override;
    bool eof() const override { return eof_; }
    QStringList fields() const override { return fields_; }
    int fieldIndex(const QString& name) const override;
    QVariant value(int field) const override;

private:
    void run();

    QSqlDatabase db_;
    QString sql_;
    QVariantMap bindings_;
    std::unique_ptr<QSqlQuery> query_;
    QStringList fields_;
    bool open_ = false;
    bool eof_ = true;
    bool atFirst_ = false;
};

} // namespace kvl::report
