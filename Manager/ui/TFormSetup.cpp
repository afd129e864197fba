/*
 * Runs the setup page: event data, general settings, points scales, outputs, transponders and
 * predefined penalties, one tab each. The constructor creates the models and actions, then the
 * tabs, and hides those the role may not see. Each showing reads the settings, fills the fields
 * and reloads the table models. Data is saved in three ways: general settings and outputs together
 * through ACT_salvaExecute, event fields one by one as they are left, and table rows by their
 * models. The flags loading_ and saving_ keep filling the fields, or a box opened during a save,
 * from starting another save.
 */
#include "TFormSetup.h"

#include "Manager/data/OutputListModel.h"
#include "Manager/data/PenaltyListModel.h"
#include "Manager/data/PointListModel.h"
#include "Manager/data/RoleRules.h"
#include "Manager/data/ScaleListModel.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/TransponderListModel.h"
#include "Manager/ui/PrinterChoice.h"
#include "Manager/ui/TCaptionStrip.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TGridView.h"

#include "Common/ui/CarbonStyle.h"
#include "Common/ui/TValueList.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace kvlmanager {

using SetupTab = RoleRules::SetupTab;
// The constructor casts tab numbers to SetupTab and back, so both enums must give each tab the
// same number.
static_assert(int(SetupTab::Evento) == TFormSetup::tabEvento &&
              int(SetupTab::Generale) == TFormSetup::tabGenerale &&
              int(SetupTab::Punti) == TFormSetup::tabPunti &&
              int(SetupTab::Uscite) == TFormSetup::tabUscite &&
              int(SetupTab::Transp) == TFormSetup::tabTransp &&
              int(SetupTab::Impena) == TFormSetup::tabImpena);

namespace {

QString copySuccessful() {
    //% "Copy successful!"
    return qtTrId("setup.copyOk");
}

QString copyFailed() {
    //% "Copy failed!"
    return qtTrId("setup.copyFailed");
}

// The time of a penalty: "hh:nn:ss"; Delete sets 0, Esc is swallowed so that a half-typed time is
// not thrown away by accident.
class PenaltyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Times get a time editor and the automatic column a fixed list; other columns keep the
    // standard editor. The methods below recognise the editor by its class, not by the column.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() == PenaltyListModel::colTempo) {
            auto* edit = new QTimeEdit(parent);
            edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            return edit;
        }
        if (index.column() == PenaltyListModel::colAuto) {
            auto* combo = new QComboBox(parent);
            combo->addItems(PenaltyAutoTexts());
            return combo;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    // The model gives the time as text: "00:01:30" sets the editor to one minute and thirty
    // seconds. For the drop-down it gives the position in the list.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* time = qobject_cast<QTimeEdit*>(editor)) {
            time->setTime(
                QTime::fromString(index.data(Qt::EditRole).toString(), QStringLiteral("HH:mm:ss")));
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentIndex(index.data(Qt::EditRole).toInt());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // The time goes back as a QTime, although setEditorData reads it as text, so the model's
        // setData has to accept that type.
        if (auto* time = qobject_cast<QTimeEdit*>(editor)) {
            model->setData(index, time->time());
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // The position in the list is stored, not the text, so the stored value does not
            // depend on the language.
            model->setData(index, combo->currentIndex());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    // The view installs the delegate as event filter on its editors. Esc must be caught before the
    // base class sees it, because that would close the editor and drop the typed time.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (auto* time = qobject_cast<QTimeEdit*>(object);
            time && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape)
                return true;
            if (key == Qt::Key_Delete) {
                // Sets 00:00:00 whichever section of the time holds the cursor, and leaves the
                // editor open.
                time->setTime(QTime(0, 0));
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

// The outputs grid: drop-down lists for the command and the conditions, a number of at most two
// digits for the duration, and outputs 1 to 8 tinted.
class OutputDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The duration gets a number box and the other columns a drop-down, except colN, which is left
    // to the base class.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() == OutputListModel::colDuration) {
            auto* spin = new QSpinBox(parent);
            spin->setRange(0, MaxOutputDuration);
            return spin;
        }
        if (index.column() != OutputListModel::colN) {
            auto* combo = new QComboBox(parent);
            combo->addItems(OutputListModel::ColumnTexts(index.column()));
            return combo;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    // Drop-downs are matched to the model by position and the duration by its number. An editor of
    // another class is left as it is.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(index.data(Qt::EditRole).toInt());
        else if (auto* spin = qobject_cast<QSpinBox*>(editor))
            spin->setValue(index.data(Qt::EditRole).toInt());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentIndex());
        else if (auto* spin = qobject_cast<QSpinBox*>(editor))
            model->setData(index, QString::number(spin->value()));
    }

protected:
    // The base class fills the option from the model first, so the tint must be set afterwards or
    // it could be overwritten. Black text stays readable on the pale background even when the
    // style's own text colour is light.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (OutputRowTinted(index.row())) {
            option->backgroundBrush = QColor(255, 235, 232);
            option->palette.setColor(QPalette::Text, Qt::black);
        }
    }
};

// "Valori creazione serie": start, interval and total of a points series.
std::optional<TFormSetup::SeriesValues> askSeriesValues(QWidget* parent) {
    // The dialog lives on the stack and deletes its child fields when the function returns, so
    // their texts are copied into the result before that.
    QDialog dialog(parent);
    //% "Series creation values"
    dialog.setWindowTitle(qtTrId("setup.MQD_serie"));
    auto* form = new QFormLayout(&dialog);
    auto* start = new QLineEdit(&dialog);
    auto* interval = new QLineEdit(&dialog);
    auto* total = new QLineEdit(&dialog);
    // Only the total is limited to whole numbers while typing. Start and interval are free text
    // here and are parsed in ACT_creaPuntiExecute.
    total->setValidator(new QIntValidator(&dialog));
    //% "Start value"
    form->addRow(qtTrId("setup.serieStart"), start);
    //% "Interval"
    form->addRow(qtTrId("setup.serieInterval"), interval);
    //% "Total scores"
    form->addRow(qtTrId("setup.serieTotal"), total);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return TFormSetup::SeriesValues{start->text(), interval->text(), total->text()};
}

