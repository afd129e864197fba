#pragma once

// The publisher's picture of the running race, as the timing program sends it on the timing link:
// the race record (RACE_DATAJS) and the 500 driver slots (NEW_LAPJS), numbered as the timing
// program numbers its own. The outputs read it between two messages; nothing here is thread-safe,
// so it is decoded and read on the main thread only.

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace kvlweb {

// The race record. Zero and empty until the first message.
struct TDatiGara {
    QString idbatt; // the heat's key (GUID text as sent)
    QString descriz;
    QString gruppo;
    qint32 gdurata = 0;   // laps of a heat on laps, 0 on time
    qint32 tkdurata = 0;  // ms of a heat on time, 0 on laps
    qint64 tkresta = 0;   // ms left (other heats: a running ms count, which outgrows 32 bits)
    qint32 lapsresta = 0; // laps left of a heat on laps
    qint32 laps = 0;      // laps of the leader
    bool incorso = false;
    bool inattesa = false;
    bool finegara = false;
    qint32 tktempo = 0; // race time, ms
    qint32 lapsontime = 0;
    qint32 stato = 0; // the flag as a LapKind (21..28), 0 before any flag
    qint32 tipog = 0; // HeatType
    bool wetrace = false;
};

// One driver slot. Times are day fractions as the timing program sends them. In use while id != 0.
struct s_piloti {
    qint32 id = 0;
    QString ng; // race number, as stored (may carry leading blanks)
    qint32 gt = 0;
    qint32 ps = 0; // position, 0 = not placed
    bool fi = false;
    qint32 tr1 = 0, tr2 = 0;
    qint32 posDelta = 0; // places gained at the last change of position
    double tt = 0, ts = 0, tl = 0, tm = 0;
    qint32 nm = 0;
    double tg = 0, tr = 0;
    double t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    float s1 = 0, s2 = 0;
    float vl = 0;
    qint32 nv = 0;
    qint32 pit = 0;
    QString na, nk, team, classe, categ, usr1, usr2, naz, gruppo, mezzo, club;
    bool gh = false; // hidden from the standings (the competitor's no-times flag)
    qint32 dnx = 0;

    bool inUse() const { return id != 0; }
};

class RaceModel {
public:
    static constexpr int SlotCount = 500;
    // The best lap before any is known: more than any lap, in days.
    static constexpr double NoBestLap = 10.0;

    RaceModel();

    TDatiGara gara;
    // Derived by ComputeBestLaps; they survive a heat change.
    double bestLap = 0;
    QString bestLapText;
    QString leaderText;
    double leaderMargin = 0; // the second driver's gap to the leader
    // `usanomi`: the display name is the name (true) or the nick (false).
    bool useNames = false;

    s_piloti& slot(int i) { return (*s_gara)[size_t(i)]; }
    const s_piloti& slot(int i) const { return (*s_gara)[size_t(i)]; }
    // The key of the heat the slots belong to; empty until the first message that names one.
    const QString& heatKey() const { return heatKey_; }

    // A RACE_DATAJS body: copies the keys present; a heat change clears the slots. False when the
    // body is not a JSON object with `racedata` (nothing changed then).
    bool DecodeRaceData(const QString& body);
    // A NEW_LAPJS body: the heat key, then the drivers (see the source for the rules). False when
    // the body could not be read to its end; what was applied before the fault stays.
    bool DecodeDrivers(const QString& body);
    // Frees every slot (id 0, not finished); the rest stays until overwritten.
    void ClearDrivers();
    // Takes the hidden slots out of the standings, closing up the places behind them.
    void FixPositions();
    // Best lap, its driver, the leader and his margin from the slots in use.
    void ComputeBestLaps();
    QString DisplayName(int index) const;

private:
    void changeHeat(const QString& key);

    // Allocated once: the slots never move while the outputs hold references to them.
    std::unique_ptr<std::array<s_piloti, SlotCount>> s_gara;
    QString heatKey_;
};

} // namespace kvlweb
