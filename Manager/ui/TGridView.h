#pragma once

// A grid of the setup page, with the keys of the data grids its users know: arrow down below the
// last row adds a row, Insert inserts one, Ctrl+Del deletes the current row, Enter confirms it.

#include <QTableView>

namespace kvlmanager {

class TGridView : public QTableView {
    Q_OBJECT
public:
    explicit TGridView(QWidget* parent = nullptr);
    int CurrentRow() const;
    // Makes `row` current (the column stays).
    void SetCurrentRow(int row);
    // Commits and closes an open cell editor.
    void CloseEditor();
    // Over a RowTableModel: a waiting new row is dropped when the user leaves it, and the row the
    // model asks for after a reload becomes current. Call after setModel().
    void WatchPending();

signals:
    void appendRequested();
    void insertRequested();
    void deleteRequested();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace kvlmanager
