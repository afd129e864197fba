/*
 * Builds the setup dialog in code and moves values between its fields and the shared TDataB
 * object. Prepare copies the values in, a user's edit runs changed(), which enables Save, and
 * ACT_saveExecute copies the fields back and stores them. The enabled state of the Save button is
 * the only record of unsaved changes, so reject() reads it to decide whether to ask. The remote
 * file name takes a separate path: a right click on the output file field goes through eventFilter
 * to AskRemoteName, which stores the answer at once, without Save.
 */
#include "TFormSetup.h"

#include "Web/data/TDataB.h"

#include "Common/settings/Registry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvlweb {

TFormSetup::TFormSetup(TDataB& dataB, QWidget* parent) : QDialog(parent), dataB_(dataB) {
    setWindowTitle(QStringLiteral("Setup"));
    ask = [this](const QString& text) {
        return QMessageBox::warning(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
    };
    // getText gives an empty string both for a cancelled dialog and for an emptied field, so `ok`
    // tells them apart: cancel becomes nullopt, an emptied field becomes an empty name.
    askRemoteName = [this](const QString& current) -> std::optional<QString> {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, QStringLiteral("Time2Race XML file"),
                                  QStringLiteral("Filename?"), QLineEdit::Normal, current, &ok);
        return ok ? std::optional<QString>(name) : std::nullopt;
    };

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Adds one labelled row and ties its edits to changed(). textEdited fires for typing but not
    // for setText, so Prepare can fill the fields without marking them as changed.
    const auto field = [&](const QString& label, const QString& hint) {
        auto* edit = new QLineEdit(this);
        edit->setToolTip(hint);
        form->addRow(new QLabel(label, this), edit);
        connect(edit, &QLineEdit::textEdited, this, &TFormSetup::changed);
        return edit;
    };
    EDI_addrTime = field(QStringLiteral("KVLManager address"),
                         QStringLiteral("Address of local PC running KVLManager"));
    EDI_addrDB = field(QStringLiteral("DB server address (Manager)"),
                       QStringLiteral("Address of DB server\n(if not present address of PC "
                                      "running KVLManager)"));
    EDI_addrT2R = field(QStringLiteral("T2R address"),
                        QStringLiteral("Address of Time2race running in the web"));
    // Shown but not editable, so a save writes back the text that Prepare put in.
    EDI_addrT2R->setEnabled(false);

    EDI_outFile = new QLineEdit(this);
    EDI_outFile->setToolTip(QStringLiteral("File name and path for writing the XML output file"));
    // With this policy Qt delivers the right button to the field as an ordinary mouse press
    // instead of opening the edit menu. The event filter on the next line depends on that.
    EDI_outFile->setContextMenuPolicy(Qt::PreventContextMenu);
    EDI_outFile->installEventFilter(this);
    connect(EDI_outFile, &QLineEdit::textEdited, this, &TFormSetup::changed);
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] {
        QFileDialog dialog(this, QStringLiteral("XML output file"), EDI_outFile->text(),
                           QStringLiteral("XML files (*.xml)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            // setText emits no textEdited, so changed() has to be called by hand or a browsed path
            // could not be saved.
            EDI_outFile->setText(dialog.selectedFiles().front());
            changed();
        }
    });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(EDI_outFile, 1);
    fileRow->addWidget(browse);
    form->addRow(new QLabel(QStringLiteral("XML output file"), this), fileRow);
    EDI_siteCode = field(QStringLiteral("Site code"),
                         QStringLiteral("Code of this installation at the live-timing service"));
    EDI_ftpHost = field(QStringLiteral("FTP host"),
                        QStringLiteral("Server of the results page (host or host:port)"));
    EDI_ftpUser =
        field(QStringLiteral("FTP user name"), QStringLiteral("Account on the FTP server"));
    EDI_ftpPassword =
        field(QStringLiteral("FTP password"), QStringLiteral("Empty keeps the password stored"));
    EDI_ftpPassword->setEchoMode(QLineEdit::Password);
    layout->addLayout(form);

    auto* names = new QGroupBox(QStringLiteral("Fullname field use"), this);
    auto* namesRow = new QHBoxLayout(names);
    RB_name = new QRadioButton(QStringLiteral("name"), names);
    RB_nick = new QRadioButton(QStringLiteral("nick"), names);
    namesRow->addWidget(RB_name);
    namesRow->addWidget(RB_nick);
    layout->addWidget(names);
    CHK_unique = new QCheckBox(QStringLiteral("Unique"), this);
    layout->addWidget(CHK_unique);
    auto* web = new QGroupBox(QStringLiteral("Web configuration"), this);
    auto* webRow = new QHBoxLayout(web);
    RG_webconf = new QButtonGroup(this);
    const QString captions[3] = {QStringLiteral("Standard"), QStringLiteral("1"),
                                 QStringLiteral("2")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(captions[i], web);
        // The button's id is its index, 0 to 2, and the same number is kept in webconf.
        RG_webconf->addButton(b, i);
        webRow->addWidget(b);
    }
    layout->addWidget(web);
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(RB_name), static_cast<QAbstractButton*>(RB_nick),
          static_cast<QAbstractButton*>(CHK_unique)})
        connect(b, &QAbstractButton::clicked, this, &TFormSetup::changed);
    // Like clicked above, idClicked answers the user only; setChecked in Prepare does not fire it.
    connect(RG_webconf, &QButtonGroup::idClicked, this, &TFormSetup::changed);

    BTN_save = new QPushButton(QStringLiteral("Save"), this);
    // Without this, Enter in any of the text fields would press Save.
    BTN_save->setAutoDefault(false);
    connect(BTN_save, &QPushButton::clicked, this, &TFormSetup::ACT_saveExecute);
    layout->addWidget(BTN_save, 0, Qt::AlignRight);
    setMinimumWidth(460);
    // Has to come last, since it touches the fields, the buttons and BTN_save made above.
    Prepare();
}