// The accent colour is set in the palette and in the label's own style sheet; where both apply,
// the style sheet wins. It is read once, when the label is made.
QLabel* boldLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kvl::ui::CarbonColor(kvl::ui::CarbonRole::Accent));
    label->setPalette(p);
    label->setStyleSheet(
        QStringLiteral("color: %1;").arg(kvl::ui::CarbonColor(kvl::ui::CarbonRole::Accent).name()));
    return label;
}

} // namespace

// Order matters here: models and actions first, because the build methods attach them to grids and
// buttons; then the pages; then retranslate, which writes to widgets of every page.
TFormSetup::TFormSetup(TDataB& dataB, TFormMain& main, SappControl& sapp, PrinterChoice& printers,
                       QWidget* parent)
    : QWidget(parent), dataB_(dataB), main_(main), printers_(printers), data_(dataB, sapp) {
    setObjectName(QStringLiteral("TFormSetup"));
    dialogs_ = PageDialogs::Standard(this);
    // Kept as a function object and called only from ACT_creaPuntiExecute, so the question can be
    // exchanged without touching the action.
    askSeries_ = [this] { return askSeriesValues(this); };

    scales_ = new ScaleListModel(dataB_, this);
    points_ = new PointListModel(dataB_, this);
    transponders_ = new TransponderListModel(dataB_, this);
    penalties_ = new PenaltyListModel(dataB_, this);
    outputs_ = new OutputListModel(this);
    // The four table models report refused input and failed writes through signals, shown here as
    // a warning or as error 320. The outputs model is not among them: its contents are written by
    // ACT_salvaExecute.
    for (RowTableModel* m :
         std::initializer_list<RowTableModel*>{scales_, points_, transponders_, penalties_}) {
        connect(m, &RowTableModel::refused, this, [this](const QString& t) { dialogs_.warn(t); });
        connect(m, &RowTableModel::failed, this,
                [this](const QString& error) { reportError(320, error); });
    }

    // Each action is a child of the page and gets its object name here; for the transponder
    // actions that name differs from the member's name.
    const auto action = [this](const char* name) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    ACT_salva = action("ACT_salva");
    ACT_vuota = action("ACT_vuota");
    ACT_duplica = action("ACT_duplica");
    ACT_duplicaMezzo = action("ACT_duplicaMezzo");
    ACT_creaPunti = action("ACT_creaPunti");
    ACT_importaTransp = action("Importa1");
    ACT_cancellaTransp = action("Cancella1");
    ACT_penaDn = action("ACT_penaDn");
    ACT_penaUp = action("ACT_penaUp");
    ACT_delAllPena = action("ACT_delAllPena");
    connect(ACT_salva, &QAction::triggered, this, &TFormSetup::ACT_salvaExecute);
    connect(ACT_vuota, &QAction::triggered, this, &TFormSetup::ACT_vuotaExecute);
    connect(ACT_duplica, &QAction::triggered, this, [this] { ACT_duplicaExecute(false); });
    connect(ACT_duplicaMezzo, &QAction::triggered, this, [this] { ACT_duplicaExecute(true); });
    connect(ACT_creaPunti, &QAction::triggered, this, &TFormSetup::ACT_creaPuntiExecute);
    connect(ACT_importaTransp, &QAction::triggered, this, &TFormSetup::Importa1Click);
    connect(ACT_cancellaTransp, &QAction::triggered, this, &TFormSetup::Cancella1Click);
    connect(ACT_penaDn, &QAction::triggered, this, [this] { ACT_penaMove(false); });
    connect(ACT_penaUp, &QAction::triggered, this, [this] { ACT_penaMove(true); });
    connect(ACT_delAllPena, &QAction::triggered, this, &TFormSetup::ACT_delAllPenaExecute);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LMDPanelFill1 = new TCaptionStrip(this);
    LMDPanelFill1->setText(QStringLiteral("SETUP"));
    connect(LMDPanelFill1, &TCaptionStrip::clicked, this, &TFormSetup::LMDPanelFill1Click);
    layout->addWidget(LMDPanelFill1);
    PGC_setup = new QTabWidget(this);
    PGC_setup->setObjectName(QStringLiteral("PGC_setup"));
    layout->addWidget(PGC_setup, 1);

    // The tab numbers come from the order of these calls, so it must match the Tab enum:
    // retranslate and the role check below address the tabs by number.
    buildEvento();
    buildGenerale();
    buildPunti();
    buildUscite();
    buildTransp();
    buildImpena();
    // Connected only after the pages exist, since adding the first tab already changes the current
    // one. Leaving the scores tab for another one runs PAG_puntiExit; lastTab_ is needed because
    // the signal names only the new tab.
    connect(PGC_setup, &QTabWidget::currentChanged, this, [this](int tab) {
        if (lastTab_ == tabPunti && tab != tabPunti)
            PAG_puntiExit();
        lastTab_ = tab;
    });

    retranslate();
    // The role decides which tabs are visible and which comes first. Hidden tabs keep their
    // number, so the enum stays valid for every role.
    const RoleRules rules(dataB_.role());
    for (int tab = 0; tab < TabCount; ++tab)
        PGC_setup->setTabVisible(tab, rules.ShowsSetupTab(SetupTab(tab)));
    PGC_setup->setCurrentIndex(int(rules.FirstSetupTab()));
    valueLists[slServer]->setCurrentCell(srTime, 1);
}

TFormSetup::~TFormSetup() = default;

// ---------------------------------------------------------------- building

