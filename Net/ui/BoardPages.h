#pragma once

// What the picture, lines, pit and track pages do for the main window. Until those pages exist
// every call does nothing and the pages are empty.

#include <QString>
#include <QStringList>

namespace kvlnet {

class BoardPages {
public:
    virtual ~BoardPages() = default;
    virtual void FillPicturePanels(int /*pageStart*/) {}
    virtual void FillLineRows(int /*pageStart*/) {}
    // Panels or rows that fit on one page.
    virtual int LayoutPicturePage() { return 0; }
    virtual int LayoutLinePage() { return 0; }
    virtual void ScrollPicturePage(int /*pageStart*/) {}
    virtual void ResetDriverDot(int /*slot*/) {}
    virtual void HideDriverDot(int /*slot*/) {}
    // STATO_PIT and TEMPI_PILOTI; true when the pit lane is busy afterwards.
    virtual bool PitChain(const QStringList& /*lines*/, bool busy) { return busy; }
    virtual void DriverTimes(const QStringList& /*lines*/) {}
    virtual void ScrollPanelsHome() {}
    virtual void Effects() {}
    virtual void Dots() {}
};

} // namespace kvlnet
