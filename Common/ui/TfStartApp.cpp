/*
 * Draws the start-up splash once into a pixmap and shows that pixmap as a window. The constructor
 * builds the picture from the title, takes the window's mask from its transparency and centres the
 * window; painting then just copies the pixmap.
 */
#include "TfStartApp.h"

#include "Common/ui/CarbonStyle.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace kvl::ui {

namespace {
// Shared by the picture and the window, so that the mask taken from the picture fits the window
// exactly.
constexpr int SplashWidth = 524;
constexpr int SplashHeight = 362;
} // namespace

QPixmap TfStartApp::Background(const QString& title) {
    QPixmap pm(SplashWidth, SplashHeight);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, SplashWidth, SplashHeight), 28, 28);
    QLinearGradient fill(0, 0, 0, SplashHeight);
    fill.setColorAt(0, QColor(0x3a, 0x41, 0x48));
    fill.setColorAt(1, QColor(0x15, 0x18, 0x1b));
    p.fillPath(outline, fill);
    p.setClipPath(outline);
    p.setPen(QColor(255, 255, 255, 12));
    // Diagonals at 45 degrees, 6 pixels apart. Starting at -362 covers the lower left: that first
    // line ends at (0, 362). The clip keeps them inside the rounded outline.
    for (int x = -SplashHeight; x < SplashWidth; x += 6)
        p.drawLine(x, 0, x + SplashHeight, SplashHeight);
    p.setClipping(false);
    const QColor accent = CarbonColor(CarbonRole::Accent);
    p.fillRect(QRectF(40, 220, SplashWidth - 80, 4), accent);
    QFont big = p.font();
    big.setPointSize(34);
    big.setBold(true);
    p.setFont(big);
    p.setPen(CarbonColor(CarbonRole::Text));
    p.drawText(QRect(40, 110, SplashWidth - 80, 100), Qt::AlignLeft | Qt::AlignBottom, title);
    // Copied from the painter's current font, which is the bold title font, so bold has to be
    // switched off.
    QFont small = p.font();
    small.setPointSize(11);
    small.setBold(false);
    p.setFont(small);
    p.setPen(CarbonColor(CarbonRole::DimText));
    p.drawText(QRect(40, 232, SplashWidth - 80, 30), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Korvalin"));
    p.setPen(QPen(accent.darker(160), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    return pm;
}

// Not kept on top: the boxes that the start may show must come up above it.
TfStartApp::TfStartApp(const QString& title, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), background_(Background(title)),
      LAB_ver(new QLabel(QStringLiteral("Ver. 0.00"), this)) {
    setObjectName(QStringLiteral("fStartApp"));
    // close() deletes the object, so a splash that will be closed must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(SplashWidth, SplashHeight);
    setMask(background_.mask());
    LAB_ver->hide();
    // Needs the fixed size set above, since rect().center() is half of it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfStartApp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, background_);
}

} // namespace kvl::ui
