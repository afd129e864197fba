/*
 * Edits the timing hardware settings held in setup_ and saves them on Ok. Each showing loads
 * setup_, and fill() copies it into the widgets while filling_ keeps the change handlers quiet.
 * Edits in the two grids and the receiver type go into setup_ at once, whereas the device boxes
 * and address fields are read by collect() just before Save(). The context menu actions call their
 * own Write methods without waiting for Ok. Questions to the user go through the function objects
 * in dialogs, and failures end in reportError().
 */
#include "TFormSetup.h"

#include "Time/console/ConsoleCore.h"
#include "Time/engine/TDataB.h"

#include "Common/util/Translation.h"

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvltime {

namespace {

// A cell edited with a list of choices; an editable one also takes free text.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    // The choices come as a function, not a list, so they are fetched anew whenever an editor
    // opens. A maxLength or popupWidth of 0 leaves the combo box at its default, and maxLength
    // counts only for an editable box.
    ChoiceDelegate(std::function<QStringList()> items, bool editable, int maxLength, int popupWidth,
                   QObject* parent)
        : QStyledItemDelegate(parent), items_(std::move(items)), editable_(editable),
          maxLength_(maxLength), popupWidth_(popupWidth) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->setEditable(editable_);
        // Free text goes into the cell alone; pressing Enter does not add it to the drop-down
        // list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(items_());
        if (editable_ && maxLength_ > 0)
            box->lineEdit()->setMaxLength(maxLength_);
        if (popupWidth_ > 0)
            box->view()->setMinimumWidth(popupWidth_);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // A text that is not among the choices gives index -1, which also empties an editable box.
        // The text is therefore written after the index, or a port typed by hand would be lost
        // when its cell is opened again.
        box->setCurrentIndex(box->findText(text));
        if (editable_)
            box->setEditText(text);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    std::function<QStringList()> items_;
    bool editable_;
    int maxLength_;
    int popupWidth_;
};

// The distance of a speed trap: metres, or "-" for none.
class DistanceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        // Up to six digits with up to three decimals, after either a point or a comma:
        // "123456,789" is accepted and "1234567" is not. An empty text also passes.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("-|\\d{0,6}([.,]\\d{0,3})?")), edit));
        return edit;
    }
};

// The flags are set from scratch, so a new cell has no check box and cannot be dragged; the Slave
// column adds its check flag afterwards. The table that receives the item by setItem() owns it.
QTableWidgetItem* Cell(const QString& text, bool editable, bool centred = false) {
    auto* item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    if (centred)
        item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// An index outside the list gives an empty text. This matches indexOf(), which returns -1 for a
// text it does not find, so an unset choice survives the way into the cell and back.
QString ChoiceText(const QStringList& choices, int index) {
    return index >= 0 && index < choices.size() ? choices[index] : QString();
}

} // namespace

