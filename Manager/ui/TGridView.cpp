/*
 * Turns the editing keys of a single-selection table into signals, leaving the adding, deleting
 * and confirming of rows to whoever connects to them. CurrentRow and SetCurrentRow deal in plain
 * row numbers, with -1 for no current cell. Over a RowTableModel, WatchPending ties view and model
 * together: leaving the pending row discards it, and the model can ask for a row to become
 * current.
 */
#include "TGridView.h"

#include "Manager/data/RowTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace kvlmanager {

TGridView::TGridView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setStretchLastSection(true);
}

int TGridView::CurrentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TGridView::SetCurrentRow(int row) {
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(model()->index(row, column));
}

void TGridView::CloseEditor() {
    if (state() != QAbstractItemView::EditingState)
        return;
    // An editor that loses the focus hands its text to the model and closes.
    if (QWidget* w = QApplication::focusWidget(); w && isAncestorOf(w))
        w->clearFocus();
    // An editor that did not have the focus is still open here. It is committed before it is
    // closed, because closing releases it.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TGridView::WatchPending() {
    auto* model = qobject_cast<RowTableModel*>(this->model());
    if (!model)
        return;
    // setModel() installs a new selection model, so a connection made before it would listen to
    // the old one. Moving between columns of the pending row discards nothing.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [model](const QModelIndex& current, const QModelIndex& previous) {
                if (!model->HasPending() || previous.row() != model->PendingRow() ||
                    current.row() == previous.row())
                    return;
                // Not while the view is still moving its current row.
                QMetaObject::invokeMethod(
                    model,
                    [model, row = previous.row()] {
                        // Checked again when the queued call runs: by then the row may no longer
                        // be pending, or another one may be.
                        if (model->HasPending() && model->PendingRow() == row)
                            model->DiscardPending();
                    },
                    Qt::QueuedConnection);
            });
    connect(model, &RowTableModel::currentRowWanted, this, &TGridView::SetCurrentRow);
}

void TGridView::keyPressEvent(QKeyEvent* e) {
    const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier);
    // With 5 rows, only row 4 appends; from row 3 the key reaches the base class and moves down.
    if (e->key() == Qt::Key_Down && model() &&
        (model()->rowCount() == 0 || CurrentRow() == model()->rowCount() - 1)) {
        emit appendRequested();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Insert) {
        emit insertRequested();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Delete && ctrl) {
        emit deleteRequested();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit enterPressed();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

} // namespace kvlmanager
