/*
 * Shows and edits the corrections of one competitor in one heat, in a modal dialog that is filled
 * again each time it is shown. Execute stores the heat and the competitor in the editor and opens
 * the dialog; the show event then has the editor load its data and copies it into the drop-down
 * and the grid. The buttons run methods of the editor, which holds the data and asks its questions
 * through callbacks, and a true result refills the grid. On closing, the editor's changed flag
 * alone decides between Accepted and Rejected.
 */
#include "TFormPenalita.h"

#include "Common/util/Translation.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace kvlmanager {

namespace {

constexpr int kCorrectionWidth = 90;
constexpr int kPredefLines = 16;
// The order must match the header labels in retranslate and the texts array in FillCorrections.
enum Column { colProg, colCorrezione, colNota, colIdx, ColumnCount };

} // namespace

// The two callbacks read the dialogs member when they are called, not now. So it may be filled at
// the end of this constructor, and boxes put in later are used as well.
TFormPenalita::TFormPenalita(DatabaseSource db, CorrectionDialog& gt, QWidget* parent)
    : QDialog(parent), editor(std::move(db), gt,
                              {[this](const QString& text) { return dialogs.askYesNo(text); },
                               [this](const QString& text) { dialogs.warn(text); }}) {
    setObjectName(QStringLiteral("FormPenalita"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    resize(980, 380);

    ACT_penalita = new QAction(this);
    ACT_punti = new QAction(this);
    ACT_meglio = new QAction(this);
    ACT_posiz = new QAction(this);
    ACT_rimuovi = new QAction(this);
    ACT_penalita->setObjectName(QStringLiteral("ACT_penalita"));
    ACT_punti->setObjectName(QStringLiteral("ACT_punti"));
    ACT_meglio->setObjectName(QStringLiteral("ACT_meglio"));
    ACT_posiz->setObjectName(QStringLiteral("ACT_posiz"));
    ACT_rimuovi->setObjectName(QStringLiteral("ACT_rimuovi"));

    ToolBar3 = new QToolBar(this);
    ToolBar3->setObjectName(QStringLiteral("ToolBar3"));
    ToolBar3->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar3->addAction(ACT_penalita);
    ToolBar3->addAction(ACT_punti);
    ToolBar3->addAction(ACT_meglio);
    ToolBar3->addAction(ACT_posiz);
    ToolBar3->addSeparator();
    ToolBar3->addAction(ACT_rimuovi);
    ToolBar3->addSeparator();
    CHB_tutte = new QCheckBox(ToolBar3);
    CHB_tutte->setObjectName(QStringLiteral("CHB_tutte"));
    ToolBar3->addWidget(CHB_tutte);

    LAB_predef = new QLabel(this);
    CBX_predef = new QComboBox(this);
    CBX_predef->setObjectName(QStringLiteral("CBX_predef"));
    CBX_predef->setMaxVisibleItems(kPredefLines);
    CBX_predef->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    LAB_predef->setBuddy(CBX_predef);

    STG_pena = new QTableWidget(0, ColumnCount, this);
    STG_pena->setObjectName(QStringLiteral("STG_pena"));
    STG_pena->setSelectionBehavior(QAbstractItemView::SelectRows);
    STG_pena->setSelectionMode(QAbstractItemView::SingleSelection);
    STG_pena->setEditTriggers(QAbstractItemView::NoEditTriggers);
    STG_pena->setWordWrap(true);
    STG_pena->verticalHeader()->hide();
    // The hidden column carries the key of each correction; the delete action reads it back from
    // the current row.
    STG_pena->setColumnHidden(colIdx, true);
    STG_pena->setColumnWidth(colCorrezione, kCorrectionWidth);
    STG_pena->horizontalHeader()->setSectionResizeMode(colNota, QHeaderView::Stretch);
    STG_pena->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu = new QMenu(this);
    PopupMenu->addActions({ACT_penalita, ACT_punti, ACT_meglio, ACT_posiz, ACT_rimuovi});
    // In a scroll area this signal gives the position relative to the viewport, so the viewport,
    // not the table, must map it to the screen.
    connect(STG_pena, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(STG_pena->viewport()->mapToGlobal(at)); });

    auto* predef = new QHBoxLayout;
    predef->addWidget(LAB_predef);
    predef->addWidget(CBX_predef, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar3);
    layout->addLayout(predef);
    layout->addWidget(STG_pena, 1);

    connect(ACT_penalita, &QAction::triggered, this,
            [this] { run(&PenaltyEditor::ACT_penalitaExecute); });
    connect(ACT_punti, &QAction::triggered, this,
            [this] { run(&PenaltyEditor::ACT_puntiExecute); });
    connect(ACT_meglio, &QAction::triggered, this,
            [this] { run(&PenaltyEditor::ACT_meglioExecute); });
    connect(ACT_posiz, &QAction::triggered, this,
            [this] { run(&PenaltyEditor::ACT_posizExecute); });
    // Deletion needs the key of the current row, so it does not go through run. With no row
    // selected currentRow is -1, idx stays null and nothing happens.
    connect(ACT_rimuovi, &QAction::triggered, this, [this] {
        const int row = STG_pena->currentRow();
        const QTableWidgetItem* idx = row >= 0 ? STG_pena->item(row, colIdx) : nullptr;
        if (idx && editor.ACT_rimuoviExecute(idx->text()))
            FillCorrections();
    });
    // The editor rebuilds its list with the new filter first; the grid only copies what the editor
    // holds.
    connect(CHB_tutte, &QCheckBox::toggled, this, [this](bool checked) {
        editor.vediTutte = checked;
        editor.FillCorrections();
        FillCorrections();
    });
    connect(CBX_predef, &QComboBox::currentIndexChanged, this, &TFormPenalita::CBX_predefChange);

    dialogs = PageDialogs::Standard(this);
    retranslate();
}

TFormPenalita::~TFormPenalita() = default;

void TFormPenalita::retranslate() {
    //% "Penalty"
    setWindowTitle(qtTrId("penalita.caption"));
    STG_pena->setHorizontalHeaderLabels({QStringLiteral("Prog"),
                                         //% "Correction"
                                         qtTrId("penalita.colCorrezione"),
                                         //% "Note"
                                         qtTrId("penalita.colNota"), QStringLiteral("idx")});
    //% "Add penalty/correction"
    ACT_penalita->setText(qtTrId("penalita.ACT_penalita"));
    //% "Add penalty in points"
    ACT_punti->setText(qtTrId("penalita.ACT_punti"));
    //% "Add best time penalty"
    ACT_meglio->setText(qtTrId("penalita.ACT_meglio"));
    //% "Add position penalties"
    ACT_posiz->setText(qtTrId("penalita.ACT_posiz"));
    //% "Add penalties on the finish position"
    ACT_posiz->setToolTip(qtTrId("penalita.ACT_posizHint"));
    //% "Delete penalty/correction"
    ACT_rimuovi->setText(qtTrId("penalita.ACT_rimuovi"));
    //% "See all"
    CHB_tutte->setText(qtTrId("penalita.CHB_tutte"));
    //% "Default penalties"
    LAB_predef->setText(qtTrId("penalita.LAB_predef"));
    // While the dialog is open its title is the editor's caption for this competitor, so the
    // general title set above is replaced again after a change of language.
    if (isVisible())
        setWindowTitle(editor.caption());
}

void TFormPenalita::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// Both keys must be stored before exec, because the show event it causes loads the data for them.
// Returns Accepted or Rejected as chosen by done.
int TFormPenalita::Execute(const QString& idBatt, int idNome) {
    editor.idBatt = idBatt;
    editor.idNome = idNome;
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    return exec();
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored; they must not load the data again.
void TFormPenalita::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The state of the check box outlasts a closing of the dialog, so it is handed to the editor
// before the editor loads its list.
void TFormPenalita::FormShow() {
    editor.vediTutte = CHB_tutte->isChecked();
    editor.FormShow();
    {
        // Clearing and filling the box would otherwise call CBX_predefChange for passing states.
        // As that slot stays silent here, the tooltip is emptied by hand and the editor's predef
        // is not set; run sets it before each action.
        const QSignalBlocker block(CBX_predef);
        CBX_predef->clear();
        CBX_predef->addItems(editor.PredefItems());
        CBX_predef->setCurrentIndex(0);
        CBX_predef->setToolTip(QString());
    }
    setWindowTitle(editor.caption());
    FillCorrections();
}

void TFormPenalita::CBX_predefChange(int index) {
    // An emptied box reports index -1, which is taken as the first entry, 0.
    editor.predef = std::max(index, 0);
    CBX_predef->setToolTip(editor.PredefHint());
}

// Copies the editor's current rows into the grid and does not load them again. setItem deletes the
// item it replaces, so refilling the same cells leaks nothing.
void TFormPenalita::FillCorrections() {
    const auto& rows = editor.rows();
    STG_pena->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const PenaltyEditor::ListRow& row = rows[r];
        const QString texts[ColumnCount] = {QString::number(row.prog), row.correzione,
                                            row.nota.trimmed(), row.idx};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            STG_pena->setItem(r, c, item);
        }
    }
    // The heights depend on the wrapped notes, so this comes after all texts are in place.
    STG_pena->resizeRowsToContents();
    ToolBar3->setFocus();
}

// Common path of the four adding actions: the editor gets the entry shown in the box, then the
// action runs. Only a true result refills the grid; in both cases the toolbar ends up with the
// focus.
void TFormPenalita::run(bool (PenaltyEditor::*action)()) {
    editor.predef = std::max(CBX_predef->currentIndex(), 0);
    if ((editor.*action)())
        FillCorrections();
    else
        ToolBar3->setFocus();
}

void TFormPenalita::done(int result) {
    // Anything written makes the caller recalculate the heat, however the dialog was closed.
    (void)result;
    QDialog::done(editor.changed ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace kvlmanager
