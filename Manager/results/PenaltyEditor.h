#pragma once

// The penalties and corrections of one competitor in one heat, without their window: the list,
// the predefined penalties with their note texts, and the five actions, which ask their values
// through the correction dialog and write giri rows. The window (TFormPenalita) shows the list
// and the combo and calls the actions; the heat is recalculated by the caller when `changed`.

#include "Manager/results/CorrectionDialog.h"
#include "Manager/results/Corrections.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvlmanager {

class PenaltyEditor {
public:
    struct Prompts {
        // A question with Yes and No; true for Yes.
        std::function<bool(const QString&)> askYesNo;
        std::function<void(const QString&)> warn;
    };

    PenaltyEditor(DatabaseSource db, CorrectionDialog& gt, Prompts prompts);

    // Set by the caller before the dialog is shown.
    QString idBatt;
    int idNome = 0;
    // Set by every action that writes or removes; cleared when the dialog is shown.
    bool changed = false;

    // --- the dialog's state ---
    int predef = 0;         // item of CBX_predef; 0 the empty first item
    bool vediTutte = false; // CHB_tutte
    struct ListRow {
        int prog = 0;
        QString correzione;
        QString nota;
        QString idx;
    };
    const QList<ListRow>& rows() const { return rows_; }
    // The combo's items: an empty one, then each predefined penalty's title, or its text.
    QStringList PredefItems() const;
    const QString& caption() const { return caption_; }

    // Reads the predefined penalties and the competitor, fills the list, clears `changed`.
    void FormShow();
    // The list of the competitor's corrections (with "Vedi tutte" also those without a note).
    void FillCorrections();
    // The hint of the chosen predefined penalty: its text.
    QString PredefHint() const;
    double PredefTime() const;
    int PredefLaps() const;
    // The note: `text`, or the chosen predefined text when it is empty, with the competitor's
    // name and nick filled in; the time, laps and positions only into a given text.
    QString ExpandNote(const QString& text, int laps, int positions, double time) const;

    // The actions: true when something was written.
    bool ACT_penalitaExecute();
    bool ACT_puntiExecute();
    bool ACT_meglioExecute();
    bool ACT_posizExecute();
    // Removes the listed row `idx` after the question.
    bool ACT_rimuoviExecute(const QString& idx);

private:
    const TPrepena* chosen() const;
    void written();

    Corrections data() const { return Corrections(db_()); }

    DatabaseSource db_;
    CorrectionDialog& gt_;
    Prompts prompts_;
    QList<TPrepena> prepena_;
    CompetitorName name_;
    QString caption_;
    QList<ListRow> rows_;
};

} // namespace kvlmanager
