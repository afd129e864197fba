// The heat editor's results grid: the results of any heat, with the competitors' class and user
// fields edited in place, penalties, DSQ/DNS/DNF, and for a combined heat the result change,
// the row moves and the removal.

#include "Manager/ui/TFormBatt.h"

#include "Manager/data/TDataB.h"
#include "Manager/results/Corrections.h"
#include "Manager/results/ResultsEngine.h"
#include "Manager/ui/GridCellEditors.h"
#include "Manager/ui/TFormGiriTempo.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TFormPenalita.h"

#include "Common/ui/CarbonStyle.h"
#include "Common/ui/MiniHtml.h"
#include "Common/util/Error.h"

#include <QAction>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include <cmath>

namespace kvlmanager {

namespace {

// True for the style named "windows" in any letter case. FillMergeGrid then paints the coloured
// cells by their background instead of their text.
bool plainLook() {
    return kvl::ui::ActiveStyleName().toLower() == QLatin1String("windows");
}

// The range from risUser1 to risGruppo covers the four user columns, club and gruppo, so it relies
// on these columns staying next to each other. A column of -1, from a click beyond the last header
// section, gives false.
bool risFilterable(int column) {
    return column == TFormBatt::risClasse || column == TFormBatt::risCateg ||
           (column >= TFormBatt::risUser1 && column <= TFormBatt::risGruppo);
}

// The result column's editor: the text cannot be typed, its button starts the result change.
class EllipsisDelegate : public kvl::ui::MiniHtmlDelegate {
public:
    // The clicked callback gets a grid row, not a competitor id; the receiver must look the id up
    // itself.
    EllipsisDelegate(const Roles& roles, std::function<void(int)> clicked, QObject* parent)
        : MiniHtmlDelegate(roles, true, parent), clicked_(std::move(clicked)) {}
    // The line edit and the button are children of the returned widget, so they go with it when
    // the view closes the editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* w = new QWidget(parent);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        auto* text = new QLineEdit(w);
        text->setReadOnly(true);
        // The cell holds mini HTML, which a line edit would show as raw tags, so only its plain
        // text goes in.
        text->setText(kvl::ui::ParseMiniHtml(index.data().toString()).plainText());
        auto* button = new QToolButton(w);
        button->setObjectName(QStringLiteral("ellipsis"));
        button->setText(QStringLiteral("..."));
        l->addWidget(text, 1);
        l->addWidget(button);
        // The row is taken by value, because the index is only good for the duration of this call.
        // It stays right as long as the grid is not refilled while the editor is open.
        const int row = index.row();
        QObject::connect(button, &QToolButton::clicked, w, [this, row] { clicked_(row); });
        return w;
    }
    // Both overrides are empty on purpose: the text is set once in createEditor, and closing the
    // editor must not write the plain text over the formatted cell.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

private:
    std::function<void(int)> clicked_;
};

} // namespace

// --- the grid widget ---

void TResultGrid::startDrag(Qt::DropActions actions) {
    // canDrag also records the row being dragged, so it has to run before the drag starts. With no
    // callback set, the drag is allowed.
    if (canDrag && !canDrag(currentRow()))
        return;
    QTableWidget::startDrag(actions);
}

// The drop only reports its target row. An ignored action keeps the view from removing the source
// row when the drag ends, as an internal move would otherwise do.
void TResultGrid::dropEvent(QDropEvent* e) {
    const int row = rowAt(e->position().toPoint().y());
    // The grid is refilled from the database: nothing moves here.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    // rowAt gives -1 below the last row, and such a drop changes nothing.
    if (row >= 0 && rowDropped)
        rowDropped(row);
}

