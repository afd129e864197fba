#pragma once

// The board's end of the timing link: one connection to the relay as client "NET". The link's
// thread hands each known message to the main window with WM_NET_DATA (its link code and body
// lines) and the link's state with WM_NET_LINK, synchronously, and waits until they are handled:
// the race record is only ever touched on the main thread.

#include "Common/link/LinkClient.h"
#include "Common/util/WindowMessage.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kvlnet {

constexpr int WM_NET_DATA = kvl::WM_USER + 1; // 1025
constexpr int WM_NET_LINK = kvl::WM_USER + 2; // 1026

// Link states (WM_NET_LINK lParam).
enum LinkState : qintptr { LinkDown = 0, LinkLoginSent = 1, LinkAccepted = 2, LinkRefused = 3 };

// The link code of a message by its name; 0 for the messages the board drops.
int LinkCodeOf(const QString& name);

class NetReceiver {
public:
    virtual ~NetReceiver() = default;
    // Link code and the message's body lines (valid during the call).
    virtual void WMNetData(int code, const QStringList& lines) = 0;
    virtual void WMNetLink(int link, qintptr state) = 0;
};

class TDataNet {
public:
    static constexpr quint16 DefaultPort = 5132;

    explicit TDataNet(quint16 port = DefaultPort);
    ~TDataNet();
    TDataNet(const TDataNet&) = delete;
    TDataNet& operator=(const TDataNet&) = delete;

    // Starts the link toward `host`; nothing when it is empty.
    void StartTimeLink(const QString& host, NetReceiver* window);
    void StopTimeLink();
    bool linkUp() const;
    // The text of the last login reply (the hint of a refusal).
    const QString& replyText() const { return replyText_; }

    // One message as it came from the link, on the main thread (the tests feed them here).
    void HandleMessage(const kvl::LinkMessage& message);

private:
    quint16 port_;
    NetReceiver* window_ = nullptr;
    QString replyText_;
    std::unique_ptr<kvl::MessagePort> port_main_;
    std::unique_ptr<kvl::LinkClient> link_;
};

} // namespace kvlnet
