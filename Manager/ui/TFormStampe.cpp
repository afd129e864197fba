/*
 * Builds the print page and turns its controls into print jobs. Four tabs hold print actions,
 * option boxes, field trees and template file edits. When an action fires, Options() reads the
 * controls afresh into a PrintOptions, which goes to core_ together with the current heat or the
 * selected grid rows. Widgets are found again through maps keyed by object name, so the name
 * tables, the setting names and the translation ids have to agree. Choices are restored once by
 * loadSettings() and written back by saveSetting() on change, with loading_ blocking writes while
 * the page is being set up.
 */
#include "Manager/ui/TFormStampe.h"

#include "Manager/data/TDataB.h"
#include "Manager/stampe/TDMstampa.h"
#include "Manager/ui/TCaptionStrip.h"
#include "Manager/ui/TFormMain.h"

#include "Common/db/Script.h"
#include "Common/settings/Registry.h"
#include "Common/ui/MiniHtml.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvlmanager {

namespace {

// The heading of the selected heat, drawn as mini-HTML.
class THtmlLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's own painting completely: the label only stores the markup, and text()
    // hands back the raw string, tags included. Font and text colour still come from the widget,
    // so a style sheet colour applies to the parts the markup leaves uncoloured.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        kvl::ui::DrawMiniHtml(painter, contentsRect(), text(), font(),
                              palette().color(QPalette::WindowText));
    }
};

// The file edit / "Usa" pairs: the edit, its box and the standard templates it stands for.
struct FilePair {
    // Object name of the line edit; it also serves as the key of the pair in both fileEdits_ and
    // useBoxes_.
    const char* edit;
    // Object name of the box, under which its state is stored.
    const char* use;
};
// Each box name here begins with CHB_usa, and saveSetting() recognises the boxes by that prefix. A
// pair whose box is named otherwise would be read at start but not written on change.
constexpr FilePair kFilePairs[] = {
    {"EDI_file1", "CHB_usa1"},
    {"EDI_file2", "CHB_usa2"},
    {"EDI_file3", "CHB_usa3"},
    {"EDI_file4", "CHB_usa4"},
    {"EDI_fileLineaG", "CHB_usaLineaG"},
    {"EDI_fileGriglia1", "CHB_usaGriglia1"},
    {"EDI_fileGriglia2", "CHB_usaGriglia2"},
    {"EDI_fileGriglia3", "CHB_usaGriglia3"},
    {"EDI_fileIscri1", "CHB_usaIscri1"},
    {"EDI_fileIscri2", "CHB_usaIscri2"},
    {"EDI_fileClass", "CHB_usaClass"},
    {"EDI_filePitSpeed", "CHB_usaPitSpeed"},
    {"EDI_fileEvento1", "CHB_usaEvento1"},
    {"EDI_fileEvento2", "CHB_usaEvento2"},
    {"EDI_fileEvento3", "CHB_usaEvento3"},
};

// The boxes kept across restarts besides the "Usa" boxes.
constexpr const char* kKeptBoxes[] = {"CHB_prev",    "CHB_opt",          "CHB_destra",
                                      "CHB_giriPos", "CHB_giriWup",      "CHB_hideDxx",
                                      "CHB_inversa", "CHB_pagePitSpeed", "CHB_posiz"};

// The design actions in the menu's order: the file edit whose user file it opens (none: always
// the standard template) and the standard template.
struct DesignDef {
    const char* action;
    // May be null; buildDesignActions() turns that into an empty string, which designReport()
    // takes as having no user file to look for.
    const char* edit;
    const char* standard;
};
// The order matters twice: it is the order of the menu, and the first entry that names an edit
// supplies that edit's placeholder. EDI_fileEvento2 occurs twice, for instance, and shows
// RGiriPilota.kvr.
constexpr DesignDef kDesigns[] = {
    {"ACT_garaEdit", "EDI_file1", "RGara.kvr"},
    {"ACT_edStoricoGiri", "EDI_file2", "RGiri.kvr"},
    {"ACT_edGiriMedia", "EDI_file3", "RGiriMedia.kvr"},
    {"ACT_edGiriSomma", "EDI_file4", "RGiriSomma.kvr"},
    {"ACT_edLineaG", "EDI_fileLineaG", "RLineaG.kvr"},
    {"ACT_edGriglia", "EDI_fileGriglia1", "RGriglia.kvr"},
    {"ACT_edGriglia2", "EDI_fileGriglia2", "RGrigliaPos.kvr"},
    {"ACT_edGriglia3", "EDI_fileGriglia3", "RGrigliaNum.kvr"},
    {"ACT_iscrittiEdit", "EDI_fileIscri1", "RIscritti.kvr"},
    {"ACT_edGiriPilota", "EDI_fileEvento2", "RGiriPilota.kvr"},
    {"ACT_edGiriPilota2", "EDI_fileEvento2", "RGiriPilotaTempo.kvr"},
    {"ACT_edGiriMigliori", "EDI_fileEvento1", "RGiriMigliori.kvr"},
    {"ACT_edTransp", "EDI_fileIscri2", "RTransp.kvr"},
    {"ACT_edClassifica", "EDI_fileClass", "RClassifica.kvr"},
    {"ACT_edClassificaTeam", "EDI_fileClass", "RClassificaTeam.kvr"},
    {"ACT_edTeam", nullptr, "RTeamCode.kvr"},
    {"ACT_edBraccio", nullptr, "RBraccio.kvr"},
    {"ACT_edPitSpeed", "EDI_filePitSpeed", "RPitSpeed.kvr"},
    {"ACT_edPermane", "EDI_fileEvento3", "RPermPilota.kvr"},
};

// The heat prints that SelectHeat enables.
const QStringList& heatActions() {
    // These names must match the ones given to printAction(), because the constructor and
    // SelectHeat() look each one up in actions_ and use the result without a null check.
    static const QStringList names = {
        QStringLiteral("ACT_gara"),      QStringLiteral("ACT_giri"),
        QStringLiteral("ACT_giriMedia"), QStringLiteral("ACT_giriSomma"),
        QStringLiteral("ACT_partenza"),  QStringLiteral("ACT_partenza2"),
        QStringLiteral("ACT_partenza3"), QStringLiteral("ACT_classifica"),
        QStringLiteral("ACT_lineaG"),    QStringLiteral("ACT_lineaS"),
        QStringLiteral("ACT_pitSpeed")};
    return names;
}

// The value names of the kept settings; the page's own prefix keeps them apart from the others.
QString keptName(const QString& control) {
    // The box CHB_prev, for example, is kept under stampe_CHB_prev. Renaming a control therefore
    // drops the value users have stored for it.
    return QStringLiteral("stampe_") + control;
}

// Column of the driver grid that carries the row's idx. It is hidden, but SelectedIds() reads it.
// The four user columns follow it, so kIdxColumn + 1 to kIdxColumn + 4 are columns 6 to 9, the
// last of the ten.
constexpr int kIdxColumn = 5;
constexpr int kNomiColumns = 10;

} // namespace

