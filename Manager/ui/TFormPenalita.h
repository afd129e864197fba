#pragma once

// The penalties and corrections of one competitor in one heat: the list of his corrections, the
// predefined penalties, and the five actions. Made once at start-up and reused; it closes with
// Accepted exactly when something was written or removed, however it was closed.

#include "Manager/results/PenaltyEditor.h"
#include "Manager/ui/PageDialogs.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QTableWidget;
class QToolBar;

namespace kvlmanager {

class TFormPenalita : public QDialog {
    Q_OBJECT
public:
    TFormPenalita(DatabaseSource db, CorrectionDialog& gt, QWidget* parent = nullptr);
    ~TFormPenalita() override;

    // Shows the dialog for the competitor in the heat; Accepted when anything changed.
    int Execute(const QString& idBatt, int idNome);

    // Boxes (the real ones unless a test scripts them); set before the first show.
    PageDialogs dialogs;
    PenaltyEditor editor;

    QTableWidget* STG_pena = nullptr;
    QToolBar* ToolBar3 = nullptr;
    QCheckBox* CHB_tutte = nullptr;
    QLabel* LAB_predef = nullptr;
    QComboBox* CBX_predef = nullptr;
    QAction* ACT_penalita = nullptr;
    QAction* ACT_punti = nullptr;
    QAction* ACT_meglio = nullptr;
    QAction* ACT_posiz = nullptr;
    QAction* ACT_rimuovi = nullptr;
    QMenu* PopupMenu = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void FormShow();
    void FillCorrections();
    void run(bool (PenaltyEditor::*action)());
    void CBX_predefChange(int index);
};

} // namespace kvlmanager
