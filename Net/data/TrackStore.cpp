/*
 * Writes tracks to the tables `piste` and `pisteXY` over the session that TDataB holds. Each
 * public method turns away a missing session first, then runs its statements and reports a thrown
 * kvl::Error as a failed result with its message in `error`. CreateTrack stores a track without
 * points and hands out the key under which ReplacePath stores them afterwards. Rows of `pisteXY`
 * name their track in `idPista`, so a deletion goes by that key as well.
 */
#include "TrackStore.h"

#include "TDataB.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"
#include "Common/db/SqlFunctions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace kvlnet {

namespace {

const QString Q_findPista = QStringLiteral("SELECT idx FROM piste WHERE nome = :nome");
const QString Q_savePista =
    QStringLiteral("INSERT INTO piste (idx, nome, disegno) VALUES (:idx, :nome, :disegno)");
const QString Q_delXY = QStringLiteral("DELETE FROM pisteXY WHERE idPista = :idPista");
// Not executed: it stands for the long multi-row statement in error texts, while insertPoints
// builds the SQL that runs.
const QString Q_saveXY = QStringLiteral("INSERT INTO pisteXY (idPista, prog, posX, posY)");

// 3 values a point and the track's key: within the 999 values a statement of any SQLite build.
constexpr size_t PointsPerInsert = 250;

// For a count of 2 the rows are (:idPista, :p0, :x0, :y0), (:idPista, :p1, :x1, :y1). The count
// must be at least 1, since VALUES with no row is not valid SQL.
QString insertPoints(size_t count) {
    QStringList rows;
    for (size_t i = 0; i < count; ++i)
        rows << QStringLiteral("(:idPista, :p%1, :x%1, :y%1)").arg(i);
    return QStringLiteral("INSERT INTO pisteXY (idPista, prog, posX, posY) VALUES ") +
           rows.join(QStringLiteral(", "));
}

// Points first, then the track; only the first track of that name goes.
const kvl::Script S_delPista(QStringLiteral("S_delPista"), [](kvl::ScriptRun& s) {
    const QVariant idx = s.value(QStringLiteral("SELECT idx FROM piste WHERE nome = :nome LIMIT 1"),
                                 {{QStringLiteral("nome"), s.in(QStringLiteral("nome"))}});
    // An unknown name ends the script here, and DeleteTrack then returns true.
    if (idx.isNull())
        return;
    s.exec(Q_delXY, {{QStringLiteral("idPista"), idx}});
    // By key and not by name, so other tracks of the same name keep their rows.
    s.exec(QStringLiteral("DELETE FROM piste WHERE idx = :idx"), {{QStringLiteral("idx"), idx}});
});

// True tells the caller to stop; `error` then already holds the reason.
bool noSession(const TDataB& dataB, QString* error) {
    if (dataB.connected())
        return false;
    if (error)
        *error = QStringLiteral("no database session");
    return true;
}

} // namespace

TrackStore::Created TrackStore::CreateTrack(const QString& name, const QByteArray& jpeg,
                                            QString* idx, QString* error) {
    if (noSession(dataB_, error))
        return Created::Failed;
    // Trimmed before both the check and the insert, so a name with outer blanks collides with the
    // same name without them.
    const QString nome = name.trimmed();
    try {
        const QSqlDatabase db = dataB_.database();
        // The check and the insert in one write transaction: two boards cannot both pass it.
        kvl::Transaction tx(db);
        if (!kvl::Value(db, Q_findPista, {{QStringLiteral("nome"), nome}}).isNull())
            return Created::Duplicate;
        const QString key = kvl::NewGuid();
        kvl::Exec(db, Q_savePista,
                  {{QStringLiteral("idx"), key},
                   {QStringLiteral("nome"), nome},
                   {QStringLiteral("disegno"), jpeg}});
        tx.commit();
        // Handed out only after the commit, so the caller does not get the key of a track that was
        // not stored.
        if (idx)
            *idx = key;
        return Created::Ok;
    } catch (const kvl::Error& e) {
        if (error)
            *error = e.message();
        return Created::Failed;
    }
}

bool TrackStore::ReplacePath(const QString& idx, const std::vector<QPoint>& path, QString* error) {
    if (noSession(dataB_, error))
        return false;
    try {
        const QSqlDatabase db = dataB_.database();
        kvl::Transaction tx(db);
        // With an empty path this is the only statement run, and the track ends up without points.
        kvl::Exec(db, Q_delXY, {{QStringLiteral("idPista"), idx}});
        // Many points a statement: a path of thousands is a few round trips to the server, not
        // one a point. Each statement is prepared once and run for every batch of its size.
        const auto prepare = [](QSqlQuery& q, size_t count) {
            if (!q.prepare(insertPoints(count)))
                throw kvl::DbError::fromSql(q.lastError(), Q_saveXY);
        };
        const auto run = [&](QSqlQuery& q, size_t first, size_t count) {
            q.bindValue(QStringLiteral(":idPista"), idx);
            for (size_t i = 0; i < count; ++i) {
                const QPoint& p = path[first + i];
                // The numbering runs on across batches: the second batch starts with first = 250,
                // so its point 0 gets 251.
                q.bindValue(QStringLiteral(":p%1").arg(i), qint64(first + i + 1));
                q.bindValue(QStringLiteral(":x%1").arg(i), p.x());
                q.bindValue(QStringLiteral(":y%1").arg(i), p.y());
            }
            if (!q.exec())
                throw kvl::DbError::fromSql(q.lastError(), QStringLiteral("%1 (points %2 to %3)")
                                                               .arg(Q_saveXY)
                                                               .arg(first + 1)
                                                               .arg(first + count));
        };
        QSqlQuery full(db);
        if (path.size() >= PointsPerInsert)
            prepare(full, PointsPerInsert);
        size_t first = 0;
        // With 600 points, full batches run at 0 and 250; at 500 the next would end at 750, so the
        // loop stops and 100 points are left.
        for (; first + PointsPerInsert <= path.size(); first += PointsPerInsert)
            run(full, first, PointsPerInsert);
        // Skipped when the path is an exact multiple of the batch, such as 500 points.
        if (first < path.size()) {
            QSqlQuery rest(db);
            prepare(rest, path.size() - first);
            run(rest, first, path.size() - first);
        }
        tx.commit();
        return true;
    } catch (const kvl::Error& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

bool TrackStore::DeleteTrack(const QString& name, QString* error) {
    if (noSession(dataB_, error))
        return false;
    try {
        // The name is matched as passed; the trimming of CreateTrack is not applied here.
        S_delPista.run(dataB_.database(), {{QStringLiteral("nome"), name}});
        return true;
    } catch (const kvl::Error& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace kvlnet
