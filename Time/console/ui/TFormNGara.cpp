/*
 * Turns a typed race number into a manual passing for the race control. When the text changes,
 * EDI_numChange() looks the number up, keeps the competitor's first transponder in selected_ and
 * enables Ok. Enter and a click both end in BUT_okClick(), which hands selected_ on and empties
 * the field for the next number. Key presses reach FormKeyDown() through the event filter or
 * keyPressEvent(), and digits it catches outside the field are posted back to the field.
 */
#include "TFormNGara.h"

#include "Time/console/ConsoleCore.h"
#include "Time/console/control/RaceControl.h"
#include "Time/engine/TDataB.h"

#include "Common/settings/Registry.h"
#include "Common/util/Translation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace kvltime {

namespace {

const QString kPlace = QStringLiteral("Form1");

bool IsDigitKey(int key) {
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

} // namespace

TFormNGara::TFormNGara(ConsoleCore& core, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), core_(core) {
    setObjectName(QStringLiteral("FormNGara"));
    auto* layout = new QGridLayout(this);
    LAB_num_ = new QLabel(this);
    EDI_num = new QLineEdit(this);
    EDI_num->setObjectName(QStringLiteral("EDI_num"));
    EDI_num->setMaxLength(4);
    EDI_num->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), EDI_num));
    QFont big = EDI_num->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    EDI_num->setFont(big);
    LAB_num_->setBuddy(EDI_num);
    LAB_nome = new QLabel(QStringLiteral("-"), this);
    LAB_nome->setObjectName(QStringLiteral("LAB_nome"));
    // Plain text keeps a name that contains markup characters from being rendered as rich text.
    LAB_nome->setTextFormat(Qt::PlainText);
    BUT_ok = new QPushButton(QStringLiteral("Ok"), this);
    BUT_ok->setObjectName(QStringLiteral("BUT_ok"));
    BUT_ok->setEnabled(false);
    layout->addWidget(LAB_num_, 0, 0);
    layout->addWidget(EDI_num, 1, 0);
    layout->addWidget(BUT_ok, 1, 1);
    layout->addWidget(LAB_nome, 2, 0, 1, 2);
    connect(EDI_num, &QLineEdit::textChanged, this, &TFormNGara::EDI_numChange);
    connect(EDI_num, &QLineEdit::returnPressed, this, [this] {
        if (BUT_ok->isEnabled())
            BUT_ok->click();
    });
    connect(BUT_ok, &QPushButton::clicked, this, &TFormNGara::BUT_okClick);
    // The window sees every key before its controls do.
    EDI_num->installEventFilter(this);
    BUT_ok->installEventFilter(this);
    retranslate();
    // Nothing is stored until the window has been hidden once, and the default placement then
    // stays.
    const QByteArray place = kvl::Registry(TDataB::ProgramKey()).readBinary(kPlace);
    if (!place.isEmpty())
        restoreGeometry(place);
}

TFormNGara::~TFormNGara() = default;

void TFormNGara::retranslate() {
    //% "Ins. lap"
    setWindowTitle(qtTrId("control.FormNGara"));
    //% "Race no."
    LAB_num_->setText(qtTrId("control.LAB_num"));
    // clang-format off
    //% "Insert the no. and press enter to assign a pass to the driver.\nPress the INS key to simulate a manual passage from the photocell."
    EDI_num->setToolTip(qtTrId("control.EDI_numHint"));
    // clang-format on
}

void TFormNGara::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(e);
}

void TFormNGara::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // clear() emits no textChanged when the field is already empty, so the name, the selection and
    // the button are reset here as well.
    EDI_num->clear();
    LAB_nome->setText(QStringLiteral("-"));
    selected_ = 0;
    BUT_ok->setEnabled(false);
}

void TFormNGara::hideEvent(QHideEvent* e) {
    kvl::Registry(TDataB::ProgramKey()).writeBinary(kPlace, saveGeometry());
    QWidget::hideEvent(e);
}

void TFormNGara::EDI_numChange(const QString& text) {
    const int slot = text.isEmpty() ? -1 : core_.control().FindEntryByRaceNumber(text);
    if (slot < 0) {
        // An emptied field must not give the previous competitor a passing.
        LAB_nome->setText(QStringLiteral("-"));
        BUT_ok->setEnabled(false);
        return;
    }
    const type_pilota& e = core_.gara().entries[slot];
    selected_ = e.transp[0];
    LAB_nome->setText(QStringLiteral("[%1] %2").arg(e.numGara.trimmed(), e.nome));
    BUT_ok->setEnabled(true);
}

// A competitor whose first transponder is 0 still enables Ok. The check stops that case, because
// AddManualPassing(0) is the call the Insert key makes.
void TFormNGara::BUT_okClick() {
    if (selected_ <= 0)
        return;
    core_.control().AddManualPassing(selected_);
    // Clearing runs EDI_numChange() with an empty text, which sets the name back to a dash.
    EDI_num->clear();
    selected_ = 0;
    BUT_ok->setEnabled(false);
}

bool TFormNGara::FormKeyDown(int key) {
    // Keypad digits arrive as the digit keys.
    if (IsDigitKey(key) && !EDI_num->hasFocus()) {
        // Key_7 minus Key_0 is 7, which gives the text "7". The line edit inserts the event's
        // text, so the key code alone would type nothing.
        const QString digit(QChar(u'0' + (key - Qt::Key_0)));
        // The event queue takes ownership of the new event. It comes back through eventFilter() as
        // a digit for EDI_num and passes, so it is typed once and not posted again.
        QCoreApplication::postEvent(EDI_num,
                                    new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, digit));
        return true;
    }
    if (key == Qt::Key_Delete) {
        EDI_num->clear();
        return true;
    }
    if (key == Qt::Key_Insert) {
        core_.control().AddManualPassing(0);
        return true;
    }
    return false;
}

void TFormNGara::keyPressEvent(QKeyEvent* e) {
    if (!FormKeyDown(e->key()))
        QWidget::keyPressEvent(e);
}

bool TFormNGara::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, e);
    const auto* key = static_cast<QKeyEvent*>(e);
    // Digits reaching the field are typed there; the posted ones are such digits.
    if (watched == EDI_num && IsDigitKey(key->key()))
        return false;
    // True swallows the key, so Delete empties the whole field instead of removing one character.
    // Letters and Enter give false and go on to the control.
    return FormKeyDown(key->key());
}

} // namespace kvltime
