/*
 * Loads a sheet of a spreadsheet or CSV file into an editable grid, lets the operator mark in row
 * 0 which field each column holds, and adds the rows to the database as competitors. LoadFile
 * fills grid_ and keeps the open workbook_ so that ChangeSheet can read another sheet without the
 * file dialog. The column choices are stored in the registry and laid over the next sheet loaded.
 * MappingList, filled in FormShow, is shared by the drop-down, the column check and the import, so
 * the page has to be shown before it is used. The import can first reset the races, and it empties
 * the page when it succeeds.
 */
#include "TFormImportaNomi.h"

#include "Manager/data/EventReset.h"
#include "Manager/data/NomiImport.h"
#include "Manager/data/TDataB.h"
#include "Manager/ui/TCaptionStrip.h"
#include "Manager/ui/TFormMain.h"

#include "Common/settings/Registry.h"
#include "Common/util/Error.h"
#include "Common/util/MessageLog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace kvlmanager {

namespace {

constexpr int ChoiceListWidth = 160;
constexpr int NumberColumnWidth = 40;
constexpr int MinimumColumnWidth = 120;
constexpr int MappingRowExtra = 8;

QString str(const char* s) {
    return QString::fromLatin1(s);
}

QColor mappingColor() {
    return QColor(255, 255, 0);
}

// The mapping row: yellow on dark, edited with a drop-down list of the fields in a fixed-width
// font; the list opens at once and a choice ends the edit.
class MappingDelegate : public QStyledItemDelegate {
public:
    MappingDelegate(const QStringList* list, QObject* parent)
        : QStyledItemDelegate(parent), list_(list) {}

    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        if (i.row() == 0) {
            o->backgroundBrush = QColor(40, 40, 40);
            o->palette.setColor(QPalette::Text, mappingColor());
            // A selected cell is painted with HighlightedText, so that colour is set as well;
            // otherwise the mapping would lose its yellow when selected.
            o->palette.setColor(QPalette::HighlightedText, mappingColor());
            o->font.setBold(true);
        } else if (i.column() == 0) {
            o->palette.setColor(QPalette::Text, o->palette.color(QPalette::PlaceholderText));
        }
    }

    // Only row 0 gets the combo box; data cells keep the standard editor. The two methods below
    // tell the cases apart by casting the editor, so they must fall back to the base class in the
    // same way.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.row() != 0)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        combo->setObjectName(str("CBX_mapping"));
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        combo->setFont(fixed);
        combo->addItems(*list_);
        combo->view()->setMinimumWidth(ChoiceListWidth);
        combo->view()->setFont(fixed);
        combo->setStyleSheet(str("QComboBox, QComboBox QAbstractItemView { color: #ffff00; }"));
        // The activated signal comes only from a choice by the operator, even when the same entry
        // is picked again. The setCurrentIndex in setEditorData therefore does not end the edit
        // the moment it begins.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            // Qt calls createEditor on a const delegate, while the two signals that store the
            // value and close the editor are not const.
            auto* self = const_cast<MappingDelegate*>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        // The view places the editor only after this method returns, so the list waits for the
        // next turn of the event loop. With combo as the context, the call is dropped if the
        // editor is destroyed first.
        QTimer::singleShot(0, combo, &QComboBox::showPopup);
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (!combo)
            return QStyledItemDelegate::setEditorData(editor, index);
        const QString text = index.data().toString();
        // MatchFixedString ignores case, so a stored "name" finds "Name". An unknown text gives
        // -1, which std::max turns into entry 0.
        combo->setCurrentIndex(std::max(0, combo->findText(text, Qt::MatchFixedString)));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (!combo)
            return QStyledItemDelegate::setModelData(editor, model, index);
        model->setData(index, combo->currentText());
    }

private:
    // Points at the page's own list rather than a copy: when FormShow refills it, the next editor
    // opened shows the new fields. The list must outlive its use by the delegate.
    const QStringList* list_;
};

} // namespace

