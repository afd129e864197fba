/*
 * Draws the picture page: a matrix of framed panels, each placing its own labels around its text.
 * Changing a text or the size of a panel runs place(), which computes all positions again from the
 * panel size and the text widths. When the page is resized it gives the panels their matrix cells
 * and then calls `resized`. layout() reads those cells to decide which panels are visible, so it
 * belongs after the resize.
 */
#include "PicturePage.h"

#include "Net/ui/LabelRow.h"

#include <QLinearGradient>
#include <QPainter>

namespace kvlnet {

namespace {

struct PanelLabel {
    const char* name;
    const char* title;
    const char* caption;
};

// Indexed by PicturePanel::Label, so the order must match that enum. Nome has empty title fields
// because no title label is made for it.
const std::array<PanelLabel, PicturePanel::LabelCount> PanelLabels{{
    {"LAB_nome", "", ""},
    {"LAB_totale", "LAB_totaleT", "Laps"},
    {"LAB_last", "LAB_lastT", "Last"},
    {"LAB_best", "LAB_bestT", "Best"},
    {"LAB_posiz", "LAB_posizT", "Pos."},
    {"LAB_kart", "LAB_kartT", "Mezzo"},
    {"LAB_team", "LAB_teamT", "Team"},
    {"LAB_gap", "LAB_gapT", "Gap 1° / r."},
    {"LAB_interm", "LAB_intermT", "Interm."},
    {"LAB_tTeam", "LAB_tTeamT", "in pista"},
    {"LAB_tPit", "LAB_tPitT", "Box"},
}};

} // namespace

// Nome's entry in titles_ stays null, so title(Nome) returns nullptr and place() tests each title
// before using it.
PicturePanel::PicturePanel(QWidget* parent) : QFrame(parent) {
    for (int i = 0; i < LabelCount; ++i) {
        const bool left = i == Posiz || i == Team || i == TPit || i == TTeam;
        QLabel* l =
            BoardLabel(this,
                       i == Nome    ? 30
                       : i == Posiz ? 44
                                    : 24,
                       i != Interm, Qt::white, left || i == Nome ? Qt::AlignLeft : Qt::AlignRight);
        l->setObjectName(QString::fromLatin1(PanelLabels[size_t(i)].name));
        data_[size_t(i)] = l;
        if (i != Nome) {
            QLabel* t = BoardLabel(this, 13, false, QColor(0xC0, 0xC0, 0xC0), Qt::AlignLeft);
            t->setObjectName(QString::fromLatin1(PanelLabels[size_t(i)].title));
            // Read as UTF-8 because the Gap caption contains a degree sign; the object names are
            // plain ASCII.
            t->setText(QString::fromUtf8(PanelLabels[size_t(i)].caption));
            t->hide();
            titles_[size_t(i)] = t;
        }
    }
    PGB_giro = new QProgressBar(this);
    PGB_giro->setTextVisible(false);
    PGB_giro->setRange(0, 0);
    // A range of 0 to 0 makes Qt show a busy animation. Raising the maximum to 1 with value 0
    // gives an empty bar instead.
    PGB_giro->setMaximum(1);
    PGB_giro->setValue(0);
    PGB_giro->setStyleSheet(QStringLiteral("QProgressBar { background: #202020; border: none; }"
                                           "QProgressBar::chunk { background: #ff8000; }"));
}

void PicturePanel::setText(Label l, const QString& text) {
    QLabel* label = data_[size_t(l)];
    // Skips the layout when nothing changed. Any real change places the whole panel again, since
    // label widths come from the texts.
    if (label->text() == text)
        return;
    label->setText(text);
    place();
}

// Recolours the data label of TPit; its title keeps the grey from the constructor.
void PicturePanel::setPitColours(const QColor& caption, const QColor& shadow) {
    QLabel* l = data_[TPit];
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, caption);
    l->setPalette(p);
    // The shadow colour goes with the caption for a page that draws one.
    l->setProperty("shadowColour", shadow);
}

void PicturePanel::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    place();
}

