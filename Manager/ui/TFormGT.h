#pragma once

// The management program's correction dialog: one small fixed dialog, made once at start-up and
// reused. Each mode (CorrectionForm) shows the fields it needs; what was typed goes back into the
// members on OK, and a time that is not one keeps the dialog open.

#include "Manager/results/CorrectionForm.h"
#include "Manager/ui/PageDialogs.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kvlmanager {

class TFormGT : public QDialog, public CorrectionForm {
    Q_OBJECT
public:
    // `loopTypeNames`: TDataB::loopTypeNames.
    TFormGT(DatabaseSource db, const QStringList& loopTypeNames, QWidget* parent = nullptr);
    ~TFormGT() override;

    QLabel* HTMLabel1 = nullptr;
    QLabel* Label1 = nullptr; // never shown; holds the heading as plain text
    QLabel* LAB_tempo = nullptr;
    QLineEdit* EDI_tempo = nullptr;
    QLabel* LAB_giri = nullptr;
    QLineEdit* EDI_giri = nullptr;
    QLabel* LAB_punti = nullptr;
    QLineEdit* EDI_punti = nullptr;
    QLabel* LAB_posiz = nullptr;
    QLineEdit* EDI_posiz = nullptr;
    QLabel* LAB_nGara = nullptr;
    QLineEdit* EDI_nGara = nullptr;
    QLabel* LAB_settore = nullptr;
    QLineEdit* EDI_settore = nullptr;
    QLabel* LAB_piloti = nullptr;
    QComboBox* CBX_piloti = nullptr;
    QLabel* LAB_batt = nullptr;
    QComboBox* CBX_batt = nullptr;
    QLabel* LAB_tipoPosto = nullptr;
    QComboBox* CBX_tipoPosto = nullptr;
    QLabel* LAB_nota = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // The error box of a time that is not one.
    PageDialogs dialogs;

protected:
    int Execute() override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void OKBtnClick();
    void keepChoices();
};

} // namespace kvlmanager
