/*
 * Carries out the operator's commands on rows of the passings grid: notes, manual laps, validity,
 * assignments and time corrections. Each command checks the selection, copies what it needs from
 * the model, asks through the editor or a prompt, and then writes through gara_ or dataB_. The
 * model itself isn't changed here; the returned CommandResult goes back to the caller, in several
 * cases with the idx of a row. Database errors are shown to the operator and don't leave the
 * commands.
 */
#include "PassingCommands.h"

#include "PassingEditor.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/Translation.h"

#include <QSqlQuery>

#include <cmath>

namespace kvlposto {

namespace {

// Whole milliseconds of a day fraction, as microseconds.
qint64 microseconds(double dayFraction) {
    // Rounding to milliseconds before the multiplication removes the floating-point remainder: 1.5
    // s is about 0.00001736 of a day, which gives 1500 ms and then 1500000. The sign is kept.
    return std::llround(dayFraction * 86400000.0) * 1000;
}

} // namespace

PassingCommands::PassingCommands(TDataB& dataB, TDM_gara& gara, PassingsModel& model,
                                 PostPrompts& prompts, PassingEditor& editor)
    : dataB_(dataB), gara_(gara), model_(model), prompts_(prompts), editor_(editor) {}

// Null unless a heat is loaded and exactly one existing row is selected. The pointer leads into
// the model, so callers copy the row before a dialog opens, as the rows may be rebuilt meanwhile.
const PassingRow* PassingCommands::single(const QList<int>& selected) const {
    if (!heatLoaded() || selected.size() != 1 || selected[0] < 0 ||
        selected[0] >= model_.rowCount())
        return nullptr;
    return &model_.row(selected[0]);
}

// An unknown competitor and a failed query both give an empty text, since it only adds a name to a
// prompt or header.
QString PassingCommands::CompetitorText(int idNome) {
    try {
        QSqlQuery q = kvl::Exec(dataB_.database(),
                                QStringLiteral("SELECT numGara, nome, cognome FROM nomi WHERE "
                                               "idx = :idx"),
                                {{QStringLiteral("idx"), idNome}});
        if (q.next())
            return PassingEditorLogic::CompetitorEntry(q.value(0).toString(), q.value(1).toString(),
                                                       q.value(2).toString());
    } catch (const kvl::Error&) {
    }
    return QString();
}

// Works on the current row instead of the selection and doesn't ask for a loaded heat. Cancelling
// writes nothing but still returns the row's idx.
CommandResult PassingCommands::ACT_notaExecute(int currentRow) {
    if (currentRow < 0 || currentRow >= model_.rowCount())
        return {};
    const PassingRow p = model_.row(currentRow);
    editor_.noteText = p.nota;
    //% "Edit note"
    if (editor_.ShowNote(qtTrId("posto.main.IDS06"), QStringLiteral("Prog. %1").arg(p.prog))) {
        try {
            gara_.Q_modNota(p.idx, editor_.noteText);
        } catch (const kvl::Error& e) {
            prompts_.error(e.message());
        }
    }
    return {true, p.idx};
}

CommandResult PassingCommands::ACT_addLapExecute(const QList<int>& selected) {
    const PassingRow* r = single(selected);
    if (!r)
        return {};
    const PassingRow p = *r;
    //% "Manual lap entry"
    if (!editor_.ShowAdd(qtTrId("posto.main.IDS03"), QString()))
        return {};
    try {
        // The time the new lap is measured from; without one, or with zero, nothing is inserted.
        const auto ref = gara_.Q_findNextUp(gara_.gara.heatId, p.prog);
        if (!ref || *ref == 0)
            return {};
        // The size and the sign of the typed time are used separately, the sign choosing the side.
        // With a reference of 60000000 and row 4 selected, +1.5 s gives progressive 5 at 61500000,
        // and -1.5 s gives progressive 4 at 58500000. On row 1, -1.5 s gives progressive 2 at
        // 61500000.
        const qint64 offset = std::llabs(microseconds(editor_.timeValue));
        int prog = p.prog + 1;
        qint64 usRx = *ref + offset;
        // Nothing comes before the first passing: it goes after it.
        if (editor_.timeValue < 0 && p.prog >= 2) {
            prog = p.prog;
            usRx = *ref - offset;
        }
        const int transp = gara_.Q_linkTransp(editor_.competitorId);
        const QString idx = gara_.S_insGiroMan(gara_.gara.heatId, prog, dataB_.tipoPosto, usRx,
                                               editor_.competitorId, transp);
        return {true, idx};
    } catch (const kvl::Error& e) {
        prompts_.error(e.message());
        return {true, p.idx};
    }
}

CommandResult PassingCommands::ACT_inValidExecute(const QList<int>& selected) {
    if (!heatLoaded() || selected.isEmpty())
        return {};
    //% "Confirm the status change of the selected lap?"
    if (!prompts_.confirm(qtTrId("posto.main.IDS05")))
        return {};
    // Row numbers are turned into ids before anything is written, and numbers outside the model
    // are skipped.
    QStringList ids;
    for (int r : selected)
        if (r >= 0 && r < model_.rowCount())
            ids << model_.row(r).idx;
    prompts_.busy(true);
    try {
        // The selection flips whole or not at all.
        kvl::Transaction tx(gara_.database());
        for (const QString& idx : ids)
            gara_.Q_invalida(idx);
        tx.commit();
    } catch (const kvl::Error& e) {
        prompts_.busy(false);
        prompts_.error(e.message());
        return {true, {}};
    }
    prompts_.busy(false);
    return {true, {}};
}

CommandResult PassingCommands::ACT_assDissFCExecute(const QList<int>& selected) {
    const PassingRow* r = single(selected);
    if (!r)
        return {};
    const PassingRow p = *r;
    try {
        // The same command works both ways: a row with a competitor is released, one with idNome 0
        // is assigned. The last argument of S_aggProgFC tells the two apart, true for the release.
        // Only photocell rows can be released here; others end without a message.
        if (p.idNome != 0) {
            if (!TDM_gara::IsPhotocell(p.transp))
                return {};
            QString text = QStringLiteral("Prog: %1\n").arg(p.prog) +
                           //% "Confirm the disassociation of the manual lap from the driver:"
                           qtTrId("posto.main.IDS28");
            const QString who = CompetitorText(p.idNome);
            if (!who.isEmpty())
                text += QLatin1Char('\n') + who;
            if (prompts_.confirm(text))
                dataB_.S_aggProgFC(gara_.gara.heatId, p.idNome, 2, p.idx, true);
        } else {
            //% "Lap assignment"
            if (editor_.ShowAssign(qtTrId("posto.main.IDS07"), QString()))
                dataB_.S_aggProgFC(gara_.gara.heatId, editor_.competitorId, 2, p.idx, false);
        }
    } catch (const kvl::Error& e) {
        prompts_.error(e.message());
    }
    return {true, {}};
}

CommandResult PassingCommands::ACT_delManExecute(const QList<int>& selected) {
    const PassingRow* r = single(selected);
    // Only rows marked as manual can be deleted; the rest are left alone without a message.
    if (!r || !r->manu)
        return {};
    const PassingRow p = *r;
    //% "Do you confirm the deletion of the progressive?"
    if (!prompts_.confirm(QString::number(p.prog) + QLatin1Char('\n') + qtTrId("posto.main.IDS16")))
        return {};
    prompts_.busy(true);
    // Chosen before the deletion, while the neighbours still have their places. Of five rows,
    // deleting index 2 keeps the idx of index 3, deleting the last keeps that of index 3 too, and
    // deleting a lone row leaves it empty.
    QString keep;
    // The row that takes its place stays current.
    if (selected[0] + 1 < model_.rowCount())
        keep = model_.row(selected[0] + 1).idx;
    else if (selected[0] > 0)
        keep = model_.row(selected[0] - 1).idx;
    try {
        // The lap is named by heat and progressive, not by its idx.
        gara_.S_delGiroMan(gara_.gara.heatId, p.prog);
    } catch (const kvl::Error& e) {
        prompts_.busy(false);
        prompts_.error(e.message());
        return {true, p.idx};
    }
    prompts_.busy(false);
    return {true, keep};
}

CommandResult PassingCommands::ACT_assegnaDBGExecute(const QList<int>& selected) {
    const PassingRow* r = single(selected);
    if (!r)
        return {};
    const PassingRow p = *r;
    // Photocell rows are refused, and so are rows with a positive idNome; zero and negative values
    // go on to the assignment.
    if (TDM_gara::IsPhotocell(p.transp) || p.idNome > 0) {
        //% "Transponder not valid or driver already assigned!"
        prompts_.warning(qtTrId("posto.main.IDS02"));
        return {};
    }
    //% "Transponder assignment"
    if (editor_.ShowAssign(qtTrId("posto.main.IDS15"), QString()) && editor_.competitorId >= 0) {
        try {
            dataB_.Q_assegnaTransp(gara_.gara.heatId, p.transp, editor_.competitorId);
        } catch (const kvl::Error& e) {
            prompts_.error(e.message());
        }
    }
    return {true, {}};
}

CommandResult PassingCommands::ACT_sganciaExecute(const QList<int>& selected) {
    const PassingRow* r = single(selected);
    if (!r)
        return {};
    const PassingRow p = *r;
    const QString text = QStringLiteral("Transp.: %1\nProg.: %2\n").arg(p.transp).arg(p.prog) +
                         //% "Confirm the dissociation of the transponder?"
                         qtTrId("posto.main.IDS22");
    if (!prompts_.confirm(text))
        return {};
    try {
        // Competitor 0 stands for no driver. The call names the heat and the transponder, not the
        // selected row.
        dataB_.Q_assegnaTransp(gara_.gara.heatId, p.transp, 0);
    } catch (const kvl::Error& e) {
        prompts_.error(e.message());
    }
    return {true, {}};
}

CommandResult PassingCommands::ACT_modPassoExecute(const QList<int>& selected) {
    const PassingRow* r = single(selected);
    if (!r)
        return {};
    const PassingRow p = *r;
    // A negative idNome has no competitor to look up, so the transponder identifies the row in the
    // dialog.
    const QString header =
        p.idNome < 0 ? QStringLiteral("Transp: %1").arg(p.transp) : CompetitorText(p.idNome);
    // Whole milliseconds, as the correction is shown.
    editor_.timeValue = double(p.corrT / 1000) / 86400000.0; // NOLINT(bugprone-integer-division)
    // The dialog opens with the stored note because time and note are written together; a note
    // left untouched goes back as it was.
    editor_.noteText = p.nota;
    //% "Lap time correction"
    if (!editor_.ShowEdit(qtTrId("posto.main.IDS48"), header))
        return {};
    try {
        // The sign stays: a correction of -2 s takes two seconds off.
        dataB_.Q_corrPostoNota(p.idx, microseconds(editor_.timeValue), editor_.noteText);
    } catch (const kvl::Error& e) {
        prompts_.error(e.message());
    }
    return {true, {}};
}

} // namespace kvlposto
