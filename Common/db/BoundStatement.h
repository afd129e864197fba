#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

namespace kvl {

// A writing statement prepared once and run many times, its values bound by position (1 is the
// first placeholder of the text). On a local connection it runs on SQLite itself, sparing the
// placeholder look-ups and value copies of QSqlQuery on a path that runs for every passing; on any
// other connection it runs through QSqlQuery, binding by the same positions.
// The text names each placeholder once (`:name`).
class BoundStatement {
public:
    BoundStatement(const QSqlDatabase& db, const QString& sql);
    ~BoundStatement();
    BoundStatement(const BoundStatement&) = delete;
    BoundStatement& operator=(const BoundStatement&) = delete;

    // False when the text could not be prepared (errorText() says why); exec() then fails.
    bool isPrepared() const { return prepared_; }

    BoundStatement& bind(int position, int value);
    BoundStatement& bind(int position, qint64 value);
    BoundStatement& bind(int position, double value);
    BoundStatement& bind(int position, const QString& value);

    // Runs the statement to its end with the values bound; false on failure, with errorText().
    bool exec();
    // The engine's own message of the last failure.
    const QString& errorText() const { return error_; }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    QSqlQuery query_; // when the connection is not local
    bool prepared_ = false;
    QString error_;
};

} // namespace kvl