// The steps depend on each other. The layout must exist before buildTop() adds to it, buildTop()
// creates the menu that buildDesignActions() fills, and the tabs create the controls that
// loadSettings() and retranslate() go through by name.
TFormStampe::TFormStampe(TDataB& dataB, TFormMain& main, StampeCore& core, TDMstampa& dm,
                         QWidget* parent)
    : QWidget(parent), dataB_(dataB), main_(main), core_(core), dm_(dm) {
    setObjectName(QStringLiteral("TFormStampe"));
    dialogs_ = PageDialogs::Standard(this);
    // Held until the end of the constructor, so that the toggles and value changes caused by
    // restoring settings are not written straight back.
    loading_ = true;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LMDPanelFill1 = new TCaptionStrip(this);
    connect(LMDPanelFill1, &TCaptionStrip::clicked, main_.ACT_menu, &QAction::trigger);
    layout->addWidget(LMDPanelFill1);
    buildTop(this);
    PGC_stampe = new QTabWidget(this);
    PGC_stampe->setObjectName(QStringLiteral("PGC_stampe"));
    PGC_stampe->addTab(buildRisultati(), QString());
    PGC_stampe->addTab(buildGriglia(), QString());
    PGC_stampe->addTab(buildIscritti(), QString());
    PGC_stampe->addTab(buildEvento(), QString());
    layout->addWidget(PGC_stampe, 1);
    // Connected after the tabs are added, since inserting the first tab already changes the
    // current index. The grid is reloaded each time the Event tab is entered; FormShow() covers
    // the case where it is already the current tab when the page is shown.
    connect(PGC_stampe, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == tabEvento)
            ReloadNomiGrid();
    });
    buildDesignActions();
    // No heat is selected yet, so the heat prints start disabled and wait for SelectHeat() to
    // release them.
    for (const QString& name : heatActions())
        actions_.value(name)->setEnabled(false);
    // Brings the two driver prints in line with the still empty grid selection, because
    // selectionChanged has not fired at this point.
    enableGridActions();
    loadSettings();
    retranslate();
    PGC_stampe->setCurrentIndex(tabRisultati);
    loading_ = false;
}

TFormStampe::~TFormStampe() = default;

// ---------------------------------------------------------------- building

QCheckBox* TFormStampe::box(const char* name, QWidget* parent) {
    // Creates a box and registers it under its object name, which makes it reachable for
    // Options(), loadSettings() and retranslate(). The name must be unique, as a second insert
    // under the same key would replace the first box in the map.
    auto* b = new QCheckBox(parent);
    b->setObjectName(QLatin1String(name));
    boxes_.insert(b->objectName(), b);
    // Connected for each box made here, including those that are not kept between runs;
    // saveSetting() sorts those out by name.
    connect(b, &QCheckBox::toggled, this, [this, b] { saveSetting(b); });
    return b;
}

// Creates an action, registers it by name and puts a button for it into the host. The button
// follows the action, so enabling, disabling or renaming the action is enough and the button needs
// no handling of its own.
QAction* TFormStampe::printAction(const char* name, QWidget* host, std::function<void()> run) {
    auto* a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    actions_.insert(a->objectName(), a);
    connect(a, &QAction::triggered, this, [run = std::move(run)] {
        // Lives until run() has returned, so the wait cursor covers the whole print call, also
        // when the call leaves by an exception.
        const WaitCursor wait;
        run();
    });
    auto* button = new QToolButton(host);
    button->setDefaultAction(a);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The host needs its layout before this call, otherwise the button is created but not placed.
    // Buttons appear in the order of the calls.
    if (host->layout())
        host->layout()->addWidget(button);
    return a;
}

void TFormStampe::buildTop(QWidget* host) {
    auto* top = new QWidget(host);
    top->setObjectName(QStringLiteral("AdvPanel1"));
    // Needed for customContextMenuRequested to be emitted, which opens the same menu as BUT_pers.
    top->setContextMenuPolicy(Qt::CustomContextMenu);
    // Dark, so that the heading's yellow and lime read.
    top->setAttribute(Qt::WA_StyledBackground, true);
    top->setStyleSheet(QStringLiteral("#AdvPanel1 { background: #2d3036; } #AdvPanel1 QLabel, "
                                      "#AdvPanel1 QCheckBox { color: white; }"));
    auto* row = new QHBoxLayout(top);
    LAB_batt = new QLabel(top);
    row->addWidget(LAB_batt);
    HAB_batt = new THtmlLabel(top);
    HAB_batt->setObjectName(QStringLiteral("HAB_batt"));
    HAB_batt->setMinimumWidth(300);
    row->addWidget(HAB_batt, 1);
    QCheckBox* prev = box("CHB_prev", top);
    QCheckBox* opt = box("CHB_opt", top);
    // At most one of preview and printer dialog: both may be off (straight to the printer).
    connect(prev, &QCheckBox::toggled, this, [opt](bool on) {
        if (on)
            opt->setChecked(false);
    });
    connect(opt, &QCheckBox::toggled, this, [prev](bool on) {
        if (on)
            prev->setChecked(false);
    });
    row->addWidget(prev);
    row->addWidget(opt);
    BUT_pers = new QPushButton(top);
    BUT_pers->setObjectName(QStringLiteral("BUT_pers"));
    row->addWidget(BUT_pers);
    POP_ediStampe = new QMenu(this);
    POP_ediStampe->setObjectName(QStringLiteral("POP_ediStampe"));
    connect(BUT_pers, &QPushButton::clicked, this,
            [this] { POP_ediStampe->popup(BUT_pers->mapToGlobal(QPoint(5, 5))); });
    connect(top, &QWidget::customContextMenuRequested, this,
            [this, top](const QPoint& at) { POP_ediStampe->popup(top->mapToGlobal(at)); });
    // Relies on the host already having a layout; the constructor sets it before calling
    // buildTop().
    host->layout()->addWidget(top);
}

// Builds a field tree with its combo and clear button, and returns the container while handing
// tree and combo back through the reference parameters. Choosing in the combo adds a field,
// double-clicking a field loads its values, and ticking a value goes to valueChanged().
QWidget* TFormStampe::fieldTreeBox(QTreeWidget*& tree, QComboBox*& combo, const char* treeName,
                                   const char* comboName, QWidget* parent) {
    auto* group = new QWidget(parent);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    combo = new QComboBox(group);
    combo->setObjectName(QLatin1String(comboName));
    row->addWidget(combo, 1);
    auto* empty = new QPushButton(group);
    // Remembered only so that retranslate() can set the caption, since these buttons have no name
    // of their own.
    emptyButtons_ << empty;
    row->addWidget(empty);
    layout->addLayout(row);
    tree = new QTreeWidget(group);
    tree->setObjectName(QLatin1String(treeName));
    tree->setColumnCount(2);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(colSelezione, QHeaderView::Stretch);
    // Lets eventFilter() handle the Delete key for this tree.
    tree->installEventFilter(this);
    layout->addWidget(tree, 1);
    // Plain copies for the lambdas below: tree and combo are references to the caller's pointers,
    // and the handlers should hold the widgets themselves.
    QTreeWidget* t = tree;
    QComboBox* c = combo;
    connect(empty, &QPushButton::clicked, t, &QTreeWidget::clear);
    // The activated signal comes from a choice by the user and not from code, so FillFieldCombos()
    // can clear and refill the combo without adding fields to the tree.
    connect(c, &QComboBox::activated, this, [this, t, c](int index) {
        if (index >= 0)
            AddField(t, c->itemText(index));
    });
    connect(t, &QTreeWidget::itemDoubleClicked, this,
            [this, t](QTreeWidgetItem* item) { FillValues(t, item); });
    connect(t, &QTreeWidget::itemChanged, this, &TFormStampe::valueChanged);
    return group;
}

