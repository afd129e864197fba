/*
 * Turns what the passing editor holds into a competitor id, a signed time and a note, and formats
 * stored values back into its texts. LoadCompetitors fills three parallel lists, so one position
 * names the same competitor in each, and Ok relies on this when it reads an id by list index. Ok
 * writes straight into the PassingEditor it is given, even when it asks for the dialog to stay
 * open.
 */
#include "PassingEditor.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/Translation.h"

#include <QSqlQuery>
#include <QTime>

#include <cmath>

namespace kvlposto {

// Pads to the width that race numbers are stored with: "7" and "007" both give "   7", while "A7"
// stays as it is.
QString PassingEditorLogic::RaceNumberKey(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? QString::asprintf("%4d", n) : text;
}

std::optional<int> PassingEditorLogic::FindRaceNumber(const QSqlDatabase& db, const QString& text) {
    const QVariant v = kvl::Value(db,
                                  QStringLiteral("SELECT idx FROM nomi WHERE upper(numGara) = "
                                                 "upper(:key) ORDER BY idx LIMIT 1"),
                                  {{QStringLiteral("key"), RaceNumberKey(text)}});
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

QString PassingEditorLogic::CompetitorEntry(const QString& numGara, const QString& nome,
                                            const QString& cognome) {
    const QString name = nome + QLatin1Char(' ') + cognome;
    return numGara.trimmed().isEmpty() ? name : QStringLiteral("[%1] %2").arg(numGara, name);
}

QString PassingEditorLogic::FormatTime(double dayFraction, QChar sep) {
    // Rounding to whole milliseconds before splitting lets carries reach every field; the modulo
    // turns a value that rounds up to a full day into 00:00:00.000.
    qint64 ms = std::llround(std::fabs(dayFraction) * 86400000.0) % 86400000;
    const QString text =
        QString::asprintf("%02lld%c%02lld%c%02lld.%03lld", ms / 3600000, char(sep.toLatin1()),
                          ms / 60000 % 60, char(sep.toLatin1()), ms / 1000 % 60, ms % 1000);
    return dayFraction < 0 ? QLatin1Char('-') + text : text;
}

std::optional<double> PassingEditorLogic::ParseTime(const QString& text, QChar sep) {
    QString s = text;
    if (s.startsWith(QLatin1Char('+')))
        s.remove(0, 1);
    QString clock = s;
    int ms = 0;
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        clock = s.left(dot);
        const QString fraction = s.mid(dot + 1);
        bool ok = false;
        const qint64 f = fraction.toLongLong(&ok);
        // Scales by the digit count: "5" gives 5 * 10^2 = 500 ms, "1234" gives 123.4, cut to 123.
        if (ok)
            ms = int(std::trunc(double(f) * std::pow(10.0, 3 - double(fraction.size()))));
    }
    bool negative = false;
    if (clock.contains(QLatin1Char('-'))) {
        clock.remove(QLatin1Char('-'));
        negative = true;
    }
    const QString zero =
        QStringLiteral("00") + sep + QStringLiteral("00") + sep + QStringLiteral("00");
    // Missing leading fields are filled from the zero time: "1:30" lacks four characters, takes
    // "00:0" and becomes "00:01:30". The sign must be gone by now, as it would count as a
    // character.
    if (clock.size() < 8)
        clock.prepend(zero.left(8 - clock.size()));
    const QTime t = QTime::fromString(clock, QStringLiteral("hh%1mm%1ss").arg(sep));
    if (!t.isValid())
        return std::nullopt;
    const double value = (t.msecsSinceStartOfDay() + ms) / 86400000.0;
    return negative ? -value : value;
}

void PassingEditorLogic::LoadCompetitors(const QSqlDatabase& db, bool& changed) {
    if (!competitorIds.isEmpty() && !changed)
        return;
    // Emptied before the query, so a failure leaves no ids and the next call loads again.
    entries.clear();
    competitorIds.clear();
    raceNumbers.clear();
    QSqlQuery q = kvl::Exec(db, QStringLiteral("SELECT idx, numGara, nome, cognome FROM nomi "
                                               "ORDER BY rowid"));
    while (q.next()) {
        const QString num = q.value(1).toString();
        entries << CompetitorEntry(num, q.value(2).toString(), q.value(3).toString());
        competitorIds << q.value(0).toString();
        raceNumbers << num;
    }
    changed = false;
}

int PassingEditorLogic::IndexOfRaceNumber(const QString& text) const {
    // Competitors without a race number are stored as empty texts, and an empty search would match
    // the first of them.
    if (text.isEmpty())
        return -1;
    return int(raceNumbers.indexOf(RaceNumberKey(text)));
}

PassingEditorLogic::Result PassingEditorLogic::Ok(const Fields& f, const QSqlDatabase& db,
                                                  QChar sep, PassingEditor& out) const {
    Result r;
    out.noteText = f.note;
    // A valid list choice wins over the typed number.
    if (f.listVisible && f.listIndex >= 0 && f.listIndex < competitorIds.size()) {
        bool ok = false;
        const int id = competitorIds[f.listIndex].toInt(&ok);
        out.competitorId = ok ? id : -1;
    } else if (f.numberVisible) {
        std::optional<int> id;
        try {
            id = FindRaceNumber(db, f.number);
        } catch (const kvl::Error&) {
        }
        if (id) {
            out.competitorId = *id;
        } else {
            out.competitorId = -1;
            r.close = false;
            //% "Driver not found!"
            r.errors << qtTrId("posto.gt.IDS02");
        }
    } else {
        out.competitorId = -1;
    }
    // Checked even after an unknown driver, so both errors can be reported together; a bad time
    // leaves timeValue untouched.
    if (const auto t = ParseTime(f.time, sep)) {
        out.timeValue = *t;
    } else {
        r.close = false;
        //% "Time not valid!"
        r.errors << qtTrId("posto.gt.IDS01");
    }
    return r;
}

} // namespace kvlposto
