#include "EditMenus.h"

#include "LapsPanel.h"
#include "RaceGridView.h"
#include "RacePageControls.h"
#include "TFormDoppi.h"
#include "TFormGT.h"
#include "TFormMain.h"
#include "TFormNGara.h"

#include "Time/console/editing/ManualLapEditor.h"
#include "Time/engine/TDataB.h"

#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

namespace kvltime {

EditMenus::EditMenus(TFormMain& form)
    : QObject(&form), form_(form), core_(form.core()),
      lapEdit_(std::make_unique<LapEditCommands>(core_)),
      competitorEdit_(std::make_unique<CompetitorCommands>(core_)) {
    FormGT = new TFormGT(&form);
    FormDoppi = new TFormDoppi(&form);
    CheckBox1 = new QCheckBox(&form);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool checked) {
        if (TFormNGara* quick = form_.raceControls()->FormNGara)
            quick->setVisible(checked);
    });
    if (TFormNGara* quick = form_.raceControls()->FormNGara)
        quick->installEventFilter(this);
    core_.SetTeamDriverChanger(competitorEdit_.get());
    wireLapsMenu();
    wireRaceMenus();
    qApp->installEventFilter(this);
    retranslate();
}

EditMenus::~EditMenus() {
    qApp->removeEventFilter(this);
    core_.SetTeamDriverChanger(nullptr);
}

void EditMenus::retranslate() {
    //% "Quick no."
    CheckBox1->setText(qtTrId("timeedit.CheckBox1"));
    //% "Quick entry of a manual passing"
    CheckBox1->setToolTip(qtTrId("timeedit.CheckBox1.hint"));
    //% "Disqualified (DSQ)"
    form_.action(ConsoleAction::squalifica)->setText(qtTrId("timeedit.ACT_squalifica"));
    //% "Hide driver"
    form_.action(ConsoleAction::ghost)->setText(qtTrId("timeedit.ACT_ghost"));
    //% "Hide rider data from NET and WEB view"
    form_.action(ConsoleAction::ghost)->setToolTip(qtTrId("timeedit.ACT_ghost.hint"));
    //% "Driver change in team"
    form_.action(ConsoleAction::cambioPilota)->setText(qtTrId("timeedit.ACT_cambioPilota"));
}

LapsSelection EditMenus::lapsSelection() const {
    LapsPanel* panel = form_.PAN_giri;
    const LapsModel& model = panel->lapsModel();
    LapsSelection s;
    for (int row : panel->selectedRows())
        s.selected << model.lapRow(row).idx;
    const QModelIndex current = panel->grid()->currentIndex();
    if (current.isValid())
        s.current = model.lapRow(current.row()).idx;
    return s;
}

std::pair<int, int> EditMenus::raceSelection() const {
    const RaceGridView* grid = form_.STG_gara;
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return {-1, 0};
    return {grid->gridModel().slotOfRow(current.row()), grid->gridModel().idOfRow(current.row())};
}

LapsSelection EditMenus::takeLapsRows() {
    const LapsSelection rows = lapsRows_ ? *lapsRows_ : lapsSelection();
    lapsRows_.reset();
    return rows;
}

int EditMenus::takeRaceSlot(int* idNome) {
    const auto [slot, id] = raceSlot_ ? *raceSlot_ : raceSelection();
    raceSlot_.reset();
    if (idNome)
        *idNome = id;
    return slot;
}

void EditMenus::wireLapsMenu() {
    LapsPanel* p = form_.PAN_giri;
    LapEditCommands* lap = lapEdit_.get();
    CompetitorCommands* who = competitorEdit_.get();
    connect(p->POP_storico, &QMenu::aboutToShow, this, [this] { lapsRows_ = lapsSelection(); });
    const auto on = [this](QAction* action, auto command) {
        connect(action, &QAction::triggered, this, [this, command] { command(takeLapsRows()); });
    };
    on(p->ACT_inValid, [lap](const LapsSelection& s) { lap->ACT_inValidExecute(s); });
    on(p->ACT_addLap, [lap](const LapsSelection& s) { lap->ACT_addLapExecute(s); });
    on(p->ACT_addFlag, [lap](const LapsSelection& s) { lap->ACT_addFlagExecute(s); });
    on(p->ACT_delMan, [lap](const LapsSelection& s) { lap->ACT_delManExecute(s); });
    on(p->ACT_noTempo, [lap](const LapsSelection& s) { lap->ACT_noTempoExecute(s); });
    on(p->ACT_corrGiro, [lap](const LapsSelection& s) { lap->ACT_corrGiroExecute(s); });
    on(p->ACT_assDissFC, [lap](const LapsSelection& s) { lap->ACT_assDissFCExecute(s); });
    on(p->ACT_spostaFC, [lap](const LapsSelection& s) { lap->ACT_spostaFCExecute(s); });
    on(p->ACT_findBest, [lap](const LapsSelection& s) { lap->ACT_findBestExecute(s); });
    on(p->ACT_assegnaDBG, [who](const LapsSelection& s) { who->ACT_assegnaDBGExecute(s); });
    on(p->ACT_sgancia, [who](const LapsSelection& s) { who->ACT_sganciaExecute(s); });
    on(p->ACT_chDrvLap, [who](const LapsSelection& s) { who->ACT_chDrvLapExecute(s); });
    on(p->ACT_addDrv, [who](const LapsSelection& s) { who->ACT_addDrvExecute(s); });
    on(p->ACT_aggGiriNome, [who](const LapsSelection& s) { who->ACT_aggGiriNomeExecute(s); });
    on(p->ACT_cambioPit, [who](const LapsSelection& s) { who->ACT_cambioPitExecute(s); });
    ConsoleCore* core = &core_;
    on(p->ACT_corrTotDBG, [core](const LapsSelection& s) {
        if (const auto row = EditStatements(core->dataB().database()).Q_giro(s.row()))
            core->race().ACT_corrGTstorExecute(row->idNome);
    });
}

