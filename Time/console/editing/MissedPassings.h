#pragma once

// The missed-passings dialog without its window. When a decoder misses a passing, the lap that
// follows is two or more normal laps long; the analysis lists every such lap of one entry, a
// split inserts the missing passings as equal manual laps, and a reset clears the entry's alarm.
// One instance for the program's life; the window (TFormDoppi) shows what the last analysis
// found through ConsolePrompts::ShowMissedPassings.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace kvltime {

class ConsoleCore;

// One candidate lap.
struct TDatiGiro {
    QString idx; // the row, found again by it when its prog moved meanwhile
    int32_t prog = 0;
    QString text; // the line shown in the list (mini-HTML with <IND x=..> stops)
    double tempo = 0;
    int32_t giro = 0;
    int64_t usRx = 0;
    int32_t n = 0; // laps it looks like
};

class MissedPassings {
public:
    explicit MissedPassings(ConsoleCore& core) : core_(core) {}

    // Analyses the entry of the slot and, when it has candidates and the dialog is not showing
    // yet, shows the dialog.
    void ShowMissedPassings(int slot);
    // Splits the candidate of that line of the list into equal laps, then analyses again.
    void BUT_splittaClick(int line);
    // Asks, then clears the entry's alarm; true when the dialog closes.
    bool BUT_azzeraClick();

    // --- what the dialog shows ---
    int slot() const { return slot_; }
    const QString& header() const { return header_; }   // HAB_pilota
    const QStringList& lines() const { return lines_; } // LSB_tempi
    const std::vector<TDatiGiro>& candidates() const { return candidates_; }
    bool buttonsEnabled() const { return buttonsEnabled_; }
    // The window tells while it shows.
    void SetVisible(bool visible) { visible_ = visible; }
    bool visible() const { return visible_; }

private:
    ConsoleCore& core_;
    int slot_ = -1;
    int idNome_ = 0;
    int transp_ = 0;
    QString raceId_;
    double best_ = 0;
    QString header_;
    QStringList lines_;
    std::vector<TDatiGiro> candidates_;
    bool buttonsEnabled_ = false;
    bool visible_ = false;
};

} // namespace kvltime
