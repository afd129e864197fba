#pragma once

// The station data link of KVLServer (port 2212): its server, the list of open sessions under a
// lock, the window messages of the sessions and the reaper that closes sessions connected more
// than 20 minutes ago. The station key lives in the secret store and is made at the first start.

#include "Server/core/MainLogic.h"

#include "Common/station/StationServer.h"

#include <QDateTime>
#include <QMutex>

#include <functional>
#include <memory>

namespace kvlserver {

class TDataB;

class StationLink : public QObject, public StationSessions {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // `port` 0 takes any free port.
    StationLink(TDataB& dataB, quint16 port = kvl::station::kStationPort,
                QObject* parent = nullptr);
    ~StationLink() override;

    bool StartDataLink(kvl::MessagePort* window, QString* error) override;
    QList<StationSession> Sessions() const override;
    void Reap() override;
    void Stop();
    quint16 serverPort() const;

    // The reaper's clock (tests move it on); the system's local time by default.
    void SetClock(Clock clock);

    // The key as the setup dialog shows it; empty when none could be read or made.
    QString KeyText() const;
    // Makes and stores a new key; the old one stops at once. False, with the reason, when it
    // could not be stored (the old key then stays).
    bool NewKey(QString* error);

    static constexpr int kMaxSessionMinutes = 20;

private:
    // Reads the key, making one at the first start.
    bool loadKey(QString* error);

    TDataB& dataB_;
    const quint16 port_;
    std::unique_ptr<kvl::station::StationServer> server_;
    kvl::MessagePort* window_ = nullptr;
    mutable QMutex mutex_; // the session list, the clock and the key
    QList<StationSession> sessions_;
    int sessionCount_ = 0;
    Clock clock_;
    QByteArray key_;
};

} // namespace kvlserver
