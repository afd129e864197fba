/*
 * Turns the operator's choice of a target and a command into calls of UpdateDisplay on the timing
 * devices. FillDisplayDriverList has to run first, since Button1Click takes its item as an index
 * into the list built there.
 */
#include "DisplayPage.h"

#include "Time/console/ConsoleCore.h"
#include "Time/console/views/ViewTexts.h"

#include "Time/engine/TDataB.h"

namespace kvltime {

namespace {

constexpr int kPitLane = 161;
constexpr int kToGrid = 163;

} // namespace

QStringList DisplayPage::CommandNames() {
    QStringList names;
    for (const auto& [name, code] : TDataB::DisplayCommands())
        names << name;
    return names;
}

int DisplayPage::CommandCode(const QString& text) {
    bool number = false;
    const int typed = text.trimmed().toInt(&number);
    // The number test comes first, so "16" and " 16 " both give 16; a name has to match exactly,
    // blanks included.
    if (number)
        return typed;
    for (const auto& [name, code] : TDataB::DisplayCommands())
        if (name == text)
            return code;
    return kBlank;
}

const QList<DisplayPage::Item>& DisplayPage::FillDisplayDriverList() {
    items_.clear();
    //% " --ALL--"
    items_ << Item{qtTrId("views.display.all"), kAll} //% " --ALL IN RACE--"
           << Item{qtTrId("views.display.allInRace"), kAllInRace};
    for (const CompetitorItem& c : CompetitorItems(core_.gara()))
        items_ << Item{c.text, c.slot};
    return items_;
}

void DisplayPage::Button1Click(int item, const QString& commandText) {
    if (item < 0 || item >= items_.size() || commandText.isEmpty())
        return;
    const int code = CommandCode(commandText);
    // A typed negative number sends nothing.
    if (code < 0)
        return;
    // A cancelled or unreadable entry leaves 0, and the command is still sent.
    int value = 0;
    if ((code == kPitLane || code == kToGrid) && prompts_) {
        const auto typed = prompts_->Input(QStringLiteral("Position"),
                                           code == kPitLane ? QStringLiteral("Value (0-5):")
                                                            : QStringLiteral("Value (0-99):"),
                                           QString());
        if (typed)
            value = typed->trimmed().toInt();
    }
    QList<int> targets;
    // kAllInRace has to be spread over the entries here: UpdateDisplay would take -2 as its
    // kClearDisplays. The first two items are not competitors, hence the start at 2.
    if (items_[item].target == kAllInRace) {
        for (int i = 2; i < items_.size(); ++i)
            targets << items_[i].target;
    } else {
        targets << items_[item].target;
    }
    for (int t : targets)
        core_.devices().UpdateDisplay(t, code, value);
    if (code == kBlank)
        for (int t : targets)
            core_.devices().UpdateDisplay(t, kLedOff, 0);
}

} // namespace kvltime