TFormSetup::TFormSetup(ConsoleCore& core, QWidget* parent)
    : QDialog(parent), core_(core), setup_(core.records().setup) {
    setObjectName(QStringLiteral("FormSetup"));
    setModal(true);
    resize(980, 720);
    // Printer names are asked for once, when the form is built, and not at each showing.
    QStringList printers = QPrinterInfo::availablePrinterNames();
    setup_.SetPrinters(printers);

    // The dialogs are stored as function objects, so the methods that use them see just the
    // answer. An empty optional means Cancel, which differs from an accepted empty text.
    dialogs.x2Login =
        [this](const QString& user,
               const QString& password) -> std::optional<std::pair<QString, QString>> {
        QDialog d(this);
        d.setObjectName(QStringLiteral("MQD_x2"));
        //% "Credentials decoder"
        d.setWindowTitle(qtTrId("timedev.MQD_x2"));
        auto* form = new QFormLayout(&d);
        auto* u = new QLineEdit(user, &d);
        auto* p = new QLineEdit(password, &d);
        p->setEchoMode(QLineEdit::Password);
        //% "User:"
        form->addRow(qtTrId("timedev.x2User"), u);
        //% "Password:"
        form->addRow(qtTrId("timedev.x2Password"), p);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        // The fields are children of the local dialog, so their texts are copied out before it is
        // destroyed.
        return std::pair{u->text(), p->text()};
    };
    dialogs.number = [this](const QString& title, const QString& prompt, int value, int min,
                            int max) -> std::optional<int> {
        bool ok = false;
        // The preset is clamped so that the box opens on a permitted value: with limits of 1 and
        // 5, a preset of 0 opens as 1. This needs min to be no greater than max.
        const int v = QInputDialog::getInt(this, title, prompt, std::clamp(value, min, max), min,
                                           max, 1, &ok);
        return ok ? std::optional<int>(v) : std::nullopt;
    };
    dialogs.ioDefine = [this](const QString& text) -> std::optional<QString> {
        QDialog d(this);
        d.setObjectName(QStringLiteral("FormIO"));
        //% "IO Configuration"
        d.setWindowTitle(qtTrId("timedev.ioConfiguration"));
        auto* v = new QVBoxLayout(&d);
        //% "Board setting"
        v->addWidget(new QLabel(qtTrId("timedev.boardSetting"), &d));
        auto* edit = new QPlainTextEdit(text, &d);
        v->addWidget(edit);
        v->addWidget(new QLabel(QStringLiteral("IN=Addr,Qty\nOUT=Addr,Qty\n(HHC 8 way  In 32,8 - "
                                               "Out 16,8)"),
                                &d));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        v->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return edit->toPlainText();
    };
    dialogs.warning = [this](const QString& text) {
        QMessageBox::warning(this, windowTitle(), text);
    };

    // build() creates the widgets without most of their texts, so retranslate() must follow it. At
    // that point the receiver and distance cells do not exist yet; fill() makes them at the first
    // showing.
    build();
    retranslate();
    connect(&setup_, &TimingSetup::discoveryFailed, this, &TFormSetup::reportError);
}

TFormSetup::~TFormSetup() = default;

