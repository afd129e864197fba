/*
 * Writes, reads and describes the corrections kept in giri, the table that also holds the laps.
 * Points, positions and laps corrections are rows of their own, told apart by tipo, with their
 * amount in giro or tempo. A time added to a lap has no row of its own: it is part of that lap's
 * tempo and is remembered in corrT. Reads pass through ReadRow, and CorrectionText puts a row into
 * words, which PenaltySummary joins for one competitor in one heat.
 */
#include "Corrections.h"

#include "Common/db/Script.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TextUtil.h"

#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace kvlmanager {

using kvl::Exec;
using kvl::Value;

namespace {

// Numbers a new row inside the INSERT itself: a heat without rows starts at 1, one whose highest
// prog is 7 gets 8. The statement that embeds it must bind :idBatt.
constexpr char kNextProg[] = "(SELECT IFNULL(MAX(prog), 0) + 1 FROM giri WHERE idBatt = :idBatt)";

// The query must already stand on a row. A NULL corrT reads as 0, which the rest of the code takes
// as no correction.
CorrectionRow ReadRow(const QSqlQuery& q) {
    CorrectionRow r;
    r.idx = q.value(0).toString();
    r.prog = q.value(1).toInt();
    r.tipo = q.value(2).toInt();
    r.giro = q.value(3).toInt();
    r.tempo = q.value(4).toDouble();
    r.corrT = q.value(5).toDouble();
    r.nota = q.value(6).toString();
    return r;
}

// ReadRow reads these columns by position, so a change of order here needs the same change there.
constexpr char kRowColumns[] = "idx, prog, tipo, giro, tempo, corrT, nota";

// The formatter gets the absolute value and the minus sign is put in front, so -0.5 reads as the
// text of half a day with "-" before it. Zero has no sign.
QString SignedTime(double days) {
    const QString text = kvl::TimeToText(std::fabs(days), 0, false);
    return days < 0 ? QLatin1Char('-') + text : text;
}

} // namespace

// Adds a row at each call, even when the competitor already has one of the same kind;
// SetPointsCorrection is the method that replaces. Only the constant subquery is inserted as text,
// the values are bound.
void Corrections::AddCorrection(const QString& idBatt, int idNome, int tipo, int giro, double tempo,
                                const QString& nota) {
    Exec(db_,
         QStringLiteral("INSERT INTO giri (prog, idBatt, idNome, tipo, giro, tempo, usRx, nota) "
                        "VALUES (%1, :idBatt, :idNome, :tipo, :giro, :tempo, 0, :nota)")
             .arg(QLatin1String(kNextProg)),
         {{"idBatt", idBatt},
          {"idNome", idNome},
          {"tipo", tipo},
          {"giro", giro},
          {"tempo", tempo},
          {"nota", nota}});
}

// Tries the update first and inserts only when no row matched, so setting 5 and then 3 leaves one
// row with 3. The points are stored in giro.
void Corrections::SetPointsCorrection(const QString& idBatt, int idNome, int punti,
                                      const QString& nota) {
    // The UPDATE and the INSERT use exactly these placeholders, so one map serves both; a
    // placeholder added to one statement concerns the other too.
    const QVariantMap values{{"idBatt", idBatt},
                             {"idNome", idNome},
                             {"tipo", int(kvl::lkPointsCorrection)},
                             {"giro", punti},
                             {"nota", nota}};
    // Holds the update and the insert together, so the check for an existing row and the insert
    // that depends on it form one unit.
    kvl::Transaction tx(db_);
    const QSqlQuery updated = Exec(db_,
                                   "UPDATE giri SET giro = :giro, nota = :nota WHERE idBatt = "
                                   ":idBatt AND idNome = :idNome AND tipo = :tipo",
                                   values);
    if (updated.numRowsAffected() == 0)
        Exec(db_,
             QStringLiteral("INSERT INTO giri (prog, idBatt, idNome, tipo, giro, tempo, usRx, "
                            "nota) VALUES (%1, :idBatt, :idNome, :tipo, :giro, 0, 0, :nota)")
                 .arg(QLatin1String(kNextProg)),
             values);
    tx.commit();
}

// Takes the old correction out before adding the new one, so repeated calls do not pile up. With
// tempo 100 and corrT 5, a new corrT of 8 gives 100 - 5 + 8 = 103. Both expressions see the row as
// it was before the statement, so the subtraction uses the old corrT. Passing 0 brings back the
// uncorrected time.
void Corrections::CorrectLap(const QString& idx, double corrT, const QString& nota) {
    Exec(db_,
         "UPDATE giri SET tempo = tempo - IFNULL(corrT, 0) + :corrT, corrT = :corrT, "
         "nota = :nota WHERE idx = :idx",
         {{"idx", idx}, {"corrT", corrT}, {"nota", nota}});
}

std::optional<CorrectionRow> Corrections::SelGiro(const QString& idx) const {
    QSqlQuery q = Exec(
        db_, QStringLiteral("SELECT %1 FROM giri WHERE idx = :idx").arg(QLatin1String(kRowColumns)),
        {{"idx", idx}});
    // An unknown idx, such as a row deleted meanwhile, gives nullopt and not a row of zeros.
    if (!q.next())
        return std::nullopt;
    return ReadRow(q);
}

// Deletes the row whatever its tipo. Given the idx of a lap that carries a corrT, it removes the
// lap itself; to take back just the added time, call CorrectLap with 0.
void Corrections::DelCorr(const QString& idx) {
    Exec(db_, "DELETE FROM giri WHERE idx = :idx", {{"idx", idx}});
}

