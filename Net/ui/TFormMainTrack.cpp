// The main window's track editor: the live track page's menu (new, delete, edit, show, path,
// test run), recording a path by dragging over the picture, and the dots timer's on and off.

#include "TFormMain.h"

#include "Net/board/TrackDots.h"
#include "Net/data/TDataB.h"
#include "Net/data/TrackStore.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kvlnet {

namespace {

// The view's cursors, drawn here: a thin cross outside edit mode, a pencil while editing.
QCursor crosshairCursor() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The black pass of width 3 comes first and the white one of width 1 lies on top of it, so the
    // cross keeps a dark edge and stays visible on light and dark pictures alike.
    for (const auto& [colour, width] : {std::pair{QColor(Qt::black), 3}, {QColor(Qt::white), 1}}) {
        p.setPen(QPen(colour, width));
        // Each arm stops short of the centre: drawn from 2 to 12 and from 18 to 28, they leave the
        // point at 15, 15 free, and that is the hot spot.
        p.drawLine(15, 2, 15, 12);
        p.drawLine(15, 18, 15, 28);
        p.drawLine(2, 15, 12, 15);
        p.drawLine(18, 15, 28, 15);
    }
    // The painter has to let go of the pixmap before the cursor is made from it.
    p.end();
    return QCursor(pm, 15, 15);
}

QCursor pencilCursor() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The body from the upper right down to the tip at the lower left, the hot spot.
    QPainterPath body;
    body.moveTo(6, 22);
    body.lineTo(24, 4);
    body.lineTo(28, 8);
    body.lineTo(10, 26);
    body.closeSubpath();
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(0xF0, 0xC0, 0x30));
    p.drawPath(body);
    QPainterPath tip;
    tip.moveTo(6, 22);
    tip.lineTo(10, 26);
    tip.lineTo(1, 31);
    tip.closeSubpath();
    p.setBrush(QColor(0xF5, 0xDE, 0xB3));
    p.drawPath(tip);
    p.end();
    // The hot spot lies at the sharp end of the tip, whose last corner is (1, 31), so a path
    // starts where the pencil seems to touch.
    return QCursor(pm, 1, 30);
}

// Encodes the picture in memory at quality 90. An empty array means that the encoding failed. JPEG
// has no transparency, so a picture with an alpha channel loses it here.
QByteArray jpegBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, "JPEG", 90) ? bytes : QByteArray();
}

// The hourglass while a path is stored, whatever way the storing ends.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; the destructor
    // gives it on an early return too.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore a second time for a single set and take away a cursor that belongs to
    // someone else.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// The actions get empty texts here and their captions in retranslateTrack, which uses these
// pointers and so must run after this. They are connected to triggered: a click on a checkable
// entry flips its mark first and then calls the handler, while setChecked in code calls no
// handler.
void TFormMain::buildTrackMenu() {
    TrackView* view = pageSet_->trackView();
    TrackMenu& m = trackMenu_;
    m.menu = new QMenu(this);
    m.Apri1 = m.menu->addAction(QString(), this, [this] { Apri1Click(); });
    m.Elimina1 = m.menu->addAction(QString(), this, [this] { Elimina1Click(); });
    m.Edit1 = m.menu->addAction(QString(), this, [this] { Edit1Click(); });
    m.Edit1->setCheckable(true);
    m.menu->addSeparator();
    m.Caricapista1 = m.menu->addAction(QString(), this, [this] { Caricapista1Click(); });
    m.VediNascondipercorso1 =
        m.menu->addAction(QString(), this, [this] { VediNascondipercorso1Click(); });
    m.VediNascondipercorso1->setCheckable(true);
    m.menu->addSeparator();
    m.Start1 = m.menu->addAction(QString(), this, [this] { Start1Click(); });
    m.Stop1 = m.menu->addAction(QString(), this, [this] { Stop1Click(); });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request gives the point in the view's coordinates, but popup wants it on the screen.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { trackMenu_.menu->popup(view->mapToGlobal(at)); });
    view->setCursor(crosshairCursor());
    // As event filter this window gets the view's events before the view does.
    view->installEventFilter(this);
}

void TFormMain::retranslateTrack() {
    TrackMenu& m = trackMenu_;
    //% "New track"
    m.Apri1->setText(qtTrId("net.Apri1"));
    //% "Delete track"
    m.Elimina1->setText(qtTrId("net.Elimina1"));
    //% "Edit"
    m.Edit1->setText(qtTrId("net.Edit1"));
    //% "Show test track"
    m.Caricapista1->setText(qtTrId("net.Caricapista1"));
    //% "Show / Hide path"
    m.VediNascondipercorso1->setText(qtTrId("net.VediNascondipercorso1"));
    //% "Start test"
    m.Start1->setText(qtTrId("net.Start1"));
    //% "Stop test"
    m.Stop1->setText(qtTrId("net.Stop1"));
}

