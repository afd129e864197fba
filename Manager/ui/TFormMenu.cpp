/*
 * Draws the start page: six large tiles over a dark woven background, with credit lines scrolling
 * along the bottom. A tile is a pair of sibling widgets, a picture below and a transparent label
 * above that takes the mouse. The label turns mouse events into signals, the page answers them by
 * swapping the picture between grey, orange and green, and a completed click opens a page of the
 * main window, triggers one of its actions or starts the companion program. The role decides which
 * tiles show, and FormResize() keeps label and picture together.
 */
#include "TFormMenu.h"

#include "Manager/data/RoleRules.h"
#include "Manager/data/TDataB.h"
#include "Manager/ui/TFormMain.h"

#include "Common/ui/CarbonStyle.h"

#include <QAction>
#include <QEnterEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>

namespace kvlmanager {

// ---------------------------------------------------------------- tile label

namespace {
// Counted on both sides, so a 202-pixel tile leaves 186 pixels for its caption and a 150-pixel
// tile 134.
constexpr int kTileMargin = 8; // room left between a caption and its tile's edge
} // namespace

// The picture is a separate widget, not a child of the label. The label just keeps the pointer, so
// whoever moves or hides the label must do the same with the picture.
TTileLabel::TTileLabel(QLabel* picture, QWidget* parent) : QLabel(parent), picture_(picture) {
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setCursor(Qt::PointingHandCursor);
    SetCaptionColor(kvl::ui::CarbonColor(kvl::ui::CarbonRole::Text));
}

void TTileLabel::SetCaptionColor(const QColor& color) {
    // The style sheet decides text colours, so the caption's colour is set through it.
    captionColor_ = color;
    // A new sheet replaces the old one entirely, so the transparent background has to be repeated
    // or the label would lose it. color.name() gives #rrggbb without alpha.
    setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(color.name()));
}

void TTileLabel::enterEvent(QEnterEvent* e) {
    QLabel::enterEvent(e);
    emit mouseEntered();
}

void TTileLabel::leaveEvent(QEvent* e) {
    QLabel::leaveEvent(e);
    emit mouseLeft();
}

void TTileLabel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        emit mousePressed();
    QLabel::mousePressEvent(e);
}

// A click counts when the left button is released inside the label, so dragging off the tile
// before letting go cancels it.
void TTileLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

// ---------------------------------------------------------------- credit line

TScrollText::TScrollText(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    connect(timer_, &QTimer::timeout, this, &TScrollText::Step);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TScrollText::SetLines(const QStringList& lines) {
    lines_ = lines;
    update();
}

void TScrollText::Start(int intervalMs) {
    timer_->start(intervalMs);
}

void TScrollText::Stop() {
    timer_->stop();
}

// Wraps to 0 after StepsPerPass steps, which starts the text again from below.
void TScrollText::Step() {
    step_ = (step_ + 1) % StepsPerPass;
    update();
}

void TScrollText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(kvl::ui::CarbonColor(kvl::ui::CarbonRole::DimText));
    const int lineHeight = fontMetrics().height();
    // One pass covers the text height plus the widget height, so the lines enter from below the
    // bottom edge and leave past the top. Seven lines of 15 pixels in a 30-pixel widget travel
    // 135: top is 30 at step 0 and about -37 halfway.
    const int travel = int(lines_.size()) * lineHeight + height();
    const int top = height() - step_ * travel / StepsPerPass;
    for (int i = 0; i < lines_.size(); ++i)
        p.drawText(QRect(0, top + i * lineHeight, width(), lineHeight), Qt::AlignCenter, lines_[i]);
}

// ---------------------------------------------------------------- the page

TFormMenu::TileSize TFormMenu::TileSizeForHeight(int height) {
    // Heights up to 109 give the small picture, 110 to 159 the middle one and 160 upwards the
    // large one. The page's tiles of 150 and 202 pixels therefore get Middle150 and Large.
    if (height < 110)
        return TileSize::Small100;
    if (height >= 160)
        return TileSize::Large;
    return TileSize::Middle150;
}

