#pragma once

// Verification and repair of a database, table by table, with progress: each table is checked
// (PRAGMA integrity_check of the table); a damaged one is repaired by rebuilding its indexes,
// then checked again.

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace kvl {

struct RepairCallbacks {
    std::function<void(int percent)> progress;       // whole percent of the tables done
    std::function<void(const QString& line)> log;    // one line per message
    std::function<void(const QString& text)> status; // "Repairing table <name>"
};

struct RepairResult {
    int tables = 0;
    int damaged = 0;  // tables found damaged
    int repaired = 0; // of those, tables sound after the repair
    bool ok() const { return damaged == repaired; }
};

// `repair` false only verifies. The log starts with "*** Repair of database <name> started on
// <timestamp>" and ends with the same line with " completed on ".
RepairResult RepairDatabase(const QSqlDatabase& db, const QString& databaseName, bool repair,
                            const RepairCallbacks& callbacks = {});

} // namespace kvl
