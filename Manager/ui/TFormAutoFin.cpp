/*
 * Gathers the choices for building finals and passes them to CreateFinals() in one FinalsInput.
 * Execute() stores the qualifying heats before the dialog opens, FormShow() reloads the heats
 * offered as a parameter source, and Button1Click() combines both with the grid, the distribution
 * and the split value. The grid has one fixed row per final, so a row's index says which final it
 * is. HeatList and the drop-down are filled together and must keep the same order, since the
 * chosen position looks up the heat's id.
 */
#include "TFormAutoFin.h"

#include "Manager/data/TDataB.h"
#include "Manager/ui/GridCellEditors.h"
#include "Manager/ui/TGridView.h"

#include "Common/util/Error.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace kvlmanager {

namespace {

constexpr int CellLimit = 30;

// Indexes count from 0, so 0 is final A and 8 is final I; the default branch also catches every
// other value outside 0 to 7. Each id stands as a literal so that the translation tools can find
// it.
QString finalText(int f) {
    switch (f) {
    case 0:
        //% "Final A"
        return qtTrId("autofin.IDS_finA");
    case 1:
        //% "Final B"
        return qtTrId("autofin.IDS_finB");
    case 2:
        //% "Final C"
        return qtTrId("autofin.IDS_finC");
    case 3:
        //% "Final D"
        return qtTrId("autofin.IDS_finD");
    case 4:
        //% "Final E"
        return qtTrId("autofin.IDS_finE");
    case 5:
        //% "Final F"
        return qtTrId("autofin.IDS_finF");
    case 6:
        //% "Final G"
        return qtTrId("autofin.IDS_finG");
    case 7:
        //% "Final H"
        return qtTrId("autofin.IDS_finH");
    default:
        //% "Final I"
        return qtTrId("autofin.IDS_finI");
    }
}

QFont boldFont(QFont f, bool bold) {
    f.setBold(bold);
    return f;
}

} // namespace

