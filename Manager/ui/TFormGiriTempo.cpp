/*
 * Lets the operator change one competitor's time, laps and points in a small modal dialog. Each
 * time the application shows it, the inherited ResultChange::FormShow supplies a Fields record
 * with the values, the visibility of the time and laps controls and the box to focus. Ok collects
 * the boxes into a new Fields, hands it to ResultChange::BUT_salvaClick and only then accepts, so
 * the caller can read the members as soon as it sees Accepted. Closing the dialog otherwise skips
 * that hand-over.
 */
#include "TFormGiriTempo.h"

#include "Common/ui/EnterPresses.h"
#include "Common/util/Translation.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>

namespace kvlmanager {

namespace {

constexpr int kWidth = 250;
constexpr int kHeight = 122;

// The range starts at 0 and QSpinBox clamps, so a preset of -1 would show as 0 and 75 minutes as
// 59. A box therefore cannot hold the negative value that marks a field as hidden.
QSpinBox* Spin(QWidget* parent, const char* name, int max) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, max);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return s;
}

} // namespace

TFormGiriTempo::TFormGiriTempo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormGiriTempo"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setFixedSize(kWidth, kHeight);

    BUT_salva = new QPushButton(QStringLiteral("Ok"), this);
    BUT_salva->setObjectName(QStringLiteral("BUT_salva"));
    // Buttons in a QDialog are auto-default, so Enter in any field would click Ok. With that off,
    // Enter is tied to the button only by the explicit link on EDI_giri below.
    BUT_salva->setAutoDefault(false);
    EDI_hh = Spin(this, "EDI_hh", kMaxHours);
    EDI_mm = Spin(this, "EDI_mm", 59);
    EDI_ss = Spin(this, "EDI_ss", 59);
    EDI_ms = Spin(this, "EDI_ms", 999);
    EDI_giri = Spin(this, "EDI_giri", kMaxLaps);
    kvl::ui::EnterPresses(EDI_giri, BUT_salva);
    EDI_punti = new QDoubleSpinBox(this);
    EDI_punti->setObjectName(QStringLiteral("EDI_punti"));
    EDI_punti->setRange(-kMaxPoints, kMaxPoints);
    EDI_punti->setDecimals(1);
    // The C locale keeps the dot as decimal separator, so 2.5 looks the same and is typed the same
    // under any system language.
    EDI_punti->setLocale(QLocale::c());
    const auto label = [this](const char* name, QWidget* buddy) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
        // Four captions side by side in the dialog's narrow width.
        QFont small = l->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        l->setFont(small);
        return l;
    };
    LAB_hh = label("LAB_hh", EDI_hh);
    LAB_mm = label("LAB_mm", EDI_mm);
    LAB_ss = label("LAB_ss", EDI_ss);
    LAB_ms = label("LAB_ms", EDI_ms);
    LAB_giri = label("LAB_giri", EDI_giri);
    LAB_punti = label("LAB_punti", EDI_punti);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(3);
    int column = 0;
    for (const auto& [l, w] : std::initializer_list<std::pair<QLabel*, QWidget*>>{
             {LAB_hh, EDI_hh}, {LAB_mm, EDI_mm}, {LAB_ss, EDI_ss}, {LAB_ms, EDI_ms}}) {
        grid->addWidget(l, 0, column);
        grid->addWidget(w, 1, column);
        ++column;
    }
    grid->addWidget(LAB_giri, 2, 0);
    grid->addWidget(EDI_giri, 3, 0);
    // Points take columns 1 and 2, which leaves column 3 of the same row to the Ok button under
    // the thousandths.
    grid->addWidget(LAB_punti, 2, 1, 1, 2);
    grid->addWidget(EDI_punti, 3, 1, 1, 2);
    grid->addWidget(BUT_salva, 3, 3);

    setTabOrder(BUT_salva, EDI_hh);
    setTabOrder(EDI_hh, EDI_mm);
    setTabOrder(EDI_mm, EDI_ss);
    setTabOrder(EDI_ss, EDI_ms);
    setTabOrder(EDI_ms, EDI_giri);
    setTabOrder(EDI_giri, EDI_punti);

    connect(BUT_salva, &QPushButton::clicked, this, &TFormGiriTempo::BUT_salvaClick);
    retranslate();
}

TFormGiriTempo::~TFormGiriTempo() = default;

void TFormGiriTempo::retranslate() {
    //% "Race duration"
    setWindowTitle(qtTrId("giritempo.caption"));
    //% "Hours"
    LAB_hh->setText(qtTrId("giritempo.LAB_hh"));
    //% "Minutes"
    LAB_mm->setText(qtTrId("giritempo.LAB_mm"));
    //% "Seconds"
    LAB_ss->setText(qtTrId("giritempo.LAB_ss"));
    //% "Thousandths"
    LAB_ms->setText(qtTrId("giritempo.LAB_ms"));
    //% "Laps"
    LAB_giri->setText(qtTrId("giritempo.LAB_giri"));
    //% "Points"
    LAB_punti->setText(qtTrId("giritempo.LAB_punti"));
}

void TFormGiriTempo::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// FormShow does not touch this visibility, and the dialog is reused, so the last choice stays in
// force until the next call.
void TFormGiriTempo::SetPointsVisible(bool visible) {
    LAB_punti->setVisible(visible);
    EDI_punti->setVisible(visible);
}

void TFormGiriTempo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Loading again then would overwrite what the operator has typed.
    if (!event->spontaneous())
        FormShow();
}

void TFormGiriTempo::FormShow() {
    const Fields f = ResultChange::FormShow();
    LAB_giri->setVisible(f.giriVisible);
    EDI_giri->setVisible(f.giriVisible);
    for (QWidget* w : {static_cast<QWidget*>(LAB_hh), static_cast<QWidget*>(EDI_hh),
                       static_cast<QWidget*>(LAB_mm), static_cast<QWidget*>(EDI_mm),
                       static_cast<QWidget*>(LAB_ss), static_cast<QWidget*>(EDI_ss),
                       static_cast<QWidget*>(LAB_ms), static_cast<QWidget*>(EDI_ms)})
        w->setVisible(f.tempoVisible);
    // Hidden boxes are filled too, because Ok reads all six whether visible or not; otherwise a
    // value left from the previous competitor would be returned.
    EDI_giri->setValue(f.giri);
    EDI_hh->setValue(f.hh);
    EDI_mm->setValue(f.mm);
    EDI_ss->setValue(f.ss);
    EDI_ms->setValue(f.ms);
    EDI_punti->setValue(f.punti);
    QSpinBox* focus = f.focus == Fields::fcGiri    ? EDI_giri
                      : f.focus == Fields::fcHours ? EDI_hh
                                                   : nullptr;
    // With no focus asked for, the focus stays where Qt puts it. Selecting the whole content lets
    // the first digit typed replace the old value.
    if (focus) {
        focus->setFocus();
        focus->selectAll();
    }
}

void TFormGiriTempo::BUT_salvaClick() {
    Fields f;
    // A value typed but not yet taken by the spin box counts as typed.
    for (QSpinBox* s : {EDI_hh, EDI_mm, EDI_ss, EDI_ms, EDI_giri})
        s->interpretText();
    EDI_punti->interpretText();
    f.hh = EDI_hh->value();
    f.mm = EDI_mm->value();
    f.ss = EDI_ss->value();
    f.ms = EDI_ms->value();
    f.giri = EDI_giri->value();
    f.punti = EDI_punti->value();
    ResultChange::BUT_salvaClick(f);
    accept();
}

} // namespace kvlmanager
