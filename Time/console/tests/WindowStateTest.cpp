// The window state the console core writes: the window redraws on its signals, so a value set
// again unchanged must not signal (the race clock sets the panel line every tick).

#include "Time/console/ConsoleWindowState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kvltime;

TEST(WindowStateTest, SignalsOnlyWhatChanged) {
    ConsoleWindowState w;
    QSignalSpy actions(&w, &ConsoleWindowState::actionsChanged);
    QSignalSpy line(&w, &ConsoleWindowState::panelLineChanged);
    QSignalSpy header(&w, &ConsoleWindowState::headerChanged);
    QSignalSpy status(&w, &ConsoleWindowState::statusTextChanged);
    QSignalSpy warning(&w, &ConsoleWindowState::databaseWarningChanged);

    w.SetEnabled(ConsoleAction::stop, true);
    w.SetEnabled(ConsoleAction::stop, true);
    w.SetEnabled(ConsoleAction::bFine, false); // off already
    EXPECT_EQ(actions.count(), 1);
    EXPECT_TRUE(w.isEnabled(ConsoleAction::stop));
    EXPECT_FALSE(w.isEnabled(ConsoleAction::bFine));

    w.SetPanelLine(PanelLine::Running);
    w.SetPanelLine(PanelLine::Running);
    EXPECT_EQ(line.count(), 1);

    RaceHeaderView h;
    h.title = QStringLiteral("Final");
    h.warmup = QStringLiteral("-");
    w.SetHeader(h);
    w.SetWarmupText(QStringLiteral("-"));
    w.SetWarmupText(QStringLiteral("00:35"));
    EXPECT_EQ(header.count(), 2);
    EXPECT_EQ(w.header().title, QStringLiteral("Final"));
    EXPECT_EQ(w.warmupText(), QStringLiteral("00:35"));

    // Status texts always signal: the same text again is a new message to the operator.
    w.SetStatusText(spMessage, QStringLiteral("Saved"));
    w.SetStatusText(spMessage, QStringLiteral("Saved"));
    ASSERT_EQ(status.count(), 2);
    EXPECT_EQ(status.at(1).at(0).toInt(), int(spMessage));
    EXPECT_EQ(w.statusText(spLink), QString());

    w.SetDatabaseWarning(QStringLiteral("Database error in giri: disk full"));
    w.AcknowledgeDatabaseWarning();
    EXPECT_EQ(warning.count(), 2);
    EXPECT_TRUE(w.databaseWarning().isEmpty());
}
