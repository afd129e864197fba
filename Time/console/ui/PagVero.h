#pragma once

// The page "Display VERO" of the console window: a competitor (or every display), a command and
// the button that sends it.

#include "Time/console/devices/DisplayPage.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace kvltime {

class ConsoleCore;
class ConsolePrompts;

class PagVero : public QWidget {
    Q_OBJECT
public:
    PagVero(ConsoleCore& core, ConsolePrompts* prompts, QWidget* parent = nullptr);

    DisplayPage& page() { return page_; }
    // CBX_pilotiVERODropDown: the competitors of the race again.
    void FillDisplayDriverList();

    QComboBox* CBX_pilotiVERO = nullptr;
    QComboBox* CBX_comandiVERO = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslate();

    DisplayPage page_;
    QLabel* LAB_piloti = nullptr;
    QLabel* LAB_comandi = nullptr;
};

} // namespace kvltime
