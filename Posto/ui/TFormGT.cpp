/*
 * Runs one modal dialog whose rows are switched on and off to suit the mode. The four Show methods
 * call showMode, which picks the rows, fills the driver list where it is used, loads the fields
 * through FormShow and runs the dialog. OKBtnClick then gathers the fields into one struct for
 * logic.Ok, whose result decides whether the dialog closes. noteText and timeValue must be set
 * before a Show call, since FormShow reads them.
 */
#include "TFormGT.h"

#include "Common/ui/EnterPresses.h"
#include "Common/ui/MiniHtmlText.h"
#include "Common/util/Error.h"
#include "Common/util/Translation.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kvlposto {

namespace {

// Puts caption and field into one widget, so that hiding the row hides both. Adding the field to
// the layout makes it a child of the row.
QWidget* row(QWidget* parent, const QString& label, QWidget* field, bool centred = false) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(label, w);
    if (centred)
        caption->setAlignment(Qt::AlignHCenter);
    l->addWidget(caption);
    l->addWidget(field);
    return w;
}

} // namespace

TFormGT::TFormGT(TDataB& dataB, QWidget* parent) : QDialog(parent), dataB_(dataB) {
    auto* layout = new QVBoxLayout(this);
    HTMLabel1 = new QLabel(this);
    HTMLabel1->setStyleSheet(QStringLiteral("color: white"));
    HTMLabel1->setTextFormat(Qt::RichText);
    layout->addWidget(HTMLabel1);

    EDI_tempo = new QLineEdit(this);
    EDI_tempo->setMaxLength(13);
    //% "Time"
    timeRow_ = row(this, qtTrId("posto.gt.lblTime"), EDI_tempo);
    CBX_piloti = new QComboBox(this);
    CBX_piloti->setMaxVisibleItems(12);
    //% "Driver"
    listRow_ = row(this, qtTrId("posto.gt.lblDriver"), CBX_piloti, true);
    EDI_nGara = new QLineEdit(this);
    EDI_nGara->setMaxLength(6);
    // Takes an optional sign and up to five digits: "-12345" fits, while "123456" is refused
    // although it has six characters.
    EDI_nGara->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[-+]?[0-9]{0,5}")), EDI_nGara));
    //% "Race no"
    numberRow_ = row(this, qtTrId("posto.gt.lblRaceNo"), EDI_nGara);
    Memo1 = new QPlainTextEdit(this);
    //% "Note"
    noteRow_ = row(this, qtTrId("posto.gt.lblNote"), Memo1);
    for (QWidget* w : {timeRow_, listRow_, numberRow_, noteRow_})
        layout->addWidget(w);

    auto* buttons = new QDialogButtonBox(this);
    OKBtn = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    OKBtn->setDefault(true);
    layout->addWidget(buttons);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(EDI_nGara, &QLineEdit::textChanged, this,
            [this](const QString& t) { EDI_nGaraChange(t); });
    // Enter confirms from the time, the race number and the note.
    kvl::ui::EnterPresses(EDI_tempo, OKBtn);
    kvl::ui::EnterPresses(EDI_nGara, OKBtn);
    kvl::ui::EnterPresses(Memo1, OKBtn);
}

bool TFormGT::showMode(PassingEditorLogic::Mode mode, const QString& caption,
                       const QString& header) {
    using M = PassingEditorLogic::Mode;
    // Add shows time and list, Assign list and number, Edit time and note, and Note just the note.
    timeRow_->setVisible(mode == M::Add || mode == M::Edit);
    listRow_->setVisible(mode == M::Add || mode == M::Assign);
    numberRow_->setVisible(mode == M::Assign);
    noteRow_->setVisible(mode == M::Note || mode == M::Edit);
    Memo1->clear();
    if (mode == M::Add || mode == M::Assign) {
        try {
            // A failed load is reported and the dialog still opens, with the list filled from what
            // logic.entries holds then.
            logic.LoadCompetitors(dataB_.database(), dataB_.competitorsChanged);
        } catch (const kvl::Error& e) {
            QMessageBox::critical(this, TDataB::ApplicationTitle(), e.message());
        }
        CBX_piloti->clear();
        CBX_piloti->addItems(logic.entries);
        // Qt selects the first item added to an empty box; -1 undoes that, so no driver is chosen
        // by default.
        CBX_piloti->setCurrentIndex(-1);
    }
    setWindowTitle(caption);
    HTMLabel1->setText(kvl::ui::MiniHtmlToRichText(header));
    adjustSize();
    // Must follow the setVisible calls, because the focus is chosen by which rows are shown.
    FormShow();
    return exec() == QDialog::Accepted;
}

bool TFormGT::ShowNote(const QString& caption, const QString& header) {
    return showMode(PassingEditorLogic::Mode::Note, caption, header);
}
bool TFormGT::ShowAdd(const QString& caption, const QString& header) {
    return showMode(PassingEditorLogic::Mode::Add, caption, header);
}
bool TFormGT::ShowAssign(const QString& caption, const QString& header) {
    return showMode(PassingEditorLogic::Mode::Assign, caption, header);
}
bool TFormGT::ShowEdit(const QString& caption, const QString& header) {
    return showMode(PassingEditorLogic::Mode::Edit, caption, header);
}

void TFormGT::FormShow() {
    Memo1->setPlainText(noteText);
    EDI_tempo->setText(PassingEditorLogic::FormatTime(timeValue, dataB_.timeSeparator));
    // isVisibleTo tells whether the row will show once the dialog does. isVisible would still be
    // false here, as exec comes later.
    if (numberRow_->isVisibleTo(this)) {
        // Text left from an earlier use is selected, so typing replaces it.
        EDI_nGara->selectAll();
        EDI_nGara->setFocus();
    } else if (timeRow_->isVisibleTo(this)) {
        EDI_tempo->setFocus();
    } else {
        Memo1->setFocus();
    }
}

void TFormGT::EDI_nGaraChange(const QString& text) {
    // The index counts in logic.entries, so the box must keep the order in which showMode filled
    // it.
    CBX_piloti->setCurrentIndex(logic.IndexOfRaceNumber(text));
}

void TFormGT::OKBtnClick() {
    PassingEditorLogic::Fields f;
    // The two visibility flags tell the logic whether the list and the number are in use, since
    // hidden fields can hold old values.
    f.listVisible = listRow_->isVisibleTo(this);
    f.listIndex = CBX_piloti->currentIndex();
    f.numberVisible = numberRow_->isVisibleTo(this);
    f.number = EDI_nGara->text();
    f.time = EDI_tempo->text();
    // The editor parts lines with a bare line feed, while the note is passed on with CR LF.
    f.note = Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QSqlDatabase db;
    // If the database can't be had, db stays a default, invalid connection and logic.Ok is still
    // called with it.
    try {
        db = dataB_.database();
    } catch (const kvl::Error&) {
    }
    const PassingEditorLogic::Result r = logic.Ok(f, db, dataB_.timeSeparator, *this);
    for (const QString& e : r.errors)
        QMessageBox::critical(this, TDataB::ApplicationTitle(), e);
    // Without r.close the dialog stays open with its fields as typed, so the entry can be
    // corrected.
    if (r.close)
        accept();
}

} // namespace kvlposto
