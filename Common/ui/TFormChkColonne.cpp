#include "TFormChkColonne.h"

#include "Common/util/Translation.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kvl::ui {

TFormChkColonne::TFormChkColonne(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormChkColonne"));
    auto* layout = new QVBoxLayout(this);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    layout->addWidget(CheckListBox1);
    LAB_sort = new QLabel(this);
    layout->addWidget(LAB_sort);
    LST_sort = new QListWidget(this);
    LST_sort->setObjectName(QStringLiteral("LST_sort"));
    LST_sort->setDragDropMode(QAbstractItemView::InternalMove);
    layout->addWidget(LST_sort);
    LAB_sort->hide();
    LST_sort->hide();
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
    //% "Sort by (drag to change the order)"
    LAB_sort->setText(qtTrId("control.FormChkColonneSort"));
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

int TFormChkColonne::ExecuteWithSort(QTableView* grid, QList<int>& sort) {
    LST_sort->clear();
    const QAbstractItemModel* model = grid ? grid->model() : nullptr;
    if (model) {
        QList<int> order = sort;
        for (int c = 0; c < model->columnCount(); ++c)
            if (!order.contains(c))
                order << c;
        for (const int c : order) {
            if (c < 0 || c >= model->columnCount())
                continue;
            auto* item = new QListWidgetItem(
                model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), LST_sort);
            item->setData(Qt::UserRole, c);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                           Qt::ItemIsDragEnabled);
            item->setCheckState(sort.contains(c) ? Qt::Checked : Qt::Unchecked);
        }
    }
    LAB_sort->show();
    LST_sort->show();
    const int result = Execute(grid);
    LAB_sort->hide();
    LST_sort->hide();
    if (result == QDialog::Accepted) {
        sort.clear();
        for (int i = 0; i < LST_sort->count(); ++i)
            if (LST_sort->item(i)->checkState() == Qt::Checked)
                sort << LST_sort->item(i)->data(Qt::UserRole).toInt();
    }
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
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(grid_->isColumnHidden(c) ? Qt::Unchecked : Qt::Checked);
    }
}

void TFormChkColonne::Button1Click() {
    if (grid_)
        for (int c = 1; c < CheckListBox1->count(); ++c) {
            const bool shown = CheckListBox1->item(c)->checkState() == Qt::Checked;
            if (shown == grid_->isColumnHidden(c))
                grid_->setColumnHidden(c, !shown);
        }
    accept();
}

} // namespace kvl::ui