void TFormSetup::buildEvento() {
    // One row per event field, in the order of the field numbers. Labels and edits share the
    // index, which is also what EDI_eventoExit expects.
    auto* page = new QWidget(PGC_setup);
    page->setObjectName(QStringLiteral("PAG_evento"));
    auto* outer = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int f = 0; f < EventFieldCount; ++f) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("EDI_") + EventKey(f));
        // The track length is the one numeric field: digits only, from 0 to 99999. The other
        // fields are limited in length only.
        if (f == efLunga) {
            edit->setMaxLength(TrackLengthDigits);
            edit->setValidator(new QIntValidator(0, 99999, edit));
            edit->setMaximumWidth(120);
        } else {
            edit->setMaxLength(EventTextMax);
        }
        // Saving hangs on this filter: it sees the focus leave the edit or the edit being hidden,
        // and then calls EDI_eventoExit.
        edit->installEventFilter(this);
        eventEdits[size_t(f)] = edit;
        eventLabels[size_t(f)] = boldLabel(page);
        form->addRow(eventLabels[size_t(f)], edit);
    }
    outer->addLayout(form);
    BTN_vuota = new QPushButton(page);
    BTN_vuota->setObjectName(QStringLiteral("BTN_vuota"));
    // The button triggers the action instead of calling the slot, so button and action share one
    // path and one question.
    connect(BTN_vuota, &QPushButton::clicked, ACT_vuota, &QAction::trigger);
    auto* row = new QHBoxLayout;
    row->addWidget(BTN_vuota);
    row->addStretch(1);
    outer->addSpacing(12);
    outer->addLayout(row);
    outer->addStretch(1);
    PGC_setup->addTab(page, QString());
}

void TFormSetup::buildGenerale() {
    auto* page = new QWidget(PGC_setup);
    page->setObjectName(QStringLiteral("PAG_generale"));
    auto* grid = new QGridLayout(page);
    static const char* const names[SetupListCount] = {"VAL_evento", "VAL_server", "VAL_stampe",
                                                      "VAL_varie"};
    const RoleRules rules(dataB_.role());
    for (int l = 0; l < SetupListCount; ++l) {
        auto* box = new QGroupBox(page);
        auto* boxLayout = new QVBoxLayout(box);
        auto* list = new TValueList(box);
        list->setObjectName(QLatin1String(names[l]));
        QStringList rows;
        // Only the number of rows is set here, as the role allows; the empty captions are replaced
        // by retranslate at the end of the constructor.
        for (int r = 0; r < rules.SetupRows(l); ++r)
            rows << QString();
        list->SetCaptions(rows);
        boxLayout->addWidget(list);
        valueBoxes[size_t(l)] = box;
        valueLists[size_t(l)] = list;
        // Every accepted cell saves at once. The flag is needed because LoadValues also writes
        // into these lists and must not save what it has just read.
        connect(list, &TValueList::validated, this, [this] {
            if (!loading_)
                ACT_salvaExecute();
        });
    }
    connect(valueLists[slStampe], &TValueList::editButtonClicked, this,
            &TFormSetup::VAL_stampeEditButtonClick);
    // Event, server and print lists stand one below the other on the left; the fourth list takes
    // the whole right side, spanning all three rows.
    grid->addWidget(valueBoxes[slEvento], 0, 0);
    grid->addWidget(valueBoxes[slServer], 1, 0);
    grid->addWidget(valueBoxes[slStampe], 2, 0);
    grid->addWidget(valueBoxes[slVarie], 0, 1, 3, 1);
    // A race group the role leaves out leaves no empty band either.
    const bool race = rules.ShowsSetupList(slEvento);
    if (!race)
        valueBoxes[slEvento]->hide();
    grid->setRowStretch(0, race ? 2 : 0);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 1);
    PGC_setup->addTab(page, QString());
}

