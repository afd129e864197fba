/*
 * Shows the race page with two tabs, a results grid and a list of passings, and runs the
 * correction commands of their pop-up menus. The results model holds one complete grid that is
 * replaced as a whole, while the passings model reads the database page by page as the view
 * scrolls. Menu actions go through gridCommand or passingCommand, which call StageCommands, report
 * errors and read the data again. The heat shown is kept in heatId, set through a hook of the main
 * form. THR_tempi takes refresh requests and also runs the processing steps on demand.
 */
#include "TFormGara.h"

#include "Manager/data/TDataB.h"
#include "Manager/results/THR_tempi.h"
#include "Manager/ui/TCaptionStrip.h"
#include "Manager/ui/TFormMain.h"

#include "Common/db/Session.h"
#include "Common/ui/MiniHtml.h"
#include "Common/util/Error.h"
#include "Common/util/MessageLog.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace kvlmanager {

// ---------------------------------------------------------------- results grid

void StageGridModel::SetGrid(StageGrid grid) {
    // The reset makes the view drop its current cell along with the old rows, so SelectedCell
    // gives an empty cell until one is picked again.
    beginResetModel();
    grid_ = std::move(grid);
    endResetModel();
}

int StageGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(grid_.rows.size());
}

int StageGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.columnCount();
}

QVariant StageGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= grid_.rows.size())
        return {};
    const StageGrid::Row& r = grid_.rows[index.row()];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return r.cells.value(c);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case CommentRole: {
        const QString comment = r.comments.value(c);
        return comment.isEmpty() ? QVariant() : QVariant(comment);
    }
    case Qt::ToolTipRole: {
        // Keys exist just for the columns after the fixed ones and are counted from there: the
        // first column after them reads key 0, the next key 1.
        if (c < StageGrid::kFixedColumns || !note)
            return {};
        const QString key = r.cellKeys.value(c - StageGrid::kFixedColumns);
        if (key.isEmpty())
            return {};
        QString text;
        // The note is fetched when the view asks for the hint. Qt calls data() from its own event
        // handling, where an exception must not escape.
        try {
            text = note(key);
        } catch (const std::exception&) {
            return {}; // a hint that cannot be looked up shows nothing
        }
        // The delegate draws small HTML, so a `<` or `&` in the note is escaped to appear as
        // typed.
        return text.isEmpty() ? QVariant() : QVariant(kvl::EscapeMiniHtml(text));
    }
    default:
        return {};
    }
}

QVariant StageGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    return grid_.headers.value(section);
}

// ---------------------------------------------------------------- passings grid

void PassingsModel::Reopen() {
    // Throws away the pages read so far and starts again with the first. The reset must be closed
    // on the error path too, before the exception goes on to the caller, or the views would stay
    // in the middle of it.
    beginResetModel();
    rows_.clear();
    atEnd_ = false;
    try {
        rows_ = StagePassings::Fetch(db_(), nullptr, PageSize);
        // A short page means nothing follows. A page of exactly PageSize rows leaves atEnd_ false,
        // and the next fetch, coming back empty, settles it.
        atEnd_ = rows_.size() < PageSize;
    } catch (const std::exception&) {
        // The list is empty now, and this keeps the view from asking for more rows at once and
        // running into the same error.
        atEnd_ = true;
        endResetModel();
        throw;
    }
    endResetModel();
}

int PassingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int PassingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : StagePassings::ColumnCount;
}

bool PassingsModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !atEnd_;
}

void PassingsModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || atEnd_)
        return;
    QList<PassingRow> more;
    try {
        // The last row held tells Fetch where to go on; without rows it starts at the beginning,
        // as Reopen does.
        more = StagePassings::Fetch(db_(), rows_.isEmpty() ? nullptr : &rows_.last(), PageSize);
    } catch (const std::exception&) {
        atEnd_ = true; // the grid shows what it has; the next reread tries again
        return;
    }
    // Set before the rows are inserted, so a view that asks canFetchMore during the insertion gets
    // the new answer.
    atEnd_ = more.size() < PageSize;
    // An empty page has to leave here, since the range below would end before it starts: with 50
    // rows held it would be 50 to 49.
    if (more.isEmpty())
        return;
    // The range names the first and last new row: 50 rows held and 20 fetched give 50 to 69.
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + more.size() - 1));
    rows_.append(more);
    endInsertRows();
}

QVariant PassingsModel::data(const QModelIndex& index, int role) const {
    const PassingRow* r = Row(index.row());
    if (!index.isValid() || !r)
        return {};
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return page_.Text(*r, c);
    case Qt::TextAlignmentRole:
        return int(c == StagePassings::colBatt || c == StagePassings::colNome
                       ? Qt::AlignLeft | Qt::AlignVCenter
                       : Qt::AlignCenter);
    // Colours and font style come from one Look, which depends on the passing as well as on the
    // row number and the column.
    case TextColorRole:
    case BackgroundRole:
    case FontStyleRole: {
        const PassingLook look = page_.Look(*r, index.row(), c, true);
        // rgb() carries the opacity in its top byte, and the mask leaves plain RRGGBB: opaque red,
        // 0xFFFF0000, becomes 0xFF0000. An invalid colour gives no value at all.
        if (role == TextColorRole)
            return look.text.isValid() ? QVariant(uint(look.text.rgb() & 0xFFFFFF)) : QVariant();
        if (role == BackgroundRole)
            return look.background.isValid() ? QVariant(uint(look.background.rgb() & 0xFFFFFF))
                                             : QVariant();
        // The style is a sum of bits, 1 for bold and 16 for struck out, so a cell with both gives
        // 17.
        return (look.bold ? 1 : 0) | (look.struck ? 16 : 0);
    }
    default:
        return {};
    }
}

QVariant PassingsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    return StagePassings::Headers().value(section);
}

// ---------------------------------------------------------------- the page

namespace {

// Sorting stays off because the order is that of the data read. The custom menu policy makes the
// view send a signal for a right click, which the constructor connects to the pop-up menus.
QTableView* grid(QWidget* parent, const char* name) {
    auto* view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setSortingEnabled(false);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(22);
    view->setWordWrap(false);
    return view;
}

} // namespace

