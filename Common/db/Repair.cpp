/*
 * Checks the user tables one after another and, when asked, rebuilds the indexes of the damaged
 * ones. A non-empty list from check counts a table as damaged, and a second check after REINDEX
 * decides whether it also counts as repaired. A DbError in the repair step becomes a log line,
 * while one from the first check is passed on to the caller and ends the run.
 */
#include "Repair.h"

#include "DbError.h"
#include "Schema.h"
#include "Script.h"

#include <QDateTime>
#include <QSqlQuery>

namespace kvl {

namespace {

QStringList check(const QSqlDatabase& db, const QString& table) {
    QStringList problems;
    QSqlQuery q =
        Exec(db, QStringLiteral("PRAGMA integrity_check(%1)").arg(QuoteIdentifier(table)));
    // A sound table gives the single row "ok", so an empty list means that nothing was found.
    while (q.next()) {
        const QString line = q.value(0).toString();
        if (line != QLatin1String("ok"))
            problems.append(line);
    }
    return problems;
}

QString now() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

RepairResult RepairDatabase(const QSqlDatabase& db, const QString& databaseName, bool repair,
                            const RepairCallbacks& cb) {
    auto log = [&](const QString& s) {
        if (cb.log)
            cb.log(s);
    };
    RepairResult result;
    const QString what = repair ? QStringLiteral("Repair") : QStringLiteral("Verification");
    log(QStringLiteral("*** %1 of database %2 started on %3").arg(what, databaseName, now()));
    const QStringList tables = UserTables(db);
    result.tables = int(tables.size());
    for (int i = 0; i < tables.size(); ++i) {
        const QString& t = tables[i];
        if (cb.status)
            cb.status(
                (repair ? QStringLiteral("Repairing table ") : QStringLiteral("Verifying table ")) +
                t);
        QStringList problems = check(db, t);
        if (problems.isEmpty()) {
            log(QStringLiteral("Table %1: ok").arg(t));
        } else {
            // Not lowered after a repair: ok() compares it with repaired, so a verification that
            // finds damage is not ok.
            ++result.damaged;
            for (const QString& p : std::as_const(problems))
                log(QStringLiteral("Table %1: %2").arg(t, p));
            if (repair) {
                // A table whose rows cannot be read fails its rebuild: it stays damaged, and
                // the tables after it are still checked and mended.
                try {
                    // REINDEX builds the indexes anew from the table's rows. It cannot mend the
                    // rows themselves, so the table is checked again.
                    Exec(db, QStringLiteral("REINDEX %1").arg(QuoteIdentifier(t)));
                    problems = check(db, t);
                } catch (const DbError& e) {
                    problems = QStringList{e.message()};
                }
                if (problems.isEmpty()) {
                    ++result.repaired;
                    log(QStringLiteral("Table %1: repaired").arg(t));
                } else {
                    log(QStringLiteral("Table %1: still damaged (%2)")
                            .arg(t, problems.join(QStringLiteral("; "))));
                }
            }
        }
        // Three tables report 33, 66 and 100. Without tables the loop is not entered, so there is
        // no division by zero.
        if (cb.progress)
            cb.progress(int((i + 1) * 100 / tables.size()));
    }
    log(QStringLiteral("*** %1 of database %2 completed on %3").arg(what, databaseName, now()));
    return result;
}

} // namespace kvl
