/*
 * Builds a synthetic stage race in two steps. WriteEvent stores heats and competitors and returns
 * their ids; Plan computes from that Event, without touching the database, the passings in time
 * order, which a caller can hand one by one to Insert. Nothing is random, so the same Event gives
 * the same plan.
 */
#include "StageKit.h"

#include "Common/db/Script.h"
#include "Common/util/RaceCodes.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace kvlmanager::stagekit {

using kvl::Exec;
using kvl::Value;

qint64 UsAt(int h, int m, int s, int us) {
    const qint64 day =
        QDateTime(QDate(2026, 12, 18), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    // Midnight UTC in milliseconds plus the time of day, then scaled to microseconds; 08:00:00
    // adds 28800000 ms.
    return (day + ((h * 60 + m) * 60 + s) * 1000LL) * 1000 + us;
}

// Lap and prog are stored as 0, and hits and strength are fixed values, the same for every
// passing.
QString Insert(const QSqlDatabase& db, const Passing& p) {
    const QString idx = Value(db, "SELECT CURRENT_GUID()").toString();
    Exec(db,
         "INSERT INTO posto (idx, prog, idBatt, idNome, transp, tipo, settore, giro, usRx, manu, "
         "toSend, hits, strength) VALUES (:idx, 0, :b, :n, :t, :tipo, :s, 0, :u, :m, 1, 12, 80)",
         {{"idx", idx},
          {"b", p.idBatt},
          {"n", p.idNome},
          {"t", p.transp},
          {"tipo", p.tipo},
          {"s", p.settore},
          {"u", p.usRx},
          {"m", p.manu}});
    return idx;
}

QString StageHeat(const QSqlDatabase& db, const QString& descriz, const QString& oraInizio) {
    const QString id = Value(db, "SELECT CURRENT_GUID()").toString();
    // An empty start time is bound as NULL, not as empty text.
    Exec(db, "INSERT INTO batt (idBatt, descriz, tipoG, oraInizio) VALUES (:id, :d, 4, :o)",
         {{"id", id}, {"d", descriz}, {"o", oraInizio.isEmpty() ? QVariant() : oraInizio}});
    return id;
}

int Competitor(const QSqlDatabase& db, const QString& cognome, const QString& nome,
               const QString& numGara, int transp) {
    Exec(db, "INSERT INTO nomi (cognome, nome, numGara, classe) VALUES (:c, :n, :g, 'A')",
         {{"c", cognome}, {"n", nome}, {"g", numGara}});
    const int id = int(kvl::LastIdentity(db));
    // A transponder of 0 or less means none: the competitor is stored without a linkTransp row.
    if (transp > 0)
        Exec(db, "INSERT INTO linkTransp (idNome, prog, transp) VALUES (:n, 1, :t)",
             {{"n", id}, {"t", transp}});
    return id;
}

Event WriteEvent(const QSqlDatabase& db, int competitors, int stages, int sectors) {
    Event e;
    e.sectors = sectors;
    kvl::Transaction tx(db);
    // Start hours wrap after 24 stages: stage 24 starts at 23:00 and stage 25 at 00:00 of the same
    // day.
    for (int k = 0; k < stages; ++k)
        e.stages << StageHeat(
            db, QStringLiteral("Stage %1").arg(k + 1, 2, 10, QLatin1Char('0')),
            QStringLiteral("2026-12-18T%1:00:00.000").arg(k % 24, 2, 10, QLatin1Char('0')));
    e.summary = StageHeat(db, QStringLiteral("result"));
    for (int c = 0; c < competitors; ++c) {
        // The competitors and transponders lists stay parallel, because Plan reads both with one
        // index.
        const int transp = 1001 + c;
        e.competitors << Competitor(db, QStringLiteral("Driver%1").arg(c + 1),
                                    QStringLiteral("N%1").arg(c + 1),
                                    QStringLiteral("%1").arg(c + 1, 4), transp);
        e.transponders << transp;
    }
    tx.commit();
    return e;
}

QList<Passing> Plan(const Event& e) {
    QList<Passing> all;
    // Start of the current sector's block; it runs on across sectors and stages and is not tied to
    // the oraInizio of the heats.
    qint64 clock = UsAt(8, 0, 0);
    const qint64 second = 1000000;
    for (int k = 0; k < e.stages.size(); ++k) {
        const QString& stage = e.stages[k];
        for (int s = 1; s <= e.sectors; ++s) {
            for (int c = 0; c < e.competitors.size(); ++c) {
                // Competitors start 10 seconds apart.
                const qint64 start = clock + c * 10 * second;
                // Between 180 and 239 whole seconds plus 0 to 999 ms. For c = 1, s = 1, k = 0 that
                // is 180 + 20 seconds and 137 ms, so 200.137 seconds.
                const qint64 run = (180 + (c * 7 + s * 13 + k * 29) % 60) * second +
                                   (c * 137 + k * 71) % 1000 * 1000;
                // One Passing is changed and appended three times; the list keeps copies, so the
                // earlier entries stay as they were.
                Passing p{stage, e.competitors[c], e.transponders[c], kvl::ltStart, s, start};
                all << p;
                p.tipo = kvl::ltIntermediate;
                p.usRx = start + run / 2;
                all << p;
                p.tipo = kvl::ltFinish;
                p.usRx = start + run;
                all << p;
            }
            // The last start is 10 seconds short of the competitors' share and a run takes under
            // 240 seconds, so the 300 added here keep sectors from overlapping. With 3 competitors
            // the next block begins 330 seconds later.
            clock += (qint64(e.competitors.size()) * 10 + 300) * second;
        }
    }
    // Later competitors start before earlier ones finish, so the generated order is not time
    // order. The stable sort leaves passings with equal times in the order they were generated.
    std::stable_sort(all.begin(), all.end(),
                     [](const Passing& a, const Passing& b) { return a.usRx < b.usRx; });
    return all;
}

} // namespace kvlmanager::stagekit
