/*
 * Builds the list of display targets from the loaded race and sends a command to the one chosen.
 * FillDisplayDriverList has to run first, because Button1Click takes its item as an index into
 * that list and ignores it while the list is empty. The command text becomes a code, some codes
 * ask for a value, and the core sends the result to each target.
 */
#include "DisplayPage.h"

#include "ConsoleCore.h"

#include "Time/engine/TDataB.h"

#include <algorithm>
#include <vector>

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

// A typed number wins over a name. Names must match exactly, and a text that is neither a number
// nor a known name gives kBlank.
int DisplayPage::CommandCode(const QString& text) {
    bool number = false;
    const int typed = text.trimmed().toInt(&number);
    if (number)
        return typed;
    for (const auto& [name, code] : TDataB::DisplayCommands())
        if (name == text)
            return code;
    return kBlank;
}

const QList<DisplayPage::Item>& DisplayPage::FillDisplayDriverList() {
    const type_gara& g = core_.gara();
    std::vector<int> numbered, unnumbered;
    for (int slot = 0; slot < kMaxEntries; ++slot) {
        if (g.entries[size_t(slot)].idNome == 0)
            continue;
        (g.entries[size_t(slot)].numGara.trimmed().isEmpty() ? unnumbered : numbered)
            .push_back(slot);
    }
    // Race numbers as texts, code unit by code unit; equal numbers keep their slot order.
    std::stable_sort(numbered.begin(), numbered.end(), [&g](int a, int b) {
        // Being texts, "10" comes before "9".
        return g.entries[size_t(a)].numGara < g.entries[size_t(b)].numGara;
    });
    // The two group items must stay first: Button1Click takes the entries from index 2 on.
    items_.clear();
    items_ << Item{QStringLiteral(" --ALL--"), kAll}
           << Item{QStringLiteral(" --ALL IN RACE--"), kAllInRace};
    for (const auto* list : {&numbered, &unnumbered})
        for (int slot : *list) {
            const type_pilota& e = g.entries[size_t(slot)];
            const QString name = g.tipoG == kvl::htTeamRace ? e.team : e.nome;
            items_ << Item{e.numGara.trimmed().isEmpty()
                               ? QStringLiteral("       ") + name
                               : QStringLiteral("[%1] %2").arg(e.numGara, name),
                           slot};
        }
    return items_;
}

void DisplayPage::Button1Click(int item, const QString& commandText) {
    if (item < 0 || item >= items_.size() || commandText.isEmpty())
        return;
    const int code = CommandCode(commandText);
    if (code < 0)
        return;
    int value = 0;
    if ((code == kPitLane || code == kToGrid) && prompts_) {
        const auto typed = prompts_->Input(QStringLiteral("Position"),
                                           code == kPitLane ? QStringLiteral("Value (0-5):")
                                                            : QStringLiteral("Value (0-99):"),
                                           QString());
        // A cancelled box, or text that is no number, leaves the value 0, and the command is still
        // sent.
        if (typed)
            value = typed->trimmed().toInt();
    }
    QList<int> targets;
    // kAllInRace is spread over the single entries, while kAll goes out as one target.
    if (items_[item].target == kAllInRace) {
        for (int i = 2; i < items_.size(); ++i)
            targets << items_[i].target;
    } else {
        targets << items_[item].target;
    }
    for (int t : targets)
        core_.UpdateDisplay(t, code, value);
    // The kLedOff round starts after kBlank has gone to all the targets.
    if (code == kBlank)
        for (int t : targets)
            core_.UpdateDisplay(t, kLedOff, 0);
}

} // namespace kvltime