void TResultGrid::mousePressEvent(QMouseEvent* e) {
    // A right click takes the row under the mouse, as the menu acts on it.
    if (e->button() == Qt::RightButton) {
        const int row = rowAt(e->position().toPoint().y());
        if (row >= 0 && !selectionModel()->isRowSelected(row, QModelIndex())) {
            clearSelection();
            selectRow(row);
        }
        // The menu commands read currentRow(), so the current cell must follow the click. The
        // column is -1 when there is no current cell, for example after STG_risEllipsClick, and
        // column 0 is used then.
        if (row >= 0)
            setCurrentCell(row, currentColumn() < 0 ? 0 : currentColumn());
    }
    QTableWidget::mousePressEvent(e);
}

// --- building ---

void TFormBatt::buildResultsGrid() {
    STG_ris = new TResultGrid(0, RisColumns, this);
    STG_ris->setObjectName(QStringLiteral("STG_ris"));
    STG_ris->setSelectionBehavior(QAbstractItemView::SelectRows);
    STG_ris->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double click does not open an editor, which leaves it free for STG_risDblClickCell.
    STG_ris->setEditTriggers(QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed);
    STG_ris->verticalHeader()->hide();
    // The hidden column carries the competitor id of each row; risRowId reads it back for the
    // commands.
    STG_ris->setColumnHidden(risId, true);
    // Widths for the first seven columns; the later ones get 90. The loop stops before the last
    // column.
    const int widths[] = {40, 32, 32, 100, 90, 90, 110};
    for (int c = 0; c < RisColumns - 1; ++c)
        STG_ris->setColumnWidth(c, c < 7 ? widths[c] : 90);
    kvl::ui::MiniHtmlDelegate::Roles roles;
    roles.comment = CommentRole;
    roles.textColor = ColorRole;
    roles.background = BackgroundRole;
    // Default delegate for the grid. The delegates set per column below take precedence over it,
    // so the result column's one is given the same roles.
    STG_ris->setItemDelegate(new kvl::ui::MiniHtmlDelegate(roles, true, STG_ris));
    STG_ris->setItemDelegateForColumn(
        risResult, new EllipsisDelegate(
                       roles, [this](int row) { STG_risEllipsClick(row); }, STG_ris));
    auto* editors = new GridCellEditors(STG_ris);
    // The order matters: position i in this array is also the index of the value list asked from
    // Q_valoriNomi. Changing one side alone would offer the values of another field.
    const int valueColumns[] = {risClasse,    risCateg,     risUser1,
                                risUser1 + 1, risUser1 + 2, risUser1 + 3};
    for (int i = 0; i < 6; ++i) {
        editors->SetList(valueColumns[i], [this, i](int) {
            // The leading blank entry lets the user clear a field. If the query fails, the blank
            // is the only entry offered, and no message interrupts the edit.
            QStringList entries{QString()};
            try {
                entries << Q_valoriNomi(db()).value(i);
            } catch (const kvl::Error&) {
            }
            return entries;
        });
        STG_ris->setItemDelegateForColumn(valueColumns[i], editors);
    }
    // A choice from a list is stored by STG_risEditCellDone, which may apply it to more rows than
    // the edited one.
    editors->SetListChosen([this](int row, int column) { STG_risEditCellDone(row, column); });
    STG_ris->setDragEnabled(true);
    STG_ris->setAcceptDrops(true);
    STG_ris->setDragDropMode(QAbstractItemView::InternalMove);
    // dragRow is kept one higher than the grid row, so 0 stands for no row: dragging row 2 stores
    // 3, and rowDropped passes 3 - 1 = 2. Only a combined heat may start a drag.
    STG_ris->canDrag = [this](int row) {
        dragRow = row + 1;
        return row >= 0 && (risOptions & kvl::hoMergedHeat);
    };
    STG_ris->rowDropped = [this](int row) { STG_risOleDrop(dragRow - 1, row); };
    STG_ris->installEventFilter(this);
    connect(STG_ris, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { STG_risDblClickCell(row); });
    connect(STG_ris->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column == risRow)
            STG_ris->selectAll();
    });
    STG_ris->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(STG_ris->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) {
                showRisFilterMenu(STG_ris->horizontalHeader()->logicalIndexAt(p),
                                  STG_ris->horizontalHeader()->mapToGlobal(p));
            });
    STG_ris->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu3 = new QMenu(STG_ris);
    // These actions are shared with the rest of the form, so PopupMenu3Popup sets their enabled
    // state each time, just before the menu opens.
    PopupMenu3->addAction(ACT_drvAddSTG);
    PopupMenu3->addAction(ACT_delDrvMerge);
    PopupMenu3->addAction(ACT_penalita);
    PopupMenu3->addSeparator();
    PopupMenu3->addAction(PMI_dsq);
    PopupMenu3->addAction(PMI_dns);
    PopupMenu3->addAction(PMI_dnf);
    connect(STG_ris, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu3Popup();
        PopupMenu3->popup(STG_ris->viewport()->mapToGlobal(p));
    });
}

