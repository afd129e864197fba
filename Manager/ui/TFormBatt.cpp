// The heat editor: the page, the heat's parameters, save, the copies and the editor's own
// refresh message. The drivers are in TFormBattDrivers.cpp, the results grid in
// TFormBattResults.cpp.

#include "Manager/ui/TFormBatt.h"

#include "Manager/data/AutoHeats.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/WeatherPictures.h"
#include "Manager/ui/TCaptionStrip.h"
#include "Manager/ui/TFormMain.h"

#include "Common/db/Script.h"
#include "Common/ui/CarbonStyle.h"
#include "Common/ui/MiniHtml.h"
#include "Common/util/Error.h"
#include "Common/util/TimeConv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace kvlmanager {

namespace {

// These length limits are applied twice: by the input fields while typing and again by
// recordFromControls or the save path, so a text that reaches a control by another way is still
// cut before it is stored.
constexpr int DescLimit = 40;
constexpr int NoteLimit = 200;
constexpr int ShortTextLimit = 20;
constexpr int ValQLimit = 6;
// One day in milliseconds, 24 * 60 * 60 * 1000. setTimeControl divides by it to split a duration
// into whole days and a time of day, and timeOf multiplies by it to join them again.
constexpr qint64 MsDay = 86400000;
const QColor Teal(64, 128, 128);
const QColor Green(0, 128, 0);

QTimeEdit* timeEdit(QWidget* parent, const QString& format, const char* name) {
    auto* e = new QTimeEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(format);
    return e;
}

// Changes the Text role on a copy of the widget's own palette, so its other colours stay as they
// are. LoadHeat uses it to show the description of a merged heat in green and of an ordinary one
// in teal.
void setTextColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

} // namespace

TFormBatt::TFormBatt(TDataB& dataB, TFormMain& main, TFormPenalita& penalita,
                     TFormGiriTempo& giriTempo, QWidget* parent)
    : QWidget(parent), dataB_(dataB), main_(main), penalita_(penalita), giriTempo_(giriTempo),
      dialogs_(PageDialogs::Standard(this)) {
    setObjectName(QStringLiteral("FormBatt"));
    // Messages sent with postRefresh come back through this port into WMRefresh. The port is a
    // child of the form and its handler captures this, so it must not outlive the form.
    port_ =
        new kvl::MessagePort([this](const kvl::WindowMessage& m) { return WMRefresh(m); }, this);
    // Indexed by the current row of CBX_qualif: row 0 is the blank rule, rows 1 to 3 are the
    // percentage rules. The order has to match the items that retranslate puts in that combo.
    valQCaptions = {QString(), QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("%")};

    // The actions must exist before the panels are built: buildParameters connects the buttons to
    // ACT_nuova and ACT_salva and puts Inserimentometeo1 in the weather menu.
    createActions();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    LMDPanelFill1 = new TCaptionStrip(this);
    connect(LMDPanelFill1, &TCaptionStrip::clicked, main_.ACT_menu, &QAction::trigger);
    root->addWidget(LMDPanelFill1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    root->addWidget(split, 1);
    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    auto* scroll = new QScrollArea(left);
    scroll->setWidgetResizable(true);
    auto* params = new QWidget(scroll);
    buildParameters(params);
    scroll->setWidget(params);
    leftLayout->addWidget(scroll, 3);
    auto* drivers = new QWidget(left);
    buildDrivers(drivers);
    leftLayout->addWidget(drivers, 2);
    auto* right = new QWidget(split);
    buildRightPanel(right);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);

    // From here on the steps use widgets of both panels, such as TRV_piloti, DBG_nomi and STG_ris,
    // so they have to stay after the build calls.
    applyStyleColours();
    restoreColumns(DBG_nomi->horizontalHeader(), QStringLiteral("DBG_nomi"));
    restoreColumns(STG_ris->horizontalHeader(), QStringLiteral("STG_ris"));
    // retranslate also fills the race type and qualification combos. ClearEditor comes after it so
    // that the form starts with nothing selected in them and with the parameters disabled.
    retranslate();
    ClearEditor(true);
}

// The headers can still be read here because the child widgets are destroyed later, by the QWidget
// destructor. The section names must be the ones the constructor passes to restoreColumns.
TFormBatt::~TFormBatt() {
    saveColumns(DBG_nomi->horizontalHeader(), QStringLiteral("DBG_nomi"));
    saveColumns(STG_ris->horizontalHeader(), QStringLiteral("STG_ris"));
}

QSqlDatabase TFormBatt::db() const {
    return dataB_.database();
}

// The translated prefix is joined to the message with no separator, so any space or line break
// between them has to come from one of the two texts.
void TFormBatt::error(const QString& message) {
    //% "Error!!"
    dialogs_.error(qtTrId("batt.error") + message);
}

void TFormBatt::createActions() {
    const auto action = [this](const char* name) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        // Limits a shortcut to the time when the focus is in this form or one of its children, so
        // Ctrl+F on another page does not start this form's search.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return a;
    };
    ACT_nuova = action("ACT_nuova");
    connect(ACT_nuova, &QAction::triggered, this, &TFormBatt::ACT_nuovaExecute);
    ACT_salva = action("ACT_salva");
    connect(ACT_salva, &QAction::triggered, this, &TFormBatt::ACT_salvaExecute);
    ACT_gruppi = action("ACT_gruppi");
    // The group list is read again after the main window's action has run, because the groups may
    // have changed there and groupIds must match what the combo shows.
    connect(ACT_gruppi, &QAction::triggered, this, [this] {
        main_.ACT_gruppi->trigger();
        FillGroupCombo();
    });
    ACT_drvAddDBG = action("ACT_drvAddDBG");
    connect(ACT_drvAddDBG, &QAction::triggered, this, &TFormBatt::ACT_drvAddDBGExecute);
    ACT_drvAddSTG = action("ACT_drvAddSTG");
    connect(ACT_drvAddSTG, &QAction::triggered, this, &TFormBatt::ACT_drvAddSTGExecute);
    ACT_drvDelete = action("ACT_drvDelete");
    connect(ACT_drvDelete, &QAction::triggered, this, &TFormBatt::ACT_drvDeleteExecute);
    ACT_drvDelAll = action("ACT_drvDelAll");
    connect(ACT_drvDelAll, &QAction::triggered, this, &TFormBatt::ACT_drvDelAllExecute);
    ACT_riordino = action("ACT_riordino");
    connect(ACT_riordino, &QAction::triggered, this, &TFormBatt::ACT_riordinoExecute);
    ACT_trova = action("ACT_trova");
    ACT_trova->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(ACT_trova, &QAction::triggered, this, &TFormBatt::ACT_trovaExecute);
    // A shortcut works only for an action that is attached to a widget. ACT_trova is the action
    // given a shortcut here, so it is the one added to the form itself.
    addAction(ACT_trova);
    ACT_delDrvMerge = action("ACT_delDrvMerge");
    connect(ACT_delDrvMerge, &QAction::triggered, this, &TFormBatt::ACT_delDrvMergeExecute);
    ACT_penalita = action("ACT_penalita");
    connect(ACT_penalita, &QAction::triggered, this, &TFormBatt::ACT_penalitaExecute);
    PMI_dsq = action("PMI_dsq");
    PMI_dns = action("PMI_dns");
    PMI_dnf = action("PMI_dnf");
    // The handler hangs on triggered, not toggled, so code can set the check marks with setChecked
    // to mirror a driver's state without running PMI_flagClick.
    for (QAction* a : {PMI_dsq, PMI_dns, PMI_dnf}) {
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] { PMI_flagClick(a); });
    }
    Inserimentometeo1 = action("Inserimentometeo1");
    connect(Inserimentometeo1, &QAction::triggered, this, &TFormBatt::Inserimentometeo1Click);
}

