/*
 * Asks for a correction in one reusable modal dialog whose visible fields depend on the current
 * mode. Execute takes the mode's view, loads the shared `fields` into the widgets, shows the parts
 * the view names and runs the dialog. OK copies the widgets back into `fields` and lets the
 * CorrectionForm base check them; a refusal keeps the dialog open. The widgets are built once in
 * the constructor, so Execute has to set again whatever a former run left behind.
 */
#include "TFormGT.h"

#include "Common/ui/EnterPresses.h"
#include "Common/ui/MiniHtml.h"
#include "Common/util/Translation.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>

#include <utility>
#include <vector>

namespace kvlmanager {

namespace {

constexpr int kWidth = 310;
constexpr int kHeight = 368;
constexpr int kListLines = 12;

// The length limit holds for text set by code as well as for typing, which is why Execute raises
// it for a long time text.
QLineEdit* Edit(QWidget* parent, const char* name, int maxChars) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxChars);
    return e;
}

} // namespace

TFormGT::TFormGT(DatabaseSource db, const QStringList& loopTypeNames, QWidget* parent)
    : QDialog(parent), CorrectionForm(std::move(db), loopTypeNames) {
    setObjectName(QStringLiteral("FormGT"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setFixedSize(kWidth, kHeight);

    HTMLabel1 = new QLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setTextFormat(Qt::RichText);
    HTMLabel1->setWordWrap(true);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();

    EDI_tempo = Edit(this, "EDI_tempo", kTimeMaxChars);
    EDI_giri = Edit(this, "EDI_giri", kLapsMaxChars);
    // The validator limits typing and not setText, so values loaded by Execute are shown as they
    // are. Both ends of the range, -99999 and 999999, take six characters. An empty edit or a lone
    // minus sign counts as unfinished input and can still be there when OK is pressed.
    EDI_giri->setValidator(new QIntValidator(-99999, 999999, EDI_giri));
    EDI_giri->setText(QStringLiteral("0"));
    EDI_punti = Edit(this, "EDI_punti", kPointsMaxChars);
    auto* points = new QDoubleValidator(-9999.9, 99999.9, 1, EDI_punti);
    // The C locale fixes the decimal sign as a point whatever the system language is, and standard
    // notation keeps out exponents such as 1e3.
    points->setLocale(QLocale::c());
    points->setNotation(QDoubleValidator::StandardNotation);
    EDI_punti->setValidator(points);
    EDI_posiz = Edit(this, "EDI_posiz", kPositionsMaxChars);
    EDI_posiz->setValidator(new QIntValidator(-99, 999, EDI_posiz));
    EDI_nGara = Edit(this, "EDI_nGara", kRaceNumberMaxChars);
    EDI_settore = Edit(this, "EDI_settore", kSectorMaxChars);
    EDI_settore->setValidator(new QIntValidator(0, 99, EDI_settore));

    CBX_piloti = new QComboBox(this);
    CBX_piloti->setObjectName(QStringLiteral("CBX_piloti"));
    CBX_piloti->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    CBX_piloti->setMaxVisibleItems(kListLines);
    // Long items must not widen the box, because the dialog has a fixed size. Execute widens the
    // drop-down list instead.
    CBX_piloti->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBX_batt = new QComboBox(this);
    CBX_batt->setObjectName(QStringLiteral("CBX_batt"));
    CBX_batt->setMaxVisibleItems(kListLines);
    CBX_batt->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBX_tipoPosto = new QComboBox(this);
    CBX_tipoPosto->setObjectName(QStringLiteral("CBX_tipoPosto"));
    // The constructor's parameter hides the method of the same name, so `this->` is needed to
    // reach the base's list. The -1 below leaves nothing chosen until Execute loads
    // fields.tipoPosto.
    CBX_tipoPosto->addItems(this->loopTypeNames());
    CBX_tipoPosto->setCurrentIndex(-1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    const auto label = [this](const char* name, QWidget* buddy) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
        return l;
    };
    LAB_tempo = label("LAB_tempo", EDI_tempo);
    LAB_giri = label("LAB_giri", EDI_giri);
    LAB_punti = label("LAB_punti", EDI_punti);
    LAB_posiz = label("LAB_posiz", EDI_posiz);
    LAB_nGara = label("LAB_nGara", EDI_nGara);
    LAB_settore = label("LAB_settore", EDI_settore);
    LAB_piloti = label("LAB_piloti", CBX_piloti);
    LAB_batt = label("LAB_batt", CBX_batt);
    LAB_tipoPosto = label("LAB_tipoPosto", CBX_tipoPosto);
    LAB_nota = label("LAB_nota", Memo1);

    auto* grid = new QGridLayout(this);
    grid->addWidget(HTMLabel1, 0, 0, 1, 2);
    int row = 1;
    // The order of the pairs is the order of the rows from top to bottom. A row whose label and
    // field are both hidden takes no height, so each mode closes up without a layout of its own.
    for (const auto& [l, w] :
         std::initializer_list<std::pair<QLabel*, QWidget*>>{{LAB_tipoPosto, CBX_tipoPosto},
                                                             {LAB_batt, CBX_batt},
                                                             {LAB_nGara, EDI_nGara},
                                                             {LAB_piloti, CBX_piloti},
                                                             {LAB_tempo, EDI_tempo},
                                                             {LAB_giri, EDI_giri},
                                                             {LAB_punti, EDI_punti},
                                                             {LAB_posiz, EDI_posiz},
                                                             {LAB_settore, EDI_settore},
                                                             {LAB_nota, Memo1}}) {
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1);
        ++row;
    }
    // Ten pairs starting at row 1 leave `row` at 11, so row 10, the note, gets the spare height
    // and the buttons go into row 11.
    grid->setRowStretch(row - 1, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, row, 0, 1, 2);

    // The Tab key follows this list and not the rows of the grid: after the laps come the two
    // buttons, then the driver. Hidden widgets are skipped, so one chain serves all modes. A new
    // input has to be added here to get its place.
    const std::vector<QWidget*> tabs{EDI_tempo,  EDI_giri,    OKBtn,         CancelBtn,
                                     CBX_piloti, Memo1,       CBX_tipoPosto, EDI_nGara,
                                     CBX_batt,   EDI_settore, EDI_punti,     EDI_posiz};
    for (size_t i = 1; i < tabs.size(); ++i)
        setTabOrder(tabs[i - 1], tabs[i]);

    // The note adds no line on Enter: it presses OK, as in the edits.
    kvl::ui::EnterPresses(Memo1, OKBtn);
    connect(OKBtn, &QPushButton::clicked, this, &TFormGT::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Typing a race number lets the base look at the text first, then the driver list follows
    // fields.pilota. It works one way: choosing a driver in the list does not change the number.
    connect(EDI_nGara, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!EDI_nGara->isVisible())
            return;
        EDI_nGaraChange(text);
        CBX_piloti->setCurrentIndex(fields.pilota);
    });
    dialogs = PageDialogs::Standard(this);
    retranslate();
}