// Creates the widgets and their connections once. Values are left to fill(), except for the zone
// names, which are set at the end.
void TFormSetup::build() {
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    LAB_transponder = new QLabel(this);
    CBX_transponder = new QComboBox(this);
    CBX_transponder->setObjectName(QStringLiteral("CBX_transponder"));
    // Filled before currentIndexChanged is connected, because adding the first entry selects it
    // and would otherwise pass index 0 to SetFamilyIndex().
    for (const auto& t : TimingSetup::DecoderTypes())
        CBX_transponder->addItem(t.name);
    CBX_transponder->setContextMenuPolicy(Qt::ActionsContextMenu);
    ACT_x2 = new QAction(this);
    ACT_x2->setObjectName(QStringLiteral("ACT_x2"));
    CBX_transponder->addAction(ACT_x2);
    connect(ACT_x2, &QAction::triggered, this, &TFormSetup::x2Login);
    // The receiver type decides which columns of STG_deco are shown, so they are adjusted as soon
    // as the user picks another one. While fill() runs, the choice comes from setup_ and must not
    // be sent back to it.
    connect(CBX_transponder, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_)
            return;
        setup_.SetFamilyIndex(index);
        applyColumns();
    });
    top->addWidget(LAB_transponder);
    top->addWidget(CBX_transponder, 1);
    top->addStretch(2);
    layout->addLayout(top);

    auto* grids = new QHBoxLayout;
    STG_deco = new QTableWidget(TimingSetup::kLines, DecoColumns, this);
    STG_deco->setObjectName(QStringLiteral("STG_deco"));
    STG_deco->verticalHeader()->hide();
    STG_deco->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    STG_deco->setColumnWidth(dcReceiver, 80);
    STG_deco->horizontalHeader()->setStretchLastSection(true);
    STG_deco->setColumnWidth(dcPort, 180);
    STG_deco->setColumnWidth(dcSlave, 50);
    STG_deco->setColumnWidth(dcInput, 80);
    // The port column takes free text besides the listed ports, up to kPortTextMax characters. The
    // Start and Input columns accept listed choices alone, which lets the change handler turn
    // their text back into an index.
    STG_deco->setItemDelegateForColumn(
        dcPort, new ChoiceDelegate([this] { return setup_.portChoices(); }, true,
                                   TimingSetup::kPortTextMax, 280, STG_deco));
    STG_deco->setItemDelegateForColumn(
        dcStart, new ChoiceDelegate(&TimingSetup::StartChoices, false, 0, 0, STG_deco));
    STG_deco->setItemDelegateForColumn(
        dcInput, new ChoiceDelegate(&TimingSetup::InputChoices, false, 0, 80, STG_deco));
    // With every trigger on, a cell opens for editing as soon as it becomes current, without a
    // double click.
    STG_deco->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Copies one changed cell into the line of the same row. Rows and lines share their index, so
    // the table must not be sorted or have rows inserted.
    connect(STG_deco, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_)
            return;
        TimingSetup::Line& line = setup_.lines[size_t(item->row())];
        switch (item->column()) {
        case dcPort:
            line.port = item->text();
            break;
        case dcName:
            line.name = item->text();
            break;
        case dcSlave:
            // The state of the check box is the value here; the text of this cell stays empty.
            line.slave = item->checkState() == Qt::Checked;
            break;
        case dcStart:
            // SetStart() works on the whole setup with the row as an argument, so the full column
            // is redrawn from setup_ afterwards. A text that is not a choice arrives as -1.
            setup_.SetStart(item->row(), int(TimingSetup::StartChoices().indexOf(item->text())));
            showStartColumn();
            break;
        case dcInput:
            line.input = int(TimingSetup::InputChoices().indexOf(item->text()));
            break;
        default:
            break;
        }
    });
    grids->addWidget(STG_deco, 3);

    auto* antBox = new QVBoxLayout;
    LAB_ant = new QLabel(this);
    STG_ant = new QTableWidget(TimingSetup::kZones, AntColumns, this);
    STG_ant->setObjectName(QStringLiteral("STG_ant"));
    STG_ant->verticalHeader()->hide();
    STG_ant->setColumnWidth(acZone, 130);
    STG_ant->setColumnWidth(acReceivers, 140);
    STG_ant->horizontalHeader()->setStretchLastSection(true);
    STG_ant->setItemDelegateForColumn(acDistance, new DistanceDelegate(STG_ant));
    STG_ant->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Zones are matched to rows by index, as the lines are. The distance is stored as the value
    // parsed by DistanceValue(), while the receivers stay the text that was typed.
    connect(STG_ant, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_)
            return;
        TimingSetup::Zone& zone = setup_.zones[size_t(item->row())];
        if (item->column() == acReceivers)
            zone.receivers = item->text();
        else if (item->column() == acDistance)
            zone.distance = TimingSetup::DistanceValue(item->text());
    });
    antBox->addWidget(LAB_ant);
    antBox->addWidget(STG_ant);
    grids->addLayout(antBox, 2);
    layout->addLayout(grids, 1);

    auto* devices = new QGridLayout;
    LAB_vero = new QLabel(this);
    CBX_vero = new QComboBox(this);
    CBX_vero->setObjectName(QStringLiteral("CBX_vero"));
    CBX_vero->setPlaceholderText(QStringLiteral("-"));
    CBX_vero->setContextMenuPolicy(Qt::ActionsContextMenu);
    ACT_displayTest = new QAction(this);
    ACT_retransmissions = new QAction(this);
    ACT_baseId = new QAction(this);
    CBX_vero->addActions({ACT_displayTest, ACT_retransmissions, ACT_baseId});
    // The radio may be absent, and the test then does nothing.
    connect(ACT_displayTest, &QAction::triggered, this, [this] {
        if (core_.devices().radio())
            core_.devices().radio()->QueueTestLap();
    });
    connect(ACT_retransmissions, &QAction::triggered, this, &TFormSetup::retransmissions);
    connect(ACT_baseId, &QAction::triggered, this, &TFormSetup::baseId);

    LAB_scanner = new QLabel(this);
    CBX_scanner = new QComboBox(this);
    CBX_scanner->setObjectName(QStringLiteral("CBX_scanner"));
    CBX_scanner->setPlaceholderText(QStringLiteral("-"));
    ACT_txScan = new QAction(this);
    ACT_txScan->setCheckable(true);
    CBX_scanner->setContextMenuPolicy(Qt::ActionsContextMenu);
    CBX_scanner->addAction(ACT_txScan);
    // triggered comes from the user's click and not from setChecked(), so showing the stored state
    // in fill() does not write it again.
    connect(ACT_txScan, &QAction::triggered, this, [this](bool on) {
        QString error;
        if (!setup_.WriteTxScan(on, &error))
            reportError(error);
    });

    LAB_prnLinea = new QLabel(this);
    CBX_prnLinea = new QComboBox(this);
    CBX_prnLinea->setObjectName(QStringLiteral("CBX_prnLinea"));
    CBX_prnLinea->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The same action object sits in the scanner's menu too, so both menus show one tick and run
    // one handler.
    CBX_prnLinea->addAction(ACT_txScan);
    CBX_prnLinea->installEventFilter(this);

    LAB_addrServer = new QLabel(this);
    EDI_addrServer = new QLineEdit(this);
    EDI_addrServer->setObjectName(QStringLiteral("EDI_addrServer"));
    EDI_addrServer->setMaxLength(TimingSetup::kServerTextMax);

    LAB_addrIO = new QLabel(this);
    EDI_addrIO = new QLineEdit(this);
    EDI_addrIO->setObjectName(QStringLiteral("EDI_addrIO"));
    EDI_addrIO->setMaxLength(TimingSetup::kBoardTextMax);
    EDI_addrIO->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.:]{0,21}")), EDI_addrIO));
    EDI_addrIO->setContextMenuPolicy(Qt::ActionsContextMenu);
    ACT_ioDefine = new QAction(this);
    EDI_addrIO->addAction(ACT_ioDefine);
    connect(ACT_ioDefine, &QAction::triggered, this, &TFormSetup::ioDefine);
    LAB_protocol = new QLabel(this);
    RAG_modbus = new QRadioButton(QStringLiteral("Modbus TCP"), this);
    RAG_modbus->setObjectName(QStringLiteral("RAG_modbus"));
    RAG_framed = new QRadioButton(this);
    RAG_framed->setObjectName(QStringLiteral("RAG_framed"));
    protocol_ = new QButtonGroup(this);
    // The button ids are the values of setup_.ioProt, which lets collect() read the protocol from
    // checkedId().
    protocol_->addButton(RAG_modbus, 0);
    protocol_->addButton(RAG_framed, 1);

    devices->addWidget(LAB_vero, 0, 0);
    devices->addWidget(CBX_vero, 0, 1);
    devices->addWidget(LAB_scanner, 1, 0);
    devices->addWidget(CBX_scanner, 1, 1);
    devices->addWidget(LAB_prnLinea, 2, 0);
    devices->addWidget(CBX_prnLinea, 2, 1);
    devices->addWidget(LAB_addrServer, 0, 2);
    devices->addWidget(EDI_addrServer, 0, 3);
    devices->addWidget(LAB_addrIO, 1, 2);
    devices->addWidget(EDI_addrIO, 1, 3);
    auto* protocols = new QHBoxLayout;
    protocols->addWidget(RAG_modbus);
    protocols->addWidget(RAG_framed);
    protocols->addStretch();
    devices->addWidget(LAB_protocol, 2, 2);
    devices->addLayout(protocols, 2, 3);
    devices->setColumnStretch(1, 1);
    devices->setColumnStretch(3, 1);
    layout->addLayout(devices);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BBT_ok = new QPushButton(this);
    BBT_ok->setObjectName(QStringLiteral("BBT_ok"));
    BBT_cancel = new QPushButton(this);
    BBT_cancel->setObjectName(QStringLiteral("BBT_cancel"));
    buttons->addWidget(BBT_ok);
    buttons->addWidget(BBT_cancel);
    layout->addLayout(buttons);
    connect(BBT_ok, &QPushButton::clicked, this, &TFormSetup::BBT_okClick);
    connect(BBT_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Zone names do not depend on the loaded setup, so fill() leaves this column alone. value()
    // gives an empty name if the list is shorter than kZones.
    const QStringList zones = TDataB::LoopFunctionNames();
    for (int z = 0; z < TimingSetup::kZones; ++z)
        STG_ant->setItem(z, acZone, Cell(zones.value(z), false));
}

