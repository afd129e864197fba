#pragma once

// "Race duration": the laps or the time of the loaded race and its start kind, changed in memory
// only. It closes with OK when the duration changed, with No (7) when it stayed the same, with
// Cancel when the race runs or has stopped.

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kvltime {

struct type_gara;

class TFormTempoGiri : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultNo = 7;

    TFormTempoGiri(type_gara& race, QWidget* parent = nullptr);

    // Offers only the normal start at the next showing.
    bool forceNormalStart = false;
    void retranslate();

    QSpinBox* SPE_giri = nullptr;
    QSpinBox* SPE_timeH = nullptr;
    QSpinBox* SPE_timeM = nullptr;
    QRadioButton* RAD_norm = nullptr;
    QRadioButton* RAD_griglia = nullptr;
    QPushButton* BUT_salva = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void FormShow();
    void SPE_giriChange(int value);
    void SPE_timeChange(int value);
    void enableSave();
    void BUT_salvaClick();

    type_gara& g_;
    QLabel* labels_[3] = {};
};

} // namespace kvltime
