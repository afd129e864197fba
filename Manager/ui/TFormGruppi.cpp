/*
 * Shows the heat groups in an editable grid and passes the operator's requests on to the list
 * model, which reads and writes them. Adding or inserting opens a pending row that is not stored
 * until it has a name; deleting and moving act on the current row. The toolbar actions and the
 * Ctrl+arrow keys share one path through move. Both move and done close the open editor first, so
 * that a name being typed is not lost.
 */
#include "TFormGruppi.h"

#include "Manager/data/TDataB.h"
#include "Manager/ui/TGridView.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace kvlmanager {

namespace {

// Ctrl+Up and Ctrl+Down move the current group; the grid does not see the keys.
class MoveKeys : public QObject {
public:
    // The actions are borrowed, not owned: the filter and both actions are children of the dialog
    // and go away with it.
    MoveKeys(QAction* up, QAction* down, QObject* parent) : QObject(parent), up_(up), down_(down) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (k->modifiers().testFlag(Qt::ControlModifier) &&
                (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
                (k->key() == Qt::Key_Up ? up_ : down_)->trigger();
                // Returning true ends the event here, so the grid's own handling of Ctrl+arrow
                // cannot shift the current cell on top of the move.
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QAction* up_;
    QAction* down_;
};

} // namespace

int TFormGruppi::AddGroup(TDataB& dataB, const QString& gruppo) {
    try {
        // The namespace must be spelled out, because inside the class the plain name finds this
        // static member and hides the free function.
        return kvlmanager::AddGroup(dataB.database(), gruppo);
    } catch (const kvl::Error&) {
        return 0;
    }
}

TFormGruppi::TFormGruppi(TDataB& dataB, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dataB_(dataB), dialogs_(PageDialogs::Standard(this)) {
    setObjectName(QStringLiteral("FormGruppi"));
    setFixedSize(312, 330);
    setModal(true);

    ACT_up = new QAction(this);
    ACT_up->setObjectName(QStringLiteral("ACT_up"));
    ACT_dn = new QAction(this);
    ACT_dn->setObjectName(QStringLiteral("ACT_dn"));
    connect(ACT_up, &QAction::triggered, this, [this] { move(true); });
    connect(ACT_dn, &QAction::triggered, this, [this] { move(false); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    toolBar_ = new QToolBar(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar_->addActions({ACT_up, ACT_dn});
    layout->addWidget(toolBar_);

    TAB_gruppi = new GroupListModel(dataB_, this);
    DBG_gruppi = new TGridView(this);
    DBG_gruppi->setObjectName(QStringLiteral("DBG_gruppi"));
    DBG_gruppi->setModel(TAB_gruppi);
    DBG_gruppi->verticalHeader()->setFixedWidth(16);
    DBG_gruppi->WatchPending();
    DBG_gruppi->installEventFilter(new MoveKeys(ACT_up, ACT_dn, this));
    layout->addWidget(DBG_gruppi, 1);

    // A reload takes the open editor away, and the focus with it: the grid keeps the keys.
    connect(TAB_gruppi, &RowTableModel::currentRowWanted, DBG_gruppi,
            [this] { DBG_gruppi->setFocus(); });
    connect(TAB_gruppi, &RowTableModel::failed, this,
            [this](const QString& error) { dialogs_.error(error); });
    connect(DBG_gruppi, &TGridView::appendRequested, this, [this] {
        // The cell is chosen by the row InsertPending returns, so the cursor lands on the name of
        // the new row.
        const int row = TAB_gruppi->InsertPending(TAB_gruppi->rowCount());
        DBG_gruppi->setCurrentIndex(TAB_gruppi->index(row, GroupListModel::colGruppo));
    });
    connect(DBG_gruppi, &TGridView::insertRequested, this, [this] {
        // Without a current row CurrentRow is negative, and qMax turns that into an insertion at
        // row 0.
        const int row = TAB_gruppi->InsertPending(qMax(0, DBG_gruppi->CurrentRow()));
        DBG_gruppi->setCurrentIndex(TAB_gruppi->index(row, GroupListModel::colGruppo));
    });
    connect(DBG_gruppi, &TGridView::deleteRequested, this, &TFormGruppi::deleteGroup);
    retranslate();
}

void TFormGruppi::retranslate() {
    //% "Inserting Groups"
    setWindowTitle(qtTrId("gruppi.caption"));
    //% "Down arrow to add\nCtrl + Del to delete"
    DBG_gruppi->setToolTip(qtTrId("gruppi.hint"));
    //% "Up"
    ACT_up->setText(qtTrId("gruppi.ACT_up"));
    //% "Move selection up"
    ACT_up->setToolTip(qtTrId("gruppi.ACT_up.hint"));
    //% "Down"
    ACT_dn->setText(qtTrId("gruppi.ACT_dn"));
    //% "Move selection down"
    ACT_dn->setToolTip(qtTrId("gruppi.ACT_dn.hint"));
}

void TFormGruppi::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(e);
}

void TFormGruppi::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TFormGruppi::FormShow() {
    TAB_gruppi->Reload();
    DBG_gruppi->SetCurrentRow(0);
    DBG_gruppi->setFocus();
}

void TFormGruppi::move(bool up) {
    // The editor closes before the row is read and moved, so a typed name goes to its own group.
    // Move returns the row to select, which lets repeated presses carry the same group along.
    DBG_gruppi->CloseEditor();
    const int row = DBG_gruppi->CurrentRow();
    if (row < 0)
        return;
    DBG_gruppi->SetCurrentRow(TAB_gruppi->Move(row, up));
}

// A pending row is dropped without a question, since nothing was stored. A stored group asks once,
// and a second time only when heats use it; a group with no heats goes after the first yes.
void TFormGruppi::deleteGroup() {
    const int row = DBG_gruppi->CurrentRow();
    if (row < 0)
        return;
    if (row == TAB_gruppi->PendingRow()) {
        TAB_gruppi->DiscardPending();
        return;
    }
    //% "Delete record?"
    if (!dialogs_.askYesNo(qtTrId("gruppi.delete")))
        return;
    //% "The selected group is in use!\nContinue anyway?"
    if (TAB_gruppi->HeatsUsing(row) > 0 && !dialogs_.askYesNo(qtTrId("gruppi.IDS02"))) {
        // The second refusal leaves the group in place: the list is read again and the same row
        // selected.
        TAB_gruppi->Reload();
        DBG_gruppi->SetCurrentRow(row);
        return;
    }
    // The heats of the group move to no group in the same transaction.
    TAB_gruppi->DeleteRow(row);
    // The row that moves up into the gap becomes current. Deleting row 2 of three gives qMin(2, 1)
    // = 1, the new last row; deleting row 0 of three stays on 0.
    DBG_gruppi->SetCurrentRow(qMin(row, TAB_gruppi->rowCount() - 1));
}

// Accepting, rejecting and closing the visible window all end in done, so this one override covers
// each way out.
void TFormGruppi::done(int result) {
    // A name still being typed is kept; a row left without one was never written.
    DBG_gruppi->CloseEditor();
    QDialog::done(result);
}

} // namespace kvlmanager
