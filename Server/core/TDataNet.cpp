/*
 * Owns the notice server for management programs and passes its log lines to TDataB.
 * SetServerActive builds a new LinkServer for each start and destroys it on each stop, so server_
 * is null while the module is stopped and the other methods test for that. The window pointer is
 * kept here as well, so it can be set before or after the start.
 */
#include "TDataNet.h"

#include "Server/core/TDataB.h"

#include "Common/link/LinkServer.h"

namespace kvlserver {

TDataNet::TDataNet(TDataB& dataB, quint16 port) : dataB_(dataB), port_(port) {}

TDataNet::~TDataNet() {
    SetServerActive(false);
}

void TDataNet::SetMainWindow(kvl::MessagePort* window) {
    window_ = window;
    if (server_)
        server_->setNotifyPort(window);
}

bool TDataNet::SetServerActive(bool active) {
    // This makes repeated calls, the destructor's included, harmless. It also proves that server_
    // is not null in the stop branch below.
    if (active == serverActive())
        return true;
    if (!active) {
        // The server stops before its port and log writer are taken away, so it can still report
        // while it closes.
        server_->stop();
        server_->setNotifyPort(nullptr);
        server_->setLogWriter({});
        server_.reset();
        return true;
    }
    kvl::LinkServerConfig config = kvl::LinkServerConfig::station();
    config.port = port_;
    auto server = std::make_unique<kvl::LinkServer>(config);
    server->setNotifyPort(window_.load());
    server->setLogWriter([this](const QString& line) { dataB_.AddLog(0, line); });
    try {
        server->start();
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        dataB_.AddLog(200, QStringLiteral("Init net server! ") + reason);
        dataB_.ShowError(QStringLiteral("Init net server!\n") + reason);
        // The failed server is cut off from the window and the log before it is destroyed at the
        // return. server_ was not touched.
        server->setNotifyPort(nullptr);
        server->setLogWriter({});
        return false;
    }
    // The server becomes visible to the other methods only once it runs.
    server_ = std::move(server);
    return true;
}

bool TDataNet::serverActive() const {
    return server_ && server_->isActive();
}

quint16 TDataNet::serverPort() const {
    return server_ ? server_->serverPort() : 0;
}

int TDataNet::clientCount() const {
    return server_ ? server_->clientCount() : 0;
}

// Section 2 and prog 15 give "<TAB_POSTO>", "<sect= 2>", "<prog= 15>", "<END_TAB_POSTO>".
QStringList TDataNet::TabPostoLines(int sect, int prog) {
    return {QStringLiteral("<TAB_POSTO>"), QStringLiteral("<sect= %1>").arg(sect),
            QStringLiteral("<prog= %1>").arg(prog), QStringLiteral("<END_TAB_POSTO>")};
}

void TDataNet::SendTabPosto(int sect, int prog) {
    // Only an accepted MANAGER login has an index above 0: nobody else gets the notice.
    if (server_)
        server_->broadcast(TabPostoLines(sect, prog));
}

} // namespace kvlserver
