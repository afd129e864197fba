#pragma once

// The rows of giri that the penalties dialog writes and lists: laps and time corrections,
// points corrections, position penalties and the time added to a best lap, with the predefined
// penalties and the texts that describe a correction. Every write is one statement or one
// transaction; errors come out as kvl::DbError.

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

namespace kvlmanager {

// The connection a dialog made once at start-up works on, asked at each use: the session opens
// its connections again after a backup is restored.
using DatabaseSource = std::function<QSqlDatabase()>;

// One giri row as the penalties dialog sees it.
struct CorrectionRow {
    QString idx;
    int prog = 0;
    int tipo = 0;
    int giro = 0;
    double tempo = 0; // day fraction
    double corrT = 0; // time already added to a lap's tempo
    QString nota;
};

// A predefined penalty (impena).
struct TPrepena {
    QString titolo;
    QString testo; // with the placeholders <name>, <nick>, <time>, <time2>, <laps>, ...
    double tempo = 0;
    int giri = 0;
};

struct CompetitorName {
    QString cognome;
    QString nome;
    QString nick;
};

class Corrections {
public:
    explicit Corrections(const QSqlDatabase& db) : db_(db) {}

    // Q_addCorr: a new correction row of kind `tipo` after the heat's last row, usRx 0.
    void AddCorrection(const QString& idBatt, int idNome, int tipo, int giro, double tempo,
                       const QString& nota);
    // S_corrPunti: the competitor's one points row of the heat gets these points and note (it
    // is made when missing).
    void SetPointsCorrection(const QString& idBatt, int idNome, int punti, const QString& nota);
    // S_giroENota: the lap `idx` gets `corrT` added instead of the correction it had, and the
    // note.
    void CorrectLap(const QString& idx, double corrT, const QString& nota);
    // Q_selGiro.
    std::optional<CorrectionRow> SelGiro(const QString& idx) const;
    // Q_delCorr.
    void DelCorr(const QString& idx);
    // Q_findBest: the competitor's fastest lap that the recalculation counts (a lap or pit lap
    // with a lap number, not invalid, set invalid by hand or without a time) slower than
    // `tMinimo`; on equal times the first by prog. Empty when there is none.
    QString FindBest(const QString& idBatt, int idNome, double tMinimo) const;
    // batt.tMinimo of the heat (0 when it has none).
    double MinimumLap(const QString& idBatt) const;
    // Q_penalita: the competitor's rows of kinds tipoDa..tipoA and every row with a time
    // correction, by prog.
    QList<CorrectionRow> Penalita(const QString& idBatt, int idNome, int tipoDa, int tipoA) const;
    // Q_loadPredef: the predefined penalties with a title or a text, in list order.
    QList<TPrepena> LoadPredef() const;
    // Q_nome.
    CompetitorName Nome(int idNome) const;

private:
    QSqlDatabase db_;
};

// The words that name a correction in a list.
struct CorrectionLabels {
    QString best;      // a best lap's added time
    QString points;    // kind 31
    QString positions; // kind 32
    QString laps;      // laps of kind 30
    QString time;      // time of kind 30
};
// The penalties dialog's list and the heat editor's penalty summary.
const CorrectionLabels& CorrectionListLabels();
const CorrectionLabels& PenaltySummaryLabels();

// What a correction row does, in the words of `labels`: the best lap's time, else the laps,
// points or positions, else the time; a negative value keeps its sign. Empty for a row that
// changes nothing.
QString CorrectionText(const CorrectionRow& row, const CorrectionLabels& labels);

// The heat editor's summary of a competitor's corrections in a heat: one line per correction
// that carries a note, each ended by CR LF; empty when there is none. Throws kvl::DbError.
QString PenaltySummary(const QSqlDatabase& db, const QString& idBatt, int idNome);

} // namespace kvlmanager
