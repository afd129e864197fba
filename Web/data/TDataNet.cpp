/*
 * Turns messages from the timing link into changes of the race model and calls to the window and
 * the outputs. Callbacks on the link's thread go through port_main_, whose handler passes them to
 * HandleMessage or netLink. SetReceivers and StartTimeLink supply the targets, and a null target
 * is skipped. Race and lap data change the model, while link state and login replies go to the
 * window alone.
 */
#include "TDataNet.h"

#include "Web/data/TDataB.h"

namespace kvlweb {

namespace {

// Hand-overs from the link's thread to the main thread (synchronous: the data stays on the link
// thread's stack while the main thread reads it).
constexpr int WM_LINK_MESSAGE = kvl::WM_USER + 3; // payload: address of a LinkMessage
constexpr int WM_LINK_LOGIN = kvl::WM_USER + 4;   // payload: address of a LoginReply

// Equal lower and upper retry bounds keep the wait at 2000 ms, however long the relay is away.
kvl::LinkClientOptions linkOptions() {
    kvl::LinkClientOptions o;
    o.kind = QStringLiteral("WEB");
    o.pcName = QStringLiteral("-");
    o.retryMinMs = 2000;
    o.retryMaxMs = 2000;
    o.connectTimeoutMs = 2000;
    o.readTimeoutMs = 1000;
    return o;
}

} // namespace

TDataNet::TDataNet(TDataB& dataB, quint16 port) : dataB_(dataB), port_(port) {
    // Copied once, so DataBCreate must have loaded usanomi before this object is built; a later
    // change of the setting does not reach the model from here.
    model_.useNames = dataB_.usanomi;
    port_main_ = std::make_unique<kvl::MessagePort>([this](const kvl::WindowMessage& m) -> qintptr {
        switch (m.code) {
        case WM_LINK_MESSAGE:
            // The reference is good only during this call, so nothing below may keep it.
            HandleMessage(*reinterpret_cast<const kvl::LinkMessage*>(m.lParam));
            break;
        case WM_LINK_LOGIN: {
            const auto* reply = reinterpret_cast<const kvl::LoginReply*>(m.lParam);
            if (reply->found)
                loginReplyText_ = reply->text;
            netLink(LinkLoginReply, reply->found ? reply->code : 0);
            break;
        }
        case WM_NET_LINK:
            netLink(m.wParam, m.lParam);
            break;
        default:
            break;
        }
        return 0;
    });
}

// The link must stop while port_main_ still exists, because its callbacks hold a plain pointer to
// the port.
TDataNet::~TDataNet() {
    StopTimeLink();
}

// The array index is the calling order in notify, and HandleMessage addresses slot 2 directly for
// scroll and show messages.
void TDataNet::SetReceivers(RaceFeedReceiver* ftpPage, RaceFeedReceiver* localPage,
                            RaceFeedReceiver* uploads) {
    receivers_[0] = ftpPage;
    receivers_[1] = localPage;
    receivers_[2] = uploads;
}

void TDataNet::StartTimeLink(MainWindowReceiver* window, const QString& address) {
    // Stored before the address test, so messages fed to HandleMessage reach the window even when
    // no link is started.
    window_ = window;
    if (address.trimmed().isEmpty())
        return;
    try {
        link_ = std::make_unique<kvl::LinkClient>(linkOptions());
        kvl::LinkClient* link = link_.get();
        kvl::MessagePort* to = port_main_.get();
        // Passing the link's cancel flag lets a waiting hand-over be given up. Otherwise stopping
        // on the main thread could wait for a link thread that is itself waiting for the main
        // thread.
        const auto send = [link, to](int code, quintptr wParam, qintptr lParam) {
            kvl::sendMessage(to, {code, wParam, lParam, {}}, link->cancelFlag());
        };
        // The handlers are set before start, so the first connect is not missed.
        link_->setHandlers({
            .connected = [send] { send(WM_NET_LINK, LinkConnected, -1); },
            .disconnected = [send] { send(WM_NET_LINK, LinkDisconnected, -1); },
            .loginReply =
                [send](const kvl::LoginReply& reply) {
                    send(WM_LINK_LOGIN, 0, reinterpret_cast<qintptr>(&reply));
                },
            .message =
                [send](const kvl::LinkMessage& message) {
                    send(WM_LINK_MESSAGE, 0, reinterpret_cast<qintptr>(&message));
                },
        });
        link_->start(address.trimmed(), port_);
    } catch (const std::exception& e) {
        dataB_.AddLog(301, QString::fromLocal8Bit(e.what()));
    }
}

// Stops the link but keeps the object, so the pointers its handlers captured stay valid.
void TDataNet::StopTimeLink() {
    if (link_)
        link_->stop();
}

bool TDataNet::TimeLinkConnected() const {
    return link_ && link_->isConnected();
}

void TDataNet::netLink(quintptr code, qintptr lParam) {
    if (window_)
        window_->NetLink(code, lParam);
}

// Race and lap data come with null lines: the receivers read the model instead.
void TDataNet::notify(quintptr code, const QStringList* lines) {
    for (RaceFeedReceiver* r : receivers_) {
        if (r)
            r->RaceFeed(code, lines);
    }
}

void TDataNet::ReadLoginReply(const QStringList& body) {
    const kvl::LoginReply reply = kvl::ReadLoginReply(body);
    if (reply.found)
        loginReplyText_ = reply.text;
    netLink(LinkLoginReply, reply.found ? reply.code : 0);
}

void TDataNet::HandleMessage(const kvl::LinkMessage& message) {
    const QString& name = message.name;
    if (name == u"FINE_GARA")
        return; // nothing of the race end matters to the publisher
    if (name == u"RACE_DATAJS") {
        // The window is called before the decode, so during this call the model still holds the
        // previous values. The receivers called by notify see the new ones.
        if (window_)
            window_->RaceFeed(FeedRaceData, nullptr);
        model_.DecodeRaceData(message.body.join(QLatin1Char('\n')));
        notify(FeedRaceData);
    } else if (name == u"NEW_LAPJS") {
        if (window_)
            window_->RaceFeed(FeedLapData, nullptr);
        model_.DecodeDrivers(message.body.join(QLatin1Char('\n')));
        // Both passes must finish before notify. After FixPositions a hidden driver in use no
        // longer has a position above 0.
        model_.FixPositions();
        model_.ComputeBestLaps();
        notify(FeedLapData);
    } else if (name == u"SCROLL_MSG" || name == u"SHOW_MSG") {
        if (receivers_[2])
            receivers_[2]->RaceFeed(name == u"SCROLL_MSG" ? FeedScrollMsg : FeedShowMsg,
                                    &message.body);
    } else if (name == u"CLIENT_LOGIN") {
        ReadLoginReply(message.body);
    }
}

} // namespace kvlweb