// Gives 0 for a negative row, a missing item or text that is not a number, and callers treat 0 as
// no competitor. Negative ids do occur and are valid, so test against 0, not for greater than 0.
int TFormBatt::risRowId(int row) const {
    const QTableWidgetItem* item = row >= 0 ? STG_ris->item(row, risId) : nullptr;
    return item ? item->text().toInt() : 0;
}

// --- filling ---

void TFormBatt::FillMergeGrid(const QString& idBatt) {
    main_.SetStatusText(4, QString(), QString());
    PAN_pilotiCaption->show();
    DBG_nomi->hide();
    searchBar->hide();
    STG_ris->show();
    risFilters_.clear();
    STG_ris->clearSelection();
    // Dropping all rows also drops their hidden state, in step with the filters cleared above.
    STG_ris->setRowCount(0);
    if (idBatt.isEmpty()) {
        //% "Results"
        PAN_pilotiCaption->setText(qtTrId("batt.IDS06"));
        return;
    }
    risBatt = idBatt;
    // Painting is off while the cells are filled. It is turned on again after the catch, so that a
    // failed query does not leave the grid frozen.
    STG_ris->setUpdatesEnabled(false);
    const bool plain = plainLook();
    try {
        const TDatiBatt heat = Q_selBatt(db(), idBatt);
        risOptions = heat.opzioni;
        // A negative merge type becomes 0, so it can index mergeTypeNames; the upper bound is
        // tested where the name is read.
        risMerge = std::max(0, heat.tpMerge);
        const bool merged = risOptions & kvl::hoMergedHeat;
        const QString mergeText = merged && risMerge < dataB_.mergeTypeNames.size()
                                      ? u'(' + dataB_.mergeTypeNames[risMerge] + u')'
                                      : QString();
        // The three texts go into one arg() call, so a "%1" inside the heat's description is not
        // taken for a placeholder. They are escaped first, because they may contain characters
        // that read as markup.
        PAN_pilotiCaption->setText(kvl::ui::MiniHtmlToRichText(
            QStringLiteral("<P align=\"center\"><FONT size=\"10\"><B>%1 - %2</B></FONT>"
                           "<FONT color=\"clLime\">  %3</FONT></P>")
                .arg(kvl::EscapeMiniHtml(qtTrId("batt.IDS06")), kvl::EscapeMiniHtml(heat.descriz),
                     kvl::EscapeMiniHtml(mergeText))));
        const QList<ResultGridRow> rows = Q_selRis(db(), idBatt);
        STG_ris->setRowCount(int(rows.size()));
        // 2 means no direction known yet, 1 that the points rise down the list, 0 that they fall.
        // STG_risEllipsClick passes this on when it ranks the heat again.
        puntiCresce = 2;
        const float first = rows.isEmpty() ? 0.0f : float(rows.front().punti);
        const int yellow = 0xFFFF00, lime = 0x00FF00;
        for (int i = 0; i < rows.size(); ++i) {
            const ResultGridRow& r = rows[i];
            // The first row that differs from the top one settles the direction, and later rows
            // are not looked at. Points 10, 10, 8 give 0; 3, 5, 4 give 1; all equal leaves 2. The
            // tolerance keeps float noise from counting as a difference.
            if (i > 0 && puntiCresce == 2 && std::fabs(float(r.punti) - first) > 0.0001f)
                puntiCresce = float(r.punti) > first ? 1 : 0;
            // The order must match the column constants. The classe, categ and user texts go in
            // unescaped: STG_risEditCellDone writes the cell text back to the database, and
            // escaped characters would be stored with it.
            const QString texts[RisColumns] = {
                QString::number(i + 1),
                QString::number(r.posiz),
                kvl::EscapeMiniHtml(r.numGara),
                kvl::EscapeMiniHtml(ResultCompetitorText(r, risMerge)),
                r.classe,
                r.categ,
                ResultCellText(r, risOptions, risMerge),
                r.user[0],
                r.user[1],
                r.user[2],
                r.user[3],
                kvl::EscapeMiniHtml(r.club),
                kvl::EscapeMiniHtml(r.gruppo),
                QString::number(r.idNome)};
            for (int c = 0; c < RisColumns; ++c) {
                auto* item = new QTableWidgetItem(texts[c]);
                // The result cell is editable only in a combined heat, and since its button lives
                // in the editor, this flag is also what keeps the result change away from other
                // heats.
                const bool editable = c == risClasse || c == risCateg ||
                                      (c >= risUser1 && c < risClub) || (c == risResult && merged);
                if (!editable)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                if (c != risName)
                    item->setTextAlignment(Qt::AlignCenter);
                // -1 means no colour of its own. The number is yellow on every row, the name only
                // when the competitor id is negative.
                int colour = -1;
                if (c == risNum || (c == risName && r.idNome < 0))
                    colour = yellow;
                else if (c == risResult)
                    colour = lime;
                if (colour >= 0)
                    item->setData(plain ? BackgroundRole : ColorRole, colour);
                STG_ris->setItem(i, c, item);
            }
            QString summary;
            // The penalty summary costs one more query per row, so it is asked only for rows that
            // have corrections.
            if (r.corr > 0)
                summary = PenaltySummary(db(), idBatt, r.idNome);
            const QString comment = ResultComment(r.flDSQ, r.corr, summary);
            // An empty comment is stored as a null QVariant, so the role holds no value instead of
            // an empty string.
            STG_ris->item(i, risResult)
                ->setData(CommentRole, comment.isEmpty() ? QVariant() : comment);
            const QString start = StartComment(r.flDNS, r.flDNF);
            STG_ris->item(i, risName)->setData(CommentRole, start.isEmpty() ? QVariant() : start);
        }
        //% "Rows: %1"
        main_.SetStatusText(1, qtTrId("batt.IDS17").arg(rows.size()), QString());
    } catch (const kvl::Error& e) {
        error(e.message());
    }
    STG_ris->setUpdatesEnabled(true);
}

