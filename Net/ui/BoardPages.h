#pragma once

// What the picture, lines, pit and track pages do for the main window, which owns the race
// record, the page starts and the page choice. The empty set does nothing and shows empty pages;
// BoardPageSet is the board's own.

#include "Net/board/PageRules.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace kvlnet {

class BoardPages {
public:
    virtual ~BoardPages() = default;
    // The widget of a page; nullptr = an empty page.
    virtual QWidget* pageWidget(BoardPage /*page*/) { return nullptr; }

    virtual void FillPicturePanels(int /*pageStart*/) {}
    virtual void FillLineRows(int /*pageStart*/) {}
    // Panels or rows that fit on one page; those the slots reach from `pageStart` are shown.
    virtual int LayoutPicturePage(int /*pageStart*/) { return 0; }
    virtual int LayoutLinePage(int /*pageStart*/) { return 0; }
    // Paging of the picture page and the start of a race: the panels back on the first page.
    virtual void ScrollPicturePage(int /*pageStart*/) {}

    // After STATO_PIT (decoded and ranked by the window): the box times of the picture panels
    // and the pit page's rows.
    virtual void ShowPanelPitTimes(int /*pageStart*/) {}
    virtual void FillPitPage() {}
    // After TEMPI_PILOTI with the custom grid off: the stint times of the picture panels.
    virtual void RefreshPanelDriverTimes(int /*pageStart*/) {}

    // The track page.
    virtual void ResetDriverDot(int /*slot*/) {}
    virtual void HideDriverDot(int /*slot*/) {}
    // False with the reason when the track could not be read.
    virtual bool LoadTrack(const QString& /*name*/, QString* /*error*/) { return true; }

    // The 50 ms effects of the shown page, and the 25 ms dot step.
    virtual void Effects(BoardPage /*shown*/, int /*picturesStart*/, int /*linesStart*/) {}
    // The dots that moved.
    virtual int Dots() { return 0; }
    // What a page shows, one text per panel or row on screen (for traces): positions on the
    // race pages, names on the pit page, the number of dots on the track page.
    virtual QStringList shownTexts(BoardPage /*page*/) const { return {}; }
};

} // namespace kvlnet
