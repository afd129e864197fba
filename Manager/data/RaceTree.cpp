/*
 * Builds the tree of heats under their groups from one sorted query and keeps the order in which
 * heats are picked. Q_batterie delivers the rows, HeatOfRow turns each into a record, and
 * ReadRaceTree cuts the sequence into groups and adds the node texts. The cutting depends on the
 * query's sort order, and the reading depends on its column order. SelectedHeats works apart from
 * the database, on heat ids alone.
 */
#include "RaceTree.h"

#include "Common/db/Script.h"
#include "Common/util/TextUtil.h"
#include "Common/util/TimeConv.h"

#include <QSqlRecord>
#include <QVariant>

#include <cmath>

namespace kvlmanager {

// Columns are read by number, 0 to 24 in HeatOfRow and 27 (groupKey) in ReadRaceTree, so a change
// to the select list must be matched there. sortKey is empty for ordinary heats, which puts them
// before the combined ones and leaves them sorted by orario.
QSqlQuery Q_batterie(const QSqlDatabase& db) {
    // The outer join leaves ordine NULL for heats without a group: they come first.
    return kvl::Exec(
        db, QStringLiteral(
                "SELECT b.idBatt, b.descriz, b.gDurata, b.tDurata, b.tDurataDrv, b.orario, "
                "b.tMinimo, b.tMin, b.tMax, b.tWup, b.tipoG, b.tipoQ, b.valQ, b.vediQ, b.campoQ, "
                "b.tpMerge, b.settore, b.nMedia, b.note, b.opzioni, b.idGruppo, "
                "COALESCE(g.gruppo, '') AS gruppo, b.meteo, b.temp, b.track, "
                "CASE WHEN b.tpMerge > 0 THEN UPPER(b.descriz) ELSE '' END AS sortKey, "
                "g.ordine, g.idGruppo AS groupKey "
                "FROM batt b LEFT JOIN gruppi g ON g.idGruppo = b.idGruppo "
                "ORDER BY g.ordine, g.idGruppo, sortKey, b.orario"));
}

// The query must stand on a valid row. idGruppo comes from the heat itself, so it can still name a
// group that no longer exists, while gruppo is then empty.
TDatiBatt HeatOfRow(const QSqlQuery& q) {
    TDatiBatt h;
    h.idBatt = q.value(0).toString();
    h.descriz = q.value(1).toString();
    h.gDurata = q.value(2).toInt();
    h.tDurata = q.value(3).toDouble();
    h.tDurataDrv = q.value(4).toDouble();
    h.orario = kvl::FromStoredTimestamp(q.value(5).toString());
    h.tMinimo = q.value(6).toDouble();
    h.tMin = q.value(7).toDouble();
    h.tMax = q.value(8).toDouble();
    h.tWup = q.value(9).toDouble();
    h.tipoG = q.value(10).toInt();
    h.tipoQ = q.value(11).toInt();
    h.valQ = q.value(12).toFloat();
    h.vediQ = q.value(13).toBool();
    h.campoQ = q.value(14).toString();
    // Keeps a missing value (-1) apart from a stored 0.
    h.tpMerge = q.value(15).isNull() ? -1 : q.value(15).toInt();
    h.settore = q.value(16).toInt();
    h.nMedia = q.value(17).toInt();
    h.note = q.value(18).toString();
    h.opzioni = kvl::DecodeHeatOptions(q.value(19).toInt());
    h.idGruppo = q.value(20).toInt();
    h.gruppo = q.value(21).toString();
    h.meteo = q.value(22).toString();
    h.temp = q.value(23).toString();
    h.track = q.value(24).toString();
    return h;
}

void ReadRaceTree(const QSqlDatabase& db, std::vector<RaceTreeGroup>& groups) {
    QSqlQuery q = Q_batterie(db);
    QString current;
    bool first = true;
    while (q.next()) {
        TDatiBatt heat = HeatOfRow(q);
        // The group of the row, told apart by its key: names are unique, but a heat whose group
        // was deleted joins no group at all.
        const int groupKey = q.value(27).isNull() ? 0 : heat.idGruppo;
        // A new group starts where the name differs from that of the row before: names "", "",
        // "A", "A", "B" give three groups with 2, 2 and 1 heats. The first row needs its own test,
        // because current starts out empty and a leading heat without a group would otherwise find
        // no group to join.
        if (first ? true : heat.gruppo != current) {
            RaceTreeGroup g;
            g.node.data.idGruppo = heat.gruppo.isEmpty() ? 0 : groupKey;
            g.node.data.gruppo = heat.gruppo;
            g.node.text = GroupNodeText(heat.gruppo);
            groups.push_back(std::move(g));
            current = heat.gruppo;
        }
        first = false;
        RaceTreeNode node;
        // The text must be made before the next line moves the record away.
        node.text = SetHeatNodeText(heat);
        node.data = std::move(heat);
        groups.back().heats.push_back(std::move(node));
    }
}

QString GroupNodeText(const QString& gruppo) {
    return QStringLiteral("<FONT color=\"#88E0EE\"><B>%1</B></FONT>")
        .arg(gruppo.isEmpty() ? QStringLiteral("---") : kvl::EscapeMiniHtml(gruppo));
}

namespace {

// "hh:mm" of a duration; a duration of a day or more keeps counting the hours.
QString hoursMinutes(double days) {
    // The small addition keeps a fraction that comes out a hair under a whole minute from losing
    // that minute to floor. Seconds are dropped: 1 min 59 s gives "00:01", and 1.5 days are 2160
    // minutes, shown as "36:00".
    const qint64 minutes = qint64(std::floor(days * 1440.0 + 1e-6));
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// Zero or negative counts as not set. 20 laps and a time of 0.0625 days (90 minutes) give "(time
// 01:30 + 20 laps)" in the English text; the combined case has to be tested first, since the
// single tests would match it too.
QString HeatDurationText(int laps, double time) {
    if (laps > 0 && time > 0)
        //% "(time %1 + %2 laps)"
        return qtTrId("main.IDS54A").arg(hoursMinutes(time)).arg(laps);
    if (laps > 0)
        //% "(laps: %1)"
        return qtTrId("main.IDS53").arg(laps);
    if (time > 0)
        //% "(time %1)"
        return qtTrId("main.IDS54").arg(hoursMinutes(time));
    return QString();
}

QString SetHeatNodeText(const TDatiBatt& heat) {
    QString name;
    if (heat.descriz.isEmpty())
        //% "Race:"
        name = qtTrId("main.IDS56");
    else if (heat.IsCombined())
        name = QStringLiteral("<FONT color=\"clLime\" face=\"Nina\" size=\"9\">%1</FONT>")
                   .arg(kvl::EscapeMiniHtml(heat.descriz));
    else
        name = QStringLiteral(" <FONT face=\"Nina\" size=\"9\">%1</FONT>")
                   .arg(kvl::EscapeMiniHtml(heat.descriz));
    // The name is joined on outside arg(), so a percent sign in it is not taken for a placeholder
    // here. A heat with a note ends in "!!".
    QString text =
        name + QStringLiteral(" %1 %2").arg(HeatDurationText(heat.gDurata, heat.tDurata),
                                            heat.note.isEmpty() ? QString() : QStringLiteral("!!"));
    // Team races get a green mark in front of the name.
    if (heat.opzioni & kvl::hoTeamRace)
        text.prepend(QStringLiteral("<FONT color=\"clGreen\" size=\"10\"><B>e </B></FONT>"));
    return text;
}

// Only the clicked heat is added or removed, so the others keep their pick order. With A, B and C
// picked in turn, deselecting B leaves A, C; picking B again gives A, C, B.
void SelectedHeats::Click(const QString& clicked, const QStringList& selected, int nodes) {
    if (clicked.isEmpty())
        return;
    // With at most one node selected the order starts afresh. This must come before the lookup
    // below, so that a heat already listed is added again.
    if (nodes <= 1)
        list_.clear();
    const bool listed = list_.contains(clicked);
    const bool isSelected = selected.contains(clicked);
    if (isSelected && !listed)
        list_.append(clicked);
    else if (!isSelected && listed)
        list_.removeAll(clicked);
}

// With 5 markers, the seventh heat picked (index 6) shows marker 4, like the fifth and sixth.
int SelectedHeats::Marker(const QString& idBatt, int markers) const {
    const int at = int(list_.indexOf(idBatt));
    if (at < 0 || list_.size() < 2 || markers < 1)
        return -1;
    return qMin(at, markers - 1);
}

} // namespace kvlmanager
