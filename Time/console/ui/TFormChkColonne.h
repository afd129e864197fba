#pragma once

// "Visible columns": ticks the columns of a grid that are shown. The first column always stays.

#include <QDialog>

class QListWidget;
class QPushButton;
class QTableView;

namespace kvltime {

class TFormChkColonne : public QDialog {
    Q_OBJECT
public:
    explicit TFormChkColonne(QWidget* parent = nullptr);

    // Shows the dialog for `grid`; on OK its columns follow the ticks.
    int Execute(QTableView* grid);
    void retranslate();

    QListWidget* CheckListBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void changeEvent(QEvent* e) override;

private:
    void FormShow();
    void Button1Click();

    QTableView* grid_ = nullptr;
};

} // namespace kvltime