// Builds the parameter form and ties most of its fields to EDI_descChange, which enables saving
// and adjusts dependent fields. Many of these signals also fire when code sets a value, so code
// that fills the controls has to raise filling_ or block the signals, or the heat would look
// edited.
void TFormBatt::buildParameters(QWidget* panel) {
    auto* form = new QFormLayout(panel);
    form->setContentsMargins(2, 2, 2, 2);
    const auto changed = [this] { EDI_descChange(); };

    EDI_desc = new QLineEdit(panel);
    EDI_desc->setObjectName(QStringLiteral("EDI_desc"));
    EDI_desc->setMaxLength(DescLimit);
    connect(EDI_desc, &QLineEdit::textChanged, this, changed);
    // The row text is a placeholder. addRow creates the label from it, and retranslate later finds
    // that label through labelForField and sets the real text. A field added without such a text
    // would have no label to find.
    form->addRow(QStringLiteral("desc"), EDI_desc);
    LAB_merge = new QLabel(panel);
    LAB_merge->setObjectName(QStringLiteral("LAB_merge"));
    form->addRow(LAB_merge);

    DTP_orario = new QDateTimeEdit(panel);
    DTP_orario->setObjectName(QStringLiteral("DTP_orario"));
    DTP_orario->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    DTP_orario->setCalendarPopup(true);
    connect(DTP_orario, &QDateTimeEdit::dateTimeChanged, this, changed);
    form->addRow(QStringLiteral("orario"), DTP_orario);

    CBX_tipo = new QComboBox(panel);
    CBX_tipo->setObjectName(QStringLiteral("CBX_tipo"));
    connect(CBX_tipo, &QComboBox::currentIndexChanged, this, changed);
    form->addRow(QStringLiteral("tipo"), CBX_tipo);

    auto* qualif = new QGroupBox(panel);
    qualif->setObjectName(QStringLiteral("GRB_qualif"));
    auto* ql = new QGridLayout(qualif);
    CBX_qualif = new QComboBox(qualif);
    CBX_qualif->setObjectName(QStringLiteral("CBX_qualif"));
    connect(CBX_qualif, &QComboBox::currentIndexChanged, this, changed);
    ql->addWidget(CBX_qualif, 0, 0, 1, 3);
    EDI_valQ = new QLineEdit(qualif);
    EDI_valQ->setObjectName(QStringLiteral("EDI_valQ"));
    EDI_valQ->setMaxLength(ValQLimit);
    // Accepts 0 to 999999 with up to three decimals. The length limit of 6 counts the decimal
    // separator too, so 12.345 just fits. Standard notation keeps exponent forms such as 1e3 out.
    auto* number = new QDoubleValidator(0, 999999, 3, EDI_valQ);
    number->setNotation(QDoubleValidator::StandardNotation);
    EDI_valQ->setValidator(number);
    // The form watches this field for FocusIn, which a line edit does not report by a signal;
    // eventFilter then calls EDI_valQEnter.
    EDI_valQ->installEventFilter(this);
    connect(EDI_valQ, &QLineEdit::textChanged, this, changed);
    ql->addWidget(EDI_valQ, 1, 0);
    LAB_valQ = new QLabel(qualif);
    ql->addWidget(LAB_valQ, 1, 1);
    CHB_vediQ = new QCheckBox(qualif);
    CHB_vediQ->setObjectName(QStringLiteral("CHB_vediQ"));
    // clicked is sent for the user's action and not for setChecked, so loading a heat does not
    // count as a change of this box.
    connect(CHB_vediQ, &QCheckBox::clicked, this, changed);
    ql->addWidget(CHB_vediQ, 1, 2);
    CBX_campiCambio = new QComboBox(qualif);
    CBX_campiCambio->setObjectName(QStringLiteral("CBX_campiCambio"));
    connect(CBX_campiCambio, &QComboBox::currentIndexChanged, this, changed);
    ql->addWidget(CBX_campiCambio, 2, 0, 1, 3);
    form->addRow(qualif);

    EDI_duraGiri = new QLineEdit(panel);
    EDI_duraGiri->setObjectName(QStringLiteral("EDI_duraGiri"));
    // The validator does not stop a field from being left empty; recordFromControls then stores 0,
    // because toInt gives 0 for an empty text.
    EDI_duraGiri->setValidator(new QIntValidator(0, 999999, EDI_duraGiri));
    connect(EDI_duraGiri, &QLineEdit::textChanged, this, changed);
    LAB_duraGiri = new QLabel(panel);
    form->addRow(LAB_duraGiri, EDI_duraGiri);
    DTP_duraTempo = timeEdit(panel, QStringLiteral(" HH:mm:ss"), "DTP_duraTempo");
    DTP_duraDrv = timeEdit(panel, QStringLiteral(" HH:mm:ss"), "DTP_duraDrv");
    DTP_minimo = timeEdit(panel, QStringLiteral(" m:ss"), "DTP_minimo");
    DTP_tMin = timeEdit(panel, QStringLiteral(" m:ss"), "DTP_tMin");
    DTP_tMax = timeEdit(panel, QStringLiteral(" m:ss"), "DTP_tMax");
    DTP_wup = timeEdit(panel, QStringLiteral(" m:ss"), "DTP_wup");
    for (QTimeEdit* t : {DTP_duraTempo, DTP_duraDrv, DTP_minimo, DTP_tMin, DTP_tMax, DTP_wup}) {
        connect(t, &QTimeEdit::timeChanged, this, changed);
        form->addRow(QStringLiteral("t"), t);
    }
    EDI_settore = new QLineEdit(panel);
    EDI_settore->setObjectName(QStringLiteral("EDI_settore"));
    EDI_settore->setValidator(new QIntValidator(0, 999, EDI_settore));
    connect(EDI_settore, &QLineEdit::textChanged, this, changed);
    form->addRow(QStringLiteral("settore"), EDI_settore);

    GRB_ordine = new QGroupBox(panel);
    GRB_ordine->setObjectName(QStringLiteral("GRB_ordine"));
    auto* ol = new QHBoxLayout(GRB_ordine);
    RAB_bestLap = new QRadioButton(GRB_ordine);
    RAB_media = new QRadioButton(GRB_ordine);
    RAB_giriTempo = new QRadioButton(GRB_ordine);
    EDI_nMedia = new QSpinBox(GRB_ordine);
    EDI_nMedia->setObjectName(QStringLiteral("EDI_nMedia"));
    // The spin box clamps what it is given: a stored value of 0 shows as 1 and one of 25 as 20,
    // and the next save writes the clamped value.
    EDI_nMedia->setRange(1, 20);
    connect(EDI_nMedia, &QSpinBox::valueChanged, this, changed);
    // The three order buttons exclude one another because they share GRB_ordine as parent; the two
    // start buttons form their own set under GRB_partenza. Moving a button to another parent would
    // change which ones it switches off.
    for (QRadioButton* r : {RAB_bestLap, RAB_media, RAB_giriTempo}) {
        ol->addWidget(r);
        connect(r, &QRadioButton::clicked, this, &TFormBatt::RAB_mediaClick);
    }
    ol->addWidget(EDI_nMedia);
    form->addRow(GRB_ordine);

    GRB_partenza = new QGroupBox(panel);
    GRB_partenza->setObjectName(QStringLiteral("GRB_partenza"));
    auto* pl = new QGridLayout(GRB_partenza);
    RAB_griglia = new QRadioButton(GRB_partenza);
    RAB_singola = new QRadioButton(GRB_partenza);
    CHB_giro1No = new QCheckBox(GRB_partenza);
    CHB_startBox = new QCheckBox(GRB_partenza);
    for (QRadioButton* r : {RAB_griglia, RAB_singola})
        connect(r, &QRadioButton::clicked, this, &TFormBatt::RAB_grigliaClick);
    for (QCheckBox* c : {CHB_giro1No, CHB_startBox})
        connect(c, &QCheckBox::clicked, this, changed);
    pl->addWidget(RAB_griglia, 0, 0);
    pl->addWidget(RAB_singola, 0, 1);
    pl->addWidget(CHB_giro1No, 1, 0, 1, 2);
    pl->addWidget(CHB_startBox, 2, 0, 1, 2);
    form->addRow(GRB_partenza);

    MEM_note = new QPlainTextEdit(panel);
    MEM_note->setObjectName(QStringLiteral("MEM_note"));
    MEM_note->setMaximumHeight(60);
    // setPlainText would send textChanged again and re-enter this handler, so the signals are
    // blocked while the text is replaced. With 205 characters the first 200 stay. The cursor is
    // moved to the end because replacing the text puts it back at the start, and EDI_descChange is
    // called once, afterwards.
    connect(MEM_note, &QPlainTextEdit::textChanged, this, [this] {
        // A memo has no length limit of its own: the text past the limit is refused.
        const QString t = MEM_note->toPlainText();
        if (t.size() > NoteLimit) {
            QSignalBlocker b(MEM_note);
            MEM_note->setPlainText(t.left(NoteLimit));
            MEM_note->moveCursor(QTextCursor::End);
        }
        EDI_descChange();
    });
    form->addRow(QStringLiteral("note"), MEM_note);

    CBX_gruppo = new QComboBox(panel);
    CBX_gruppo->setObjectName(QStringLiteral("CBX_gruppo"));
    // Watched for the Delete key, by which the user takes the heat out of its group; the list has
    // no blank entry for that.
    CBX_gruppo->installEventFilter(this);
    connect(CBX_gruppo, &QComboBox::currentIndexChanged, this, changed);
    LAB_gruppo = new QLabel(panel);
    // The label works like a link: eventFilter turns a mouse release on it into ACT_gruppi, as a
    // QLabel has no clicked signal.
    LAB_gruppo->installEventFilter(this);
    LAB_gruppo->setCursor(Qt::PointingHandCursor);
    form->addRow(LAB_gruppo, CBX_gruppo);

    auto* meteo = new QGroupBox(panel);
    meteo->setObjectName(QStringLiteral("GRB_meteo"));
    auto* ml = new QGridLayout(meteo);
    TIP_meteo = new QComboBox(meteo);
    TIP_meteo->setObjectName(QStringLiteral("TIP_meteo"));
    TIP_meteo->setIconSize(QSize(32, 32));
    // Item 0 is kept for a weather text that is none of the pictures; chooseWeather and
    // Inserimentometeo1Click overwrite it. The pictures follow from item 1, so an item's index
    // equals its picture number.
    TIP_meteo->addItem(QString());
    // The pictures get empty names here. FormShow fills them in each time the page is shown, and
    // retranslate does so when the language changes while the page is visible.
    for (int i = 1; i <= WeatherPictureCount; ++i)
        TIP_meteo->addItem(QIcon(WeatherPicturePath(i)), QString());
    TIP_meteo->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu4 = new QMenu(TIP_meteo);
    PopupMenu4->addAction(Inserimentometeo1);
    connect(TIP_meteo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu4->popup(TIP_meteo->mapToGlobal(p)); });
    connect(TIP_meteo, &QComboBox::currentIndexChanged, this, changed);
    ml->addWidget(TIP_meteo, 0, 0, 2, 1);
    EDI_meteoTemp = new QLineEdit(meteo);
    EDI_meteoTemp->setObjectName(QStringLiteral("EDI_meteoTemp"));
    EDI_meteoTrack = new QLineEdit(meteo);
    EDI_meteoTrack->setObjectName(QStringLiteral("EDI_meteoTrack"));
    for (QLineEdit* e : {EDI_meteoTemp, EDI_meteoTrack}) {
        e->setMaxLength(ShortTextLimit);
        connect(e, &QLineEdit::textChanged, this, changed);
    }
    ml->addWidget(new QLabel(QStringLiteral("Temp."), meteo), 0, 1);
    ml->addWidget(EDI_meteoTemp, 0, 2);
    ml->addWidget(new QLabel(QStringLiteral("Track"), meteo), 1, 1);
    ml->addWidget(EDI_meteoTrack, 1, 2);
    form->addRow(meteo);

    auto* buttons = new QHBoxLayout;
    BUT_nuova = new QPushButton(panel);
    BUT_nuova->setObjectName(QStringLiteral("BUT_nuova"));
    connect(BUT_nuova, &QPushButton::clicked, ACT_nuova, &QAction::trigger);
    BUT_salva = new QPushButton(panel);
    BUT_salva->setObjectName(QStringLiteral("BUT_salva"));
    connect(BUT_salva, &QPushButton::clicked, ACT_salva, &QAction::trigger);
    // The button does not follow the action by itself. With this connection the rest of the code
    // needs to enable or disable just ACT_salva, and BUT_salva comes along.
    connect(ACT_salva, &QAction::changed, this,
            [this] { BUT_salva->setEnabled(ACT_salva->isEnabled()); });
    buttons->addWidget(BUT_nuova);
    buttons->addWidget(BUT_salva);
    form->addRow(buttons);
}

