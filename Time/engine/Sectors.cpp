// Sector times, speed traps, pit-lane speed zones and the yellow line. Sector and trap values of
// the lap in progress wait in interm / veloci under the empty GUID until the entry's next lap row
// takes them.

#include "TDM_gara.h"

#include "TDataB.h"

#include "Common/util/TimeConv.h"

namespace kvltime {

using namespace kvl;

namespace {

const QString kOpenLap = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// An intermediate loop read again this soon after the previous timing point is a double reading.
constexpr int64_t kSectorMinMs = 3000;
// The two loops of a speed trap are passed within this time, or the measurement starts over.
constexpr int64_t kTrapWindowMs = 3000;
constexpr int64_t kPitZoneWindowMs = 6000;

// km/h over `metres` covered in `ms`.
double Speed(float metres, int64_t ms) {
    return double(metres) / (double(ms) / 1000.0) * 3.6;
}

// The entry of a sector, trap or zone passing: only in a loaded race that is armed, running or
// finished; -1 otherwise.
int EntryOfTimedPassing(TDM_gara& m, const TDatiDecoder& p) {
    const type_gara& g = m.gara();
    if (g.idBatt.isEmpty() || !(g.inCorso || g.inAttesa || g.fineGara))
        return -1;
    const int slot = m.FindEntryByTransponder(p.transp);
    return slot >= 0 && slot < kMaxEntries ? slot : -1;
}

} // namespace

bool TDM_gara::UpdateOpenRow(const char* statement, const char* table, const char* column,
                             int transponder, int kind, const QVariant& value, bool newLap,
                             bool* ok) {
    *ok = !newLap || run(statement,
                         QStringLiteral("DELETE FROM %1 WHERE transp = :transp AND idGiro = "
                                        ":open AND tipo < 10")
                             .arg(QLatin1String(table)),
                         {{":transp", transponder}, {":open", kOpenLap}});
    if (!*ok)
        return false;
    QSqlQuery* q = run(statement,
                       QStringLiteral("UPDATE %1 SET %2 = :value, idPass = :idPass WHERE transp "
                                      "= :transp AND tipo = :tipo AND idGiro = :open")
                           .arg(QLatin1String(table), QLatin1String(column)),
                       {{":value", value},
                        {":idPass", lastPassingIdx},
                        {":transp", transponder},
                        {":tipo", kind},
                        {":open", kOpenLap}});
    *ok = q != nullptr;
    return q && q->numRowsAffected() > 0;
}

bool TDM_gara::mayHaveOpenRows() {
    const TSetup& set = r_.setup;
    if (set.sectorCount > 0 || r_.gara.tipoG == htPursuit)
        return true;
    for (int f : {lfIntermediate1, lfIntermediate2, lfIntermediate3, lfSpeedTrap1, lfSpeedTrap2})
        if (!set.ant[f].isEmpty())
            return true;
    for (int i = 0; i < kPitZones; ++i)
        if (!set.ant[lfSpeedTrapPit1 + i].isEmpty())
            return true;
    // Rows left open before the loops were unassigned (or before a restart) still join a lap.
    if (openRowsLeft_ < 0) {
        bool row = false;
        QSqlQuery* q =
            run("S_modIdAltri",
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM interm WHERE idGiro = :open) OR "
                               "EXISTS (SELECT 1 FROM veloci WHERE idGiro = :open2)"),
                {{":open", kOpenLap}, {":open2", kOpenLap}}, &row);
        if (!q)
            return true;
        openRowsLeft_ = row && q->value(0).toBool() ? 1 : 0;
        q->finish();
    }
    return openRowsLeft_ != 0;
}

int TDM_gara::ProcessIntermediate(const TDatiDecoder& p, int k) {
    const int slot = k >= 1 && k <= 4 ? EntryOfTimedPassing(*this, p) : -1;
    if (slot < 0)
        return -1;
    type_pilota& e = r_.gara.entries[slot];
    const int64_t us = int64_t(p.usRx);
    const bool closesLap = k == r_.setup.sectorCount; // the last sector ends on the line

    if (!closesLap && (e.sectorRefUs == 0 || UsToMs(e.sectorRefUs, us) < kSectorMinMs))
        return -1;

    bool taken = false;
    double t = 0;
    if (k == 1) {
        e.sector2 = e.sector3 = e.sector4 = 0;
        if (e.sectorRefUs != 0) {
            t = MsToDays(UsToMs(e.sectorRefUs, us));
            taken = true;
        }
    } else if (closesLap) {
        if (e.lastCrossUs != 0) {
            double before = e.sector1;
            if (k >= 3)
                before += e.sector2;
            if (k >= 4)
                before += e.sector3;
            t = MsToDays(UsToMs(e.lastCrossUs, us)) - before;
            taken = true;
        }
    } else {
        t = MsToDays(UsToMs(e.sectorRefUs, us));
        taken = true;
    }
    if (t < 0)
        t = 0;
    if (taken) {
        double* sectors[] = {&e.sector1, &e.sector2, &e.sector3, &e.sector4};
        *sectors[k - 1] = t;
    }
    e.sectorRefUs = closesLap ? 0 : us;

    if (!taken)
        return -1;
    AddIntermediate(p.transp, k, t);
    return slot;
}

