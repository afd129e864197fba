/*
 * Edits the post's settings in a modal form that takes its values from ImpostaLogic and hands them
 * back to it. Execute calls FormShow to read the values and load the widgets, and BBT_okClick
 * copies the widgets into a Values struct for the logic. The reset button and the credentials
 * dialog bypass that path and call the logic at once. The receiver and the station type are passed
 * as list positions, so the order in which those lists are filled matters.
 */
#include "TFormImposta.h"

#include "Common/util/Translation.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace kvlposto {

TFormImposta::TFormImposta(ImpostaLogic& logic, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      logic_(logic) {
    //% "Setup"
    setWindowTitle(qtTrId("posto.imposta.caption"));
    auto* form = new QFormLayout(this);

    CBX_transponder = new QComboBox(this);
    // values_.receiver is used as a position in this list, so the items must stay in the order of
    // Receivers().
    for (const ImpostaLogic::Receiver& r : ImpostaLogic::Receivers())
        CBX_transponder->addItem(r.name);
    CBX_transponder->setToolTip(QStringLiteral("Tasto destro per inserire utente e password se "
                                               "necessario"));
    CBX_transponder->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(CBX_transponder, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("User/Password"), this, [this] { UserPassword1Click(); });
        menu.exec(CBX_transponder->mapToGlobal(p));
    });
    form->addRow(QStringLiteral("Tipo Ricevitore"), CBX_transponder);

    auto* portRow = new QWidget(this);
    auto* portLayout = new QHBoxLayout(portRow);
    portLayout->setContentsMargins(0, 0, 0, 0);
    CBX_porta1 = new QComboBox(portRow);
    CBX_porta1->setEditable(true);
    CBX_porta1->lineEdit()->setMaxLength(25);
    CBX_porta1->view()->setMinimumWidth(300);
    CBX_porta1->setToolTip(QStringLiteral("Scegliere la porta o inserire l'indirizzo IP in "
                                          "formato x.x.x.x"));
    EDI_nome1 = new QLineEdit(portRow);
    EDI_nome1->setMaxLength(10);
    EDI_nome2 = new QLineEdit(this);
    EDI_nome2->setMaxLength(10);
    EDI_nome2->hide(); // the second line is never shown; its values are saved back
    portLayout->addWidget(CBX_porta1, 1);
    portLayout->addWidget(EDI_nome1);
    form->addRow(QStringLiteral("Traguardo"), portRow);
    // textEdited comes from typing and not from setText, which is why FormShow calls paintName
    // itself.
    connect(EDI_nome1, &QLineEdit::textEdited, this, [this] { paintName(EDI_nome1, 0); });

    CBX_tipoPosto = new QComboBox(this);
    //% "Station type"
    form->addRow(qtTrId("posto.imposta.lblType"), CBX_tipoPosto);
    EDI_settore = new QLineEdit(this);
    EDI_settore->setMaxLength(2);
    // Together with the length of two this keeps the sector within 0 to 99.
    EDI_settore->setValidator(new QIntValidator(0, 99, EDI_settore));
    //% "Sector"
    form->addRow(qtTrId("posto.imposta.lblSector"), EDI_settore);
    EDI_master = new QLineEdit(this);
    //% "Master address"
    form->addRow(qtTrId("posto.imposta.lblMaster"), EDI_master);
    EDI_postName = new QLineEdit(this);
    EDI_postName->setMaxLength(40);
    //% "Post name"
    form->addRow(qtTrId("posto.imposta.lblPostName"), EDI_postName);
    EDI_stationKey = new QLineEdit(this);
    EDI_stationKey->setEchoMode(QLineEdit::Password);
    EDI_stationKey->setMaxLength(60);
    //% "Station key"
    form->addRow(qtTrId("posto.imposta.lblKey"), EDI_stationKey);
    CBX_lingua = new QComboBox(this);
    CBX_lingua->setEditable(true);
    CBX_lingua->addItems(ImpostaLogic::LanguageNames());
    form->addRow(QStringLiteral("Language"), CBX_lingua);

    //% "Race reset"
    Button1 = new QPushButton(qtTrId("posto.imposta.btnReset"), this);
    //% "Reset of all data loaded locally\nRaces, competitors, heats ..."
    Button1->setToolTip(qtTrId("posto.imposta.hintReset"));
    // Goes straight to the logic without waiting for Ok, and the dialog stays open.
    connect(Button1, &QPushButton::clicked, this, [this] { logic_.Button1Click(); });
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(Button1, QDialogButtonBox::ResetRole);
    BBT_ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    form->addRow(buttons);
    connect(BBT_ok, &QPushButton::clicked, this, [this] { BBT_okClick(); });
    // Connected after the list is filled, so adding the receivers doesn't run the slot.
    connect(CBX_transponder, &QComboBox::currentIndexChanged, this,
            [this] { CBX_transponderChange(); });
    portWidth_ = 160;
}

