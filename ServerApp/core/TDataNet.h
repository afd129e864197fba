#pragma once

// The relay's network data module. It is a client of the timing program (port 5133, kind SAPP)
// and serves the management, secretary, board and publisher programs (port 5132):
//  - everything the timing program sends, its answer to the relay's login too, goes to every
//    client whose login was accepted, the unannounced kind "-" included;
//  - what a client may send the timing program (results requests and new competitors from the
//    management programs, display commands) is queued for it, at most 400 messages while it is
//    away;
//  - a display message (SCROLL_MSG, SHOW_MSG) goes unchanged to the board and the publisher, into
//    its history, and then the whole history to every accepted client. One lock covers the three
//    steps, so the last history each client receives is the newest.
// It also serves race-data requests (port 5131) from the addresses of the setting `dataClients`:
// each request is answered on the main thread from the database, to the requester alone.
//
// The main window learns of events by window messages (posted unless noted):
//   WM_NET_LINK (1026) wParam 1 link to the timing program up, 2 down (lParam -1);
//               3 / 4 application client connected / disconnected, 5 / 6 race-data client
//               connected / disconnected (sent; lParam the number of connections);
//               7 the timing program answered the login (lParam its RO code, payload its text);
//               8 messages came from the timing program (lParam 0; one notice for a burst)
//   WM_NET_DATA (1025, sent) wParam 1 drivers, 2 laps request; lParam const NetDataRequest*,
//               valid during the call

#include "ServerApp/core/MessageHistory.h"
#include "ServerApp/core/PeerFilter.h"

#include "Common/link/LinkProtocol.h"
#include "Common/util/ThrottledLog.h"
#include "Common/util/WindowMessage.h"

#include <QHostAddress>
#include <QMutex>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace kvl {
class LinkClient;
class LinkServer;
struct LinkPeer;
} // namespace kvl

namespace kvlsapp {

class TDataB;

constexpr int WM_NET_DATA = kvl::WM_USER + 1;
constexpr int WM_NET_LINK = kvl::WM_USER + 2;

struct NetDataRequest {
    QString text;     // the request without its tags
    quint64 peer = 0; // the connection to answer
};

// The ports; tests use their own.
struct NetPorts {
    quint16 relay = kvl::LinkPortRelay;
    quint16 data = kvl::LinkPortRelayData;
    quint16 time = kvl::LinkPortTiming;
};

class TDataNet {
public:
    TDataNet(TDataB& dataB, NetPorts ports = {});
    ~TDataNet(); // stops the link and both servers

    TDataNet(const TDataNet&) = delete;
    TDataNet& operator=(const TDataNet&) = delete;

    // Starts the two servers (each failure logged with code 300) and, unless `timeAddress` is
    // empty, the link to the timing program (a failure logged with code 301).
    void Start(kvl::MessagePort* mainWindow, int maxConnections, const QString& timeAddress);
    void StopTimeLink();
    // Stops the link and both servers, and forgets the main window: call it before the window's
    // port goes.
    void Stop();

    bool TimeLinkConnected() const;
    int AppClientCount() const;
    int DataClientCount() const;
    QString LoginReplyText() const;
    // Ports bound (0 when that server is down).
    quint16 relayPort() const;
    quint16 dataPort() const;

    // Queues a message for every accepted application client.
    void RelayToAppClients(const QStringList& lines);
    // Queues a message for the timing program; false when it is dropped (no link, or 400 wait).
    bool QueueToTime(const QStringList& lines);

    // Answers a race-data request (main thread). A database failure sends nothing and is logged.
    void ReplyDrivers(const QString& raceNumber, quint64 peer);
    void ReplyDriverLaps(const QString& raceNumber, quint64 peer);

private:
    void onAppMessage(const kvl::LinkPeer& peer, const kvl::LinkMessage& message);
    void onDataText(const kvl::LinkPeer& peer, const QString& text);
    void onTimeMessage(const QStringList& lines);
    bool acceptDataPeer(const QHostAddress& address);
    void post(quintptr code, qintptr lParam, const QVariant& payload = {});
    void reply(QStringList (*build)(const QSqlDatabase&, const QString&), const QString& raceNumber,
               quint64 peer);

    TDataB& dataB_;
    NetPorts ports_;
    PeerFilter dataClients_;
    std::atomic<kvl::MessagePort*> window_{nullptr};
    std::unique_ptr<kvl::LinkServer> relay_;
    std::unique_ptr<kvl::LinkServer> data_;
    std::unique_ptr<kvl::LinkClient> time_;

    // The display-message steps.
    QMutex historyMutex_;
    MessageHistory scrollHistory_{MessageHistory::Kind::Scroll};
    MessageHistory showHistory_{MessageHistory::Kind::Show};

    mutable QMutex stateMutex_;
    QString loginReplyText_;
    std::atomic<qint64> lastTimeNoticeMs_{0};
    // Messages for the timing program that cannot wait: told once a minute with their count, as
    // a flood of them would otherwise rewrite the log for each one.
    kvl::ThrottledLog dropLog_;
    QHostAddress lastRefused_;
    qint64 lastRefusedMs_ = 0;
};

} // namespace kvlsapp
