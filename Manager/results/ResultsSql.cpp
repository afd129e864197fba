/*
 * Loads heats, their result rows and each competitor's best laps, and writes rows in bulk.
 * PreparedStatement collects the placeholder names of its text once and can then be run again with
 * other values; InsertRows and ReadBestLaps are built on it. ReadHeats and ReadResults make one
 * query for all heats, with InList supplying the placeholders and their bound values. Columns are
 * read by position, so a changed SELECT list needs its reading loop changed too.
 */
#include "ResultsSql.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlError>

namespace kvlmanager {

// The names are gathered from the text once, without repeats: :idBatt occurs three times in
// ReadBestLaps and is listed once. run() binds exactly this list.
PreparedStatement::PreparedStatement(const QSqlDatabase& db, const QString& sql)
    : sql_(sql), query_(db) {
    // Rows are read once, front to back: no copy of them is kept for going back.
    query_.setForwardOnly(true);
    static const QRegularExpression name(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (auto it = name.globalMatch(sql); it.hasNext();) {
        const QString n = it.next().captured(1);
        if (!names_.contains(n))
            names_.append(n);
    }
    if (!query_.prepare(sql))
        throw kvl::DbError::fromSql(query_.lastError(), sql.simplified().left(200));
}

QSqlQuery& PreparedStatement::run(const QVariantMap& values) {
    // Every name is bound on each run, so no value of the run before can linger. The map's keys
    // carry no colon.
    for (const QString& n : std::as_const(names_))
        query_.bindValue(QLatin1Char(':') + n, values.value(n));
    if (!query_.exec())
        throw kvl::DbError::fromSql(query_.lastError(), sql_.simplified().left(200));
    // This refers to the member query, so its rows must be read before the next run replaces them.
    return query_;
}

// With prefix h and ids A and B the text is :h0, :h1 and values gains h0 = A and h1 = B. Equal
// keys are replaced, so two lists in one statement need different prefixes.
QString InList(const QString& prefix, const QStringList& ids, QVariantMap& values) {
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString n = prefix + QString::number(i);
        values.insert(n, ids[i]);
        names.append(QLatin1Char(':') + n);
    }
    return names.join(QStringLiteral(", "));
}

// Element c of a row's JSON array feeds column c, read as json_extract(value, '$[0]') for the
// first, so each row must follow the order of columns. Table and column names cannot be bound and
// go into the text as given.
void InsertRows(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows) {
    // Bounds the text of one statement's rows.
    constexpr int kRowsPerStatement = 5000;
    QStringList values;
    for (int c = 0; c < columns.size(); ++c)
        values.append(QStringLiteral("json_extract(value, '$[%1]')").arg(c));
    PreparedStatement insert(
        db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM json_each(:rows)")
                .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    // 12000 rows go out as 5000, 5000 and 2000; an empty list runs nothing. No transaction is
    // opened here, so keeping the batches together is up to the caller.
    for (qsizetype start = 0; start < rows.size(); start += kRowsPerStatement) {
        QJsonArray batch;
        for (qsizetype i = start; i < std::min(rows.size(), start + kRowsPerStatement); ++i)
            batch.append(QJsonArray::fromVariantList(rows[i]));
        insert.run({{QStringLiteral("rows"),
                     QString::fromUtf8(QJsonDocument(batch).toJson(QJsonDocument::Compact))}});
    }
}

QList<HeatInfo> ReadHeats(const QSqlDatabase& db, const QStringList& ids) {
    QVariantMap values;
    const QString in = InList(QStringLiteral("h"), ids, values);
    QSqlQuery q =
        kvl::Exec(db,
                  QStringLiteral("SELECT idBatt, descriz, idGruppo, tipoG, opzioni, nMedia, "
                                 "tpMerge, inUso, oraInizio, oraFine FROM batt "
                                 "WHERE idBatt IN (%1)")
                      .arg(in),
                  values);
    // The query promises no order, so heats are gathered by id and then picked in the order of
    // ids.
    QHash<QString, HeatInfo> found;
    while (q.next()) {
        HeatInfo h;
        h.idBatt = q.value(0).toString();
        h.descriz = q.value(1).toString();
        h.idGruppo = q.value(2).toInt();
        h.tipoG = q.value(3).toInt();
        h.options = kvl::DecodeHeatOptions(q.value(4).toInt());
        h.nMedia = q.value(5).toInt();
        h.tpMerge = q.value(6).toInt();
        h.inUso = q.value(7).toBool();
        h.oraInizio = q.value(8);
        h.oraFine = q.value(9);
        found.insert(h.idBatt, h);
    }
    QList<HeatInfo> heats;
    for (const QString& id : ids) {
        const auto it = found.constFind(id);
        if (it == found.constEnd())
            //% "Heat %1 not found"
            throw kvl::DbError(kvl::DbError::Kind::NotFound,
                               qtTrId("results.heatNotFound").arg(id));
        heats.append(*it);
    }
    return heats;
}

// Rows come sorted by heat and position, so appending keeps each heat in order. On equal positions
// those with a grid number come first, by that number, and idNome settles the rest.
QHash<QString, std::vector<ResultRow>> ReadResults(const QSqlDatabase& db, const QStringList& ids) {
    QVariantMap values;
    const QString in = InList(QStringLiteral("h"), ids, values);
    QSqlQuery q = kvl::Exec(
        db,
        QStringLiteral("SELECT g.idBatt, g.idNome, g.posiz, g.giri, g.tempo, g.meglio, g.nMeglio, "
                       "g.veloce, g.nVeloce, g.mediaO, g.media, g.punti, g.primo, g.gap, g.flDSQ, "
                       "g.flDNS, g.flDNF, g.flDNQ, g.scarto1I, g.scarto1T, g.scarto2I, g.scarto2T, "
                       "L.nPilota FROM gara g LEFT OUTER JOIN linkBatt L ON L.idBatt = g.idBatt "
                       "AND L.idNome = g.idNome WHERE g.idBatt IN (%1) "
                       "ORDER BY g.idBatt, g.posiz, L.nPilota IS NULL, L.nPilota, g.idNome")
            .arg(in),
        values);
    QHash<QString, std::vector<ResultRow>> rows;
    for (const QString& id : ids)
        rows[id];
    while (q.next()) {
        ResultRow r;
        r.idNome = q.value(1).toInt();
        r.posiz = q.value(2).toInt();
        r.giri = q.value(3).toInt();
        r.tempo = q.value(4).toDouble();
        r.meglio = q.value(5).toDouble();
        r.nMeglio = q.value(6).toInt();
        r.veloce = q.value(7).toDouble();
        r.nVeloce = q.value(8).toInt();
        r.mediaO = q.value(9).toDouble();
        r.media = q.value(10).toDouble();
        r.punti = q.value(11).toDouble();
        r.primo = q.value(12).toDouble();
        r.gap = q.value(13).toDouble();
        r.flDSQ = q.value(14).toBool();
        r.flDNS = q.value(15).toBool();
        r.flDNF = q.value(16).toBool();
        r.flDNQ = q.value(17).toBool();
        r.scarto1I = q.value(18).toInt();
        r.scarto1T = q.value(19).toDouble();
        r.scarto2I = q.value(20).toInt();
        r.scarto2T = q.value(21).toDouble();
        // The outer join gives NULL for a competitor without a linkBatt row; nPilota is then left
        // unassigned instead of becoming 0.
        if (!q.value(22).isNull())
            r.nPilota = q.value(22).toInt();
        rows[q.value(0).toString()].push_back(r);
    }
    return rows;
}

const std::vector<CandidateLap>& LapsOf(const CandidateLaps& laps, const QString& idBatt,
                                        int idNome) {
    // The static empty vector lets a miss return a reference too. A hit refers into laps and holds
    // only while that hash is unchanged.
    static const std::vector<CandidateLap> none;
    const auto heat = laps.constFind(idBatt);
    if (heat == laps.constEnd())
        return none;
    const auto own = heat->constFind(idNome);
    return own == heat->constEnd() ? none : *own;
}

// The inner query picks at most n lap idx per competitor; the outer one sorts them the same way,
// with prog deciding equal times. kValidLap names its columns without a table, and they resolve to
// giri c because that is the innermost FROM.
CandidateLaps ReadBestLaps(const QSqlDatabase& db, const QList<HeatInfo>& heats, int n) {
    CandidateLaps laps;
    // A negative LIMIT means no limit in SQLite, so such an n must not reach the query.
    if (n <= 0)
        return laps;
    // Each competitor's n best from the index of his laps, with a bounded sort.
    PreparedStatement select(
        db,
        QStringLiteral(
            "SELECT E.idNome, g.tempo, g.giro, g.I1, g.I2, g.I3, g.I4, g.V1, g.V2 FROM "
            "(SELECT idNome FROM gara WHERE idBatt = :idBatt UNION SELECT idNome FROM linkBatt "
            "WHERE idBatt = :idBatt) E JOIN giri g ON g.idx IN (SELECT idx FROM giri c "
            "WHERE c.idBatt = :idBatt AND c.idNome = E.idNome AND %2 AND c.giro >= :firstLap "
            "AND IFNULL(c.noTime, 0) = 0 ORDER BY CASE WHEN c.tempo > 0 THEN c.tempo ELSE %1 END, "
            "c.prog LIMIT :n) ORDER BY E.idNome, CASE WHEN g.tempo > 0 THEN g.tempo ELSE %1 END, "
            "g.prog")
            .arg(kNoLapTime)
            .arg(QLatin1String(kValidLap)));
    for (const HeatInfo& heat : heats) {
        QSqlQuery& q =
            select.run({{QStringLiteral("idBatt"), heat.idBatt},
                        {QStringLiteral("firstLap"), (heat.options & kvl::hoGridStart) ? 2 : 1},
                        {QStringLiteral("n"), n}});
        // The entry is created even when no lap counts. Rows are appended, so each heat should be
        // listed once.
        auto& own = laps[heat.idBatt];
        while (q.next()) {
            CandidateLap l;
            // The stored time: kNoLapTime serves only the sorting, so a NULL time arrives here as
            // 0.
            l.tempo = q.value(1).toDouble();
            l.giro = q.value(2).toInt();
            l.I1 = q.value(3).toDouble();
            l.I2 = q.value(4).toDouble();
            l.I3 = q.value(5).toDouble();
            l.I4 = q.value(6).toDouble();
            l.V1 = q.value(7).toDouble();
            l.V2 = q.value(8).toDouble();
            own[q.value(0).toInt()].push_back(l);
        }
    }
    return laps;
}

} // namespace kvlmanager