void TFormImposta::paintName(QLineEdit* edit, int line) {
    const bool isDefault = edit->text() == ImpostaLogic::DefaultLoopName(line + 1);
    edit->setStyleSheet(isDefault ? QStringLiteral("color: rgb(128, 128, 128)")
                                  : QStringLiteral("color: black"));
}

bool TFormImposta::Execute() {
    FormShow();
    return exec() == QDialog::Accepted;
}

void TFormImposta::FormShow() {
    // Read anew at each opening, which drops edits left in the widgets by a dialog closed without
    // Ok. The copy in values_ is also the base that BBT_okClick starts from.
    values_ = logic_.FormShow();
    CBX_transponder->setCurrentIndex(values_.receiver);
    CBX_porta1->clear();
    CBX_porta1->addItems(logic_.PortNames());
    CBX_porta1->setCurrentIndex(values_.lines[0].portIndex);
    // Must follow setCurrentIndex, which writes the listed port's text into the edit field. In
    // this order a typed address with no place in the list still shows.
    CBX_porta1->setEditText(values_.lines[0].portText);
    EDI_nome1->setText(values_.lines[0].name);
    EDI_nome2->setText(values_.lines[1].name);
    paintName(EDI_nome1, 0);
    CBX_tipoPosto->clear();
    // tipoPosto is set and read back as a position in this list, so the loop's start and order
    // must not change.
    for (int t = kvl::ltStart; t <= kvl::ltSpeedTrap; ++t)
        CBX_tipoPosto->addItem(kvl::LoopTypeName(t));
    CBX_tipoPosto->setCurrentIndex(values_.tipoPosto);
    EDI_settore->setText(values_.settore);
    EDI_master->setText(values_.master);
    EDI_postName->setText(values_.postName);
    // The stored key isn't loaded into the field; the placeholder just tells that there is one.
    EDI_stationKey->clear();
    //% "(stored: type a new key to replace it)"
    EDI_stationKey->setPlaceholderText(values_.stationKeyStored ? qtTrId("posto.imposta.keyKept")
                                                                : QString());
    CBX_lingua->setCurrentText(values_.language);
    // Called by hand because setCurrentIndex sends no signal when the receiver is the same as
    // before.
    CBX_transponderChange();
    BBT_ok->setFocus();
}

void TFormImposta::CBX_transponderChange() {
    const bool x2 = ImpostaLogic::IsX2(CBX_transponder->currentIndex());
    // Hiding the name doesn't clear it: BBT_okClick passes on its text for the other receivers
    // too.
    EDI_nome1->setVisible(x2);
}

void TFormImposta::BBT_okClick() {
    // Starting from the values read by FormShow carries through whatever the form has no widget
    // for.
    ImpostaLogic::Values v = values_;
    v.receiver = CBX_transponder->currentIndex();
    // The index is looked up from the text, because an editable box can keep its old index while
    // something else is typed.
    v.lines[0].portText = CBX_porta1->currentText();
    // A typed address selects no listed port.
    v.lines[0].portIndex = CBX_porta1->findText(CBX_porta1->currentText(), Qt::MatchExactly);
    v.lines[0].name = EDI_nome1->text();
    v.lines[1].name = EDI_nome2->text();
    v.tipoPosto = CBX_tipoPosto->currentIndex();
    v.settore = EDI_settore->text();
    v.master = EDI_master->text();
    v.postName = EDI_postName->text();
    v.stationKey = EDI_stationKey->text();
    v.language = CBX_lingua->currentText();
    logic_.BBT_okClick(v);
    // The dialog object can be opened again, so the typed key is wiped once the logic has been
    // given it.
    EDI_stationKey->clear();
    accept();
}

// Asks for the decoder's user and password in a small dialog of its own. The user is filled in
// beforehand and the password starts blank. On OK both go to the logic at once, whether or not the
// settings dialog is later confirmed.
void TFormImposta::UserPassword1Click() {
    QDialog d(this);
    //% "Decoder credentials"
    d.setWindowTitle(qtTrId("posto.imposta.credentials"));
    auto* form = new QFormLayout(&d);
    auto* user = new QLineEdit(logic_.x2User(), &d);
    auto* password = new QLineEdit(&d);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User:"), user);
    form->addRow(QStringLiteral("Password:"), password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() == QDialog::Accepted)
        logic_.UserPassword1Click(user->text(), password->text());
}

} // namespace kvlposto
