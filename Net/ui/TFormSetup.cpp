/*
 * Builds the setup dialog with its four pages and carries values between the data module's
 * settings and three value lists. Each time it opens, the settings are loaded and turned into rows
 * by SetupRowsOf; saving takes the rows back through ReadSetupRows and StoreSetup. Both directions
 * use the same choice lists, built once when the dialog is made. The enabled state of the save
 * action doubles as the mark for unsaved edits: a change sets it, loading or saving clears it, and
 * leaving asks about it.
 */
#include "TFormSetup.h"

#include "Net/data/TDataB.h"

#include "Common/ui/ColorNumber.h"
#include "Common/ui/TValueList.h"
#include "Common/util/Translation.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvlnet {

using kvl::ui::TValueList;

namespace {

constexpr int KeyColumnWidth = 250;
// Used both for the rows and for the fixed height of each list, so the two stay in step.
constexpr int RowHeight = 22;

// The hourglass until the scope ends, whatever way it ends.
struct WaitCursor {
    // Override cursors are stacked by Qt: one set, one restore. Copying is ruled out because a
    // copy would restore twice.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QLabel* heading(QWidget* parent) {
    auto* l = new QLabel(parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Every row in sight, one line each: a long caption is cut at the key column, not wrapped.
TValueList* valueList(QWidget* parent, const char* name, int rows) {
    auto* list = new TValueList(parent);
    list->setObjectName(QLatin1String(name));
    list->SetKeyColumn(KeyColumnWidth, true);
    list->setWordWrap(false);
    list->verticalHeader()->setDefaultSectionSize(RowHeight);
    // Fixed rows can't be dragged to another height, which the height computed below relies on.
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QStringList captions;
    // The empty captions only create the rows; retranslate puts in the texts.
    for (int r = 0; r < rows; ++r)
        captions << QString();
    list->SetCaptions(captions);
    // The frame counts at the top and at the bottom: five rows with a frame of width 1 make 5 * 22
    // + 2 = 112 pixels.
    list->setFixedHeight(rows * RowHeight + 2 * list->frameWidth());
    return list;
}

// Captions reach their rows by position, so the order has to match the pr row numbers that
// FormCreate uses for the editors. A row added in one place only would shift the captions against
// their values.
QStringList programmaCaptions() {
    return {
        //% "Custom Race grid: rows"
        qtTrId("netsetup.gridGaraRig"),
        //% "Custom Race grid: columns"
        qtTrId("netsetup.gridGaraCol"),
        //% "Custom Race grid: title"
        qtTrId("netsetup.gridGaraTit"),
        //% "Image size for standard grid"
        qtTrId("netsetup.gridGaraImgSize"),
        //% "Graphic type"
        qtTrId("netsetup.tipoGrafica"),
        //% "Graphic style"
        qtTrId("netsetup.stile"),
        //% "Pit style"
        qtTrId("netsetup.stilePit"),
        //% "Scroll time"
        qtTrId("netsetup.scrollTime"),
        //% "Fist driver showing race"
        qtTrId("netsetup.garaPilota1"),
        //% "Max driver in race page"
        qtTrId("netsetup.garaPiloti"),
        //% "Track for realtime positions"
        qtTrId("netsetup.pistaRT"),
        //% "Scrolling message"
        qtTrId("netsetup.msgScorri"),
        //% "Immediate message"
        qtTrId("netsetup.msgShow"),
        //% "Text for warmup"
        qtTrId("netsetup.txtWup"),
    };
}

// The same rule holds here with the vr row numbers.
QStringList varieCaptions() {
    return {
        //% "Program language"
        qtTrId("netsetup.language"),
        //% "Name UPPERCASE"
        qtTrId("netsetup.nomimaiuscoli"),
        //% "Use only Nickname"
        qtTrId("netsetup.onlynick"),
        //% "Pitstop grid"
        qtTrId("netsetup.pitGridOpt"),
        //% "Team + name if team race"
        qtTrId("netsetup.nomeeteam"),
    };
}

// FormCreate sets no row editor for these two rows, so they keep the list's default one.
QStringList networkCaptions() {
    return {
        //% "Address DB server (Manager)"
        qtTrId("netsetup.addrServer"),
        //% "Address PC Manager"
        qtTrId("netsetup.addrTime"),
    };
}

// The choice lists in the language active now; they keep it until the program restarts.
SetupChoices buildChoices() {
    SetupChoices c;
    //% "no"
    const QString no = qtTrId("netsetup.IDS03");
    //% "YES"
    const QString yes = qtTrId("netsetup.IDS04");
    // The position counts: no is entry 0 and yes is entry 1. The scroll message list keeps both
    // places and adds its third choice as entry 2.
    c.yesNo = {no, yes};
    //% "Auto"
    c.scrollMessage = {no, yes, qtTrId("netsetup.IDS11")};
    c.pitGrid = {
        //% "Disabled"
        qtTrId("netsetup.IDS05"),
        //% "Only with pit busy"
        qtTrId("netsetup.IDS06"),
        //% "Always show"
        qtTrId("netsetup.IDS07"),
    };
    c.graphicType = {
        //% "Large graphics"
        qtTrId("netsetup.IDS08"),
        //% "Lines graphics"
        qtTrId("netsetup.IDS09"),
    };
    c.languages = LanguageNames();
    return c;
}

} // namespace

LedIndicator::LedIndicator(QWidget* parent) : QWidget(parent) {
    setFixedSize(20, 20);
}

// Only stores the state and asks for a repaint; the drawing follows when Qt delivers the paint
// event.
void LedIndicator::setLed(bool on, qint64 color) {
    on_ = on;
    color_ = color;
    update();
}

void LedIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    // The colour number matters only while the light is on. Off is a gray at two thirds of its
    // brightness, whatever colour was set.
    p.setBrush(on_ ? kvl::ui::ColorFromNumber(color_) : QColor(Qt::gray).darker(150));
    // Two pixels are left free on each side, so the circle is 16 pixels wide in the 20 of the
    // widget and its smoothed edge is not cut off.
    p.drawEllipse(rect().adjusted(2, 2, -2, -2));
}

// The data module is kept by reference and must outlive the dialog.
TFormSetup::TFormSetup(TDataB& dataB, QWidget* parent) : QDialog(parent), dataB_(dataB) {
    FormCreate();
}

TFormSetup::~TFormSetup() = default;

void TFormSetup::FormCreate() {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Must come before the row editors below, which take their entries from it.
    choices_ = buildChoices();

    auto* outer = new QVBoxLayout(this);
    pageControl = new QTabWidget(this);
    pageControl->setObjectName(QStringLiteral("pageControl"));
    outer->addWidget(pageControl);

    LMDTabSheet1 = new QWidget(pageControl);
    auto* general = new QVBoxLayout(LMDTabSheet1);
    LAB_programma = heading(LMDTabSheet1);
    VAL_programma = valueList(LMDTabSheet1, "VAL_programma", ProgrammaRowCount);
    VAL_programma->SetPicksOnly(true);
    LAB_varie = heading(LMDTabSheet1);
    VAL_varie = valueList(LMDTabSheet1, "VAL_varie", VarieRowCount);
    general->addWidget(LAB_programma);
    general->addWidget(VAL_programma);
    general->addWidget(LAB_varie);
    general->addWidget(VAL_varie);
    general->addStretch(1);
    ACT_save = new QAction(this);
    ACT_exit = new QAction(this);
    connect(ACT_save, &QAction::triggered, this, [this] { ACT_saveExecute(); });
    connect(ACT_exit, &QAction::triggered, this, [this] { ACT_exitExecute(); });
    BTN_save = new QToolButton(LMDTabSheet1);
    // The button takes its text, hint and enabled state from the action, so the rest of the code
    // deals with the action alone.
    BTN_save->setDefaultAction(ACT_save);
    BTN_exit = new QToolButton(LMDTabSheet1);
    BTN_exit->setDefaultAction(ACT_exit);
    for (QToolButton* b : {BTN_save, BTN_exit}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(100);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BTN_save);
    buttons->addWidget(BTN_exit);
    general->addLayout(buttons);
    // Pages are added without a title. retranslate names them by index, 0 to 3, so the order of
    // the addTab calls matters.
    pageControl->addTab(LMDTabSheet1, QString());

    LMDTabSheet2 = new QWidget(pageControl);
    auto* connections = new QVBoxLayout(LMDTabSheet2);
    LAB_rete = heading(LMDTabSheet2);
    valuesSetup = valueList(LMDTabSheet2, "valuesSetup", NetworkRowCount);
    auto* ledRow = new QHBoxLayout;
    LED_connTime = new LedIndicator(LMDTabSheet2);
    LAB_connTime = new QLabel(LMDTabSheet2);
    ledRow->addWidget(LED_connTime);
    ledRow->addWidget(LAB_connTime);
    ledRow->addStretch(1);
    connections->addWidget(LAB_rete);
    connections->addWidget(valuesSetup);
    connections->addLayout(ledRow);
    connections->addStretch(1);
    pageControl->addTab(LMDTabSheet2, QString());

    // The layout editors come into these two pages (SetLayoutPages).
    LMDTabSheet3 = new QWidget(pageControl);
    // The empty layout is needed now, because putIntoPage later takes it from the page.
    new QVBoxLayout(LMDTabSheet3);
    pageControl->addTab(LMDTabSheet3, QString());
    LMDTabSheet4 = new QWidget(pageControl);
    new QVBoxLayout(LMDTabSheet4);
    pageControl->addTab(LMDTabSheet4, QString());

    // The row editors: number rows take a few characters, choice rows their list.
    const auto plain = [](TValueList* list, int row, int maxLength) {
        list->SetRowEditor(row, TValueList::Editor::Plain);
        list->SetRowMaxLength(row, maxLength);
    };
    const auto pick = [](TValueList* list, int row, const QStringList& entries) {
        list->SetRowEditor(row, TValueList::Editor::PickList, entries);
    };
    // The limit counts characters: with digits alone, two allow up to 99 and three up to 999.
    plain(VAL_programma, prGridGaraRig, 2);
    plain(VAL_programma, prGridGaraCol, 2);
    pick(VAL_programma, prGridGaraTit, choices_.yesNo);
    plain(VAL_programma, prGridGaraImgSize, 8);
    pick(VAL_programma, prTipoGrafica, choices_.graphicType);
    // The entries for styles, pit styles and tracks are a first filling; LMDTabSheet1Enter sets
    // them anew.
    pick(VAL_programma, prStile, styleNames());
    pick(VAL_programma, prStilePit, pitStyleNames());
    plain(VAL_programma, prScrollTime, 2);
    plain(VAL_programma, prGaraPilota1, 3);
    plain(VAL_programma, prGaraPiloti, 3);
    pick(VAL_programma, prPistaRT, dataB_.TrackNames);
    pick(VAL_programma, prMsgScorri, choices_.scrollMessage);
    pick(VAL_programma, prMsgShow, choices_.yesNo);
    plain(VAL_programma, prTxtWup, 15);
    pick(VAL_varie, vrLanguage, choices_.languages);
    pick(VAL_varie, vrNomiMaiuscoli, choices_.yesNo);
    pick(VAL_varie, vrOnlyNick, choices_.yesNo);
    pick(VAL_varie, vrPitGridOpt, choices_.pitGrid);
    pick(VAL_varie, vrNomeETeam, choices_.yesNo);

    for (TValueList* list : {VAL_programma, VAL_varie, valuesSetup}) {
        // Either signal marks the dialog as changed, in whichever of the three lists it arises.
        connect(list, &TValueList::validated, this, [this] { valueChange(); });
        connect(list, &TValueList::edited, this, [this] { valueChange(); });
    }
    connect(pageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            LMDTabSheet1Enter();
    });
    // Comes after all pages, actions and lists exist, since it writes to each of them.
    retranslate();
    resize(880, sizeHint().height()); // wide enough for every column of the layout pages
}