TFormGara::TFormGara(TDataB& dataB, TFormMain& main, CorrectionDialog& gt, QWidget* parent)
    : QWidget(parent), dataB_(dataB), main_(main) {
    setObjectName(QStringLiteral("TFormGara"));
    dialogs_ = PageDialogs::Standard(this);
    // The session is dereferenced here, so it must exist before this page is made.
    THR_tempi_ = std::make_unique<THR_tempi>(*dataB_.session());
    // With `this` as the context Qt runs the lambda in the page's thread, even when the signal is
    // sent from another one.
    connect(THR_tempi_.get(), &THR_tempi::stepFailed, this, [this](const QString& message) {
        // The worker's step ends; its passings wait for the next cycle.
        dataB_.messageLog().add(QStringLiteral("Race view: ") + message);
    });
    // The database is asked for at each use instead of being kept, so the commands and the
    // passings model take whatever dataB_ gives at that moment.
    const DatabaseSource db = [this] { return dataB_.database(); };
    commands_ = std::make_unique<StageCommands>(
        db, gt,
        StageCommands::Prompts{[this](const QString& q) { return dialogs_.askYesNo(q); },
                               [this](const QString& w) { dialogs_.warn(w); },
                               [this](const QString& e) { dialogs_.error(e); }},
        [this] { RunStepsDirect(); });
    const ManagerSettings& s = dataB_.settings();
    // Made before passingsModel_, which is given this object below and takes its cell texts and
    // colours from it.
    passings_ = std::make_unique<StagePassings>(
        dataB_.loopTypeNames,
        StagePassings::Thresholds{s.hitsThreshold1, s.hitsThreshold2, s.strengthThreshold1,
                                  s.strengthThreshold2});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LMDPanelFill1 = new TCaptionStrip(this);
    connect(LMDPanelFill1, &TCaptionStrip::clicked, main_.ACT_menu, &QAction::trigger);
    layout->addWidget(LMDPanelFill1);
    PGC_gara = new QTabWidget(this);
    PGC_gara->setObjectName(QStringLiteral("PGC_gara"));
    PGC_gara->setStyleSheet(QStringLiteral("QTabBar::tab:selected { color: yellow; }"));
    layout->addWidget(PGC_gara, 1);

    STG_gara = grid(PGC_gara, "STG_gara");
    gridModel_ = new StageGridModel(this);
    gridModel_->note = [this](const QString& key) {
        return StageResults(dataB_.database()).Note(key);
    };
    STG_gara->setModel(gridModel_);
    kvl::ui::MiniHtmlDelegate::Roles roles;
    roles.comment = StageGridModel::CommentRole;
    STG_gara->setItemDelegate(new kvl::ui::MiniHtmlDelegate(roles, true, STG_gara));
    STG_gara->setSelectionMode(QAbstractItemView::SingleSelection);
    PGC_gara->addTab(STG_gara, QString());

    DBG_posto = grid(PGC_gara, "DBG_posto");
    passingsModel_ = new PassingsModel(db, *passings_, this);
    DBG_posto->setModel(passingsModel_);
    kvl::ui::MiniHtmlDelegate::Roles proles;
    // The delegate is told which of the model's own roles carry colours and font style; they have
    // to match the cases answered in PassingsModel::data.
    proles.textColor = PassingsModel::TextColorRole;
    proles.background = PassingsModel::BackgroundRole;
    proles.fontStyle = PassingsModel::FontStyleRole;
    DBG_posto->setItemDelegate(new kvl::ui::MiniHtmlDelegate(proles, false, DBG_posto));
    DBG_posto->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several whole rows can be marked, and SelectedPassings hands all of them to one command.
    DBG_posto->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBG_posto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PGC_gara->addTab(DBG_posto, QString());
    kvl::ui::SetDarkHints(this);

    // Each action belongs to the page and runs its function when triggered. The functions read the
    // selection at that time, not when the action is made.
    const auto action = [this](const std::function<void()>& run) {
        auto* a = new QAction(this);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    ACT_invalid = action(
        [this] { gridCommand([this] { return commands_->ACT_invalidExecute(SelectedCell()); }); });
    ACT_assegna = action([this] {
        gridCommand([this] { return commands_->ACT_assegnaExecute(heatId, SelectedCell()); });
    });
    ACT_corrT = action(
        [this] { gridCommand([this] { return commands_->ACT_corrTExecute(SelectedCell()); }); });
    ACT_giriTempo = action([this] {
        gridCommand([this] { return commands_->ACT_giriTempoExecute(heatId, SelectedCell()); });
    });
    ACT_addLap = action(
        [this] { gridCommand([this] { return commands_->ACT_addLapExecute(SelectedCell()); }); });
    ACT_delGiro = action(
        [this] { gridCommand([this] { return commands_->ACT_delGiroExecute(SelectedCell()); }); });
    ACT_aggiorna = action([this] { ACT_aggiornaExecute(); });
    ACT_aggiorna->setShortcut(Qt::Key_F5);
    // F5 works while the focus is in the page or one of its children. The shortcut needs the
    // action to be added to the page itself; being in a menu alone would not tie it to this
    // widget.
    ACT_aggiorna->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(ACT_aggiorna);
    ACT_invalidPosto = action([this] {
        passingCommand([this] { return commands_->ACT_invalidPostoExecute(SelectedPassings()); },
                       false);
    });
    ACT_assDisPosto = action([this] {
        passingCommand([this] { return commands_->ACT_assDisPostoExecute(SelectedPassings()); },
                       false);
    });
    // Inserting a passing is the one passing command that also has the results rebuilt, hence the
    // true; the other three pass false.
    ACT_addPosto = action(
        [this] { passingCommand([this] { return commands_->ACT_addPostoExecute(); }, true); });
    ACT_delPasso = action([this] {
        passingCommand([this] { return commands_->ACT_delPassoExecute(SelectedPassings()); },
                       false);
    });
    ACT_aggiornaPosto = action([this] { ACT_aggiornaExecute(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addActions({ACT_invalid, ACT_assegna, ACT_corrT, ACT_giriTempo});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({ACT_addLap, ACT_delGiro});
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ACT_aggiorna);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->addActions({ACT_invalidPosto, ACT_assDisPosto, ACT_addPosto, ACT_delPasso});
    ACT_separatorPosto = PopupMenu2->addSeparator();
    PopupMenu2->addAction(ACT_aggiornaPosto);
    // The clicked cell becomes the current one before the menu is prepared, so the enabled entries
    // and the command refer to it. A click beside the cells keeps the earlier choice.
    connect(STG_gara, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex i = STG_gara->indexAt(pos);
        if (i.isValid())
            STG_gara->setCurrentIndex(i);
        PopupMenu1Popup();
        PopupMenu1->popup(STG_gara->viewport()->mapToGlobal(pos));
    });
    connect(DBG_posto, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu2->popup(DBG_posto->viewport()->mapToGlobal(pos));
    });
    // Connected after both tabs are added, because adding the first tab already sends
    // currentChanged and would start a refresh in a half-built page.
    connect(PGC_gara, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == PAG_risultati)
            PAG_risultatiShow();
        else
            PAG_passaggiShow();
    });

    // Arriving data is just passed on as a request to THR_tempi; the grid on screen is not read
    // again by it.
    main_.SetNetDataHandler(2, [this](const QStringList&) { RequestRefresh(); });
    main_.SetRaceViewHook([this](const QString& idBatt) { heatId = idBatt; });

    retranslate();
    // One width for each fixed column, so the table must have at least kFixedColumns entries. The
    // two zeros belong to columns 1 and 2, which FillResultsGrid hides.
    const int widths[] = {50, 0, 0, 50, 50, 150, 60, 100, 100, 100, 100, 100, 140};
    gridModel_->SetGrid(StageGrid{});
    for (int c = 0; c < StageGrid::kFixedColumns; ++c)
        STG_gara->setColumnWidth(c, widths[c]);
    PGC_gara->setCurrentIndex(PAG_risultati);
}

