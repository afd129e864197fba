/*
 * Serves the passings grid from the posto table: Fetch returns one page of rows, and Text and Look
 * turn a row and a column number into the cell's text and colours. Text takes names from two
 * hashes that LoadLookups fills, so LoadLookups has to run first, and again after competitors or
 * heats change; until then raw ids appear in their place. Look depends on the row, its place in
 * the grid and the thresholds given to the constructor. The last row of a page is what the caller
 * hands back to Fetch to get the next one.
 */
#include "StagePassings.h"

#include "Common/db/Script.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

namespace kvlmanager {

using kvl::Exec;

// The order must match the Column enum, since Text and Look choose a cell's content by that
// number.
QStringList StagePassings::Headers() {
    return {
        //% "Sector"
        qtTrId("gara.colSettore"),
        //% "Type"
        qtTrId("gara.colTipo"),
        //% "Heat"
        qtTrId("gara.colBatt"),
        //% "Name"
        qtTrId("gara.colNome"),
        //% "Transp."
        qtTrId("gara.colTransp"),
        //% "Passing"
        qtTrId("gara.colPassaggio"),
        //% "Rx time"
        qtTrId("gara.colOra"),
        QStringLiteral("H/S"),
        QStringLiteral("Battery"),
        //% "Note"
        qtTrId("gara.colNota"),
    };
}

void StagePassings::LoadLookups(const QSqlDatabase& db) {
    // Both hashes are emptied first, so that entries deleted from the database do not survive a
    // reload.
    names_.clear();
    heats_.clear();
    QSqlQuery n = Exec(db, "SELECT idx, cognome, nome FROM nomi");
    while (n.next())
        names_.insert(n.value(0).toInt(),
                      n.value(1).toString() + QLatin1Char(' ') + n.value(2).toString());
    n.finish();
    QSqlQuery b = Exec(db, "SELECT idBatt, descriz FROM batt");
    while (b.next())
        heats_.insert(b.value(0).toString(), b.value(1).toString());
}

QList<PassingRow> StagePassings::Fetch(const QSqlDatabase& db, const PassingRow* last, int count) {
    // The loop below reads these columns by position, so a change of order here needs the same
    // change there. IFNULL turns missing values into the zeros that Text and Look treat as
    // "nothing".
    static const QString columns = QStringLiteral(
        "SELECT idx, idBatt, IFNULL(idNome, 0), IFNULL(transp, 0), IFNULL(tipo, 0), "
        "IFNULL(settore, 0), IFNULL(giro, 0), IFNULL(usRx, 0), IFNULL(hits, 0), "
        "IFNULL(strength, 0), IFNULL(batLow, 0), IFNULL(invalid, 0), IFNULL(manu, 0), "
        "IFNULL(nota, '') FROM posto ");
    // Q_allPosto, from where the last page ended: (usRx, idx) descending through the index.
    QSqlQuery q = last
                      ? Exec(db,
                             columns + QStringLiteral("WHERE usRx < :u OR (usRx = :u AND idx < :i) "
                                                      "ORDER BY usRx DESC, idx DESC LIMIT :n"),
                             {{"u", last->usRx}, {"i", last->idx}, {"n", count}})
                      : Exec(db, columns + QStringLiteral("ORDER BY usRx DESC, idx DESC LIMIT :n"),
                             {{"n", count}});
    // Stays empty when no passing is older than `last`.
    QList<PassingRow> rows;
    while (q.next()) {
        PassingRow r;
        r.idx = q.value(0).toString();
        r.idBatt = q.value(1).toString();
        r.idNome = q.value(2).toInt();
        r.transp = q.value(3).toInt();
        r.tipo = q.value(4).toInt();
        r.settore = q.value(5).toInt();
        r.giro = q.value(6).toInt();
        r.usRx = q.value(7).toLongLong();
        r.hits = q.value(8).toInt();
        r.strength = q.value(9).toInt();
        r.batLow = q.value(10).toBool();
        r.invalid = q.value(11).toBool();
        r.manu = q.value(12).toBool();
        r.nota = q.value(13).toString();
        rows.append(r);
    }
    return rows;
}

// Values 1 to 3 are codes for sources other than a transponder; 4 and above are transponder
// numbers, so 4711 gives "4711".
QString StagePassings::TranspText(int transp) {
    switch (transp) {
    case 0:
        return QString();
    case 1:
        return QStringLiteral("FC1");
    case 2:
        return QStringLiteral("FC2");
    case 3:
        return QStringLiteral("KBD");
    default:
        return QString::number(transp);
    }
}

QString StagePassings::HitsText(int hits, int strength) {
    // Zero means not measured: 12 and 0 give "12", 12 and 87 give "12 / 87", and 0 and 87 give "0
    // / 87".
    if (hits < 1 && strength < 1)
        return QString();
    if (strength < 1)
        return QString::number(hits);
    return QString::number(hits) + QStringLiteral(" / ") + QString::number(strength);
}

QString StagePassings::TimeText(qint64 usRx) {
    if (usRx == 0)
        return QString();
    // usRx is in microseconds, and the division drops the part below a millisecond: 3723004567
    // becomes 3723004 ms, shown as 01:02:03.004. Formatting in UTC keeps the computer's time zone
    // out of the result.
    return QDateTime::fromMSecsSinceEpoch(usRx / 1000, QTimeZone::utc())
        .time()
        .toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString StagePassings::Text(const PassingRow& r, int column) const {
    switch (column) {
    case colSettore:
        return QString::number(r.settore);
    case colTipo:
        // QStringList::value gives an empty text for a type outside the list instead of failing.
        return loopTypeNames_.value(r.tipo);
    case colBatt:
        // A heat missing from the lookup shows its id.
        return heats_.value(r.idBatt, r.idBatt);
    case colNome:
        if (r.idNome == 0)
            return QString();
        // An id without a competitor row is shown as a number, so the passing stays traceable.
        return names_.value(r.idNome, QString::number(r.idNome));
    case colTransp:
        return TranspText(r.transp);
    case colGiro:
        return QString::number(r.giro);
    case colOra:
        return TimeText(r.usRx);
    case colHS:
        return HitsText(r.hits, r.strength);
    case colBattery:
        return r.batLow ? QStringLiteral("Low") : QString();
    case colNota:
        return r.nota;
    default:
        return QString();
    }
}

PassingLook StagePassings::Look(const PassingRow& r, int rowIndex, int column,
                                bool selected) const {
    PassingLook look;
    // rowIndex is 0-based, so the second, fourth and further even rows get the dark band.
    if ((rowIndex + 1) % 2 == 0)
        look.background = QColor(30, 30, 30);
    // Decided before the invalid check, so a low battery stays red on an invalid passing too.
    if (column == colBattery) {
        if (r.batLow) {
            look.text = Qt::red;
            look.bold = true;
        }
        return look;
    }
    // Returns early: an invalid passing stays grey, without the manual or signal colours. Just the
    // current cell is struck through.
    if (r.invalid) {
        look.text = QColor(83, 83, 83);
        look.struck = selected;
        return look;
    }
    if (column == colGiro && r.manu) {
        look.text = Qt::yellow;
        look.bold = true;
    }
    // Codes 1 to 3 are no transponders and get no signal colours.
    if (column == colHS && r.transp > 3) {
        const Thresholds& t = thresholds_;
        // The red limits are tested before the yellow ones. With hits1 = 5 and hits2 = 10, 4 hits
        // give red and 8 give yellow. A reading of 0 is no measurement and matches neither, and a
        // limit of 0 switches its test off.
        if ((r.hits >= 1 && r.hits <= t.hits1) || (r.strength >= 1 && r.strength <= t.strength1)) {
            look.text = Qt::black;
            look.background = Qt::red;
            look.bold = true;
        } else if ((r.hits >= 1 && r.hits <= t.hits2) ||
                   (r.strength >= 1 && r.strength <= t.strength2)) {
            look.text = Qt::black;
            look.background = Qt::yellow;
            look.bold = true;
        }
    }
    return look;
}

} // namespace kvlmanager
