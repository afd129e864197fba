#pragma once

// The field choice of a grid column: one drop-down list; picking an entry closes the dialog with
// it, closing it any other way chooses nothing.

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace kvlnet {

class TFormSelCampo : public QDialog {
public:
    explicit TFormSelCampo(QWidget* parent = nullptr);

    // Shows the entries with `preselected` chosen, modally; the entry picked, or -1.
    int Choose(const QStringList& entries, int preselected);

    int FieldIndex = -1;
    QComboBox* fields() { return CBX_fields; }

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    QComboBox* CBX_fields;
};

} // namespace kvlnet
