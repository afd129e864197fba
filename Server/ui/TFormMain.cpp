/*
 * Draws the server's state and turns user input into calls on the logic, holding no state of its
 * own beyond widgets. Data flows one way: the logic's changed signal redraws lamps, texts and
 * sessions, and the log's changed signal redraws the message list. Menu actions go straight to the
 * logic, which calls back through the MainPrompts methods when it needs a file name, a box or the
 * setup dialog. SetLogic must run before the window is shown, because until then the menu is not
 * connected and the event handlers skip the logic.
 */
#include "TFormMain.h"

#include "Server/core/TDataB.h"
#include "Server/ui/TFormSetup.h"

#include <QAction>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace kvlserver {

namespace {

const QString Title = QStringLiteral("KVL Server remote station");
const QString GeometryKey = QStringLiteral("formMain");
constexpr int LogExtent = 800; // the log list scrolls sideways over this width

} // namespace

TFormMain::TFormMain(TDataB& dataB, TFormSetup& setup, QWidget* parent)
    : kvl::ui::TrayWindow(QStringLiteral("KVL Server"), QStringLiteral("KVL Server"),
                          LetterPicture(QLatin1Char('R')), parent),
      dataB_(dataB), setup_(setup) {
    setWindowTitle(Title);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QWidget(central);
    top->setFixedHeight(42);
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(8, 2, 8, 2);
    grid->setVerticalSpacing(0);
    // Builds one line of the state grid: caption, lamp, text. The lamp and label are taken as
    // references to pointers, so each call fills the members that refresh() later updates.
    const auto row = [&](int r, const QString& caption, QFrame*& lamp, QLabel*& label,
                         const QString& text) {
        grid->addWidget(NewBoldLabel(caption, top), r, 0);
        lamp = NewLamp(top, 12, 13);
        grid->addWidget(lamp, r, 1);
        label = new QLabel(text, top);
        grid->addWidget(label, r, 2);
    };
    row(0, QStringLiteral("DB Server"), PAN_db, LAB_dbAddr, QString());
    row(1, QStringLiteral("Data Server"), PAN_dsS, LAB_DScount, QStringLiteral("-"));
    row(2, QStringLiteral("Internet address"), PAN_ip, LAB_ip, AddressUpdate::Placeholder());
    grid->setColumnStretch(2, 1);
    layout->addWidget(top);

    auto* lists = new QHBoxLayout;
    lists->setSpacing(0);
    LBX_msg = new QListWidget(central);
    LBX_msg->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The log has the only stretch factor, so it takes the extra width while the session list
    // stays at its fixed 273 pixels.
    lists->addWidget(LBX_msg, 1);
    LST_connessioni = new QListWidget(central);
    LST_connessioni->setFixedWidth(273);
    lists->addWidget(LST_connessioni);
    layout->addLayout(lists, 1);
    setCentralWidget(central);

    // The three widths match the size of statusPanels and the loop in refresh(); a further panel
    // needs all three changed.
    const int widths[3] = {80, 150, 50};
    AddStatusPanels(statusPanels, widths);

    ACT_setup = new QAction(QStringLiteral("Setup"), this);
    ACT_deleteList = new QAction(QStringLiteral("Delete List"), this);
    ACT_importa = new QAction(QStringLiteral("Passing import"), this);
    ACT_importa->setToolTip(QStringLiteral("Import of passing from remote locations"));
    ACT_esporta = new QAction(QStringLiteral("Data export"), this);
    ACT_esporta->setToolTip(QStringLiteral("Race data export for remote station"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(ACT_setup);
    file->addAction(ACT_deleteList);
    file->addSeparator();
    file->addAction(ACT_importa);
    file->addAction(ACT_esporta);
    file->addSeparator();
    // This action is inherited from the tray window, so SetLogic does not connect it.
    file->addAction(ACT_exit);

    TimerHide.setInterval(HideDelayMs);
    // Connected here and not in SetLogic because the log belongs to the data module, which exists
    // before the logic.
    connect(&dataB_.log(), &kvl::ProgramLog::changed, this, &TFormMain::refreshLog);

    // The client area (the status bar in it, the menu bar not) is 695 x 361, at least 640 x 300.
    const int menuHeight = menuBar()->sizeHint().height();
    // A main window's size includes its menu bar, so its height is added: with a hint of 22 the
    // minimum is 640 x 322 and the starting size 695 x 383.
    setMinimumSize(640, 300 + menuHeight);
    resize(695, 361 + menuHeight);
    PlaceWindow(QStringLiteral("Server"), GeometryKey);
}

TFormMain::~TFormMain() = default;

// Meant for a single call, as a second one would connect each action twice and run it twice per
// click. The signals are connected before FormCreate so that changes it reports are not lost, and
// both redraws follow to show the state it leaves even if it reported nothing.
void TFormMain::SetLogic(MainLogic* logic) {
    logic_ = logic;
    connect(logic_, &MainLogic::changed, this, &TFormMain::refresh);
    connect(ACT_setup, &QAction::triggered, logic_, &MainLogic::ACT_setupExecute);
    connect(ACT_deleteList, &QAction::triggered, logic_, &MainLogic::ACT_deleteListExecute);
    connect(ACT_importa, &QAction::triggered, logic_, &MainLogic::ACT_importaExecute);
    connect(ACT_esporta, &QAction::triggered, logic_, &MainLogic::ACT_esportaExecute);
    logic_->FormCreate();
    refreshLog();
    refresh();
}

void TFormMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Runs on each show, including a return from the tray, so FormShow has to cope with repeated
    // calls.
    if (logic_)
        logic_->FormShow();
}

void TFormMain::changeEvent(QEvent* e) {
    TrayWindow::changeEvent(e);
    // Each activation gives the window 5 s before it goes back to the tray.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && !isMinimized())
        TimerHide.start();
}

bool TFormMain::CloseQuery() {
    // Without a logic there is nobody to ask, so the close is allowed.
    return !logic_ || logic_->FormCloseQuery();
}

void TFormMain::CloseWindow() {
    if (logic_)
        logic_->FormClose();
}

// Redraws everything on each change, whichever part changed. The session list is rebuilt too, so a
// selection or scroll position in it does not survive.
void TFormMain::refresh() {
    if (!logic_)
        return;
    PAN_db->setStyleSheet(LampStyleOf(logic_->dbLamp()));
    PAN_dsS->setStyleSheet(LampStyleOf(logic_->dataLinkLamp()));
    PAN_ip->setStyleSheet(LampStyleOf(logic_->ipLamp()));
    LAB_dbAddr->setText(logic_->dbAddressText());
    LAB_DScount->setText(logic_->sessionCountText());
    LAB_ip->setText(logic_->ipText());
    for (int i = 0; i < 3; ++i)
        statusPanels[i]->setText(logic_->statusText(i));
    const QStringList sessions = logic_->sessionLines();
    LST_connessioni->clear();
    LST_connessioni->addItems(sessions);
}

void TFormMain::refreshLog() {
    LBX_msg->clear();
    // A fixed extent lets long lines scroll sideways without measuring each one.
    const QSize size(LogExtent, LBX_msg->fontMetrics().height() + 2);
    for (const QString& line : dataB_.log().lines()) {
        // Passing the list as parent both appends the item and makes the list its owner, so
        // clear() deletes it at the next redraw.
        auto* item = new QListWidgetItem(line, LBX_msg);
        item->setSizeHint(size);
    }
}

QString TFormMain::OpenFileName(const QString& title, const QString& filter,
                                const QString& defaultSuffix) {
    QFileDialog dialog(this, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // An empty string means the user cancelled. value(0) also gives an empty string if the
    // selection is empty, where at(0) would be out of range.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString TFormMain::SaveFileName(const QString& title, const QString& filter,
                                const QString& defaultSuffix) {
    // Unlike the open dialog this accepts a name that does not exist yet. Qt appends the default
    // suffix to a name typed without one and asks before replacing an existing file.
    QFileDialog dialog(this, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void TFormMain::Information(const QString& text) {
    ShowBox(QMessageBox::Information, text);
}

void TFormMain::Error(const QString& text) {
    ShowBox(QMessageBox::Critical, text);
}

bool TFormMain::ConfirmShutdown(const QString& text) {
    return ConfirmBox(text);
}

bool TFormMain::RunSetup() {
    // The same dialog object serves each run, so its fields are reloaded first; otherwise edits
    // abandoned last time would show up again.
    setup_.Prepare();
    return setup_.exec() == QDialog::Accepted;
}

void TFormMain::Warning(const QString& text) {
    ShowBox(QMessageBox::Warning, text);
}

} // namespace kvlserver
