/*
 * Carries messages between two link clients and the program's windows. Inbound, a handler maps the
 * message name to a window code, deliver() queues a copy under queueMutex_, and handOver() empties
 * the queue on the main thread in batches, with postHandOver() keeping at most one pass posted.
 * Outbound, the Send methods build the message lines and pass them to the relay link. The object
 * must be created on the main thread, since mainThread_ belongs to the thread that creates it.
 */
#include "TDataNet.h"

#include "Common/link/LinkProtocol.h"
#include "Common/util/TextUtil.h"

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcManagerNet, "kvl.manager.net")

namespace kvlmanager {

namespace {

// Invalid UTF-8 is replaced instead of making dump() throw. Line breaks inside a text come out
// escaped, so the JSON stays one body line.
QString jsonLine(const nlohmann::ordered_json& j) {
    return QString::fromStdString(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace

TDataNet::TDataNet(QString clientKind)
    : clientKind_(std::move(clientKind)), timePort_(kvl::LinkPortRelay),
      stationPort_(kvl::LinkPortStation), mainThread_(std::make_unique<QObject>()) {
    // The relay reads its answers only from this link; the station link sends nothing but its
    // login.
    timeLink_ = std::make_unique<kvl::LinkClient>(
        kvl::LinkClientOptions{.kind = clientKind_, .readTimeoutMs = 1000});
    stationLink_ = std::make_unique<kvl::LinkClient>(
        kvl::LinkClientOptions{.kind = clientKind_, .readTimeoutMs = 1000});

    // The handlers read the window slot when a message arrives, so they are set once and still
    // follow a later Start call with another window.
    kvl::LinkClient::Handlers time;
    time.connected = [this] { deliver(timeWindow_, WM_NET_LINK, 1, nullptr); };
    time.disconnected = [this] { deliver(timeWindow_, WM_NET_LINK, 2, nullptr); };
    time.message = [this](const kvl::LinkMessage& m) {
        quintptr code = 0;
        if (m.name == u"EVENT_STATUS_OK")
            code = 3;
        else if (m.name == u"HIST_SCROLL_MSG")
            code = 4;
        else if (m.name == u"HIST_SHOW_MSG")
            code = 5;
        if (code)
            deliver(timeWindow_, WM_NET_DATA, code, &m.body);
    };
    timeLink_->setHandlers(time);

    kvl::LinkClient::Handlers station;
    // Goes to the relay link's window; while that is null, deliver() discards the notice.
    station.connected = [this] { deliver(timeWindow_, WM_NET_LINK, 1, nullptr); };
    station.disconnected = [this] { deliver(timeWindow_, WM_NET_LINK, 2, nullptr); };
    station.message = [this](const kvl::LinkMessage& m) {
        if (m.name == u"TAB_POSTO")
            deliver(stationWindow_, WM_NET_DATA, 2, nullptr);
    };
    stationLink_->setHandlers(station);
}

// The handlers use the queue and its mutex, which are declared after the links and so are
// destroyed before them; the links have to stop first.
TDataNet::~TDataNet() {
    StopTimeLink();
    StopStationLink();
}

void TDataNet::deliver(kvl::MessagePort* window, int code, quintptr wParam,
                       const QStringList* body) {
    if (!window)
        return;
    // Estimates the memory held: 64 bytes for the entry, then 32 per line and two per character.
    // One line of 10 characters counts as 64 + 32 + 20 = 116.
    Queued q{window, code, wParam, body != nullptr, body ? *body : QStringList(), 64};
    for (const QString& line : q.body)
        q.bytes += 32 + line.size() * qint64(sizeof(QChar));
    {
        QMutexLocker lock(&queueMutex_);
        if (queuedBytes_ + q.bytes > kMaxQueuedBytes) {
            ++dropped_;
            // Logs just the first drop of a run; the run's length follows when a message fits
            // again.
            if (droppedInARow_++ == 0)
                qCWarning(lcManagerNet) << "drops messages of the links:" << queuedBytes_
                                        << "bytes wait for the main window already";
            return;
        }
        if (droppedInARow_ > 0) {
            qCWarning(lcManagerNet) << "dropped" << droppedInARow_ << "messages of the links";
            droppedInARow_ = 0;
        }
        queuedBytes_ += q.bytes;
        queue_.push_back(std::move(q));
    }
    // Called with the lock released, because postHandOver() takes the same non-recursive mutex.
    postHandOver();
}

void TDataNet::postHandOver() {
    {
        QMutexLocker lock(&queueMutex_);
        // The empty test comes first so that the flag is not raised without a call being posted,
        // which would block later hand-overs.
        if (queue_.empty() || std::exchange(handOverPosted_, true))
            return;
    }
    QMetaObject::invokeMethod(
        mainThread_.get(), [this] { handOver(); }, Qt::QueuedConnection);
}

void TDataNet::handOver() {
    {
        QMutexLocker lock(&queueMutex_);
        // Cleared before a window is called, so that another pass can be posted and run in a
        // nested event loop while this one is still inside sendMessage().
        handOverPosted_ = false;
    }
    // One at a time: a window that waits in a nested event loop meanwhile gets the messages that
    // follow, in order.
    for (int i = 0; i < kBatchPerPass; ++i) {
        Queued q;
        {
            QMutexLocker lock(&queueMutex_);
            if (queue_.empty())
                return;
            q = std::move(queue_.front());
            queue_.pop_front();
            queuedBytes_ -= q.bytes;
        }
        // The QPointer is null if the window was destroyed while the message waited. The mutex is
        // free during the call, since the window may cause a nested hand-over.
        if (q.window)
            kvl::sendMessage(
                q.window,
                {q.code, q.wParam, q.hasBody ? reinterpret_cast<qintptr>(&q.body) : 0, {}});
    }
    // The rest in the next pass, after what else waits for the main thread.
    postHandOver();
}

int TDataNet::queuedMessages() const {
    QMutexLocker lock(&queueMutex_);
    return int(queue_.size());
}

qint64 TDataNet::droppedMessages() const {
    QMutexLocker lock(&queueMutex_);
    return dropped_;
}

void TDataNet::startLink(kvl::LinkClient& link, std::atomic<kvl::MessagePort*>& windowSlot,
                         kvl::MessagePort* window, const QString& host, quint16 port) {
    link.stop();
    windowSlot = window;
    // The servers' ports are fixed; an address written with a port keeps only its host.
    const QString address = kvl::SplitServerAddress(host).hostOrIp();
    if (!address.isEmpty())
        link.start(address, port);
}

void TDataNet::StartTimeLink(const QString& host, kvl::MessagePort* window) {
    startLink(*timeLink_, timeWindow_, window, host, timePort_);
}

void TDataNet::StopTimeLink() {
    timeLink_->stop();
}

void TDataNet::StartStationLink(const QString& host, kvl::MessagePort* window) {
    startLink(*stationLink_, stationWindow_, window, host, stationPort_);
}

void TDataNet::StopStationLink() {
    stationLink_->stop();
}

void TDataNet::QueueMessage(const QStringList& lines) {
    timeLink_->queueMessage(lines);
}

bool TDataNet::SendEventStatus(const QString& heatId) {
    // The true below means that the request was passed to the link, not that it was sent or
    // answered.
    QueueMessage(kvl::LinkMessageLines(QStringLiteral("EVENT_STATUS"),
                                       {QStringLiteral("<idBatt= \"%1\">").arg(heatId)}));
    return true;
}

bool TDataNet::SendNewName(int competitorId) {
    QueueMessage(kvl::LinkMessageLines(QStringLiteral("NEW_NAME"),
                                       {QStringLiteral("<idNome= \"%1\">").arg(competitorId)}));
    return true;
}

void TDataNet::SendScrollMessage(const QString& text, int speed) {
    nlohmann::ordered_json m;
    m["testo"] = text.toStdString();
    m["veloce"] = speed;
    m["sender"] = clientKind_.toStdString();
    QueueMessage(
        kvl::LinkMessageLines(QStringLiteral("SCROLL_MSG"), {jsonLine({{"messaggio", m}})}));
}

void TDataNet::SendShowMessage(const QString& text, const QString& title, int duration) {
    nlohmann::ordered_json m;
    m["testo"] = text.toStdString();
    m["titolo"] = title.toStdString();
    m["durata"] = duration;
    m["sender"] = clientKind_.toStdString();
    QueueMessage(kvl::LinkMessageLines(QStringLiteral("SHOW_MSG"), {jsonLine({{"messaggio", m}})}));
}

bool TDataNet::loggedIn() const {
    return timeLink_->isLoggedIn();
}

bool TDataNet::timeLinkActive() const {
    return timeLink_->isActive();
}

bool TDataNet::stationLoggedIn() const {
    return stationLink_->isLoggedIn();
}

bool TDataNet::stationLinkActive() const {
    return stationLink_->isActive();
}

void TDataNet::setPorts(quint16 timePort, quint16 stationPort) {
    // Takes effect at the next Start call; a running link keeps the port it was started with.
    timePort_ = timePort;
    stationPort_ = stationPort;
}

} // namespace kvlmanager
