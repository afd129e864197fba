/*
 * Collects the settings for combining several heats into one ranking and turns them into a
 * MergeDefinition. Execute runs the dialog modally: each show resets part of the input and refills
 * the field lists from the database, and the radio buttons then decide through VisibleControls
 * which options appear. Ok snapshots the widgets with controls(), has BuildMergeDefinition turn
 * them into a definition, stores that in the dialog's own MergeDefinition base and accepts, after
 * which Execute returns it. Several combos have a parallel id list (lstPosizioni, lstTempi,
 * lstPunti) whose order must match the combo's items. The labels_ map ties a control to its
 * caption, so the two are shown, hidden and translated together.
 */
#include "TFormMerge.h"

#include "Manager/data/TDataB.h"

#include "Common/ui/DropDownList.h"
#include "Common/util/Translation.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kvlmanager {

namespace {

constexpr int kWidth = 840;
constexpr int kHeight = 454;
constexpr int kDescrizMax = 40;
// QLineEdit enforces the description limit itself, but QPlainTextEdit has no length limit, so the
// textChanged handler in the constructor applies this one.
constexpr int kNoteMax = 200;
// Number of scoring rows. The CBX_pCampo, CBX_pValore, CBX_pPunti and lstPunti arrays are indexed
// from 0 to kRows - 1, while object names and grid rows count from 1.
constexpr int kRows = 8;
// Tie rule 1 choice 3 and tie rule 2 choice 1 take a heat.
constexpr int kSplitByPositions = 3;
// Both constants are combo indexes in which 0 is the blank entry that retranslate() puts first, so
// they must follow any reordering of the texts there.
constexpr int kSplit2ByTimes = 1;

// The range is set before the value because QSpinBox clamps a value to the range in force when it
// is set.
QSpinBox* Spin(QWidget* parent, const char* name, int min, int max, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

QComboBox* Combo(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    // The width comes from the minimum contents length instead of the longest item, so long
    // captions loaded later don't stretch a dialog of fixed size.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(10);
    return c;
}

// Fills a tie-rule heat combo and its ids.
void FillHeats(const QSqlDatabase& db, QComboBox* combo, QStringList& ids) {
    const QSignalBlocker block(combo);
    combo->clear();
    ids.clear();
    for (const auto& [id, text] : TieRuleHeats(db)) {
        ids.append(id);
        combo->addItem(text);
    }
    // Adding the first item to an empty combo selects it, so the selection is removed again: no
    // heat counts as chosen until the user picks one.
    combo->setCurrentIndex(-1);
}

} // namespace

TFormMerge::TFormMerge(TDataB& dataB, QWidget* parent) : QDialog(parent), dataB_(dataB) {
    setObjectName(QStringLiteral("FormMerge"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setFixedSize(kWidth, kHeight);

    // Creates the caption of a control and records it in labels_, where setShown() and
    // retranslate() look it up. Call it once per control, since a second call would replace the
    // map entry and leave the first label untranslated and always visible.
    const auto label = [this](QWidget* buddy) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("LAB_") + buddy->objectName());
        l->setBuddy(buddy);
        labels_.insert(buddy, l);
        return l;
    };

    EDI_descriz = new QLineEdit(this);
    EDI_descriz->setObjectName(QStringLiteral("EDI_descriz"));
    EDI_descriz->setMaxLength(kDescrizMax);
    MEM_note = new QPlainTextEdit(this);
    MEM_note->setObjectName(QStringLiteral("MEM_note"));
    MEM_note->setTabChangesFocus(true);
    // Keeps the first 200 characters of the note. Pasting 30 characters into the middle of a
    // 190-character note gives 220, and the last 20 of the whole text are dropped, not the end of
    // the paste. The blocker keeps setPlainText from calling this handler again, and the cursor
    // goes to the end because replacing the text resets it.
    connect(MEM_note, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = MEM_note->toPlainText();
        if (text.size() > kNoteMax) {
            const QSignalBlocker block(MEM_note);
            MEM_note->setPlainText(text.left(kNoteMax));
            MEM_note->moveCursor(QTextCursor::End);
        }
    });

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Sharing GroupBox1 as parent makes the radio buttons mutually exclusive, so no QButtonGroup
    // is needed.
    const auto radio = [this](const char* name) {
        auto* r = new QRadioButton(GroupBox1);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    const auto check = [this](const char* name) {
        auto* c = new QCheckBox(GroupBox1);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    RAB_bestLap = radio("RAB_bestLap");
    CHB_2meglio = check("CHB_2meglio");
    CBX_split = Combo(GroupBox1, QStringLiteral("CBX_split"));
    CBX_split->setMinimumContentsLength(6);
    // The closed combo is kept to about six characters to fit its row, so the popup gets its own
    // minimum width to keep the entry readable.
    CBX_split->view()->setMinimumWidth(220);
    RAB_bestSum = radio("RAB_bestSum");
    CHB_conMedia = check("CHB_conMedia");
    EDI_nBest = Spin(GroupBox1, "EDI_nBest", 0, 20, 2);
    RAB_media = radio("RAB_media");
    CHB_soloSomma = check("CHB_soloSomma");
    EDI_nMedia = Spin(GroupBox1, "EDI_nMedia", 0, 20, 0);
    RAB_giriTempo = radio("RAB_giriTempo");
    RAB_giriTempoSum = radio("RAB_giriTempoSum");
    RAB_puntiSum = radio("RAB_puntiSum");
    CHB_team = check("CHB_team");
    EDI_nPunti = Spin(GroupBox1, "EDI_nPunti", 1, 10, 2);
    RAB_punti = radio("RAB_punti");
    CHB_abc = check("CHB_abc");
    RAB_posTempo = radio("RAB_posTempo");
    RAB_eqPos = radio("RAB_eqPos");
    RAB_regolari = radio("RAB_regolari");
    EDI_nRegolari = Spin(GroupBox1, "EDI_nRegolari", 1, 20, 4);
    EDI_rifRego = Spin(GroupBox1, "EDI_rifRego", 1, 20, 2);
    RAB_bestLap->setChecked(true);
    // The order is significant: choice() casts the position in this array to MergeChoice, so
    // RAB_media, third in the list, yields the value 2. A new button must go in at the position of
    // its enumerator.
    radios_ = {RAB_bestLap,  RAB_bestSum, RAB_media,    RAB_giriTempo, RAB_giriTempoSum,
               RAB_puntiSum, RAB_punti,   RAB_posTempo, RAB_eqPos,     RAB_regolari};

    // One row per type: the button, then its options, each option's caption before it.
    auto* types = new QGridLayout(GroupBox1);
    types->setVerticalSpacing(2);
    // Check boxes carry their own text, so a separate caption is made for the other options alone.
    // The labels start out as children of the dialog and move into GroupBox1 when the layout takes
    // them in.
    const auto optionRow = [&](int row, QRadioButton* r, std::initializer_list<QWidget*> options) {
        types->addWidget(r, row, 0);
        auto* line = new QHBoxLayout;
        for (QWidget* w : options) {
            if (!qobject_cast<QCheckBox*>(w))
                line->addWidget(label(w));
            line->addWidget(w);
        }
        line->addStretch();
        types->addLayout(line, row, 1);
    };
    optionRow(0, RAB_bestLap, {CHB_2meglio, CBX_split});
    optionRow(1, RAB_bestSum, {CHB_conMedia, EDI_nBest});
    optionRow(2, RAB_media, {CHB_soloSomma, EDI_nMedia});
    optionRow(3, RAB_giriTempo, {});
    optionRow(4, RAB_giriTempoSum, {});
    optionRow(5, RAB_puntiSum, {CHB_team, EDI_nPunti});
    optionRow(6, RAB_punti, {CHB_abc});
    optionRow(7, RAB_posTempo, {});
    optionRow(8, RAB_eqPos, {});
    optionRow(9, RAB_regolari, {EDI_nRegolari, EDI_rifRego});
    types->setRowStretch(10, 1);

    GBX_punti = new QGroupBox(this);
    GBX_punti->setObjectName(QStringLiteral("GBX_punti"));
    auto* rows = new QGridLayout(GBX_punti);
    rows->setVerticalSpacing(2);
    auto* LAB_campo = new QLabel(GBX_punti);
    LAB_campo->setObjectName(QStringLiteral("LAB_campo"));
    auto* LAB_valore = new QLabel(GBX_punti);
    LAB_valore->setObjectName(QStringLiteral("LAB_valore"));
    auto* LAB_punteggi = new QLabel(GBX_punti);
    LAB_punteggi->setObjectName(QStringLiteral("LAB_punteggi"));
    rows->addWidget(LAB_campo, 0, 0);
    rows->addWidget(LAB_valore, 0, 1);
    rows->addWidget(LAB_punteggi, 0, 2);
    for (int n = 0; n < kRows; ++n) {
        CBX_pCampo[n] = Combo(GBX_punti, QStringLiteral("CBX_pCampo%1").arg(n + 1));
        CBX_pValore[n] = Combo(GBX_punti, QStringLiteral("CBX_pValore%1").arg(n + 1));
        auto* scales = new kvl::ui::DropDownList(GBX_punti);
        scales->setObjectName(QStringLiteral("CBX_pPunti%1").arg(n + 1));
        scales->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The scales are loaded through this hook instead of here, so the combo and lstPunti[n]
        // stay empty until it runs. The row is captured by value because the lambda outlives the
        // loop variable.
        scales->beforeDropDown = [this, n] { LoadPointsScales(n); };
        CBX_pPunti[n] = scales;
        // Value and scale combos have no blank entry, so eventFilter() lets the Delete key clear
        // them. The field combo needs no filter because its first entry is blank.
        CBX_pValore[n]->installEventFilter(this);
        CBX_pPunti[n]->installEventFilter(this);
        rows->addWidget(CBX_pCampo[n], n + 1, 0);
        rows->addWidget(CBX_pValore[n], n + 1, 1);
        rows->addWidget(CBX_pPunti[n], n + 1, 2);
        connect(CBX_pCampo[n], &QComboBox::currentIndexChanged, this,
                [this, n] { CBX_pCampo1Change(n); });
    }
    CBX_splitPunti = Combo(GBX_punti, QStringLiteral("CBX_splitPunti"));
    CBX_splitPunti2 = Combo(GBX_punti, QStringLiteral("CBX_splitPunti2"));
    CBX_posizioni = Combo(GBX_punti, QStringLiteral("CBX_posizioni"));
    CBX_tempi = Combo(GBX_punti, QStringLiteral("CBX_tempi"));
    // Row 0 holds the headings and rows 1 to 8 the scoring rows, so the tie rules start at 9. Each
    // rule takes a caption row and a combo row: 9 and 10 for the first, 11 and 12 for the second,
    // which leaves row 13 for the stretch below the loop.
    int row = kRows + 1;
    for (const auto& [rule, heat] :
         {std::pair{CBX_splitPunti, CBX_posizioni}, std::pair{CBX_splitPunti2, CBX_tempi}}) {
        rows->addWidget(label(rule), row, 0);
        rows->addWidget(label(heat), row, 1, 1, 2);
        rows->addWidget(rule, row + 1, 0);
        rows->addWidget(heat, row + 1, 1, 1, 2);
        row += 2;
    }
    rows->setRowStretch(row, 1);
    rows->setColumnStretch(0, 1);
    rows->setColumnStretch(1, 1);
    rows->setColumnStretch(2, 1);
    // The heat combos belong to one particular choice of their tie rule, so they and their
    // captions stay hidden until that rule is selected.
    CBX_posizioni->hide();
    CBX_tempi->hide();
    labels_.value(CBX_posizioni)->hide();
    labels_.value(CBX_tempi)->hide();

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Cancel is the default button and Ok is not auto-default, so an Enter key that reaches the
    // dialog cancels it; accepting takes a click on Ok or the space bar.
    Button2->setDefault(true);

    auto* top = new QGridLayout;
    top->addWidget(label(EDI_descriz), 0, 0);
    top->addWidget(EDI_descriz, 0, 1);
    top->addWidget(label(MEM_note), 1, 0, Qt::AlignTop);
    top->addWidget(MEM_note, 1, 1);
    MEM_note->setFixedHeight(48);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(GroupBox1, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 5);
    body->addWidget(GBX_punti, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // The clicked signal comes from user action, not from setChecked(), so code that changes a
    // radio button has to call RAB_mediaClick() itself, as FormShow() does for the initial state.
    for (QRadioButton* r : radios_)
        connect(r, &QRadioButton::clicked, this, &TFormMerge::RAB_mediaClick);
    // Averaging the best laps and giving their number exclude each other, so the number is greyed
    // out while CHB_conMedia is ticked. This affects the enabled state alone; visibility is
    // handled in RAB_mediaClick().
    const auto conMedia = [this] { EDI_nBest->setEnabled(!CHB_conMedia->isChecked()); };
    connect(CHB_conMedia, &QCheckBox::clicked, this, conMedia);
    connect(CHB_2meglio, &QCheckBox::clicked, this, conMedia);
    // Updates the one control that depends on this tick directly. RAB_mediaClick() passes the same
    // tick to VisibleControls, so the two must agree on when EDI_nPunti is visible.
    connect(CHB_team, &QCheckBox::clicked, this,
            [this] { setShown(EDI_nPunti, CHB_team->isChecked()); });
    connect(CBX_splitPunti, &QComboBox::currentIndexChanged, this,
            &TFormMerge::CBX_splitPuntiChange);
    connect(CBX_splitPunti2, &QComboBox::currentIndexChanged, this,
            &TFormMerge::CBX_splitPunti2Change);
    connect(Button1, &QPushButton::clicked, this, &TFormMerge::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    dialogs = PageDialogs::Standard(this);
    // Must follow the creation of all captions, because retranslate() dereferences the labels_
    // entries without checking for null.
    retranslate();
    // The combos were empty when retranslate() saved their index, so it restored -1. This selects
    // the blank entry, meaning no tie rule; the change signal it emits just hides the heat combos.
    for (QComboBox* c : {CBX_split, CBX_splitPunti, CBX_splitPunti2})
        c->setCurrentIndex(0);
}

TFormMerge::~TFormMerge() = default;

// Sets the visible texts for the current language, both at construction and after a language
// change. The field, value, scale and heat lists come from the database and are not touched here;
// the field captions are renewed on the next show.
void TFormMerge::retranslate() {
    //% "Combination data"
    setWindowTitle(qtTrId("merge.caption"));
    //% "Description"
    labels_.value(EDI_descriz)->setText(qtTrId("merge.EDI_descriz"));
    //% "Note"
    labels_.value(MEM_note)->setText(qtTrId("merge.Label1"));
    //% "Sorting type"
    GroupBox1->setTitle(qtTrId("merge.GroupBox1"));
    //% "Best lap"
    RAB_bestLap->setText(qtTrId("merge.RAB_bestLap"));
    //% "Use 2nd lap"
    CHB_2meglio->setText(qtTrId("merge.CHB_2meglio"));
    //% "Parity management"
    labels_.value(CBX_split)->setText(qtTrId("merge.CBX_split"));
    //% "Add best laps"
    RAB_bestSum->setText(qtTrId("merge.RAB_bestSum"));
    //% "Con media"
    CHB_conMedia->setText(qtTrId("merge.CHB_conMedia"));
    //% "N. giri migliori"
    labels_.value(EDI_nBest)->setText(qtTrId("merge.EDI_nBest"));
    //% "Average laps"
    RAB_media->setText(qtTrId("merge.RAB_media"));
    //% "Only sum"
    CHB_soloSomma->setText(qtTrId("merge.CHB_soloSomma"));
    //% "Recalculate average"
    labels_.value(EDI_nMedia)->setText(qtTrId("merge.EDI_nMedia"));
    //% "Laps/Time"
    RAB_giriTempo->setText(qtTrId("merge.RAB_giriTempo"));
    //% "Sum of Laps/Time"
    RAB_giriTempoSum->setText(qtTrId("merge.RAB_giriTempoSum"));
    //% "Add points"
    RAB_puntiSum->setText(qtTrId("merge.RAB_puntiSum"));
    //% "For teams"
    CHB_team->setText(qtTrId("merge.CHB_team"));
    //% "N. punteggi conteggiati"
    labels_.value(EDI_nPunti)->setText(qtTrId("merge.EDI_nPunti"));
    //% "Score"
    RAB_punti->setText(qtTrId("merge.RAB_punti"));
    //% "Maintain positions"
    CHB_abc->setText(qtTrId("merge.CHB_abc"));
    //% "Position / Best time"
    RAB_posTempo->setText(qtTrId("merge.RAB_posTempo"));
    //% "Same position"
    RAB_eqPos->setText(qtTrId("merge.RAB_eqPos"));
    //% "Timing regularity"
    RAB_regolari->setText(qtTrId("merge.RAB_regolari"));
    //% "Number of laps counted"
    labels_.value(EDI_nRegolari)->setText(qtTrId("merge.EDI_nRegolari"));
    //% "N. giro riferimento"
    labels_.value(EDI_rifRego)->setText(qtTrId("merge.EDI_rifRego"));
    //% "Scoring"
    GBX_punti->setTitle(qtTrId("merge.GBX_punti"));
    //% "Field"
    GBX_punti->findChild<QLabel*>(QStringLiteral("LAB_campo"))->setText(qtTrId("merge.LAB_campo"));
    //% "Value"
    GBX_punti->findChild<QLabel*>(QStringLiteral("LAB_valore"))
        ->setText(qtTrId("merge.LAB_valore"));
    //% "Scores"
    GBX_punti->findChild<QLabel*>(QStringLiteral("LAB_punteggi"))
        ->setText(qtTrId("merge.LAB_punteggi"));
    //% "Parity management 1"
    labels_.value(CBX_splitPunti)->setText(qtTrId("merge.CBX_splitPunti"));
    //% "Parity management 2"
    labels_.value(CBX_splitPunti2)->setText(qtTrId("merge.CBX_splitPunti2"));
    //% "Positions qualifications"
    labels_.value(CBX_posizioni)->setText(qtTrId("merge.CBX_posizioni"));
    //% "Qualifying times"
    labels_.value(CBX_tempi)->setText(qtTrId("merge.CBX_tempi"));

    //% "Calculate the best lap time"
    RAB_bestLap->setToolTip(qtTrId("merge.RAB_bestLapHint"));
    //% "Calculate the sum of the best lap times"
    RAB_bestSum->setToolTip(qtTrId("merge.RAB_bestSumHint"));
    //% "Calculate the average of the best lap times"
    RAB_media->setToolTip(qtTrId("merge.RAB_mediaHint"));
    //% "Calculate the best performance such as laps and time"
    RAB_giriTempo->setToolTip(qtTrId("merge.RAB_giriTempoHint"));
    //% "Calculate the sum of the performances in laps and time"
    RAB_giriTempoSum->setToolTip(qtTrId("merge.RAB_giriTempoSumHint"));
    //% "Calculate the sum of the points with different solutions in case of a tie"
    RAB_puntiSum->setToolTip(qtTrId("merge.RAB_puntiSumHint"));
    //% "It calculates the score and also assigns it to the selected heats"
    RAB_punti->setToolTip(qtTrId("merge.RAB_puntiHint"));
    //% "Calculate the best position and with the same position the best time"
    RAB_posTempo->setToolTip(qtTrId("merge.RAB_posTempoHint"));
    //% "Arranges the drivers equally according to the position (1-1, 2-2 ...)"
    RAB_eqPos->setToolTip(qtTrId("merge.RAB_eqPosHint"));
    //% "Calculate the sum of the differences of the times compared with the first lap"
    RAB_regolari->setToolTip(qtTrId("merge.RAB_regolariHint"));
    //% "Use the second best lap for the calculation"
    CHB_2meglio->setToolTip(qtTrId("merge.CHB_2meglioHint"));
    //% "It averages the best laps of the selected heats"
    CHB_conMedia->setToolTip(qtTrId("merge.CHB_conMediaHint"));
    //% "Valore per ricalcolo media tempi migliori (0 non ricalcolare)"
    EDI_nMedia->setToolTip(qtTrId("merge.EDI_nMediaHint"));
    //% "Valore per ricalcolo tempi migliori (0 non ricalcolare)"
    EDI_nBest->setToolTip(qtTrId("merge.EDI_nBestHint"));
    //% "N. di giri totali conteggiati"
    EDI_nRegolari->setToolTip(qtTrId("merge.EDI_nRegolariHint"));
    //% "N. del giro da prendere come primo riferimento"
    EDI_rifRego->setToolTip(qtTrId("merge.EDI_rifRegoHint"));
    //% "N. di punteggi sommati per ogni team"
    EDI_nPunti->setToolTip(qtTrId("merge.EDI_nPuntiHint"));

    // Refills a combo in the new language while keeping the choice by index, since the old text no
    // longer matches: index 3 stays 3. Signals are blocked because the tie-rule handlers would
    // otherwise reload the heats and drop the heat already chosen.
    const auto items = [](QComboBox* combo, const QStringList& texts) {
        const int chosen = combo->currentIndex();
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItem(QString());
        combo->addItems(texts);
        combo->setCurrentIndex(chosen);
    };
    //% "Use second best time"
    items(CBX_split, {qtTrId("merge.split_1")});
    // Positions matter here: with the blank entry at 0, the third text lands on index 3, which is
    // kSplitByPositions and brings up CBX_posizioni.
    items(CBX_splitPunti, {
                              //% "Use best score last run"
                              qtTrId("merge.split1_1"),
                              //% "Use best score first run"
                              qtTrId("merge.split1_2"),
                              //% "Use best position qualifications"
                              qtTrId("merge.split1_3"),
                              //% "Use best overall score"
                              qtTrId("merge.split1_4"),
                          });
    // The first text lands on index 1, which is kSplit2ByTimes and brings up CBX_tempi.
    items(CBX_splitPunti2, {
                               //% "Use best time qualifying"
                               qtTrId("merge.split2_1"),
                               //% "Use best score last run"
                               qtTrId("merge.split2_2"),
                               //% "Use best score first run"
                               qtTrId("merge.split2_3"),
                           });
}

// Qt sends LanguageChange when a translator is installed or removed, so an existing dialog
// switches language without being rebuilt.
void TFormMerge::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// Shows or hides a control together with its caption. Check boxes and GBX_punti have no entry in
// labels_, for which value() returns null, so the label is tested first.
void TFormMerge::setShown(QWidget* w, bool visible) {
    w->setVisible(visible);
    if (QLabel* l = labels_.value(w))
        l->setVisible(visible);
}

// Bundles the caption lookups that the database helpers and BuildMergeDefinition need. The two
// functions capture this dialog, so the result must not be kept beyond its lifetime.
FieldCaptions TFormMerge::captions() const {
    FieldCaptions c;
    c.captions = dataB_.nomiFieldList;
    c.captionToField = [this](const QString& caption) { return dataB_.CaptionToField(caption); };
    c.userFieldCaption = [this](const QString& column) { return dataB_.UserFieldCaption(column); };
    return c;
}

// The position of the checked button in radios_ is the enum value. BestLap is the fallback if none
// is checked, matching the button that the constructor checks.
MergeChoice TFormMerge::choice() const {
    for (size_t i = 0; i < radios_.size(); ++i)
        if (radios_[i]->isChecked())
            return MergeChoice(i);
    return MergeChoice::BestLap;
}

void TFormMerge::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Resetting on those would wipe what the user has already typed.
    if (!event->spontaneous())
        FormShow();
}

// Prepares the dialog for another use of the same object. Description, note and EDI_nMedia are
// emptied, while the radio choice, check boxes, other numbers and tie rules keep their last state.
// The options are hidden first, and RAB_mediaClick() then brings back the ones that fit the
// current choice.
void TFormMerge::FormShow() {
    EDI_descriz->clear();
    MEM_note->clear();
    EDI_nMedia->setValue(0);
    for (QWidget* w : {static_cast<QWidget*>(EDI_nMedia), static_cast<QWidget*>(EDI_nBest),
                       static_cast<QWidget*>(EDI_nRegolari), static_cast<QWidget*>(EDI_rifRego),
                       static_cast<QWidget*>(CBX_splitPunti), static_cast<QWidget*>(CBX_split),
                       static_cast<QWidget*>(GBX_punti)})
        setShown(w, false);
    FillFieldCombos();
    RAB_mediaClick();
    // Centres the dialog on the parent's top-level window by subtracting half its own size. For a
    // parent area of 1000 x 600 at (100, 100) the centre is (599, 399); less (419, 226) this gives
    // (180, 173). Without a parent, placement is left to Qt.
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
}

void TFormMerge::FillFieldCombos() {
    // Filled on every show: a column added or renamed since shows up, and each row keeps its
    // choice while its column is still there.
    const QStringList items = MergeFieldItems(dataB_.database(), captions());
    for (int n = 0; n < kRows; ++n) {
        QComboBox* field = CBX_pCampo[n];
        const QString chosen = field->currentText();
        {
            // Without the blocker, clearing and refilling would trigger CBX_pCampo1Change() and
            // discard the value chosen in this row even though its column still exists.
            const QSignalBlocker block(field);
            field->clear();
            field->addItem(QString());
            field->addItems(items);
            // The blank entry shifts the list by one: a caption found at position 2 is selected at
            // index 3, and one that has disappeared gives -1 + 1 = 0, the blank entry.
            field->setCurrentIndex(std::max(0, int(items.indexOf(chosen)) + 1));
        }
        // As the signals were blocked, the dependent value list is reset by hand when the old
        // column is gone or none was chosen. A row that kept its column is skipped, so its value
        // list and selected value survive, but the values are not read again.
        if (field->currentText() != chosen || chosen.isEmpty())
            CBX_pCampo1Change(n);
    }
}

// Reloads the values that go with a row's field. The old values and tooltip are removed before the
// early return, so a row set back to blank (index 0) or to no selection (-1) keeps nothing from
// its former column.
void TFormMerge::CBX_pCampo1Change(int row) {
    QComboBox* field = CBX_pCampo[row];
    QComboBox* values = CBX_pValore[row];
    values->clear();
    field->setToolTip(QString());
    if (field->currentIndex() < 1)
        return;
    const QStringList found = NomiColumnValues(dataB_.database(), captions(), field->currentText());
    values->addItems(found);
    // Filling an empty combo selects the first value, which would look like a choice of the user,
    // so the selection is cleared.
    values->setCurrentIndex(-1);
    // The tooltip lists the values one per line. They are trimmed for display alone, so the combo
    // items keep their spaces; the final trim removes the last line break.
    QString hint;
    for (const QString& v : found)
        hint += v.trimmed() + QLatin1Char('\n');
    field->setToolTip(hint.trimmed());
}

// Reloads the scales of one row and restores the selection by id, since the same index may mean
// another scale after the reload. If scale "B" was at index 1 and is now at 2, 2 is selected; if
// it no longer exists, indexOf gives -1 and the row has no scale. The id must be read before the
// lists are cleared, and the range check covers the first load, when both are empty.
void TFormMerge::LoadPointsScales(int row) {
    QComboBox* combo = CBX_pPunti[row];
    const QString chosen =
        combo->currentIndex() >= 0 && combo->currentIndex() < lstPunti[row].size()
            ? lstPunti[row][combo->currentIndex()]
            : QString();
    lstPunti[row].clear();
    combo->clear();
    for (const auto& [id, descriz] : PointsScales(dataB_.database())) {
        lstPunti[row].append(id);
        combo->addItem(descriz);
    }
    // Looking at the list keeps the scale chosen before.
    combo->setCurrentIndex(chosen.isEmpty() ? -1 : int(lstPunti[row].indexOf(chosen)));
}

// Delete on a value or scale combo removes its selection. Returning true consumes the key so that
// the combo doesn't process it as well; other keys and widgets go to the base class.
bool TFormMerge::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        for (int n = 0; n < kRows; ++n)
            if (watched == CBX_pValore[n] || watched == CBX_pPunti[n]) {
                static_cast<QComboBox*>(watched)->setCurrentIndex(-1);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

// Applies the visibility rules for the selected combination type. It changes no values, so an
// option hidden by one type reappears with its earlier setting when the user switches back.
void TFormMerge::RAB_mediaClick() {
    const MergeVisibility v = VisibleControls(choice(), CHB_team->isChecked());
    setShown(CBX_split, v.split);
    setShown(CHB_2meglio, v.use2nd);
    setShown(EDI_nBest, v.nBest);
    setShown(CHB_conMedia, v.conMedia);
    setShown(EDI_nMedia, v.nMedia);
    setShown(CHB_soloSomma, v.soloSomma);
    setShown(EDI_nRegolari, v.regolari);
    setShown(EDI_rifRego, v.regolari);
    setShown(CBX_splitPunti, v.splitPunti);
    setShown(CBX_splitPunti2, v.splitPunti);
    setShown(CHB_team, v.team);
    setShown(EDI_nPunti, v.nPunti);
    setShown(GBX_punti, v.punti);
    setShown(CHB_abc, v.abc);
    // CBX_posizioni needs two conditions: the type must offer tie rules and the first rule must be
    // the one by positions. The list isn't refilled here, so a heat chosen earlier stays selected
    // while the user moves between types.
    if (!v.splitPunti)
        setShown(CBX_posizioni, false);
    else
        setShown(CBX_posizioni, CBX_splitPunti->currentIndex() == kSplitByPositions);
}

void TFormMerge::CBX_splitPuntiChange() {
    const bool byPositions = CBX_splitPunti->currentIndex() == kSplitByPositions;
    setShown(CBX_posizioni, byPositions);
    // Heats are read again whenever this rule becomes the current one, so the list is up to date
    // but an earlier heat choice is lost. Moving to another rule just hides the combo and leaves
    // its contents alone.
    if (byPositions)
        FillHeats(dataB_.database(), CBX_posizioni, lstPosizioni);
}

void TFormMerge::CBX_splitPunti2Change() {
    const bool byTimes = CBX_splitPunti2->currentIndex() == kSplit2ByTimes;
    setShown(CBX_tempi, byTimes);
    if (byTimes)
        FillHeats(dataB_.database(), CBX_tempi, lstTempi);
}

// Takes a plain snapshot of the widgets so that the definition can be built without access to
// them. Hidden controls are copied too, with whatever they last held, and the selected type goes
// along in choice.
MergeControls TFormMerge::controls() const {
    MergeControls c;
    c.descriz = EDI_descriz->text();
    c.note = MEM_note->toPlainText();
    c.choice = choice();
    c.use2nd = CHB_2meglio->isChecked();
    c.conMedia = CHB_conMedia->isChecked();
    c.soloSomma = CHB_soloSomma->isChecked();
    c.team = CHB_team->isChecked();
    c.abc = CHB_abc->isChecked();
    c.nMedia = EDI_nMedia->value();
    c.nBest = EDI_nBest->value();
    c.nRegolari = EDI_nRegolari->value();
    c.rifRego = EDI_rifRego->value();
    c.nPunti = EDI_nPunti->value();
    // For the tie-rule combos 0 is the blank entry, whereas the heat and scale indexes below have
    // no blank entry and use -1 for no selection.
    c.split = CBX_split->currentIndex();
    c.splitPunti = CBX_splitPunti->currentIndex();
    c.splitPunti2 = CBX_splitPunti2->currentIndex();
    c.posizioni = CBX_posizioni->currentIndex();
    c.lstPosizioni = lstPosizioni;
    c.tempi = CBX_tempi->currentIndex();
    c.lstTempi = lstTempi;
    for (int n = 0; n < kRows; ++n) {
        c.campo[n] = CBX_pCampo[n]->currentText();
        c.valore[n] = CBX_pValore[n]->currentText();
        // This is an index into lstPunti[n], so the id list is copied with it; the same pairing
        // holds for posizioni with lstPosizioni and tempi with lstTempi.
        c.punti[n] = CBX_pPunti[n]->currentIndex();
        c.lstPunti[n] = lstPunti[n];
    }
    return c;
}

// Blocks until the dialog closes. Cancelling gives an empty optional, so the caller can't mistake
// a definition left from an earlier run for a new one.
std::optional<MergeDefinition> TFormMerge::Execute() {
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return definition();
}

void TFormMerge::Button1Click() {
    // Commits text still being edited in the spin boxes, so that value() in controls() returns
    // what the user typed, corrected to the allowed range.
    for (QSpinBox* s : {EDI_nBest, EDI_nMedia, EDI_nPunti, EDI_nRegolari, EDI_rifRego})
        s->interpretText();
    // Built into a local first: if the user answers no to the question about a missing scale, the
    // dialog stays open with its input and the stored definition is unchanged.
    const MergeDefinition d = BuildMergeDefinition(controls(), captions(), clock());
    //% "No point scheme has been selected!\nContinue anyway?"
    if (AsksForScale(d) && !dialogs.askYesNo(qtTrId("merge.IDS01")))
        return;
    // Copies into the MergeDefinition base of this dialog. It has to happen before accept(), which
    // ends exec() and lets Execute() go on to read the definition.
    static_cast<MergeDefinition&>(*this) = d;
    accept();
}

} // namespace kvlmanager
