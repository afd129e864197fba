#include "ResultsSql.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"

#include <QRegularExpression>
#include <QSqlError>

namespace kvlmanager {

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
    for (const QString& n : std::as_const(names_))
        query_.bindValue(QLatin1Char(':') + n, values.value(n));
    if (!query_.exec())
        throw kvl::DbError::fromSql(query_.lastError(), sql_.simplified().left(200));
    return query_;
}

QString InList(const QString& prefix, const QStringList& ids, QVariantMap& values) {
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString n = prefix + QString::number(i);
        values.insert(n, ids[i]);
        names.append(QLatin1Char(':') + n);
    }
    return names.join(QStringLiteral(", "));
}

void InsertRows(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows) {
    // Well below SQLite's limit of bound values in one statement.
    constexpr int kValuesPerStatement = 4000;
    const int perStatement = std::max<int>(1, kValuesPerStatement / int(columns.size()));
    const QString head =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(", "));
    QString one = QStringLiteral("(?");
    for (int c = 1; c < columns.size(); ++c)
        one += QStringLiteral(", ?");
    one += QLatin1Char(')');
    for (int start = 0; start < rows.size(); start += perStatement) {
        const int n = std::min<int>(perStatement, int(rows.size()) - start);
        QStringList tuples;
        for (int i = 0; i < n; ++i)
            tuples.append(one);
        const QString sql = head + tuples.join(QStringLiteral(", "));
        QSqlQuery q(db);
        if (!q.prepare(sql))
            throw kvl::DbError::fromSql(q.lastError(), head);
        for (int i = start; i < start + n; ++i)
            for (const QVariant& v : rows[i])
                q.addBindValue(v);
        if (!q.exec())
            throw kvl::DbError::fromSql(q.lastError(), head);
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
        if (!q.value(22).isNull())
            r.nPilota = q.value(22).toInt();
        rows[q.value(0).toString()].push_back(r);
    }
    return rows;
}

const std::vector<CandidateLap>& LapsOf(const CandidateLaps& laps, const QString& idBatt,
                                        int idNome) {
    static const std::vector<CandidateLap> none;
    const auto heat = laps.constFind(idBatt);
    if (heat == laps.constEnd())
        return none;
    const auto own = heat->constFind(idNome);
    return own == heat->constEnd() ? none : *own;
}

CandidateLaps ReadCandidateLaps(const QSqlDatabase& db, const QStringList& ids) {
    QVariantMap values;
    const QString in = InList(QStringLiteral("h"), ids, values);
    PreparedStatement select(
        db,
        QStringLiteral("SELECT idBatt, idNome, tempo, giro, I1, I2, I3, I4, V1, V2, prog FROM giri "
                       "WHERE idBatt IN (%1) AND %2 AND giro > 0 AND IFNULL(noTime, 0) = 0")
            .arg(in, QLatin1String(kValidLap)));
    QSqlQuery& q = select.run(values);
    CandidateLaps laps;
    while (q.next()) {
        CandidateLap l;
        l.tempo = q.value(2).toDouble();
        l.giro = q.value(3).toInt();
        l.I1 = q.value(4).toDouble();
        l.I2 = q.value(5).toDouble();
        l.I3 = q.value(6).toDouble();
        l.I4 = q.value(7).toDouble();
        l.V1 = q.value(8).toDouble();
        l.V2 = q.value(9).toDouble();
        l.prog = q.value(10).toLongLong();
        laps[q.value(0).toString()][q.value(1).toInt()].push_back(l);
    }
    for (auto& heat : laps)
        for (auto& competitor : heat)
            SortCandidates(competitor);
    return laps;
}

} // namespace kvlmanager