TFormAutoFin::TFormAutoFin(TDataB& dataB, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dataB_(dataB), dialogs_(PageDialogs::Standard(this)) {
    setObjectName(QStringLiteral("FormAutoFin"));
    setFixedSize(520, 470);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* param = new QHBoxLayout();
    LAB_param = new QLabel(this);
    LAB_param->setObjectName(QStringLiteral("LAB_param"));
    CBX_paramGara = new QComboBox(this);
    CBX_paramGara->setObjectName(QStringLiteral("CBX_paramGara"));
    param->addWidget(LAB_param);
    param->addWidget(CBX_paramGara, 1);
    layout->addLayout(param);

    auto* kind = new QHBoxLayout();
    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setFont(boldFont(RadioGroup1->font(), true));
    auto* radios = new QHBoxLayout(RadioGroup1);
    RAB_normale = new QRadioButton(RadioGroup1);
    RAB_normale->setObjectName(QStringLiteral("RAB_normale"));
    RAB_split = new QRadioButton(RadioGroup1);
    RAB_split->setObjectName(QStringLiteral("RAB_split"));
    RAB_cross = new QRadioButton(RadioGroup1);
    RAB_cross->setObjectName(QStringLiteral("RAB_cross"));
    for (QRadioButton* b : {RAB_normale, RAB_split, RAB_cross}) {
        // A child takes its font from the group box, whose title is bold, so the buttons are set
        // back to normal weight.
        b->setFont(boldFont(b->font(), false));
        radios->addWidget(b);
    }
    // Checked before the signals are connected, so the constructor calls RadioGroup1Click() itself
    // at the end to hide the split fields.
    RAB_normale->setChecked(true);
    kind->addWidget(RadioGroup1, 1);

    auto* split = new QVBoxLayout();
    LAB_split = new QLabel(this);
    LAB_split->setObjectName(QStringLiteral("LAB_split"));
    EDI_split = new QSpinBox(this);
    EDI_split->setObjectName(QStringLiteral("EDI_split"));
    EDI_split->setRange(1, 9);
    EDI_split->setValue(1);
    split->addStretch(1);
    split->addWidget(LAB_split);
    split->addWidget(EDI_split);
    kind->addLayout(split);
    layout->addLayout(kind);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(boldFont(Label1->font(), true));
    layout->addWidget(Label1);

    // Every cell gets an item here, which Rows() and retranslate() rely on when they use item()
    // without a null check. The driver count starts empty and reads as 0, the run count starts at
    // 1.
    model_ = new QStandardItemModel(FinalsCount, ColumnCount, this);
    for (int f = 0; f < FinalsCount; ++f) {
        auto* tipo = new QStandardItem(finalText(f));
        tipo->setEditable(false);
        tipo->setTextAlignment(Qt::AlignCenter);
        model_->setItem(f, colTipo, tipo);
        model_->setItem(f, colPiloti, new QStandardItem());
        model_->setItem(f, colProve, new QStandardItem(QStringLiteral("1")));
        model_->setItem(f, colNome, new QStandardItem(finalText(f)));
    }
    // Nine fixed rows: the grid's keys that add or delete rows are not connected.
    STG_finali = new TGridView(this);
    STG_finali->setObjectName(QStringLiteral("STG_finali"));
    STG_finali->setModel(model_);
    STG_finali->setSelectionBehavior(QAbstractItemView::SelectItems);
    STG_finali->verticalHeader()->hide();
    STG_finali->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    auto* editors = new GridCellEditors(STG_finali);
    editors->SetSpin(colPiloti, 0, 999);
    editors->SetSpin(colProve, 0, 99);
    editors->SetText(colNome, CellLimit);
    STG_finali->setItemDelegate(editors);
    layout->addWidget(STG_finali, 1);

    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(Button1, 0, Qt::AlignRight);

    // One change of choice toggles two buttons, so the slot runs twice; it only reads the checked
    // state, and the last call sees the final one.
    connect(RAB_normale, &QRadioButton::toggled, this, &TFormAutoFin::RadioGroup1Click);
    connect(RAB_split, &QRadioButton::toggled, this, &TFormAutoFin::RadioGroup1Click);
    connect(RAB_cross, &QRadioButton::toggled, this, &TFormAutoFin::RadioGroup1Click);
    connect(Button1, &QPushButton::clicked, this, &TFormAutoFin::Button1Click);
    retranslate();
    RadioGroup1Click();
}

void TFormAutoFin::retranslate() {
    //% "Automatic final creation"
    setWindowTitle(qtTrId("autofin.caption"));
    //% "Copy race parameters from:"
    LAB_param->setText(qtTrId("autofin.LAB_param"));
    //% "Subdivision type"
    RadioGroup1->setTitle(qtTrId("autofin.RadioGroup1"));
    //% "normal"
    RAB_normale->setText(qtTrId("autofin.normale"));
    //% "split"
    RAB_split->setText(qtTrId("autofin.split"));
    //% "cross"
    RAB_cross->setText(qtTrId("autofin.cross"));
    //% "Every how many"
    LAB_split->setText(qtTrId("autofin.LAB_split"));
    //% "Number of drivers for the subdivision every X finals"
    EDI_split->setToolTip(qtTrId("autofin.EDI_split.hint"));
    //% "Data for subdivision"
    Label1->setText(qtTrId("autofin.Label1"));
    //% "Create"
    Button1->setText(qtTrId("autofin.Button1"));
    model_->setHorizontalHeaderLabels({
        //% "Type"
        qtTrId("autofin.colTipo"),
        //% "N. drivers"
        qtTrId("autofin.colPiloti"),
        //% "N. run"
        qtTrId("autofin.colProve"),
        //% "Name"
        qtTrId("autofin.colNome"),
    });
    // The type cells follow the language. The name cells keep their text, which the user may have
    // edited and which goes into the finals.
    for (int f = 0; f < FinalsCount; ++f)
        model_->item(f, colTipo)->setText(finalText(f));
    FitHeaderSections(STG_finali->horizontalHeader());
}

void TFormAutoFin::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(e);
}

void TFormAutoFin::Execute(const QList<TDatiBatt>& qualifyingHeats) {
    // Set before exec(), which returns only when the dialog closes; Button1Click() reads the list
    // meanwhile.
    QualifyingHeats = qualifyingHeats;
    exec();
}

