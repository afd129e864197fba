/*
 * Joins three links: a relay server for the application clients, a raw-text server for race data
 * and a client to the timing program. Start sets them up, and messages from the timing side go to
 * the logged-in relay clients. In the other direction onAppMessage queues client messages for the
 * timing link, except display messages, which go back out to clients and into a history. Race-data
 * requests go to the main window, and the answers leave through ReplyDrivers or ReplyDriverLaps.
 * The handlers share state under stateMutex_ and historyMutex_.
 */
#include "TDataNet.h"

#include "ServerApp/core/RaceDataReplies.h"
#include "ServerApp/core/RaceDataRequest.h"
#include "ServerApp/core/TDataB.h"

#include "Common/link/LinkClient.h"
#include "Common/link/LinkServer.h"
#include "Common/util/Error.h"
#include "Common/util/TextUtil.h"

#include <QDateTime>

namespace kvlsapp {

namespace {

// A request is a few short lines.
constexpr qsizetype MaxRequestBytes = 8 * 1024;
// The LED of the timing link blinks for messages, not for every one of a burst.
constexpr qint64 TimeNoticeEveryMs = 100;
// One line in the log per refused address and minute is enough to see who knocks.
constexpr qint64 RefusalLogEveryMs = 60 * 1000;

QString messageText(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

TDataNet::TDataNet(TDataB& dataB, NetPorts ports)
    : dataB_(dataB), ports_(ports),
      dropLog_([&dataB](const QString& line) { dataB.AddLog(0, line); }) {}

TDataNet::~TDataNet() {
    Stop();
}

void TDataNet::Start(kvl::MessagePort* mainWindow, int maxConnections, const QString& timeAddress) {
    // Stop leaves relay_ set, so a later Start returns here and one object runs its network at
    // most once.
    if (relay_)
        return;
    window_ = mainWindow;

    kvl::LinkServerConfig relay = kvl::LinkServerConfig::relay();
    relay.port = ports_.relay;
    relay.maxConnections = maxConnections;
    relay.maxClientsPerAddress = dataB_.linkClientsPerAddress;
    relay_ = std::make_unique<kvl::LinkServer>(relay);
    relay_->setNotifyPort(mainWindow);
    relay_->setLogWriter([this](const QString& line) { dataB_.AddLog(0, line); });
    relay_->setMessageHandler(
        [this](const kvl::LinkPeer& peer, const kvl::LinkMessage& m) { onAppMessage(peer, m); });

    QStringList rejected;
    dataClients_ = PeerFilter::parse(dataB_.dataClients, &rejected);
    for (const QString& entry : std::as_const(rejected))
        dataB_.AddLog(
            0, QStringLiteral("dataClients: \"%1\" is neither an address nor a subnet").arg(entry));
    kvl::LinkServerConfig data = kvl::LinkServerConfig::relayData();
    data.port = ports_.data;
    data.maxConnections = maxConnections;
    data.rawText = true;
    data.maxMessageBytes = MaxRequestBytes;
    data.acceptPeer = [this](const QHostAddress& a) { return acceptDataPeer(a); };
    data_ = std::make_unique<kvl::LinkServer>(data);
    data_->setNotifyPort(mainWindow);
    data_->setLogWriter([this](const QString& line) { dataB_.AddLog(0, line); });
    data_->setRawHandler(
        [this](const kvl::LinkPeer& peer, const QString& text) { onDataText(peer, text); });

    // Each server on its own: a port taken by another program leaves only that service down.
    for (kvl::LinkServer* server : {relay_.get(), data_.get()}) {
        try {
            server->start();
        } catch (const std::exception& e) {
            dataB_.AddLog(300, QString::fromUtf8(e.what()));
        }
    }

    const QString host = kvl::SplitServerAddress(timeAddress.trimmed()).hostOrIp();
    // Without a host time_ stays empty: both servers run on, and QueueToTime drops what clients
    // send for the timing side.
    if (host.isEmpty())
        return;
    try {
        kvl::LinkClientOptions options;
        options.kind = QStringLiteral("SAPP");
        options.connectTimeoutMs = 2000;
        options.maxQueue = 400;
        time_ = std::make_unique<kvl::LinkClient>(options);
        kvl::LinkClient::Handlers handlers;
        handlers.connected = [this] { post(1, -1); };
        handlers.disconnected = [this] { post(2, -1); };
        // The lock covers only the stored text and is released before the reply is relayed and
        // posted. With found set, code 1 and the text ready, the body line holds RO=1,"ready";
        // without it the CLIENT_LOGIN message has an empty body.
        handlers.loginReply = [this](const kvl::LoginReply& r) {
            {
                QMutexLocker lock(&stateMutex_);
                loginReplyText_ = r.text;
            }
            // Relayed as the other messages are; the clients see that the timing side is there.
            QStringList body;
            if (r.found)
                body << QStringLiteral("<RO=%1,\"%2\">").arg(r.code).arg(r.text);
            onTimeMessage(kvl::LinkMessageLines(QStringLiteral("CLIENT_LOGIN"), body));
            post(7, r.code, r.text);
        };
        handlers.message = [this](const kvl::LinkMessage& m) { onTimeMessage(m.lines()); };
        time_->setHandlers(handlers);
        time_->start(host, ports_.time);
    } catch (const std::exception& e) {
        dataB_.AddLog(301, QString::fromUtf8(e.what()));
    }
}

void TDataNet::StopTimeLink() {
    if (time_)
        time_->stop();
}

void TDataNet::Stop() {
    StopTimeLink();
    // Cleared before the servers stop, so that a handler entered from now on finds no window: post
    // then sends nothing and onDataText drops its request.
    window_ = nullptr;
    for (kvl::LinkServer* server : {relay_.get(), data_.get()}) {
        if (!server)
            continue;
        server->setNotifyPort(nullptr);
        server->stop();
    }
}

bool TDataNet::TimeLinkConnected() const {
    return time_ && time_->isConnected();
}

int TDataNet::AppClientCount() const {
    return relay_ ? relay_->clientCount() : 0;
}

int TDataNet::DataClientCount() const {
    return data_ ? data_->clientCount() : 0;
}

QString TDataNet::LoginReplyText() const {
    QMutexLocker lock(&stateMutex_);
    return loginReplyText_;
}

quint16 TDataNet::relayPort() const {
    return relay_ ? relay_->serverPort() : 0;
}

quint16 TDataNet::dataPort() const {
    return data_ ? data_->serverPort() : 0;
}

void TDataNet::post(quintptr code, qintptr lParam, const QVariant& payload) {
    // window_ is read once, so the test and the use see the same pointer even if Stop clears it in
    // between.
    if (kvl::MessagePort* w = window_)
        kvl::postMessage(w, {WM_NET_LINK, code, lParam, payload});
}

void TDataNet::onTimeMessage(const QStringList& lines) {
    RelayToAppClients(lines);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Only the window notice is limited, not the relaying above. After a notice at 1000 ms, a
    // message at 1060 gives none and one at 1100 does. When two threads get here together, the
    // exchange lets just one of them post.
    qint64 last = lastTimeNoticeMs_;
    if (now - last >= TimeNoticeEveryMs && lastTimeNoticeMs_.compare_exchange_strong(last, now))
        post(8, 0);
}

void TDataNet::RelayToAppClients(const QStringList& lines) {
    if (relay_)
        relay_->broadcastToLoggedIn(messageText(lines));
}

bool TDataNet::QueueToTime(const QStringList& lines) {
    // A message that is not queued is not kept for later: the caller gets false and dropLog_ is
    // told, with a text that tells a missing client from a full queue.
    if (time_ && time_->queueMessage(lines)) {
        dropLog_.flush(); // the count of the drops before, once their minute is over
        return true;
    }
    dropLog_.note(time_ ? QStringLiteral("%1 is away and 400 messages wait for it: further "
                                         "messages for it are dropped")
                        : QStringLiteral("No link to %1: messages for it are dropped"),
                  QStringLiteral("KVLTime"));
    return false;
}

void TDataNet::onAppMessage(const kvl::LinkPeer&, const kvl::LinkMessage& m) {
    const bool show = m.name == u"SHOW_MSG";
    if (!show && m.name != u"SCROLL_MSG") {
        QueueToTime(m.lines());
        return;
    }
    const QString text = messageText(m.lines());
    // Held over both broadcasts and the add, so that display messages arriving together keep one
    // order for the clients and the history, and an older history is not sent after a newer one.
    QMutexLocker lock(&historyMutex_);
    relay_->broadcastToKinds(text, {QStringLiteral("NET"), QStringLiteral("WEB")});
    MessageHistory& history = show ? showHistory_ : scrollHistory_;
    history.add(ReadDisplayMessage(m.body), QDateTime::currentDateTime());
    relay_->broadcastToLoggedIn(messageText(history.historyMessage()));
}

bool TDataNet::acceptDataPeer(const QHostAddress& address) {
    if (dataClients_.accepts(address))
        return true;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    {
        QMutexLocker lock(&stateMutex_);
        // A refusal that is not logged leaves lastRefusedMs_ alone, so an address that tries every
        // 10 seconds is still logged once a minute and not silenced for good.
        if (address == lastRefused_ && now - lastRefusedMs_ < RefusalLogEveryMs)
            return false;
        lastRefused_ = address;
        lastRefusedMs_ = now;
    }
    dataB_.AddLog(0, QStringLiteral("Race data: connection from %1 refused (not in dataClients)")
                         .arg(address.toString()));
    return false;
}

void TDataNet::onDataText(const kvl::LinkPeer& peer, const QString& text) {
    const RaceDataRequest r = RecogniseRaceDataRequest(text);
    kvl::MessagePort* w = window_;
    if (r.kind == RaceDataRequest::None || !w)
        return;
    // The window gets a pointer to this local object, so it must be done with it before
    // sendMessage returns; a posted message would leave the pointer dangling. The kind, 1 or 2,
    // travels as the code.
    const NetDataRequest request{r.text, peer.id};
    kvl::sendMessage(w, {WM_NET_DATA, quintptr(r.kind), reinterpret_cast<qintptr>(&request), {}},
                     data_->cancelFlag());
}

void TDataNet::reply(QStringList (*build)(const QSqlDatabase&, const QString&),
                     const QString& raceNumber, quint64 peer) {
    // database() gives the main thread's connection, so this belongs on that thread. A kvl::Error
    // is logged and the client gets no answer. data_ is used untested, so Start must have come
    // first.
    try {
        data_->sendTo(peer, build(dataB_.database(), raceNumber));
    } catch (const kvl::Error& e) {
        dataB_.AddLog(0, QStringLiteral("Race data: ") + e.message());
    }
}

void TDataNet::ReplyDrivers(const QString& raceNumber, quint64 peer) {
    reply(ReplyDriversLines, raceNumber, peer);
}

void TDataNet::ReplyDriverLaps(const QString& raceNumber, quint64 peer) {
    reply(ReplyDriverLapsLines, raceNumber, peer);
}

} // namespace kvlsapp