// Runs from the constructor and on a language change. It replaces texts in place and rebuilds two
// combos without losing their selection or marking the heat as edited, so it can run while a heat
// is open.
void TFormBatt::retranslate() {
    //% "HEAT MANAGEMENT"
    LMDPanelFill1->setText(qtTrId("batt.caption"));
    //% "Click for exit"
    LMDPanelFill1->setToolTip(qtTrId("batt.captionHint"));
    // EDI_desc sits directly on the parameter panel, so its parent's layout is the form that holds
    // the labels made by addRow.
    auto* form = qobject_cast<QFormLayout*>(EDI_desc->parentWidget()->layout());
    const auto label = [form](QWidget* field, const QString& text) {
        if (auto* l = qobject_cast<QLabel*>(form->labelForField(field)))
            l->setText(text);
    };
    //% "Description"
    label(EDI_desc, qtTrId("batt.LAB_desc"));
    //% "Starting time"
    label(DTP_orario, qtTrId("batt.LAB_orario"));
    //% "Race type"
    label(CBX_tipo, qtTrId("batt.LAB_tipo"));
    //% "Laps duration"
    LAB_duraGiri->setText(qtTrId("batt.LAB_duraGiri"));
    //% "Time duration"
    label(DTP_duraTempo, qtTrId("batt.LAB_duraTempo"));
    //% "Duration single driver"
    label(DTP_duraDrv, qtTrId("batt.LAB_duraDrv"));
    //% "Minimum time"
    label(DTP_minimo, qtTrId("batt.LAB_minimo"));
    label(DTP_tMin, QStringLiteral("T. min"));
    label(DTP_tMax, QStringLiteral("T. max"));
    label(DTP_wup, QStringLiteral("T. Warmup"));
    //% "Sector"
    label(EDI_settore, qtTrId("batt.LAB_settore"));
    //% "Note"
    label(MEM_note, qtTrId("batt.LAB_note"));
    //% "Group"
    LAB_gruppo->setText(qtTrId("batt.LAB_gruppo"));

    // The row is remembered and restored because clear drops the selection and adding items to an
    // empty combo selects the first one. An index of -1, nothing chosen, is restored as well.
    const int tipo = CBX_tipo->currentIndex();
    {
        // Without the blocker, clearing and refilling would run EDI_descChange, and a mere change
        // of language could enable saving.
        QSignalBlocker b(CBX_tipo);
        CBX_tipo->clear();
        //% "free practice"
        CBX_tipo->addItems({qtTrId("batt.tipo0"),
                            //% "practice"
                            qtTrId("batt.tipo1"),
                            //% "qualifying"
                            qtTrId("batt.tipo2"),
                            //% "finals"
                            qtTrId("batt.tipo3"),
                            //% "special stage race"
                            qtTrId("batt.tipo4"),
                            //% "pursuit race"
                            qtTrId("batt.tipo5"),
                            //% "team race"
                            qtTrId("batt.tipo6")});
        CBX_tipo->setCurrentIndex(tipo);
    }
    // The row number is what recordFromControls stores as tipoQ, so items must not be reordered.
    // Row 3 is also the rule that unlocks CBX_campiCambio, and valQCaptions follows the same
    // order.
    const int rule = CBX_qualif->currentIndex();
    {
        QSignalBlocker b(CBX_qualif);
        CBX_qualif->clear();
        CBX_qualif->addItems({QString(),
                              //% "% minimum on the first (rounding defect)"
                              qtTrId("batt.qualif1"),
                              //% "% minimum on the first (excess rounding)"
                              qtTrId("batt.qualif2"),
                              //% "Maximum % on the time of the first"
                              qtTrId("batt.qualif3")});
        CBX_qualif->setCurrentIndex(rule);
    }
    //% "Race type for classifications\nIf 'free practice', 'practice' or 'qualifying' "
    //% "the DNS, DNF attributes are not set"
    CBX_tipo->setToolTip(qtTrId("batt.CBX_tipo.hint"));
    //% "Minimum qualification requirement"
    CBX_qualif->setToolTip(qtTrId("batt.CBX_qualif.hint"));
    //% "Field used to discriminate class change and take the shortest time"
    CBX_campiCambio->setToolTip(qtTrId("batt.CBX_campiCambio.hint"));
    //% "If a driver passes for the first lap with a time above the minimum time he is "
    //% "considered as started from the pits and gets the green flag's starting time"
    CHB_startBox->setToolTip(qtTrId("batt.CHB_startBox.hint"));
    //% "(m:ss) Minimum lap time"
    DTP_minimo->setToolTip(qtTrId("batt.DTP_minimo.hint"));
    //% "(m:ss) Minimum time for signalling"
    DTP_tMin->setToolTip(qtTrId("batt.DTP_tMin.hint"));
    //% "(m:ss) Maximum time for signalling"
    DTP_tMax->setToolTip(qtTrId("batt.DTP_tMax.hint"));
    //% "(m:ss) Warm-up time for the automatic start"
    DTP_wup->setToolTip(qtTrId("batt.DTP_wup.hint"));
    //% "Race duration counted on each single driver"
    DTP_duraDrv->setToolTip(qtTrId("batt.DTP_duraDrv.hint"));
    //% "Membership group"
    CBX_gruppo->setToolTip(qtTrId("batt.CBX_gruppo.hint"));
    //% "Qualification requirement"
    qobject_cast<QGroupBox*>(CBX_qualif->parentWidget())->setTitle(qtTrId("batt.GRB_qualif"));
    //% "View only"
    CHB_vediQ->setText(qtTrId("batt.CHB_vediQ"));
    //% "Order"
    GRB_ordine->setTitle(qtTrId("batt.GRB_ordine"));
    //% "Best lap"
    RAB_bestLap->setText(qtTrId("batt.RAB_bestLap"));
    //% "Average laps"
    RAB_media->setText(qtTrId("batt.RAB_media"));
    //% "Laps/Time"
    RAB_giriTempo->setText(qtTrId("batt.RAB_giriTempo"));
    //% "Starting type"
    GRB_partenza->setTitle(qtTrId("batt.GRB_partenza"));
    //% "Grid"
    RAB_griglia->setText(qtTrId("batt.RAB_griglia"));
    //% "Staggered"
    RAB_singola->setText(qtTrId("batt.RAB_singola"));
    //% "Do not count first lap"
    CHB_giro1No->setText(qtTrId("batt.CHB_giro1No"));
    //% "Start from pitlane"
    CHB_startBox->setText(qtTrId("batt.CHB_startBox"));
    //% "Weather"
    qobject_cast<QGroupBox*>(TIP_meteo->parentWidget())->setTitle(qtTrId("batt.GRB_meteo"));
    //% "New"
    ACT_nuova->setText(qtTrId("batt.ACT_nuova"));
    BUT_nuova->setText(ACT_nuova->text());
    //% "Save"
    ACT_salva->setText(qtTrId("batt.ACT_salva"));
    BUT_salva->setText(ACT_salva->text());
    //% "Group"
    ACT_gruppi->setText(qtTrId("batt.ACT_gruppi"));
    //% "Weather input"
    Inserimentometeo1->setText(qtTrId("batt.Inserimentometeo1"));
    //% "Add driver"
    ACT_drvAddDBG->setText(qtTrId("batt.ACT_drvAddDBG"));
    //% "Add drivers"
    ACT_drvAddSTG->setText(qtTrId("batt.ACT_drvAddSTG"));
    //% "Delete driver"
    ACT_drvDelete->setText(qtTrId("batt.ACT_drvDelete"));
    ACT_delDrvMerge->setText(ACT_drvDelete->text());
    //% "Delete all"
    ACT_drvDelAll->setText(qtTrId("batt.ACT_drvDelAll"));
    //% "Reorder time"
    ACT_riordino->setText(qtTrId("batt.ACT_riordino"));
    //% "Reorder the heat by the result"
    ACT_riordino->setToolTip(qtTrId("batt.ACT_riordino.hint"));
    //% "Penalty"
    ACT_penalita->setText(qtTrId("batt.ACT_penalita"));
    PMI_dsq->setText(QStringLiteral("Disqualified (DSQ)"));
    PMI_dns->setText(QStringLiteral("Did Not Start (DNS)"));
    PMI_dnf->setText(QStringLiteral("Did Not Finish (DNF)"));
    //% "Find"
    ACT_trova->setText(qtTrId("batt.ACT_trova"));
    retranslateLists();
    // A hidden page needs no weather names yet, since FormShow sets them before the page is used.
    // Item 0 is left alone below because it may hold the open heat's own text.
    if (!isVisible())
        return;
    const QStringList weather = qtTrId("batt.IDS16").split(QLatin1Char('\n'));
    // Stops at the shorter of the two lists, so a translation with fewer lines than there are
    // pictures leaves the remaining names unchanged instead of reading past the end.
    for (int i = 1; i <= WeatherPictureCount && i <= weather.size(); ++i)
        TIP_meteo->setItemText(i, weather[i - 1]);
}