TFormImportaNomi::TFormImportaNomi(TDataB& dataB, TFormMain& main, QWidget* parent)
    : QWidget(parent), dataB_(dataB), main_(main), dialogs_(PageDialogs::Standard(this)),
      grid_(this) {
    setObjectName(str("FormImportaNomi"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LMDPanelFill1 = new TCaptionStrip(this);
    connect(LMDPanelFill1, &TCaptionStrip::clicked, main_.ACT_menu, &QAction::trigger);
    layout->addWidget(LMDPanelFill1);

    const auto action = [this](const char* name, void (TFormImportaNomi::*slot)()) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        // The shortcut context covers the page and its children, which works only because
        // addAction below attaches the action to the page itself.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    ACT_apriFile = action("ACT_apriFile", &TFormImportaNomi::ACT_apriFileExecute);
    ACT_importa = action("ACT_importa", &TFormImportaNomi::ACT_importaExecute);
    ACT_importa->setEnabled(false);

    TLB_importa = new QToolBar(this);
    TLB_importa->setObjectName(str("TLB_importa"));
    TLB_importa->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TLB_importa->addAction(ACT_apriFile);
    TLB_importa->addSeparator();
    LAB_foglio = new QLabel(TLB_importa);
    CBX_foglio = new QComboBox(TLB_importa);
    CBX_foglio->setObjectName(str("CBX_foglio"));
    CBX_foglio->setMinimumWidth(160);
    CBX_foglio->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Only the operator's choice reads another sheet.
    connect(CBX_foglio, &QComboBox::activated, this,
            [this] { ChangeSheet(CBX_foglio->currentText()); });
    auto* sheetBox = new QWidget(TLB_importa);
    auto* sheetLayout = new QHBoxLayout(sheetBox);
    sheetLayout->setContentsMargins(6, 0, 6, 0);
    sheetLayout->addWidget(LAB_foglio);
    sheetLayout->addWidget(CBX_foglio);
    sheetBox->setObjectName(str("PAN_foglio"));
    // A widget in a toolbar is shown and hidden through the action that addWidget returns, so that
    // action is kept for showSheetChoice.
    sheetChoice_ = TLB_importa->addWidget(sheetBox);
    sheetSeparator_ = TLB_importa->addSeparator();
    CHB_azzera = new QCheckBox(TLB_importa);
    CHB_azzera->setObjectName(str("CHB_azzera"));
    CHB_azzeraNomi = new QCheckBox(TLB_importa);
    CHB_azzeraNomi->setObjectName(str("CHB_azzeraNomi"));
    CHB_azzeraNomi->setEnabled(false);
    // Names can be reset only together with the races. Clearing the first box also unticks the
    // second, so a disabled box never stays ticked and resetDatabase can read it as it stands.
    connect(CHB_azzera, &QCheckBox::toggled, this, [this](bool on) {
        CHB_azzeraNomi->setEnabled(on);
        if (!on)
            CHB_azzeraNomi->setChecked(false);
    });
    TLB_importa->addWidget(CHB_azzera);
    TLB_importa->addWidget(CHB_azzeraNomi);
    TLB_importa->addSeparator();
    TLB_importa->addAction(ACT_importa);
    layout->addWidget(TLB_importa);

    STG_nomi = new QTableView(this);
    STG_nomi->setObjectName(str("STG_nomi"));
    STG_nomi->setModel(&grid_);
    STG_nomi->horizontalHeader()->hide();
    STG_nomi->verticalHeader()->hide();
    STG_nomi->setSelectionMode(QAbstractItemView::SingleSelection);
    // The mapping row opens its list on a click (below); a data cell is corrected as in a grid.
    STG_nomi->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    STG_nomi->setItemDelegate(new MappingDelegate(&MappingList, STG_nomi));
    STG_nomi->setContextMenuPolicy(Qt::CustomContextMenu);
    // Column 0 holds the row numbers and has no field to choose, so only the other cells of row 0
    // open on a single click.
    connect(STG_nomi, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.row() == 0 && i.column() > 0)
            STG_nomi->edit(i);
    });
    connect(&grid_, &NomiImportGrid::choiceEdited, this, &TFormImportaNomi::SaveColumnChoices);
    // The count follows the model's own signal, so the three delete entries need not refresh it
    // themselves.
    connect(&grid_, &QAbstractItemModel::rowsRemoved, this, [this] { showRowCount(); });
    layout->addWidget(STG_nomi, 1);

    POP_griglia = new QMenu(this);
    POP_griglia->setObjectName(str("POP_griglia"));
    ACT_cancRiga = new QAction(POP_griglia);
    ACT_cancRiga->setShortcut(QKeySequence::Delete);
    // Delete removes a row only while the grid itself has the focus. In an open cell editor the
    // focus is on the editor, and the key deletes text as usual.
    ACT_cancRiga->setShortcutContext(Qt::WidgetShortcut);
    STG_nomi->addAction(ACT_cancRiga);
    ACT_cancInizio = new QAction(POP_griglia);
    ACT_cancFine = new QAction(POP_griglia);
    POP_griglia->addActions({ACT_cancRiga, ACT_cancInizio, ACT_cancFine});
    connect(ACT_cancRiga, &QAction::triggered, this, [this] { grid_.RemoveRow(currentRow()); });
    connect(ACT_cancInizio, &QAction::triggered, this, [this] { grid_.RemoveToRow(currentRow()); });
    connect(ACT_cancFine, &QAction::triggered, this, [this] { grid_.RemoveFromRow(currentRow()); });
    // The delete entries act on the current row, so a right click first makes the cell under the
    // pointer current. A click on empty space leaves the current row as it was.
    connect(STG_nomi, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex i = STG_nomi->indexAt(at);
        if (i.isValid())
            STG_nomi->setCurrentIndex(i);
        POP_griglia->popup(STG_nomi->viewport()->mapToGlobal(at));
    });

    showSheetChoice(false);
    retranslate();
}

