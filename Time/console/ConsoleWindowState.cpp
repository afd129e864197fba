/*
 * Stores what the race logic writes for the console window and signals the window to read it back.
 * Each setter changes the field first and emits after, so a slot called directly already sees the
 * new value. Actions, panel line and warm-up text stay silent when nothing changed; the other
 * setters signal on each call.
 */
#include "ConsoleWindowState.h"

namespace kvltime {

void ConsoleWindowState::SetEnabled(ConsoleAction a, bool on) {
    if (enabled_[size_t(a)] == on)
        return;
    enabled_[size_t(a)] = on;
    emit actionsChanged();
}

void ConsoleWindowState::SetStatusText(int panel, const QString& text) {
    statusTexts_.insert(panel, text);
    emit statusTextChanged(panel);
}

void ConsoleWindowState::SetPanelLine(PanelLine line) {
    if (panelLine_ == line)
        return;
    panelLine_ = line;
    emit panelLineChanged();
}

void ConsoleWindowState::SetHeader(const RaceHeaderView& header) {
    header_ = header;
    emit headerChanged();
}

// Changes only the warm-up part of the header, so it shares the header's signal.
void ConsoleWindowState::SetWarmupText(const QString& text) {
    if (header_.warmup == text)
        return;
    header_.warmup = text;
    emit headerChanged();
}

void ConsoleWindowState::SetDurationText(const QString& text) {
    durationText_ = text;
    emit durationChanged();
}

void ConsoleWindowState::SetMinimumText(const QString& text) {
    minimumText_ = text;
    emit minimumChanged();
}

void ConsoleWindowState::SetDatabaseWarning(const QString& text) {
    databaseWarning_ = text;
    emit databaseWarningChanged();
}

} // namespace kvltime
