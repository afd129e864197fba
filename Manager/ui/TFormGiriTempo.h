#pragma once

// The result change of one competitor of a combined heat: a time, laps and points. Made once at
// start-up and reused; the caller presets the members (a negative laps or time hides its
// fields) and the points' visibility, and reads the members after Accepted. "Ok" is its only
// button; closing it otherwise is Cancel.

#include "Manager/results/ResultChange.h"

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kvlmanager {

class TFormGiriTempo : public QDialog, public ResultChange {
    Q_OBJECT
public:
    explicit TFormGiriTempo(QWidget* parent = nullptr);
    ~TFormGiriTempo() override;

    QPushButton* BUT_salva = nullptr;
    QLabel* LAB_hh = nullptr;
    QSpinBox* EDI_hh = nullptr;
    QLabel* LAB_mm = nullptr;
    QSpinBox* EDI_mm = nullptr;
    QLabel* LAB_ss = nullptr;
    QSpinBox* EDI_ss = nullptr;
    QLabel* LAB_ms = nullptr;
    QSpinBox* EDI_ms = nullptr;
    QLabel* LAB_giri = nullptr;
    QSpinBox* EDI_giri = nullptr;
    QLabel* LAB_punti = nullptr;
    QDoubleSpinBox* EDI_punti = nullptr;

    // Shows or hides the points and their label (the caller's choice).
    void SetPointsVisible(bool visible);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void FormShow();
    void BUT_salvaClick();
};

} // namespace kvlmanager
