/*
 * Turns heats into lines of comma-separated text and rows of a spreadsheet into new heats. On
 * export, one query is read row by row; each row becomes an entry, then a line, and the target
 * file is replaced only at the final commit. Import has two separate steps: the sheet is first
 * parsed into plain rows without touching the database, then each row runs the group script and
 * the heat script inside its own transaction, the group first because the heat stores its id.
 */
#include "HeatListFile.h"
#include "RaceTree.h"

#include "Common/db/DbError.h"
#include "Common/util/Error.h"
#include "Common/util/TimeConv.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>

#include <cmath>

namespace kvlmanager {

namespace {

// A free text on one field of the line: no comma (the list is never quoted), no line break.
QString fieldText(QString s) {
    // The CR LF pair goes before the single characters, so that one line break gives one blank and
    // not two: "A,B\r\nC" becomes "AB C".
    s.remove(u',');
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

// NULL, infinite and huge values count as zero and the sign is dropped. Below 1e9 days the
// milliseconds still fit a 64-bit integer, which llround needs. Rounding before the integer
// division keeps a fraction stored slightly too low from losing a second: 59.9996 s gives 60000 ms
// and so 60, while 59.9994 s gives 59999 ms and so 59.
QString durationText(const QVariant& days) {
    const double d = days.isNull() ? 0.0 : std::fabs(days.toDouble());
    // To the millisecond first, as a time of day is kept, then whole seconds.
    const qint64 seconds = std::isfinite(d) && d < 1e9 ? std::llround(d * kvl::MsPerDay) / 1000 : 0;
    return kvl::TimeText(double(seconds) / 86400.0);
}

// A NULL timestamp and one that cannot be parsed give the same fixed date, so the field is never
// empty.
QString dateText(const QVariant& orario) {
    const QDateTime dt =
        orario.isNull() ? QDateTime() : kvl::FromStoredTimestamp(orario.toString());
    if (!dt.isValid())
        return QStringLiteral("1899/12/30 00:00:00"); // the date-time zero
    return dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

// The type is the index into the letters: 2 gives "Q", while 4 or a negative number gives "-".
QString typeLetter(int tipoG) {
    static const QString letters = QStringLiteral("LPQF");
    return tipoG >= 0 && tipoG < letters.size() ? QString(letters.at(tipoG)) : QStringLiteral("-");
}

} // namespace

const kvl::Script S_addGruppo(QStringLiteral("S_addGruppo"), [](kvl::ScriptRun& s) {
    const QString name = s.in(QStringLiteral("gruppo")).toString();
    // Where several groups differ only in case, the lowest id wins, so repeated runs give the same
    // group.
    QVariant id = s.value(QStringLiteral("SELECT idGruppo FROM gruppi WHERE UPPER(gruppo) = "
                                         "UPPER(:gruppo) ORDER BY idGruppo LIMIT 1"),
                          {{QStringLiteral("gruppo"), name}});
    if (id.isNull()) {
        // The order number is computed within the insert itself: 8 after a highest of 7, and 1 in
        // an empty table.
        s.exec(QStringLiteral("INSERT INTO gruppi (gruppo, ordine) VALUES (:gruppo, "
                              "(SELECT COALESCE(MAX(ordine), 0) + 1 FROM gruppi))"),
               {{QStringLiteral("gruppo"), name}});
        id = s.lastIdentity();
    }
    s.setOut(QStringLiteral("idGruppo"), id);
});

const kvl::Script S_addBatt(QStringLiteral("S_addBatt"), [](kvl::ScriptRun& s) {
    // Both the column list and the placeholders are built from these names, and the values are
    // bound by them too, so a further column needs one entry here and a parameter of the same
    // name.
    static const QStringList columns = {
        QStringLiteral("descriz"),    QStringLiteral("opzioni"), QStringLiteral("nMedia"),
        QStringLiteral("tipoG"),      QStringLiteral("tipoQ"),   QStringLiteral("valQ"),
        QStringLiteral("vediQ"),      QStringLiteral("orario"),  QStringLiteral("note"),
        QStringLiteral("idGruppo"),   QStringLiteral("nFinale"), QStringLiteral("settore"),
        QStringLiteral("tMinimo"),    QStringLiteral("tWup"),    QStringLiteral("tDurata"),
        QStringLiteral("tDurataDrv"), QStringLiteral("gDurata"), QStringLiteral("tMin"),
        QStringLiteral("tMax"),       QStringLiteral("campoQ"),  QStringLiteral("meteo"),
        QStringLiteral("temp"),       QStringLiteral("track")};
    static const QString sql = [] {
        QStringList values;
        for (const QString& c : columns)
            values.append(u':' + c);
        return QStringLiteral("INSERT INTO batt (idBatt, %1) VALUES (:idBatt, %2)")
            .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }();
    // The id is fetched before the insert because the same value goes into the row and back to the
    // caller.
    const QString id = s.value(QStringLiteral("SELECT CURRENT_GUID()")).toString();
    QVariantMap values;
    values.insert(QStringLiteral("idBatt"), id);
    for (const QString& c : columns)
        values.insert(c, s.in(c));
    s.exec(sql, values);
    s.setOut(QStringLiteral("idBatt"), id);
});

QString HeatListHeader() {
    return QStringLiteral("id,desc,group,time,laps,type,date,note");
}

// The fields must stay in the order of HeatListHeader. NULL laps leave their field empty, whereas
// a NULL duration is written as a zero time.
QString HeatListLine(const HeatListEntry& h) {
    return QStringList{h.idBatt,
                       fieldText(h.descriz),
                       fieldText(h.gruppo),
                       durationText(h.tDurata),
                       h.gDurata.isNull() ? QString() : QString::number(h.gDurata.toLongLong()),
                       typeLetter(h.tipoG),
                       dateText(h.orario),
                       fieldText(h.note)}
        .join(u',');
}

qint64 ExportHeatList(const QSqlDatabase& db, const QString& file) {
    // QSaveFile writes to a temporary file and renames it in commit(). Leaving early, by an
    // exception too, discards it; a failed write is remembered and makes commit() fail, so the
    // single writes need no check.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw kvl::Error(QStringLiteral("Cannot write %1: %2").arg(file, out.errorString()));
    const QByteArray eol = "\r\n";
    out.write(HeatListHeader().toUtf8() + eol);
    qint64 heats = 0;
    {
        kvl::Transaction snapshot(db, kvl::Transaction::Read);
        // The race tree's order; the raw values, as NULL laps and times are written apart.
        QSqlQuery q = Q_batterie(db);
        while (q.next()) {
            HeatListEntry h;
            h.idBatt = q.value(QStringLiteral("idBatt")).toString();
            h.descriz = q.value(QStringLiteral("descriz")).toString();
            h.gruppo = q.value(QStringLiteral("gruppo")).toString();
            h.tDurata = q.value(QStringLiteral("tDurata"));
            h.gDurata = q.value(QStringLiteral("gDurata"));
            h.tipoG = q.value(QStringLiteral("tipoG")).toInt();
            h.orario = q.value(QStringLiteral("orario"));
            h.note = q.value(QStringLiteral("note")).toString();
            out.write(HeatListLine(h).toUtf8() + eol);
            ++heats;
        }
        // Releases the result set before the transaction it was read in ends.
        q.finish();
        snapshot.commit();
    }
    if (!out.commit())
        throw kvl::Error(QStringLiteral("Cannot write %1: %2").arg(file, out.errorString()));
    return heats;
}

double HeatDuration(const kvl::SheetCell& cell) {
    if (cell.isNumeric())
        return std::isfinite(cell.number) ? cell.number : 0.0;
    // At most six hour digits are accepted. "1.30" becomes "1:30", which is 5400 s or 0.0625 days;
    // "90:00" is 90 hours, not minutes.
    static const QRegularExpression time(QStringLiteral("^(\\d{1,6}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    QString text = cell.text.trimmed();
    text.replace(u'.', u':');
    const QRegularExpressionMatch m = time.match(text);
    if (!m.hasMatch())
        return 0;
    const int minutes = m.captured(2).toInt();
    const int seconds = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    // Out-of-range parts are not carried over: "1:75" gives 0, not 2:15.
    if (minutes > 59 || seconds > 59)
        return 0;
    // The hours are multiplied in 64 bits, as 999999 * 3600 exceeds a 32-bit int.
    return (m.captured(1).toLongLong() * 3600 + minutes * 60 + seconds) / 86400.0;
}

int HeatLaps(const kvl::SheetCell& cell) {
    bool ok = false;
    // The whole text must be a number: "12" gives 12, but "12.5" and an empty cell give 0.
    const int laps = cell.text.trimmed().toInt(&ok, 10);
    return ok ? laps : 0;
}

QList<HeatRow> ReadHeatRows(const QString& file) {
    const kvl::Workbook book = kvl::Workbook::Open(file);
    const kvl::Sheet sheet = book.sheet(0);
    QList<HeatRow> rows;
    rows.reserve(sheet.lastUsedRow());
    // Blank rows before the last used one are kept, so that the list index plus one remains the
    // row number in the sheet.
    for (int r = 0; r < sheet.lastUsedRow(); ++r) {
        HeatRow row;
        row.descriz = sheet.cell(r, 0).text;
        row.gruppo = sheet.cell(r, 1).text;
        row.tDurata = HeatDuration(sheet.cell(r, 2));
        row.gDurata = HeatLaps(sheet.cell(r, 3));
        rows.append(row);
    }
    return rows;
}

HeatImportResult ImportHeatRows(const QSqlDatabase& db, const QList<HeatRow>& rows,
                                const std::function<QDateTime()>& now) {
    HeatImportResult result;
    for (int i = 0; i < rows.size(); ++i) {
        const HeatRow& row = rows[i];
        try {
            // When a script throws, this is destroyed without a commit, which also takes back a
            // group just added for the row.
            kvl::Transaction tx(db);
            // Group id 0 stands for no group.
            QVariant idGruppo = 0;
            if (!row.gruppo.isEmpty())
                idGruppo = S_addGruppo.run(db, {{QStringLiteral("gruppo"), row.gruppo}})
                               .value(QStringLiteral("idGruppo"));
            S_addBatt.run(db, {{QStringLiteral("descriz"), row.descriz},
                               {QStringLiteral("opzioni"), 0},
                               {QStringLiteral("nMedia"), 0},
                               {QStringLiteral("tipoG"), 0},
                               {QStringLiteral("tipoQ"), 0},
                               {QStringLiteral("valQ"), 0},
                               {QStringLiteral("vediQ"), false},
                               {QStringLiteral("orario"), kvl::ToStoredTimestamp(now())},
                               {QStringLiteral("note"), QStringLiteral("")},
                               {QStringLiteral("idGruppo"), idGruppo},
                               {QStringLiteral("settore"), 0},
                               {QStringLiteral("tMinimo"), 0},
                               {QStringLiteral("tWup"), 0},
                               {QStringLiteral("tDurata"), row.tDurata},
                               {QStringLiteral("tDurataDrv"), 0},
                               {QStringLiteral("gDurata"), row.gDurata},
                               {QStringLiteral("tMin"), 0},
                               {QStringLiteral("tMax"), 0}});
            // Counted only after the commit, so a row whose commit fails appears among the
            // failures alone.
            tx.commit();
            ++result.added;
        } catch (const kvl::Error& e) {
            result.failures.append({i + 1, row.descriz, e.message()});
        }
    }
    return result;
}

} // namespace kvlmanager