TFormImportaNomi::~TFormImportaNomi() = default;

void TFormImportaNomi::retranslate() {
    //% "EXTERNAL REGISTRY IMPORT"
    LMDPanelFill1->setText(qtTrId("importaNomi.LMDPanelFill1"));
    //% "Open File"
    ACT_apriFile->setText(qtTrId("importaNomi.ACT_apriFile"));
    //% "Select the XLS file with the competitors to import"
    ACT_apriFile->setToolTip(qtTrId("importaNomi.ACT_apriFileHint"));
    //% "Import"
    ACT_importa->setText(qtTrId("importaNomi.ACT_importa"));
    //% "Import the competitors from the marked columns"
    ACT_importa->setToolTip(qtTrId("importaNomi.ACT_importaHint"));
    //% "Sheet choice"
    LAB_foglio->setText(qtTrId("importaNomi.LAB_foglio"));
    //% "Reset all races"
    CHB_azzera->setText(qtTrId("importaNomi.CHB_azzera"));
    //% "Reset names"
    CHB_azzeraNomi->setText(qtTrId("importaNomi.CHB_azzeraNomi"));
    //% "Delete row"
    ACT_cancRiga->setText(qtTrId("importaNomi.ACT_cancRiga"));
    //% "Delete from the beginning to here"
    ACT_cancInizio->setText(qtTrId("importaNomi.ACT_cancInizio"));
    //% "Delete from here to the end"
    ACT_cancFine->setText(qtTrId("importaNomi.ACT_cancFine"));
}

void TFormImportaNomi::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(e);
}

void TFormImportaNomi::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Restoring the window from the desktop must not empty a sheet that is loaded and perhaps
    // already corrected.
    if (!e->spontaneous())
        FormShow();
}

// Every new visit starts with no file and with both reset boxes clear, so a reset has to be chosen
// again. The field list is built anew from the settings, which picks up changes made since the
// last visit.
void TFormImportaNomi::FormShow() {
    ACT_importa->setEnabled(false);
    grid_.Clear();
    workbook_.reset();
    MappingList = ImportMappingList(dataB_.settings());
    showSheetChoice(false);
    CHB_azzera->setChecked(false);
    CHB_azzeraNomi->setChecked(false);
}

void TFormImportaNomi::showSheetChoice(bool shown) {
    sheetChoice_->setVisible(shown);
    sheetSeparator_->setVisible(shown);
    CBX_foglio->setVisible(shown);
    LAB_foglio->setVisible(shown);
}

