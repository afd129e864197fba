/*
 * Puts the model's raw passings in a read-only table under a rich-text header. PAG_passaggiShow is
 * the full path: it renews the header, reloads the model and goes to the end. CheckNewRows is the
 * incremental path, which only lets the model add rows and moves the view if it was already at the
 * end. Resets and insertions in the model both leave the page as statusChanged.
 */
#include "PassingsPage.h"

#include "Common/ui/MiniHtml.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace kvltime {

namespace {

using P = PassingsModel;

const std::pair<int, int> kWidths[] = {
    {P::cTick, 80}, {P::cTempo, 90}, {P::cUsRx, 140}, {P::cOrario, 140}};

} // namespace

PassingsPage::PassingsPage(PassingsModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    ASP_decoder = new QLabel(this);
    ASP_decoder->setObjectName(QStringLiteral("ASP_decoder"));
    ASP_decoder->setTextFormat(Qt::RichText);
    ASP_decoder->setMinimumHeight(22);
    layout->addWidget(ASP_decoder);

    DBG_pass = new QTableView(this);
    DBG_pass->setObjectName(QStringLiteral("DBG_pass"));
    DBG_pass->setModel(&model_);
    DBG_pass->setItemDelegate(new kvl::ui::MiniHtmlDelegate(
        kvl::ui::MiniHtmlDelegate::Roles{TextColorRole, BackgroundColorRole, FontStyleRole, -1},
        false, DBG_pass));
    DBG_pass->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG_pass->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBG_pass->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG_pass->setWordWrap(false);
    DBG_pass->verticalHeader()->hide();
    DBG_pass->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBG_pass->horizontalHeader()->setSectionsMovable(true);
    for (const auto& [column, width] : kWidths)
        DBG_pass->setColumnWidth(column, width);
    // The date-times whole in the font of this screen.
    const int dateTime =
        DBG_pass->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00.000")) + 12;
    // The measured width can only widen a column: text 150 pixels wide gives 162, while text 120
    // wide gives 132 and the 140 from kWidths stays.
    for (int column : {P::cUsRx, P::cOrario})
        DBG_pass->setColumnWidth(column, std::max(DBG_pass->columnWidth(column), dateTime));
    DBG_pass->setColumnHidden(P::cIdx, true);
    DBG_pass->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(DBG_pass, 1);

    POP_passaggi = new QMenu(this);
    POP_passaggi->setObjectName(QStringLiteral("POP_passaggi"));
    // A scroll area reports this position in viewport coordinates, so it is mapped from the
    // viewport; mapping it from the table would shift the menu by the height of the header.
    connect(DBG_pass, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!POP_passaggi->isEmpty())
            POP_passaggi->exec(DBG_pass->viewport()->mapToGlobal(at));
    });
    connect(&model_, &QAbstractItemModel::modelReset, this, &PassingsPage::statusChanged);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &PassingsPage::statusChanged);
}

void PassingsPage::PAG_passaggiShow(const std::array<int32_t, kDecoderLines>& offsetsMs,
                                    const std::array<bool, kDecoderLines>& resync) {
    ASP_decoder->setText(kvl::ui::MiniHtmlToRichText(PassingsModel::HeaderText(offsetsMs, resync)));
    model_.Reload();
    MoveToLastRow();
}

void PassingsPage::CheckNewRows() {
    // The position is read before the model grows, because afterwards the old last row is no
    // longer last. With 10 rows, current row 9 follows the new ones and current row 4 stays put.
    // No current row counts as being at the end.
    const QModelIndex current = DBG_pass->currentIndex();
    const bool atEnd = !current.isValid() || current.row() == model_.rowCount() - 1;
    if (model_.CheckNewRows() && atEnd)
        MoveToLastRow();
}

void PassingsPage::MoveToLastRow() {
    if (model_.rowCount() == 0)
        return;
    const QModelIndex last = model_.index(model_.rowCount() - 1, P::cTick);
    DBG_pass->setCurrentIndex(last);
    DBG_pass->scrollTo(last);
}

QList<int> PassingsPage::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : DBG_pass->selectionModel()->selectedRows())
        rows << i.row();
    // The selection model promises no row order, so the rows are sorted to reach callers in table
    // order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace kvltime
