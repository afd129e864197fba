#pragma once

// The arithmetic of the picture, lines and pit pages: panel sizes, what fits on a page, which
// driver each panel or row shows, the composite texts, the state marks and the lap bars.

#include "Net/board/FieldText.h"
#include "Net/board/RaceRecord.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace kvlnet {

constexpr int PanelCount = 40; // picture panels, and data rows of the lines and pit pages
constexpr int LineRowHeight = 40;
constexpr int LineRowGap = 6;

// The base size of a picture panel: by the screen's width, or `gridGaraImgSize` ("w h") when it
// holds a width of 240 to 1099 and a height of 180 to 999.
QSize PanelBaseSize(int screenWidth, const QString& gridGaraImgSize);

// The panels laid out as a matrix filling the box: as many columns and rows of the base size as
// fit (one at the least), the spare room shared out among them.
struct PanelMatrix {
    int columns = 1;
    int rows = 1;
    QSize panel;
    QRect rect(int i) const {
        return {panel.width() * (i % columns), panel.height() * (i / columns), panel.width(),
                panel.height()};
    }
};
PanelMatrix LayoutPanels(QSize box, QSize base);

// The top of data row `row` of the lines and pit pages.
inline int LineRowTop(int row) {
    return (LineRowHeight + LineRowGap) * row;
}

// What fits on one page: `count` panels or rows, and which of them are shown (those the slots in
// use reach from `pageStart` on). `margin` is the room a row needs below it (lines: 2, strictly),
// `limit` the most rows on a page (0 = as many as fit).
struct PageFit {
    int count = 0;
    std::vector<bool> shown;
};
PageFit FitPanels(const std::vector<QRect>& rects, int clientHeight, int slotsInUse, int pageStart);
PageFit FitRows(const std::vector<QRect>& rects, int clientHeight, int slotsInUse, int pageStart,
                int limit);

// The slot in use at position `position`; -1 when none.
int DriverAtPosition(const type_gara& g, int position);

// `LAB_totale` of a picture panel: laps and total time.
QString PanelTotalText(const QString& laps, const QString& total);
// `LAB_gap` of a picture panel: the gap to the leader and to the driver ahead.
QString PanelGapText(const QString& gap, const QString& relative);

// Colours are the suite's colour numbers (red in the low byte).
constexpr qint64 ColourYellow = 0x0000FFFF;
constexpr qint64 ColourGreen = 0x0000FF00;
constexpr qint64 ColourRed = 0x000000FF;
constexpr qint64 ColourWhite = 0x00FFFFFF;
constexpr qint64 ColourBlack = 0x00000000;
constexpr qint64 ColourMaroon = 0x00000080;

// The state mark of a row of the lines page: a picture of the state list (-1 = none), a text and
// its colour.
enum StatePicture {
    StateNone = -1,
    StateGained = 0,
    StateLost = 1,
    StatePitIn = 2,
    StatePitOut = 3
};
struct StateMark {
    int picture = StateNone;
    QString text;
    qint64 colour = ColourWhite;
};
StateMark LineStateMark(const type_pilota& s);

// The box time's caption and shadow colours: red while the driver is in the pit lane.
struct PitTimeColours {
    qint64 caption = ColourWhite;
    qint64 shadow = ColourBlack;
};
PitTimeColours PanelPitTimeColours(const type_pilota& s);

// A day fraction in whole milliseconds.
qint64 WholeMs(double dayFraction);

// The lap bar of a picture panel: its maximum (the best lap) and its position, emptying in one
// best lap after the lap message. The clock is the tick count, which wraps.
struct PanelBar {
    qint64 maximum = 0;
    qint64 position = 0;
};
PanelBar PanelBarState(const type_pilota& s, quint32 now);
// The width of the bar of a row of the lines page whose name label ends at `nameRight`.
int LineBarWidth(const type_pilota& s, int nameRight, quint32 now);

} // namespace kvlnet
