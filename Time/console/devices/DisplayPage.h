#pragma once

// The page "Display VERO": commands sent by hand to the on-board displays of one competitor, of
// every display, or of every competitor of the race in turn.

#include <QList>
#include <QString>
#include <QStringList>

namespace kvltime {

class ConsoleCore;
class ConsolePrompts;

class DisplayPage {
public:
    static constexpr int kAll = -1;
    static constexpr int kAllInRace = -2;
    static constexpr int kBlank = 250;
    static constexpr int kLedOff = 16;

    struct Item {
        QString text;
        int target; // kAll, kAllInRace or an entry slot
    };

    DisplayPage(ConsoleCore& core, ConsolePrompts* prompts) : core_(core), prompts_(prompts) {}

    // The names of the display commands, in their order.
    static QStringList CommandNames();
    // A typed number as it is, else the code of the command of that name, else 250.
    static int CommandCode(const QString& text);

    // " --ALL--", " --ALL IN RACE--", then the competitors of the race by race number (those
    // without one last).
    const QList<Item>& FillDisplayDriverList();
    const QList<Item>& items() const { return items_; }
    // "Invia": the command to the chosen item's displays; 250 is followed by "led off".
    void Button1Click(int item, const QString& commandText);

private:
    ConsoleCore& core_;
    ConsolePrompts* prompts_;
    QList<Item> items_;
};

} // namespace kvltime
