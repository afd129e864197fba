/*
 * Fills the four board pages from the shared race record, which it reads by slot. Each fill asks
 * which slot holds a position, turns that slot's fields into texts and hides the panel or row when
 * nobody is there. The layout runs again only when the number of slots in use or the page start
 * has changed, or when a page is resized. Bars and dots are moved by repeated calls to Effects and
 * Dots, which measure time with the one clock given at construction. The dots also need the path
 * that LoadTrack or ShowTrack hands to the track view.
 */
#include "BoardPageSet.h"

#include "Net/board/FieldText.h"
#include "Net/board/PageLayout.h"
#include "Net/board/PitLane.h"
#include "Net/data/TDataB.h"

#include "Common/ui/ColorNumber.h"
#include "Common/util/TickCount.h"

#include <QPainter>

namespace kvlnet {

namespace {

// The state pictures of the lines page: places gained, places lost, pit in, pit out.
const QPixmap& statePicture(int index) {
    // The pictures are drawn at the first call and then kept, so that call must come after the
    // application object exists, as a QPixmap needs it. The index has to be 0 to 3, since it is
    // not checked here.
    static const std::array<QPixmap, 4> pictures = [] {
        std::array<QPixmap, 4> out;
        for (int i = 0; i < 4; ++i) {
            QPixmap pm(32, 32);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            if (i < 2) {
                p.setBrush(i == 0 ? QColor(0, 0xE0, 0) : QColor(0xE0, 0, 0));
                const QPolygonF up{QPointF(16, 4), QPointF(29, 26), QPointF(3, 26)};
                const QPolygonF down{QPointF(3, 6), QPointF(29, 6), QPointF(16, 28)};
                p.drawPolygon(i == 0 ? up : down);
            } else {
                p.setBrush(QColor(0xF0, 0xD0, 0));
                p.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
                // The head's two strokes run back from the tip: for picture 2 the shaft goes from
                // x 7 to 25 and the strokes end at 19, for picture 3 it goes from 25 to 7 and they
                // end at 13.
                p.setPen(QPen(Qt::black, 3));
                // An arrow into the box or out of it.
                const qreal from = i == 2 ? 7 : 25, to = i == 2 ? 25 : 7;
                p.drawLine(QPointF(from, 16), QPointF(to, 16));
                p.drawLine(QPointF(to, 16), QPointF(to + (i == 2 ? -6 : 6), 10));
                p.drawLine(QPointF(to, 16), QPointF(to + (i == 2 ? -6 : 6), 22));
            }
            out[size_t(i)] = pm;
        }
        return out;
    }();
    return pictures[size_t(index)];
}

void setText(QLabel* l, const QString& text) {
    if (l->text() != text)
        l->setText(text);
}

// Only the WindowText role is replaced in a copy of the label's palette, so its other colours stay
// as they are.
void setColour(QLabel* l, qint64 colour) {
    const QColor c = kvl::ui::ColorFromNumber(colour);
    if (l->palette().color(QPalette::WindowText) == c)
        return;
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

} // namespace

// The race record and the data object are kept by reference and must outlive this set. Without a
// clock of the caller's own, the program's tick count is used.
BoardPageSet::BoardPageSet(type_gara& g, TDataB& dataB, int screenWidth,
                           std::function<quint32()> tick)
    : g_(g), dataB_(dataB), tick_(tick ? std::move(tick) : [] { return kvl::TickCount(); }) {
    pictures_ = new PicturePage(PanelBaseSize(screenWidth, dataB.settings.gridGaraImgSize));
    lines_ = new RowsPage(LinePageDesign(), true, false);
    pit_ = new RowsPage(PitPageDesign(), false, true);
    track_ = new TrackView;
    // The pages are black under their panels and rows, whatever the program's style sheet says.
    const std::pair<QWidget*, const char*> pages[] = {{pictures_, "PAG_grafica"},
                                                      {lines_, "PAG_grafica2"},
                                                      {lines_->box(), "ScrollBox2"},
                                                      {pit_, "PAG_pit"},
                                                      {pit_->box(), "SCB_pit"}};
    for (const auto& [page, name] : pages) {
        page->setObjectName(QString::fromLatin1(name));
        // A QWidget subclass paints a style sheet background only with this attribute. The
        // selector names the object, so the black stays on that widget and does not spread to the
        // labels inside it.
        page->setAttribute(Qt::WA_StyledBackground, true);
        page->setStyleSheet(QStringLiteral("#%1 { background: black; }").arg(QLatin1String(name)));
    }
    // All pages start from the same setting. The resize callbacks read the start when they run,
    // not now, so a resize lays out the page that is current at that moment.
    picturesStart_ = linesStart_ = pitStart_ = FirstPageStart(dataB.settings.garaPilota1);
    pictures_->resized = [this] { LayoutPicturePage(picturesStart_); };
    lines_->boxResized = [this] { LayoutLinePage(linesStart_); };
    pit_->boxResized = [this] { layoutPit(); };
}

BoardPageSet::~BoardPageSet() {
    // Pages that no window took over are this set's own.
    for (QWidget* w : {static_cast<QWidget*>(pictures_), static_cast<QWidget*>(lines_),
                       static_cast<QWidget*>(pit_), static_cast<QWidget*>(track_)})
        if (!w->parent())
            delete w;
}

QWidget* BoardPageSet::pageWidget(BoardPage page) {
    switch (page) {
    case BoardPage::Grafica:
        return pictures_;
    case BoardPage::Grafica2:
        return lines_;
    case BoardPage::Pit:
        return pit_;
    case BoardPage::Realtime:
        return track_;
    default:
        return nullptr;
    }
}

FieldOptions BoardPageSet::options() const {
    FieldOptions o;
    o.nomimaiuscoli = dataB_.settings.nomimaiuscoli;
    return o;
}

// The start is stored before the layout, so that a later resize repeats this page and
// FillPicturePanels can tell a page change from a plain refill.
int BoardPageSet::LayoutPicturePage(int pageStart) {
    picturesStart_ = pageStart;
    return pictures_->layout(SlotsInUse(g_), pageStart);
}

int BoardPageSet::LayoutLinePage(int pageStart) {
    linesStart_ = pageStart;
    return lines_->layout(SlotsInUse(g_), pageStart, dataB_.settings.garaPiloti);
}

int BoardPageSet::layoutPit() {
    return pit_->layout(SlotsInUse(g_), pitStart_, 0);
}

void BoardPageSet::ScrollPicturePage(int /*pageStart*/) {
    // The panels never move: each page shows its positions in the panels on screen.
}

void BoardPageSet::FillPicturePanels(int pageStart) {
    const int inUse = SlotsInUse(g_);
    // The remembered count begins at -1, which no number of slots equals, so the first fill lays
    // the page out.
    if (inUse != inUsePictures_ || pageStart != picturesStart_) {
        inUsePictures_ = inUse;
        LayoutPicturePage(pageStart);
    }
    const FieldOptions o = options();
    const bool nick = dataB_.settings.onlynick;
    for (int i = 0; i < pictures_->fitCount(); ++i) {
        PicturePanel* panel = pictures_->panel(i);
        // Positions count from 1 while panels and page starts count from 0: with a page start of
        // 12, panel 0 shows position 13. A negative slot means nobody holds the position, and
        // hiding the panel keeps the former driver's texts off the screen.
        const int slot = DriverAtPosition(g_, pageStart + i + 1);
        if (slot < 0) {
            panel->hide();
            continue;
        }
        panel->show();
        panel->setText(PicturePanel::Nome, FieldText(g_, slot, nick ? 4 : 3, o));
        // Total and gap are each put together from two fields, while the other texts come from
        // one.
        panel->setText(PicturePanel::Totale,
                       PanelTotalText(FieldText(g_, slot, 6, o), FieldText(g_, slot, 7, o)));
        panel->setText(PicturePanel::Last, FieldText(g_, slot, 5, o));
        panel->setText(PicturePanel::Best, FieldText(g_, slot, 8, o));
        panel->setText(PicturePanel::Posiz, FieldText(g_, slot, 2, o));
        panel->setText(PicturePanel::Kart, FieldText(g_, slot, 1, o));
        panel->setText(PicturePanel::Team, FieldText(g_, slot, 16, o));
        panel->setText(PicturePanel::Gap,
                       PanelGapText(FieldText(g_, slot, 10, o), FieldText(g_, slot, 11, o)));
    }
}

void BoardPageSet::FillLineRows(int pageStart) {
    const int inUse = SlotsInUse(g_);
    // The lines page keeps its own count and start, so laying out the picture page does not make
    // this one look up to date.
    if (inUse != inUseLines_ || pageStart != linesStart_) {
        inUseLines_ = inUse;
        LayoutLinePage(pageStart);
    }
    const FieldOptions o = options();
    const bool nick = dataB_.settings.onlynick;
    for (int i = 0; i < lines_->fitCount(); ++i) {
        LabelRow* row = lines_->row(i);
        const int slot = DriverAtPosition(g_, pageStart + i + 1);
        if (slot < 0) {
            row->hide();
            continue;
        }
        row->show();
        for (int f = 0; f < LineFieldCount; ++f) {
            // With nicknames on, only the first column changes its field, to code 4; the other
            // columns keep the code of their own.
            const int code = f == 0 && nick ? 4 : LineFields()[size_t(f)].code;
            QString text = FieldText(g_, slot, code, o);
            if (code == 6 || code == 30)
                text = text.trimmed();
            setText(row->data(f), text);
        }
        const StateMark mark = LineStateMark(g_.piloti[size_t(slot)]);
        // A negative index means there is no mark. The empty pixmap then clears what the row
        // showed at its last fill.
        row->statePicture()->setPixmap(mark.picture >= 0 ? statePicture(mark.picture) : QPixmap());
        setText(row->stateLabel(), mark.text);
        setColour(row->stateLabel(), mark.colour);
    }
    // The previous races' titles show only where a style made them visible.
    for (int f : {20, 21}) {
        QLabel* t = lines_->title(f);
        const QString text = FieldText(g_, 0, f == 20 ? 38 : 39, o);
        setText(t, text);
        // The style's choice is read from a property and not from the label's own visibility,
        // because an empty text hides the title here and it must be able to return once there is a
        // text.
        t->setVisible(t->property("styleVisible").toBool() && !text.isEmpty());
    }
}

// Writes only the pit time and its colours, and only while the pit grid option is 0 and the custom
// grid is off. It neither lays out nor shows panels, so the page start must be the one of the last
// fill.
void BoardPageSet::ShowPanelPitTimes(int pageStart) {
    if (dataB_.settings.pitGridOpt != 0 || dataB_.settings.customGrid())
        return;
    const FieldOptions o = options();
    for (int i = 0; i < pictures_->fitCount(); ++i) {
        const int slot = DriverAtPosition(g_, pageStart + i + 1);
        if (slot < 0)
            continue;
        PicturePanel* panel = pictures_->panel(i);
        panel->setText(PicturePanel::TPit, FieldText(g_, slot, 15, o));
        const PitTimeColours c = PanelPitTimeColours(g_.piloti[size_t(slot)]);
        panel->setPitColours(kvl::ui::ColorFromNumber(c.caption),
                             kvl::ui::ColorFromNumber(c.shadow));
    }
}

void BoardPageSet::FillPitPage() {
    const int inUse = SlotsInUse(g_);
    // Only the number of slots is compared, as the pit page's start does not change after
    // construction.
    if (inUse != inUsePit_) {
        inUsePit_ = inUse;
        layoutPit();
    }
    const FieldOptions o = options();
    for (int i = 0; i < pit_->fitCount(); ++i) {
        LabelRow* row = pit_->row(i);
        // The rows follow the pit order, which is looked up separately from the race positions of
        // the other pages.
        const int slot = PitDriverAt(g_, pitStart_ + i + 1);
        if (slot < 0) {
            row->hide();
            continue;
        }
        row->show();
        for (int f = 0; f < PitFieldCount; ++f) {
            if (f == 4)
                continue; // the row number stays
            setText(row->data(f), FieldText(g_, slot, PitFields()[size_t(f)].code, o));
        }
    }
}

void BoardPageSet::RefreshPanelDriverTimes(int pageStart) {
    const FieldOptions o = options();
    for (int i = 0; i < pictures_->fitCount(); ++i) {
        const int slot = DriverAtPosition(g_, pageStart + i + 1);
        if (slot >= 0)
            pictures_->panel(i)->setText(PicturePanel::TTeam, FieldText(g_, slot, 17, o));
    }
}

void BoardPageSet::AnimatePanelBars(int pageStart) {
    // The clock is read once before the loop, so all bars of one pass are measured at the same
    // moment.
    const quint32 now = tick_();
    for (int i = 0; i < pictures_->fitCount(); ++i) {
        const int slot = DriverAtPosition(g_, pageStart + i + 1);
        if (slot < 0)
            continue;
        const PanelBar b = PanelBarState(g_.piloti[size_t(slot)], now);
        QProgressBar* bar = pictures_->panel(i)->bar();
        // The bar's scale is a 32-bit int: a best lap of 24 days is far beyond a race.
        const int maximum = int(std::min<qint64>(b.maximum, INT_MAX));
        // The range is set before the value because QProgressBar ignores a value outside its
        // range.
        if (bar->maximum() != maximum)
            bar->setRange(0, maximum);
        // A lap longer than the scale leaves the bar full: with a maximum of 60000, a position of
        // 75000 is set as 60000.
        bar->setValue(int(std::min<qint64>(b.position, maximum)));
    }
}

void BoardPageSet::AnimateLineBars(int pageStart) {
    const quint32 now = tick_();
    for (int i = 0; i < lines_->fitCount(); ++i) {
        const int slot = DriverAtPosition(g_, pageStart + i + 1);
        if (slot < 0)
            continue;
        LabelRow* row = lines_->row(i);
        const QLabel* name = row->data(0);
        // The width is worked out against the right edge of the first label: 240 for a label at x
        // 40 that is 200 wide. The bar is resized only when the result differs, and its height is
        // kept.
        const int w = LineBarWidth(g_.piloti[size_t(slot)], name->x() + name->width(), now);
        if (row->bar()->width() != w)
            row->bar()->resize(w, row->bar()->height());
    }
}

// Only the bars of the page on screen are moved; for the pit and track pages nothing is done.
void BoardPageSet::Effects(BoardPage shown, int picturesStart, int linesStart) {
    if (shown == BoardPage::Grafica)
        AnimatePanelBars(picturesStart);
    else if (shown == BoardPage::Grafica2)
        AnimateLineBars(linesStart);
}

// An empty name takes the track away and counts as success. Otherwise the name is stored before
// the lookup, so only a filled CurrentTrackId tells that the database knows the track.
bool BoardPageSet::LoadTrack(const QString& name, QString* error) {
    CurrentTrackName = name;
    if (name.isEmpty()) {
        CurrentTrackId.clear();
        track_->setTrack(QImage(), {});
        return true;
    }
    QString why;
    const std::optional<TDataB::TrackRecord> found = dataB_.FindTrack(name, &why);
    if (!found) {
        // An unknown track only empties the path: the dots stay where they are. It is no longer
        // the current track, so a path recorded now is stored under no other track.
        CurrentTrackId.clear();
        track_->setTrack(track_->picture(), {});
        if (error)
            *error = why;
        // A track that is merely not found gives no reason and counts as success; a lookup that
        // reports a reason returns false.
        return why.isEmpty();
    }
    QImage picture;
    // The picture is decoded before the error pointer is tested, so it loads for callers that pass
    // none.
    if (!found->disegno.isEmpty() && !picture.loadFromData(found->disegno, "JPEG") && error)
        *error = QStringLiteral("the picture of track \"%1\" is no JPEG").arg(name);
    // The track is shown even if its picture could not be read, so the dots still get their path.
    ShowTrack(name, found->idx, picture, found->path);
    // True when there was no picture data or when it was decoded; false only when there was data
    // and no picture came of it.
    return picture.isNull() == found->disegno.isEmpty();
}

void BoardPageSet::ShowTrack(const QString& name, const QString& idx, const QImage& picture,
                             const TrackPath& path) {
    CurrentTrackName = name;
    CurrentTrackId = idx;
    track_->setTrack(picture, path);
}

// Puts a driver's dot back at point 0. The lap time stored here, never below zero, is what Dots
// later uses to work out how far the dot has come. The slot must be a valid index of the record.
void BoardPageSet::ResetDriverDot(int slot) {
    type_pilota& s = g_.piloti[size_t(slot)];
    const int points = int(track_->path().size());
    s.DotLapMs = std::max<qint64>(0, WholeMs(s.tm));
    if (points > 0)
        track_->placeDot(slot, 0);
    const DotReset r = ResetDot(g_, slot, points);
    track_->setDotVisible(slot, r.visible);
    if (r.leader)
        track_->paintLeaderDot(slot, s.ng.trimmed());
    // Painting one dot as the leader can mean that another slot goes back to its number's colour;
    // a negative slot means there is none.
    if (r.normalSlot >= 0) {
        const type_pilota& n = g_.piloti[size_t(r.normalSlot)];
        track_->paintNormalDot(r.normalSlot, DotColourOfNumber(n.ng), n.ng.trimmed());
    }
}

void BoardPageSet::HideDriverDot(int slot) {
    if (HidesDot(g_, slot))
        track_->setDotVisible(slot, false);
}

QStringList BoardPageSet::shownTexts(BoardPage page) const {
    QStringList out;
    switch (page) {
    case BoardPage::Grafica:
        for (int i = 0; i < PanelCount; ++i)
            if (pictures_->panel(i)->isVisibleTo(pictures_))
                out << pictures_->panel(i)->data(PicturePanel::Posiz)->text().trimmed();
        break;
    case BoardPage::Grafica2:
    case BoardPage::Pit: {
        const RowsPage* rows = page == BoardPage::Pit ? pit_ : lines_;
        const int field = page == BoardPage::Pit ? 0 : 7;
        for (int i = 0; i < PanelCount; ++i)
            if (rows->row(i)->isVisibleTo(rows))
                out << rows->row(i)->data(field)->text().trimmed();
        break;
    }
    case BoardPage::Realtime: {
        int visible = 0;
        for (int slot = 0; slot < SlotCount; ++slot)
            visible += track_->dot(slot).visible ? 1 : 0;
        out << QString::number(visible);
        break;
    }
    default:
        break;
    }
    return out;
}

// A test run comes first: while it lasts the drivers' dots stand still and the result is 0. A
// negative point ends the run, and the next call moves the drivers again.
int BoardPageSet::Dots() {
    const quint32 now = tick_();
    const int points = int(track_->path().size());
    if (track_->TestLapSeconds >= 1) {
        const int index = TestRunPoint(now, track_->TestStartTick, track_->TestPointsPerMs, points);
        if (index < 0) {
            track_->TestLapSeconds = 0;
        } else {
            track_->testPoint = index;
            track_->update();
        }
        return 0;
    }
    // Without a path there is no point to work out, so the loop must not be reached.
    if (points == 0)
        return 0;
    int moved = 0;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const type_pilota& s = g_.piloti[size_t(slot)];
        // Slots not in use are left out before any point is worked out, and a dot counts only when
        // placeDot says so.
        if (s.inUse() && track_->placeDot(slot, DotPoint(now, s.LapTick, s.DotLapMs, points)))
            ++moved;
    }
    return moved;
}

} // namespace kvlnet