// Paints the key in code at the requested size, with colours chosen by state. The pixmap starts
// transparent so that the page shows through around the rounded corners.
QPixmap TFormMenu::StatePicture(TileState state, TileSize size) {
    const int side = size == TileSize::Small100 ? 100 : size == TileSize::Middle150 ? 150 : 202;
    QColor top, bottom, edge;
    switch (state) {
    case TileState::Grey:
        top = QColor(0x5c, 0x65, 0x6f);
        bottom = QColor(0x33, 0x39, 0x40);
        edge = QColor(0x15, 0x18, 0x1b);
        break;
    case TileState::Orange:
        top = QColor(0xfa, 0xb0, 0x55);
        bottom = QColor(0xd8, 0x70, 0x18);
        edge = QColor(0x7a, 0x3c, 0x08);
        break;
    case TileState::Green:
        top = QColor(0x7c, 0xd6, 0x64);
        bottom = QColor(0x37, 0x94, 0x2a);
        edge = QColor(0x1a, 0x4d, 0x12);
        break;
    }
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = side / 12.0;
    // The outline is 2 pixels wide and reaches 1 pixel beyond this rectangle, so the 1.5-pixel
    // inset keeps it from being cut off at the edge.
    const QRectF r(1.5, 1.5, side - 3.0, side - 3.0);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(edge, 2));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    // A soft sheen on the upper half, as on a lacquered key.
    QPainterPath sheen;
    sheen.addRoundedRect(r.adjusted(3, 3, -3, -r.height() / 2), radius - 2, radius - 2);
    // The gloss fades to nothing at the rectangle's middle, which is also where the sheen path
    // ends, so no hard line shows. For a side of 202 both are at 101.
    QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(sheen, gloss);
    return pm;
}

TFormMenu::TFormMenu(TDataB& dataB, TFormMain& main, QWidget* parent)
    : QWidget(parent), dataB_(dataB), main_(main) {
    setObjectName(QStringLiteral("FormMenu"));
    LAB_time = makeTile("LAB_time", 202, &TFormMenu::LAB_timeClick);
    LAB_nomi = makeTile("LAB_nomi", 202, &TFormMenu::LAB_nomiClick);
    LAB_batt = makeTile("LAB_batt", 202, &TFormMenu::LAB_battClick);
    LAB_stampe = makeTile("LAB_stampe", 150, &TFormMenu::LAB_stampeClick);
    LAB_setup = makeTile("LAB_setup", 150, &TFormMenu::LAB_setupClick);
    LAB_tools = makeTile("LAB_tools", 150, &TFormMenu::LAB_toolsClick);
    using Tile = RoleRules::Tile;
    const RoleRules rules(dataB_.role());
    const std::pair<TTileLabel*, Tile> tiles[] = {
        {LAB_time, Tile::Time},     {LAB_nomi, Tile::Nomi},   {LAB_batt, Tile::Batt},
        {LAB_stampe, Tile::Stampe}, {LAB_setup, Tile::Setup}, {LAB_tools, Tile::Tools},
    };
    // Tiles the role leaves out are hidden, not omitted, so the layout and caption code can use
    // all six pointers without null checks.
    for (const auto& [label, tile] : tiles)
        if (!rules.ShowsTile(tile)) {
            label->hide();
            label->picture()->hide();
        }

    LMDScrollText1 = new TScrollText(this);
    LMDScrollText1->setObjectName(QStringLiteral("LMDScrollText1"));
    QStringList credits = {dataB_.productName + QStringLiteral(" - ") + dataB_.companyName,
                           QStringLiteral("Complete management of motorsport"),
                           QStringLiteral("-"),
                           QStringLiteral("Thanks to MyWER"),
                           QStringLiteral("Thanks to the timekeepers of every track"),
                           QStringLiteral("-"),
                           QStringLiteral("Version: 0.00")};
    credits.last().replace(QStringLiteral(": 0.00"), QStringLiteral(": ") + dataB_.versionText);
    LMDScrollText1->SetLines(credits);
    LMDScrollText1->Start();

    retranslate();
}