TFormGT::~TFormGT() = default;

// The window title and the heading are missing here because Execute takes them from the view at
// each run.
void TFormGT::retranslate() {
    //% "Time"
    LAB_tempo->setText(qtTrId("gt.IDS02"));
    //% "Laps"
    LAB_giri->setText(qtTrId("gt.LAB_giri"));
    //% "Points"
    LAB_punti->setText(qtTrId("gt.LAB_punti"));
    //% "Positions"
    LAB_posiz->setText(qtTrId("gt.LAB_posiz"));
    //% "Race n."
    LAB_nGara->setText(qtTrId("gt.LAB_nGara"));
    //% "Sector"
    LAB_settore->setText(qtTrId("gt.LAB_settore"));
    //% "Driver"
    LAB_piloti->setText(qtTrId("gt.LAB_piloti"));
    //% "Heat"
    LAB_batt->setText(qtTrId("gt.LAB_batt"));
    //% "Remote location type"
    LAB_tipoPosto->setText(qtTrId("gt.LAB_tipoPosto"));
    //% "Note"
    LAB_nota->setText(qtTrId("gt.LAB_nota"));
    //% "Cancel"
    CancelBtn->setText(qtTrId("gt.CancelBtn"));
}

void TFormGT::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

int TFormGT::Execute() {
    const View& v = view();
    setWindowTitle(v.caption);
    HTMLabel1->setText(kvl::ui::MiniHtmlToRichText(v.heading));
    Label1->setText(v.heading);
    // Label and field share one flag, so neither can stay behind alone. The visibility set here is
    // also what the search for the first focus relies on.
    const std::pair<bool, std::vector<QWidget*>> parts[] = {
        {v.tempo, {LAB_tempo, EDI_tempo}},
        {v.giri, {LAB_giri, EDI_giri}},
        {v.punti, {LAB_punti, EDI_punti}},
        {v.posiz, {LAB_posiz, EDI_posiz}},
        {v.nGara, {LAB_nGara, EDI_nGara}},
        {v.settore, {LAB_settore, EDI_settore}},
        {v.piloti, {LAB_piloti, CBX_piloti}},
        {v.batt, {LAB_batt, CBX_batt}},
        {v.tipoPosto, {LAB_tipoPosto, CBX_tipoPosto}},
        {v.nota, {LAB_nota, Memo1}}};
    for (const auto& [visible, widgets] : parts)
        for (QWidget* w : widgets)
            w->setVisible(visible);

    {
        // Signals are held back while values are loaded, so setting the race number cannot start
        // the lookup and replace the driver given in fields.pilota.
        const QSignalBlocker blockPiloti(CBX_piloti);
        const QSignalBlocker blockNumber(EDI_nGara);
        if (v.piloti) {
            CBX_piloti->clear();
            CBX_piloti->addItems(driverItems());
            // Filling an empty combo box selects its first item, so the wanted index is set after
            // the items. An index of -1 leaves the box without a choice.
            CBX_piloti->setCurrentIndex(fields.pilota);
        }
        if (v.batt) {
            CBX_batt->clear();
            CBX_batt->addItems(heatItems());
            CBX_batt->setCurrentIndex(fields.batt);
        }
        EDI_nGara->setText(fields.nGara);
    }
    // A box 200 pixels wide with an extra of 80 opens a list at least 280 wide.
    CBX_piloti->view()->setMinimumWidth(CBX_piloti->width() + v.dropDownExtra);
    // A long total's time text may pass the usual length; it is shown whole.
    EDI_tempo->setMaxLength(std::max<int>(kTimeMaxChars, int(fields.tempo.size())));
    EDI_tempo->setText(fields.tempo);
    EDI_giri->setText(fields.giri);
    EDI_punti->setText(fields.punti);
    EDI_posiz->setText(fields.posiz);
    EDI_settore->setText(fields.settore);
    CBX_tipoPosto->setCurrentIndex(fields.tipoPosto);
    Memo1->setPlainText(fields.nota);

    // The first field of this order that the mode shows gets the focus. The test is isHidden and
    // not isVisible, because before exec the dialog itself is not shown and isVisible would be
    // false for all of them.
    for (QWidget* w : {static_cast<QWidget*>(EDI_tempo), static_cast<QWidget*>(EDI_giri),
                       static_cast<QWidget*>(EDI_nGara), static_cast<QWidget*>(CBX_piloti),
                       static_cast<QWidget*>(EDI_punti), static_cast<QWidget*>(EDI_posiz),
                       static_cast<QWidget*>(Memo1)})
        if (!w->isHidden()) {
            w->setFocus();
            // With the old value selected, typing replaces it at once.
            if (auto* line = qobject_cast<QLineEdit*>(w))
                line->selectAll();
            break;
        }
    // The dialog's middle is put on the middle of the parent's window. With that at (500, 400) and
    // a size of 310 by 368, whose centre is (154, 183), the corner goes to (346, 217).
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    const int result = exec();
    keepChoices();
    return result == QDialog::Accepted ? mrOk : mrCancel;
}

// OKBtnClick calls this before the base check, so the check sees the current choices; Execute
// calls it again after exec, which covers Cancel.
void TFormGT::keepChoices() {
    // The post type and the sector stay for the next use, however the dialog was left.
    fields.tipoPosto = CBX_tipoPosto->currentIndex();
    fields.settore = EDI_settore->text();
}

void TFormGT::OKBtnClick() {
    fields.tempo = EDI_tempo->text();
    fields.giri = EDI_giri->text();
    fields.punti = EDI_punti->text();
    fields.posiz = EDI_posiz->text();
    fields.nGara = EDI_nGara->text();
    fields.nota = Memo1->toPlainText();
    fields.pilota = CBX_piloti->currentIndex();
    fields.batt = CBX_batt->currentIndex();
    keepChoices();
    // The qualified name calls the base's check; without it this handler would call itself. On a
    // refusal the typed values are already in `fields`, the widgets keep them, and the focus goes
    // to the time for another try.
    if (!CorrectionForm::OKBtnClick()) {
        dialogs.error(InvalidTimeText());
        EDI_tempo->setFocus();
        return;
    }
    accept();
}

} // namespace kvlmanager