TFormGara::~TFormGara() {
    // The worker is stopped first, while the members and the data it may still use exist.
    THR_tempi_->Stop();
}

void TFormGara::retranslate() {
    //% "LAPS TIME MANAGEMENT"
    LMDPanelFill1->setText(qtTrId("gara.caption"));
    PGC_gara->setTabText(PAG_risultati, QStringLiteral("Riepilogo"));
    //% "Passing"
    PGC_gara->setTabText(PAG_passaggi, qtTrId("gara.PAG_passaggi"));
    //% "Invalidate / Restore"
    ACT_invalid->setText(qtTrId("gara.ACT_invalid"));
    //% "Assign driver"
    ACT_assegna->setText(qtTrId("gara.ACT_assegna"));
    //% "Time correction"
    ACT_corrT->setText(qtTrId("gara.ACT_corrT"));
    //% "Total laps / time correction"
    ACT_giriTempo->setText(qtTrId("gara.ACT_giriTempo"));
    //% "Insert lap"
    ACT_addLap->setText(qtTrId("gara.ACT_addLap"));
    //% "Delete lap"
    ACT_delGiro->setText(qtTrId("gara.ACT_delGiro"));
    //% "Refresh"
    ACT_aggiorna->setText(qtTrId("gara.ACT_aggiorna"));
    ACT_aggiornaPosto->setText(qtTrId("gara.ACT_aggiorna"));
    //% "Invalidate / Restore passing"
    ACT_invalidPosto->setText(qtTrId("gara.ACT_invalidPosto"));
    //% "Associate / Disassociate passing"
    ACT_assDisPosto->setText(qtTrId("gara.ACT_assDisPosto"));
    //% "Insert passing"
    ACT_addPosto->setText(qtTrId("gara.ACT_addPosto"));
    //% "Delete passing"
    ACT_delPasso->setText(qtTrId("gara.ACT_delPasso"));
}