TTileLabel* TFormMenu::makeTile(const char* name, int size, void (TFormMenu::*click)()) {
    auto* picture = new QLabel(this);
    // Drops the four characters of the label's prefix: LAB_time gets a picture named IMG_time.
    picture->setObjectName(QStringLiteral("IMG_") + QLatin1String(name).mid(4));
    picture->setFixedSize(size, size);
    picture->setScaledContents(true);
    auto* label = new TTileLabel(picture, this);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(size, size);
    QFont f = label->font();
    f.setPointSize(size > 160 ? 20 : 15);
    f.setBold(true);
    label->setFont(f);
    // The label must lie above its picture, or the picture would cover the caption and take the
    // mouse events.
    label->raise();
    // Must follow setFixedSize(), as the picture size is chosen from the label's height.
    setPicture(label, TileState::Grey);
    connect(label, &TTileLabel::mouseEntered, this, [this, label] { LAB_battMouseEnter(label); });
    connect(label, &TTileLabel::mouseLeft, this, [this, label] { LAB_battMouseLeave(label); });
    connect(label, &TTileLabel::mousePressed, this, [this, label] { LAB_battMouseDown(label); });
    connect(label, &TTileLabel::clicked, this, click);
    return label;
}

void TFormMenu::retranslate() {
    //% "Timing"
    LAB_time->setText(qtTrId("menu.LAB_time"));
    //% "Driver list"
    LAB_nomi->setText(qtTrId("menu.LAB_nomi"));
    //% "Heat"
    LAB_batt->setText(qtTrId("menu.LAB_batt"));
    //% "Reports"
    LAB_stampe->setText(qtTrId("menu.LAB_stampe"));
    LAB_setup->setText(QStringLiteral("Setup"));
    //% "Tools"
    LAB_tools->setText(qtTrId("menu.LAB_tools"));
    // A caption stays inside its tile in every language: a long word gets a smaller font.
    for (TTileLabel* tile : {LAB_time, LAB_nomi, LAB_batt, LAB_stampe, LAB_setup, LAB_tools}) {
        QFont f = tile->font();
        // Starts from the full size again, so that a caption shrunk for one language can grow back
        // after a change to a shorter one.
        f.setPointSize(tile->width() > 160 ? 20 : 15);
        // Shrinks by a point at a time and stops at 8, even if the caption is still too wide then.
        while (f.pointSize() > 8 &&
               QFontMetrics(f).horizontalAdvance(tile->text()) > tile->width() - 2 * kTileMargin)
            f.setPointSize(f.pointSize() - 1);
        tile->setFont(f);
    }
}

void TFormMenu::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(e);
}

void TFormMenu::setPicture(TTileLabel* label, TileState state) {
    label->picture()->setPixmap(StatePicture(state, TileSizeForHeight(label->height())));
}

void TFormMenu::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FormResize();
}