void EditMenus::wireRaceMenus() {
    RaceGridView* grid = form_.STG_gara;
    for (QMenu* menu : {grid->POP_gara, grid->POP_pit})
        connect(menu, &QMenu::aboutToShow, this, [this] { raceSlot_ = raceSelection(); });
    const auto on = [this](QAction* action, auto command) {
        connect(action, &QAction::triggered, this, [this, command](bool checked) {
            int idNome = 0;
            const int slot = takeRaceSlot(&idNome);
            command(slot, idNome, checked);
        });
    };
    LapEditCommands* lap = lapEdit_.get();
    CompetitorCommands* who = competitorEdit_.get();
    ConsoleCore* core = &core_;
    on(grid->ACT_assegnaSTG, [who](int slot, int, bool) { who->ACT_assegnaSTGExecute(slot); });
    on(grid->ACT_corrTotali,
       [core](int slot, int, bool) { core->race().ACT_corrGTgaraExecute(slot); });
    on(grid->ACT_delTransp,
       [who](int slot, int idNome, bool) { who->ACT_delTranspExecute(slot, idNome); });
    on(grid->ACT_squalifica,
       [who](int slot, int, bool checked) { who->ACT_squalificaExecute(slot, checked); });
    on(grid->ACT_ghost,
       [who](int slot, int, bool checked) { who->ACT_ghostExecute(slot, checked); });
    on(grid->ACT_cambioPilota, [who](int slot, int, bool) { who->ACT_cambioPilotaExecute(slot); });
    on(grid->ACT_doppi, [lap](int slot, int, bool) { lap->ACT_doppiExecute(slot); });
    on(grid->ACT_pitManI, [lap](int slot, int, bool) { lap->ACT_pitManIExecute(slot, false); });
    on(grid->ACT_pitManO, [lap](int slot, int, bool) { lap->ACT_pitManIExecute(slot, true); });
}

int EditMenus::ShowLapEditor(ManualLapEditor& editor) {
    return FormGT->Execute(editor);
}

void EditMenus::ShowMissedPassings(MissedPassings& dialog) {
    FormDoppi->Execute(dialog);
}

std::optional<int> EditMenus::Choose(const QString& title, const QString& prompt,
                                     const QStringList& items) {
    QInputDialog dialog(&form_);
    dialog.setObjectName(QStringLiteral("DLG_team"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    if (dialog.exec() != QDialog::Accepted || items.isEmpty())
        return std::nullopt;
    const int item = int(items.indexOf(dialog.textValue()));
    return item >= 0 ? std::optional<int>(item) : std::nullopt;
}

void EditMenus::RefreshLapsAt(const QString& idx) {
    LapsPanel* panel = form_.PAN_giri;
    panel->RefreshLaps();
    const int row = idx.isEmpty() ? -1 : panel->lapsModel().rowOfIdx(idx);
    if (row >= 0)
        panel->grid()->setCurrentIndex(
            panel->lapsModel().index(row, std::max(0, panel->grid()->currentIndex().column())));
}

void EditMenus::LocateLapTime(double tempo) {
    LapsPanel* panel = form_.PAN_giri;
    const LapsModel& model = panel->lapsModel();
    const qint64 wanted = kvl::DaysToMs(tempo);
    for (int row = 0; row < model.rowCount(); ++row)
        if (kvl::DaysToMs(model.lapRow(row).tempo) == wanted) {
            const QModelIndex at =
                model.index(row, std::max(0, panel->grid()->currentIndex().column()));
            panel->grid()->setCurrentIndex(at);
            panel->grid()->scrollTo(at);
            return;
        }
}

bool EditMenus::FormKeyPress(QKeyEvent* key) {
    TFormNGara* quick = form_.raceControls()->FormNGara;
    if (!quick || form_.currentPage() != TFormMain::pgGara)
        return false;
    const int k = key->key();
    if (k == Qt::Key_Insert)
        return quick->FormKeyDown(k);
    if (!quick->isVisible())
        return false;
    if (k == Qt::Key_Delete)
        return quick->FormKeyDown(k);
    const bool digit = key->text().size() == 1 && key->text()[0].isDigit();
    if (digit || k == Qt::Key_Return || k == Qt::Key_Enter) {
        // Typed into the quick window's number, wherever the focus is in the main window.
        QCoreApplication::postEvent(
            quick->EDI_num, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, key->text()));
        return true;
    }
    return false;
}

bool EditMenus::eventFilter(QObject* watched, QEvent* event) {
    TFormNGara* quick = form_.raceControls()->FormNGara;
    if (watched == quick && event->type() == QEvent::Hide)
        CheckBox1->setChecked(false);
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == &form_ && FormKeyPress(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kvltime