void TFormSetup::buildPunti() {
    auto* page = new QWidget(PGC_setup);
    page->setObjectName(QStringLiteral("PAG_punti"));
    auto* layout = new QHBoxLayout(page);

    auto* left = new QVBoxLayout;
    DBG_puntiT = new TGridView(page);
    DBG_puntiT->setObjectName(QStringLiteral("DBG_puntiT"));
    DBG_puntiT->setModel(scales_);
    DBG_puntiT->verticalHeader()->hide();
    DBG_puntiT->horizontalHeader()->setSectionResizeMode(ScaleListModel::colN,
                                                         QHeaderView::ResizeToContents);
    DBG_puntiT->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBG_puntiT->addActions({ACT_duplica, ACT_duplicaMezzo});
    DBG_puntiT->WatchPending();
    // setModel creates the selection model, so this connection is only possible after it. Moving
    // to another row shows the scores and the four special values of that scale.
    connect(DBG_puntiT->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFormSetup::showCurrentScale);
    // A model reset clears the current row without a currentRowChanged signal, so the dependent
    // fields have to be refreshed from here.
    connect(scales_, &QAbstractItemModel::modelReset, this, &TFormSetup::showCurrentScale);
    // The new row stays pending in the model until it is posted. The direct call brings the score
    // list and the four edits in line with it, even if the current row number did not change.
    connect(DBG_puntiT, &TGridView::appendRequested, this, [this] {
        const int row = scales_->AppendPending();
        DBG_puntiT->setCurrentIndex(scales_->index(row, ScaleListModel::colDescriz));
        showCurrentScale();
    });
    // Enter posts the new scale only while the cursor stands on it; on other rows it has no effect
    // here.
    connect(DBG_puntiT, &TGridView::enterPressed, this, [this] {
        if (scales_->HasPending() && DBG_puntiT->CurrentRow() == scales_->PendingRow())
            scales_->PostPending();
    });
    // A pending row goes without a question; any other row needs a yes. The test for a negative
    // row comes first, so without a selection neither the question nor the deletion is reached.
    connect(DBG_puntiT, &TGridView::deleteRequested, this, [this] {
        const int row = DBG_puntiT->CurrentRow();
        //% "Confirm the deletion of the selected row?"
        if (row >= 0 && (row == scales_->PendingRow() || dialogs_.askYesNo(qtTrId("setup.IDSdel"))))
            scales_->DeleteRow(row);
    });
    left->addWidget(DBG_puntiT, 1);

    auto* dnx = new QGridLayout;
    for (int i = 0; i < ScaleListModel::DnxCount; ++i) {
        auto* edit = new QLineEdit(page);
        edit->setMaxLength(ScaleListModel::DnxMaxChars);
        edit->setMaximumWidth(100);
        // Leaving the edit reaches DBEdit1Exit through the event filter; Enter reaches it through
        // the signal below, with the focus still in the edit.
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::returnPressed, this, [this, i] { DBEdit1Exit(i); });
        dnxEdits[size_t(i)] = edit;
        dnxLabels[size_t(i)] = new QLabel(page);
        dnx->addWidget(dnxLabels[size_t(i)], i / 2, (i % 2) * 2);
        dnx->addWidget(edit, i / 2, (i % 2) * 2 + 1);
    }
    // Column 4 is empty and takes the spare width, so the pairs stay together on the left.
    dnx->setColumnStretch(4, 1);
    left->addLayout(dnx);
    layout->addLayout(left, 2);

    DBG_punti = new TGridView(page);
    DBG_punti->setObjectName(QStringLiteral("DBG_punti"));
    DBG_punti->setModel(points_);
    DBG_punti->verticalHeader()->hide();
    DBG_punti->horizontalHeader()->setSectionResizeMode(PointListModel::colN,
                                                        QHeaderView::ResizeToContents);
    DBG_punti->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBG_punti->addAction(ACT_creaPunti);
    DBG_punti->WatchPending();
    connect(DBG_punti, &TGridView::appendRequested, this, [this] {
        const int row = points_->AppendPending();
        // A negative result means that no row was added; the cursor then stays where it is.
        if (row >= 0)
            DBG_punti->setCurrentIndex(points_->index(row, PointListModel::colPunti));
    });
    connect(DBG_punti, &TGridView::deleteRequested, this, [this] {
        const int row = DBG_punti->CurrentRow();
        // Same rule as for the scales: only a row that is not pending asks first.
        if (row >= 0 && (row == points_->PendingRow() || dialogs_.askYesNo(qtTrId("setup.IDSdel"))))
            points_->DeleteRow(row);
    });
    layout->addWidget(DBG_punti, 1);
    PGC_setup->addTab(page, QString());
}

void TFormSetup::buildUscite() {
    auto* page = new QWidget(PGC_setup);
    page->setObjectName(QStringLiteral("PAG_uscite"));
    auto* layout = new QVBoxLayout(page);
    STG_uscite = new TGridView(page);
    STG_uscite->setObjectName(QStringLiteral("STG_uscite"));
    STG_uscite->setModel(outputs_);
    // A view does not own its delegate, so the grid is made its parent and deletes it.
    STG_uscite->setItemDelegate(new OutputDelegate(STG_uscite));
    STG_uscite->verticalHeader()->hide();
    STG_uscite->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The call for all columns must come first, since it would overwrite the mode of the single
    // column set after it.
    STG_uscite->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    STG_uscite->horizontalHeader()->setSectionResizeMode(OutputListModel::colCommand,
                                                         QHeaderView::Stretch);
    // An edited output saves the general settings too, as ACT_salvaExecute writes both together.
    // Changes made by LoadValues are held back by the flag.
    connect(outputs_, &OutputListModel::edited, this, [this] {
        if (!loading_)
            ACT_salvaExecute();
    });
    layout->addWidget(STG_uscite);
    PGC_setup->addTab(page, QString());
}

void TFormSetup::buildTransp() {
    auto* page = new QWidget(PGC_setup);
    page->setObjectName(QStringLiteral("PAG_transp"));
    auto* layout = new QVBoxLayout(page);
    LAB_transp = boldLabel(page);
    layout->addWidget(LAB_transp);
    XDG_transp = new TGridView(page);
    XDG_transp->setObjectName(QStringLiteral("XDG_transp"));
    XDG_transp->setModel(transponders_);
    XDG_transp->verticalHeader()->hide();
    XDG_transp->setContextMenuPolicy(Qt::ActionsContextMenu);
    XDG_transp->addActions({ACT_importaTransp, ACT_cancellaTransp});
    XDG_transp->WatchPending();
    // Puts the cursor in the first cell of the pending row, ready for typing.
    connect(XDG_transp, &TGridView::appendRequested, this, [this] {
        const int row = transponders_->AppendPending();
        XDG_transp->setCurrentIndex(transponders_->index(row, 0));
    });
    connect(XDG_transp, &TGridView::deleteRequested, this, [this] {
        const int row = XDG_transp->CurrentRow();
        if (row >= 0 &&
            (row == transponders_->PendingRow() || dialogs_.askYesNo(qtTrId("setup.IDSdel"))))
            transponders_->DeleteRow(row);
    });
    layout->addWidget(XDG_transp, 1);
    PGC_setup->addTab(page, QString());
}

