#pragma once

// Emptying the event: the script S_zeroDB and the way the program runs it, with its connections
// closed before and reopened after. The setup page's reset and the database tools' "Azzera" share
// both.

#include "Common/db/Script.h"

#include <QString>

#include <functional>

namespace kvl {
class Session;
}

namespace kvlmanager {

class TDataB;

// Input PsiNomi (boolean): also empty the competitors, their photos, documents and transponders
// and restart their numbering at 1. Always: heats, entries, results, laps, passings, sector times,
// speeds, post passings and their links, combined heats and groups (numbering restarted at 1).
// Settings, known transponders, points scales, penalties and track layouts stay.
const kvl::Script& S_zeroDB();

// S_vuotaBkAuto: deletes every file of the store "bkauto", the timing program's automatic backups.
// Throws kvl::Error.
void S_vuotaBkAuto(kvl::Session& session);

// The timing program keeps writing the heat it has loaded (batt.inUso): emptying or replacing
// the database under it would lose the passings of a race being timed. While it may run it holds
// the tables as a lock would: throws a busy error ("#300") naming the heat. A mark that no
// running timing program holds (one that was killed) is cleared instead.
void RefuseWhileHeatLoaded(const QSqlDatabase& db, bool timingMayRun);
// Whether a timing program (KVLTime, KVL2nd) may hold a heat of this database: this
// installation's copy runs, or the database is on another PC, whose programs are not seen here.
bool TimingProgramMayRun(const TDataB& dataB);

struct ResetOutcome {
    enum class Kind {
        Done,
        Locked, // another program holds the database ("#300")
        Failed,
    };
    Kind kind = Kind::Done;
    QString error;
};

// Closes this program's connection, runs S_zeroDB and `alsoRun` in one transaction, then reopens
// every connection of the session and makes the temporary tables again, whatever happened.
ResetOutcome ZeroDatabase(TDataB& dataB, bool psiNomi = true,
                          const std::function<void(const QSqlDatabase&)>& alsoRun = {});

} // namespace kvlmanager