void TFormStampe::addFilePairs(QBoxLayout* to, std::initializer_list<const char*> edits,
                               QWidget* page) {
    // Follows the order of the given names rather than that of the table. A name that is not in
    // kFilePairs adds nothing and gives no message.
    for (const char* edit : edits)
        for (const FilePair& p : kFilePairs)
            if (qstrcmp(p.edit, edit) == 0)
                to->addWidget(filePair(p.edit, p.use, page));
}

// Builds one row of label, edit, file button and box. Typing or picking a name ticks the box and
// emptying the edit unticks it, but the user can still untick the box and keep the name for later.
QWidget* TFormStampe::filePair(const char* edit, const char* use, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(w);
    fileLabels_ << label;
    auto* e = new QLineEdit(w);
    e->setObjectName(QLatin1String(edit));
    auto* pick = new QToolButton(w);
    pick->setText(QStringLiteral("..."));
    auto* u = new QCheckBox(w);
    u->setObjectName(QLatin1String(use));
    // The standard template the user file stands in for, shown while the edit is empty.
    for (const DesignDef& d : kDesigns)
        if (d.edit && qstrcmp(d.edit, edit) == 0) {
            e->setPlaceholderText(QLatin1String(d.standard));
            // The first match wins, so an edit shared by two designs, such as EDI_fileClass, shows
            // the template listed first: RClassifica.kvr and not RClassificaTeam.kvr.
            break;
        }
    fileEdits_.insert(e->objectName(), e);
    // Keyed by the name of the edit, not of the box, so that one name finds both halves of the
    // pair in Options(), loadSettings() and designReport().
    useBoxes_.insert(e->objectName(), u);
    connect(u, &QCheckBox::toggled, this, [this, u] { saveSetting(u); });
    connect(e, &QLineEdit::textChanged, this, [this, e, u](const QString& text) {
        saveSetting(e);
        // Restoring the saved names (page hidden) leaves the boxes as stored.
        if (isVisible() && !loading_)
            u->setChecked(!text.isEmpty());
    });
    connect(pick, &QToolButton::clicked, this, [this, e] {
        const QString file =
            dialogs_.openFile(qtTrId("stampe.fileLabel"), qtTrId("stampe.fileFilter"), e->text());
        // An empty result means no file was chosen, and the present name stays. Otherwise
        // setText() runs the textChanged handler above, which saves the name and ticks the box.
        if (!file.isEmpty())
            e->setText(file);
    });
    row->addWidget(label);
    row->addWidget(e, 1);
    row->addWidget(pick);
    row->addWidget(u);
    return w;
}

QWidget* TFormStampe::buildRisultati() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PAG_risultati"));
    auto* layout = new QHBoxLayout(page);
    auto* actions = new QWidget(page);
    actions->setLayout(new QVBoxLayout);
    // Read when a print is triggered, not when the page is built, so the actions follow the heat
    // selected at that moment.
    const auto heat = [this] { return core_.CurrentHeat; };
    printAction("ACT_gara", actions,
                [this, heat] { core_.PrintResults(heat(), core_.PrintKind, Options()); });
    printAction("ACT_giri", actions,
                [this, heat] { core_.PrintLapHistory(heat(), core_.PrintKind, false, Options()); });
    printAction("ACT_giriMedia", actions,
                [this, heat] { core_.PrintLapAverages(heat(), core_.PrintKind, Options()); });
    printAction("ACT_giriSomma", actions,
                [this, heat] { core_.PrintBestLapsSum(heat(), core_.PrintKind, Options()); });
    printAction("ACT_classifica", actions,
                [this, heat] { core_.PrintHeatClassification(heat(), Options()); });
    printAction("ACT_lineaG", actions, [this, heat] {
        core_.PrintLinePositions(heat(), core_.PrintKind, PrintLine::Yellow, Options());
    });
    printAction("ACT_lineaS", actions, [this, heat] {
        core_.PrintLinePositions(heat(), core_.PrintKind, PrintLine::Start, Options());
    });
    printAction("ACT_pitSpeed", actions, [this, heat] { core_.PrintPitSpeeds(heat(), Options()); });
    // The expanding spacer takes up the spare height and keeps the buttons together at the top.
    actions->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(actions);

    auto* middle = new QVBoxLayout;
    middle->addWidget(fieldTreeBox(TRV_campi, CBX_campiNomi, "TRV_campi", "CBX_campiNomi", page),
                      1);
    auto* extra = new QHBoxLayout;
    LAB_campo = new QLabel(page);
    CBX_campo = new QComboBox(page);
    CBX_campo->setObjectName(QStringLiteral("CBX_campo"));
    // Gives the combo the Delete key as a quick way back to its empty first entry; see
    // eventFilter().
    CBX_campo->installEventFilter(this);
    extra->addWidget(LAB_campo);
    extra->addWidget(CBX_campo, 1);
    middle->addLayout(extra);
    layout->addLayout(middle, 1);

    auto* options = new QVBoxLayout;
    auto* cols = new QHBoxLayout;
    LAB_colonne = new QLabel(page);
    EDI_colonne = new QSpinBox(page);
    EDI_colonne->setObjectName(QStringLiteral("EDI_colonne"));
    // The range also guards the restored value, because setValue() clamps: a stored 9 would come
    // back as 6.
    EDI_colonne->setRange(0, 6);
    EDI_colonne->setValue(0);
    connect(EDI_colonne, &QSpinBox::valueChanged, this, [this] { saveSetting(EDI_colonne); });
    cols->addWidget(LAB_colonne);
    cols->addWidget(EDI_colonne);
    cols->addStretch(1);
    options->addLayout(cols);
    for (const char* name :
         {"CHB_giri", "CHB_paginaGiri", "CHB_posiz", "CHB_giriPos", "CHB_giriTempo", "CHB_giriWup",
          "CHB_hideDxx", "CHB_showGhost", "CHB_definitiva", "CHB_hideNote", "CHB_hideNote2",
          "CHB_hideNote3", "CHB_hideNote4", "CHB_pagePitSpeed"})
        options->addWidget(box(name, page));
    addFilePairs(options,
                 {"EDI_file1", "EDI_file2", "EDI_file3", "EDI_file4", "EDI_fileLineaG",
                  "EDI_fileClass", "EDI_filePitSpeed"},
                 page);
    options->addStretch(1);
    layout->addLayout(options, 1);
    return page;
}