// --- commands ---

void TFormBatt::STG_risEditCellDone(int row, int column) {
    // Database field names, in the order of the index worked out below: classe and categ are 0 and
    // 1, the user fields follow from 2. Column risUser1 + 2 gives 2 + 2 = 4, which is "user3".
    static const QStringList names = {QStringLiteral("classe"), QStringLiteral("categ"),
                                      QStringLiteral("user1"),  QStringLiteral("user2"),
                                      QStringLiteral("user3"),  QStringLiteral("user4")};
    int field = -1;
    if (column == risClasse || column == risCateg)
        field = column - risClasse;
    else if (column >= risUser1 && column < risClub)
        field = 2 + column - risUser1;
    if (field < 0)
        return;
    const QString text = STG_ris->item(row, column)->text();
    QList<int> targets;
    for (const QModelIndex& i : STG_ris->selectionModel()->selectedRows())
        targets << i.row();
    // The edited row may lie outside the selection, and it must be stored in any case.
    if (!targets.contains(row))
        targets << row;
    try {
        // Cell and database are updated row by row. A failed write ends the loop, so the rows
        // after it are left as they were.
        for (int t : targets) {
            STG_ris->item(t, column)->setText(text);
            const int id = risRowId(t);
            if (id != 0)
                Q_modValNomi(db(), names[field], text, id);
        }
    } catch (const kvl::Error& e) {
        error(e.message());
    }
}

