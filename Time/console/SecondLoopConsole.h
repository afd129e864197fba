#pragma once

// The console of the second-loop station where it differs from the main station's: it waits for
// the main station instead of starting its devices, follows it over the loop-2 link, restores the
// main station's database copies and returns its races' updates at their end.
//
// Nothing of the loop is lost on the way: before a restore the loop's unsaved changes are saved
// and every waiting file is sent; a copy that arrives while the loop's race runs is restored after
// that race stopped and its updates went; after each restore the loop's unconfirmed files are
// applied to the copy again; a failed save or copy is reported and the file waits for the next
// exchange, and L2DB_AGG is sent again at each link-up while sent files are unconfirmed.

#include "ConsoleCore.h"

#include <QObject>
#include <QString>

namespace kvl {
class Session;
} // namespace kvl

namespace kvltime {

class Loop2Client;
class SecondLoopStores;

class SecondLoopConsole : public QObject, public SecondLoopRole {
    Q_OBJECT
public:
    // The banner shows for at least this long.
    static constexpr int kWaitingMinimumMs = 12000;

    // `link` may be null (no link: nothing is followed).
    SecondLoopConsole(ConsoleCore& core, SecondLoopStores& stores, Loop2Client* link,
                      kvl::Session* session, QObject* parent = nullptr);

    void FormShow() override;
    void FormClose() override;
    void DbReceived() override;
    void RaceEnded() override;
    void RaceStopped() override;
    void LinkUp() override;

    // "Waiting KVLTime link..." until the first copy was handled.
    bool waiting() const { return waiting_; }
    bool firstCopyDone() const { return firstCopy_; }
    // A copy waits for the loop's race to stop.
    bool copyDeferred() const { return deferred_; }
    // The last failure of the exchange shown in the status panel; empty after a good one.
    QString lastFailure() const { return lastFailure_; }

signals:
    void waitingChanged(bool shown);

private:
    void restore();
    void sendUpdates();
    void report(const QString& text);
    void logLink(const QString& text);
    void setWaiting(bool on);

    ConsoleCore& core_;
    SecondLoopStores& stores_;
    Loop2Client* link_;
    kvl::Session* session_;
    bool waiting_ = false;
    bool firstCopy_ = false;
    bool deferred_ = false;
    QString lastFailure_;
};

} // namespace kvltime
