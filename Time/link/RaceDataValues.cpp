/*
 * Turns the live race state into the plain value structs from which the message texts are built: a
 * header, a status block and one record per slot. Most fields are copied as they stand, while the
 * laps left, the corrected totals and the did-not code are worked out on the way. The functions
 * only read the state passed to them and keep nothing between calls, so each result is a snapshot
 * of that moment.
 */
#include "RaceDataValues.h"

#include "Common/util/TimeConv.h"

#include <algorithm>

namespace kvltime {

RaceHeaderValues RaceHeaderOf(const type_gara& g, uint32_t nowTick, bool elapsedFromFirstStart) {
    RaceHeaderValues h;
    h.idbatt = g.idBatt;
    h.descriz = g.descriz;
    h.gdurata = g.gDurata;
    h.tkdurata = g.tDurata;
    h.tktempo = g.tkTempo;
    h.tkresta = RaceClockRestaMs(g, nowTick, elapsedFromFirstStart);
    h.laps = g.laps;
    // With gDurata 20 and 5 laps done, 15 are left. Once lapsOnTime is above 0 the count restarts
    // from that lap: with lapsOnTime 18 and laps 19 it gives 20 - (19 - 18) = 19. Without a
    // gDurata the field keeps its default.
    if (g.gDurata > 0)
        h.lapsresta = g.lapsOnTime > 0 ? g.gDurata - (g.laps - g.lapsOnTime) : g.gDurata - g.laps;
    h.restaWup = g.warmupOn ? g.restaWup : 0;
    return h;
}

RaceStatusValues RaceStatusOf(const RaceRecords& r) {
    const type_gara& g = r.gara;
    RaceStatusValues s;
    s.incorso = g.inCorso;
    s.inattesa = g.inAttesa;
    s.lapsontime = g.lapsOnTime;
    s.finegara = g.fineGara;
    s.nomeprima1 = g.nomePrima1;
    s.nomeprima2 = g.nomePrima2;
    s.tipog = g.tipoG;
    s.gruppo = g.gruppo;
    s.stato = g.currentFlag;
    s.wetrace = r.wetRace;
    return s;
}

DriverValues DriverOf(const type_gara& g, int i, bool changed, double tf) {
    const type_pilota& e = g.entries[i];
    DriverValues d;
    d.drv = i;
    d.id = e.idNome;
    d.na = e.nome;
    d.nk = e.nick;
    d.fi = e.finished;
    d.ch = changed;
    d.sl = e.overdue;
    d.gh = e.flNoTempi;
    d.ps = e.position;
    // The correction may be negative, so the total is held at 0: 2 laps with a correction of -3
    // give 0, not -1.
    d.gt = std::max(0, e.laps + e.lapCorrection);
    d.gtInv = e.lapsInv;
    d.nm = e.bestLapNo;
    d.ng = e.numGara;
    // totalTime is a day fraction, so the correction in milliseconds is converted before the two
    // are added.
    d.tt = std::max(0.0, e.totalTime + kvl::MsToDays(e.timeCorrectionMs));
    d.tm = e.bestLap;
    d.tmInv = e.bestLapInv;
    d.m2 = e.bestLaps[1];
    d.tf = tf;
    d.tl = e.lastLap;
    d.tlInv = e.lastLapInv;
    d.ts = e.startLapTime;
    d.tg = e.gapLeader;
    d.tr = e.gapPrev;
    d.vl = e.topSpeed;
    d.nv = e.topSpeedLap;
    d.classe = e.classe;
    d.categ = e.categ;
    d.naz = e.naz;
    d.mezzo = e.mezzo;
    d.gruppo = e.gruppo;
    d.team = e.team;
    d.club = e.club;
    d.bp1 = e.bestPrev1;
    d.bp2 = e.bestPrev2;
    d.tr1 = e.transp[0];
    d.tr2 = e.transp[1];
    d.pit = e.pitState;
    d.usr1 = e.user1;
    d.usr2 = e.user2;
    // Stays at its default while the entry is still racing; dns wins over dnf when both are set.
    if (e.finished || g.fineGara)
        d.dnx = e.dns ? 1 : e.dnf ? 2 : 0;
    // Sector and trap values only mean something while the race runs; sector 1 and speed 1 of
    // the lap just closed stay on show until the new lap has its own.
    if (g.inCorso) {
        d.interm = {e.sector1 != 0 ? e.sector1 : e.sector1Prev, e.sector2, e.sector3, e.sector4};
        d.speed = {e.speed1 != 0 ? e.speed1 : e.speed1Prev, e.speed2};
    }
    return d;
}

} // namespace kvltime
