#pragma once

// The texts of the title panel, the scrolling strip and the immediate message, from the race
// header and the operators' messages.

#include "Net/board/RaceRecord.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvlnet {

struct TitleTexts {
    QString lastLap = QStringLiteral("Last Lap"); // IDS04
    QString end = QStringLiteral("END");          // IDS05
    QString laps = QStringLiteral("%d Lap");      // IDS06
    QString toRun = QStringLiteral("To run");
    QString elapsed = QStringLiteral("Elaps.");
    QString txtWup = QStringLiteral("Warmup:");
};

struct TitlePanel {
    QString raceName;
    QString restaCaption;
    QString restaText;   // the remaining text with its shadow tags
    bool warmup = false; // fuchsia on purple, else lime on green
    bool wetRace = false;
    QString flagText;    // " FCY ", " VSC ", " SC " or empty
    QString flagPicture; // "Bverde.png", "Brossa.png", "Bfine.png" or empty
    bool flagTextVisible = false;
    bool flagPictureVisible = false;
};

QString StartupRaceName(); // "-"
TitlePanel ComposeTitlePanel(const type_gara& g, const TitleTexts& texts = {});
// "<SHAD>hh:nn:ss</SHAD>" of a time of day given in milliseconds since midnight.
QString ClockText(int msOfDay);

// The scrolling strip after a SCROLL_MSG.
struct StripState {
    bool visible = false;
    bool scroll = false; // lines set and scrolling started
    int fontSize = 32;
    int steps = 8000;
    QStringList lines;
};
StripState ScrollMessage(int msgScorri, int veloce, const QString& testo);

// The immediate message's body lines: blanks kept as non-breaking spaces, and a line that holds
// the centring tag centred within `maxWidth` by the width `measure` gives its text.
QStringList ImmediateMessageLines(const QString& testo, int maxWidth,
                                  const std::function<int(const QString&)>& measure);
// min(height / 720, width / 1280)
double BoardScale(QSize window);
// The dialog's fixed size: 80 % of the window's width, 70 % of its height.
QSize MessageDialogSize(QSize window);

} // namespace kvlnet