void TFormMenu::FormResize() {
    const int W = width();
    const int H = height();
    // Moves label and picture together. Note the order of the arguments: top comes before left.
    const auto place = [](TTileLabel* l, int top, int left) {
        l->move(left, top);
        l->picture()->move(left, top);
    };
    const auto w = [](const TTileLabel* l) { return l->width(); };
    const auto h = [](const TTileLabel* l) { return l->height(); };
    // Tiles are centred on fractions of the page. At 1000 by 800 this one is centred at 500, 200,
    // so its corner lands at 399, 99. It is placed even when hidden, because its position may be
    // reused for LAB_nomi below.
    place(LAB_time, H / 4 - h(LAB_time) / 2, W / 2 - w(LAB_time) / 2);
    place(LAB_nomi, H / 3 - h(LAB_nomi) / 2, W / 4 - w(LAB_nomi) / 2);
    place(LAB_batt, H / 3 - h(LAB_batt) / 2, W - W / 4 - w(LAB_batt) / 2);
    place(LAB_stampe, H - H / 4 - h(LAB_stampe) / 2, W / 2 - w(LAB_stampe) / 2);
    // The division comes first and drops the remainder: a width of 1000 gives 166 * 2 = 332, so
    // the lower side tiles are centred at 668 and 332.
    place(LAB_setup, H - H / 3 - h(LAB_setup) / 2, W - (W / 6) * 2 - w(LAB_setup) / 2);
    place(LAB_tools, H - H / 3 - h(LAB_tools) / 2, (W / 6) * 2 - w(LAB_tools) / 2);
    // Without a timing tile the competitors tile takes its place, at the top centre.
    if (RoleRules(dataB_.role()).TileAtTimingPlace() == RoleRules::Tile::Nomi)
        place(LAB_nomi, LAB_time->y(), LAB_time->x());
    const int band = 2 * fontMetrics().height();
    LMDScrollText1->setGeometry(0, H - band, W, band);
}

void TFormMenu::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormShow();
}

// Loads the tree while it has no groups. Later visits to the page leave it alone, which preserves
// the selection and the picked heats.
void TFormMenu::FormShow() {
    if (main_.RaceTreeNodeCount() == 0)
        main_.LoadRaceTree(QString());
}

void TFormMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRadialGradient glow(QPointF(width() / 2.0, height() / 2.5), qMax(width(), height()) * 0.75);
    glow.setColorAt(0, QColor(0x33, 0x39, 0x40));
    glow.setColorAt(1, QColor(0x16, 0x19, 0x1c));
    p.fillRect(rect(), glow);
    // A fine diagonal weave, the look the style is named after.
    p.setPen(QColor(255, 255, 255, 10));
    // The lines run at 45 degrees, so they start one page height left of the edge to reach the
    // bottom left corner. The second set leans the other way and runs past the right edge for the
    // same reason.
    for (int x = -height(); x < width(); x += 6)
        p.drawLine(x, 0, x + height(), height());
    p.setPen(QColor(0, 0, 0, 28));
    for (int x = 0; x < width() + height(); x += 6)
        p.drawLine(x, 0, x - height(), height());
}

// The tiles share one savedFontColor, so the leave event of one tile has to arrive before the
// enter event of the next, or black would be saved as the normal colour.
void TFormMenu::LAB_battMouseEnter(TTileLabel* label) {
    savedFontColor = label->CaptionColor();
    label->SetCaptionColor(Qt::black);
    setPicture(label, TileState::Orange);
    // Paints the new picture at once instead of waiting for the event loop.
    label->picture()->repaint();
}

void TFormMenu::LAB_battMouseLeave(TTileLabel* label) {
    // The colour is invalid until a tile has been entered; the caption then keeps the colour it
    // has.
    if (savedFontColor.isValid())
        label->SetCaptionColor(savedFontColor);
    setPicture(label, TileState::Grey);
}

void TFormMenu::LAB_battMouseDown(TTileLabel* label) {
    // Releasing the button doesn't change the picture, so the tile stays green until the mouse
    // leaves or enters it again.
    setPicture(label, TileState::Green);
}

void TFormMenu::LAB_timeClick() {
    dataB_.StartCompanion(dataB_.LMDStarter1);
}

void TFormMenu::LAB_nomiClick() {
    main_.ShowPage(TFormMain::pgNomi);
}

void TFormMenu::LAB_battClick() {
    main_.ShowPage(TFormMain::pgBatt);
}

void TFormMenu::LAB_stampeClick() {
    main_.ShowPage(TFormMain::pgStampe);
}

void TFormMenu::LAB_setupClick() {
    main_.ShowPage(TFormMain::pgSetup);
}

void TFormMenu::LAB_toolsClick() {
    // Goes through the main window's action, so nothing happens while that action is disabled.
    main_.ACT_DBTools->trigger();
}

} // namespace kvlmanager
