#pragma once

// The timing program's end of the timing link: its server on port 5133, the race data messages
// it sends to every logged-in client, and the one-second timer that sends RACE_DATAJS.
//
// Everything here runs on the main thread, which owns the race state; the server's connection
// threads only move the text. A message that cannot be built is not sent, and nothing else
// happens: the race goes on whatever the link does.

#include "Time/engine/RaceHooks.h"
#include "Time/engine/RaceState.h"

#include "Common/link/LinkServer.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace kvl {
class MessagePort;
}

namespace kvltime {

class TDataNet : public QObject, public RaceObserver {
public:
    static constexpr int kRaceDataIntervalMs = 1000;

    // `db` is the main thread's connection (L2_NEW_NAME reads the competitor from it). The
    // server listens on `config` (the timing link's own by default; tests pass port 0).
    TDataNet(RaceRecords& records, const QSqlDatabase& db,
             kvl::LinkServerConfig config = kvl::LinkServerConfig::timing(),
             QObject* parent = nullptr);
    ~TDataNet() override;

    // Starts or stops the server; a failure (the port is taken) throws kvl::Error.
    void SetServerActive(bool active);
    bool serverActive() const;
    quint16 serverPort() const;
    // The console window that receives the race commands; null drops them.
    void SetNotifyWindow(kvl::MessagePort* port);
    // Where the server's lines about refused and closed peers go; clear it before the log goes.
    void SetLogWriter(kvl::LinkServer::LogWriter writer);
    int ClientCount() const;
    // RACE_DATAJS's elapsed time counts from the first green flag (setting of the data module).
    void setElapsedFromFirstStart(bool on) { elapsedFromFirstStart_ = on; }

    // Queues the lines of one message for every logged-in client.
    void Broadcast(const QStringList& lines);

    // The race data messages.
    void SendStateChange(int state);
    void SendNewLaps(int slot, bool markChanged, double time);
    void SendRaceEnd();
    void SendRaceData();
    void SendOutputs(uint32_t mask);
    void SendPitState();
    void SendDriverTimes();
    void SendDriverChange(int teamId, int memberId, const QString& memberName);
    void SendEventStatusOk(const QString& raceId);
    void SendDuration();
    void SendMinimum(bool recalculated);
    void SendDbReady();
    void SendLoop2Load(const QString& raceId);
    void SendLoop2Start();
    void SendLoop2Warmup();
    void SendLoop2ManualPassing(int transponder);
    void SendLoop2NewName(int competitorId);
    // The competitors a forwarding request names, each sent once; ids that name no competitor are
    // passed over after one look-up for all of them, however many the request holds.
    void SendLoop2NewNames(const QList<int>& competitorIds);

    // What the lap engine announces.
    void RaceStarted() override;
    void NewLaps(int slot, bool changed, double lapTime) override;
    void PitStateChanged() override;
    void DriverChanged(int teamId, int driverId, const QString& name) override;

private:
    void Timer1Timer();
    void send(const QString& name, const QStringList& body);

    RaceRecords& r_;
    QSqlDatabase db_;
    std::unique_ptr<kvl::LinkServer> server_;
    kvl::MessagePort* notify_ = nullptr;
    QTimer timer1_;
    bool elapsedFromFirstStart_ = false;
};

} // namespace kvltime