void TFormGara::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(e);
}

// Runs at each show event, so a page that comes back into view is read afresh.
void TFormGara::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormShow();
}

void TFormGara::RequestRefresh() {
    THR_tempi_->RequestRefresh();
}

// An Error of the program brings its own message; for other exceptions the text of what() is read
// as UTF-8.
void TFormGara::showError(const std::exception& e) {
    const auto* error = dynamic_cast<const kvl::Error*>(&e);
    //% "Race view:"
    dataB_.LogError(0, error ? error->message() : QString::fromUtf8(e.what()), true,
                    qtTrId("gara.error"));
}

void TFormGara::FormShow() {
    // The passings menu goes without its refresh entry and the line above it. F5 still refreshes
    // that tab, since ACT_aggiornaExecute goes by the open tab.
    ACT_separatorPosto->setVisible(false);
    ACT_aggiornaPosto->setVisible(false);
    try {
        // The lookups come before the rows, whose texts are made by the same passings_ object. If
        // loading them fails, Reopen is skipped and the list keeps its old rows, but the results
        // below are still built.
        passings_->LoadLookups(dataB_.database());
        passingsModel_->Reopen();
    } catch (const std::exception& e) {
        showError(e);
    }
    BuildOverallResult();
    FillResultsGrid();
}