// This is a view row, so 0 is the mapping row and the first data row is 1; without a current cell
// it is -1.
int TFormImportaNomi::currentRow() const {
    const QModelIndex i = STG_nomi->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TFormImportaNomi::showRowCount() {
    //% "Rows: %1"
    main_.SetStatusText(
        4, grid_.DataRows() > 0 ? qtTrId("importaNomi.righeNum").arg(grid_.DataRows()) : QString(),
        QString());
}

void TFormImportaNomi::ACT_apriFileExecute() {
    //% "Excel files"
    const QString file = dialogs_.openFile(
        qtTrId("importaNomi.ACT_apriFile"),
        qtTrId("importaNomi.excelFiles") + str(" (*.xlsx *.xls *.csv)"), QString());
    if (file.isEmpty())
        return;
    if (!LoadFile(file))
        return;
    showRowCount();
    ACT_importa->setEnabled(true);
}

// The file is opened into a local book that replaces workbook_ only after the sheet and the names
// have been read. If opening fails, the grid and the earlier workbook are untouched. The result
// tells the caller whether to enable the import.
bool TFormImportaNomi::LoadFile(const QString& file) {
    main_.SetProgress(0);
    try {
        // Declared inside the try block, so on an error it is destroyed before the handler opens
        // its message box.
        WaitCursor wait;
        kvl::Workbook book = kvl::Workbook::Open(file, kvl::CsvSeparator::FromFirstLine);
        const int active = book.activeSheet();
        const kvl::Sheet sheet = book.sheet(active);
        grid_.LoadSheet(sheet, [this](int p) { main_.SetProgress(p); });
        const QStringList names = book.sheetNames();
        CBX_foglio->clear();
        CBX_foglio->addItems(names);
        // The sheet on show is the one named, so that choosing another reads it.
        CBX_foglio->setCurrentIndex(active);
        // With a single sheet there is nothing to choose, so the list appears from two sheets on.
        showSheetChoice(names.size() >= 2);
        workbook_ = std::move(book);
        SizeColumns();
        LoadColumnChoices();
    } catch (const kvl::Error& e) {
        // The bar is completed on failure too; otherwise it would stand half filled behind the
        // error box and afterwards.
        main_.SetProgress(100);
        dialogs_.error(e.message());
        return false;
    }
    main_.SetProgress(100);
    return true;
}

void TFormImportaNomi::ChangeSheet(const QString& name) {
    // No workbook is held before the first load or after a finished import, so there is no sheet
    // to read.
    if (!workbook_)
        return;
    try {
        WaitCursor wait;
        grid_.LoadSheet(workbook_->sheet(name), [this](int p) { main_.SetProgress(p); });
    } catch (const kvl::Error& e) {
        main_.SetProgress(100);
        dialogs_.error(e.message());
        return;
    }
    main_.SetProgress(100);
    // On a read error the method has already returned, so choices, widths and row count change
    // only with a sheet that was read.
    LoadColumnChoices();
    SizeColumns();
    showRowCount();
}

// Data columns fit their content but are at least 120 wide: one of 80 becomes 120, one of 200
// stays. Column 0 is set after the automatic sizing, which would override it. With a font height
// of 16, data rows are 22 high and the mapping row 30.
void TFormImportaNomi::SizeColumns() {
    STG_nomi->resizeColumnsToContents();
    STG_nomi->setColumnWidth(0, NumberColumnWidth);
    for (int c = 1; c < grid_.columnCount(); ++c)
        if (STG_nomi->columnWidth(c) < MinimumColumnWidth)
            STG_nomi->setColumnWidth(c, MinimumColumnWidth);
    const int rowHeight = STG_nomi->fontMetrics().height() + 6;
    STG_nomi->verticalHeader()->setDefaultSectionSize(rowHeight);
    STG_nomi->setRowHeight(0, rowHeight + MappingRowExtra);
}

// The registry key is derived from dataB_ alone, not from the file or sheet, so the same saved
// choices are applied to whichever sheet is loaded.
void TFormImportaNomi::LoadColumnChoices() {
    kvl::Registry key(ImportMappingKey(dataB_));
    grid_.SetChoices(ReadColumnChoices(key));
    // Uses the default height that SizeColumns sets. LoadFile calls that method first; ChangeSheet
    // calls it afterwards, and it then sets row 0 again.
    STG_nomi->setRowHeight(0, STG_nomi->verticalHeader()->defaultSectionSize() + MappingRowExtra);
}

void TFormImportaNomi::SaveColumnChoices() {
    // An empty grid has no choices worth keeping, and writing it would replace the saved ones.
    if (grid_.DataRows() == 0)
        return;
    kvl::Registry key(ImportMappingKey(dataB_));
    QStringList choices = grid_.Choices();
    // Pads the list so that every data column has an entry: three choices for five columns gain
    // two empty ones, which mean no field.
    while (choices.size() < grid_.DataColumns())
        choices << QString();
    // A failed write is logged with its error text and goes no further, so the import still runs
    // with the choices in the grid.
    if (!WriteColumnChoices(key, choices) && !key.lastError().isEmpty())
        dataB_.LogError(0, key.lastError(), false, qtTrId("importaNomi.IDS01"));
}

// Gives true only when the reset is done, and the caller imports nothing otherwise. The inner
// block ends the wait cursor before a message can appear.
bool TFormImportaNomi::resetDatabase() {
    ResetOutcome out;
    {
        WaitCursor wait;
        out = ResetBeforeImport(dataB_, CHB_azzeraNomi->isChecked());
    }
    //% "Error:"
    const QString heading = qtTrId("importaNomi.IDS01");
    switch (out.kind) {
    case ResetOutcome::Kind::Done:
        return true;
    case ResetOutcome::Kind::Locked:
        // The technical error goes to the message log, while the operator is told what to do about
        // the lock.
        dataB_.messageLog().add(out.error);
        //% "Operation failed!\nClose all open programs and try again."
        dataB_.LogError(0, qtTrId("importaNomi.IDS_chiudi"), true, heading);
        return false;
    case ResetOutcome::Kind::Failed:
        dataB_.LogError(0, out.error, true, heading);
        return false;
    }
    return false;
}

// Returns the number of competitors added, or -1 when no name column is marked. Rows that fail on
// their own do not make the result negative: they are reported here and the others still count.
int TFormImportaNomi::ImportRows() {
    SaveColumnChoices();
    NomiImportResult result;
    {
        WaitCursor wait;
        // The qualified name calls the free function; the plain one would find this member.
        result = kvlmanager::ImportRows(dataB_.database(), grid_.Choices(), grid_.Rows(),
                                        MappingList, [this](int p) { main_.SetProgress(p); });
    }
    main_.SetProgress(100);
    if (result.added < 0) {
        //% "The columns \"Name\" or \"Last name\" are required!"
        dialogs_.error(qtTrId("importaNomi.msgErrColonne"));
        return -1;
    }
    if (!result.failures.isEmpty()) {
        //% "%1 rows were not imported:"
        QStringList lines = {qtTrId("importaNomi.rowsFailed").arg(result.failures.size())};
        // Each failure is logged and also becomes a line of one common warning, so two failed rows
        // give a single box with a heading and two lines. Name and error are filled in by one arg
        // call, so a percent sign with a digit inside a name is not taken for a placeholder.
        for (const auto& f : result.failures) {
            //% "row %1 (%2): %3"
            const QString line = qtTrId("importaNomi.rowFailed").arg(f.row).arg(f.name, f.error);
            dataB_.LogError(0, line, false, qtTrId("importaNomi.IDS01"));
            lines << line;
        }
        dialogs_.warn(lines.join(QLatin1Char('\n')));
    }
    return result.added;
}

// With the reset ticked the order matters: the column check, the question, the reset and then the
// import, each step stopping the rest if it fails. Without the reset, ImportRows finds a missing
// name column by itself and nothing is lost.
void TFormImportaNomi::ACT_importaExecute() {
    if (CHB_azzera->isChecked()) {
        // A file that cannot be imported must not cost the races.
        if (!HasNameColumn(FindImportColumns(grid_.Choices(), MappingList))) {
            dialogs_.error(qtTrId("importaNomi.msgErrColonne"));
            return;
        }
        //% "Do you confirm the reset of all races?"
        if (!dialogs_.askYesNo(qtTrId("importaNomi.IDSvuota")))
            return;
        if (!resetDatabase())
            return;
    }
    const int added = ImportRows();
    // The grid stays loaded, so the operator can mark the missing column and import again without
    // opening the file anew.
    if (added < 0)
        return;
    if (added > 0)
        //% "Included %1 drivers."
        dialogs_.inform(qtTrId("importaNomi.msgInseriti").arg(added));
    else
        //% "No new name has been added!"
        dialogs_.inform(qtTrId("importaNomi.noNew"));
    // The page is emptied even when no name was new or some rows failed, and the import is
    // disabled, so a second click cannot send the same rows again. Importing more means opening a
    // file first.
    ACT_importa->setEnabled(false);
    showSheetChoice(false);
    grid_.Clear();
    workbook_.reset();
    showRowCount();
}

} // namespace kvlmanager