void TFormAutoFin::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TFormAutoFin::FormShow() {
    //% "Normal creation with the drivers inserted in sequence in the races "
    //% "with n. of valid drivers"
    RAB_normale->setToolTip(qtTrId("autofin.IDS03"));
    //% "Split creation of the drivers where the first goes to the final A, the second to "
    //% "the final B and so on up to the number of \"every how many\""
    RAB_split->setToolTip(qtTrId("autofin.IDS04"));
    // Both lists are emptied together, so after a failed read the drop-down is empty and
    // Button1Click() stops at its selection check.
    HeatList.clear();
    CBX_paramGara->clear();
    try {
        HeatList = HeatNameList(dataB_.database());
    } catch (const kvl::Error& e) {
        dataB_.LogError(0, e.message(), true, windowTitle());
    }
    for (const auto& heat : HeatList)
        CBX_paramGara->addItem(heat.first);
    // Adding the first item to an empty combo box selects it; -1 undoes that, so the parameter
    // heat has to be chosen anew at each opening.
    CBX_paramGara->setCurrentIndex(-1);
}

void TFormAutoFin::RadioGroup1Click() {
    const bool split = RAB_split->isChecked();
    // Hiding the field does not reset it: its value stays and is passed on with the other
    // distributions too.
    EDI_split->setVisible(split);
    LAB_split->setVisible(split);
}

FinalsKind TFormAutoFin::Distribution() const {
    if (RAB_split->isChecked())
        return FinalsKind::Split;
    if (RAB_cross->isChecked())
        return FinalsKind::Cross;
    // Normal is what remains when neither of the other two is checked.
    return FinalsKind::Normal;
}

FinalRows TFormAutoFin::Rows() const {
    FinalRows rows;
    for (int f = 0; f < FinalsCount; ++f) {
        // Empty or non-numeric text gives 0, for instance a driver count that was never filled in.
        rows[f].nPiloti = model_->item(f, colPiloti)->text().toInt();
        rows[f].nProve = model_->item(f, colProve)->text().toInt();
        rows[f].nome = model_->item(f, colNome)->text();
    }
    return rows;
}

void TFormAutoFin::Button1Click() {
    STG_finali->CloseEditor();
    const int index = CBX_paramGara->currentIndex();
    // No choice gives -1. The upper bound keeps the lookup in HeatList within its range.
    if (index < 0 || index >= HeatList.size()) {
        //% "Select a race for the parameters!"
        dialogs_.warn(qtTrId("autofin.IDS02"));
        return;
    }
    FinalsInput in;
    // The order of picking is kept. as_const keeps the loop from detaching the shared list.
    for (const TDatiBatt& heat : std::as_const(QualifyingHeats))
        in.qualifying << heat.idBatt;
    in.templateId = HeatList[index].second;
    in.rows = Rows();
    in.kind = Distribution();
    in.split = EDI_split->value();
    in.dnxAtBottom = dataB_.settings().dnxAtBottom;
    in.copyHeat = copyHeat_;
    // The first picked heat decides the group, 0 standing for an empty list. It is set before the
    // question, so a No leaves it changed too.
    FinalsGroup = QualifyingHeats.isEmpty() ? 0 : QualifyingHeats.first().idGruppo;

    //% "Races beyond 4 are not used!\nContinue?"
    const QString beyondFour = qtTrId("autofin.IDS06");
    //% "Confirm the automatic creation of the finals?"
    const QString confirm = qtTrId("autofin.IDS01");
    // Cross with more heats than CrossHeats asks a different question instead of a second one; a
    // Yes goes on with the full list in in.qualifying.
    const bool tooMany = in.kind == FinalsKind::Cross && in.qualifying.size() > CrossHeats;
    if (!dialogs_.askYesNo(tooMany ? beyondFour : confirm))
        return;
    FinalsOutcome out;
    try {
        out = CreateFinals(dataB_.database(), in);
    } catch (const kvl::Error& e) {
        // What was written before the failure stays; the dialog stays open.
        dataB_.LogError(0, e.message(), false, windowTitle());
        dialogs_.error(e.message());
        return;
    }
    // Drivers left over are no failure: the call has succeeded, the warning comes on top and the
    // dialog still closes.
    if (!out.allPlaced)
        //% "Not all drivers were included in the final!"
        dialogs_.warn(qtTrId("autofin.IDS05"));
    accept();
}

} // namespace kvlmanager