void TFormBatt::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(e);
}

// FormShow reloads the lists and forgets the current heat, so edits that were not saved do not
// survive hiding and showing the page. It runs after the base call, when the widget already counts
// as visible.
void TFormBatt::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormShow();
}

// Handles the three watched controls first, then offers the event to eventFilterLists and last to
// the base class. FocusIn is not consumed, so the edit field still does its own focus handling.
bool TFormBatt::eventFilter(QObject* watched, QEvent* e) {
    if (watched == EDI_valQ && e->type() == QEvent::FocusIn)
        EDI_valQEnter();
    if (watched == CBX_gruppo && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        // EDI_descChange is called as well because setCurrentIndex sends no signal when the index
        // is already -1. Returning true keeps the key from the combo itself.
        CBX_gruppo->setCurrentIndex(-1);
        EDI_descChange();
        return true;
    }
    // setParamsEnabled switches the label with the other parameters, so the link does nothing
    // while the parameters are locked.
    if (watched == LAB_gruppo && e->type() == QEvent::MouseButtonRelease &&
        LAB_gruppo->isEnabled()) {
        ACT_gruppi->trigger();
        return true;
    }
    return eventFilterLists(watched, e) || QWidget::eventFilter(watched, e);
}

// Under the style named windows the driver tree keeps its normal palette; under any other style it
// gets the carbon colours for background, text and highlight.
void TFormBatt::applyStyleColours() {
    const bool plain = kvl::ui::ActiveStyleName().toLower() == QLatin1String("windows");
    if (plain)
        return;
    QPalette tree = TRV_piloti->palette();
    tree.setColor(QPalette::Base, kvl::ui::CarbonColor(kvl::ui::CarbonRole::TreeBackground));
    tree.setColor(QPalette::Text, kvl::ui::CarbonColor(kvl::ui::CarbonRole::TreeText));
    tree.setColor(QPalette::Highlight, kvl::ui::CarbonColor(kvl::ui::CarbonRole::Accent));
    TRV_piloti->setPalette(tree);
}

