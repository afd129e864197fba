/*
 * Declares a reusable modal form: each Execute loads it afresh, and Ok passes the edited values to
 * an ImpostaLogic that is held by reference and must outlive the dialog.
 */
#pragma once

// The post's settings dialog over ImpostaLogic.

#include "Posto/data/ImpostaLogic.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace kvlposto {

class TFormImposta : public QDialog {
    Q_OBJECT
public:
    TFormImposta(ImpostaLogic& logic, QWidget* parent = nullptr);

    // FormShow, then the dialog; true for OK.
    bool Execute();

    QComboBox* CBX_transponder;
    QComboBox* CBX_porta1;
    QLineEdit* EDI_nome1;
    QComboBox* CBX_tipoPosto;
    QLineEdit* EDI_settore;
    QLineEdit* EDI_master;
    QLineEdit* EDI_postName;
    QLineEdit* EDI_stationKey;
    QComboBox* CBX_lingua;
    QPushButton* Button1;
    QPushButton* BBT_ok;

private:
    void FormShow();
    void CBX_transponderChange();
    void BBT_okClick();
    void UserPassword1Click();
    void paintName(QLineEdit* edit, int line);

    ImpostaLogic& logic_;
    // What the last FormShow read; BBT_okClick edits a copy of it, not this.
    ImpostaLogic::Values values_;
    QLineEdit* EDI_nome2;
    int portWidth_ = 0;
};

} // namespace kvlposto