QWidget* TFormStampe::buildGriglia() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PAG_griglia"));
    auto* layout = new QHBoxLayout(page);
    auto* actions = new QWidget(page);
    actions->setLayout(new QVBoxLayout);
    // The three grid prints share the options of this tab; each has its own template pair further
    // down.
    printAction("ACT_partenza", actions, [this] { core_.PrintGrid(core_.CurrentHeat, Options()); });
    printAction("ACT_partenza2", actions,
                [this] { core_.PrintGridByPosition(core_.CurrentHeat, Options()); });
    printAction("ACT_partenza3", actions,
                [this] { core_.PrintGridByNumber(core_.CurrentHeat, Options()); });
    actions->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(actions);
    auto* options = new QVBoxLayout;
    options->addWidget(box("CHB_inversa", page));
    options->addWidget(box("CHB_destra", page));
    auto* row = new QHBoxLayout;
    LAB_nFile = new QLabel(page);
    EDI_nFile = new QSpinBox(page);
    EDI_nFile->setObjectName(QStringLiteral("EDI_nFile"));
    // At least one per row, unlike EDI_colonne, which accepts 0. A stored 0 would be clamped to 1.
    EDI_nFile->setRange(1, 6);
    EDI_nFile->setValue(1);
    connect(EDI_nFile, &QSpinBox::valueChanged, this, [this] { saveSetting(EDI_nFile); });
    row->addWidget(LAB_nFile);
    row->addWidget(EDI_nFile);
    row->addStretch(1);
    options->addLayout(row);
    addFilePairs(options, {"EDI_fileGriglia1", "EDI_fileGriglia2", "EDI_fileGriglia3"}, page);
    options->addStretch(1);
    layout->addLayout(options, 1);
    return page;
}

QWidget* TFormStampe::buildIscritti() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PAG_iscritti"));
    auto* layout = new QHBoxLayout(page);
    auto* actions = new QWidget(page);
    actions->setLayout(new QVBoxLayout);
    printAction("ACT_iscritti", actions, [this] { core_.PrintEntryList(Options()); });
    printAction("ACT_transp", actions, [this] { core_.PrintTransponderLabels(Options()); });
    actions->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(actions);
    layout->addWidget(fieldTreeBox(TRV_campiIscritti, CBX_campiIscritti, "TRV_campiIscritti",
                                   "CBX_campiIscritti", page),
                      1);
    auto* options = new QVBoxLayout;
    // Created directly rather than through box(), so it is not in boxes_. Its state is not kept
    // between runs, and retranslate() and Options() address it through the member.
    CHB_transpIscritti = new QCheckBox(page);
    CHB_transpIscritti->setObjectName(QStringLiteral("CHB_transpIscritti"));
    // All three states carry meaning: Options() passes the check state on as it is, not as a yes
    // or no. The page starts with the middle state.
    CHB_transpIscritti->setTristate(true);
    CHB_transpIscritti->setCheckState(Qt::PartiallyChecked);
    options->addWidget(CHB_transpIscritti);
    auto* order = new QGroupBox(page);
    order->setObjectName(QStringLiteral("RAG_ordine"));
    auto* orderLayout = new QVBoxLayout(order);
    RAB_numero = new QRadioButton(order);
    RAB_nome = new QRadioButton(order);
    // Radio buttons with the same parent exclude each other, so reading RAB_nome alone is enough
    // in Options() to know the order.
    RAB_numero->setChecked(true);
    orderLayout->addWidget(RAB_numero);
    orderLayout->addWidget(RAB_nome);
    LAB_ordine = new QLabel(page);
    options->addWidget(LAB_ordine);
    options->addWidget(order);
    addFilePairs(options, {"EDI_fileIscri1", "EDI_fileIscri2"}, page);
    options->addStretch(1);
    layout->addLayout(options, 1);
    return page;
}

QWidget* TFormStampe::buildEvento() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PAG_evento"));
    auto* layout = new QHBoxLayout(page);
    auto* actions = new QWidget(page);
    actions->setLayout(new QVBoxLayout);
    printAction("ACT_giriMigliori", actions, [this] { core_.PrintBestLaps(Options()); });
    printAction("ACT_giriPilota", actions,
                [this] { core_.PrintDriverLaps(SelectedIds(), Options()); });
    printAction("ACT_permane", actions, [this] {
        // The action is enabled for exactly one selected row, and the empty check covers a trigger
        // without a selection. Only the first id is printed.
        const QStringList ids = SelectedIds();
        if (!ids.isEmpty())
            core_.PrintDriverStay(ids.first().toInt(), Options());
    });
    actions->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(actions);

    auto* grid = new QVBoxLayout;
    LAB_lista = new QLabel(page);
    grid->addWidget(LAB_lista);
    EDI_find = new QLineEdit(page);
    EDI_find->setObjectName(QStringLiteral("EDI_find"));
    // Stays out of the way until the Ctrl+F action below shows it; Enter in it then runs
    // findNext().
    EDI_find->hide();
    connect(EDI_find, &QLineEdit::returnPressed, this, &TFormStampe::findNext);
    grid->addWidget(EDI_find);
    DBG_nomi = new QTableView(page);
    DBG_nomi->setObjectName(QStringLiteral("DBG_nomi"));
    nomiModel_ = new QStandardItemModel(0, kNomiColumns, this);
    // The view works on this proxy, so rows and indexes taken from DBG_nomi are proxy positions
    // and change with the sorting. They must not be used on nomiModel_ directly.
    nomiSort_ = new QSortFilterProxyModel(this);
    nomiSort_->setSourceModel(nomiModel_);
    // Sorts on the original value stored by ReloadNomiGrid() rather than on the displayed text, so
    // numeric values order as 2 before 10, not the other way round.
    nomiSort_->setSortRole(Qt::UserRole);
    DBG_nomi->setModel(nomiSort_);
    DBG_nomi->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG_nomi->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBG_nomi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG_nomi->verticalHeader()->hide();
    // Has to come after setModel(), since the header has no columns to hide before that.
    DBG_nomi->setColumnHidden(kIdxColumn, true);
    DBG_nomi->setColumnWidth(0, 12);
    // Every column but the fixed first sorts on a header click.
    DBG_nomi->horizontalHeader()->setSectionsClickable(true);
    connect(DBG_nomi->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column == 0)
            return;
        // A click on another column starts ascending, and a further click on the same column
        // reverses it. With no sorting yet the proxy's sort column is -1, so the first click is
        // always ascending.
        const Qt::SortOrder order =
            nomiSort_->sortColumn() == column && nomiSort_->sortOrder() == Qt::AscendingOrder
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
        nomiSort_->sort(column, order);
        DBG_nomi->horizontalHeader()->setSortIndicator(column, order);
    });
    DBG_nomi->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    DBG_nomi->horizontalHeader()->setSortIndicatorShown(true);
    // Must follow setModel(), which gives the view a new selection model; a connection made
    // earlier would be tied to the old one.
    connect(DBG_nomi->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFormStampe::enableGridActions);
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // Limits Ctrl+F to the time when the focus is somewhere inside this tab; for that the action
    // has to be added to the page itself.
    find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QAction::triggered, this, [this] {
        EDI_find->show();
        EDI_find->setFocus();
        EDI_find->selectAll();
    });
    page->addAction(find);
    grid->addWidget(DBG_nomi, 1);
    layout->addLayout(grid, 2);

    auto* options = new QVBoxLayout;
    options->addWidget(
        fieldTreeBox(TRV_campiEvento, CBX_campiEvento, "TRV_campiEvento", "CBX_campiEvento", page),
        1);
    // Not in kKeptBoxes, so this choice starts unticked in each run.
    options->addWidget(box("CHB_eventoSoloTempo", page));
    addFilePairs(options, {"EDI_fileEvento1", "EDI_fileEvento2", "EDI_fileEvento3"}, page);
    layout->addLayout(options, 1);
    return page;
}