// The right column of times with their titles to the left; the position, team and stint and
// box times on the left with their titles to the right; the name along the top, the bar below.
void PicturePanel::place() {
    const int w = width(), h = height();
    // A panel 360 high gets lines of 40, so row 2 starts at 80 and row 7 ends at 320, above the
    // bar at 346. Below a height of 144 the line stays at 16 and stops shrinking with the panel.
    const int line = std::max(16, h / 9);
    auto right = [&](Label l, int row) {
        QLabel* d = data_[size_t(l)];
        // An empty text gets width 0 and hides both the label and its title, so no caption stands
        // without a value.
        const int tw = d->text().isEmpty() ? 0 : d->sizeHint().width();
        // The value ends 6 pixels from the right edge and the title ends 2 pixels before it: with
        // w 300 and a text 70 wide, the value starts at 224 and a title 30 wide at 192.
        d->setGeometry(w - tw - 6, row * line, tw, line);
        d->setVisible(!d->text().isEmpty());
        if (QLabel* t = titles_[size_t(l)]) {
            const int ttw = t->sizeHint().width();
            t->setGeometry(d->x() - ttw - 2, d->y(), ttw, line);
            t->setVisible(!d->text().isEmpty());
        }
    };
    auto left = [&](Label l, int top, int height) {
        QLabel* d = data_[size_t(l)];
        const int tw = d->text().isEmpty() ? 0 : d->sizeHint().width();
        d->setGeometry(6, top, tw, height);
        d->setVisible(!d->text().isEmpty());
        if (QLabel* t = titles_[size_t(l)]) {
            t->setGeometry(d->x() + d->width() + 2, top, t->sizeHint().width(), height);
            t->setVisible(!d->text().isEmpty());
        }
    };
    data_[Nome]->setGeometry(2, 2, w - 4, line + 6);
    data_[Nome]->setVisible(true);
    right(Totale, 2);
    right(Last, 3);
    right(Best, 4);
    right(Gap, 5);
    right(Kart, 6);
    right(Interm, 7);
    // Starts right under the name, which ends at line + 8, and is two lines high for its larger
    // font.
    left(Posiz, line + 8, line * 2);
    left(Team, line * 4, line);
    left(TTeam, line * 5, line);
    left(TPit, line * 6, line);
    PGB_giro->setGeometry(4, h - 14, w - 8, 10);
}

void PicturePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x30, 0x30, 0x38));
    g.setColorAt(1, QColor(0x05, 0x05, 0x08));
    p.fillRect(rect(), g);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
    // The pen is 2 wide and centred on the rectangle, so moving it in by 1 keeps the whole frame
    // inside the widget.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}

PicturePage::PicturePage(QSize base, QWidget* parent) : QWidget(parent), base_(base) {
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new PicturePanel(this);
        // The size is set before the text because setText runs place(), which works from the
        // panel's width and height.
        panel->setGeometry(0, 0, base.width(), base.height());
        panel->setText(PicturePanel::Posiz,
                       QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        panel->hide();
        panels_.push_back(panel);
    }
}

void PicturePage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Hidden panels take their new geometry too. Qt holds back their resize event until they are
    // shown, and place() runs then.
    const PanelMatrix m = LayoutPanels(size(), base_);
    for (int i = 0; i < PanelCount; ++i)
        panels_[size_t(i)]->setGeometry(m.rect(i));
    if (resized)
        resized();
}

// Returns how many panels fit, not how many are shown; with few slots in use the count can be the
// larger of the two.
int PicturePage::layout(int slotsInUse, int pageStart) {
    std::vector<QRect> rects;
    rects.reserve(panels_.size());
    for (PicturePanel* p : panels_)
        rects.push_back(p->geometry());
    const PageFit fit = FitPanels(rects, height(), slotsInUse, pageStart);
    for (int i = 0; i < PanelCount; ++i)
        panels_[size_t(i)]->setVisible(fit.shown[size_t(i)]);
    count_ = fit.count;
    return count_;
}

} // namespace kvlnet