// Returns no value when the user cancels, which differs from an empty text that was confirmed. If
// askText is set, it answers in place of the dialog.
std::optional<QString> TFormMain::inputText(const QString& caption, const QString& prompt,
                                            const QString& value) {
    if (askText)
        return askText(caption, prompt, value);
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, value, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

// The error is logged in any case; it is also shown if showError is set.
void TFormMain::trackError(const QString& text) {
    logError(115, text, QStringLiteral("Track"));
    if (showError)
        showError(text);
}

// A load that returns false without an error text is not logged. Elimina1Click passes an empty
// name once the shown track is deleted.
void TFormMain::LoadTrack(const QString& name) {
    QString error;
    if (!pageSet_->LoadTrack(name, &error) && !error.isEmpty())
        logError(115, error, QStringLiteral("Track"));
}

// The dots timer runs only on the realtime page and outside edit mode, so Edit1Click calls this as
// well. A running timer is not started again, because start would begin its interval anew.
void TFormMain::PGC_tutteChange() {
    const bool on = currentPage() == BoardPage::Realtime && !trackMenu_.Edit1->isChecked();
    if (on && !TIM_pallini.isActive())
        TIM_pallini.start();
    else if (!on)
        TIM_pallini.stop();
}

void TFormMain::Apri1Click() {
    const std::optional<QString> answer =
        inputText(QStringLiteral("Nome pista"), QStringLiteral("Nome pista:"), QString());
    if (!answer) {
        dataB_.LoadTrackNames();
        return;
    }
    TrackView* view = pageSet_->trackView();
    view->clearPath();
    const QString name = answer->trimmed();
    QString error;
    // FindTrack returns false both for a free name and for a failed search; only the error text
    // tells them apart, so it is tested before anything is created.
    if (dataB_.FindTrack(name, &error)) {
        //% "Track name already exists"
        trackError(qtTrId("net.IDS57"));
        return;
    }
    if (!error.isEmpty()) {
        trackError(error);
        return;
    }
    const QString file =
        askPictureFile
            ? askPictureFile()
            : QFileDialog::getOpenFileName(this, QString(), QString(),
                                           QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp)"));
    // No picture, no track: a track is its picture and its path.
    if (file.isEmpty())
        return;
    QImage picture;
    if (!picture.load(file)) {
        trackError(QStringLiteral("%1: not a picture").arg(file));
        return;
    }
    QString idx;
    // The store can still answer Duplicate although the name was free above, for instance when it
    // was taken while the user chose a picture.
    switch (TrackStore(dataB_).CreateTrack(name, jpegBytes(picture), &idx, &error)) {
    case TrackStore::Created::Ok:
        // A new track starts with an empty path; the picture already in memory is shown.
        pageSet_->ShowTrack(name, idx, picture, {});
        break;
    case TrackStore::Created::Duplicate:
        trackError(qtTrId("net.IDS57"));
        return;
    case TrackStore::Created::Failed:
        trackError(error);
        return;
    }
    // Only a created track gets here, as the other cases return, so the list of names is read
    // again with the new one in it.
    dataB_.LoadTrackNames();
}

std::optional<QString> TFormMain::pickTrack() {
    dataB_.LoadTrackNames();
    //% "Select track"
    const QString caption = qtTrId("net.PickDialog1");
    // The names as stored, in name order, without the empty first entry.
    const QStringList entries = dataB_.TrackNames.mid(1);
    if (askPick)
        return askPick(caption, entries);
    QInputDialog d(this);
    d.setWindowTitle(caption);
    d.setOption(QInputDialog::UseListViewForComboBoxItems);
    d.setComboBoxItems(entries);
    // The dialog opens even when there are no names; confirming it then still counts as no choice.
    if (d.exec() != QDialog::Accepted || entries.isEmpty())
        return std::nullopt;
    return d.textValue();
}

// Only Yes confirms: closing the box any other way is a no. If askYesNo is set, it answers
// instead.
bool TFormMain::confirm(const QString& question) {
    if (askYesNo)
        return askYesNo(question);
    return QMessageBox::warning(this, QString(), question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void TFormMain::Elimina1Click() {
    const std::optional<QString> chosen = pickTrack();
    if (!chosen)
        return;
    //% "Confirm the elimination of the track?"
    const QString question = *chosen + QStringLiteral("\r\n") + qtTrId("net.IDS58");
    if (!confirm(question))
        return;
    QString error;
    // When the deletion fails, the shown track stays as it is.
    if (!TrackStore(dataB_).DeleteTrack(*chosen, &error)) {
        trackError(error);
        return;
    }
    // The shown track is gone: nothing more is recorded under it, nor shown of it.
    if (*chosen == pageSet_->CurrentTrackName)
        LoadTrack(QString());
}

// The check mark already holds the new state on entry: a click has flipped it, or IEV_pistaMouseUp
// has cleared it before calling.
void TFormMain::Edit1Click() {
    TrackMenu& m = trackMenu_;
    TrackView* view = pageSet_->trackView();
    // The question comes only when edit mode is being switched on for a named track that has a
    // path. A no clears the mark, and the rest then runs as for leaving edit mode.
    if (!pageSet_->CurrentTrackName.isEmpty() && !view->path().empty() && m.Edit1->isChecked()) {
        //% "Confirm path overwriting?"
        if (!confirm(qtTrId("net.IDS59")))
            m.Edit1->setChecked(false);
    }
    // Called once the mark is settled, because the timer's state is derived from it.
    PGC_tutteChange();
    if (!m.Edit1->isChecked()) {
        // Loading the track again replaces what was drawn by the path last stored.
        LoadTrack(pageSet_->CurrentTrackName);
        view->setCursor(crosshairCursor());
    } else {
        // A path shown by the menu is hidden before recording. The mark is cleared first so that
        // the handler takes its hiding branch.
        if (m.VediNascondipercorso1->isChecked()) {
            m.VediNascondipercorso1->setChecked(false);
            VediNascondipercorso1Click();
        }
        view->setCursor(pencilCursor());
    }
}

// True keeps the event from the view, false lets it through. Outside edit mode the view gets all
// its mouse events.
bool TFormMain::trackViewEvent(QEvent* e) {
    if (!trackMenu_.Edit1->isChecked())
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        IEV_pistaMouseDown();
        return true;
    case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(e);
        // A move with no button held is mere hovering and adds no point.
        if (m->buttons() == Qt::NoButton)
            return false;
        IEV_pistaMouseMove(m->position().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease:
        IEV_pistaMouseUp();
        return true;
    default:
        return false;
    }
}

// Each press starts a new path in the view; the stored one stays untouched until the release.
void TFormMain::IEV_pistaMouseDown() {
    pageSet_->trackView()->clearPath();
}

void TFormMain::IEV_pistaMouseMove(const QPoint& position) {
    TrackView* view = pageSet_->trackView();
    // One point a move, as the hand went: no spacing, smoothing or clipping.
    view->addPathPoint(view->Scr2Bmp(position));
}

// Without a track id there is nothing to store the path under, so edit mode simply stays on.
void TFormMain::IEV_pistaMouseUp() {
    if (pageSet_->CurrentTrackId.isEmpty())
        return;
    QString error;
    {
        const WaitCursor wait;
        if (!TrackStore(dataB_).ReplacePath(pageSet_->CurrentTrackId, pageSet_->trackView()->path(),
                                            &error)) {
            // The stored path is still the old one; edit mode stays on for another try.
            trackError(error);
            return;
        }
    }
    // Clearing the mark in code triggers nothing, so the handler is called by hand. With the mark
    // off it asks no question, lets the dots timer run again if the realtime page is in front,
    // loads the stored path and brings back the cross.
    trackMenu_.Edit1->setChecked(false);
    Edit1Click();
}

void TFormMain::Caricapista1Click() {
    const std::optional<QString> chosen = pickTrack();
    if (chosen)
        LoadTrack(*chosen);
}

// Hiding has no counterpart to markPath: the track is loaded again instead. With no track shown,
// the mark that the click has just set is taken back.
void TFormMain::VediNascondipercorso1Click() {
    QAction* item = trackMenu_.VediNascondipercorso1;
    if (pageSet_->CurrentTrackName.isEmpty()) {
        item->setChecked(false);
        return;
    }
    if (item->isChecked())
        pageSet_->trackView()->markPath();
    else
        LoadTrack(pageSet_->CurrentTrackName);
}

void TFormMain::Start1Click() {
    TrackView* view = pageSet_->trackView();
    // This alone stops a running test, leaving its dot where it is.
    view->TestLapSeconds = 0;
    //% "Track test"
    const QString caption = qtTrId("net.IDS60");
    //% "Duration in seconds"
    const QString prompt = qtTrId("net.IDS61");
    // The suggested 0 is itself refused below, so confirming it unchanged starts no test.
    const std::optional<QString> answer = inputText(caption, prompt, QStringLiteral("0"));
    if (!answer)
        return;
    bool ok = false;
    const int seconds = answer->trimmed().toInt(&ok);
    // Only whole seconds from 1 up start a test: "12" does, while "2.5", "abc" and "0" do not. A
    // test that was running stays stopped.
    if (!ok || seconds < 1)
        return;
    view->setTestDotVisible(true);
    view->TestPointsPerMs = TestPointsPerMs(int(view->path().size()), seconds);
    view->TestStartTick = TDataB::TickCount();
    // Set last, so that the test counts as running only when its rate and start tick are in place.
    view->TestLapSeconds = seconds;
}

// Unlike the reset at the beginning of Start1Click, this also hides the dot.
void TFormMain::Stop1Click() {
    TrackView* view = pageSet_->trackView();
    view->TestLapSeconds = 0;
    view->setTestDotVisible(false);
}

} // namespace kvlnet