// Writes one value per column, col0, col1 and so on, hidden ones included. restoreColumns compares
// the number of values with the number of columns, so no column may be skipped and nothing else
// may be stored under this key. A hidden section has size 0.
void TFormBatt::saveColumns(QHeaderView* header, const QString& section) const {
    kvl::Registry reg(dataB_.ProgramKey() + u'\\' + section);
    for (int i = 0; i < header->count(); ++i)
        reg.writeInteger(QStringLiteral("col%1").arg(i), header->sectionSize(i));
}

// Applies the widths written by saveColumns. With no values stored the default widths stay. If 12
// values are found for a grid of 13 columns, they are deleted and the defaults stay too; the
// destructor then writes a full new set.
void TFormBatt::restoreColumns(QHeaderView* header, const QString& section) const {
    kvl::Registry reg(dataB_.ProgramKey() + u'\\' + section);
    const QStringList names = reg.valueNames();
    if (names.isEmpty())
        return;
    // Columns saved by another layout of the grid are no longer meaningful.
    if (names.size() != header->count()) {
        for (const QString& n : names)
            reg.deleteValue(n);
        return;
    }
    for (int i = 0; i < header->count(); ++i) {
        // A missing value reads as -1 and a column that was hidden when saved as 0. Both fail the
        // test below, so such a column keeps its default width rather than shrinking to nothing.
        const int w = reg.readInteger(QStringLiteral("col%1").arg(i), -1);
        if (w > 0 && !header->isSectionHidden(i))
            header->resizeSection(i, w);
    }
}

// --- showing the page ---

void TFormBatt::FormShow() {
    // Brings the page to its starting state: empty driver tree, name list in place of the results
    // grid, fresh captions and lists, and no current heat. The steps that follow rely on the
    // widgets existing but not on any heat being loaded.
    TRV_piloti->clear();
    STG_ris->hide();
    nomiFilter->ClearFilters();
    DBG_nomi->show();
    ReloadNomi();
    // Maps user fields 1 to 4 onto consecutive columns, for example n = 3 to nmUser1 + 2 and
    // risUser1 + 2. The four columns must therefore stay adjacent and in order in both grids. The
    // table widget takes ownership of the new header item and deletes the one it replaces.
    for (int n = 1; n <= 4; ++n) {
        const QString caption = dataB_.settings().userCaption(n);
        Q_nomi->setHeaderData(nmUser1 + n - 1, Qt::Horizontal, caption);
        STG_ris->setHorizontalHeaderItem(risUser1 + n - 1, new QTableWidgetItem(caption));
    }
    //% "<P align=\"center\"><FONT size=\"10\"><B>Driver list</B></FONT></P>"
    PAN_pilotiCaption->setText(kvl::ui::MiniHtmlToRichText(qtTrId("batt.IDS05")));
    {
        // filling_ is not set here, so without the blocker clearing the text would run
        // EDI_descChange.
        QSignalBlocker b(EDI_desc);
        EDI_desc->clear();
        setTextColor(EDI_desc, Teal);
    }
    // Removes a free weather text that an earlier heat may have left in item 0.
    TIP_meteo->setItemText(0, QString());
    //% "Sun\nPartially cloudy\nCloudy\nRainy\nWindy\nHurricane"
    const QStringList weather = qtTrId("batt.IDS16").split(QLatin1Char('\n'));
    for (int i = 1; i <= WeatherPictureCount && i <= weather.size(); ++i)
        TIP_meteo->setItemText(i, weather[i - 1]);
    // Both lists have to be filled before a heat is loaded, because LoadHeat selects its group
    // through groupIds and its field by the caption in the combo.
    FillGroupCombo();
    FillQualifFieldCombo();
    main_.LoadRaceTree(QString());
    // An empty curBatt means that no stored heat is open; ACT_salvaExecute would take it as a new
    // heat. Saving is therefore switched off, and ClearEditor disables the fields that could
    // switch it on again.
    curBatt.clear();
    curMerged = false;
    ACT_salva->setEnabled(false);
    ClearEditor(true);
}

// groupIds runs parallel to the combo: the id at position i belongs to row i, and LoadHeat and
// recordFromControls translate by that position. Both are emptied and filled together, also when
// the query fails part way; the error is logged and the page goes on with the rows read so far.
void TFormBatt::FillGroupCombo() {
    QSignalBlocker b(CBX_gruppo);
    groupIds.clear();
    CBX_gruppo->clear();
    try {
        QSqlQuery q = kvl::Exec(db(), QStringLiteral("SELECT idGruppo, gruppo FROM gruppi "
                                                     "ORDER BY ordine, idGruppo"));
        while (q.next()) {
            groupIds << q.value(0).toInt();
            CBX_gruppo->addItem(q.value(1).toString());
        }
    } catch (const kvl::Error& e) {
        dataB_.LogError(156, e.message(), true, QString());
    }
    CBX_gruppo->setCurrentIndex(-1);
}

// Offers just the captions whose field is a real column of the names table, since the chosen field
// is stored in the heat by column name. Row 0 is blank and stands for no field.
void TFormBatt::FillQualifFieldCombo() {
    QSignalBlocker b(CBX_campiCambio);
    CBX_campiCambio->clear();
    CBX_campiCambio->addItem(QString());
    QStringList columns;
    try {
        // If the columns cannot be read, the list stays empty, no caption passes the test below
        // and the combo holds nothing but its blank row.
        columns = kvlmanager::NomiColumns(db());
    } catch (const kvl::Error&) {
    }
    for (const QString& caption : dataB_.nomiFieldList) {
        // A caption without a field gives an empty name, which matches no column and so drops out.
        // The comparison ignores case, so the spelling in the database need not match the
        // program's.
        const QString field = dataB_.CaptionToField(caption);
        const QString column = field.isEmpty() ? QString() : field;
        bool exists = false;
        for (const QString& c : columns)
            exists = exists || c.compare(column, Qt::CaseInsensitive) == 0;
        if (exists)
            CBX_campiCambio->addItem(dataB_.UserFieldCaption(caption));
    }
    CBX_campiCambio->setCurrentIndex(-1);
}

// Turns a stored column name into the text shown in CBX_campiCambio. Columns that start with
// "user" take their caption from UserFieldCaption, as FillQualifFieldCombo also does for its
// items; both must give the same text or LoadHeat will not find the row. An unknown column gives
// an empty text.
QString TFormBatt::nomiFieldCaption(const QString& column) const {
    if (column.isEmpty())
        return QString();
    for (const auto& [caption, col] : dataB_.nomiCaptions)
        if (col.compare(column, Qt::CaseInsensitive) == 0)
            return col.startsWith(QLatin1String("user"), Qt::CaseInsensitive)
                       ? dataB_.UserFieldCaption(col)
                       : caption;
    return QString();
}

