/*
 * Places the drivers of the picked qualifying heats into finals and writes those finals as heats.
 * CreateFinals does all its reading first, lets one of three fill functions decide who goes where,
 * and only then writes, so a read that fails leaves no final behind. The fill functions use no
 * database: they turn driver lists and rows into a FinalsPlacement, where one index ties a final's
 * row, its written flag and its drivers together. Drivers without a place are reported through
 * allPlaced and do not stop the writing.
 */
#include "AutoFinals.h"

#include "Common/db/DbError.h"
#include "Common/util/Error.h"

#include <QSqlQuery>

namespace kvlmanager {

namespace {

// Finals that take part are written whether or not drivers reach them.
FinalsPlacement everyFinalWritten(const FinalRows& rows) {
    FinalsPlacement p;
    for (int f = 0; f < FinalsCount; ++f)
        p.written[f] = rows[f].TakesPart();
    return p;
}

// TakesPart is needed besides the size test: a row with 8 places and 0 runs would otherwise have
// room although its final is never written.
bool hasRoom(const FinalsPlacement& p, const FinalRows& rows, int f) {
    return rows[f].TakesPart() && p.drivers[f].size() < rows[f].nPiloti;
}

QString finalName(const FinalRow& row, int run) {
    return QStringLiteral("%1_R%2").arg(row.nome).arg(run);
}

} // namespace

FinalsPlacement FillFinalsNormal(const QList<int>& merged, const FinalRows& rows) {
    FinalsPlacement p;
    qsizetype next = 0;
    // With 3 places in A, B and C and four drivers, A gets three, B gets one, and the loop ends
    // before C is marked as written.
    for (int f = 0; f < FinalsCount && next < merged.size(); ++f) {
        if (!rows[f].TakesPart())
            continue;
        p.written[f] = true;
        while (p.drivers[f].size() < rows[f].nPiloti && next < merged.size())
            p.drivers[f] << merged[next++];
    }
    p.allPlaced = next == merged.size();
    return p;
}

FinalsPlacement FillFinalsSplit(const QList<int>& merged, const FinalRows& rows, int every) {
    FinalsPlacement p = everyFinalWritten(rows);
    qsizetype next = 0;
    // Each turn is one pass from final A, giving a final at most one driver. With every = 2 and
    // three finals of 3 places, the first six drivers alternate between A and B, and the seventh
    // goes to C because the full finals no longer use up the pass.
    while (next < merged.size()) {
        int placed = 0;
        for (int f = 0; f < FinalsCount && placed < every && next < merged.size(); ++f)
            if (hasRoom(p, rows, f)) {
                p.drivers[f] << merged[next++];
                ++placed;
            }
        // An `every` of 0 or less also ends here, as such a pass can place nobody.
        if (placed == 0)
            break; // every final is full
    }
    p.allPlaced = next == merged.size();
    return p;
}

FinalsPlacement FillFinalsCross(const QList<QList<QualifyingDriver>>& heatLists, int heatCount,
                                const FinalRows& rows, bool hold) {
    FinalsPlacement p = everyFinalWritten(rows);
    std::array<qsizetype, CrossHeats> next{};
    std::array<bool, CrossHeats> held{};
    // A heat without a list counts as an empty one, so fewer than four lists can be given.
    const auto listSize = [&](int h) { return h < heatLists.size() ? heatLists[h].size() : 0; };
    const auto usedUp = [&](int h) { return next[h] >= listSize(h); };
    // True when no heat can give another driver in this pass: its list is used up or, in the first
    // pass, it is held.
    const auto passOver = [&](bool firstPass) {
        for (int h = 0; h < CrossHeats; ++h)
            if (!usedUp(h) && !(firstPass && held[h]))
                return false;
        return true;
    };

    // Counts turns, not placements: a heat with nothing to give still spends its turn, while
    // moving on to the next final spends none.
    qint64 t = 1;
    int f = 0;
    bool firstPass = true;
    while (f < FinalsCount && heatCount > 0) {
        if (passOver(firstPass)) {
            // Without `hold` no heat is ever held, so the end of the first pass means that all
            // lists are used up.
            if (!firstPass || !hold)
                break;
            firstPass = false;
            continue;
        }
        if (!hasRoom(p, rows, f)) {
            ++f;
            continue;
        }
        // With heatCount 5 the turns run 0, 1, 2, 3, 4, 0 and so on, and 4 places nobody.
        // heatCount must cover every list that has drivers, or the turn of that list never comes
        // and passOver stays false.
        const int h = int((t - 1) % heatCount);
        if (h < CrossHeats && !usedUp(h) && !(firstPass && held[h])) {
            const QualifyingDriver& d = heatLists[h][next[h]];
            // next[h] stays where it is, so the driver is not lost: he is the first his heat gives
            // in the second pass, followed by those behind him.
            if (firstPass && hold && (d.flDNS || d.flDNF)) {
                held[h] = true;
            } else {
                p.drivers[f] << d.idNome;
                ++next[h];
            }
        }
        ++t;
    }
    // Only the lists are looked at: drivers of a fifth or later heat do not clear allPlaced.
    for (int h = 0; h < CrossHeats; ++h)
        if (!usedUp(h))
            p.allPlaced = false;
    return p;
}

QList<int> MergedQualifyingOrder(const QSqlDatabase& db, const QStringList& heats) {
    if (heats.isEmpty())
        return {};
    // Two heats give "WHEN :h0 THEN 1 WHEN :h1 THEN 2": only generated names enter the SQL text,
    // the ids are bound. A driver with results in two heats comes back twice.
    QStringList names, cases;
    QVariantMap values;
    for (int i = 0; i < heats.size(); ++i) {
        const QString name = QStringLiteral("h%1").arg(i);
        names << u':' + name;
        cases << QStringLiteral("WHEN :%1 THEN %2").arg(name).arg(i + 1);
        values.insert(name, heats[i]);
    }
    QSqlQuery q = kvl::Exec(db,
                            QStringLiteral("SELECT g.idNome, CASE g.idBatt %1 END AS ord "
                                           "FROM gara g JOIN batt b ON b.idBatt = g.idBatt "
                                           "WHERE g.idBatt IN (%2) ORDER BY g.posiz, ord")
                                .arg(cases.join(u' '), names.join(QStringLiteral(", "))),
                            values);
    QList<int> order;
    while (q.next())
        order << q.value(0).toInt();
    return order;
}

QList<QualifyingDriver> HeatQualifyingList(const QSqlDatabase& db, const QString& idBatt) {
    QSqlQuery q = kvl::Exec(db,
                            QStringLiteral("SELECT idNome, flDNS, flDNF FROM gara "
                                           "WHERE idBatt = :idBatt ORDER BY flDSQ, posiz"),
                            {{QStringLiteral("idBatt"), idBatt}});
    QList<QualifyingDriver> list;
    while (q.next())
        list.append({q.value(0).toInt(), q.value(1).toBool(), q.value(2).toBool()});
    return list;
}

FinalsOutcome CreateFinals(const QSqlDatabase& db, const FinalsInput& in) {
    if (in.qualifying.isEmpty())
        throw kvl::Error(QStringLiteral("No qualifying heat"));
    const QVariantMap heatTemplate = ReadHeatTemplate(db, in.templateId);
    const QVariant group =
        kvl::Value(db, QStringLiteral("SELECT idGruppo FROM batt WHERE idBatt = :idBatt"),
                   {{QStringLiteral("idBatt"), in.qualifying.first()}});

    FinalsPlacement placement;
    switch (in.kind) {
    case FinalsKind::Split:
        placement = FillFinalsSplit(MergedQualifyingOrder(db, in.qualifying), in.rows, in.split);
        break;
    case FinalsKind::Cross: {
        QList<QList<QualifyingDriver>> lists;
        for (int h = 0; h < CrossHeats && h < in.qualifying.size(); ++h)
            lists << HeatQualifyingList(db, in.qualifying[h]);
        // The number of heats picked, not of lists read, so that the turns of later heats are
        // counted.
        placement = FillFinalsCross(lists, int(in.qualifying.size()), in.rows, in.dnxAtBottom);
        break;
    }
    case FinalsKind::Normal:
        placement = FillFinalsNormal(MergedQualifyingOrder(db, in.qualifying), in.rows);
        break;
    }

    FinalsOutcome out;
    out.allPlaced = placement.allPlaced;
    // Read once, so that cross finals keep exact distances: if only A and C are written, they
    // start 1 and 3 minutes after it.
    const QDateTime crossBase = in.now();
    for (int f = 0; f < FinalsCount; ++f) {
        if (!placement.written[f])
            continue;
        NewHeat heat;
        heat.descriz = finalName(in.rows[f], 1);
        heat.orario = in.kind == FinalsKind::Cross ? crossBase.addSecs(60LL * (f + 1)) : in.now();
        heat.idGruppo = group.toInt();
        heat.drivers = placement.drivers[f];
        // The heat itself is run 1, so nProve 3 adds the names ending in _R2 and _R3.
        for (int run = 2; run <= in.rows[f].nProve; ++run)
            heat.runNames << finalName(in.rows[f], run);
        WriteHeat(db, heatTemplate, heat, in.copyHeat);
        ++out.written;
    }
    return out;
}

} // namespace kvlmanager
