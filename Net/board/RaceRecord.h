#pragma once

// The board's own picture of the live race: the race header (RACE_DATAJS) and the 500 driver
// slots (NEW_LAPJS) numbered by the slot number "drv" the timing program sends. Decoded and read
// on the main thread only, while the link's thread waits for the hand-over to return.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace kvlnet {

constexpr int SlotCount = 500;
constexpr int StatoWarmup = 20; // the LapKind of the warm-up

struct type_pilota {
    qint32 id = 0; // 0 = not in use; below 0 = a transponder that matches no competitor
    QString ng;
    qint32 gt = 0, gtInv = 0;
    qint32 ps = 0; // 0 = no position
    bool fi = false, sl = false, gh = false, ch = false;
    qint16 pit = 0; // 1 entering the pit lane, 2 leaving it
    double tt = 0, ts = 0, tl = 0, tlInv = 0, tm = 0;
    qint32 nm = 0;
    double tg = 0, tr = 0;
    double t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    float s1 = 0, s2 = 0, vl = 0;
    QString na, nk, team, classe, categ, usr1, usr2, naz, gruppo, mezzo, club;
    quint32 LapTick = 0;
    qint64 DotLapMs = 0; // the best lap that paces the track page's dot, from its lap message
    qint32 PrevPosition = 0;
    qint32 PositionDelta = 0; // negative = places gained

    // Written by the pit page and the driver times.
    qint32 PitOrder = 0;
    double PitIn = 0, PitOut = 0, PitTime = 0;
    qint32 PitCount = 0;
    double StintTime = 0, StintTotal = 0;
    qint32 StintP = 0, StintS = 0;
    QByteArray picture; // the slot's picture buffer

    bool inUse() const { return id != 0; }
};

struct type_gara {
    qint32 stato = 0;
    QString descriz, gruppo;
    qint32 incorso = 0;
    qint64 tkresta = 0;
    qint32 lapsresta = 0, gdurata = 0;
    qint64 tkdurata = 0;
    qint32 lapsontime = 0, tipog = 0, restaWup = 0;
    QString nomeprima1, nomeprima2;
    bool wetrace = false;
    qint32 LeaderDotSlot = 0;

    std::array<type_pilota, SlotCount> piloti;
};

// What the decoding tells the pages about a slot (the track page's dots).
struct DriverHooks {
    std::function<void(int slot)> resetDot;                  // the slot's lap caused the message
    std::function<void(int slot)> hideDot;                   // any other slot of the message
    std::function<void(const QString& message)> decodeError; // logged with code 105
};

// The one race record of the program, allocated once (the slots never move).
std::unique_ptr<type_gara> NewRaceRecord();

// RACE_DATAJS: copies the keys present into the header. False when the body is no JSON object
// with "racedata"; a value of the wrong kind stops there (what was copied stays).
bool DecodeRaceData(type_gara& g, const QString& body);

// Clears `id` in every slot, as each NEW_LAPJS begins.
void ClearDriverIds(type_gara& g);

// NEW_LAPJS: each driver element into its slot. An element that cannot be read (no "drv", an
// empty "interm" or "speed", a value of the wrong kind) is reported through decodeError and
// skipped whole; the elements after it still apply. False when the body is no JSON object.
bool DecodeDrivers(type_gara& g, const QString& body, const DriverHooks& hooks = {},
                   const std::function<quint32()>& tick = {});

// Takes the slots flagged `gh` out of the order and closes the gaps behind them. Only slots in
// use that hold a position take part: a ghost without a position has nothing to close.
void FixPositions(type_gara& g);

// STATE_CHANGE's body: the value of "stato", 0 when there is none or it is no number.
int ReadStateChange(const QString& body);
// Race armed (1): the slot fields a new race starts from.
void ResetForArmedRace(type_gara& g);
// Race stopped (3): pit orders and picture buffers cleared.
void ResetForStoppedRace(type_gara& g);

} // namespace kvlnet
