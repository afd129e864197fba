/*
 * Turns the window's life cycle, its menu actions and the servers' posted messages into state that
 * a form can read, and emits changed() after updates so that the form redraws. Messages arrive
 * through port_, whose callback sorts them by code into WMServerEvent and WMNetLink. FormCreate
 * loads the log, then the first FormShow hands port_ to both data modules and starts the database,
 * the data link, the notice server and the address update. FormClose stops the address update and
 * the notice server and saves the log. TDataB, TDataNet, the prompts and the sessions are only
 * borrowed and must outlive this object.
 */
#include "MainLogic.h"

#include "Server/core/TDataB.h"
#include "Server/core/TDataNet.h"

namespace kvlserver {

MainLogic::MainLogic(TDataB& dataB, TDataNet& dataNet, MainPrompts& prompts,
                     StationSessions* sessions, QObject* parent)
    : QObject(parent), dataB_(dataB), dataNet_(dataNet), prompts_(prompts), sessions_(sessions),
      exchange_(dataB, prompts, [&dataNet] { dataNet.SendTabPosto(0, 0); }) {
    port_ = std::make_unique<kvl::MessagePort>([this](const kvl::WindowMessage& m) -> qintptr {
        if (m.code == WM_SERVER_EVENT)
            WMServerEvent(m.wParam, m.lParam);
        else if (m.code == WM_NET_LINK)
            WMNetLink(m.wParam, m.lParam);
        return 0;
    });
}

// Both modules keep a raw pointer to port_, so it is cleared here, before the member itself is
// destroyed.
MainLogic::~MainLogic() {
    dataB_.SetMainWindow(nullptr);
    dataNet_.SetMainWindow(nullptr);
}

void MainLogic::FormCreate() {
    dataB_.LoadLog();
}

void MainLogic::FormShow() {
    if (shown_)
        return;
    shown_ = true;
    // The port is set before the database opens because OpenDatabase posts DatabaseState to it;
    // without a window that message is dropped.
    dataB_.SetMainWindow(port_.get());
    dataB_.OpenDatabase();
    dbLamp_ = dataB_.databaseConnected() ? Lamp::Green : Lamp::Off;
    if (sessions_) {
        QString error;
        if (sessions_->StartDataLink(port_.get(), &error)) {
            dataLinkLamp_ = Lamp::Green;
        } else {
            dataB_.AddLog(0, QStringLiteral("Data server! ") + error);
            dataB_.ShowError(QStringLiteral("Data server!\n") + error);
        }
    }
    // The window comes before the start because the server takes its notify port from it while
    // starting.
    dataNet_.SetMainWindow(port_.get());
    dataNet_.SetServerActive(true);
    // The session is always local.
    dbAddress_ = QStringLiteral("Local");
    AddressSettings settings{dataB_.dynLookupUrl, dataB_.dynUpdateUrl, dataB_.dynHostname,
                             dataB_.dynUser,      dataB_.dynPassword,  dataB_.cafile};
    // The settings are copied out of TDataB once, at this first show, so values saved later in the
    // setup dialog do not reach this AddressUpdate. That is why ACT_setupExecute asks for a
    // restart.
    address_ = std::make_unique<AddressUpdate>(dataB_, settings);
    connect(address_.get(), &AddressUpdate::labelChanged, this, &MainLogic::changed);
    emit changed();
    address_->Start();
}

bool MainLogic::FormCloseQuery() {
    if (endSession_)
        return true;
    return prompts_.ConfirmShutdown(QStringLiteral("Confirm shutdown?"));
}

void MainLogic::FormClose() {
    if (address_)
        address_->Stop();
    // The log is saved last, so a line written while the server stops is still in the file.
    dataNet_.SetServerActive(false);
    dataB_.SaveLog();
}

void MainLogic::ACT_setupExecute() {
    if (prompts_.RunSetup())
        prompts_.Warning(QStringLiteral("Setup has changed, please restart!"));
}

void MainLogic::ACT_deleteListExecute() {
    dataB_.ClearLog();
}

void MainLogic::ACT_importaExecute() {
    exchange_.ACT_importaExecute();
}

void MainLogic::ACT_esportaExecute() {
    exchange_.ACT_esportaExecute();
}

void MainLogic::WMServerEvent(quintptr code, qintptr lParam) {
    // The lamp is read again for every code. DatabaseState therefore needs no case of its own and
    // passes through default.
    dbLamp_ = dataB_.databaseConnected() ? Lamp::Green : Lamp::Off;
    switch (code) {
    case SessionOpened:
    case SessionClosed:
        // The count travels in the message: 3 shows "(3)" and 0 shows "-". The session lines are
        // read afresh from the list instead.
        sessionCount_ = lParam > 0 ? QStringLiteral("(%1)").arg(lParam) : QStringLiteral("-");
        redrawSessions();
        break;
    case DataApplied:
        // Data applied by a station changes the passings, so the logged-in management programs get
        // a TAB_POSTO notice.
        dataNet_.SendTabPosto(0, 0);
        break;
    default:
        break;
    }
    emit changed();
}

void MainLogic::WMNetLink(quintptr code, qintptr lParam) {
    if (code != 1 && code != 2)
        return;
    netClients_ = QStringLiteral("Nw: %1").arg(lParam);
    emit changed();
}

// The number is padded to eight hexadecimal digits: id 26 from peer "pc1", connected at 14:05,
// gives "0000001A pc1  (14:05)". The empty third field leaves two blanks.
QString MainLogic::SessionLine(const StationSession& s) {
    return QStringLiteral("%1 %2 %3 (%4)")
        .arg(QString::number(s.id, 16).toUpper().rightJustified(8, QLatin1Char('0')), s.peer,
             QString(), s.connected.toString(QStringLiteral("hh:mm")));
}

void MainLogic::redrawSessions() {
    sessionLines_.clear();
    if (!sessions_)
        return;
    for (const StationSession& s : sessions_->Sessions())
        sessionLines_ << SessionLine(s);
}

// The lamp is derived from the label text: the failure text is red, the placeholder is off and an
// address is green. Before the first show there is no AddressUpdate, and ipText gives the
// placeholder.
MainLogic::Lamp MainLogic::ipLamp() const {
    const QString text = ipText();
    if (text == AddressUpdate::Failed())
        return Lamp::Red;
    return text == AddressUpdate::Placeholder() ? Lamp::Off : Lamp::Green;
}

QString MainLogic::ipText() const {
    return address_ ? address_->label() : AddressUpdate::Placeholder();
}

QString MainLogic::statusText(int panel) const {
    return panel == 0 ? netClients_ : QString();
}

} // namespace kvlserver
