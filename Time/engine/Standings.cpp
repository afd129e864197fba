// Standings, best laps, gaps, overdue entries and the missed-passing check. Memory only, apart
// from the missed-passing log.

#include "TDM_gara.h"

#include "TDataB.h"

#include "Common/util/TextUtil.h"
#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace kvltime {

using namespace kvl;

namespace {

enum OrderKind { okLapsTime, okBestLap, okAverage, okRunning };

constexpr double kOneHour = 1.0 / 24.0;

} // namespace

int32_t TDM_gara::EntryTotalLaps(int slot) const {
    if (slot < 0 || slot >= kMaxEntries)
        return 0;
    const auto& e = r_.gara.entries[slot];
    const int32_t n = e.laps + e.lapCorrection;
    return n < 0 ? 0 : n;
}

double TDM_gara::EntryTotalTime(int slot) const {
    if (slot < 0 || slot >= kMaxEntries)
        return 0;
    const auto& e = r_.gara.entries[slot];
    const double t = e.totalTime + MsToDays(e.timeCorrectionMs);
    return t < 0 ? 0 : t;
}

double TDM_gara::EntryRaceTime(int slot) const {
    if (slot < 0 || slot >= kMaxEntries || r_.gara.entries[slot].totalTime == 0)
        return EntryTotalTime(slot);
    return std::max(0.0, EntryTotalTime(slot) - MsToDays(r_.gara.pausedMs));
}

bool TDM_gara::dnxLast() const {
    const int t = r_.gara.tipoG;
    return r_.setup.flDNxFondo && t != htFreePractice && t != htPractice && t != htQualifying;
}

// Positions by repeated selection: for each place the best remaining candidate, the lower slot
// winning on equal keys. A stable sort of the candidates in slot order gives the same order
// without the 500 x 500 scan; only slots in use can be candidates, so only theirs are looked at.
void TDM_gara::assignPositions(int which) {
    auto& g = r_.gara;
    auto& en = g.entries;
    const bool running = which == okRunning;
    auto field = [running](type_pilota& e) -> int32_t& {
        return running ? e.runOrder : e.position;
    };
    auto placed = [running](const type_pilota& e) {
        return (running ? e.runOrder : e.position) != 0;
    };
    std::array<int, kMaxEntries> inUse;
    int used = 0;
    for (int i = 0; i < kMaxEntries; ++i) {
        field(en[i]) = 0;
        if (en[i].idNome != 0)
            inUse[used++] = i;
    }

    // Keys cached once per call; comparisons touch only these arrays.
    std::array<int32_t, kMaxEntries> totLaps;
    std::array<double, kMaxEntries> key;
    for (int k = 0; k < used; ++k) {
        const int i = inUse[k];
        totLaps[i] = EntryTotalLaps(i);
        switch (which) {
        case okBestLap:
            key[i] = en[i].bestLap;
            break;
        case okAverage:
            key[i] = en[i].bestAverage;
            break;
        default:
            key[i] = EntryTotalTime(i);
        }
        // A key that compares with nothing would leave the sort below without an order.
        if (std::isnan(key[i]))
            key[i] = HUGE_VAL;
    }
    const auto candidate = [&](int i, int pass) {
        const auto& e = en[i];
        if (placed(e) || e.totalTime == 0 || e.flDSQ)
            return false;
        if (pass == 1 && (e.dns || e.dnf))
            return false;
        if (pass == 2 && e.dns)
            return false;
        switch (which) {
        case okLapsTime:
            return e.laps > 0;
        case okRunning:
            return totLaps[i] > 0;
        case okBestLap:
            // A key of a day or more never beats the starting worst key.
            return e.bestLap != 0 && e.laps > 0 && key[i] < 1.0;
        default:
            return e.bestAverage != 0 && e.laps != 0 && key[i] < 1.0;
        }
    };
    const bool lapsTime = which == okLapsTime || which == okRunning;
    const auto better = [&](int a, int b) {
        if (lapsTime) {
            if (totLaps[a] != totLaps[b])
                return totLaps[a] > totLaps[b];
            return key[a] < key[b];
        }
        return key[a] < key[b];
    };

    // Equal keys keep slot order; with the slot as the last key any sort gives the order a stable
    // sort of the slot-ordered list gives, without a buffer taken from the heap on every call.
    const auto before = [&](int a, int b) {
        if (better(a, b))
            return true;
        return !better(b, a) && a < b;
    };

    int given = 0;
    const int passes = dnxLast() ? 3 : 0;
    std::array<int, kMaxEntries> list;
    for (int pass = passes ? 1 : 0; pass <= passes && given < kMaxEntries; ++pass) {
        int n = 0;
        for (int k = 0; k < used; ++k)
            if (candidate(inUse[k], pass))
                list[n++] = inUse[k];
        std::sort(list.begin(), list.begin() + n, before);
        for (int k = 0; k < n && given < kMaxEntries; ++k)
            field(en[list[k]]) = ++given;
        if (passes == 0)
            break;
    }
    const int last = given + 1;
    for (auto& e : en)
        if ((e.idNome != 0 && field(e) == 0) || e.flDSQ)
            field(e) = last;
}