// With reset true the stored values are set back to their defaults and the parameters disabled.
// With false the values stay on screen but can no longer be edited, apart from the qualification
// rule, its field and the weather, whose selection is dropped in both cases. The text of EDI_desc
// is never cleared here; callers do that.
void TFormBatt::ClearEditor(bool reset) {
    // filling_ is a plain flag, not a counter: it is false on return even if the caller had set
    // it. A caller that goes on filling controls must set it again, as LoadHeat and
    // ACT_nuovaExecute do.
    filling_ = true;
    if (reset) {
        DTP_orario->setDateTime(kvl::DaysToDateTime(0));
        CBX_tipo->setCurrentIndex(-1);
        EDI_valQ->clear();
        EDI_settore->setText(QStringLiteral("0"));
        EDI_duraGiri->setText(QStringLiteral("0"));
        for (QTimeEdit* t : {DTP_duraTempo, DTP_duraDrv, DTP_minimo, DTP_tMin, DTP_tMax, DTP_wup})
            t->setTime(QTime(0, 0));
        // The whole days belong to the times just reset. Left in place, they would be added by
        // timeOf and a duration shown as 00:00:00 would be saved as one or more days.
        wholeDays_.clear();
        MEM_note->clear();
        EDI_nMedia->setValue(EDI_nMedia->minimum());
        // Qt does not let the checked button of an exclusive set be unchecked, so exclusivity is
        // lifted for the moment to reach a state with no button on.
        for (QRadioButton* r : {RAB_bestLap, RAB_media, RAB_giriTempo, RAB_griglia, RAB_singola}) {
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
        CHB_giro1No->setChecked(false);
        CHB_startBox->setChecked(false);
        CHB_vediQ->setChecked(false);
        CBX_gruppo->setCurrentIndex(-1);
        EDI_meteoTemp->clear();
        EDI_meteoTrack->clear();
    }
    setParamsEnabled(false);
    CBX_qualif->setCurrentIndex(-1);
    CBX_campiCambio->setCurrentIndex(-1);
    TIP_meteo->setCurrentIndex(-1);
    EDI_nMedia->hide();
    LAB_merge->hide();
    filling_ = false;
}

// Group boxes pass the state on to their children, which is why the radio buttons and EDI_nMedia
// are not listed. Enabling is a coarse step: callers then switch off the fields that do not apply
// to the race type or rule.
void TFormBatt::setParamsEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             EDI_desc,     EDI_valQ,      EDI_settore, DTP_orario,    GRB_ordine,      GRB_partenza,
             CBX_tipo,     CBX_gruppo,    LAB_gruppo,  CBX_qualif,    CBX_campiCambio, EDI_duraGiri,
             LAB_duraGiri, DTP_duraTempo, DTP_duraDrv, DTP_minimo,    DTP_tMin,        DTP_tMax,
             DTP_wup,      MEM_note,      TIP_meteo,   EDI_meteoTemp, EDI_meteoTrack,  CHB_vediQ})
        w->setEnabled(on);
}

// Shows a duration given in days. A QTimeEdit holds less than 24 hours, so the whole days are kept
// aside per control. For 1.25 days, 108000000 ms, it stores 1 day and shows the remaining 21600000
// ms as 06:00:00. A negative duration becomes 0.
void TFormBatt::setTimeControl(QTimeEdit* edit, double days) {
    const qint64 ms = std::max<qint64>(0, kvl::DaysToMs(days));
    wholeDays_[edit] = ms / MsDay;
    edit->setTime(QTime::fromMSecsSinceStartOfDay(int(ms % MsDay)));
}

// Reverses setTimeControl: with 1 day kept aside and 06:00:00 shown it gives 1.25 again. If the
// user edits the time, the stored days are still added. A control without an entry, as after a
// reset, counts as 0 days.
double TFormBatt::timeOf(const QTimeEdit* edit) const {
    const auto days = wholeDays_.find(edit);
    return kvl::MsToDays((days == wholeDays_.end() ? 0 : days->second) * MsDay +
                         edit->time().msecsSinceStartOfDay());
}

void TFormBatt::chooseWeather(const QString& meteo) {
    // The search starts at 1 because item 0 is the place for free text. The names compared are
    // those of the current language, so a weather saved under another language's name is not found
    // and appears as free text, without a picture.
    for (int i = 1; i < TIP_meteo->count(); ++i)
        if (TIP_meteo->itemText(i) == meteo) {
            TIP_meteo->setCurrentIndex(i);
            return;
        }
    TIP_meteo->setItemText(0, meteo);
    TIP_meteo->setCurrentIndex(0);
}

// The weather is stored as its text, not its index, so a free text from item 0 is saved the same
// way as a picture's name.
QString TFormBatt::weatherText() const {
    return TIP_meteo->currentIndex() < 0 ? QString() : TIP_meteo->currentText();
}