void TFormStampe::buildDesignActions() {
    // The flag is captured by value, giving each of the two actions its own header or footer
    // setting. They go to the top of the menu, ahead of the designs.
    for (const bool header : {true, false}) {
        auto* a = new QAction(this);
        a->setObjectName(header ? QStringLiteral("ACT_logoH") : QStringLiteral("ACT_logoF"));
        actions_.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, [this, header] { chooseLogo(header); });
        POP_ediStampe->addAction(a);
    }
    for (const DesignDef& d : kDesigns) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(d.action));
        actions_.insert(a->objectName(), a);
        const QString edit = d.edit ? QLatin1String(d.edit) : QString();
        const QString standard = QLatin1String(d.standard);
        // Only the names are captured here. Whether the user's file or the standard template is
        // opened is decided in designReport() when the action is triggered.
        connect(a, &QAction::triggered, this,
                [this, edit, standard] { designReport(edit, standard); });
        POP_ediStampe->addAction(a);
    }
}

// ---------------------------------------------------------------- texts

void TFormStampe::retranslate() {
    LMDPanelFill1->setText(qtTrId("stampe.LMDPanelFill1"));
    LMDPanelFill1->setToolTip(qtTrId("stampe.stripHint"));
    LAB_batt->setText(qtTrId("stampe.LAB_batt"));
    BUT_pers->setText(qtTrId("stampe.BUT_pers"));
    PGC_stampe->setTabText(tabRisultati, qtTrId("stampe.PAG_risultati"));
    PGC_stampe->setTabText(tabGriglia, qtTrId("stampe.PAG_griglia"));
    PGC_stampe->setTabText(tabIscritti, qtTrId("stampe.PAG_iscritti"));
    PGC_stampe->setTabText(tabEvento, qtTrId("stampe.PAG_evento"));
    POP_ediStampe->setTitle(qtTrId("stampe.POP_ediStampe"));
    // The translation id is built from the object name: ACT_gara gives stampe.ACT_gara. A new
    // action therefore needs a matching text entry, and its button and menu item take over the new
    // text by themselves.
    for (auto it = actions_.begin(); it != actions_.end(); ++it)
        it.value()->setText(qtTrId(("stampe." + it.key()).toUtf8().constData()));
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
        QString id = it.key();
        // The four note boxes share one caption, so CHB_hideNote2 to CHB_hideNote4 are looked up
        // as CHB_hideNote.
        if (id.startsWith(QLatin1String("CHB_hideNote")))
            id = QStringLiteral("CHB_hideNote");
        it.value()->setText(qtTrId(("stampe." + id).toUtf8().constData()));
    }
    // The four "Nascondi note" tell by their hint which print they belong to.
    const std::pair<const char*, const char*> notes[] = {
        {"CHB_hideNote", "stampe.ACT_gara"},
        {"CHB_hideNote2", "stampe.ACT_giriMedia"},
        {"CHB_hideNote3", "stampe.ACT_giriSomma"},
        {"CHB_hideNote4", "stampe.ACT_classifica"}};
    for (const auto& [name, print] : notes)
        boxes_.value(QLatin1String(name))->setToolTip(qtTrId(print));
    for (QCheckBox* u : std::as_const(useBoxes_))
        u->setText(qtTrId("stampe.usa"));
    for (QLabel* l : std::as_const(fileLabels_))
        l->setText(qtTrId("stampe.fileLabel"));
    for (QPushButton* b : std::as_const(emptyButtons_))
        b->setText(qtTrId("stampe.empty"));
    for (QComboBox* c : {CBX_campiNomi, CBX_campiIscritti, CBX_campiEvento})
        c->setPlaceholderText(qtTrId("stampe.CBX_campiNomi"));
    for (QTreeWidget* t : {TRV_campi, TRV_campiIscritti, TRV_campiEvento})
        t->setHeaderLabels({qtTrId("stampe.colSelezione"), qtTrId("stampe.colSalto")});
    LAB_campo->setText(qtTrId("stampe.CBX_campo"));
    LAB_colonne->setText(qtTrId("stampe.EDI_colonne"));
    LAB_nFile->setText(qtTrId("stampe.EDI_nFile"));
    CHB_transpIscritti->setText(qtTrId("stampe.CHB_transpIscritti"));
    LAB_ordine->setText(qtTrId("stampe.RAG_ordine"));
    RAB_numero->setText(qtTrId("stampe.RAB_numero"));
    RAB_nome->setText(qtTrId("stampe.RAB_nome"));
    LAB_lista->setText(qtTrId("stampe.LAB_lista"));
    DBG_nomi->setToolTip(qtTrId("stampe.DBG_nomiHint"));
    // Captions for columns 0 to 5 in the order in which ReloadNomiGrid() appends its cells. The
    // loop after these fills columns 6 to 9 from the user captions in the settings.
    const QStringList heads = {QString(),
                               qtTrId("stampe.colNumero"),
                               qtTrId("stampe.colPilota"),
                               qtTrId("stampe.colClasse"),
                               qtTrId("stampe.colCateg"),
                               QStringLiteral("idx")};
    for (int c = 0; c < heads.size(); ++c)
        nomiModel_->setHeaderData(c, Qt::Horizontal, heads[c]);
    for (int n = 1; n <= 4; ++n)
        nomiModel_->setHeaderData(kIdxColumn + n, Qt::Horizontal, dataB_.settings().userCaption(n));
}

void TFormStampe::changeEvent(QEvent* e) {
    // A new translator reaches the page as this event; the texts are not bound to their ids and
    // have to be set again.
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(e);
}

// ---------------------------------------------------------------- settings

void TFormStampe::loadSettings() {
    // Runs with loading_ set, so none of the changes made here is saved again. A value that is
    // missing from the store leaves the control at its default.
    kvl::Registry& ini = dataB_.INI_dati();
    // A first start previews, as the main window's results print always did.
    boxes_.value(QStringLiteral("CHB_prev"))->setChecked(true);
    // The current state is the fallback, which is how the preview default set above survives when
    // nothing is stored. CHB_prev comes before CHB_opt in the list, so if both were stored as on,
    // restoring CHB_opt would switch the preview off.
    for (const char* name : kKeptBoxes)
        if (QCheckBox* b = boxes_.value(QLatin1String(name)))
            b->setChecked(ini.readBool(keptName(b->objectName()), b->isChecked()));
    for (const FilePair& p : kFilePairs) {
        QLineEdit* e = fileEdits_.value(QLatin1String(p.edit));
        QCheckBox* u = useBoxes_.value(QLatin1String(p.edit));
        // The name is restored before the box. A name whose box was unticked comes back unticked,
        // because the textChanged handler leaves the box alone during loading.
        e->setText(ini.readString(keptName(e->objectName())));
        u->setChecked(ini.readBool(keptName(u->objectName()), false));
    }
    EDI_colonne->setValue(ini.readInteger(keptName(EDI_colonne->objectName()), 0));
    EDI_nFile->setValue(ini.readInteger(keptName(EDI_nFile->objectName()), 1));
}

