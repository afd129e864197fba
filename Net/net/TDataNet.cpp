/*
 * Brings what the timing link reports on its own thread to a NetReceiver on the main thread. The
 * link's callbacks send through `port_main_`, whose handler calls the receiver given to
 * StartTimeLink, for messages by way of HandleMessage. Each send waits until it is handled, which
 * is why `lParam` can carry the address of an object owned by the link thread.
 */
#include "TDataNet.h"

namespace kvlnet {

namespace {

// Hand-overs on the main thread's port; the data stays on the link thread's stack meanwhile.
constexpr int WM_LINK_MESSAGE = kvl::WM_USER + 3;
constexpr int WM_LINK_LOGIN = kvl::WM_USER + 4;

kvl::LinkClientOptions linkOptions() {
    kvl::LinkClientOptions o;
    o.kind = QStringLiteral("NET");
    o.pcName = QStringLiteral("-");
    return o;
}

} // namespace

// The match is exact, case included. 0 means unknown, so no entry of the table may use it.
int LinkCodeOf(const QString& name) {
    static const std::pair<const char16_t*, int> codes[] = {
        {u"RACE_DATAJS", 1},  {u"NEW_LAPJS", 2},       {u"FINE_GARA", 3},
        {u"STATE_CHANGE", 4}, {u"EVENTI_GENERICI", 5}, {u"STATO_PIT", 6},
        {u"TEMPI_PILOTI", 7}, {u"SCROLL_MSG", 9},      {u"SHOW_MSG", 10},
    };
    for (const auto& [n, code] : codes) {
        if (name == QStringView(n))
            return code;
    }
    return 0;
}

TDataNet::TDataNet(quint16 port) : port_(port) {
    port_main_ = std::make_unique<kvl::MessagePort>([this](const kvl::WindowMessage& m) -> qintptr {
        switch (m.code) {
        case WM_LINK_MESSAGE:
            HandleMessage(*reinterpret_cast<const kvl::LinkMessage*>(m.lParam));
            break;
        case WM_LINK_LOGIN: {
            const auto* reply = reinterpret_cast<const kvl::LoginReply*>(m.lParam);
            // A reply without an RO record counts as accepted.
            const int code = reply->found ? reply->code : 0;
            // Stored before the receiver is called, so replyText() already holds the new text
            // inside WMNetLink.
            replyText_ = reply->text;
            if (window_)
                window_->WMNetLink(1, code == 0 ? LinkAccepted : LinkRefused);
            break;
        }
        case WM_NET_LINK:
            if (window_)
                window_->WMNetLink(int(m.wParam), m.lParam);
            break;
        default:
            break;
        }
        return 0;
    });
}

TDataNet::~TDataNet() {
    // The link's callbacks hold a raw pointer to `port_main_`, so the link has to stop while the
    // port still exists.
    StopTimeLink();
}

void TDataNet::StartTimeLink(const QString& host, NetReceiver* window) {
    // Set even when no host is given: HandleMessage can then reach the receiver without a link.
    window_ = window;
    if (host.trimmed().isEmpty())
        return;
    link_ = std::make_unique<kvl::LinkClient>(linkOptions());
    kvl::LinkClient* link = link_.get();
    kvl::MessagePort* to = port_main_.get();
    const auto send = [link, to](int code, quintptr wParam, qintptr lParam) {
        // The link thread can be waiting here while the main thread is inside stop(), so the
        // link's cancel flag goes along with each send.
        kvl::sendMessage(to, {code, wParam, lParam, {}}, link->cancelFlag());
    };
    link_->setHandlers({
        .connected = [send] { send(WM_NET_LINK, 1, LinkLoginSent); },
        .disconnected = [send] { send(WM_NET_LINK, 1, LinkDown); },
        .loginReply =
            [send](const kvl::LoginReply& reply) {
                send(WM_LINK_LOGIN, 0, reinterpret_cast<qintptr>(&reply));
            },
        .message =
            [send](const kvl::LinkMessage& message) {
                // Filtered on the link thread, so unknown messages cost the main thread no
                // hand-over.
                if (LinkCodeOf(message.name) != 0)
                    send(WM_LINK_MESSAGE, 0, reinterpret_cast<qintptr>(&message));
            },
    });
    link_->start(host.trimmed(), port_);
}

void TDataNet::StopTimeLink() {
    if (link_)
        link_->stop();
}

bool TDataNet::linkUp() const {
    return link_ && link_->isConnected();
}

void TDataNet::HandleMessage(const kvl::LinkMessage& message) {
    // Looked up again because HandleMessage can be called directly, past the filter in
    // StartTimeLink.
    const int code = LinkCodeOf(message.name);
    if (code != 0 && window_)
        window_->WMNetData(code, message.body);
}

} // namespace kvlnet