// Runs at construction, on a language change and at each showing. The last is needed because the
// title depends on readOnly, which may differ after Load(), and because fill() replaces the cells
// that carry the tooltips.
void TFormSetup::retranslate() {
    //% "Setup"
    const QString title = qtTrId("timedev.setupTitle");
    //% " - Disabled!"
    setWindowTitle(setup_.readOnly ? title + qtTrId("timedev.disabled") : title);
    //% "Receiver type"
    LAB_transponder->setText(qtTrId("timedev.CBX_transponder"));
    //% "User/Password"
    ACT_x2->setText(qtTrId("timedev.ACT_x2"));
    STG_deco->setHorizontalHeaderLabels({//% "Receiver"
                                         qtTrId("timedev.colReceiver"),
                                         //% "Port / IP"
                                         qtTrId("timedev.colPort"),
                                         //% "Name"
                                         qtTrId("timedev.colName"),
                                         //% "Slave"
                                         qtTrId("timedev.colSlave"),
                                         //% "Start"
                                         qtTrId("timedev.colStart"),
                                         //% "Input"
                                         qtTrId("timedev.colInput")});
    //% "Zone / Receiver association"
    LAB_ant->setText(qtTrId("timedev.STG_ant"));
    STG_ant->setHorizontalHeaderLabels({//% "Zone"
                                        qtTrId("timedev.colZone"),
                                        //% "Receiver.Antenna"
                                        qtTrId("timedev.colReceivers"),
                                        //% "Distance"
                                        qtTrId("timedev.colDistance")});
    //% "VERO port"
    LAB_vero->setText(qtTrId("timedev.CBX_vero"));
    //% "Display test"
    ACT_displayTest->setText(qtTrId("timedev.displayTest"));
    //% "No. retransmissions"
    ACT_retransmissions->setText(qtTrId("timedev.retransmissions"));
    //% "Antenna base ID"
    ACT_baseId->setText(qtTrId("timedev.baseId"));
    //% "Scanner port"
    LAB_scanner->setText(qtTrId("timedev.CBX_scanner"));
    //% "Bidirectional transmission"
    ACT_txScan->setText(qtTrId("timedev.txScan"));
    //% "Line printer"
    LAB_prnLinea->setText(qtTrId("timedev.CBX_prnLinea"));
    //% "DB Server address"
    LAB_addrServer->setText(qtTrId("timedev.EDI_addrServer"));
    //% "Time address"
    if (TDataB::IsSecondLoop())
        LAB_addrServer->setText(qtTrId("timedev.IDS05"));
    //% "I/O board address"
    LAB_addrIO->setText(qtTrId("timedev.EDI_addrIO"));
    ACT_ioDefine->setText(qtTrId("timedev.ioConfiguration"));
    //% "Board protocol"
    LAB_protocol->setText(qtTrId("timedev.RAG_protocol"));
    //% "Framed"
    RAG_framed->setText(qtTrId("timedev.framed"));
    BBT_ok->setText(qtTrId("common.ok"));
    BBT_cancel->setText(qtTrId("common.cancel"));
    //% "Enter the number of the decoder to use."
    const QString receiversHint =
        qtTrId("timedev.hintReceivers") + QLatin1Char('\n') +
        //% "In case of multiple antennas, insert the Receiver.Antenna pair"
        qtTrId("timedev.hintReceivers2");
    //% "Insert distance from 2 loops in meters"
    const QString distanceHint = qtTrId("timedev.hintDistance");
    // The cells are missing when the constructor calls this, hence the null checks.
    for (int z = 0; z < TimingSetup::kZones; ++z) {
        if (QTableWidgetItem* item = STG_ant->item(z, acReceivers))
            item->setToolTip(receiversHint);
        if (QTableWidgetItem* item = STG_ant->item(z, acDistance))
            item->setToolTip(distanceHint);
    }
}