// Errors are shown here and not passed on, so callers go on to FillResultsGrid, which then shows
// the results as they stand.
void TFormGara::BuildOverallResult() {
    try {
        StageResults(dataB_.database()).BuildOverallResult(heatId);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TFormGara::FillResultsGrid() {
    try {
        StageResults results(dataB_.database());
        std::optional<StageGrid> grid = results.FillResultsGrid(
            heatId, dataB_.settings().userCaption1, dataB_.settings().userCaption2);
        if (!grid)
            return; // no result rows: the grid keeps what it shows
        // Both counts are taken before the grid is moved into the model, as it may not be read
        // afterwards.
        const int rows = int(grid->rows.size());
        const int columns = grid->columnCount();
        gridModel_->SetGrid(std::move(*grid));
        for (int c = StageGrid::kFixedColumns; c < columns; ++c)
            STG_gara->setColumnWidth(c, 170); // a stage time with its intermediate
        // Hidden columns stay in the model, so the column numbers given to CellOf are not shifted.
        STG_gara->setColumnHidden(1, true);
        STG_gara->setColumnHidden(2, true);
        //% "Rows: %1"
        main_.SetStatusText(1, qtTrId("gara.IDS18").arg(rows), QString());
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TFormGara::RunStepsDirect() {
    WaitCursor wait;
    // The steps are handed to THR_tempi instead of being called straight from here. Passings are
    // processed first, so the update of the stage results can take them in. Nothing is caught at
    // this point; the callers deal with errors.
    THR_tempi_->RunDirect([this] {
        StageResults steps(dataB_.database());
        steps.ProcessPassings();
        steps.UpdateStageResults();
    });
}

// Refreshes the open tab alone. On the passings tab the list is read again and the processing
// steps run, while the results grid waits until its own tab is opened, which leads back here
// through PAG_risultatiShow.
void TFormGara::ACT_aggiornaExecute() {
    WaitCursor wait;
    if (PGC_gara->currentIndex() == PAG_passaggi) {
        try {
            passingsModel_->Reopen();
            RunStepsDirect();
        } catch (const std::exception& e) {
            showError(e);
        }
        return;
    }
    BuildOverallResult();
    FillResultsGrid();
}

// Called once the tab has changed, so the refresh takes its results branch.
void TFormGara::PAG_risultatiShow() {
    ACT_aggiornaExecute();
}

void TFormGara::PAG_passaggiShow() {
    // The row count in this part of the status line belongs to the results grid, so it is cleared
    // for the other tab.
    main_.SetStatusText(1, QString(), QString());
}

StageCommands::Cell TFormGara::SelectedCell() const {
    const QModelIndex i = STG_gara->currentIndex();
    if (!i.isValid())
        return {};
    // CellOf is given rows counted from 1 and columns counted from 0: the third row of the view,
    // index 2, is passed as 3.
    return StageCommands::CellOf(gridModel_->grid(), i.row() + 1, i.column());
}

void TFormGara::PopupMenu1Popup() {
    // The rules for what a cell allows sit in StageCommands; without a current cell they are
    // applied to an empty one.
    const StageCommands::Enabling e = StageCommands::PopupMenu1Popup(SelectedCell());
    ACT_invalid->setEnabled(e.invalid);
    ACT_assegna->setEnabled(e.assegna);
    ACT_corrT->setEnabled(e.corrT);
    ACT_giriTempo->setEnabled(e.giriTempo);
    ACT_addLap->setEnabled(e.addLap);
    ACT_delGiro->setEnabled(e.delGiro);
    ACT_aggiorna->setEnabled(e.aggiorna);
}

QStringList TFormGara::SelectedPassings() const {
    QStringList keys;
    QList<int> rows;
    for (const QModelIndex& i : DBG_posto->selectionModel()->selectedRows())
        rows << i.row();
    // The selection model does not promise the order of the list. Rows marked as 7, 2, 5 are
    // handed over as 2, 5, 7, the order seen on screen.
    std::sort(rows.begin(), rows.end());
    for (int r : rows)
        if (const PassingRow* p = passingsModel_->Row(r))
            keys << p->idx;
    return keys;
}

// Runs a command of the results grid. A false result or an exception ends it without a refresh, so
// the grid and its current cell stay; true has the results built and read again.
void TFormGara::gridCommand(const std::function<bool()>& command) {
    try {
        if (!command())
            return;
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // The wait cursor begins after the command, which may have opened a dialog and waited for the
    // user.
    WaitCursor wait;
    BuildOverallResult();
    FillResultsGrid();
}

// Runs a command of the passings list. Unlike gridCommand it reads its list again even when the
// command returned false or failed; the results are rebuilt just for a change with refreshResults
// set.
void TFormGara::passingCommand(const std::function<bool()>& command, bool refreshResults) {
    try {
        const bool changed = command();
        if (changed && refreshResults) {
            BuildOverallResult();
            FillResultsGrid();
        }
    } catch (const std::exception& e) {
        showError(e);
    }
    // The grid is read again in any case, and stays where it was.
    const int rows = passingsModel_->rowCount();
    // Row count and position are noted before Reopen, which cuts the list back to its first page.
    const int position = DBG_posto->verticalScrollBar()->value();
    try {
        passingsModel_->Reopen();
        // Pages are fetched until the old length is reached: with 250 rows before and pages of 100
        // it stops at 300. If there are fewer rows now, or a fetch fails, canFetchMore turns false
        // and ends the loop.
        while (passingsModel_->rowCount() < rows && passingsModel_->canFetchMore({}))
            passingsModel_->fetchMore({});
    } catch (const std::exception& e) {
        showError(e);
    }
    // The scroll bar limits the value to its range, so an old position beyond the end is not a
    // problem for a shorter list.
    DBG_posto->verticalScrollBar()->setValue(position);
}

} // namespace kvlmanager
