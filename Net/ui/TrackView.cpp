/*
 * Paints the track picture, scaled and centred in the widget, with ready-made round dots on the
 * points of a recorded path. setTrack and resizeEvent call fit, which makes the scaled copy and
 * its rectangle; XBmp2Scr, YBmp2Scr and Scr2Bmp convert coordinates through that rectangle. A dot
 * stores an index into the path, not a position, so its place follows a new widget size or path by
 * itself. The setters change this state and ask for a repaint, and paintEvent puts the layers
 * together.
 */
#include "TrackView.h"

#include "Common/ui/ColorNumber.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace kvlnet {

namespace {

constexpr int NormalSize = 30;
constexpr int LeaderSize = 34;

QFont dotFont() {
    // The narrow face of the dots.
    QFont f(QStringLiteral("DejaVu Sans Condensed"));
    f.setPointSize(10);
    f.setBold(true);
    return f;
}

QPixmap face(int size, const QColor& fill, const QColor& ring, const QColor& ink,
             const QString& number) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ring, 2));
    p.setBrush(fill);
    // At size 30 the ellipse spans 1.5 to 28.5 and the 2 px pen adds 1 px on either side, so the
    // ring ends at 0.5 and 29.5, inside the pixmap.
    p.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    p.setFont(dotFont());
    p.setPen(ink);
    const QFontMetrics fm(p.font());
    const int x = (size - fm.horizontalAdvance(number)) / 2 - 2;
    const int y = (size - fm.height()) / 2;
    p.drawText(QRect(x, y, fm.horizontalAdvance(number) + 4, fm.height()), Qt::AlignLeft, number);
    return pm;
}

} // namespace

// The modulo starts the colours again from the first when there are more slots than colours.
TrackView::TrackView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    // The colour by slot number lasts until the driver's first lap message.
    for (int n = SlotCount - 1; n >= 0; --n)
        dots_[size_t(n)].face = face(
            NormalSize, kvl::ui::ColorFromNumber(DotColours()[size_t(n) % DotColours().size()]),
            Qt::black, Qt::black, QString());
    testFace_ = face(NormalSize, Qt::black, Qt::black, Qt::black, QString());
}

// The dots keep their path index. If the new path is shorter, an index can lie past its end;
// dotRect then gives an empty rectangle and the dot stays unpainted until it is placed again.
void TrackView::setTrack(const QImage& picture, const TrackPath& path) {
    picture_ = picture;
    path_ = path;
    fit();
    update();
}

