#pragma once

// The missed-passings dialog's window: the entry, one line per lap that looks like several, and
// the buttons that split the selected lap or reset the alarm. Made once with the main window; it
// shows what the dialog's logic (MissedPassings) found and hands it the clicks.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace kvltime {

class MissedPassings;

class TFormDoppi : public QDialog {
    Q_OBJECT
public:
    explicit TFormDoppi(QWidget* parent = nullptr);
    ~TFormDoppi() override;

    // Shows the last analysis of `dialog` modally, until it is closed or reset.
    void Execute(MissedPassings& dialog);

    QLabel* HAB_pilota = nullptr;
    QListWidget* LSB_tempi = nullptr;
    QPushButton* BUT_splitta = nullptr;
    QPushButton* BUT_azzera = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void showAnalysis();
    void BUT_splittaClick();
    void BUT_azzeraClick();

    MissedPassings* dialog_ = nullptr;
};

} // namespace kvltime