void TDM_gara::AddIntermediate(int transponder, int sector, double tempo) {
    script("S_addInterm", [&] {
        bool ok = true;
        return UpdateOpenRow("S_addInterm", "interm", "tempo", transponder, sector, tempo,
                             sector == 1, &ok) ||
               (ok && run("S_addInterm",
                          QStringLiteral("INSERT INTO interm (tipo, tempo, corrT, idGiro, "
                                         "idPass, transp) VALUES (:tipo, :tempo, 0, :open, "
                                         ":idPass, :transp)"),
                          {{":tipo", sector},
                           {":tempo", tempo},
                           {":open", kOpenLap},
                           {":idPass", lastPassingIdx},
                           {":transp", transponder}}));
    });
}

int TDM_gara::ProcessSpeedTrap(const TDatiDecoder& p, int trap) {
    const int slot = trap == 1 || trap == 2 ? EntryOfTimedPassing(*this, p) : -1;
    if (slot < 0)
        return -1;
    type_pilota& e = r_.gara.entries[slot];
    const int64_t us = int64_t(p.usRx);

    if (trap == 1)
        e.speed2 = 0; // a lap's speeds begin at trap 1
    int64_t& ref = trap == 1 ? e.trap1RefUs : e.trap2RefUs;
    const int64_t dt = UsToMs(ref, us);
    if (ref == 0 || dt >= kTrapWindowMs) {
        ref = us; // the first loop of the trap
        return -1;
    }
    const int64_t betweenUs = us - ref;
    ref = 0;
    if (dt <= 0)
        return -1;
    const float speed = float(Speed(r_.setup.stdista[trap - 1], dt));
    (trap == 1 ? e.speed1 : e.speed2) = speed;
    if (speed > e.topSpeed) {
        e.topSpeed = speed;
        e.topSpeedLap = e.laps + 1;
    }
    AddSpeed(slot, p.transp, trap, betweenUs, speed);
    return slot;
}

int TDM_gara::ProcessPitSpeed(const TDatiDecoder& p, int zone) {
    const int slot = zone >= 0 && zone < kPitZones ? EntryOfTimedPassing(*this, p) : -1;
    if (slot < 0)
        return -1;
    type_pilota& e = r_.gara.entries[slot];
    const int64_t us = int64_t(p.usRx);

    if (zone == 0)
        e.zoneSpeed.fill(0);
    int64_t& entry = e.zoneEntryUs[zone];
    const int64_t dt = UsToMs(entry, us);
    if (entry == 0 || dt >= kPitZoneWindowMs || e.zoneSpeed[zone] != 0) {
        entry = us;
        return -1;
    }
    const int64_t betweenUs = us - entry;
    entry = 0;
    if (dt <= 0)
        return -1;
    const float speed = float(Speed(r_.setup.stdista[2 + zone], dt));
    e.zoneSpeed[zone] = speed;
    if (speed > e.pitSpeedMax) {
        e.pitSpeedMax = speed;
        e.pitSpeedMaxLap = e.laps;
    }

    const TImpena& penalty = r_.impena[0];
    if (penalty.active && speed > float(r_.setup.maxSpeedBox2)) {
        // The correction carries the penalty's own laps and time, which the totals then take.
        const QString text = dataB_ ? dataB_->BuildPenaltyText(0, slot) : penalty.testo;
        AddPenalty(slot, p.transp, text, lkCorrection, penalty.giri, penalty.tempo);
    }
    AddSpeed(slot, p.transp, zone + 10, betweenUs, speed);
    return slot;
}

void TDM_gara::AddSpeed(int slot, int transponder, int kind, int64_t us, float speed) {
    // Pit-lane speeds belong to the row already written (the lap or the pit entry); before any
    // row of the entry they wait for the next one like the trap speeds.
    QString last = slot >= 0 && slot < kMaxEntries ? r_.gara.entries[slot].lastGiriIdx : QString();
    if (last.isEmpty())
        last = kOpenLap;
    script("S_addVelo", [&] {
        const auto insert = [&](const QString& idGiro) {
            return run("S_addVelo",
                       QStringLiteral("INSERT INTO veloci (tipo, vel, usRx, idGiro, idPass, "
                                      "transp) VALUES (:tipo, :vel, :usRx, :idGiro, :idPass, "
                                      ":transp)"),
                       {{":tipo", kind},
                        {":vel", double(speed)},
                        {":usRx", qint64(us)},
                        {":idGiro", idGiro},
                        {":idPass", lastPassingIdx},
                        {":transp", transponder}}) != nullptr;
        };
        if (kind >= 10)
            return insert(last);
        // Trap 1 begins a lap's speeds.
        bool ok = true;
        return UpdateOpenRow("S_addVelo", "veloci", "vel", transponder, kind, double(speed),
                             kind == 1, &ok) ||
               (ok && insert(kOpenLap));
    });
}

void TDM_gara::ProcessYellowLine(const TDatiDecoder& p) {
    type_gara& g = r_.gara;
    if (g.idBatt.isEmpty() || !g.inAttesa || g.inCorso || g.fineGara)
        return;
    const int slot = FindEntryByTransponder(p.transp);
    if (slot < 0 || slot >= kMaxEntries)
        return;
    type_pilota& e = g.entries[slot];
    ++e.yellowCount;
    if (e.yellowCount > g.yellowLapMax) {
        // This entry leads a new pass of the line: the order starts again.
        g.yellowLapMax = e.yellowCount;
        g.yellowOrder = 0;
    }
    ++g.yellowOrder;
    AddLapRow(slot, p.transp, {.invalid = true}, QString(), lkYellowLine, e.yellowCount, 0,
              int64_t(p.usRx));
}

} // namespace kvltime