void TFormSetup::retranslate() {
    //% "Setup"
    setWindowTitle(qtTrId("netsetup.caption"));
    //% "General"
    pageControl->setTabText(0, qtTrId("netsetup.LMDTabSheet1"));
    //% "Connections"
    pageControl->setTabText(1, qtTrId("netsetup.LMDTabSheet2"));
    //% "Configure styles"
    pageControl->setTabText(2, qtTrId("netsetup.LMDTabSheet3"));
    //% "Configure pits"
    pageControl->setTabText(3, qtTrId("netsetup.LMDTabSheet4"));
    //% "Visualization"
    LAB_programma->setText(qtTrId("netsetup.LAB_programma"));
    //% "Various"
    LAB_varie->setText(qtTrId("netsetup.LAB_varie"));
    //% "Network"
    LAB_rete->setText(qtTrId("netsetup.LAB_rete"));
    //% "Connection status"
    LAB_connTime->setText(qtTrId("netsetup.LED_connTime"));
    //% "Save"
    ACT_save->setText(qtTrId("netsetup.ACT_save"));
    //% "Save setup setting"
    ACT_save->setToolTip(qtTrId("netsetup.ACT_save.hint"));
    //% "Abort"
    ACT_exit->setText(qtTrId("netsetup.ACT_exit"));
    //% "Abort setup setting"
    ACT_exit->setToolTip(qtTrId("netsetup.ACT_exit.hint"));
    // Replaces the captions alone: values, row editors and the mark for unsaved edits are not
    // touched by this function.
    VAL_programma->SetCaptions(programmaCaptions());
    VAL_varie->SetCaptions(varieCaptions());
    valuesSetup->SetCaptions(networkCaptions());
}

