#pragma once

// Result rows of one heat in memory and what is done to them: the ranking orders, position
// penalties, gaps to the leader and to the row ahead, and the average of the best laps. Nothing
// here touches the database; the results engine reads the rows, calls these and writes them back.

#include "Common/util/RaceCodes.h"

#include <QList>

#include <limits>
#include <vector>

namespace kvlmanager {

// Day fractions: one hour and the time a lap without a time counts in the best laps.
inline constexpr double kOneHour = 1.0 / 24.0;
inline constexpr double kNoLapTime = 0.1;

// One gara row.
struct ResultRow {
    int idNome = 0;
    int posiz = 0;
    int giri = 0;
    double tempo = 0;
    double meglio = 0;
    int nMeglio = 0;
    double veloce = 0;
    int nVeloce = 0;
    double mediaO = 0;
    double media = 0;
    double punti = 0;
    double primo = 0;
    double gap = 0;
    bool flDSQ = false;
    bool flDNS = false;
    bool flDNF = false;
    bool flDNQ = false;
    int scarto1I = 0;
    double scarto1T = 0;
    int scarto2I = 0;
    double scarto2T = 0;
    // Grid order (linkBatt.nPilota); a row without an entry comes after every entry.
    int nPilota = std::numeric_limits<int>::max();
};

enum class RankOrder {
    LapsTime, // laps descending, then total time; a disqualified row counts 0 laps and 00:00
    BestLap,  // best lap; 00:00, missing or disqualified count one hour
    Average,  // average; 00:00, missing or disqualified count one hour
    // Regularity sums: smallest first, 00:00 being the best; disqualified count one hour.
    SmallestBest,
};

// Sorts the rows into `order` and numbers their positions from 1. With `dnxAtBottom` the
// disqualified, non-starting, non-finishing and non-qualified rows go to the bottom (in that
// significance, each flag unset before set). The last tie-break is the grid order.
void RankRows(std::vector<ResultRow>& rows, RankOrder order, bool dnxAtBottom);

// A position penalty on rows in position order: the competitor loses `places` places, at most
// down to the last, and the rows he passes move up one.
void MovePosition(std::vector<ResultRow>& rows, int idNome, int places);

// primo and gap of rows in position order. A combined heat always has a leader; an ordinary heat
// only when the first row has laps (otherwise every primo and gap is 0). With different laps in
// the laps-then-time order the difference is the laps as whole days.
void ComputeGaps(std::vector<ResultRow>& rows, kvl::HeatOptions options);

// One of a competitor's best laps.
struct CandidateLap {
    double tempo = 0; // as stored; 0 for a lap without a time
    int giro = 0;
    double I1 = 0, I2 = 0, I3 = 0, I4 = 0, V1 = 0, V2 = 0;
    // The time the lap counts with: a lap without a time counts kNoLapTime.
    double best() const { return tempo > 0 ? tempo : kNoLapTime; }
};

// The average of the `n` best laps (their sum with `sumOnly`), given the counted laps, at most n;
// each lap missing to n counts one hour.
double BestLapsAverage(const std::vector<CandidateLap>& counted, int n, bool sumOnly);

} // namespace kvlmanager
