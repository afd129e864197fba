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

signals:
    void appendRequested();
    void insertRequested();
    void deleteRequested();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace kvlmanager
