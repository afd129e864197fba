#pragma once

// The pit lane and the stints of a team race: STATO_PIT and TEMPI_PILOTI read into the driver
// slots, and the ranking of the drivers in the pit lane by their pit-in time.

#include "Net/board/RaceRecord.h"

#include <QString>
#include <QStringList>

namespace kvlnet {

// A number with "." as its decimal point whatever the locale; 0 when it is none.
double TextToFloat(const QString& text);

// The competitor id of a record named "ID" and eight hexadecimal digits, read as 32 bits and then
// signed ("FFFFFFF6" is -10); 0 when the name is no such record.
qint32 RecordCompetitorId(const QString& name);

// STATO_PIT: the pit fields of the slots the records name. A record whose id is 0 or held by no
// slot changes nothing. Returns the number of records applied.
int DecodePitState(type_gara& g, const QString& body);
// TEMPI_PILOTI: the stint fields, the same way.
int DecodeDriverTimes(type_gara& g, const QString& body);

// Numbers the slots in the pit lane 1, 2, ... by ascending pit-in time (slot order on a tie).
void OrderPitLane(type_gara& g);
bool AnyInPitLane(const type_gara& g);
// The slot in use ranked `rank` in the pit lane; -1 when none.
int PitDriverAt(const type_gara& g, int rank);

} // namespace kvlnet