// Common target of the change signals. The type of the control decides how its value is written,
// and its object name decides under which key.
void TFormStampe::saveSetting(QObject* control) {
    if (loading_)
        return;
    kvl::Registry& ini = dataB_.INI_dati();
    const QString name = control->objectName();
    bool written = true;
    if (auto* b = qobject_cast<QCheckBox*>(control)) {
        // Of the check boxes only the listed ones and the CHB_usa boxes are stored. Others, such
        // as CHB_definitiva or the note boxes, pass through here and are left for the running
        // session.
        const bool kept = std::any_of(std::begin(kKeptBoxes), std::end(kKeptBoxes),
                                      [&](const char* n) { return name == QLatin1String(n); }) ||
                          name.startsWith(QLatin1String("CHB_usa"));
        if (!kept)
            return;
        written = ini.writeBool(keptName(name), b->isChecked());
    } else if (auto* e = qobject_cast<QLineEdit*>(control)) {
        written = ini.writeString(keptName(name), e->text());
    } else if (auto* s = qobject_cast<QSpinBox*>(control)) {
        written = ini.writeInteger(keptName(name), s->value());
    }
    // A failed write is only logged. The control keeps its new state and printing goes on with it,
    // but the value will not be there after a restart.
    if (!written)
        dataB_.messageLog().add(ini.lastError());
}

// ---------------------------------------------------------------- options

PrintOptions TFormStampe::Options() const {
    // The lookup is not checked for null: a name used here must be one that was passed to box().
    // The two helpers after it take the name of the edit, also for the box that belongs to it.
    const auto on = [this](const char* name) {
        return boxes_.value(QLatin1String(name))->isChecked();
    };
    const auto use = [this](const char* edit) {
        return useBoxes_.value(QLatin1String(edit))->isChecked();
    };
    const auto file = [this](const char* edit) {
        return fileEdits_.value(QLatin1String(edit))->text();
    };
    PrintOptions o;
    o.preview = on("CHB_prev");
    o.dialog = on("CHB_opt");
    o.showGhost = on("CHB_showGhost");
    o.lapsWarmup = on("CHB_giriWup");
    o.lapsByPosition = on("CHB_giriPos");
    o.lapsByTime = on("CHB_giriTempo");
    // Passed as text, so a setting of 0 arrives as the string 0 and not as an empty one.
    o.columns = QString::number(EDI_colonne->value());
    o.pageBreakLaps = on("CHB_paginaGiri");
    o.useLapsFile = use("EDI_file2");
    o.lapsFile = file("EDI_file2");
    o.fields = Selection(TRV_campi);
    o.hideNotes = on("CHB_hideNote");
    o.positions = on("CHB_posiz");
    o.withLaps = on("CHB_giri");
    o.hideDxx = on("CHB_hideDxx");
    o.definitive = on("CHB_definitiva");
    // Empty when the first, blank entry of the combo is chosen, which means no extra field.
    o.extraField = CBX_campo->currentText();
    o.useResultsFile = use("EDI_file1");
    o.resultsFile = file("EDI_file1");
    o.hideNotesAverage = on("CHB_hideNote2");
    o.useAverageFile = use("EDI_file3");
    o.averageFile = file("EDI_file3");
    o.hideNotesSum = on("CHB_hideNote3");
    o.useSumFile = use("EDI_file4");
    o.sumFile = file("EDI_file4");
    o.gridReverse = on("CHB_inversa");
    o.gridRight = on("CHB_destra");
    o.gridPerRow = EDI_nFile->value();
    o.useGridFile = use("EDI_fileGriglia1");
    o.gridFile = file("EDI_fileGriglia1");
    o.useGridPosFile = use("EDI_fileGriglia2");
    o.gridPosFile = file("EDI_fileGriglia2");
    o.useGridNumFile = use("EDI_fileGriglia3");
    o.gridNumFile = file("EDI_fileGriglia3");
    o.useLineFile = use("EDI_fileLineaG");
    o.lineFile = file("EDI_fileLineaG");
    o.eventFields = Selection(TRV_campiEvento);
    o.driverLapsTimeOnly = on("CHB_eventoSoloTempo");
    o.useBestLapsFile = use("EDI_fileEvento1");
    o.bestLapsFile = file("EDI_fileEvento1");
    o.useDriverLapsFile = use("EDI_fileEvento2");
    o.driverLapsFile = file("EDI_fileEvento2");
    o.useDriverStayFile = use("EDI_fileEvento3");
    o.driverStayFile = file("EDI_fileEvento3");
    o.pageBreakPitSpeed = on("CHB_pagePitSpeed");
    o.usePitSpeedFile = use("EDI_filePitSpeed");
    o.pitSpeedFile = file("EDI_filePitSpeed");
    // The numbers of the note boxes follow the prints: none for the results, 2 for the averages, 3
    // for the sum and 4 for the classification, as the tool tips in retranslate() also show.
    o.hideNotesClass = on("CHB_hideNote4");
    o.useClassFile = use("EDI_fileClass");
    o.classFile = file("EDI_fileClass");
    o.entryFields = Selection(TRV_campiIscritti);
    o.entriesByName = RAB_nome->isChecked();
    o.entriesTransponder = CHB_transpIscritti->checkState();
    o.useEntriesFile = use("EDI_fileIscri1");
    o.entriesFile = file("EDI_fileIscri1");
    o.useLabelsFile = use("EDI_fileIscri2");
    o.labelsFile = file("EDI_fileIscri2");
    return o;
}

// Turns a tree into a list of fields in the order shown. Each top-level item gives a caption and a
// page break flag; a ticked child adds the value to filter by.
FieldSelection TFormStampe::Selection(const QTreeWidget* tree) {
    FieldSelection s;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* field = tree->topLevelItem(i);
        FieldEntry e;
        // Taken from the user data and not from the visible text; AddField() stores the caption
        // there and uses it as the identity of the field.
        e.caption = field->data(colSelezione, Qt::UserRole).toString();
        e.pageBreak = field->checkState(colSalto) == Qt::Checked;
        for (int v = 0; v < field->childCount(); ++v)
            if (field->child(v)->checkState(colSelezione) == Qt::Checked) {
                // The first ticked value is enough, as valueChanged() allows one at most. With
                // children A unticked and B ticked the entry gets value B and hasValue true; with
                // none ticked hasValue is not set here.
                e.value = field->child(v)->text(colSelezione);
                e.hasValue = true;
                break;
            }
        s << e;
    }
    return s;
}

// ---------------------------------------------------------------- the heat and the prints

void TFormStampe::SelectHeat(const TDatiBatt* heat) {
    // Counts the ancestors of the current node in the race tree: 0 for a top-level node, 2 for a
    // node two levels further down. Without a current node it is also 0.
    int level = 0;
    if (const QTreeWidgetItem* node = main_.raceTree()->currentItem())
        for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
            ++level;
    const HeatSelection s = core_.SelectHeat(heat, level, isVisible());
    // Done before the check on selected, so the prints are also switched off when the selection is
    // not accepted.
    for (const QString& name : heatActions())
        actions_.value(name)->setEnabled(s.enabled.contains(name));
    // Without an accepted heat the previous heading and the values in the tree stay as they are.
    if (!s.selected)
        return;
    HAB_batt->setText(s.heading);
    HAB_batt->update();
    // The filter values belong to the previous heat.
    for (int i = 0; i < TRV_campi->topLevelItemCount(); ++i)
        qDeleteAll(TRV_campi->topLevelItem(i)->takeChildren());
}

// Returns the heading with its markup, as the label does not strip it.
QString TFormStampe::Heading() const {
    return HAB_batt->text();
}

