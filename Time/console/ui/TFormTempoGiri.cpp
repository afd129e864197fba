/*
 * Lets the operator set how long a race lasts, in laps or in hours and minutes, and whether it
 * starts from the grid. Each showing reloads the fields from the shared race record, so edits left
 * unsaved the last time are dropped. Laps and time exclude each other: a non-zero value in one
 * clears the other. The confirm button stays off until a control is touched and a duration is
 * present; confirming writes straight into the race record.
 */
#include "TFormTempoGiri.h"

#include "Time/engine/RaceState.h"

#include "Common/util/Translation.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kvltime {

TFormTempoGiri::TFormTempoGiri(type_gara& race, QWidget* parent) : QDialog(parent), g_(race) {
    setObjectName(QStringLiteral("FormTempoGiri"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto spin = [this](const char* name, int max) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(0, max);
        return s;
    };
    SPE_giri = spin("SPE_giri", 99999);
    SPE_timeH = spin("SPE_timeH", 23);
    SPE_timeM = spin("SPE_timeM", 59);
    for (int i = 0; i < 3; ++i)
        labels_[i] = new QLabel(this);
    form->addRow(labels_[0], SPE_giri);
    form->addRow(labels_[1], SPE_timeH);
    form->addRow(labels_[2], SPE_timeM);
    layout->addLayout(form);
    RAD_norm = new QRadioButton(this);
    RAD_norm->setObjectName(QStringLiteral("RAD_norm"));
    RAD_norm->setChecked(true);
    RAD_griglia = new QRadioButton(this);
    RAD_griglia->setObjectName(QStringLiteral("RAD_griglia"));
    layout->addWidget(RAD_norm);
    layout->addWidget(RAD_griglia);
    BUT_salva = new QPushButton(this);
    BUT_salva->setObjectName(QStringLiteral("BUT_salva"));
    // Enter in any field confirms.
    BUT_salva->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BUT_salva);
    layout->addLayout(buttons);

    connect(SPE_giri, &QSpinBox::valueChanged, this, &TFormTempoGiri::SPE_giriChange);
    connect(SPE_timeH, &QSpinBox::valueChanged, this, &TFormTempoGiri::SPE_timeChange);
    connect(SPE_timeM, &QSpinBox::valueChanged, this, &TFormTempoGiri::SPE_timeChange);
    // setChecked does not emit clicked, so FormShow can load the start kind without running
    // enableSave.
    connect(RAD_norm, &QRadioButton::clicked, this, &TFormTempoGiri::enableSave);
    connect(RAD_griglia, &QRadioButton::clicked, this, &TFormTempoGiri::enableSave);
    connect(BUT_salva, &QPushButton::clicked, this, &TFormTempoGiri::BUT_salvaClick);
    retranslate();
}

void TFormTempoGiri::retranslate() {
    //% "Race duration"
    setWindowTitle(qtTrId("control.FormTempoGiri"));
    //% "Laps"
    labels_[0]->setText(qtTrId("control.SPE_giri"));
    //% "Hours"
    labels_[1]->setText(qtTrId("control.SPE_timeH"));
    //% "Minutes"
    labels_[2]->setText(qtTrId("control.SPE_timeM"));
    //% "Normal start"
    RAD_norm->setText(qtTrId("control.RAD_norm"));
    //% "Grid start"
    RAD_griglia->setText(qtTrId("control.RAD_griglia"));
    //% "Confirm"
    BUT_salva->setText(qtTrId("control.BUT_salva"));
}

void TFormTempoGiri::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(e);
}

void TFormTempoGiri::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TFormTempoGiri::FormShow() {
    {
        // Loading is silent: the change handlers, which clear the opposite field, must not take
        // these values for user input.
        const QSignalBlocker b1(SPE_giri), b2(SPE_timeH), b3(SPE_timeM);
        const bool laps = g_.gDurata > 0;
        // tDurata is in milliseconds: 5400000 gives 1 hour here and 90 % 60 = 30 minutes on the
        // next line. Leftover seconds are not shown.
        SPE_timeH->setValue(laps ? 0 : g_.tDurata / 3600000 % 24);
        SPE_timeM->setValue(laps ? 0 : g_.tDurata / 60000 % 60);
        SPE_giri->setValue(g_.gDurata);
    }
    if (!forceNormalStart && g_.has(kvl::hoGridStart))
        RAD_griglia->setChecked(true);
    else
        RAD_norm->setChecked(true);
    RAD_norm->setEnabled(!forceNormalStart);
    RAD_griglia->setEnabled(!forceNormalStart);
    // The flag counts for one showing; the next offers both kinds again unless the caller sets it
    // anew.
    forceNormalStart = false;
    (SPE_giri->value() != 0 ? SPE_giri : SPE_timeH)->setFocus();
    BUT_salva->setEnabled(false);
}

void TFormTempoGiri::SPE_giriChange(int value) {
    // Only a non-zero count clears the time. The blockers keep the two resets from calling
    // SPE_timeChange in turn.
    if (value != 0) {
        const QSignalBlocker b1(SPE_timeH), b2(SPE_timeM);
        SPE_timeH->setValue(0);
        SPE_timeM->setValue(0);
    }
    enableSave();
}

void TFormTempoGiri::SPE_timeChange(int value) {
    if (value != 0) {
        const QSignalBlocker b(SPE_giri);
        SPE_giri->setValue(0);
    }
    enableSave();
}

void TFormTempoGiri::enableSave() {
    BUT_salva->setEnabled(SPE_giri->value() != 0 || SPE_timeH->value() != 0 ||
                          SPE_timeM->value() != 0);
}

void TFormTempoGiri::BUT_salvaClick() {
    // The state is checked at the moment of confirming, since the race may have moved on while the
    // dialog was open; nothing is written in that case.
    if (g_.inCorso || g_.fineGara) {
        reject();
        return;
    }
    const int32_t oldLaps = g_.gDurata;
    const int32_t oldTime = g_.tDurata;
    const int hours = SPE_timeH->value();
    const int minutes = SPE_timeM->value();
    // Time wins over laps, and the unused field is set to 0, which FormShow relies on to tell the
    // two apart. 1 h 30 min becomes 3600000 + 1800000 = 5400000 ms.
    if (hours > 0 || minutes > 0) {
        g_.tDurata = hours * 3600000 + minutes * 60000;
        g_.gDurata = 0;
    } else if (SPE_giri->value() > 0) {
        g_.gDurata = SPE_giri->value();
        g_.tDurata = 0;
    }
    if (RAD_griglia->isChecked())
        g_.opzioni |= kvl::hoGridStart;
    else
        g_.opzioni &= ~kvl::HeatOptions(kvl::hoGridStart);
    // Only the duration decides the result: a change of the start kind alone closes with ResultNo,
    // although opzioni has already been updated.
    done(g_.gDurata != oldLaps || g_.tDurata != oldTime ? QDialog::Accepted : ResultNo);
}

} // namespace kvltime
