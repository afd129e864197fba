#pragma once

// The exchange with a second-loop station over the timing link: the database copy the main
// station makes for it (a login, and the second loop's updates, get one made after them, at most
// one every ten seconds), the copy the second-loop station restores when the main station says
// it is ready, the updates the second loop sends back, and the copy of a race it loads.
//
// Main thread only.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace kvltime {

class ConsoleCore;

class Loop2Exchange : public QObject {
    Q_OBJECT
public:
    explicit Loop2Exchange(ConsoleCore& core);
    Loop2Exchange(const Loop2Exchange&) = delete;
    Loop2Exchange& operator=(const Loop2Exchange&) = delete;

    // Main station: a second-loop station logged in or asked for the database; the copy is made
    // now or shared with the next one.
    void RequestCopy();
    // Main station: the database copy made and announced to the second loop.
    void SendCopy();
    // Second-loop station: the main station's copy restored, and the decoders started once.
    void CopyReceived();
    // Main station: the second loop's updates applied (after the race when one runs), then a
    // copy sent back.
    void UpdatesReceived();
    // The race copied under the second loop's suffix; its id, empty when it failed (logged).
    QString CopyRace(const QString& raceId);

private:
    bool copyDue();

    ConsoleCore& core_;
    QStringList appliedUpdates_;
    // Copies are kCopyGapMs apart at least, the requests in between sharing the next one: a
    // station that logs in or sends updates again and again must not keep the console copying
    // its database while the passings wait.
    static constexpr quint32 kCopyGapMs = 10000;
    QTimer copyTimer_;
    quint32 lastCopyTick_ = 0;
};

} // namespace kvltime