// Entry point for callers outside the page: heat and print kind come from the caller, while the
// remaining choices are still those set on the page.
void TFormStampe::PrintResults(const QString& idBatt, int printKind) {
    core_.PrintResults(idBatt, printKind, Options());
}

// Takes the preview flag from the caller and does not consult the page's own preview box or any
// other option.
void TFormStampe::PrintTeamCodes(int idTeam, bool preview) {
    core_.PrintTeamCodes(idTeam, preview);
}

void TFormStampe::PrintWristbands(int idTeam, int idNome) {
    core_.PrintWristbands(idTeam, idNome);
}

QAction* TFormStampe::Action(const QString& name) const {
    // Gives a null pointer for a name that was not registered, so callers have to check or use a
    // known name.
    return actions_.value(name);
}

void TFormStampe::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormShow();
}

void TFormStampe::FormShow() {
    // Runs on each show, so fields, heat and grid reflect changes made while the page was hidden.
    // The combos are refilled, but fields already added to the trees remain.
    FillFieldCombos();
    SelectHeat(main_.SelectedNode());
    if (PGC_stampe->currentIndex() == tabEvento)
        ReloadNomiGrid();
}

void TFormStampe::FillFieldCombos() {
    const QStringList items = core_.FillFieldCombos();
    for (QComboBox* c : {CBX_campiNomi, CBX_campiIscritti, CBX_campiEvento}) {
        c->clear();
        c->addItems(items);
        // With no current entry the combo shows its placeholder, and no field looks chosen before
        // the user picks one.
        c->setCurrentIndex(-1);
    }
    CBX_campo->clear();
    // The blank entry at index 0 stands for no extra field, and eventFilter() returns to it on
    // Delete. Refilling the combo also drops an earlier choice.
    CBX_campo->addItem(QString());
    CBX_campo->addItems(items);
}

// ---------------------------------------------------------------- field trees

void TFormStampe::AddField(QTreeWidget* tree, const QString& caption) {
    if (caption.isEmpty())
        return;
    // A field can be in a tree once: choosing the same caption again leaves the existing entry
    // with its page break and values.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->data(colSelezione, Qt::UserRole).toString() == caption)
            return;
    auto* node = new QTreeWidgetItem(tree);
    node->setText(colSelezione, caption);
    // Identity of the field for the duplicate check above, for Selection() and for FillValues().
    node->setData(colSelezione, Qt::UserRole, caption);
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    // A tick box appears only in a column that has a check state. Fields get theirs in the page
    // break column, values in the selection column, so the two ticks do not mix.
    node->setCheckState(colSalto, Qt::Unchecked);
}

// Loads the distinct values of a field as tickable children. The results tree offers only values
// that occur in the current heat; the other two trees offer those of all rows in nomi.
void TFormStampe::FillValues(QTreeWidget* tree, QTreeWidgetItem* node) {
    // A double click on a value, which has a parent, is ignored; only fields can be filled.
    if (!node || node->parent())
        return;
    const bool results = tree == TRV_campi;
    if (results && core_.CurrentHeat.isEmpty())
        return;
    // Translates the caption into a column name. An empty answer means that the field has no such
    // column, and the node is left without values.
    const QString column = NomiColumn(dataB_, node->data(colSelezione, Qt::UserRole).toString());
    if (column.isEmpty())
        return;
    // Collected completely before the tree is touched, so a failing query leaves the earlier
    // values in place. The cast to text also makes the sorting textual: 10 comes before 2.
    QStringList values;
    try {
        // The column comes from the field list only; the heat is bound.
        const QString sql =
            results ? QStringLiteral("SELECT DISTINCT CAST(N.%1 AS TEXT) AS v FROM gara R JOIN "
                                     "nomi N ON N.idx = R.idNome WHERE R.idBatt = :b ORDER BY v")
                          .arg(column)
                    : QStringLiteral("SELECT DISTINCT CAST(N.%1 AS TEXT) AS v FROM nomi N "
                                     "ORDER BY v")
                          .arg(column);
        QVariantMap bindings;
        if (results)
            bindings.insert(QStringLiteral("b"), core_.CurrentHeat);
        QSqlQuery q = kvl::Exec(dataB_.database(), sql, bindings);
        while (q.next()) {
            const QString v = q.value(0).toString();
            // Drops empty texts and nulls alike, because a null converts to an empty string.
            if (!v.isEmpty())
                values << v;
        }
    } catch (const kvl::Error& e) {
        dataB_.messageLog().add(e.message());
        return;
    }
    // Setting text and check state would otherwise emit itemChanged for each new child and call
    // valueChanged() while the node is still being filled.
    const QSignalBlocker block(tree);
    // takeChildren() hands the items over to the caller, who has to delete them. An earlier tick
    // is lost with them.
    qDeleteAll(node->takeChildren());
    for (const QString& v : values) {
        auto* child = new QTreeWidgetItem(node);
        child->setText(colSelezione, v);
        child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
        child->setCheckState(colSelezione, Qt::Unchecked);
    }
    // Expanded once the double click is over, so that the new values show.
    QTimer::singleShot(5, this, [this] {
        for (QTreeWidget* t : {TRV_campi, TRV_campiIscritti, TRV_campiEvento})
            if (QTreeWidgetItem* item = t->currentItem())
                item->setExpanded(true);
    });
}

// Makes the ticks under one field behave like radio buttons that can also be cleared. Changes on
// fields, in the page break column or to unticked are passed over.
void TFormStampe::valueChanged(QTreeWidgetItem* item, int column) {
    QTreeWidgetItem* field = item->parent();
    if (!field || column != colSelezione || item->checkState(colSelezione) != Qt::Checked)
        return;
    // A field has at most one chosen value.
    QTreeWidget* tree = item->treeWidget();
    // Clearing the siblings changes items too; blocking the signals keeps that from calling back
    // into this method. With A ticked, ticking B clears A and leaves B alone.
    const QSignalBlocker block(tree);
    for (int i = 0; i < field->childCount(); ++i)
        if (field->child(i) != item)
            field->child(i)->setCheckState(colSelezione, Qt::Unchecked);
}

// Handles the Delete key for the three field trees and the extra field combo; other events go on
// to the default handling.
bool TFormStampe::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() != Qt::Key_Delete)
        return QWidget::eventFilter(watched, e);
    if (watched == CBX_campo) {
        CBX_campo->setCurrentIndex(0);
        return true;
    }
    auto* tree = qobject_cast<QTreeWidget*>(watched);
    if (!tree)
        return QWidget::eventFilter(watched, e);
    // Ctrl+Delete empties the whole tree. Plain Delete removes the current field together with its
    // values.
    if (key->modifiers() & Qt::ControlModifier)
        tree->clear();
    else if (QTreeWidgetItem* node = tree->currentItem(); node && !node->parent())
        delete node;
    // The key counts as handled even when nothing was removed, for example with a single value as
    // the current item.
    return true;
}

// ---------------------------------------------------------------- the Event tab

