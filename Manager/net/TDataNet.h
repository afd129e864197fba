#pragma once

// The management program's network data module: its two timing-link clients, toward the relay
// (port 5132: sends the results request, new competitors and display messages; reads the results
// answer and the message histories) and toward the station server (port 5134: reads the notice
// that station passings changed). Each link runs on a thread of its own; what it reads waits in a
// bounded queue and reaches the windows on the main thread as window messages, at most a few per
// pass of the event loop, so that a peer's flood never freezes the windows (beyond the bound,
// further messages are dropped with a log line):
//
//   WM_NET_DATA (1025) wParam 2, lParam 0: station passings changed (to the station link's window)
//   WM_NET_DATA wParam 3 / 4 / 5, lParam const QStringList* of the body lines of EVENT_STATUS_OK /
//               HIST_SCROLL_MSG / HIST_SHOW_MSG (to the relay link's window; valid during the call)
//   WM_NET_LINK (1026) wParam 1 / 2, lParam 0: a link connected / disconnected (either link; to the
//               relay link's window)

#include "Common/link/LinkClient.h"
#include "Common/util/WindowMessage.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <memory>

namespace kvlmanager {

constexpr int WM_NET_DATA = kvl::WM_USER + 1;
constexpr int WM_NET_LINK = kvl::WM_USER + 2;

class TDataNet {
public:
    // `clientKind` is "MANAGER", or "SECRETARY" in the secretary's build; it is also the sender of
    // the display messages.
    explicit TDataNet(QString clientKind = QStringLiteral("MANAGER"));
    ~TDataNet(); // stops both links

    TDataNet(const TDataNet&) = delete;
    TDataNet& operator=(const TDataNet&) = delete;

    // Starts the relay link toward `host` (an address with an optional ":port", whose port is not
    // used: the relay's port is fixed), reporting to `window`; an empty host leaves it stopped.
    void StartTimeLink(const QString& host, kvl::MessagePort* window);
    void StopTimeLink();
    // The same for the station server's link.
    void StartStationLink(const QString& host, kvl::MessagePort* window);
    void StopStationLink();

    // Queues a message for the relay; dropped when the link is stopped or 400 wait already.
    void QueueMessage(const QStringList& lines);
    bool SendEventStatus(const QString& heatId);
    bool SendNewName(int competitorId);
    void SendScrollMessage(const QString& text, int speed);
    void SendShowMessage(const QString& text, const QString& title, int duration);

    // The relay accepted this program's login on the present connection.
    bool loggedIn() const;
    // The station server accepted this program's login on the present connection.
    bool stationLoggedIn() const;
    bool timeLinkActive() const;
    bool stationLinkActive() const;

    // The ports of the two servers (tests use their own).
    void setPorts(quint16 timePort, quint16 stationPort);

    // Messages handed over per pass of the main thread's event loop, and the memory that messages
    // waiting for the main thread may hold.
    static constexpr int kBatchPerPass = 16;
    static constexpr qint64 kMaxQueuedBytes = 32 * 1024 * 1024;
    // Messages waiting for the main thread now, and those dropped over the bound so far.
    int queuedMessages() const;
    qint64 droppedMessages() const;

private:
    void startLink(kvl::LinkClient& link, std::atomic<kvl::MessagePort*>& windowSlot,
                   kvl::MessagePort* window, const QString& host, quint16 port);
    // From a link's thread: queues the message for the window and asks the main thread to hand it
    // over.
    void deliver(kvl::MessagePort* window, int code, quintptr wParam, const QStringList* body);
    // On the main thread: hands over the next messages, at most kBatchPerPass.
    void handOver();
    // Queues a hand-over on the main thread unless one is queued already or nothing waits.
    void postHandOver();

    QString clientKind_;
    quint16 timePort_;
    quint16 stationPort_;
    std::atomic<kvl::MessagePort*> timeWindow_{nullptr};
    std::atomic<kvl::MessagePort*> stationWindow_{nullptr};
    std::unique_ptr<kvl::LinkClient> timeLink_;
    std::unique_ptr<kvl::LinkClient> stationLink_;

    struct Queued {
        QPointer<kvl::MessagePort> window;
        int code = 0;
        quintptr wParam = 0;
        bool hasBody = false;
        QStringList body;
        qint64 bytes = 0;
    };
    mutable QMutex queueMutex_;
    std::deque<Queued> queue_;
    qint64 queuedBytes_ = 0;
    qint64 dropped_ = 0;
    qint64 droppedInARow_ = 0;
    bool handOverPosted_ = false;
    // Lives on the main thread; hand-overs are queued to it and die with it.
    std::unique_ptr<QObject> mainThread_;
};

} // namespace kvlmanager
