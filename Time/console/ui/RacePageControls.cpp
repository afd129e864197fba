/*
 * Connects the race page's labels, panel and checkbox on the main form to the race control in the
 * core. User input arrives by signals and by one event filter, which turns mouse events on plain
 * labels into commands. In the other direction, changes of the clock, the warm-up and the header
 * call the show methods, which copy the core's state to the form. It also creates the dialogs for
 * the visible columns and the race duration, and passes edits of the duration back to the core.
 */
#include "RacePageControls.h"

#include "PassingsPage.h"
#include "TFormMain.h"
#include "TFormNGara.h"
#include "TFormTempoGiri.h"

#include "Time/console/ConsoleCore.h"

#include "Common/ui/TFormChkColonne.h"
#include "Common/util/Translation.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace kvltime {

namespace {

QString WarmupPanelStyle(WarmupLook look) {
    const char* stops = look == WarmupLook::Paused
                            ? "stop:0 #ff9900, stop:0.5 #ff0000, stop:1 #ff0000"
                            : "stop:0 #c0c0c0, stop:0.5 #999999, stop:1 #c0c0c0";
    // The panel is matched by its object name, so it must be called PAN_wup. QLabel is itself a
    // QFrame, so a rule for QFrame alone would paint the gradient on the labels too.
    return QStringLiteral("QFrame#PAN_wup { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                          "%1); } QFrame#PAN_wup QLabel { color: #000000; background: "
                          "transparent; }")
        .arg(QLatin1String(stops));
}

} // namespace

RacePageControls::RacePageControls(TFormMain& form)
    : QObject(&form), form_(form), core_(form.core()) {
    RaceControl& control = core_.control();
    FormNGara = new TFormNGara(core_, &form);
    FormChkColonne = new TFormChkColonne(&form);
    FormTempoGiri = new TFormTempoGiri(core_.gara(), &form);

    // The casts give the list a single element type, which the loop needs. The panel and its label
    // are both watched because the label gets the mouse events that fall on it.
    for (QWidget* w :
         {static_cast<QWidget*>(form.PAN_wup), static_cast<QWidget*>(form.LAB_wup),
          static_cast<QWidget*>(form.LAB_minimo), static_cast<QWidget*>(form.LAB_durata),
          static_cast<QWidget*>(form.LAB_trascorso)})
        w->installEventFilter(this);

    ACT_durataGara = new QAction(&form);
    ACT_durataGara->setObjectName(QStringLiteral("ACT_durataGara"));
    connect(ACT_durataGara, &QAction::triggered, this, &RacePageControls::ShowRaceDuration);
    form.LAB_durata->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu lives only for this call; the action belongs to the form and outlasts it.
    connect(form.LAB_durata, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(form_.LAB_durata);
        menu.addAction(ACT_durataGara);
        menu.exec(form_.LAB_durata->mapToGlobal(at));
    });

    // The replay is a hidden command of the passings page.
    ACT_resendDebug = new QAction(QStringLiteral("Resend passaggi debug"), &form);
    ACT_resendDebug->setObjectName(QStringLiteral("ACT_resendDebug"));
    // The action exists in either case, but it reaches the menu only when the replay is offered.
    if (RaceControl::ReplayOffered())
        form.PAG_passaggi->POP_passaggi->addAction(ACT_resendDebug);
    connect(ACT_resendDebug, &QAction::triggered, this,
            [this] { core_.control().ACT_resendDebugExecute(SelectedPassings()); });

    connect(form.CHB_wetRace, &QCheckBox::clicked, this,
            [this](bool wet) { core_.control().CHB_wetRaceClick(wet); });
    connect(&control.clock(), &RaceClock::changed, this, &RacePageControls::showClock);
    connect(&control.warmUp(), &WarmUp::lookChanged, this, &RacePageControls::showWarmupLook);
    connect(&core_, &ConsoleCore::headerChanged, this, &RacePageControls::showWetRace);
    // The signals report later changes only, so the first state is drawn by hand.
    showClock();
    showWarmupLook();
    retranslate();
}

RacePageControls::~RacePageControls() = default;

