#pragma once

// The race commands of the timing link (WM_RACE_COMMAND): a peer's connection, load, start, stop
// and warm-up of a race, manual passings, duration and minimum-lap changes, competitors and team
// drivers, display settings, the results a management program asks for, and the second loop's
// messages. A command that fails is logged and never stops the link thread waiting for it.
//
// Main thread only.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kvltime {

class ConsoleCore;

class RaceLinkCommands {
public:
    explicit RaceLinkCommands(ConsoleCore& core) : core_(core) {}

    // `param`: the address of the command's body lines (0: none), read during the call only; or
    // the client count of a connection.
    void Handle(int code, qintptr param);

private:
    void recalculateAfterRemoteChange(bool recalculate);
    void eventStatus(const QStringList& body);

    ConsoleCore& core_;
};

} // namespace kvltime
