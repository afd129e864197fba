/*
 * Gives each registered grid column its own in-place editor. The Set functions record a kind and
 * its limits per column. When a cell opens, createEditor builds the widget from that record,
 * setEditorData fills it from the model's text, and setModelData writes the result back as text.
 * The last two go by the widget's actual class, not by the column record.
 */
#include "GridCellEditors.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

namespace kvlmanager {

// A second Set call for the same column replaces the first, whatever its kind.
void GridCellEditors::SetList(int column, Entries entries) {
    editors_[column] = Editor{Kind::List, std::move(entries), 0, 0};
}

void GridCellEditors::SetSpin(int column, int minimum, int maximum) {
    editors_[column] = Editor{Kind::Spin, {}, minimum, maximum};
}

void GridCellEditors::SetText(int column, int maxLength) {
    editors_[column] = Editor{Kind::Text, {}, 0, maxLength};
}

QWidget* GridCellEditors::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex& index) const {
    // A null return opens no editor, which is what makes an unregistered column read-only.
    const auto it = editors_.find(index.column());
    if (it == editors_.end())
        return nullptr;
    const Editor& e = it->second;
    switch (e.kind) {
    case Kind::List: {
        auto* box = new QComboBox(parent);
        // The entries are asked for with the cell's row at each opening, so they can differ by
        // row; an empty function gives an empty list.
        box->addItems(e.entries ? e.entries(index.row()) : QStringList());
        return box;
    }
    case Kind::Spin: {
        auto* spin = new QSpinBox(parent);
        // The range clamps the value set afterwards: with 5 to 10, an empty cell converts to 0 and
        // the editor shows 5.
        spin->setRange(e.minimum, e.maximum);
        return spin;
    }
    case Kind::Text: {
        auto* line = new QLineEdit(parent);
        line->setMaxLength(e.maximum);
        return line;
    }
    }
    return nullptr;
}

void GridCellEditors::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    // A text missing from the list gives index -1, so nothing is selected and setModelData leaves
    // the cell alone.
    if (auto* box = qobject_cast<QComboBox*>(editor))
        box->setCurrentIndex(box->findText(text));
    else if (auto* spin = qobject_cast<QSpinBox*>(editor))
        spin->setValue(text.toInt());
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(text);
}

void GridCellEditors::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // Leaving a list without choosing keeps the cell as it was.
        if (box->currentIndex() < 0)
            return;
        model->setData(index, box->currentText());
        if (listChosen_)
            listChosen_(index.row(), index.column());
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        // Takes over digits still being typed, which value() might not reflect yet.
        spin->interpretText();
        model->setData(index, QString::number(spin->value()));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, line->text());
    }
}

void FitHeaderSections(QHeaderView* header) {
    // Sections only grow: 40 wide with a hint of 65 becomes 65, while 90 stays 90.
    for (int i = 0; i < header->count(); ++i)
        header->resizeSection(i, std::max(header->sectionSize(i), header->sectionSizeHint(i)));
}

} // namespace kvlmanager