// Fills the editor from a heat that was picked, and does nothing while the page is hidden or when
// the entry is no heat. A merged heat takes the short path: only its name can be edited. An
// ordinary heat fills the parameters, then has them locked again if HeatIsFree says it is not
// free.
void TFormBatt::LoadHeat(const TDatiBatt& heat) {
    if (!isVisible() || !heat.IsHeat())
        return;
    filling_ = true;
    {
        QSignalBlocker b(EDI_desc);
        EDI_desc->setEnabled(true);
        EDI_desc->setText(heat.descriz);
        setTextColor(EDI_desc, Teal);
    }
    LAB_merge->hide();
    curBatt = heat.idBatt;
    curMerged = false;
    if (heat.opzioni & kvl::hoMergedHeat) {
        ClearEditor(true);
        // ClearEditor has just reset filling_, and it has also disabled EDI_desc, which is enabled
        // again below because a merged heat can still be renamed.
        filling_ = true;
        // The type comes from the stored record, so it is checked against the list of names;
        // outside it the label stays hidden.
        if (heat.tpMerge >= 0 && heat.tpMerge < dataB_.mergeTypeNames.size()) {
            //% "Merge: "
            LAB_merge->setText(qtTrId("batt.LAB_merge") + dataB_.mergeTypeNames[heat.tpMerge]);
            LAB_merge->show();
        }
        // Makes ACT_salvaExecute rename the heat rather than write the parameters, which are blank
        // on screen for a merged heat. It also keeps EDI_descChange from enabling the sector and
        // lap fields.
        curMerged = true;
        EDI_desc->setEnabled(true);
        setTextColor(EDI_desc, Green);
        filling_ = false;
        FillDriverTree(curBatt);
        ACT_salva->setEnabled(false);
        return;
    }
    setParamsEnabled(true);
    DTP_orario->setDateTime(heat.orario.isValid() ? heat.orario : kvl::DaysToDateTime(0));
    // A type outside the list shows as no selection. If the heat is then saved, recordFromControls
    // turns the -1 into type 0.
    CBX_tipo->setCurrentIndex(heat.tipoG >= 0 && heat.tipoG < CBX_tipo->count() ? heat.tipoG : -1);
    // Rule 0 is shown as no selection, not as the blank row; recordFromControls reads both back as
    // 0.
    CBX_qualif->setCurrentIndex(heat.tipoQ > 0 && heat.tipoQ < CBX_qualif->count() ? heat.tipoQ
                                                                                   : -1);
    // An empty caption would match the blank first row, so a heat without a field is set to -1
    // just below. Both -1 and 0 are saved as no field.
    CBX_campiCambio->setCurrentIndex(CBX_campiCambio->findText(nomiFieldCaption(heat.campoQ)));
    if (heat.campoQ.isEmpty())
        CBX_campiCambio->setCurrentIndex(-1);
    // A value of 0 is shown as an empty field until the user enters it, see EDI_valQEnter.
    // Formatting and reading back both use the default locale, so the decimal separator agrees.
    EDI_valQ->setText(heat.valQ == 0 ? QString() : QLocale().toString(double(heat.valQ)));
    CHB_vediQ->setChecked(heat.vediQ);
    EDI_settore->setText(QString::number(heat.settore));
    EDI_duraGiri->setText(QString::number(heat.gDurata));
    setTimeControl(DTP_duraTempo, heat.tDurata);
    setTimeControl(DTP_duraDrv, heat.tDurataDrv);
    setTimeControl(DTP_minimo, heat.tMinimo);
    setTimeControl(DTP_tMin, heat.tMin);
    setTimeControl(DTP_tMax, heat.tMax);
    setTimeControl(DTP_wup, heat.tWup);
    {
        // Blocking the signal also skips the length check, so a longer stored note is shown whole
        // here; recordFromControls cuts it to NoteLimit when the heat is saved.
        QSignalBlocker b(MEM_note);
        MEM_note->setPlainText(heat.note);
    }
    EDI_nMedia->setValue(heat.nMedia);
    (heat.opzioni & kvl::hoGridStart ? RAB_griglia : RAB_singola)->setChecked(true);
    CHB_giro1No->setChecked(heat.opzioni & kvl::hoFirstLapNotCounted);
    CHB_startBox->setChecked(heat.opzioni & kvl::hoPitLaneStart);
    // Best lap is tested before average, so it wins if a record holds both flags. Laps/time has no
    // flag of its own: it is the case in which neither is set, and recordFromControls writes it
    // that way.
    if (heat.opzioni & kvl::hoOrderByBestLap)
        RAB_bestLap->setChecked(true);
    else if (heat.opzioni & kvl::hoOrderByAverage)
        RAB_media->setChecked(true);
    else
        RAB_giriTempo->setChecked(true);
    EDI_nMedia->setVisible(RAB_media->isChecked());
    // A group that is not in the list, id 0 for no group included, gives indexOf -1, which leaves
    // the combo without a selection.
    CBX_gruppo->setCurrentIndex(int(groupIds.indexOf(heat.idGruppo)));
    EDI_meteoTemp->setText(heat.temp);
    EDI_meteoTrack->setText(heat.track);
    // A stage race uses the sector and other types use the number of laps. EDI_descChange keeps
    // the same rule, but it returns at once while filling_ is set, so the fields are set here too.
    EDI_settore->setEnabled(heat.tipoG == kvl::htStageRace);
    EDI_duraGiri->setEnabled(heat.tipoG != kvl::htStageRace);
    LAB_duraGiri->setEnabled(heat.tipoG != kvl::htStageRace);
    CBX_campiCambio->setEnabled(heat.tipoQ == 3);
    if (heat.tipoQ != 3)
        CBX_campiCambio->setCurrentIndex(-1);
    chooseWeather(heat.meteo);
    filling_ = false;
    // The values stay visible for a heat that is not free, but ClearEditor disables the fields,
    // the description included. This comes after filling because setParamsEnabled(true) had opened
    // them.
    if (!dataB_.HeatIsFree(curBatt, true))
        ClearEditor(false);
    // Loading a heat is not an edit, so saving stays off until the user changes something, even if
    // the heat open before had unsaved changes.
    ACT_salva->setEnabled(false);
    FillDriverTree(curBatt);
}

// --- parameters ---

void TFormBatt::EDI_descChange() {
    // While the code fills the controls their signals arrive here as well. They must not enable
    // saving, and the half-filled state must not change which fields are enabled.
    if (filling_)
        return;
    // A heat without a description cannot be saved. Clearing the text turns saving off again,
    // whatever else was changed.
    ACT_salva->setEnabled(!EDI_desc->text().isEmpty());
    const int tipo = CBX_tipo->currentIndex();
    // For a merged or locked heat the parameters are disabled and have to stay so; without this
    // test an event could open the sector or lap field again.
    if (!curMerged && EDI_desc->isEnabled() && CBX_tipo->isEnabled()) {
        EDI_settore->setEnabled(tipo == kvl::htStageRace);
        EDI_duraGiri->setEnabled(tipo != kvl::htStageRace);
        LAB_duraGiri->setEnabled(tipo != kvl::htStageRace);
    }
    // The rule is -1 when nothing is chosen, so it is range-checked before it is used as an index;
    // no caption is shown then.
    const int rule = CBX_qualif->currentIndex();
    LAB_valQ->setText(rule >= 0 && rule < valQCaptions.size() ? valQCaptions[rule] : QString());
    // The class-change field belongs to rule 3. Under any other rule its selection is dropped, so
    // that a field chosen earlier is not saved with a rule that does not use it. The blocker keeps
    // this from calling the method again.
    const bool field = rule == 3 && CBX_qualif->isEnabled();
    CBX_campiCambio->setEnabled(field);
    if (!field && CBX_campiCambio->currentIndex() >= 0) {
        QSignalBlocker b(CBX_campiCambio);
        CBX_campiCambio->setCurrentIndex(-1);
    }
}

void TFormBatt::RAB_grigliaClick() {
    ACT_salva->setEnabled(!EDI_desc->text().isEmpty());
    // Leaving out the first lap is offered for a grid start only. Choosing the staggered start
    // clears the box as well, because recordFromControls reads its check mark even when it is
    // disabled.
    CHB_giro1No->setEnabled(RAB_griglia->isChecked());
    if (RAB_singola->isChecked())
        CHB_giro1No->setChecked(false);
}

void TFormBatt::RAB_mediaClick() {
    ACT_salva->setEnabled(!EDI_desc->text().isEmpty());
    // The number of laps matters just for the average, so it is hidden for the other two orders.
    // Its value is kept and still saved.
    EDI_nMedia->setVisible(RAB_media->isChecked());
}

void TFormBatt::EDI_valQEnter() {
    // A value of 0 shows blank until the field is entered.
    if (EDI_valQ->text().isEmpty()) {
        // Entering the field is not an edit, so the 0 is put in without a signal and saving stays
        // as it was. It is selected so that the first key typed replaces it.
        QSignalBlocker b(EDI_valQ);
        EDI_valQ->setText(QStringLiteral("0"));
        EDI_valQ->selectAll();
    }
}

void TFormBatt::Inserimentometeo1Click() {
    //% "Weather?"
    const std::optional<QString> text =
        dialogs_.input(QString(), qtTrId("batt.meteoPrompt"), TIP_meteo->itemText(0));
    if (!text)
        return;
    // The user's text replaces whatever free text item 0 held; the picture names are not touched.
    // Cancelling the prompt returns before this and leaves the weather as it was.
    TIP_meteo->setItemText(0, text->left(ShortTextLimit));
    TIP_meteo->setCurrentIndex(0);
    // Needed when item 0 was already current: the text has changed, but the index has not, so the
    // combo sends no signal and saving would stay off.
    EDI_descChange();
}

// Prepares an empty heat. Nothing is written yet: curBatt is left empty, and that is what makes
// the next save add a heat instead of changing one.
void TFormBatt::ACT_nuovaExecute() {
    main_.ClearRaceTreeSelection();
    ClearEditor(true);
    // ClearEditor has just reset the flag, and the defaults set below would otherwise count as
    // edits.
    filling_ = true;
    curMerged = false;
    curBatt.clear();
    EDI_desc->clear();
    EDI_desc->setEnabled(true);
    TRV_piloti->clear();
    DTP_orario->setDateTime(QDateTime::currentDateTime());
    setParamsEnabled(true);
    // The new heat starts as free practice without a qualification rule, so the class-change field
    // is off. The sector and lap fields are off as well until the first edit, when EDI_descChange
    // sets them by the race type.
    EDI_settore->setEnabled(false);
    EDI_duraGiri->setEnabled(false);
    LAB_duraGiri->setEnabled(false);
    CBX_campiCambio->setEnabled(false);
    RAB_bestLap->setChecked(true);
    RAB_singola->setChecked(true);
    CHB_giro1No->setEnabled(false);
    CBX_tipo->setCurrentIndex(kvl::htFreePractice);
    filling_ = false;
    // Saving becomes possible once the user types a description, which is why the focus goes
    // there.
    ACT_salva->setEnabled(false);
    EDI_desc->setFocus();
}