void TFormSetup::buildImpena() {
    auto* page = new QWidget(PGC_setup);
    page->setObjectName(QStringLiteral("PAG_impena"));
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    LAB_impena = boldLabel(page);
    top->addWidget(LAB_impena);
    top->addStretch(1);
    TLB_impena = new QToolBar(page);
    TLB_impena->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TLB_impena->addActions({ACT_penaDn, ACT_penaUp});
    TLB_impena->addSeparator();
    TLB_impena->addAction(ACT_delAllPena);
    top->addWidget(TLB_impena);
    layout->addLayout(top);
    DBA_impena = new TGridView(page);
    DBA_impena->setObjectName(QStringLiteral("DBA_impena"));
    DBA_impena->setModel(penalties_);
    DBA_impena->setItemDelegate(new PenaltyDelegate(DBA_impena));
    DBA_impena->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The row header stays visible in this grid, unlike the others, as a narrow strip of 16 pixels
    // with fixed row heights.
    DBA_impena->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBA_impena->verticalHeader()->setFixedWidth(16);
    DBA_impena->setColumnWidth(PenaltyListModel::colTitolo, 220);
    DBA_impena->setColumnWidth(PenaltyListModel::colAuto, 160);
    DBA_impena->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBA_impena->addActions({ACT_penaDn, ACT_penaUp, ACT_delAllPena});
    DBA_impena->WatchPending();
    connect(DBA_impena, &TGridView::insertRequested, this, [this] {
        // The new entry is inserted at the current row. In an empty grid the current row is
        // negative, and qMax turns that into position 0.
        const int row = penalties_->InsertPending(qMax(0, DBA_impena->CurrentRow()));
        DBA_impena->setCurrentIndex(penalties_->index(row, PenaltyListModel::colTitolo));
    });
    connect(DBA_impena, &TGridView::appendRequested, this, [this] {
        // Appending is an insertion behind the last row: with five entries, rows 0 to 4, the new
        // one gets position 5.
        const int row = penalties_->InsertPending(penalties_->rowCount());
        DBA_impena->setCurrentIndex(penalties_->index(row, PenaltyListModel::colTitolo));
    });
    connect(DBA_impena, &TGridView::deleteRequested, this, &TFormSetup::DeletePenaltyRow);
    layout->addWidget(DBA_impena, 1);
    PGC_setup->addTab(page, QString());
}

void TFormSetup::retranslate() {
    //% "Click to exit"
    LMDPanelFill1->setToolTip(qtTrId("setup.stripHint"));
    //% "Event"
    PGC_setup->setTabText(tabEvento, qtTrId("setup.PAG_evento"));
    //% "General"
    PGC_setup->setTabText(tabGenerale, qtTrId("setup.PAG_generale"));
    //% "Scores"
    PGC_setup->setTabText(tabPunti, qtTrId("setup.PAG_punti"));
    //% "Outputs"
    PGC_setup->setTabText(tabUscite, qtTrId("setup.PAG_uscite"));
    //% "Transponder"
    PGC_setup->setTabText(tabTransp, qtTrId("setup.PAG_transp"));
    //% "Penalties"
    PGC_setup->setTabText(tabImpena, qtTrId("setup.PAG_impena"));

    // The position in this array is the field number, so the order must be that of the event
    // fields; a swapped line would put a caption beside the wrong edit.
    const QString eventCaptions[EventFieldCount] = {
        //% "Event"
        qtTrId("setup.LAB_evento"),
        //% "Event date"
        qtTrId("setup.LAB_data"),
        //% "Track"
        qtTrId("setup.LAB_pista"),
        //% "Track length (m)"
        qtTrId("setup.LAB_lunga"),
        //% "Organiser"
        qtTrId("setup.LAB_orga"),
        //% "Race director"
        qtTrId("setup.LAB_dirGara"),
        //% "Head of timekeeping"
        qtTrId("setup.LAB_dirTempo"),
    };
    for (int f = 0; f < EventFieldCount; ++f)
        eventLabels[size_t(f)]->setText(eventCaptions[f]);
    //% "Reset event data"
    ACT_vuota->setText(qtTrId("setup.ACT_vuota"));
    //% "Complete reset of the race data and of the competitors"
    ACT_vuota->setToolTip(qtTrId("setup.ACT_vuotaHint"));
    // Copied from the action, so the action's texts must be set before these lines.
    BTN_vuota->setText(ACT_vuota->text());
    BTN_vuota->setToolTip(ACT_vuota->toolTip());
    //% "&Save changes"
    ACT_salva->setText(qtTrId("setup.ACT_salva"));

    // The role's rows only, also after a change of language.
    const RoleRules rules(dataB_.role());
    const QStringList yesNo = YesNoTexts();
    // Titles, captions and pick lists are all rebuilt, because the texts offered in a list change
    // with the language too. The row count comes from the same role rule as in buildGenerale.
    for (int l = 0; l < SetupListCount; ++l) {
        valueBoxes[size_t(l)]->setTitle(SetupListTitle(l));
        QStringList captions;
        for (int r = 0; r < rules.SetupRows(l); ++r) {
            captions << rules.SetupRowCaption(l, r);
            TValueList::Editor editor = TValueList::Editor::Plain;
            QStringList pick;
            switch (SetupRowEditor(l, r)) {
            case RowEditor::YesNo:
                editor = TValueList::Editor::PickList;
                pick = yesNo;
                break;
            case RowEditor::Language:
                editor = TValueList::Editor::PickList;
                pick = LanguageNames();
                break;
            case RowEditor::Printer:
                editor = TValueList::Editor::Button;
                break;
            // Plain rows keep the defaults set above: no button and an empty pick list.
            case RowEditor::Plain:
                break;
            }
            valueLists[size_t(l)]->SetRowEditor(r, editor, pick);
        }
        valueLists[size_t(l)]->SetCaptions(captions);
    }

    // The order DNS, DNF, DNQ, DSQ is the index into the edits and into a scale's special values;
    // DBEdit1Exit casts that same index to the model's enum.
    const QString dnxCaptions[ScaleListModel::DnxCount] = {
        //% "DNS points"
        qtTrId("setup.puntiDNS"),
        //% "DNF points"
        qtTrId("setup.puntiDNF"),
        //% "DNQ points"
        qtTrId("setup.puntiDNQ"),
        //% "DSQ points"
        qtTrId("setup.puntiDSQ"),
    };
    const QString dnxHints[ScaleListModel::DnxCount] = {
        //% "Score of a competitor who did not start; "
        //% "empty: the score follows the position as usual"
        qtTrId("setup.puntiDNSHint"),
        //% "Score of a competitor who did not finish; "
        //% "empty: the score follows the position as usual"
        qtTrId("setup.puntiDNFHint"),
        //% "Score of a competitor who did not qualify; "
        //% "empty: the score follows the position as usual"
        qtTrId("setup.puntiDNQHint"),
        //% "Score of a disqualified competitor; empty: the score follows the position as usual"
        qtTrId("setup.puntiDSQHint"),
    };
    for (int i = 0; i < ScaleListModel::DnxCount; ++i) {
        dnxLabels[size_t(i)]->setText(dnxCaptions[i]);
        dnxEdits[size_t(i)]->setToolTip(dnxHints[i]);
    }
    //% "Arrow down to add a score scheme\nCTRL+DEL to delete"
    DBG_puntiT->setToolTip(qtTrId("setup.DBG_puntiTHint"));
    //% "CTRL+DEL to delete"
    DBG_punti->setToolTip(qtTrId("setup.DBG_puntiHint"));
    //% "Arrow down to add\nCTRL+DEL to delete"
    XDG_transp->setToolTip(qtTrId("setup.XDG_transpHint"));
    //% "Duplicate"
    ACT_duplica->setText(qtTrId("setup.ACT_duplica"));
    //% "Duplicate halved"
    ACT_duplicaMezzo->setText(qtTrId("setup.ACT_duplicaMezzo"));
    //% "Create series"
    ACT_creaPunti->setText(qtTrId("setup.ACT_creaPunti"));
    //% "Organiser's transponder list"
    LAB_transp->setText(qtTrId("setup.LAB_transp"));
    //% "Import from CSV file"
    ACT_importaTransp->setText(qtTrId("setup.Importa1"));
    //% "Delete all"
    ACT_cancellaTransp->setText(qtTrId("setup.Cancella1"));
    //% "Predefined penalties"
    LAB_impena->setText(qtTrId("setup.LAB_impena"));
    //% "Move down"
    ACT_penaDn->setText(qtTrId("setup.ACT_penaDn"));
    //% "Move up"
    ACT_penaUp->setText(qtTrId("setup.ACT_penaUp"));
    // Shares the text of the transponder action, which therefore has to be translated before this
    // line.
    ACT_delAllPena->setText(ACT_cancellaTransp->text());

    // The grids' headers and the texts of the yes/no rows follow the language.
    for (QAbstractItemModel* m : std::initializer_list<QAbstractItemModel*>{
             scales_, points_, transponders_, penalties_, outputs_})
        emit m->headerDataChanged(Qt::Horizontal, 0, m->columnCount() - 1);
}

