// Keeping the lap rows and the entry slots in agreement after a hand edit: the best laps of one
// entry read again, the lap after an edited row timed again, every lap of a competitor timed
// again, and a flag row inserted in the prog order.

#include "LoadedRace.h"

#include "ConsoleCore.h"
#include "Time/console/editing/EditStatements.h"

#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"

#include "Common/db/Script.h"
#include "Common/util/TimeConv.h"

namespace kvltime {

using namespace kvl;

namespace {

constexpr double kOneHour = 1.0 / 24.0;

// A lap time between two decoder times: whole milliseconds, truncated toward zero.
double LapBetween(int64_t fromUs, int64_t toUs) {
    return kvl::MsToDays(UsToMs(fromUs, toUs));
}

} // namespace

void LoadedRace::CalcBestLapsAverage(int slot) {
    auto& g = r_.gara;
    if (slot < 0 || slot >= kMaxEntries || g.entries[slot].idNome == 0)
        return;
    auto& e = g.entries[slot];
    e.bestLap = 0;
    e.bestAverage = 0;
    e.bestLapNo = 0;
    e.bestLaps.fill(0);
    const EditStatements st(dataB_.database());
    int taken = 0;
    for (const GiriRecord& row : st.Q_loadGiriBest(g.idBatt, e.idNome)) {
        if (taken >= kBestLapsKept)
            break;
        if (row.giro < 1)
            continue;
        e.bestLaps[taken++] = row.tempo;
        if (e.bestLap == 0) {
            e.bestLap = row.tempo;
            e.bestLapNo = row.giro;
        }
    }
    const int wanted = std::min(g.nMedia, kBestLapsKept);
    double sum = 0;
    int n = 0;
    for (int i = 0; i < wanted; ++i)
        if (e.bestLaps[i] != 0) {
            sum += e.bestLaps[i];
            ++n;
        }
    if (sum > 0 && n > 0)
        e.bestAverage = sum / n;
    // Each missing lap adds an hour to the average itself, so a short entry ranks behind.
    for (; n < wanted && e.bestAverage != 0; ++n)
        e.bestAverage += kOneHour;
}

void LoadedRace::RetimeNextLap(int slot, int prog, bool exclude) {
    auto& g = r_.gara;
    if (slot < 0 || slot >= kMaxEntries || g.entries[slot].idNome == 0)
        return;
    auto& e = g.entries[slot];
    const EditStatements st(dataB_.database());
    const auto next = st.Q_findNextUp(g.idBatt, e.idNome, lkPitLap, prog);
    const auto before = st.Q_findNextDn(g.idBatt, e.idNome, lkPitLap, exclude ? prog - 1 : prog);
    const int64_t previous = before ? before->usRx : g.firstStartUs;
    if (previous == 0)
        return;
    if (next && next->prog > 0) {
        // A lap that would come out negative keeps its time, as every lap of RetimeLaps does.
        const double lap = LapBetween(previous, next->usRx);
        if (lap >= 0)
            st.S_corrTempoA(lap, next->idx);
    } else if (previous > 0) {
        e.lapStartUs = previous;
    }
}

void LoadedRace::RetimeLaps(int idNome) {
    const EditStatements st(dataB_.database());
    kvl::Transaction t(dataB_.database());
    int competitor = 0;
    int64_t previous = 0;
    for (const GiriRecord& row : st.Q_tempi0(r_.gara.idBatt, idNome)) {
        if (row.idNome != competitor) {
            competitor = row.idNome;
            previous = 0;
        }
        if (previous != 0) {
            const double lap = LapBetween(previous, row.usRx);
            if (lap >= 0 && kvl::DaysToMs(lap) != kvl::DaysToMs(row.tempo))
                st.S_corrTempoA(lap, row.idx);
        }
        previous = row.usRx;
    }
    t.commit();
}

void LoadedRace::InsertFlagRow(int kind, int prog, int64_t us) {
    if (kind < 0)
        return;
    // Cleared also when the script failed: the engine reads the highest prog again either way.
    struct Forget {
        TDM_gara& engine;
        ~Forget() { engine.lastProg = 0; }
    } forget{engine_};
    EditStatements(dataB_.database()).S_insBandiera(r_.gara.idBatt, prog, kind, us);
}

} // namespace kvltime
