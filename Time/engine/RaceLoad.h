#pragma once

// Reading a heat from the race database into the race state: its placeholders taken over by the
// competitors that now own their transponders, the backup photocell's repeats hidden, the header
// from batt, the red-flag pauses and the first green flag from its rows, and the entries with
// their transponders, pit stops and team drivers in grid order. Replaying the heat's stored laps
// into the slots is the full recalculation's work.
//
// The heat's rows are read once, in order, for all of it; the caller that replays them next gets
// them too, so a load costs one ordered read of the rows and not one per question asked of them.

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <vector>

namespace kvltime {

class TDM_gara;

// One row of giri as stored, with what the load and the recalculation read of it.
struct StoredLapRow {
    qint64 rowid = 0;
    int prog = 0;
    int tipo = 0;
    int idNome = 0;
    int transp = 0;
    int idPilotaT = 0;
    int64_t usRx = 0;
    double tempo = 0;
    double v1 = 0, v2 = 0;
    bool invalidMan = false;
    bool noTime = false;
    bool manu = false;
    int giro = 0;
    int posiz = 0;
    bool invalid = false;
    bool hideFC = false;
    QString nota;
};

// Every row of the heat by prog; a database failure throws kvl::Error.
std::vector<StoredLapRow> ReadStoredLapRows(const QSqlDatabase& db, const QString& idBatt);

// False when the heat does not exist or the database failed (no race is loaded then). With `rows`,
// the heat's rows as the load leaves them are handed over (empty when it returns false).
bool LoadRaceState(TDM_gara& engine, const QString& idBatt,
                   std::vector<StoredLapRow>* rows = nullptr);

} // namespace kvltime