// Compares tempo with any correction already in it, so a lap that was given extra time may lose
// its place as the best. A lap exactly equal to tMinimo does not count, and a flag that is NULL
// counts as not set.
QString Corrections::FindBest(const QString& idBatt, int idNome, double tMinimo) const {
    return Value(db_,
                 "SELECT idx FROM giri WHERE idBatt = :idBatt AND idNome = :idNome "
                 "AND tipo <= 1 AND giro > 0 AND IFNULL(invalid, 0) = 0 "
                 "AND IFNULL(invalidMan, 0) = 0 AND IFNULL(noTime, 0) = 0 AND tempo > :tMinimo "
                 "ORDER BY tempo, prog LIMIT 1",
                 {{"idBatt", idBatt}, {"idNome", idNome}, {"tMinimo", tMinimo}})
        .toString();
}

// An unknown heat also gives 0, and with that limit FindBest accepts any time above zero.
double Corrections::MinimumLap(const QString& idBatt) const {
    return Value(db_, "SELECT IFNULL(tMinimo, 0) FROM batt WHERE idBatt = :idBatt",
                 {{"idBatt", idBatt}})
        .toDouble();
}

// Both ends of the range are included. The brackets around the OR matter: without them, rows that
// match only by corrT would come from other heats and competitors. Because of that second
// condition the result can hold ordinary laps.
QList<CorrectionRow> Corrections::Penalita(const QString& idBatt, int idNome, int tipoDa,
                                           int tipoA) const {
    QSqlQuery q = Exec(db_,
                       QStringLiteral("SELECT %1 FROM giri WHERE idBatt = :idBatt AND idNome = "
                                      ":idNome AND (tipo BETWEEN :da AND :a OR IFNULL(corrT, 0) "
                                      "<> 0) ORDER BY prog")
                           .arg(QLatin1String(kRowColumns)),
                       {{"idBatt", idBatt}, {"idNome", idNome}, {"da", tipoDa}, {"a", tipoA}});
    QList<CorrectionRow> rows;
    while (q.next())
        rows.append(ReadRow(q));
    return rows;
}

QList<TPrepena> Corrections::LoadPredef() const {
    QSqlQuery q = Exec(db_, "SELECT titolo, testo, tempo, giri FROM impena ORDER BY ordProg");
    QList<TPrepena> list;
    while (q.next()) {
        TPrepena p;
        p.titolo = q.value(0).toString();
        p.testo = q.value(1).toString();
        // A row with neither title nor text is left out, even if it has a time or laps.
        if (p.titolo.isEmpty() && p.testo.isEmpty())
            continue;
        p.tempo = q.value(2).toDouble();
        p.giri = q.value(3).toInt();
        list.append(p);
    }
    return list;
}

// An unknown id gives three empty strings, not an error.
CompetitorName Corrections::Nome(int idNome) const {
    QSqlQuery q =
        Exec(db_, "SELECT cognome, nome, nick FROM nomi WHERE idx = :idx", {{"idx", idNome}});
    CompetitorName n;
    if (q.next()) {
        n.cognome = q.value(0).toString();
        n.nome = q.value(1).toString();
        n.nick = q.value(2).toString();
    }
    return n;
}

const CorrectionLabels& CorrectionListLabels() {
    // The texts are assigned by position (best, points, positions, laps, time), so reordering the
    // struct's members would swap the labels. The static object lets callers keep the reference.
    static const CorrectionLabels labels{QStringLiteral("Bst: "), QStringLiteral("Pt: "),
                                         QStringLiteral("Pos: +"), QStringLiteral("Lp: "),
                                         QStringLiteral("Time: ")};
    return labels;
}

const CorrectionLabels& PenaltySummaryLabels() {
    static const CorrectionLabels labels{QStringLiteral("Best: "), QStringLiteral("Pts: "),
                                         QStringLiteral("Pos: +"), QStringLiteral("Laps: "),
                                         QStringLiteral("Time: ")};
    return labels;
}

// The first test that matches decides, so a row with both laps and time is described by its laps
// alone. corrT has to be tested first: on a corrected lap giro is the lap number, and lap 7 would
// otherwise read as a correction of 7 laps.
QString CorrectionText(const CorrectionRow& row, const CorrectionLabels& labels) {
    if (row.corrT != 0)
        return labels.best + SignedTime(row.corrT);
    if (row.giro != 0) {
        if (row.tipo == kvl::lkPointsCorrection)
            return labels.points + QString::number(row.giro);
        if (row.tipo == kvl::lkPositionCorrection) {
            // "+" says the positions lost; a negative penalty shows its own sign instead.
            QString prefix = labels.positions;
            // With the label "Pos: +", 3 gives "Pos: +3" and -2 gives "Pos: -2" instead of "Pos:
            // +-2".
            if (row.giro < 0 && prefix.endsWith(QLatin1Char('+')))
                prefix.chop(1);
            return prefix + QString::number(row.giro);
        }
        return labels.laps + QString::number(row.giro);
    }
    if (row.tempo != 0)
        return labels.time + SignedTime(row.tempo);
    return QString();
}

QString PenaltySummary(const QSqlDatabase& db, const QString& idBatt, int idNome) {
    QString out;
    // Penalita returns its list by value, so the loop does not depend on the temporary Corrections
    // object. The lines follow prog.
    for (const CorrectionRow& r :
         Corrections(db).Penalita(idBatt, idNome, kvl::lkCorrection, kvl::lkPositionCorrection)) {
        if (r.nota.isEmpty())
            continue;
        const QString line = CorrectionText(r, PenaltySummaryLabels());
        // A row can carry a note and still change nothing; its text is then empty and no blank
        // line is written.
        if (!line.isEmpty())
            out += line + QStringLiteral("\r\n");
    }
    return out;
}

} // namespace kvlmanager
