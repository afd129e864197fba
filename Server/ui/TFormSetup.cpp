/*
 * Edits the setup values held by the data module: Prepare copies them into the fields and Save
 * hands the fields to SaveSetup. The enabled state of ACT_save doubles as the "unsaved changes"
 * flag: typing sets it, while loading, saving and a confirmed abort clear it. Closing consults
 * that flag before letting the dialog go.
 */
#include "TFormSetup.h"

#include "Server/core/TDataB.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvlserver {

TFormSetup::TFormSetup(TDataB& dataB, QWidget* parent) : QDialog(parent), dataB_(dataB) {
    setWindowTitle(QStringLiteral("Setup"));
    // The preselected button is No, so a hasty Enter keeps the dialog and the edits. Being a
    // public member, the function can be replaced to answer without a box.
    ask = [this](const QString& text) {
        return QMessageBox::warning(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
    };
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto bold = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        return label;
    };
    EDI_dbAddr = new QLineEdit(this);
    // Read-only for the user, yet its text is still passed to SaveSetup, which thus gets back the
    // address that Prepare loaded.
    EDI_dbAddr->setEnabled(false);
    EDI_hostname = new QLineEdit(this);
    EDI_user = new QLineEdit(this);
    EDI_password = new QLineEdit(this);
    EDI_password->setEchoMode(QLineEdit::Password);
    form->addRow(bold(QStringLiteral("DB address")), EDI_dbAddr);
    form->addRow(bold(QStringLiteral("Dynamic DNS")));
    form->addRow(bold(QStringLiteral("Hostname")), EDI_hostname);
    form->addRow(bold(QStringLiteral("User")), EDI_user);
    form->addRow(bold(QStringLiteral("Password")), EDI_password);
    layout->addLayout(form);

    ACT_save = new QAction(QStringLiteral("Save"), this);
    connect(ACT_save, &QAction::triggered, this, &TFormSetup::ACT_saveExecute);
    BTN_save = new QPushButton(QStringLiteral("Save"), this);
    QFont f = BTN_save->font();
    f.setBold(true);
    BTN_save->setFont(f);
    // Keeps Enter in a text field from pressing Save.
    BTN_save->setAutoDefault(false);
    connect(BTN_save, &QPushButton::clicked, ACT_save, &QAction::trigger);
    // The button follows the action, so code changes only the action. This must be connected
    // before Prepare() below, or the button would stay enabled at first.
    connect(ACT_save, &QAction::changed, this,
            [this] { BTN_save->setEnabled(ACT_save->isEnabled()); });
    layout->addWidget(BTN_save, 0, Qt::AlignRight);

    for (QLineEdit* edit : {EDI_hostname, EDI_user, EDI_password})
        connect(edit, &QLineEdit::textEdited, this, [this] { ACT_save->setEnabled(true); });
    setMinimumWidth(380);
    Prepare();
}

void TFormSetup::Prepare() {
    EDI_dbAddr->setText(dataB_.DBAddress);
    EDI_hostname->setText(dataB_.dynHostname);
    EDI_user->setText(dataB_.dynUser);
    EDI_password->setText(dataB_.dynPassword);
    ACT_save->setEnabled(false);
}

void TFormSetup::ACT_saveExecute() {
    QString error;
    // On failure the dialog stays open with the typed values and Save enabled, so the user can try
    // again.
    if (!dataB_.SaveSetup(EDI_dbAddr->text(), EDI_hostname->text(), EDI_user->text(),
                          EDI_password->text(), &error)) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("Error! \n") + error);
        return;
    }
    ACT_save->setEnabled(false);
    done(QDialog::Accepted);
}

bool TFormSetup::mayClose() {
    if (ACT_save->isEnabled() && !ask(QStringLiteral("Unsaved changes, confirm setup abort?")))
        return false;
    // Clearing the flag after a Yes keeps a further close attempt from asking again.
    ACT_save->setEnabled(false);
    return true;
}

void TFormSetup::reject() {
    // When the answer is No the dialog stays visible, which also makes Qt ignore the close event
    // of the title bar button.
    if (mayClose())
        QDialog::reject();
}

} // namespace kvlserver