void TDM_gara::OrderByLapsTime() {
    assignPositions(okLapsTime);
}
void TDM_gara::OrderByBestLap() {
    assignPositions(okBestLap);
}
void TDM_gara::OrderByAverage() {
    assignPositions(okAverage);
}
void TDM_gara::AssignRunningOrder() {
    assignPositions(okRunning);
}

void TDM_gara::UpdateStandings() {
    auto& g = r_.gara;
    if (g.has(hoOrderByBestLap))
        OrderByBestLap();
    else if (g.has(hoOrderByAverage))
        OrderByAverage();
    else
        OrderByLapsTime();
    AssignRunningOrder();
    for (auto& e : g.entries)
        e.prevPosition = e.position;
}

int32_t TDM_gara::NextFreePosition() const {
    int32_t highest = 0;
    for (const auto& e : r_.gara.entries)
        highest = std::max(highest, e.position);
    return highest + 1;
}

int TDM_gara::CompareLapTimes(double a, double b) {
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    return 0;
}

void TDM_gara::AddBestLap(int slot, double lap) {
    if (slot < 0 || slot >= kMaxEntries)
        return;
    auto& g = r_.gara;
    auto& e = g.entries[slot];
    if (lap == 0 || e.laps < 1)
        return;
    auto& best = e.bestLaps;
    int used = 0;
    while (used < kBestLapsKept && best[used] != 0)
        ++used;
    if (used < kBestLapsKept) {
        best[used++] = lap;
    } else if (lap < best[kBestLapsKept - 1]) {
        best[kBestLapsKept - 1] = lap;
    }
    std::sort(best.begin(), best.begin() + used,
              [](double a, double b) { return CompareLapTimes(a, b) < 0; });

    const int n = std::min(g.nMedia, kBestLapsKept);
    if (n > 0) {
        double sum = 0;
        int count = 0;
        for (int i = 0; i < n; ++i)
            if (best[i] != 0) {
                sum += best[i];
                ++count;
            }
        if (sum > 0 && count > 0)
            e.bestAverage = sum / count;
        // Missing laps count an hour each, so an entry short of N laps ranks behind.
        for (int i = count; i < n; ++i)
            if (e.bestAverage != 0)
                e.bestAverage += kOneHour;
    }
    if (lap < e.bestLap || e.bestLap == 0) {
        e.bestLap = lap;
        e.bestLapNo = e.laps;
        if (lap < g.raceBestLap || g.raceBestLap == 0) {
            g.raceBestLap = lap;
            g.raceBestLapSlot = slot;
        }
    }
}

// The total laps and time of every slot, taken once for a pass over all of them.
struct TDM_gara::Totals {
    std::array<int32_t, kMaxEntries> laps;
    std::array<double, kMaxEntries> time;
    // The slot at each position, the lowest slot of a shared position; -1 for none.
    std::array<int, kMaxEntries> byPos;

    explicit Totals(const TDM_gara& m) {
        byPos.fill(-1);
        const auto& en = m.r_.gara.entries;
        for (int i = kMaxEntries - 1; i >= 0; --i) {
            // EntryTotalLaps and EntryTotalTime without their range checks.
            const auto& e = en[i];
            laps[i] = std::max(e.laps + e.lapCorrection, 0);
            const double t =
                e.totalTime + (e.timeCorrectionMs != 0 ? MsToDays(e.timeCorrectionMs) : 0.0);
            time[i] = t < 0 ? 0 : t;
            const int p = e.position;
            if (p >= 1 && p <= kMaxEntries)
                byPos[p - 1] = i;
        }
    }
    int at(int position) const {
        return (position >= 1 && position <= kMaxEntries) ? byPos[position - 1] : -1;
    }
};

double TDM_gara::gapRule(int e, int r, const Totals& t) const {
    const auto& g = r_.gara;
    const auto& E = g.entries[e];
    const auto& R = g.entries[r];
    if (g.has(hoOrderByBestLap))
        return (E.bestLap == 0 || R.bestLap == 0) ? 0 : E.bestLap - R.bestLap;
    if (g.has(hoOrderByAverage))
        return (E.bestAverage == 0 || R.bestAverage == 0) ? 0 : E.bestAverage - R.bestAverage;
    const int32_t le = t.laps[e], lr = t.laps[r];
    if (le == lr)
        return t.time[e] - t.time[r];
    return double(lr - le);
}