void TFormSetup::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(e);
}

bool TFormSetup::eventFilter(QObject* watched, QEvent* e) {
    // Delete clears the line printer.
    if (watched == CBX_prnLinea && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        // Index -1 leaves the box without a selection, which collect() turns into an empty printer
        // name.
        CBX_prnLinea->setCurrentIndex(-1);
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// The order matters: Load() sets the values and readOnly, fill() creates the cells, and
// retranslate() then puts the title and tooltips on them. The base class comes last, after the
// widgets are ready.
void TFormSetup::showEvent(QShowEvent* e) {
    setup_.Load();
    fill();
    const bool editable = !setup_.readOnly;
    // Direct children are enough, because disabling a widget also disables what lies inside it.
    // The exceptions, the two buttons and the server address, must follow this loop or it would
    // overwrite them.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setEnabled(editable);
    // Read-only, the form can still be closed by either button.
    BBT_ok->setEnabled(true);
    BBT_cancel->setEnabled(true);
    retranslate();
    // The server address needs both conditions: a form that may be edited and a setup that has the
    // DB server enabled.
    EDI_addrServer->setEnabled(editable && setup_.dbServerEnabled);
    LAB_addrServer->setEnabled(editable && setup_.dbServerEnabled);
    BBT_ok->setFocus();
    QDialog::showEvent(e);
}

void TFormSetup::hideEvent(QHideEvent* e) {
    setup_.Hide();
    QDialog::hideEvent(e);
}

// Copies setup_ into the widgets. filling_ stays true while this runs, since the handlers would
// otherwise take half-filled widgets for edits by the user.
void TFormSetup::fill() {
    filling_ = true;
    CBX_transponder->setCurrentIndex(setup_.familyIndex());
    for (int r = 0; r < TimingSetup::kLines; ++r) {
        const TimingSetup::Line& line = setup_.lines[size_t(r)];
        STG_deco->setItem(r, dcReceiver, Cell(QString::number(r + 1), false, true));
        STG_deco->setItem(r, dcPort, Cell(line.port, true));
        STG_deco->setItem(r, dcName, Cell(line.name, true));
        auto* slave = Cell(QString(), false, true);
        // The cell is not editable, so no text editor opens in it, but its box can still be
        // ticked.
        slave->setFlags(slave->flags() | Qt::ItemIsUserCheckable);
        slave->setCheckState(line.slave ? Qt::Checked : Qt::Unchecked);
        STG_deco->setItem(r, dcSlave, slave);
        STG_deco->setItem(r, dcInput,
                          Cell(ChoiceText(TimingSetup::InputChoices(), line.input), true));
    }
    showStartColumn();
    for (int z = 0; z < TimingSetup::kZones; ++z) {
        const TimingSetup::Zone& zone = setup_.zones[size_t(z)];
        STG_ant->setItem(z, acReceivers, Cell(zone.receivers, true));
        // Zones from kFirstTrapZone onward are speed traps and have a distance. The others get an
        // empty cell that cannot be edited.
        const bool trap = z >= TimingSetup::kFirstTrapZone;
        STG_ant->setItem(z, acDistance,
                         Cell(trap ? TimingSetup::DistanceText(zone.distance) : QString(), trap));
    }
    fillDevicePort(CBX_vero, setup_.comVero);
    fillDevicePort(CBX_scanner, setup_.comScan);
    ACT_txScan->setChecked(setup_.TxScan());
    CBX_prnLinea->clear();
    CBX_prnLinea->addItems(setup_.Printers());
    CBX_prnLinea->setCurrentIndex(CBX_prnLinea->findText(setup_.printer));
    EDI_addrServer->setText(setup_.dbServer);
    EDI_addrIO->setText(setup_.ioAddr);
    (setup_.ioProt == 1 ? RAG_framed : RAG_modbus)->setChecked(true);
    // The receiver type was set while its handler was muted, so the columns are adjusted here by
    // hand once the flag is down.
    filling_ = false;
    applyColumns();
}

// Shows a stored port number as a choice. The list is built for that number, so it must be
// refilled before the index is set.
void TFormSetup::fillDevicePort(QComboBox* box, int stored) {
    box->clear();
    box->addItems(setup_.DevicePortChoices(stored));
    const int choice = setup_.ChoiceOfPort(stored);
    // A number of 0 or less selects nothing and shows the dash. A port without a choice of its own
    // selects the entry right after the counted ports: with comPortCount() at 3, that is index 3,
    // the fourth entry.
    box->setCurrentIndex(stored <= 0 ? -1 : choice >= 0 ? choice : setup_.comPortCount());
}

// Hidden columns keep their cells and their values in setup_. Receiver and Port are not touched
// here and stay visible for every receiver type.
void TFormSetup::applyColumns() {
    const TimingSetup::Columns c = setup_.columns();
    STG_deco->setColumnHidden(dcName, !c.name);
    STG_deco->setColumnHidden(dcSlave, !c.slave);
    STG_deco->setColumnHidden(dcStart, !c.start);
    STG_deco->setColumnHidden(dcInput, !c.input);
}

// Writing a cell emits itemChanged, whose handler calls this method again for the Start column.
// Raising filling_ breaks that loop. The old value is put back rather than false, because fill()
// calls this with the flag already up and still has cells to write.
void TFormSetup::showStartColumn() {
    const bool wasFilling = filling_;
    filling_ = true;
    for (int r = 0; r < TimingSetup::kLines; ++r) {
        const QString text = ChoiceText(TimingSetup::StartChoices(), setup_.lines[size_t(r)].start);
        // The cell being edited may be the one that asked for this: it is changed, not replaced.
        if (QTableWidgetItem* item = STG_deco->item(r, dcStart))
            item->setText(text);
        else
            STG_deco->setItem(r, dcStart, Cell(text, true));
    }
    filling_ = wasFilling;
}

// Takes over the fields that have no change handler of their own. The grids and the receiver type
// are already in setup_ by then.
void TFormSetup::collect() {
    // The stored number goes in together with the index, so the call can use the old port as well
    // as the position in the list.
    setup_.comVero = setup_.DevicePortOfChoice(setup_.comVero, CBX_vero->currentIndex());
    setup_.comScan = setup_.DevicePortOfChoice(setup_.comScan, CBX_scanner->currentIndex());
    // The text counts only when an entry is selected, so a box emptied with Delete saves no
    // printer.
    setup_.printer = CBX_prnLinea->currentIndex() >= 0 ? CBX_prnLinea->currentText() : QString();
    setup_.dbServer = EDI_addrServer->text();
    setup_.ioAddr = EDI_addrIO->text();
    // checkedId() is -1 when no button is checked, and that counts as 0. fill() likewise shows any
    // value other than 1 as Modbus TCP.
    setup_.ioProt = protocol_->checkedId() == 1 ? 1 : 0;
}

void TFormSetup::BBT_okClick() {
    if (setup_.readOnly) {
        reject(); // nothing may change while a heat is loaded
        return;
    }
    //% "Restart the program to activate the new settings!"
    dialogs.warning(qtTrId("timedev.restart"));
    collect();
    QString error;
    // A failed save leaves the form open with the entries in place, so the user can correct them
    // or try again.
    if (!setup_.Save(&error)) {
        //% "Error in saving parameters!"
        reportError(qtTrId("timedev.saveError") + QLatin1Char('\n') + error);
        return;
    }
    accept();
}

// Also the receiver of discoveryFailed, so port discovery errors take the same path as failed
// writes.
void TFormSetup::reportError(const QString& text) {
    core_.ReportError(text);
}

// Writes the login as soon as its dialog is accepted; a later Cancel of the setup form does not
// undo it.
void TFormSetup::x2Login() {
    const auto login = dialogs.x2Login(setup_.x2User, setup_.X2Password());
    if (!login)
        return;
    QString error;
    if (!setup_.WriteX2Login(login->first, login->second, &error))
        reportError(qtTrId("timedev.saveError") + QLatin1Char('\n') + error);
}

void TFormSetup::retransmissions() {
    const auto v = dialogs.number(QStringLiteral("retransmission"), QStringLiteral("Value (1-5):"),
                                  setup_.RetransmissionsPreset(), TimingSetup::kRetransmissionsMin,
                                  TimingSetup::kRetransmissionsMax);
    QString error;
    // Cancel leaves v empty and the && skips the write, so an error is reported only after a write
    // that was tried and failed.
    if (v && !setup_.WriteRetransmissions(*v, &error))
        reportError(qtTrId("timedev.saveError") + QLatin1Char('\n') + error);
}

void TFormSetup::baseId() {
    // The limits in the prompt are fixed text, while the range that is enforced comes from
    // kBaseIdMin and kBaseIdMax. Change them together.
    const auto v =
        dialogs.number(QStringLiteral("ID base"), QStringLiteral("Value (2-65269):"),
                       setup_.BaseIdPreset(), TimingSetup::kBaseIdMin, TimingSetup::kBaseIdMax);
    QString error;
    if (v && !setup_.WriteBaseId(*v, &error))
        reportError(qtTrId("timedev.saveError") + QLatin1Char('\n') + error);
}

void TFormSetup::ioDefine() {
    const auto text = dialogs.ioDefine(setup_.IoDefine());
    QString error;
    // An accepted but empty text is still a value and gets written; Cancel alone skips the write.
    if (text && !setup_.WriteIoDefine(*text, &error))
        reportError(qtTrId("timedev.saveError") + QLatin1Char('\n') + error);
}

} // namespace kvltime
