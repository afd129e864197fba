#pragma once

// The page "Pit speed": the title panel PAN_titPit with the competitor filter and "Segnali", and
// the pit passages grouped per competitor (STG_pit). Entering the page starts TIM_pit, whose first
// tick reads the race's readings once.

#include "Time/console/views/PitSpeedModel.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QTreeView;

namespace kvltime {

class PitSpeedPage : public QWidget {
    Q_OBJECT
public:
    PitSpeedPage(PitSpeedModel& model, QWidget* parent = nullptr);

    PitSpeedModel& pitModel() const { return model_; }
    // TIM_pitTimer: reads the readings, empties the competitor list and shows every competitor.
    void TIM_pitTimer();
    // LoadPitSpeedPage with the competitor item chosen.
    void LoadPitSpeedPage(int item);
    // CHB_speedSegnaliClick: the page again from the readings already read.
    void CHB_speedSegnaliClick();

    QWidget* PAN_titPit = nullptr;
    QComboBox* CBX_speedNomi = nullptr;
    QCheckBox* CHB_speedSegnali = nullptr;
    QTreeView* STG_pit = nullptr;
    QTimer TIM_pit;

signals:
    void statusChanged();
    void readFailed(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    PitSpeedModel& model_;
    QLabel* LAB_nome = nullptr;
};

} // namespace kvltime
