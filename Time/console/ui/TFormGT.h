#pragma once

// The manual lap and flag editor's window: one small fixed dialog, made once with the main window
// and reused, centred on it. It shows the fields the editor's mode asks for and hands what the
// operator typed back to the editor (ManualLapEditor), which keeps the values; a time that is not
// one keeps the dialog open.

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kvltime {

class ManualLapEditor;

class TFormGT : public QDialog {
    Q_OBJECT
public:
    explicit TFormGT(QWidget* parent = nullptr);
    ~TFormGT() override;

    // Shows the editor's mode modally; ManualLapEditor::mrOk or mrCancel.
    int Execute(ManualLapEditor& editor);

    QLabel* HTMLabel1 = nullptr;
    QLabel* LAB_tipoBandiera = nullptr;
    QComboBox* CBX_tipoBandiera = nullptr;
    QLabel* LAB_tempo = nullptr;
    QLineEdit* EDI_tempo = nullptr;
    QLabel* LAB_giri = nullptr;
    QLineEdit* EDI_giri = nullptr;
    QLabel* LAB_piloti = nullptr;
    QComboBox* CBX_piloti = nullptr;
    QLabel* LAB_nGara = nullptr;
    QLineEdit* EDI_nGara = nullptr;
    QLabel* LAB_nota = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CHB_vediTutti = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    // The error box of a time that is not one (a message box unless replaced).
    std::function<void(const QString&)> showError;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void fillDrivers();
    void OKBtnClick();

    ManualLapEditor* editor_ = nullptr;
};

} // namespace kvltime
