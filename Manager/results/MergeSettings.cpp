/*
 * Supplies the lists for the merge settings and turns the state of the controls into a
 * MergeDefinition. BuildMergeDefinition uses VisibleControls, the same rules that decide what is
 * shown, to choose which tie rules and counts apply to the type. Captions become column names
 * through NomiColumn wherever a list is built from nomi. AsksForScale then works on the finished
 * definition.
 */
#include "MergeSettings.h"

#include "Common/db/Script.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

namespace kvlmanager {

namespace {

// The column of nomi as the database spells it, or "" when nomi has none of that name.
QString NomiColumn(const QSqlDatabase& db, const QString& name) {
    if (name.isEmpty())
        return QString();
    // The name returned is the one from the table's own record, not the caller's text, so what
    // reaches a statement is an existing column. Case is ignored in the comparison: "CLASSE" finds
    // "classe".
    const QSqlRecord columns = db.record(QStringLiteral("nomi"));
    for (int i = 0; i < columns.count(); ++i)
        if (columns.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return columns.fieldName(i);
    return QString();
}

// Turns a combo's index into the id at that place; -1 or an index past the end gives "".
QString ItemAt(const QStringList& list, int index) {
    return index >= 0 && index < list.size() ? list[index] : QString();
}

} // namespace

// Depends on its arguments alone, so it can be called again after each click. GiriTempo,
// GiriTempoSum, PosTempo and EqPos switch nothing on. The number of results per team needs both
// PuntiSum and the team option.
MergeVisibility VisibleControls(MergeChoice choice, bool team) {
    MergeVisibility v;
    v.split = v.use2nd = choice == MergeChoice::BestLap;
    v.nBest = v.conMedia = choice == MergeChoice::BestSum;
    v.nMedia = v.soloSomma = choice == MergeChoice::Media;
    v.regolari = choice == MergeChoice::Regolari;
    v.splitPunti = v.team = choice == MergeChoice::PuntiSum;
    v.nPunti = choice == MergeChoice::PuntiSum && team;
    v.punti = choice == MergeChoice::Punti || choice == MergeChoice::PuntiSum;
    v.abc = choice == MergeChoice::Punti;
    return v;
}

// Keeps the order of the captions given and drops those without a column in nomi.
QStringList MergeFieldItems(const QSqlDatabase& db, const FieldCaptions& captions) {
    QStringList items;
    for (const QString& caption : captions.captions) {
        const QString column = NomiColumn(db, captions.captionToField(caption));
        if (column.isEmpty())
            continue;
        // The user columns go by their configured captions, which CaptionToField reads back.
        const QString shown = captions.userFieldCaption(column);
        // A userFieldCaption equal to the column name means that there is no caption of its own,
        // so the original one is offered.
        items.append(shown == column ? caption : shown);
    }
    return items;
}

QStringList NomiColumnValues(const QSqlDatabase& db, const FieldCaptions& captions,
                             const QString& caption) {
    const QString column = NomiColumn(db, captions.captionToField(caption));
    if (column.isEmpty())
        return {};
    // A column name cannot be bound as a value, so it is quoted by the driver; this also lets
    // names with spaces or reserved words work.
    const QString name = db.driver()->escapeIdentifier(column, QSqlDriver::FieldName);
    QSqlQuery q = kvl::Exec(db, QStringLiteral("SELECT DISTINCT %1 AS valore FROM nomi").arg(name));
    QStringList values;
    while (q.next()) {
        const QString v = q.value(0).toString();
        // NULL and "" both arrive as an empty string here and are both dropped.
        if (!v.isEmpty())
            values.append(v);
    }
    return values;
}

QList<QPair<QString, QString>> PointsScales(const QSqlDatabase& db) {
    QSqlQuery q = kvl::Exec(db, "SELECT idx, descriz FROM impostaPuntiT ORDER BY descriz");
    QList<QPair<QString, QString>> scales;
    while (q.next())
        scales.append({q.value(0).toString(), q.value(1).toString()});
    return scales;
}

// Ordinary heats share an empty sort key, so within a group they come before the combined ones and
// are ordered by time. Combined heats sort by description regardless of case. The LEFT JOIN keeps
// heats that belong to no group.
QList<QPair<QString, QString>> TieRuleHeats(const QSqlDatabase& db) {
    QSqlQuery q = kvl::Exec(db, "SELECT b.idBatt, b.descriz, g.gruppo, "
                                "CASE WHEN b.tpMerge > 0 THEN UPPER(b.descriz) ELSE '' END AS ord "
                                "FROM batt b LEFT JOIN gruppi g ON g.idGruppo = b.idGruppo "
                                "ORDER BY g.ordine, ord, b.orario");
    QList<QPair<QString, QString>> heats;
    while (q.next()) {
        const QString descriz = q.value(1).toString();
        const QString gruppo = q.value(2).toString();
        heats.append({q.value(0).toString(),
                      gruppo.isEmpty() ? descriz : gruppo + QStringLiteral(" / ") + descriz});
    }
    return heats;
}

// Plain values are copied first and then overridden by type, so the order of the steps matters:
// nMedia is set up to twice, and the last value counts.
MergeDefinition BuildMergeDefinition(const MergeControls& c, const FieldCaptions& captions,
                                     const QDateTime& now) {
    const MergeVisibility v = VisibleControls(c.choice, c.team);
    MergeDefinition d;
    d.descriz = c.descriz;
    d.note = c.note;
    d.idPunti = ItemAt(c.lstPunti[0], c.punti[0]);
    d.nMedia = c.nMedia;
    d.nBest = c.nBest;
    // Regolari has its own controls but shares the two number fields: with nRegolari 4 and rifRego
    // 2, nMedia becomes 4 and nBest 2.
    if (v.regolari) {
        d.nMedia = c.nRegolari;
        d.nBest = c.rifRego;
    }
    d.split2 = 0;
    // The combo index is the rule number, and -1 (nothing chosen) becomes 0, no rule. A choice
    // left in a hidden combo is ignored: with BestSum, a split of 3 still gives 0. Only PuntiSum
    // can have a second rule.
    if (v.splitPunti) {
        d.split = std::max(c.splitPunti, 0);
        d.split2 = std::max(c.splitPunti2, 0);
    } else {
        d.split = v.split ? std::max(c.split, 0) : 0;
    }
    d.idBattPos = ItemAt(c.lstPosizioni, c.posizioni);
    d.idBattTempi = ItemAt(c.lstTempi, c.tempi);
    if (d.descriz.isEmpty())
        d.descriz = QStringLiteral("merge ") + now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    d.flOpzione = false;
    // The type numbers do not follow the order of MergeChoice, so each case names its own and the
    // enum value must not be used as the number. flOpzione is shared, and its meaning depends on
    // the type; types that do not set it keep false.
    switch (c.choice) {
    case MergeChoice::BestLap:
        d.tpMerge = 1;
        d.flOpzione = c.use2nd;
        break;
    case MergeChoice::BestSum:
        d.tpMerge = 2;
        d.flOpzione = c.conMedia;
        break;
    case MergeChoice::Media:
        // The choice stands for two types: 9 when only the sum is wanted, otherwise 5.
        d.tpMerge = c.soloSomma ? 9 : 5;
        break;
    case MergeChoice::GiriTempo:
        d.tpMerge = 3;
        break;
    case MergeChoice::GiriTempoSum:
        d.tpMerge = 4;
        break;
    case MergeChoice::Punti:
        d.tpMerge = 6;
        d.flOpzione = c.abc;
        break;
    case MergeChoice::PuntiSum:
        // With teams the type is 12 and nMedia becomes the number of results per team, replacing
        // the value copied above. Without teams it is 7.
        d.tpMerge = c.team ? 12 : 7;
        if (c.team)
            d.nMedia = c.nPunti;
        break;
    case MergeChoice::PosTempo:
        d.tpMerge = 8;
        break;
    case MergeChoice::EqPos:
        d.tpMerge = 10;
        break;
    case MergeChoice::Regolari:
        d.tpMerge = 11;
        break;
    }
    // Each row has its own list of scales, so punti[n] is valid only for lstPunti[n]. The bound 8
    // must match the array sizes in MergeControls and MergeDefinition. An empty field text is not
    // passed to captionToField.
    for (size_t n = 0; n < 8; ++n) {
        d.pCampo[n] = c.campo[n].isEmpty() ? QString() : captions.captionToField(c.campo[n]);
        d.pValore[n] = c.valore[n];
        d.pPunti[n] = ItemAt(c.lstPunti[n], c.punti[n]);
    }
    return d;
}

// One scale in any of the rows is enough to skip the question. The team form of the points sum,
// type 12, does not ask.
bool AsksForScale(const MergeDefinition& def) {
    return (def.tpMerge == 6 || def.tpMerge == 7) &&
           std::all_of(def.pPunti.begin(), def.pPunti.end(),
                       [](const QString& p) { return p.isEmpty(); });
}

} // namespace kvlmanager
