#pragma once

// The live track page: the track picture fitted to the page, and one dot per driver slot that
// runs along the recorded path, all painted by this one widget.

#include "Net/board/TrackDots.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <array>

namespace kvlnet {

class TrackView : public QWidget {
public:
    explicit TrackView(QWidget* parent = nullptr);

    // A new picture (null = none) and path; the dots keep their states.
    void setTrack(const QImage& picture, const TrackPath& path);
    const TrackPath& path() const { return path_; }
    const QImage& picture() const { return picture_; }

    // Picture to screen, with the picture fitted to the widget.
    int XBmp2Scr(int x) const;
    int YBmp2Scr(int y) const;
    QRect pictureRect() const { return target_; }

    struct Dot {
        bool visible = false;
        int point = -1; // the path point it sits on; -1 = not placed yet
        bool leader = false;
        QPixmap face;
    };
    const Dot& dot(int slot) const { return dots_[size_t(slot)]; }
    // The screen rectangle of a dot (its picture centred on its point).
    QRect dotRect(int slot) const;
    void setDotVisible(int slot, bool visible);
    // Moves a dot to a path point; true when it moved.
    bool placeDot(int slot, int point);
    // The faces: a normal dot in a colour and a leader dot, each with the race number.
    void paintNormalDot(int slot, qint64 colour, const QString& number);
    void paintLeaderDot(int slot, const QString& number);
    void hideAll();

    // The test run of the track editor: one dot going round at a given lap time.
    int TestLapSeconds = 0;
    float TestPointsPerMs = 0;
    quint32 TestStartTick = 0;
    int testPoint = -1;
    bool testVisible = false;
    void setTestDotVisible(bool visible);

    // The track editor: screen to picture, not clipped to the picture.
    QPoint Scr2Bmp(const QPoint& screen) const;
    // A new path being recorded; each point added is painted yellow when it lies on the picture.
    void clearPath();
    void addPathPoint(const QPoint& picturePoint);
    // Paints every point of the path yellow on the picture.
    void markPath();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fit();
    void markPixel(const QPoint& at);
    QImage picture_;
    QPixmap scaled_;
    QRect target_;
    TrackPath path_;
    std::array<Dot, SlotCount> dots_;
    QPixmap testFace_;
};

} // namespace kvlnet