void TFormSetup::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange) {
        retranslate();
        // The lists show translated values, so a visible page is filled again. During a save this
        // is skipped, because the save still works with these fields and, once successful, reloads
        // them itself unless the program is closing.
        if (isVisible() && !saving_)
            LoadValues();
    }
    QWidget::changeEvent(e);
}

// ---------------------------------------------------------------- showing, loading, saving

void TFormSetup::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormShow();
}

// Settings come first, since LoadValues uses them. The save action is enabled last, and
// ACT_salvaExecute does nothing while it is disabled.
void TFormSetup::FormShow() {
    dataB_.LoadSettings();
    LoadValues();
    reloadTables();
    ACT_salva->setEnabled(true);
}

void TFormSetup::reloadTables() {
    // The scores are not in this list, because they belong to one scale: showCurrentScale passes
    // the selected scale to their model.
    scales_->Reload();
    transponders_->Reload();
    penalties_->Reload();
    if (scales_->rowCount() > 0)
        DBG_puntiT->setCurrentIndex(scales_->index(0, ScaleListModel::colDescriz));
    // Called directly as well, because with no scales, or with row 0 already current, no change of
    // row reports itself.
    showCurrentScale();
}

// Fills the lists, the outputs and the event fields from stored data. The flag covers the whole
// filling, so signals from the widgets are not taken for user input.
void TFormSetup::LoadValues() {
    loading_ = true;
    const SetupValues v = data_.LoadValues();
    for (int l = 0; l < SetupListCount; ++l)
        valueLists[size_t(l)]->SetValues(v.lists[size_t(l)]);
    const RoleRules rules(dataB_.role());
    // Whether the database server row can be chosen depends on the role and on a setting, so it is
    // decided again at each load.
    valueLists[slServer]->SetRowSelectable(
        srDbServer, rules.SetupRowSelectable(slServer, srDbServer, dataB_.settings().abDBServer));
    outputs_->SetPrograms(v.outputs);
    for (int f = 0; f < EventFieldCount; ++f)
        eventEdits[size_t(f)]->setText(v.events[size_t(f)]);
    loading_ = false;
}

// Collects all general lists and the outputs, not just the changed cell, and saves them in one go.
// Event fields are not included, as EDI_eventoExit writes them one by one.
void TFormSetup::ACT_salvaExecute() {
    // The lists call this method directly, so a disabled action would not stop them by itself. The
    // flag turns away a second call that arrives while the first is still busy.
    if (saving_ || !ACT_salva->isEnabled())
        return;
    saving_ = true;
    SetupValues v;
    for (int l = 0; l < SetupListCount; ++l)
        v.lists[size_t(l)] = valueLists[size_t(l)]->Values();
    v.outputs = outputs_->Programs();
    SetupSaveResult result;
    {
        // The inner block ends the wait cursor before any message box opens.
        WaitCursor wait;
        result = data_.Save(v);
    }
    switch (result.kind) {
    case SetupSaveResult::Kind::Refused:
        // The editor hands its text over again when the box takes the focus: one warning.
        valueLists[size_t(result.list)]->SelectRow(result.row);
        // The flag is cleared only after the box is closed; cleared earlier, the text handed over
        // again would start a second save and a second warning.
        dialogs_.warn(result.message);
        saving_ = false;
        return;
    case SetupSaveResult::Kind::Failed:
        // The rejected contents stay in the fields, because this path returns before LoadValues.
        saving_ = false;
        reportError(310, result.message);
        return;
    case SetupSaveResult::Kind::Saved:
        saving_ = false;
        break;
    }
    // The settings themselves count as saved here, so a failed registry write is reported and the
    // method carries on.
    if (!result.registryError.isEmpty())
        reportError(311, result.registryError);
    // The closing program needs no refreshed fields, so this path ends without LoadValues.
    if (result.restart) {
        //% "Attention!\nThe application will be closed to activate the changes!"
        dialogs_.warn(qtTrId("setup.IDS18"));
        main_.close();
        return;
    }
    // Shows what is stored now, which may be written differently from what was typed.
    LoadValues();
}

