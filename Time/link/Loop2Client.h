#pragma once

// The second-loop station's end of the loop-2 link: a client "LOOP2" of the main timing station's
// link server (port 5133). Each message of the main station that concerns the second loop becomes
// a race command for the console window, handed over with kvl::sendMessage and waited for (a
// database restore included), so the commands run one at a time in the order they came. The one
// message the second loop sends, L2DB_AGG, waits as one pending block: asked twice before it left,
// it leaves once.

#include "RaceCommand.h"

#include "Common/link/LinkClient.h"
#include "Common/link/LinkProtocol.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace kvltime {

// The command a message of the main station gives on the second loop; none for every other.
std::optional<RaceCommand> Loop2Command(const QString& messageName);

class Loop2Client {
public:
    using LogWriter = std::function<void(const QString& line)>;

    // `port`: the main station's link port (tests use a free one).
    explicit Loop2Client(quint16 port = kvl::LinkPortTiming);
    ~Loop2Client();
    Loop2Client(const Loop2Client&) = delete;
    Loop2Client& operator=(const Loop2Client&) = delete;

    // Where the refused logins go (the link log); set before the link starts.
    void SetLogWriter(LogWriter writer) { log_ = std::move(writer); }

    // Starts the link toward `address` for `window`; an empty address starts nothing. A block
    // still pending keeps waiting: the updates it announces are not sent yet.
    void StartLoop2Link(const QString& address, kvl::MessagePort* window);
    // The link ends first, so no command waits for a window that is going.
    void StopLoop2Link();
    // L2DB_AGG as the pending block; false when the link does not run.
    bool SendLoop2Updates();

    bool isActive() const { return link_.isActive(); }
    bool isLoggedIn() const { return link_.isLoggedIn(); }
    QString host() const { return host_; }

private:
    void deliver(int code, const QStringList* body);

    quint16 port_;
    kvl::LinkClient link_;
    std::atomic<kvl::MessagePort*> window_{nullptr};
    QString host_;
    LogWriter log_;
    QMutex pendingMutex_;
};

} // namespace kvltime