void TDM_gara::updateGapsIndexed(int slot, bool propagate, const Totals& t) {
    auto& g = r_.gara;
    auto& e = g.entries[slot];
    const int leader = t.at(1);
    if (leader >= 0 && g.entries[leader].laps > 0) {
        g.entries[leader].gapLeader = 0;
        if (slot != leader)
            e.gapLeader = gapRule(slot, leader, t);
    }
    if (e.position == 1) {
        e.gapPrev = 0;
    } else {
        const int ahead = t.at(e.position - 1);
        if (ahead >= 0 && t.laps[slot] > 0 && t.laps[ahead] > 0) {
            e.gapPrev = gapRule(slot, ahead, t);
            if (propagate)
                g.entries[ahead].gapNext = e.gapPrev;
        }
    }
}

void TDM_gara::UpdateGaps(int slot, bool propagate) {
    if (slot < 0 || slot >= kMaxEntries)
        return;
    updateGapsIndexed(slot, propagate, Totals(*this));
}

void TDM_gara::UpdateAllGaps(int changedSlot) {
    const Totals t(*this);
    auto& en = r_.gara.entries;
    const int leader = t.at(1);
    const bool led = leader >= 0 && en[leader].laps > 0;
    for (int i = 0; i < kMaxEntries; ++i) {
        // A slot without a position (a free one, mostly) has no gap to the one ahead: only the
        // gap to the leader is set.
        if (en[i].position != 0)
            updateGapsIndexed(i, i == changedSlot, t);
        else if (led && i != leader)
            en[i].gapLeader = gapRule(i, leader, t);
    }
    if (led)
        en[leader].gapLeader = 0;
}

void TDM_gara::MarkOverdueEntries() {
    const uint32_t now = kvl::TickCount();
    for (auto& e : r_.gara.entries) {
        const double ref = e.bestLap != 0 ? e.bestLap : e.lastLap;
        const double since = MsToDays(kvl::TickDiff(now, e.lastTick));
        if (since > 1.5 * ref && e.laps > 0 && !e.overdue && !e.finished) {
            e.cut = false;
            e.overdue = true;
        }
    }
}

int TDM_gara::NextChangedEntry() {
    for (int i = 0; i < kMaxEntries; ++i) {
        auto& e = r_.gara.entries[i];
        if (e.overdue && e.position != e.prevPosition) {
            e.prevPosition = e.position;
            return i;
        }
    }
    return -1;
}

void TDM_gara::CheckDoubleLap(int slot) {
    if (slot < 0 || slot >= kMaxEntries)
        return;
    auto& e = r_.gara.entries[slot];
    if (e.laps < 2 || e.bestLap == 0)
        return;
    const double low = e.bestLap - e.bestLap * 4 / 100;
    const double high = e.bestLap + e.bestLap * 10 / 100;
    const double n = std::nearbyint(e.lastLap / e.bestLap); // halves to the even number
    if (n < 2 || n > 5)
        return;
    const double perLap = e.lastLap / n;
    if (low <= perLap && perLap <= high) {
        e.doubleLapMark = true;
        LogDoubleLap(slot, int(n), float(perLap), float(high), float(low));
    }
}

void TDM_gara::LogDoubleLap(int slot, int multiple, float perLap, float high, float low) {
    if (!dataB_ || !dataB_->abLogRx || slot < 0 || slot >= kMaxEntries)
        return;
    const auto& e = r_.gara.entries[slot];
    const auto t = [](double v) { return TimeToText(v, 0, false, TimeTextVariant::Timing); };
    const QDateTime when = dataB_->now();
    const QString line =
        QStringLiteral("(%1) %2 %3, da: %4 a: %5  calcolo: %6  ultimo: %7  persi: %8")
            .arg(when.time().toString(QStringLiteral("hh:mm:ss.zzz")))
            .arg(e.idNome)
            .arg(e.nome, t(low), t(high), t(perLap), t(e.lastLap))
            .arg(multiple);
    const QString name =
        QStringLiteral("doppi_%1.txt").arg(when.date().toString(QStringLiteral("ddMMyyyy")));
    // Only a lap that is stored is worth a line.
    Announce([path = QDir(dataB_->logFolder()).filePath(name), line] {
        QFile f(path);
        if (f.open(QIODevice::Append | QIODevice::Text)) {
            f.write(line.toUtf8());
            f.write("\n");
        }
    });
}

} // namespace kvltime