void RacePageControls::retranslate() {
    // clang-format off
    const QString hint =
        //% "DoubleClick: Enable timer"
        qtTrId("control.wupHint1") + QLatin1Char('\n') +
        //% "Click: start/stop timer"
        qtTrId("control.wupHint2") + QLatin1Char('\n') +
        //% "RightClick: load value"
        qtTrId("control.wupHint3");
    // clang-format on
    form_.PAN_wup->setToolTip(hint);
    form_.LAB_wup->setToolTip(hint);
    //% "Wet race"
    form_.CHB_wetRace->setText(qtTrId("control.CHB_wetRace"));
    //% "Race duration"
    ACT_durataGara->setText(qtTrId("control.FormTempoGiri"));
    FormNGara->retranslate();
    FormChkColonne->retranslate();
    FormTempoGiri->retranslate();
}

void RacePageControls::showClock() {
    form_.LAB_resta->setText(core_.control().clock().remainingText());
    form_.LAB_trascorso->setText(core_.control().clock().elapsedText());
}

void RacePageControls::showWarmupLook() {
    form_.PAN_wup->setStyleSheet(WarmupPanelStyle(core_.control().warmUp().look()));
}

void RacePageControls::showWetRace() {
    // Setting the box from the records is not a user's choice, so its signals are held back.
    const QSignalBlocker block(form_.CHB_wetRace);
    form_.CHB_wetRace->setChecked(core_.records().wetRace);
}

QList<ReplayPassing> RacePageControls::SelectedPassings() const {
    QList<ReplayPassing> chosen;
    const PassingsModel& model = form_.PAG_passaggi->passingsModel();
    // selectedRows is sorted, so the passings are collected in table order. They are copied into
    // the list, which therefore does not depend on later changes in the model.
    for (int row : form_.PAG_passaggi->selectedRows()) {
        const PassingsModel::Passing& p = model.passing(row);
        chosen.append({p.nDeco, p.transp, p.tempo, p.usRx});
    }
    return chosen;
}

void RacePageControls::ShowVisibleColumns(QTableView* grid) {
    FormChkColonne->Execute(grid);
}

void RacePageControls::ShowRaceDuration() {
    const type_gara& g = core_.gara();
    if (g.idBatt.isEmpty())
        return;
    // The flag is saved before the dialog runs, since g refers to the core's live race data, which
    // the dialog was also given.
    const bool grid = g.has(kvl::hoGridStart);
    const int result = FormTempoGiri->exec();
    // The dialog can end in a third way besides accepted and rejected; that one also reaches
    // DurationEdited, with false as first argument. The second argument is true only if the grid
    // start flag differs from before, for instance off earlier and on now.
    if (result == QDialog::Rejected)
        return;
    core_.control().DurationEdited(result == QDialog::Accepted, grid != g.has(kvl::hoGridStart));
}

bool RacePageControls::warmupPanelEvent(QEvent* e) {
    WarmUp& warmUp = core_.control().warmUp();
    switch (e->type()) {
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return false;
        // Qt sends press, release, double click, release. The first release has already acted as a
        // click; the flag marks the second one, so that it does not count as another.
        afterDoubleClick_ = true;
        core_.Execute(ConsoleAction::bWup);
        return true;
    case QEvent::MouseButtonPress:
        // The right button acts on the press, while the left one waits for the release.
        if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            warmUp.PAN_wupMouseDown();
            return true;
        }
        // Taken, so that the release comes here as the click.
        return static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return false;
        // Reading the flag also clears it, so exactly one release is swallowed and the next click
        // works normally.
        if (std::exchange(afterDoubleClick_, false))
            return true;
        warmUp.PAN_wupClick();
        return true;
    default:
        return false;
    }
}

bool RacePageControls::eventFilter(QObject* watched, QEvent* e) {
    // Both widgets share one handler, so a click works the same on the label and on the panel
    // around it.
    if (watched == form_.PAN_wup || watched == form_.LAB_wup)
        return warmupPanelEvent(e);
    const bool doubleClick = e->type() == QEvent::MouseButtonDblClick &&
                             static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
    if (watched == form_.LAB_minimo && doubleClick) {
        core_.control().LAB_minimoDblClick();
        return true;
    }
    if (watched == form_.LAB_durata && doubleClick) {
        core_.control().LAB_durataDblClick();
        return true;
    }
    // This label reacts to a single left click on release, and only while the window has the
    // trascorso action enabled; otherwise the event goes on to the label.
    if (watched == form_.LAB_trascorso && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
        core_.window().isEnabled(ConsoleAction::trascorso)) {
        core_.control().LAB_trascorsoClick();
        return true;
    }
    // Returning false lets the widget handle the event as usual, which the context menu of
    // LAB_durata needs.
    return false;
}

} // namespace kvltime
