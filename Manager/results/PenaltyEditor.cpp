/*
 * Drives the correction dialog for one competitor in one heat and stores what it returns.
 * FormShow() must run after idBatt and idNome are set, because it loads the predefined penalties
 * and the name that the note texts draw on. The four actions that enter a correction share a path:
 * preset the fields of `gt_`, open the dialog, and on Ok write through Corrections with the note
 * expanded a second time. Each of them ends in written(), which marks the change and reloads the
 * list; removal does the same itself.
 */
#include "PenaltyEditor.h"

#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace kvlmanager {

namespace {

QString Unit(int value, const QString& word) {
    return QStringLiteral("%1 %2").arg(value, 2).arg(word);
}

} // namespace

PenaltyEditor::PenaltyEditor(DatabaseSource db, CorrectionDialog& gt, Prompts prompts)
    : db_(std::move(db)), gt_(gt), prompts_(std::move(prompts)) {}

QStringList PenaltyEditor::PredefItems() const {
    QStringList items{QString()};
    for (const TPrepena& p : prepena_)
        items.append(p.titolo.isEmpty() ? p.testo : p.titolo);
    return items;
}

void PenaltyEditor::FormShow() {
    prepena_ = data().LoadPredef();
    // The list was just read again, so an earlier choice could point at another penalty.
    predef = 0;
    name_ = data().Nome(idNome);
    caption_ = name_.cognome + QLatin1Char(' ') + name_.nome;
    FillCorrections();
    changed = false;
}

void PenaltyEditor::FillCorrections() {
    rows_.clear();
    for (const CorrectionRow& r :
         data().Penalita(idBatt, idNome, kvl::lkCorrection, kvl::lkPositionCorrection)) {
        if (!vediTutte && r.nota.isEmpty())
            continue;
        rows_.append({r.prog, CorrectionText(r, CorrectionListLabels()), r.nota, r.idx});
    }
}

const TPrepena* PenaltyEditor::chosen() const {
    // Item 1 is prepena_[0]; item 0 and numbers past the list give null, which callers read as no
    // choice.
    return predef >= 1 && predef <= prepena_.size() ? &prepena_[predef - 1] : nullptr;
}

QString PenaltyEditor::PredefHint() const {
    const TPrepena* p = chosen();
    return p ? p->testo : QString();
}

double PenaltyEditor::PredefTime() const {
    const TPrepena* p = chosen();
    return p ? p->tempo : 0;
}

int PenaltyEditor::PredefLaps() const {
    const TPrepena* p = chosen();
    return p ? p->giri : 0;
}

QString PenaltyEditor::ExpandNote(const QString& text, int laps, int positions, double time) const {
    QString note = text;
    if (note.isEmpty()) {
        const TPrepena* p = chosen();
        if (!p)
            return QString();
        note = p->testo;
    }
    note.replace(QStringLiteral("<name>"), name_.cognome + QLatin1Char(' ') + name_.nome,
                 Qt::CaseInsensitive);
    note.replace(QStringLiteral("<nick>"), name_.nick, Qt::CaseInsensitive);
    // The test is on `text`, not `note`: a predefined text keeps its time, laps and position marks
    // until the dialog has returned the final values, and the second call, which gets the edited
    // note, fills them.
    if (text.isEmpty())
        return note;
    if (time != 0) {
        // Whole seconds of the magnitude; the hours are not wrapped at a day.
        const qint64 seconds = std::llabs(kvl::DaysToMs(time)) / 1000;
        const int h = int(seconds / 3600);
        const int m = int(seconds / 60 % 60);
        const int s = int(seconds % 60);
        QString word;
        int single = 0;
        // A time in a single unit goes with a word: 10 s gives the number and the word in the
        // time2 mark and a bare 10 in the time mark, while 90 s mixes units and gives 00:01:30 in
        // both.
        if (h == 0 && m == 0 && s != 0) {
            //% "seconds"
            word = qtTrId("datab.IDSss");
            single = s;
        } else if (h == 0 && m != 0 && s == 0) {
            //% "minutes"
            word = qtTrId("datab.IDSnn");
            single = m;
        } else if (h != 0 && m == 0 && s == 0) {
            //% "hours"
            word = qtTrId("datab.IDShh");
            single = h;
        }
        const QString clock = QStringLiteral("%1:%2:%3")
                                  .arg(h, 2, 10, QLatin1Char('0'))
                                  .arg(m, 2, 10, QLatin1Char('0'))
                                  .arg(s, 2, 10, QLatin1Char('0'));
        note.replace(QStringLiteral("<time2>"), word.isEmpty() ? clock : Unit(single, word));
        note.replace(QStringLiteral("<time>"),
                     word.isEmpty() ? clock : QStringLiteral("%1").arg(single, 2));
    }
    // A zero leaves the marks as they are, here and for the positions and the time.
    if (laps != 0) {
        //% "laps"
        note.replace(QStringLiteral("<laps2>"), Unit(laps, qtTrId("datab.IDSlaps")));
        note.replace(QStringLiteral("<laps>"), QString::number(laps));
    }
    if (positions != 0) {
        //% "positions"
        note.replace(QStringLiteral("<pos2>"), Unit(positions, qtTrId("datab.IDSposiz")));
        note.replace(QStringLiteral("<pos>"), QString::number(positions));
    }
    return note;
}