// Asks for a new result of the kind the merge type uses, stores it, and ranks the heat again.
// Started by the button in the result column's editor.
void TFormBatt::STG_risEllipsClick(int row) {
    const int id = risRowId(row);
    if (id == 0)
        return;
    try {
        // The current values are read again from the database, because the cell only holds
        // formatted text. A competitor no longer in the heat ends the command quietly.
        const QList<ResultGridRow> rows = Q_selRis(db(), risBatt);
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [id](const ResultGridRow& r) { return r.idNome == id; });
        if (it == rows.end())
            return;
        QVariant giri, tempo, meglio, media, punti;
        // Loads the dialog with the one value the merge type works on. Fields the type does not
        // use get -1. An unknown merge type leaves here, before the dialog opens.
        switch (risMerge) {
        case kvl::mtBestLap:
        case kvl::mtSumBestLaps:
            giriTempo_.giri = -1;
            giriTempo_.tempo = it->meglio;
            break;
        case kvl::mtLapsTime:
        case kvl::mtSumLapsTime:
            giriTempo_.giri = it->giri;
            giriTempo_.tempo = it->tempo;
            break;
        case kvl::mtAverage:
        case kvl::mtSumOnly:
            giriTempo_.giri = -1;
            giriTempo_.tempo = it->media;
            break;
        case kvl::mtPoints:
        case kvl::mtSumPoints:
            giriTempo_.giri = -1;
            giriTempo_.tempo = -1.0;
            giriTempo_.punti = float(it->punti);
            break;
        default:
            return;
        }
        const bool points = risMerge == kvl::mtPoints || risMerge == kvl::mtSumPoints;
        giriTempo_.SetPointsVisible(points);
        if (giriTempo_.exec() != QDialog::Accepted)
            return;
        // Only the values of this merge type are filled; the other variants stay null and are
        // passed on like that. The cases must pair up with those of the first switch.
        switch (risMerge) {
        case kvl::mtBestLap:
        case kvl::mtSumBestLaps:
            meglio = giriTempo_.tempo;
            break;
        case kvl::mtLapsTime:
        case kvl::mtSumLapsTime:
            giri = giriTempo_.giri;
            tempo = giriTempo_.tempo;
            break;
        case kvl::mtAverage:
        case kvl::mtSumOnly:
            media = giriTempo_.tempo;
            break;
        // Only the two points types get here, as other values returned in the first switch. A
        // typed 12.125 becomes 1212.5, then 1212, and is stored as 12.12; 12.375 becomes 1237.5,
        // then 1238, and is stored as 12.38.
        default:
            // Two decimals, halves to even (the default rounding mode).
            punti = std::nearbyint(double(giriTempo_.punti) * 100.0) / 100.0;
            break;
        }
        // The new value is stored before ranking, since RankMergedHeat is given only the heat and
        // the direction of the points.
        Q_modMerge(db(), risBatt, id, giri, tempo, meglio, media, punti);
        ResultsEngine engine(db(), dataB_.settings().dnxAtBottom);
        // The direction comes from the last fill of the grid. When all points were equal
        // puntiCresce is 2, and false is passed, the same as for falling points.
        engine.RankMergedHeat(risBatt, puntiCresce == 1);
        // Leaving the current cell closes the editor whose button started this call, and its empty
        // setModelData writes nothing. The grid is not refilled directly here, as the other
        // commands do it.
        STG_ris->setCurrentCell(-1, -1);
        postRefresh(2);
    } catch (const kvl::Error& e) {
        error(e.message());
    }
}