void TFormStampe::ReloadNomiGrid() {
    nomiModel_->removeRows(0, nomiModel_->rowCount());
    try {
        kvl::report::SqlDataset& ds = dm_.Dataset(QStringLiteral("Iscritti"));
        // The dataset's SQL is built on first use only; later calls just open it again.
        if (ds.sql().isEmpty())
            dm_.Build(QStringLiteral("Iscritti"));
        dm_.Open(QStringLiteral("Iscritti"), {});
        // The positions in this list are the numbers used with text() below, so 0 is numGara and 5
        // is idx. Changing the order means changing those calls as well.
        const QStringList columns = {QStringLiteral("numGara"), QStringLiteral("nome"),
                                     QStringLiteral("cognome"), QStringLiteral("classe"),
                                     QStringLiteral("categ"),   QStringLiteral("idx"),
                                     QStringLiteral("user1"),   QStringLiteral("user2"),
                                     QStringLiteral("user3"),   QStringLiteral("user4")};
        QList<int> at;
        for (const QString& c : columns)
            at << ds.fieldIndex(c);
        // A column the dataset does not have gives an index below zero and thus an empty cell
        // instead of a failed read.
        const auto text = [&](int i) { return at[i] < 0 ? QVariant() : ds.value(at[i]); };
        QSet<QString> seen;
        for (ds.first(); !ds.eof(); ds.next()) {
            const QString idx = text(5).toString();
            // When the dataset returns the same idx in several rows, the first one is kept and the
            // rest are skipped.
            if (seen.contains(idx))
                continue;
            seen.insert(idx);
            QList<QStandardItem*> row;
            const auto cell = [&row](const QVariant& v) {
                auto* item = new QStandardItem(v.toString());
                // The display role gets the text, the user role the original value for the proxy's
                // sorting.
                item->setData(v, Qt::UserRole);
                row << item;
            };
            // The cells must follow the column order of the header. Column 0 is blank, and nome
            // and cognome share column 2, which brings idx to column 5, where kIdxColumn expects
            // it.
            cell(QString());
            cell(text(0));
            row.last()->setForeground(QColor(Qt::yellow));
            cell(QString(text(1).toString() + u' ' + text(2).toString()).trimmed());
            cell(text(3));
            cell(text(4));
            cell(text(5));
            for (int u = 6; u < 10; ++u)
                cell(text(u));
            // The model takes ownership of the items, so the list needs no cleanup.
            nomiModel_->appendRow(row);
        }
        ds.close();
    } catch (const std::exception& e) {
        dataB_.messageLog().add(QString::fromUtf8(e.what()));
    }
    // Set again here because the user captions belong to the settings and may have changed since
    // retranslate() ran.
    for (int n = 1; n <= 4; ++n)
        nomiModel_->setHeaderData(kIdxColumn + n, Qt::Horizontal, dataB_.settings().userCaption(n));
    enableGridActions();
}

// Returns the idx of the selected rows from top to bottom as displayed. selectedRows() promises no
// order, so rows 7, 2 and 4 are sorted to 2, 4 and 7, and the prints follow the sorting the user
// sees.
QStringList TFormStampe::SelectedIds() const {
    QModelIndexList rows = DBG_nomi->selectionModel()->selectedRows(kIdxColumn);
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList ids;
    for (const QModelIndex& i : rows)
        ids << i.data().toString();
    return ids;
}

void TFormStampe::enableGridActions() {
    // Lap prints accept several drivers, the stay print exactly one: two selected rows leave
    // ACT_giriPilota enabled and switch ACT_permane off.
    const qsizetype n = DBG_nomi->selectionModel()->selectedRows().size();
    actions_.value(QStringLiteral("ACT_giriPilota"))->setEnabled(n >= 1);
    actions_.value(QStringLiteral("ACT_permane"))->setEnabled(n == 1);
}

void TFormStampe::findNext() {
    const QString text = EDI_find->text();
    if (text.isEmpty())
        return;
    const int rows = nomiSort_->rowCount();
    // The search begins below the current row, so pressing Enter again goes on to the next match
    // instead of finding the same one.
    const int start = DBG_nomi->currentIndex().isValid() ? DBG_nomi->currentIndex().row() + 1 : 0;
    for (int k = 0; k < rows; ++k) {
        // Wraps around at the end. With 5 rows and row 3 current the order is 4, 0, 1, 2, 3, so
        // the current row is tried last. An empty grid never enters the loop, which keeps the
        // modulo away from zero.
        const int r = (start + k) % rows;
        // Skips the blank first column, and the test below skips hidden ones, so a search does not
        // match an idx the user cannot see.
        for (int c = 1; c < kNomiColumns; ++c)
            if (!DBG_nomi->isColumnHidden(c) &&
                nomiSort_->index(r, c).data().toString().contains(text, Qt::CaseInsensitive)) {
                // Selecting the row also makes it the current one, which is the starting point of
                // the next search.
                DBG_nomi->selectRow(r);
                DBG_nomi->scrollTo(nomiSort_->index(r, c));
                return;
            }
    }
}

// ---------------------------------------------------------------- designer and logos

void TFormStampe::designReport(const QString& edit, const QString& standard) {
    // Starts from the standard template and replaces it only if the design has an edit and that
    // edit's box is ticked, the same condition the user sets for printing.
    QString path = core_.TemplatePath(standard);
    if (!edit.isEmpty() && useBoxes_.value(edit)->isChecked())
        path = fileEdits_.value(edit)->text();
    core_.DesignReport(path);
}

void TFormStampe::chooseLogo(bool header) {
    QStringList kinds;
    // Builds the dialog filter from the image formats Qt can read here. With png and jpg the
    // result is one entry for *.png *.jpg together, then PNG (*.png) and JPG (*.jpg).
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        kinds << QStringLiteral("*.") + QString::fromLatin1(f);
    kinds.removeDuplicates();
    QString filter =
        qtTrId("stampe.logoAll") + QStringLiteral(" (") + kinds.join(u' ') + QStringLiteral(")");
    // mid(2) cuts off the leading asterisk and dot to get the format's name.
    for (const QString& k : std::as_const(kinds))
        filter += QStringLiteral(";;") + k.mid(2).toUpper() + QStringLiteral(" (") + k +
                  QStringLiteral(")");
    const QString key = header ? QStringLiteral("logoH") : QStringLiteral("logoF");
    // A reference into the live settings: assigning to it changes the logo for the running
    // program, so it is done only after SetSetting() has succeeded. Memory and store then stay the
    // same.
    QString& value = header ? dataB_.settings().headerLogo : dataB_.settings().footerLogo;
    const QString file =
        dialogs_.openFile(qtTrId(header ? "stampe.ACT_logoH" : "stampe.ACT_logoF"), filter, value);
    // Closing the dialog without a file is also the way to remove a logo, hence the question.
    // Answering no leaves the present logo as it is.
    if (file.isEmpty()) {
        if (!dialogs_.askYesNo(qtTrId(header ? "stampe.noLogoH" : "stampe.noLogoF")))
            return;
        // Cleared in the stored setting too, so that a restart does not bring it back.
        if (dataB_.SetSetting(key, QString()))
            value.clear();
        return;
    }
    QImageReader reader(file);
    // Checked before anything is stored, so a file that Qt does not recognise as an image leaves
    // the earlier logo in force.
    if (!reader.canRead()) {
        dialogs_.error(qtTrId("stampe.badLogo").arg(QFileInfo(file).fileName()));
        return;
    }
    // Stored as an absolute path, so that it does not depend on the directory the program is
    // started from.
    const QString full = QFileInfo(file).absoluteFilePath();
    if (dataB_.SetSetting(key, full))
        value = full;
}

} // namespace kvlmanager