// The stored printer of the clicked row is passed to the choice. Rows other than prEtich and
// prBracci count as the report printer, both when reading here and when writing back below.
void TFormSetup::VAL_stampeEditButtonClick(int row) {
    const ManagerSettings& s = dataB_.settings();
    const QString stored = row == prEtich    ? s.etichPrinter
                           : row == prBracci ? s.bracciPrinter
                                             : s.reportPrinter;
    const std::optional<QString> chosen = printers_.ChoosePrinter(stored, this);
    // No choice made leaves both the list and the settings as they were.
    if (!chosen)
        return;
    valueLists[slStampe]->SetValue(row == prEtich || row == prBracci ? row : prReport, *chosen);
    // The new printer is saved at once, as an edited cell is.
    ACT_salvaExecute();
}

// Writes a single event field. It is called by the event filter when the field is left or hidden,
// and does nothing while LoadValues is filling the fields.
void TFormSetup::EDI_eventoExit(int field) {
    if (loading_ || field < 0 || field >= EventFieldCount)
        return;
    QString error;
    // Clearing the modified mark after a successful write keeps a later hiding from writing the
    // same text again. After a failure the mark stays, so hiding the field tries once more.
    if (data_.SaveEventField(field, eventEdits[size_t(field)]->text(), &error))
        eventEdits[size_t(field)]->setModified(false);
    else
        reportError(312, error);
}

void TFormSetup::ACT_vuotaExecute() {
    //% "Confirm the complete reset of all event data?"
    if (!dialogs_.askYesNo(qtTrId("setup.IDS05")))
        return;
    // Open cell editors are closed before the reset, as they would still hold text for rows that
    // the reset may remove.
    for (TGridView* v : {DBG_puntiT, DBG_punti, XDG_transp, DBA_impena, STG_uscite})
        v->CloseEditor();
    ResetOutcome out;
    {
        // As in saving, the wait cursor ends before the result is reported.
        WaitCursor wait;
        out = data_.ResetEvent();
    }
    ResetTexts texts;
    //% "Operation done!"
    texts.done = qtTrId("setup.IDS02");
    //% "Operation failed!\nClose all open programs and try again."
    texts.locked = qtTrId("setup.IDS_chiudi");
    texts.heading = qtTrId("setup.IDS01");
    ReportReset(dataB_, dialogs_, out, 313, texts);
    // Everything is read again whatever the outcome, so the page shows the state the data is
    // really in.
    FormShow();
}

void TFormSetup::LMDPanelFill1Click() {
    // A click on the title strip leaves the page through the main window's menu action, the same
    // way as choosing that action.
    main_.ACT_menu->trigger();
}

void TFormSetup::reportError(int code, const QString& detail) {
    //% "Error:"
    dataB_.LogError(code, detail, true, qtTrId("setup.IDS01"));
}

bool TFormSetup::eventFilter(QObject* watched, QEvent* e) {
    // An edit hidden with the page, its tab or the closing window keeps what was typed in it,
    // as leaving it does: the focus does not always leave a widget that disappears.
    const bool hidden = e->type() == QEvent::Hide;
    // Hiding writes an event field only if its text was modified, while losing the focus writes it
    // in both cases. The special values need no such test, because DBEdit1Exit compares the text
    // itself. The event is then passed on, so the edit still handles it.
    if (e->type() == QEvent::FocusOut || hidden) {
        for (int f = 0; f < EventFieldCount; ++f)
            if (watched == eventEdits[size_t(f)] &&
                (!hidden || eventEdits[size_t(f)]->isModified()))
                EDI_eventoExit(f);
        for (int i = 0; i < ScaleListModel::DnxCount; ++i)
            if (watched == dnxEdits[size_t(i)])
                DBEdit1Exit(i);
    }
    return QWidget::eventFilter(watched, e);
}

// The order counts: closing the editors may still hand text to a pending row, and only then are
// pending rows thrown away. A new row that was never posted is therefore lost when the page is
// hidden.
void TFormSetup::hideEvent(QHideEvent* e) {
    for (TGridView* v : {DBG_puntiT, DBG_punti, XDG_transp, DBA_impena, STG_uscite})
        v->CloseEditor();
    for (RowTableModel* m :
         std::initializer_list<RowTableModel*>{scales_, points_, transponders_, penalties_})
        m->DiscardPending();
    // The tab change handler does not run when the whole page is hidden, so the work of leaving
    // the scores tab is done here if that tab is in front.
    if (PGC_setup->currentIndex() == tabPunti)
        PAG_puntiExit();
    QWidget::hideEvent(e);
}

// ---------------------------------------------------------------- points scales

void TFormSetup::showCurrentScale() {
    // With no current row the pointer is null: the scores get an empty scale, and the four edits
    // are emptied and disabled.
    const ScaleListModel::Scale* s = scales_->ScaleAt(DBG_puntiT->CurrentRow());
    const QString idx = s ? s->idx : QString();
    // A scale that is already shown is not set again, so refreshing the four edits leaves its
    // scores alone. The empty id is always set, as it can stand for different states: no row, or a
    // row without an id.
    if (points_->Scale() != idx || idx.isEmpty())
        points_->SetScale(idx);
    for (int i = 0; i < ScaleListModel::DnxCount; ++i) {
        dnxEdits[size_t(i)]->setText(s ? ScaleListModel::DnxText(s->dnx[size_t(i)]) : QString());
        dnxEdits[size_t(i)]->setEnabled(s != nullptr);
    }
}

