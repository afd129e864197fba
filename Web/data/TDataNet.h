#pragma once

// The publisher's end of the timing link: one client connection to the relay (kind WEB), and the
// race model it keeps up to date. The link's thread hands every message over to the main thread
// and waits; there the model is decoded and then the receivers hear of it, always in the order
// main window, FTP page, local page, live-timing uploads. So no output ever reads the model while
// it is being decoded, and each receiver sees what the ones before it changed.

#include "Web/data/RaceModel.h"

#include "Common/link/LinkClient.h"
#include "Common/util/WindowMessage.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kvlweb {

class TDataB;

constexpr int WM_RACE_FEED = kvl::WM_USER;    // 1024
constexpr int WM_NET_LINK = kvl::WM_USER + 2; // 1026

// WM_RACE_FEED codes (wParam).
enum RaceFeed : quintptr {
    FeedRemoteName = 5, // the FTP page's remote file name
    FeedRaceData = 11,
    FeedLapData = 12,
    FeedScrollMsg = 28, // to the live-timing uploads only, with the message's lines
    FeedShowMsg = 29,
};

// WM_NET_LINK codes (wParam).
enum NetLink : quintptr {
    LinkConnected = 21,
    LinkDisconnected = 22,
    LinkLoginReply = 27, // lParam: the reply's code, 0 = accepted
};

// Who hears of new race data. Called on the main thread; `lines` only for 28 and 29 and valid
// during the call.
class RaceFeedReceiver {
public:
    virtual ~RaceFeedReceiver() = default;
    virtual void RaceFeed(quintptr code, const QStringList* lines) = 0;
};

// The main window: race feed and link state.
class MainWindowReceiver : public RaceFeedReceiver {
public:
    virtual void NetLink(quintptr code, qintptr lParam) = 0;
};

class TDataNet {
public:
    static constexpr quint16 DefaultPort = 5132;

    TDataNet(TDataB& dataB, quint16 port = DefaultPort);
    ~TDataNet();
    TDataNet(const TDataNet&) = delete;
    TDataNet& operator=(const TDataNet&) = delete;

    // The outputs, in the order they hear of new data; any may be null.
    void SetReceivers(RaceFeedReceiver* ftpPage, RaceFeedReceiver* localPage,
                      RaceFeedReceiver* uploads);

    // Starts the link toward `address` (nothing when it is empty).
    void StartTimeLink(MainWindowReceiver* window, const QString& address);
    void StopTimeLink();
    bool TimeLinkConnected() const;

    RaceModel& model() { return model_; }
    const QString& loginReplyText() const { return loginReplyText_; }

    // One message as it came from the link (main thread); the tests feed them here.
    void HandleMessage(const kvl::LinkMessage& message);
    // A login reply's body: keeps the text of its RO record, tells the window its code.
    void ReadLoginReply(const QStringList& body);

private:
    void notify(quintptr code, const QStringList* lines = nullptr);
    void netLink(quintptr code, qintptr lParam);

    TDataB& dataB_;
    quint16 port_;
    RaceModel model_;
    MainWindowReceiver* window_ = nullptr;
    RaceFeedReceiver* receivers_[3] = {};
    QString loginReplyText_;
    std::unique_ptr<kvl::MessagePort> port_main_;
    std::unique_ptr<kvl::LinkClient> link_;
};

} // namespace kvlweb