// Adds the competitor of the clicked result row to the current heat, curBatt, with the shown heat
// risBatt passed along. A refusal and a database error give the same warning, and the driver tree
// is filled again either way.
void TFormBatt::STG_risDblClickCell(int row) {
    if (!driversEditable())
        return;
    const int id = risRowId(row);
    if (id == 0)
        return;
    try {
        if (!AddDriver(db(), curBatt, id, risBatt))
            dialogs_.warn(qtTrId("batt.IDS01"));
    } catch (const kvl::Error&) {
        dialogs_.warn(qtTrId("batt.IDS01"));
    }
    FillDriverTree(curBatt);
}

// fromRow is -1 when no drag was recorded. A drop on the row itself is ignored, so it costs
// neither a query nor a refill.
void TFormBatt::STG_risOleDrop(int fromRow, int toRow) {
    if (fromRow < 0 || fromRow == toRow || !(risOptions & kvl::hoMergedHeat))
        return;
    // Positions, not grid rows: a removal leaves gaps in them.
    const auto posOf = [this](int row) {
        const QTableWidgetItem* item = STG_ris->item(row, risPos);
        return item ? item->text().toInt() : 0;
    };
    // With positions 1, 2 and 4, dropping the third row on the first sends posDA 4 and posA 1,
    // where grid rows would have sent 3. A position of 0 means no usable value, and nothing is
    // sent.
    const int from = posOf(fromRow), to = posOf(toRow);
    try {
        if (from > 0 && to > 0)
            S_scambiaPos.run(db(), {{QStringLiteral("idBatt"), risBatt},
                                    {QStringLiteral("posDA"), from},
                                    {QStringLiteral("posA"), to}});
    } catch (const kvl::Error& e) {
        error(e.message());
    }
    // The refill also runs after an error, so the grid shows what the database really holds.
    FillMergeGrid(risBatt);
}

void TFormBatt::ACT_delDrvMergeExecute() {
    if (!(risOptions & kvl::hoMergedHeat))
        return;
    QList<int> rows;
    for (const QModelIndex& i : STG_ris->selectionModel()->selectedRows())
        rows << i.row();
    // With fewer than two rows selected the command takes the current row and names the competitor
    // in the question. The name cell holds mini HTML, hence the conversion to plain text.
    if (rows.size() < 2) {
        const int row = STG_ris->currentRow();
        const QTableWidgetItem* name = row >= 0 ? STG_ris->item(row, risName) : nullptr;
        const QString text = name ? kvl::ui::ParseMiniHtml(name->text()).plainText() : QString();
        if (!dialogs_.askYesNo(qtTrId("batt.IDS10").arg(text)))
            return;
        rows = {row};
    } else {
        //% "Confirm the cancellation of the selected drivers?"
        if (!dialogs_.askYesNo(qtTrId("batt.IDS11")))
            return;
    }
    try {
        // The grid is not touched while the loop runs, so the collected row numbers stay valid
        // until the refill. A row without an id, such as -1 when there is no current row, is
        // skipped.
        for (int row : rows) {
            const int id = risRowId(row);
            if (id != 0)
                S_delDrvMerge.run(
                    db(), {{QStringLiteral("idBatt"), risBatt}, {QStringLiteral("idNome"), id}});
        }
    } catch (const kvl::Error& e) {
        error(e.message());
    }
    FillMergeGrid(risBatt);
}

void TFormBatt::ACT_penalitaExecute() {
    // Corrections of a combined heat would never be applied: it is not recalculated from laps.
    if (!STG_ris->isVisible() || (risOptions & kvl::hoMergedHeat) ||
        !dataB_.HeatIsFree(risBatt, true))
        return;
    const int id = risRowId(STG_ris->currentRow());
    if (id == 0)
        return;
    // The results are recalculated only when the dialog was accepted, while the refill follows in
    // both cases.
    if (penalita_.Execute(risBatt, id) == QDialog::Accepted)
        recalc(risBatt, false);
    FillMergeGrid(risBatt);
}