// Builds a complete record from the screen, the counterpart of LoadHeat. Combos with no selection
// give -1 and are stored as 0, texts are cut to their limits, and empty number fields become 0.
TDatiBatt TFormBatt::recordFromControls() const {
    TDatiBatt h;
    h.idBatt = curBatt;
    h.descriz = EDI_desc->text().left(DescLimit);
    h.tipoG = std::max(0, CBX_tipo->currentIndex());
    h.tipoQ = std::max(0, CBX_qualif->currentIndex());
    bool ok = false;
    // Read with the default locale, the one LoadHeat formats with, so a decimal comma is
    // understood where the locale uses it.
    const double valQ = QLocale().toDouble(EDI_valQ->text(), &ok);
    h.valQ = ok ? float(valQ) : 0.0f; // a text that is no number stores 0
    h.vediQ = CHB_vediQ->isChecked();
    // Row 0 is the blank entry, hence the test for more than 0. The caption is turned back into
    // the column name, which is what the heat stores and nomiFieldCaption expects.
    h.campoQ = CBX_campiCambio->currentIndex() > 0
                   ? dataB_.CaptionToField(CBX_campiCambio->currentText())
                   : QString();
    h.settore = EDI_settore->text().toInt();
    h.gDurata = EDI_duraGiri->text().toInt();
    h.tMinimo = timeOf(DTP_minimo);
    h.tWup = timeOf(DTP_wup);
    h.tDurata = timeOf(DTP_duraTempo);
    h.tDurataDrv = timeOf(DTP_duraDrv);
    h.tMin = timeOf(DTP_tMin);
    h.tMax = timeOf(DTP_tMax);
    h.nMedia = EDI_nMedia->value();
    h.orario = DTP_orario->dateTime();
    h.note = MEM_note->toPlainText().left(NoteLimit);
    const int g = CBX_gruppo->currentIndex();
    // Position in the combo gives the id. Without a selection the heat is stored with group 0,
    // meaning none.
    h.idGruppo = g >= 0 && g < groupIds.size() ? groupIds[g] : 0;
    h.meteo = weatherText().left(ShortTextLimit);
    h.temp = EDI_meteoTemp->text().left(ShortTextLimit);
    h.track = EDI_meteoTrack->text().left(ShortTextLimit);
    // The options start from zero and hold just what the controls and the race type say. An option
    // added to the editor needs a line here and one in LoadHeat, or it would be dropped on the
    // next save.
    kvl::HeatOptions o = 0;
    if (RAB_griglia->isChecked())
        o |= kvl::hoGridStart;
    if (CHB_giro1No->isChecked())
        o |= kvl::hoFirstLapNotCounted;
    if (CHB_startBox->isChecked())
        o |= kvl::hoPitLaneStart;
    if (RAB_bestLap->isChecked())
        o |= kvl::hoOrderByBestLap;
    else if (RAB_media->isChecked())
        o |= kvl::hoOrderByAverage;
    // The team flag has no control of its own; it follows from the race type, so the two cannot
    // disagree in a saved record.
    if (h.tipoG == kvl::htTeamRace)
        o |= kvl::hoTeamRace;
    h.opzioni = o;
    return h;
}

// Saves in one of three ways: rename a merged heat, add a new one when curBatt is empty, or change
// the existing one. Each path ends by loading the race tree again. Database errors end in the
// catch block, except those that SaveHeatRecord logs itself.
void TFormBatt::ACT_salvaExecute() {
    // Switched off first so that a second trigger cannot save the same state twice. After a
    // failure it stays off until the next edit.
    ACT_salva->setEnabled(false);
    try {
        if (curMerged) {
            RenameHeat(db(), curBatt, EDI_desc->text().left(DescLimit));
            main_.LoadRaceTree(curBatt);
            return;
        }
        const TDatiBatt record = recordFromControls();
        // The id returned by AddHeat is kept, so saving again changes this heat instead of adding
        // another.
        if (curBatt.isEmpty()) {
            curBatt = AddHeat(db(), record);
        } else {
            // The heat was free when it was opened but may have changed since, so this is asked
            // again just before writing. If it is no longer free the edits are given up and the
            // tree is loaded again.
            if (!dataB_.HeatIsFree(curBatt, false)) {
                main_.LoadRaceTree(curBatt);
                return;
            }
            // The stored record is read to learn the type before the edit. The question comes up
            // only if the type changes to or from a team race: practice to finals is saved at
            // once, finals to team race asks first. Declining drops the edits and reloads.
            const TDatiBatt stored = Q_selBatt(db(), curBatt);
            if (stored.tipoG != record.tipoG &&
                (stored.tipoG == kvl::htTeamRace || record.tipoG == kvl::htTeamRace) &&
                //% "Warning!\nIf you change the type of race, the results will not be "
                //% "updated correctly.\nContinue?"
                !dialogs_.askYesNo(qtTrId("batt.IDS13"))) {
                main_.LoadRaceTree(curBatt);
                return;
            }
            SaveHeatRecord(record);
        }
        // Runs after a heat was added or changed, and before the tree is loaded so that the tree
        // shows its outcome too. A rename returns earlier and does not need it.
        EnsureStageResultHeat(db());
        main_.LoadRaceTree(curBatt);
    } catch (const kvl::Error& e) {
        error(e.message());
        // The heat may be gone meanwhile: the tree shows what is there now.
        if (!curBatt.isEmpty())
            main_.LoadRaceTree(QString());
    }
}

void TFormBatt::SaveHeatRecord(const TDatiBatt& heat) {
    // The error is logged here and not passed on, so ACT_salvaExecute goes on as after a
    // successful save and reloads the tree from what is stored.
    try {
        ModifyHeat(db(), heat);
    } catch (const kvl::Error& e) {
        dataB_.LogError(154, e.message(), true, QString());
    }
}

// --- copies ---

QString TFormBatt::CopyHeat(const QString& idBatt, const QString& newName) {
    //% "Copy of: "
    return kvlmanager::CopyHeat(db(), idBatt, newName, qtTrId("batt.IDS_2"));
}

void TFormBatt::CopyGroup(int idGruppo, const QString& newName) {
    // The outcome separates two cases: a group of that name already exists, which gets a plain
    // warning, and a failed copy, whose text is logged as an error. With neither, the method ends
    // silently.
    const CopyGroupOutcome out = kvlmanager::CopyGroup(db(), idGruppo, newName);
    if (out.exists) {
        //% "Group already exists!"
        dialogs_.warn(qtTrId("batt.IDS15"));
        return;
    }
    if (!out.error.isEmpty())
        dataB_.LogError(107, out.error, true, QString());
}

// --- the editor's own message ---

void TFormBatt::postRefresh(int code) {
    // The code travels as wParam and selects the part to refresh: 1 for the driver tree, 2 for the
    // merge grid. No heat is sent along.
    kvl::postMessage(port_, {WM_REFRESH, quintptr(code), 0, {}});
}

qintptr TFormBatt::WMRefresh(const kvl::WindowMessage& msg) {
    if (msg.code != WM_REFRESH)
        return 0;
    // Uses curBatt or risBatt as they are when the message is handled, so if another heat has been
    // opened since the post, that one is refreshed. Other codes are ignored.
    if (msg.wParam == 1)
        FillDriverTree(curBatt);
    else if (msg.wParam == 2)
        FillMergeGrid(risBatt);
    return 0;
}

} // namespace kvlmanager