// Takes over one special value of the current scale, on Enter, on losing the focus and on hiding.
void TFormSetup::DBEdit1Exit(int which) {
    const int row = DBG_puntiT->CurrentRow();
    const ScaleListModel::Scale* s = scales_->ScaleAt(row);
    if (!s || which < 0 || which >= ScaleListModel::DnxCount)
        return;
    const QString text = dnxEdits[size_t(which)]->text();
    // Unchanged text is not written, so merely passing through the edit costs nothing. With a
    // pending row the call goes on even then and reaches SetDnx.
    if (text == ScaleListModel::DnxText(s->dnx[size_t(which)]) && !scales_->HasPending())
        return;
    // A refused value is replaced by the stored one, so the edit does not keep showing text that
    // the model did not take.
    if (!scales_->SetDnx(row, ScaleListModel::Dnx(which), text))
        showCurrentScale();
}

// Needs a scale that has an id; a row without one is passed over before the question is asked.
void TFormSetup::ACT_duplicaExecute(bool halve) {
    const int row = DBG_puntiT->CurrentRow();
    const ScaleListModel::Scale* s = scales_->ScaleAt(row);
    if (!s || s->idx.isEmpty())
        return;
    //% "Score description"
    const QString prompt = qtTrId("setup.IDS20");
    const std::optional<QString> description =
        dialogs_.input(TDataB::ApplicationTitle(), prompt, QString());
    if (!description)
        return;
    // Cancel has returned above, whereas an empty description confirmed with OK comes through as
    // typed.
    scales_->Duplicate(row, *description, halve);
}

void TFormSetup::ACT_creaPuntiExecute() {
    // Without a scale there is nothing to attach the scores to, so the question is not even asked.
    if (points_->Scale().isEmpty())
        return;
    const std::optional<SeriesValues> values = askSeries_();
    if (!values)
        return;
    // Text that cannot be read counts as 0: start "25" with interval "abc" goes on as 25 and 0.
    points_->CreateSeries(ParseDecimal(values->start).value_or(0),
                          ParseDecimal(values->interval).value_or(0), WholeOrZero(values->total));
}

// Work done on leaving the scores tab, by changing the tab or by hiding the page. Both editors are
// closed first, so that text still being typed is in the models before UpdateGrowth runs.
void TFormSetup::PAG_puntiExit() {
    DBG_puntiT->CloseEditor();
    DBG_punti->CloseEditor();
    // The id is copied because UpdateGrowth may change the rows, which would leave the row number
    // and the pointer to the scale out of date.
    const QString current = scales_->ScaleAt(DBG_puntiT->CurrentRow())
                                ? scales_->ScaleAt(DBG_puntiT->CurrentRow())->idx
                                : QString();
    // The selection follows the id, not the old position: if the scale was in row 3 and is now in
    // row 1, row 1 becomes current. A scale that is no longer found changes nothing.
    if (scales_->UpdateGrowth() && scales_->RowOf(current) >= 0)
        DBG_puntiT->SetCurrentRow(scales_->RowOf(current));
}

// ---------------------------------------------------------------- transponders

void TFormSetup::Cancella1Click() {
    //% "Confirm the deletion of the entire table?"
    if (dialogs_.askYesNo(qtTrId("setup.IDS11"))) {
        // Placed after the question, so the box still has the normal cursor.
        WaitCursor wait;
        transponders_->DeleteAll();
    }
}

void TFormSetup::Importa1Click() {
    // The action's text serves as the dialog's title, without the mnemonic sign: "&Import" would
    // become "Import". text() returns a copy, so the action keeps its own.
    const QString file =
        dialogs_.openFile(ACT_importaTransp->text().remove(u'&'),
                          QStringLiteral("CSV (*.CSV *.csv)"), QStringLiteral("transp"));
    // An empty name means that no file was chosen.
    if (file.isEmpty())
        return;
    QString error;
    TransponderListModel::Import result;
    {
        WaitCursor wait;
        result = transponders_->ImportCsv(file, &error);
    }
    // A duplicate has its own message and is not logged. Other failures are logged with their
    // detail, and the box shows that detail below the general text.
    switch (result) {
    case TransponderListModel::Import::Done:
        dialogs_.inform(copySuccessful());
        break;
    case TransponderListModel::Import::Duplicate:
        //% "Code or tranponder already used!"
        dialogs_.error(qtTrId("setup.IDS12"));
        break;
    case TransponderListModel::Import::Failed:
        dataB_.LogError(314, error, false, copyFailed());
        dialogs_.error(copyFailed() + u'\n' + error);
        break;
    }
}

// ---------------------------------------------------------------- penalties

void TFormSetup::ACT_penaMove(bool up) {
    // The editor is closed and a pending row dropped before the current row is read, because the
    // row numbers can change with the pending row.
    DBA_impena->CloseEditor();
    penalties_->DiscardPending();
    const int row = penalties_->Move(DBA_impena->CurrentRow(), up);
    // The row returned by Move becomes current, so repeated clicks continue from there.
    DBA_impena->SetCurrentRow(row);
}

void TFormSetup::ACT_delAllPenaExecute() {
    if (dialogs_.askYesNo(qtTrId("setup.IDS11")))
        penalties_->DeleteAll();
}

void TFormSetup::DeletePenaltyRow() {
    const int row = DBA_impena->CurrentRow();
    if (row < 0)
        return;
    // The model decides whether the row is worth a question; if it is not, no box opens and the
    // row goes at once.
    if (penalties_->NeedsConfirmation(row) && !dialogs_.askYesNo(qtTrId("setup.IDSdel")))
        return;
    penalties_->DeleteRow(row);
}

} // namespace kvlmanager
