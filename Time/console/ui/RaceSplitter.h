#pragma once

// The splitter SPL_gara between the live race grid (panel PAN_gara) and the laps grid: side by
// side or one above the other, its layout and the race panel's size kept as the form's properties
// "SPL_gara_a" ("top" or "left") and "SPL_gara_p" (the panel's height on top, its width at the
// left). A double click on the splitter turns the layout; with Alt held the race panel goes to
// the left, 200 wide.

#include <QObject>

class QSplitter;
class QWidget;

namespace kvltime {

class RaceSplitter : public QObject {
    Q_OBJECT
public:
    static constexpr int kAltWidth = 200;
    static constexpr int kAltHandleWidth = 3;

    RaceSplitter(QSplitter* splitter, QWidget* racePanel, QObject* parent = nullptr);

    // PAG_garaShow: the stored layout and size (nothing without both), or the Alt layout.
    void PAG_garaShow(bool altHeld);
    // SPL_garaDblClick: left becomes top and top left, the panel keeping its size.
    void SPL_garaDblClick(bool altHeld);
    // SPL_garaMoved: stores the layout and the panel's size.
    void SPL_garaMoved();
    static bool AltHeld();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(bool top, int size);
    int panelSize() const;

    QSplitter* splitter_;
    QWidget* panel_;
};

} // namespace kvltime
