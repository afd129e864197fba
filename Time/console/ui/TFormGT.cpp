/*
 * Fills one reusable dialog from a ManualLapEditor and writes the entries back when OK is pressed.
 * Execute sets editor_ for one modal run, and the handlers do nothing while it is null. The
 * editor's view decides which rows are visible, and its fields carry the values both ways. A typed
 * race number and the show-all box reach the editor at once because they affect the driver box;
 * OKBtnClick then collects all the inputs and lets the editor judge them.
 */
#include "TFormGT.h"

#include "Time/console/editing/ManualLapEditor.h"
#include "Time/engine/TDataB.h"

#include "Common/ui/MiniHtml.h"
#include "Common/util/Translation.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <vector>

namespace kvltime {

TFormGT::TFormGT(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormGT"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);

    HTMLabel1 = new QLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setTextFormat(Qt::RichText);
    HTMLabel1->setWordWrap(true);
    LAB_tipoBandiera = new QLabel(this);
    CBX_tipoBandiera = new QComboBox(this);
    CBX_tipoBandiera->setObjectName(QStringLiteral("CBX_tipoBandiera"));
    // The editor's field holds the row in this box, not the kind stored as item data, so the order
    // of FlagKinds() gives the number its meaning.
    for (const auto& [name, kind] : ManualLapEditor::FlagKinds())
        CBX_tipoBandiera->addItem(name, kind);
    LAB_tempo = new QLabel(this);
    EDI_tempo = new QLineEdit(this);
    EDI_tempo->setObjectName(QStringLiteral("EDI_tempo"));
    EDI_tempo->setMaxLength(ManualLapEditor::kTimeMaxChars);
    LAB_giri = new QLabel(this);
    EDI_giri = new QLineEdit(this);
    EDI_giri->setObjectName(QStringLiteral("EDI_giri"));
    EDI_giri->setMaxLength(ManualLapEditor::kLapsMaxChars);
    // An empty text is an unfinished number to the validator, not a forbidden one, so the field
    // can be left empty and OKBtnClick then passes on an empty string.
    EDI_giri->setValidator(new QIntValidator(-99999, 999999, EDI_giri));
    LAB_piloti = new QLabel(this);
    CBX_piloti = new QComboBox(this);
    CBX_piloti->setObjectName(QStringLiteral("CBX_piloti"));
    CBX_piloti->setMinimumWidth(320);
    CBX_piloti->setMaxVisibleItems(20);
    LAB_nGara = new QLabel(this);
    EDI_nGara = new QLineEdit(this);
    EDI_nGara->setObjectName(QStringLiteral("EDI_nGara"));
    EDI_nGara->setMaxLength(ManualLapEditor::kRaceNumberMaxChars);
    LAB_nota = new QLabel(this);
    LAB_nota->setObjectName(QStringLiteral("LAB_nota"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFixedHeight(60);
    Memo1->installEventFilter(this);
    CHB_vediTutti = new QCheckBox(this);
    CHB_vediTutti->setObjectName(QStringLiteral("CHB_vediTutti"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(HTMLabel1, 0, 0, 1, 3);
    grid->addWidget(LAB_tipoBandiera, 1, 0);
    grid->addWidget(CBX_tipoBandiera, 1, 1, 1, 2);
    grid->addWidget(LAB_tempo, 2, 0);
    grid->addWidget(EDI_tempo, 2, 1);
    grid->addWidget(LAB_giri, 3, 0);
    grid->addWidget(EDI_giri, 3, 1);
    grid->addWidget(LAB_piloti, 4, 0);
    grid->addWidget(CBX_piloti, 4, 1, 1, 2);
    grid->addWidget(CHB_vediTutti, 5, 1);
    grid->addWidget(LAB_nGara, 6, 0);
    grid->addWidget(EDI_nGara, 6, 1);
    grid->addWidget(LAB_nota, 7, 0);
    grid->addWidget(Memo1, 7, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 8, 0, 1, 3);
    // The dialog follows its layout's size, so it shrinks when Execute hides rows, and the
    // operator cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKBtn, &QPushButton::clicked, this, &TFormGT::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the time, laps or race-number field presses OK, the default button.
    connect(EDI_nGara, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited comes from typing, not from setText(), so filling the field in Execute does
        // not get here. The editor takes the number first; the box then shows the row it left in
        // fields.pilota.
        if (!editor_)
            return;
        editor_->EDI_nGaraChange(text);
        CBX_piloti->setCurrentIndex(editor_->fields.pilota);
    });
    connect(CHB_vediTutti, &QCheckBox::clicked, this, [this](bool checked) {
        if (!editor_)
            return;
        // The editor must know the new tick before fillDrivers asks it for the list. clicked is
        // not emitted by the setChecked() in Execute, which fills the box itself.
        editor_->CHB_vediTuttiClick(checked);
        fillDrivers();
    });
    showError = [this](const QString& text) {
        QMessageBox::critical(this, TDataB::ApplicationTitle(), text);
    };
    retranslate();
}

TFormGT::~TFormGT() = default;

void TFormGT::retranslate() {
    //% "Flag type"
    LAB_tipoBandiera->setText(qtTrId("timeedit.gt.LAB_tipoBandiera"));
    //% "Laps"
    LAB_giri->setText(qtTrId("timeedit.gt.LAB_giri"));
    //% "Driver"
    LAB_piloti->setText(qtTrId("timeedit.gt.LAB_piloti"));
    //% "Race no."
    LAB_nGara->setText(qtTrId("timeedit.gt.LAB_nGara"));
    //% "Note"
    LAB_nota->setText(qtTrId("timeedit.gt.LAB_nota"));
    //% "Show all"
    CHB_vediTutti->setText(qtTrId("timeedit.gt.CHB_vediTutti"));
    //% "Cancel"
    CancelBtn->setText(qtTrId("timeedit.gt.CancelBtn"));
    // The time label depends on the editor's mode, so it can be renewed only while an editor is
    // open. Otherwise the next Execute sets it.
    if (editor_)
        LAB_tempo->setText(editor_->view().timeLabel);
}

void TFormGT::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

bool TFormGT::eventFilter(QObject* watched, QEvent* event) {
    // The note is one paragraph: Enter adds no line, it presses OK as in the other fields.
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OKBtnClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Needs editor_ to be set. The first item added to an empty box becomes the current one, so the
// driver's row is set after filling, and the blocker keeps these passing changes from being
// signalled.
void TFormGT::fillDrivers() {
    const QSignalBlocker block(CBX_piloti);
    CBX_piloti->clear();
    CBX_piloti->addItems(editor_->driverItems());
    CBX_piloti->setCurrentIndex(editor_->fields.pilota);
    // The opened list may be wider than the box: a box of 320 with an extra of 100 gives a list at
    // least 420 wide.
    CBX_piloti->view()->setMinimumWidth(CBX_piloti->width() + editor_->view().dropDownExtra);
}

int TFormGT::Execute(ManualLapEditor& editor) {
    editor_ = &editor;
    const ManualLapEditor::View& v = editor.view();
    setWindowTitle(v.caption);
    HTMLabel1->setText(kvl::ui::MiniHtmlToRichText(v.message));
    HTMLabel1->setVisible(!v.message.isEmpty());
    LAB_tempo->setText(v.timeLabel);
    // Each entry ties a flag of the view to the label and input that appear together. All are set
    // on each run, since the reused dialog would otherwise keep the rows of the last mode.
    const std::pair<bool, std::vector<QWidget*>> parts[] = {
        {v.flagKind, {LAB_tipoBandiera, CBX_tipoBandiera}},
        {v.time, {LAB_tempo, EDI_tempo}},
        {v.laps, {LAB_giri, EDI_giri}},
        {v.drivers, {LAB_piloti, CBX_piloti}},
        {v.showAll, {CHB_vediTutti}},
        {v.raceNumber, {LAB_nGara, EDI_nGara}},
        {v.note, {LAB_nota, Memo1}}};
    for (const auto& [visible, widgets] : parts)
        for (QWidget* w : widgets)
            w->setVisible(visible);

    // Hidden inputs are filled too, because OKBtnClick reads all of them back whether they were
    // shown or not. Without this a hidden field would return the value of an earlier run.
    const ManualLapEditor::Fields& f = editor.fields;
    EDI_tempo->setText(f.tempo);
    EDI_giri->setText(f.giri);
    Memo1->setPlainText(f.nota);
    EDI_nGara->setText(f.nGara);
    CHB_vediTutti->setChecked(f.vediTutti);
    CBX_tipoBandiera->setCurrentIndex(f.tipoBandiera);
    fillDrivers();

    // The first visible input in this order gets the focus: with both a race number and a time
    // shown, it is the race number. The casts give the choices one common type.
    QWidget* first = v.flagKind     ? static_cast<QWidget*>(CBX_tipoBandiera)
                     : v.raceNumber ? static_cast<QWidget*>(EDI_nGara)
                     : v.drivers    ? static_cast<QWidget*>(CBX_piloti)
                     : v.time       ? static_cast<QWidget*>(EDI_tempo)
                     : v.laps       ? static_cast<QWidget*>(EDI_giri)
                                    : static_cast<QWidget*>(Memo1);
    first->setFocus();
    // A line field starts fully selected, so typing replaces the old value.
    if (auto* line = qobject_cast<QLineEdit*>(first))
        line->selectAll();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    const int result = exec();
    // From here the slots ignore events until the next Execute, so the editor need not live longer
    // than this call.
    editor_ = nullptr;
    return result == QDialog::Accepted ? ManualLapEditor::mrOk : ManualLapEditor::mrCancel;
}

// Reached from the button and from Enter in the note. The fields are written before the editor
// checks them, so after a refused time and then Cancel they hold the last entries; a caller must
// go by the result of Execute.
void TFormGT::OKBtnClick() {
    if (!editor_)
        return;
    ManualLapEditor::Fields& f = editor_->fields;
    f.tempo = EDI_tempo->text();
    f.giri = EDI_giri->text();
    f.nota = Memo1->toPlainText();
    f.nGara = EDI_nGara->text();
    f.pilota = CBX_piloti->currentIndex();
    f.tipoBandiera = CBX_tipoBandiera->currentIndex();
    f.vediTutti = CHB_vediTutti->isChecked();
    if (!editor_->OKBtnClick()) {
        // The dialog stays open with the entries as typed, and the focus goes back to the time.
        showError(ManualLapEditor::InvalidTimeText());
        EDI_tempo->setFocus();
        return;
    }
    accept();
}

} // namespace kvltime
