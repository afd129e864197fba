/*
 * Orders a heat's result rows and fills in what depends on the order. RankRows() sorts and
 * numbers, MovePosition() shifts one row and numbers again, and ComputeGaps() then walks the rows
 * as they stand, taking position 1 as the leader and the row just before as the one ahead. The
 * calls must come in that sequence, since a later move would leave primo and gap measured against
 * the wrong rows.
 */
#include "ResultRanking.h"

#include <algorithm>
#include <tuple>

namespace kvlmanager {

namespace {

// A time that ranks: 00:00 or missing counts one hour, and so does a disqualified row.
double RankTime(double t, bool dsq) {
    return (dsq || t <= 0) ? kOneHour : t;
}

// Flags in their significance for the bottom of the table: 0 when none is set.
std::tuple<bool, bool, bool, bool> FlagKey(const ResultRow& r) {
    // Tuples compare from the left with false first, so a row with just flDNQ ends above one with
    // just flDNF, and flDSQ goes lowest.
    return {r.flDSQ, r.flDNS, r.flDNF, r.flDNQ};
}

} // namespace

void RankRows(std::vector<ResultRow>& rows, RankOrder order, bool dnxAtBottom) {
    const auto before = [&](const ResultRow& a, const ResultRow& b) {
        if (dnxAtBottom && FlagKey(a) != FlagKey(b))
            return FlagKey(a) < FlagKey(b);
        switch (order) {
        case RankOrder::LapsTime: {
            const int la = a.flDSQ ? 0 : a.giri, lb = b.flDSQ ? 0 : b.giri;
            if (la != lb)
                return la > lb;
            const double ta = a.flDSQ ? 0 : a.tempo, tb = b.flDSQ ? 0 : b.tempo;
            if (ta != tb)
                return ta < tb;
            break;
        }
        case RankOrder::BestLap: {
            const double ta = RankTime(a.meglio, a.flDSQ), tb = RankTime(b.meglio, b.flDSQ);
            if (ta != tb)
                return ta < tb;
            break;
        }
        case RankOrder::Average: {
            const double ta = RankTime(a.media, a.flDSQ), tb = RankTime(b.media, b.flDSQ);
            if (ta != tb)
                return ta < tb;
            break;
        }
        case RankOrder::SmallestBest: {
            // No lower limit here: a sum of 0 stays 0 and wins, where RankTime() would turn it
            // into an hour.
            const double ta = a.flDSQ ? kOneHour : a.meglio, tb = b.flDSQ ? kOneHour : b.meglio;
            if (ta != tb)
                return ta < tb;
            break;
        }
        }
        if (a.nPilota != b.nPilota)
            return a.nPilota < b.nPilota;
        return a.idNome < b.idNome;
    };
    std::stable_sort(rows.begin(), rows.end(), before);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].posiz = int(i) + 1;
}

void MovePosition(std::vector<ResultRow>& rows, int idNome, int places) {
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const ResultRow& r) { return r.idNome == idNome; });
    if (it == rows.end() || places <= 0)
        return;
    const auto from = it - rows.begin();
    const auto to = std::min<qsizetype>(from + places, qsizetype(rows.size()) - 1);
    // With A B C D, A losing 2 places gives from 0 and to 2, and the rotation leaves B C A D; 10
    // places would stop at index 3.
    std::rotate(rows.begin() + from, rows.begin() + from + 1, rows.begin() + to + 1);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].posiz = int(i) + 1;
}

void ComputeGaps(std::vector<ResultRow>& rows, kvl::HeatOptions options) {
    const bool merged = options & kvl::hoMergedHeat;
    const auto difference = [&](const ResultRow& r, const ResultRow& ref) {
        if (options & kvl::hoOrderByBestLap)
            return (r.meglio != 0 && ref.meglio != 0) ? r.meglio - ref.meglio : 0.0;
        if (options & kvl::hoOrderByAverage)
            return (r.media != 0 && ref.media != 0) ? r.media - ref.media : 0.0;
        if (r.giri == ref.giri)
            return r.tempo - ref.tempo;
        // Two laps behind gives 2.0, a value that real time differences under a day do not reach.
        return double(ref.giri - r.giri);
    };
    const ResultRow* leader = nullptr;
    const ResultRow* previous = nullptr;
    for (ResultRow& r : rows) {
        r.primo = 0;
        r.gap = 0;
        if (r.posiz == 1) {
            if (r.giri > 0 || merged) {
                leader = &r;
                previous = &r;
            }
        } else if (r.posiz > 1) {
            // Without a leader there is nobody to measure from.
            if (leader) {
                r.primo = difference(r, *leader);
                // `previous` is set whenever `leader` is, so it can be read here.
                if (merged || (leader->giri > 0 && previous->giri > 0))
                    r.gap = difference(r, *previous);
            }
            previous = &r;
        }
    }
}

double BestLapsAverage(const std::vector<CandidateLap>& counted, int n, bool sumOnly) {
    if (n <= 0)
        return 0;
    double sum = 0;
    for (const CandidateLap& l : counted)
        sum += l.best();
    // With n 5 and three counted laps two hours are added, so three laps of 1 min average 24.6
    // min.
    sum += double(n - int(counted.size())) * kOneHour;
    return sumOnly ? sum : sum / n;
}

} // namespace kvlmanager