// Qt sends this event when a translator is installed or removed, so an open dialog changes its
// texts without being built again.
void TFormSetup::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(e);
}

void TFormSetup::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Loading again then would throw away edits not yet saved.
    if (!e->spontaneous())
        FormShow();
}

void TFormSetup::FormShow() {
    QString error;
    // A failed load does not keep the dialog from opening: it is reported if showError is set, and
    // the lists show the settings the data module holds.
    if (!dataB_.LoadSettings(&error) && showError)
        showError(error);
    LoadValues();
    if (fillLayoutPages)
        fillLayoutPages();
    // Follows the filling of lists and pages, so a change reported while they are filled can't
    // leave Save enabled.
    ACT_save->setEnabled(false);
    pageControl->setCurrentIndex(0);
    // Called directly because currentChanged is not sent when the first page is already in front.
    LMDTabSheet1Enter();
}

// Runs whenever the first page comes to the front, so names added or removed while another page
// was open appear in the pick lists.
void TFormSetup::LMDTabSheet1Enter() {
    VAL_programma->SetRowEditor(prStile, TValueList::Editor::PickList, styleNames());
    VAL_programma->SetRowEditor(prStilePit, TValueList::Editor::PickList, pitStyleNames());
    VAL_programma->SetRowEditor(prPistaRT, TValueList::Editor::PickList, dataB_.TrackNames);
}

