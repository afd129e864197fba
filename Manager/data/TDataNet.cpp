/*
 * Runs two network links, turns what arrives on them into window messages and queues outgoing
 * requests. The constructor installs the handlers, but events go nowhere until StartTimeLink or
 * StartStationLink has filled a window slot and given a link its host. Incoming messages pass from
 * a handler through deliver() to the window in the slot at that moment; the Send methods build
 * their lines and pass them through QueueMessage() to the time link.
 */
#include "TDataNet.h"

#include "Common/link/LinkProtocol.h"
#include "Common/util/TextUtil.h"

#include <nlohmann/json.hpp>

namespace kvlmanager {

namespace {

// The result is a single line whatever the text holds: dump(-1) adds no line breaks, and JSON
// escapes those inside strings. Invalid UTF-8 is replaced instead of raising an exception.
QString jsonLine(const nlohmann::ordered_json& j) {
    return QString::fromStdString(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace

TDataNet::TDataNet(QString clientKind)
    : clientKind_(std::move(clientKind)), timePort_(kvl::LinkPortRelay),
      stationPort_(kvl::LinkPortStation) {
    // The relay reads its answers only from this link; the station link sends nothing but its
    // login.
    timeLink_ = std::make_unique<kvl::LinkClient>(
        kvl::LinkClientOptions{.kind = clientKind_, .readTimeoutMs = 1000});
    stationLink_ = std::make_unique<kvl::LinkClient>(
        kvl::LinkClientOptions{.kind = clientKind_, .readTimeoutMs = 1000});

    kvl::LinkClient::Handlers time;
    time.connected = [this] { deliver(*timeLink_, timeWindow_, WM_NET_LINK, 1, nullptr); };
    time.disconnected = [this] { deliver(*timeLink_, timeWindow_, WM_NET_LINK, 2, nullptr); };
    time.message = [this](const kvl::LinkMessage& m) {
        // Zero marks a name without a code; such a message is dropped.
        quintptr code = 0;
        if (m.name == u"EVENT_STATUS_OK")
            code = 3;
        else if (m.name == u"HIST_SCROLL_MSG")
            code = 4;
        else if (m.name == u"HIST_SHOW_MSG")
            code = 5;
        if (code)
            deliver(*timeLink_, timeWindow_, WM_NET_DATA, code, &m.body);
    };
    timeLink_->setHandlers(time);

    kvl::LinkClient::Handlers station;
    station.connected = [this] { deliver(*stationLink_, timeWindow_, WM_NET_LINK, 1, nullptr); };
    station.disconnected = [this] { deliver(*stationLink_, timeWindow_, WM_NET_LINK, 2, nullptr); };
    station.message = [this](const kvl::LinkMessage& m) {
        if (m.name == u"TAB_POSTO")
            deliver(*stationLink_, stationWindow_, WM_NET_DATA, 2, nullptr);
    };
    stationLink_->setHandlers(station);
}

TDataNet::~TDataNet() {
    // The handlers capture this and read the window slots, so both links stop while those members
    // still exist.
    StopTimeLink();
    StopStationLink();
}

// The body travels as a bare address into the caller's message, so a receiver that needs the lines
// later must copy them while handling it. Without a window the event is dropped, not kept.
void TDataNet::deliver(kvl::LinkClient& link, kvl::MessagePort* window, int code, quintptr wParam,
                       const QStringList* body) {
    if (window)
        kvl::sendMessage(window, {code, wParam, reinterpret_cast<qintptr>(body), {}},
                         link.cancelFlag());
}

void TDataNet::startLink(kvl::LinkClient& link, std::atomic<kvl::MessagePort*>& windowSlot,
                         kvl::MessagePort* window, const QString& host, quint16 port) {
    // The link is stopped before the slot changes, so the new window is not set while the old
    // connection is still in use. An empty host leaves the link stopped.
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

// The result is always true: it tells that the request was handed to the queue, not that it
// arrived.
bool TDataNet::SendEventStatus(const QString& heatId) {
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
    // The ordered type writes keys as assigned: speed 5 gives
    // {"messaggio":{"testo":...,"veloce":5,"sender":...}}.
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

bool TDataNet::stationLinkActive() const {
    return stationLink_->isActive();
}

// A port is read when its link starts, so a running link keeps the old one until its next start.
void TDataNet::setPorts(quint16 timePort, quint16 stationPort) {
    timePort_ = timePort;
    stationPort_ = stationPort;
}

} // namespace kvlmanager