// Shared by the DSQ, DNS and DNF entries; the action passed in tells which flag to write.
// PopupMenu3Popup disables all three for a combined heat.
void TFormBatt::PMI_flagClick(QAction* item) {
    if (!STG_ris->isVisible() || !dataB_.HeatIsFree(risBatt, true))
        return;
    const int id = risRowId(STG_ris->currentRow());
    if (id == 0)
        return;
    const QVariant on = item->isChecked();
    try {
        // Only the clicked flag carries a value, the other two go as null variants. Ticking DNS
        // sends true, null, null, and unticking it sends false, null, null.
        Q_setFlagD(db(), risBatt, id, item == PMI_dns ? on : QVariant(),
                   item == PMI_dnf ? on : QVariant(), item == PMI_dsq ? on : QVariant());
    } catch (const kvl::Error& e) {
        error(e.message());
        // Without a stored flag there is nothing to recalculate, so the grid is left as it is.
        return;
    }
    recalc(risBatt, true);
    FillMergeGrid(risBatt);
}

// Must run before the menu is shown: it enables the entries that suit the kind of heat and copies
// the current row's flags into the check marks, whose state PMI_flagClick later stores.
void TFormBatt::PopupMenu3Popup() {
    const bool merged = risOptions & kvl::hoMergedHeat;
    ACT_delDrvMerge->setEnabled(merged);
    ACT_penalita->setEnabled(!merged);
    for (QAction* a : {PMI_dsq, PMI_dns, PMI_dnf})
        a->setEnabled(!merged);
    const int id = risRowId(STG_ris->currentRow());
    if (id == 0)
        return;
    // A failed read is passed over without a message, and the menu still opens.
    try {
        if (const std::optional<StartFlags> f = Q_selFlag(db(), risBatt, id)) {
            PMI_dns->setChecked(f->dns);
            PMI_dnf->setChecked(f->dnf);
            PMI_dsq->setChecked(f->dsq);
        }
    } catch (const kvl::Error&) {
    }
}

// --- filters ---

QStringList TFormBatt::RisFilterValues(int column) const {
    return risFilterable(column) ? distinctTexts(*STG_ris, column) : QStringList();
}

// The chosen value comes back through the callback, where an empty string removes the filter of
// this column.
void TFormBatt::showRisFilterMenu(int column, const QPoint& at) {
    askFilter(RisFilterValues(column), at,
              [this, column](const QString& v) { SetRisFilter(column, v); });
}

// Filters on several columns add up: a row stays visible only if it matches each of them exactly,
// as with one value for classe and another for categ. They last until STG_risEscape or the next
// FillMergeGrid.
void TFormBatt::SetRisFilter(int column, const QString& value) {
    if (value.isEmpty())
        risFilters_.erase(column);
    else
        risFilters_[column] = value;
    int shown = 0;
    for (int r = 0; r < STG_ris->rowCount(); ++r) {
        bool keep = true;
        for (const auto& [c, v] : risFilters_)
            keep = keep && STG_ris->item(r, c)->text() == v;
        STG_ris->setRowHidden(r, !keep);
        shown += keep ? 1 : 0;
    }
    // Rows that have just been hidden must not stay selected, or an edit or removal meant for the
    // visible rows would reach them too.
    STG_ris->clearSelection();
    FilterDone(shown);
}

// Drops the filters of all columns at once and shows every row again, without reading the
// database.
void TFormBatt::STG_risEscape() {
    risFilters_.clear();
    for (int r = 0; r < STG_ris->rowCount(); ++r)
        STG_ris->setRowHidden(r, false);
    main_.SetStatusText(4, QString(), QString());
}

} // namespace kvlmanager
