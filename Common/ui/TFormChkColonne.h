#pragma once

// "Visible columns": ticks the columns of a grid that are shown (the first column always stays)
// and, when asked, the columns the grid is sorted by, in their order.

#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace kvl::ui {

class TFormChkColonne : public QDialog {
    Q_OBJECT
public:
    explicit TFormChkColonne(QWidget* parent = nullptr);

    // Shows the dialog for `grid`; on OK its columns follow the ticks.
    int Execute(QTableView* grid);
    // The same with the sort columns: ticked and dragged into order; on OK `sort` holds them.
    int ExecuteWithSort(QTableView* grid, QList<int>& sort);
    void retranslate();

    QListWidget* CheckListBox1 = nullptr;
    QListWidget* LST_sort = nullptr; // shown only by ExecuteWithSort
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void changeEvent(QEvent* e) override;

private:
    void FormShow();
    void Button1Click();

    QTableView* grid_ = nullptr;
    QLabel* LAB_sort = nullptr;
};

} // namespace kvl::ui
