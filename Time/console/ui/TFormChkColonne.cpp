/*
 * Lets the operator choose which columns of a table view are shown. Execute borrows the grid for
 * one modal run: FormShow fills the list from the model's headers and the grid's hidden columns,
 * and Button1Click writes the ticks back before accepting. List row c stands for model column c in
 * both loops, so the list must keep the model's order.
 */
#include "TFormChkColonne.h"

#include "Common/util/Translation.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kvltime {

TFormChkColonne::TFormChkColonne(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormChkColonne"));
    auto* layout = new QVBoxLayout(this);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    layout->addWidget(CheckListBox1);
    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TFormChkColonne::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    retranslate();
}

void TFormChkColonne::retranslate() {
    //% "Visible columns"
    setWindowTitle(qtTrId("control.FormChkColonne"));
    //% "Cancel"
    Button2->setText(qtTrId("control.cancel"));
}

void TFormChkColonne::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(e);
}

int TFormChkColonne::Execute(QTableView* grid) {
    grid_ = grid;
    FormShow();
    const int result = exec();
    grid_ = nullptr;
    return result;
}

void TFormChkColonne::FormShow() {
    CheckListBox1->clear();
    const QAbstractItemModel* model = grid_ ? grid_->model() : nullptr;
    if (!model)
        return;
    for (int c = 0; c < model->columnCount(); ++c) {
        auto* item = new QListWidgetItem(
            model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), CheckListBox1);
        // Without the selectable flag a row can be ticked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(grid_->isColumnHidden(c) ? Qt::Unchecked : Qt::Checked);
    }
}

// The loop starts at 1, so the tick of row 0 is ignored and the grid cannot lose its first column
// here. Cancel never gets here and leaves the grid as it was.
void TFormChkColonne::Button1Click() {
    if (grid_)
        for (int c = 1; c < CheckListBox1->count(); ++c) {
            const bool shown = CheckListBox1->item(c)->checkState() == Qt::Checked;
            // One value says shown and the other hidden, so equal values mean a mismatch: ticked
            // (true) and hidden (true) leads to setColumnHidden(c, false).
            if (shown == grid_->isColumnHidden(c))
                grid_->setColumnHidden(c, !shown);
        }
    accept();
}

} // namespace kvltime
