/*
 * Collects the rows for automatic heat creation in a grid and hands them to the creation function
 * in the data layer. Each opening rereads HeatList, which fills the copy column's drop-down and
 * goes along with the rows; the field and value lists are queried when a cell asks for them.
 * Button1Click() drives the creation: it checks the rows, asks, calls CreateHeats() and reports
 * its count together with lastFailures_, which that call fills. Rows live in model_ as text and
 * turn into AutoHeatRow only in rowAt().
 */
#include "TFormAutoBat.h"

#include "Manager/data/TDataB.h"
#include "Manager/ui/GridCellEditors.h"
#include "Manager/ui/TGridView.h"

#include "Common/util/Error.h"

#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace kvlmanager {

namespace {

constexpr int StartRows = 2;
constexpr int CellLimit = 30;

QString heatName() {
    //% "Heat"
    return qtTrId("autobat.IDS_batt");
}

// A cell without an item reads as empty text, so callers need no null check.
QString cellText(const QStandardItemModel* m, int row, int column) {
    const QStandardItem* item = m->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

TFormAutoBat::TFormAutoBat(TDataB& dataB, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dataB_(dataB), dialogs_(PageDialogs::Standard(this)),
      random_(SeededRandomIndex(quint64(QDateTime::currentMSecsSinceEpoch()))) {
    setObjectName(QStringLiteral("FormAutoBat"));
    setFixedSize(860, 300);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    layout->addWidget(Label1);

    model_ = new QStandardItemModel(0, ColumnCount, this);
    STG = new TGridView(this);
    STG->setObjectName(QStringLiteral("STG"));
    STG->setModel(model_);
    STG->setSelectionBehavior(QAbstractItemView::SelectItems);
    STG->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (int c : {colTotale, colOgniQuanti, colProve})
        STG->horizontalHeader()->resizeSection(c, 70);
    auto* editors = new GridCellEditors(STG);
    editors->SetList(colCampo, [this](int row) { return STGGetEditorProp(row, colCampo); });
    editors->SetList(colValore, [this](int row) { return STGGetEditorProp(row, colValore); });
    editors->SetSpin(colOgniQuanti, 0, 99);
    editors->SetSpin(colProve, 0, 9);
    editors->SetList(colCopia, [this](int row) { return STGGetEditorProp(row, colCopia); });
    editors->SetText(colNome, CellLimit);
    // The count depends on the field and the value, and the value is chosen last, since its list
    // is built from the field.
    editors->SetListChosen([this](int row, int column) {
        if (column == colValore)
            STGComboChange(row);
    });
    STG->setItemDelegate(editors);
    layout->addWidget(STG, 1);

    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(Button1, 0, Qt::AlignRight);

    connect(STG, &TGridView::appendRequested, this, &TFormAutoBat::STGAutoAddRow);
    connect(STG, &TGridView::deleteRequested, this, &TFormAutoBat::STGDeleteRow);
    connect(Button1, &QPushButton::clicked, this, &TFormAutoBat::Button1Click);

    // FormCreate: the rows present at start are named after the heats.
    for (int r = 0; r < StartRows; ++r)
        appendRow(heatName());
    retranslate();
}

// Also called by the constructor. Names already in the rows stay as they are, since they are data
// that goes into the heats.
void TFormAutoBat::retranslate() {
    //% "Automatic creation of heats"
    setWindowTitle(qtTrId("autobat.caption"));
    //% "Data for subdivision"
    Label1->setText(qtTrId("autobat.Label1"));
    //% "Down arrow to add\nCtrl-Del to delete"
    STG->setToolTip(qtTrId("autobat.hint"));
    //% "Create"
    Button1->setText(qtTrId("autobat.Button1"));
    // The labels go by position and must keep the order of the Column enum.
    model_->setHorizontalHeaderLabels({
        //% "Field"
        qtTrId("autobat.colCampo"),
        //% "Value"
        qtTrId("autobat.colValore"),
        //% "Count"
        qtTrId("autobat.colTotale"),
        //% "Every many"
        qtTrId("autobat.colOgniQuanti"),
        //% "Run n."
        qtTrId("autobat.colProve"),
        //% "Copy race parameters"
        qtTrId("autobat.colCopia"),
        //% "Name"
        qtTrId("autobat.colNome"),
    });
    FitHeaderSections(STG->horizontalHeader());
}

void TFormAutoBat::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(e);
}

void TFormAutoBat::Execute() {
    exec();
}

void TFormAutoBat::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TFormAutoBat::FormShow() {
    // Emptied first, so a failed read leaves no heats of an earlier opening in the copy list.
    HeatList.clear();
    try {
        HeatList = HeatNameList(dataB_.database());
    } catch (const kvl::Error& e) {
        dataB_.LogError(0, e.message(), true, windowTitle());
    }
    STG->setFocus();
}

// A database error is logged and the entries gathered so far are returned, so the drop-down may be
// short or empty.
QStringList TFormAutoBat::STGGetEditorProp(int row, int column) const {
    QStringList items;
    try {
        const QSqlDatabase db = dataB_.database();
        if (column == colCampo) {
            for (const QString& caption : dataB_.nomiFieldList)
                for (const auto& [cap, col] : dataB_.nomiCaptions)
                    if (cap == caption) {
                        // A field is offered only when NomiColumn() gives a column for it in this
                        // database, and under the user's caption. CaptionToField() turns that
                        // caption back into the field when the row is used.
                        if (!NomiColumn(db, col).isEmpty())
                            items << dataB_.UserFieldCaption(caption);
                        break;
                    }
        } else if (column == colValore) {
            const QString campo = cellText(model_, row, colCampo);
            if (!campo.isEmpty())
                items = NomiValues(db, dataB_.CaptionToField(campo));
        } else if (column == colCopia) {
            for (const auto& heat : HeatList)
                items << heat.first;
        }
    } catch (const kvl::Error& e) {
        dataB_.LogError(0, e.message(), true, windowTitle());
    }
    return items;
}

void TFormAutoBat::STGComboChange(int row) {
    try {
        const int count =
            CountNomi(dataB_.database(), dataB_.CaptionToField(cellText(model_, row, colCampo)),
                      cellText(model_, row, colValore));
        model_->setItem(row, colTotale, new QStandardItem(QString::number(count)));
    } catch (const kvl::Error& e) {
        model_->setItem(row, colTotale, new QStandardItem(QString()));
        dataB_.LogError(0, e.message(), true, windowTitle());
    }
    // setItem() replaced the cell with a new item, which is editable by default, so the count has
    // to be locked again.
    if (QStandardItem* item = model_->item(row, colTotale))
        item->setEditable(false);
}

// Every cell gets an item at once, the count cell locked from the start. The model's appendRow()
// takes ownership of the items.
void TFormAutoBat::appendRow(const QString& nome) {
    QList<QStandardItem*> items;
    for (int c = 0; c < ColumnCount; ++c) {
        auto* item = new QStandardItem();
        item->setEditable(c != colTotale);
        items << item;
    }
    items[colNome]->setText(nome);
    model_->appendRow(items);
}

void TFormAutoBat::STGAutoAddRow() {
    const int row = model_->rowCount();
    appendRow(row > 0 ? cellText(model_, row - 1, colNome) : heatName());
    const int column = STG->currentIndex().isValid() ? STG->currentIndex().column() : 0;
    // The old row count is the index of the new row: with two rows, 0 and 1, the new one is 2. The
    // cursor moves there in the same column.
    STG->setCurrentIndex(model_->index(row, column));
}

void TFormAutoBat::STGDeleteRow() {
    // STGCanDeleteRow: one row always stays.
    if (model_->rowCount() <= 1)
        return;
    const int row = STG->CurrentRow();
    if (row < 0)
        return;
    model_->removeRow(row);
}

// toInt() gives 0 for an empty or non-numeric cell. The count column is left out, being for
// display.
AutoHeatRow TFormAutoBat::rowAt(int row) const {
    AutoHeatRow r;
    r.campo = cellText(model_, row, colCampo);
    r.valore = cellText(model_, row, colValore);
    r.ogniQuanti = cellText(model_, row, colOgniQuanti).toInt();
    r.prove = cellText(model_, row, colProve).toInt();
    r.copia = cellText(model_, row, colCopia);
    r.nome = cellText(model_, row, colNome);
    return r;
}

// Failures come in two ways: a row that failed is listed in the outcome beside the created count,
// while an exception ends the whole call with 0. Both end up in lastFailures_, emptied first so
// that it speaks of this call alone.
int TFormAutoBat::CreateHeats() {
    AutoHeatsInput in;
    for (int r = 0; r < model_->rowCount(); ++r)
        in.rows << rowAt(r);
    in.heatList = HeatList;
    in.captionToField = [this](const QString& caption) { return dataB_.CaptionToField(caption); };
    in.randomIndex = random_;
    in.copyHeat = copyHeat_;
    lastFailures_.clear();
    try {
        // The namespace is needed: a plain CreateHeats would find this member function.
        const AutoHeatsOutcome out = kvlmanager::CreateHeats(dataB_.database(), in);
        for (const AutoHeatsFailure& f : out.failures) {
            //% "Row %1: %2"
            const QString line = qtTrId("autobat.failedRow").arg(f.row).arg(f.error);
            dataB_.LogError(0, line, false, windowTitle());
            lastFailures_ << line;
        }
        return out.created;
    } catch (const kvl::Error& e) {
        // The database could not be opened: nothing was written.
        dataB_.LogError(0, e.message(), false, windowTitle());
        lastFailures_ << e.message();
        return 0;
    }
}

void TFormAutoBat::Button1Click() {
    STG->CloseEditor();
    bool allSet = true;
    // An incomplete row only changes the question; a yes goes on with all rows.
    for (int r = 0; r < model_->rowCount(); ++r)
        if (ClassifyRow(rowAt(r)) == RowKind::Incomplete)
            allSet = false;
    //% "Confirm the automatic creation of the heats?"
    const QString confirm = qtTrId("autobat.IDS01");
    //% "Not all lines have the parameters set correctly!\nDo you confirm the creation anyway?"
    const QString incomplete = qtTrId("autobat.IDS03");
    if (!dialogs_.askYesNo(allSet ? confirm : incomplete))
        return;
    const int created = CreateHeats();
    //% "%1 heat created!"
    QString text = qtTrId("autobat.IDS02").arg(created);
    if (!lastFailures_.isEmpty())
        text += QStringLiteral("\n\n") + lastFailures_.join(u'\n');
    // The dialog closes even after failures, so they are part of the message shown before.
    dialogs_.inform(text);
    accept();
}

} // namespace kvlmanager
