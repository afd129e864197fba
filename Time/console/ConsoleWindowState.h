#pragma once

// What the console window shows of the race logic: which actions are enabled and their tags, the
// status bar's texts, the line colour of the remaining-time panel, the race header, the duration
// and minimum-lap labels, and a database warning waiting for the operator. The race logic writes
// it; the window reads it back when a signal says it changed. Main thread only.

#include <QHash>
#include <QObject>
#include <QString>

#include <array>

namespace kvltime {

// The actions of the console window whose enabled state the race logic decides.
enum class ConsoleAction : int {
    bVerde,
    bGialla,
    bSC,
    bVSC,
    bRossa,
    bRossaP,
    bFine,
    bWup,
    stop,
    squalifica,
    ghost,
    cambioPilota,
    setup,
    trascorso, // the elapsed-time label, clickable while a race is shown
    Count
};

// The line colour of the remaining-time panel's caption: black without a running race, lime green
// while running, yellow in a red-flag pause, red during the decoder blanking after a grid start.
enum class PanelLine { Idle, Running, Paused, Blanking };

// Panels of the status bar that the race logic writes.
enum StatusPanel : int { spMessage = 1, spLink = 2, spScanner = 4, StatusPanelCount = 6 };

// The race header panel of the race page.
struct RaceHeaderView {
    QString title;            // mini-HTML
    bool highlighted = false; // pursuit and team races: yellow fill, else dark grey
    QString note;
    bool firstLapNotCounted = false;
    bool gridStart = false;
    QString order;
    QString warmup;
};

class ConsoleWindowState : public QObject {
    Q_OBJECT
public:
    explicit ConsoleWindowState(QObject* parent = nullptr) : QObject(parent) {}

    bool isEnabled(ConsoleAction a) const { return enabled_[size_t(a)]; }
    // Signals only a change.
    void SetEnabled(ConsoleAction a, bool on);
    int actionTag(ConsoleAction a) const { return tags_[size_t(a)]; }
    void SetActionTag(ConsoleAction a, int tag) { tags_[size_t(a)] = tag; }

    QString statusText(int panel) const { return statusTexts_.value(panel); }
    void SetStatusText(int panel, const QString& text);

    PanelLine panelLine() const { return panelLine_; }
    void SetPanelLine(PanelLine line);

    const RaceHeaderView& header() const { return header_; }
    void SetHeader(const RaceHeaderView& header);
    QString warmupText() const { return header_.warmup; }
    void SetWarmupText(const QString& text);

    QString durationText() const { return durationText_; }
    void SetDurationText(const QString& text);
    QString minimumText() const { return minimumText_; }
    void SetMinimumText(const QString& text);

    // A database failure of the lap engine stays shown until the operator acknowledges it.
    QString databaseWarning() const { return databaseWarning_; }
    void SetDatabaseWarning(const QString& text);
    void AcknowledgeDatabaseWarning() { SetDatabaseWarning(QString()); }

signals:
    void statusTextChanged(int panel);
    void actionsChanged();
    void panelLineChanged();
    void headerChanged();
    void durationChanged();
    void minimumChanged();
    void databaseWarningChanged();

private:
    std::array<bool, size_t(ConsoleAction::Count)> enabled_{};
    std::array<int, size_t(ConsoleAction::Count)> tags_{};
    QHash<int, QString> statusTexts_;
    PanelLine panelLine_ = PanelLine::Idle;
    RaceHeaderView header_;
    QString durationText_;
    QString minimumText_;
    QString databaseWarning_;
};

} // namespace kvltime