void TFormSetup::Prepare() {
    EDI_addrTime->setText(dataB_.addrTime);
    EDI_addrDB->setText(dataB_.addrServer);
    EDI_addrT2R->setText(dataB_.addrT2R);
    EDI_outFile->setText(dataB_.outXml);
    EDI_siteCode->setText(TDataB::ReadSiteCode());
    const TDataB::FtpAccount account = TDataB::ReadFtpAccount();
    EDI_ftpHost->setText(account.host);
    EDI_ftpUser->setText(account.username);
    EDI_ftpPassword->clear();
    (dataB_.usanomi ? RB_name : RB_nick)->setChecked(true);
    CHK_unique->setChecked(dataB_.univoco);
    // button() returns null for an id outside 0 to 2, and then the selection stays as it is.
    if (QAbstractButton* b = RG_webconf->button(dataB_.webconf))
        b->setChecked(true);
    BTN_save->setEnabled(false);
}

bool TFormSetup::saveEnabled() const {
    return BTN_save->isEnabled();
}

void TFormSetup::changed() {
    BTN_save->setEnabled(true);
}

// Copies the fields into dataB_, then runs three stores in turn. The first one that fails ends the
// chain, so `error` holds its reason; the dialog then stays open with Save still enabled for
// another try.
void TFormSetup::ACT_saveExecute() {
    dataB_.addrTime = EDI_addrTime->text().trimmed();
    dataB_.addrServer = EDI_addrDB->text().trimmed();
    dataB_.addrT2R = EDI_addrT2R->text();
    dataB_.outXml = EDI_outFile->text();
    dataB_.usanomi = RB_name->isChecked();
    dataB_.univoco = CHK_unique->isChecked();
    // checkedId() is -1 when no button is checked, which is stored as 0, the "Standard" choice.
    dataB_.webconf = qMax(0, RG_webconf->checkedId());
    QString error;
    if (!dataB_.SaveSetup(&error) ||
        !TDataB::SaveSiteCode(EDI_siteCode->text().trimmed(), &error) ||
        !TDataB::SaveFtpAccount(
            {EDI_ftpHost->text().trimmed(), EDI_ftpUser->text(), EDI_ftpPassword->text()},
            &error)) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("Error! \n") + error);
        return;
    }
    BTN_save->setEnabled(false);
    // done() bypasses reject(), so a successful save does not bring up the question about unsaved
    // changes.
    done(QDialog::Accepted);
}

// Escape and the window's close button both arrive here. Answering No returns before
// QDialog::reject(), which keeps the dialog open with its edits.
void TFormSetup::reject() {
    if (BTN_save->isEnabled() && !ask(QStringLiteral("Unsaved changes confirm exit?")))
        return;
    BTN_save->setEnabled(false);
    QDialog::reject();
}

void TFormSetup::AskRemoteName() {
    const QString current =
        kvl::Registry(QStringLiteral("Web\\time2race")).readString(QStringLiteral("nomexml"));
    const std::optional<QString> answer = askRemoteName(current);
    if (!answer)
        return;
    // The name is lowered before both uses, so "Race1.XML" is passed on and stored as "race1.xml".
    // An empty answer is not passed to onRemoteName but is still stored.
    const QString name = answer->toLower();
    if (!name.isEmpty() && onRemoteName)
        onRemoteName(name);
    QString error;
    if (!TDataB::SaveRemoteXmlName(name, &error))
        QMessageBox::critical(this, windowTitle(), QStringLiteral("Error! \n") + error);
}

bool TFormSetup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EDI_outFile && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        AskRemoteName();
        // Returning true consumes the press, so the line edit does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kvlweb