void TrackView::fit() {
    if (picture_.isNull() || width() <= 0 || height() <= 0) {
        target_ = QRect();
        scaled_ = QPixmap();
        return;
    }
    // An 800 x 400 picture in a 400 x 400 widget gives s = 400 x 200 and puts target_ at (0, 100).
    const QSize s = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    target_ = QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    scaled_ =
        QPixmap::fromImage(picture_.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

int TrackView::XBmp2Scr(int x) const {
    if (picture_.isNull() || picture_.width() == 0)
        return x;
    // The product is taken in 64 bits and before the division, so it neither overflows nor loses
    // the fraction early.
    return target_.left() + int(qint64(x) * target_.width() / picture_.width());
}

int TrackView::YBmp2Scr(int y) const {
    if (picture_.isNull() || picture_.height() == 0)
        return y;
    return target_.top() + int(qint64(y) * target_.height() / picture_.height());
}

QPoint TrackView::Scr2Bmp(const QPoint& screen) const {
    if (picture_.isNull() || target_.width() <= 0 || target_.height() <= 0)
        return screen;
    const auto toPicture = [](int s, int origin, int span, int size) {
        // For a picture 100 px wide shown 400 px wide from x = 50, screen x = 49 gives n = -100
        // and -((100 + 399) / 400) = -1. Plain division would give 0, a column inside the picture.
        const qint64 n = qint64(s - origin) * size;
        // Rounded down, so a point left of or above the picture stays outside it.
        return int(n >= 0 ? n / span : -((-n + span - 1) / span));
    };
    return {toPicture(screen.x(), target_.left(), target_.width(), picture_.width()),
            toPicture(screen.y(), target_.top(), target_.height(), picture_.height())};
}

void TrackView::clearPath() {
    path_.clear();
    update();
}

void TrackView::addPathPoint(const QPoint& picturePoint) {
    path_.push_back(picturePoint);
    markPixel(picturePoint);
}

void TrackView::markPath() {
    for (const QPoint& at : path_)
        markPixel(at);
}

void TrackView::markPixel(const QPoint& at) {
    if (!picture_.valid(at))
        return;
    // Pixels of an indexed image cannot be set to a free colour, so other formats are converted
    // once; the result stays in picture_ for the next points.
    if (picture_.format() != QImage::Format_RGB32 && picture_.format() != QImage::Format_ARGB32)
        picture_ = picture_.convertToFormat(QImage::Format_RGB32);
    const QColor yellow(255, 255, 0);
    picture_.setPixelColor(at, yellow);
    // Painting into the fitted copy spares a full rescale for each point. At half size, picture x
    // = 4 and x = 5 both land on offset 2; at four times the size, x = 5 covers offsets 20 to 23.
    if (scaled_.isNull())
        return;
    // The fitted copy gets the screen pixels of that picture pixel, at least one.
    const QRect r(QPoint(XBmp2Scr(at.x()), YBmp2Scr(at.y())),
                  QPoint(std::max(XBmp2Scr(at.x() + 1) - 1, XBmp2Scr(at.x())),
                         std::max(YBmp2Scr(at.y() + 1) - 1, YBmp2Scr(at.y()))));
    {
        QPainter p(&scaled_);
        // The pixmap starts at the corner of target_, so widget coordinates are shifted back by
        // it.
        p.fillRect(r.translated(-target_.topLeft()), yellow);
    }
    update(r);
}

void TrackView::setTestDotVisible(bool visible) {
    testVisible = visible;
    update();
}

QRect TrackView::dotRect(int slot) const {
    const Dot& d = dots_[size_t(slot)];
    // Covers both an unplaced dot (-1) and an index beyond the current path. The empty result
    // makes update() do nothing and paintEvent skip the dot.
    if (d.point < 0 || d.point >= int(path_.size()))
        return {};
    const QPoint at = path_[size_t(d.point)];
    const QSize s = d.face.size();
    return {XBmp2Scr(at.x()) - s.width() / 2, YBmp2Scr(at.y()) - s.height() / 2, s.width(),
            s.height()};
}

void TrackView::setDotVisible(int slot, bool visible) {
    Dot& d = dots_[size_t(slot)];
    if (d.visible == visible)
        return;
    d.visible = visible;
    // dotRect does not look at visible, so the same call repaints the area when showing and when
    // hiding.
    update(dotRect(slot));
}

bool TrackView::placeDot(int slot, int point) {
    Dot& d = dots_[size_t(slot)];
    if (d.point == point)
        return false;
    // The old place has to be read before point changes, or the dot's former picture would stay on
    // the screen.
    const QRect before = dotRect(slot);
    d.point = point;
    if (d.visible) {
        update(before);
        update(dotRect(slot));
    }
    return true;
}

void TrackView::paintNormalDot(int slot, qint64 colour, const QString& number) {
    Dot& d = dots_[size_t(slot)];
    // Read before the face is replaced, because the two kinds differ in size: going from leader
    // (34) to normal (30), only the old rectangle covers the outer 2 px that must be cleared.
    const QRect before = dotRect(slot);
    d.leader = false;
    d.face = face(NormalSize, kvl::ui::ColorFromNumber(colour), Qt::black, Qt::black, number);
    update(before);
    update(dotRect(slot));
}

void TrackView::paintLeaderDot(int slot, const QString& number) {
    Dot& d = dots_[size_t(slot)];
    const QRect before = dotRect(slot);
    d.leader = true;
    d.face =
        face(LeaderSize, QColor(0x10, 0x10, 0x10), QColor(0xFF, 0xD7, 0x00), Qt::white, number);
    update(before);
    update(dotRect(slot));
}

void TrackView::hideAll() {
    for (Dot& d : dots_)
        d.visible = false;
    update();
}

void TrackView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    fit();
}

void TrackView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(e->rect(), Qt::black);
    if (!scaled_.isNull())
        p.drawPixmap(target_.topLeft(), scaled_);
    // Painted from the last slot down, so that where dots overlap the lower slot number lies on
    // top.
    for (int slot = SlotCount - 1; slot >= 0; --slot) {
        const Dot& d = dots_[size_t(slot)];
        if (!d.visible)
            continue;
        const QRect r = dotRect(slot);
        if (r.isValid() && r.intersects(e->rect()))
            p.drawPixmap(r.topLeft(), d.face);
    }
    // Painted last, above the driver dots. testPoint is a public field, so whoever changes it must
    // ask for the repaint.
    if (testVisible && testPoint >= 0 && testPoint < int(path_.size())) {
        const QPoint at = path_[size_t(testPoint)];
        p.drawPixmap(XBmp2Scr(at.x()) - testFace_.width() / 2,
                     YBmp2Scr(at.y()) - testFace_.height() / 2, testFace_);
    }
}

} // namespace kvlnet