void PenaltyEditor::written() {
    changed = true;
    FillCorrections();
}

bool PenaltyEditor::ACT_penalitaExecute() {
    // Presets go in before the dialog opens; the note has the name filled in but not the numbers.
    gt_.tempo = PredefTime();
    gt_.giri = PredefLaps();
    gt_.nota = ExpandNote(QString(), 0, 0, 0);
    //% "Total laps / time correction"
    if (gt_.ShowTimeLaps(qtTrId("penalita.IDS03"), QString()) != CorrectionDialog::mrOk)
        return false;
    data().AddCorrection(idBatt, idNome, kvl::lkCorrection, gt_.giri, gt_.tempo,
                         ExpandNote(gt_.nota, gt_.giri, 0, gt_.tempo));
    written();
    return true;
}

bool PenaltyEditor::ACT_puntiExecute() {
    gt_.punti = 0;
    gt_.nota = ExpandNote(QString(), 0, 0, 0);
    //% "Score correction"
    if (gt_.ShowPoints(qtTrId("penalita.IDS05"), QString()) != CorrectionDialog::mrOk)
        return false;
    // The points row keeps whole points: a half goes away from zero.
    const int points = int(std::lround(double(gt_.punti)));
    data().SetPointsCorrection(idBatt, idNome, points,
                               ExpandNote(gt_.nota, gt_.giri, 0, gt_.tempo));
    written();
    return true;
}

bool PenaltyEditor::ACT_meglioExecute() {
    // The lap to correct is looked up first, so nothing is asked when there is none to write to.
    const QString best = data().FindBest(idBatt, idNome, data().MinimumLap(idBatt));
    if (best.isEmpty()) {
        //% "The competitor has no lap above the minimum lap time: there is no best lap to correct."
        prompts_.warn(qtTrId("penalita.noBestLap"));
        return false;
    }
    gt_.tempo = PredefTime();
    gt_.nota = ExpandNote(QString(), 0, 0, 0);
    //% "Best time correction"
    if (gt_.ShowTime(qtTrId("penalita.IDS01"), QString()) != CorrectionDialog::mrOk)
        return false;
    data().CorrectLap(best, gt_.tempo, ExpandNote(gt_.nota, gt_.giri, 0, gt_.tempo));
    written();
    return true;
}

bool PenaltyEditor::ACT_posizExecute() {
    // Zero doubles as no change: Ok with 0 positions writes nothing.
    gt_.posiz = 0;
    gt_.nota = ExpandNote(QString(), 0, 0, 0);
    //% "Position correction"
    if (gt_.ShowPositions(qtTrId("penalita.IDS06"), QString()) != CorrectionDialog::mrOk ||
        gt_.posiz == 0)
        return false;
    data().AddCorrection(idBatt, idNome, kvl::lkPositionCorrection, gt_.posiz, 0,
                         ExpandNote(gt_.nota, gt_.giri, gt_.posiz, gt_.tempo));
    written();
    return true;
}

bool PenaltyEditor::ACT_rimuoviExecute(const QString& idx) {
    //% "Do you confirm the cancellation of the correction?"
    if (idx.isEmpty() || !prompts_.askYesNo(qtTrId("penalita.IDS04")))
        return false;
    changed = true;
    if (const auto row = data().SelGiro(idx)) {
        // A row that is itself a correction is deleted, while one carrying a correction time stays
        // and has that time set to 0 with an empty note; a row that is neither is left alone.
        if (row->corrT == 0 && kvl::IsCorrectionRow(row->tipo))
            data().DelCorr(idx);
        else if (row->corrT != 0)
            data().CorrectLap(idx, 0, QString());
    }
    FillCorrections();
    return true;
}

} // namespace kvlmanager