// The enabled action is also what ACT_exitExecute looks at to decide whether there is anything to
// undo.
void TFormSetup::valueChange() {
    ACT_save->setEnabled(true);
}

// Has the same effect as an edit in one of the lists: Save becomes available and leaving asks
// first.
void TFormSetup::LayoutValueStored() {
    valueChange();
}

// Overwrites whatever the lists hold, which makes it both the filling on opening and the undo on
// leaving. The language row shows the language now active in the program.
void TFormSetup::LoadValues() {
    const SetupRows r = SetupRowsOf(dataB_.settings, choices_, kvl::CurrentLanguage());
    VAL_programma->SetValues(r.programma);
    VAL_varie->SetValues(r.varie);
    valuesSetup->SetValues(r.network);
}

// The order follows the parts of SetupRows: programma, varie, network.
SetupRows TFormSetup::rows() const {
    return {VAL_programma->Values(), VAL_varie->Values(), valuesSetup->Values()};
}

void TFormSetup::ACT_saveExecute() {
    // Text still in an open cell editor is not yet in the list; without this step the last entry
    // typed would be missing from what is saved.
    for (TValueList* list : {VAL_programma, VAL_varie, valuesSetup})
        list->CommitEditor();
    // Also tells the outcome after the block: a failure always leaves text in it, because the
    // heading is put in front even of an empty message.
    QString error;
    {
        // The inner scope ends the hourglass before a message box waits for the user.
        WaitCursor wait;
        const SetupSave save = ReadSetupRows(rows(), choices_, dataB_.settings);
        if (!StoreSetup(dataB_, save, &error)) {
            // Nothing claims success: the edits stay in the lists for another try.
            //% "The settings were not saved:"
            error = QStringLiteral("%1\n%2").arg(qtTrId("netsetup.IDS_notSaved"), error);
        } else {
            // Every open window switches at once; the choice lists keep the language they were
            // built in.
            if (save.language > 0 && save.language != kvl::CurrentLanguage())
                kvl::SetLanguage(save.language);
            // The rows are filled again from the settings just stored. This comes before Save is
            // disabled, as filling might report a change.
            LoadValues();
            ACT_save->setEnabled(false);
        }
    }
    if (!error.isEmpty()) {
        if (showError)
            showError(error);
        else
            QMessageBox::critical(this, windowTitle(), error);
        // The dialog stays open with Save still enabled, so the user can try again or leave.
        return;
    }
    //% "Restart the application to activate the changes!"
    const QString restart = qtTrId("netsetup.IDS02");
    if (showWarning)
        showWarning(restart);
    else
        QMessageBox::warning(this, windowTitle(), restart);
    accept();
}

