#pragma once

// The passing editor of the post's commands: one modal dialog in four modes (note, add, assign,
// edit) over PassingEditorLogic.

#include "Posto/data/PassingEditor.h"
#include "Posto/data/TDataB.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kvlposto {

class TFormGT : public QDialog, public PassingEditor {
    Q_OBJECT
public:
    TFormGT(TDataB& dataB, QWidget* parent = nullptr);

    bool ShowNote(const QString& caption, const QString& header) override;
    bool ShowAdd(const QString& caption, const QString& header) override;
    bool ShowAssign(const QString& caption, const QString& header) override;
    bool ShowEdit(const QString& caption, const QString& header) override;

    // Tests drive the fields.
    QLineEdit* EDI_tempo;
    QComboBox* CBX_piloti;
    QLineEdit* EDI_nGara;
    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;

    PassingEditorLogic logic;

private:
    bool showMode(PassingEditorLogic::Mode mode, const QString& caption, const QString& header);
    void FormShow();
    void OKBtnClick();
    void EDI_nGaraChange(const QString& text);

    TDataB& dataB_;
    QLabel* HTMLabel1;
    QWidget* timeRow_;
    QWidget* listRow_;
    QWidget* numberRow_;
    QWidget* noteRow_;
};

} // namespace kvlposto