// Abort, and through reject the other ways of leaving, end up here.
void TFormSetup::ACT_exitExecute() {
    // An editor still open keeps its text out of the lists: leaving writes nothing.
    for (TValueList* list : {VAL_programma, VAL_varie, valuesSetup})
        list->DiscardEditor();
    // Without unsaved edits there is no question and the dialog just closes.
    if (ACT_save->isEnabled()) {
        //% "Undo changes?"
        const QString question = qtTrId("netsetup.IDS01");
        const bool yes = askConfirm ? askConfirm(question)
                                    : QMessageBox::question(this, windowTitle(), question,
                                                            QMessageBox::Yes | QMessageBox::No) ==
                                          QMessageBox::Yes;
        // Yes puts the stored settings back into the lists. The dialog closes after either answer.
        if (yes)
            LoadValues();
    }
    // The base class is named on purpose: a plain reject() would call the override below, which
    // leads back here without end.
    QDialog::reject();
}

// Qt calls this for the Escape key and for the window's close button, so both discard open editors
// and ask the same question as Abort.
void TFormSetup::reject() {
    ACT_exitExecute();
}

// The hint replaces the tool tip of the light, so an empty one removes it.
void TFormSetup::SetConnectionLed(bool on, qint64 color, const QString& hint) {
    LED_connTime->setLed(on, color);
    LED_connTime->setToolTip(hint);
}

void TFormSetup::putIntoPage(QWidget* page, QWidget* content) {
    // A page without content is left empty.
    if (!content)
        return;
    // The cast relies on FormCreate, which gives both layout pages a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    // The page becomes the owner and deletes the content along with itself. A second call adds
    // another widget below the first and replaces nothing.
    content->setParent(page);
    layout->addWidget(content);
}

void TFormSetup::SetLayoutPages(QWidget* styles, QWidget* pits) {
    putIntoPage(LMDTabSheet3, styles);
    putIntoPage(LMDTabSheet4, pits);
}

} // namespace kvlnet
