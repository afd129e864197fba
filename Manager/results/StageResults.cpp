/*
 * Turns the passings in posto into stage laps in giri, the laps into standings in gara, and the
 * standings into a grid. ProcessPassings groups unread passings, WalkGroup pairs each group's
 * finishes with starts, and S_aggGiri stores each pair as a lap; the heats returned can then go to
 * UpdateStageResults for ranking. BuildOverallResult adds up the laps of the stages into a summary
 * heat, whose gara rows FillResultsGrid needs before it can show anything. The database is the
 * state shared between these steps. A lap's giro is its sector number, and a runner without
 * competitor is keyed by the negative transponder number.
 */
#include "StageResults.h"

#include "Common/db/Script.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TextUtil.h"
#include "Common/util/TimeConv.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kvlmanager {

using kvl::Exec;
using kvl::Value;

namespace {

// A heat of type 4 other than the summary; `b` is the batt alias.
constexpr char kStage[] = "b.tipoG = 4 AND LOWER(IFNULL(b.descriz, '')) <> 'result'";
// Upper limit, itself excluded, for the time between a start and its finish: 24 * 60 * 60 * 1000.
constexpr qint64 kDayMs = 86400000;
constexpr qint64 kBatchMs = 50;

QString Stage() {
    return QLatin1String(kStage);
}

// Keeps the earlier run's time together with its start and its two passings: a walk reads the
// runs newest first, so the run written last is the one the lap ends with.
const kvl::Script S_aggGiri(QStringLiteral("S_aggGiri"), [](kvl::ScriptRun& s) {
    // Keeps the zero GUID unless a lap is inserted below, so the output tells a new lap from an
    // updated one.
    s.setOut("lastAdd", StageResults::ZeroGuid());
    // A lap is identified by heat, sector number and competitor, or by the transponder when there
    // is no competitor. Running the script again for the same run therefore updates its lap and
    // adds no second one.
    const QVariant found =
        s.value("SELECT idx FROM giri WHERE idBatt = :idBatt AND giro = :giro AND tipo = 0 AND "
                "((:idNome > 0 AND idNome = :idNome) OR (:idNome = 0 AND IFNULL(idNome, 0) = 0 AND "
                "transp = :transp)) LIMIT 1",
                s.inputs());
    QString idx;
    if (found.isNull()) {
        // The id is made before the insert because the two link rows and the output need it as
        // well.
        idx = s.value("SELECT CURRENT_GUID()").toString();
        QVariantMap v = s.inputs();
        v.insert("idx", idx);
        s.exec("INSERT INTO giri (idx, prog, usRx, idBatt, idNome, tipo, giro, tempo, I1, transp) "
               "VALUES (:idx, (SELECT IFNULL(MAX(prog), 0) + 1 FROM giri WHERE idBatt = :idBatt), "
               ":usRx, :idBatt, :idNome, 0, :giro, :tempo, :I1, :transp)",
               v);
        s.setOut("lastAdd", idx);
    } else {
        // The lap exists: its times are overwritten and it becomes valid again, while its id
        // stays, so whatever refers to it still finds it.
        idx = found.toString();
        QVariantMap v = s.inputs();
        v.insert("idx", idx);
        // The lap's own time correction stays part of its time.
        s.exec("UPDATE giri SET giro = :giro, tempo = :tempo + IFNULL(corrT, 0), I1 = :I1, "
               "usRx = :usRx, invalid = FALSE WHERE idx = :idx",
               v);
        // Counts how many of the lap's links already point to this finish and this start; the next
        // query counts all its links.
        const int same =
            s.value("SELECT COUNT(*) FROM linkPosto WHERE idGiro = :idx AND idPosto IN "
                    "(:finish, :start)",
                    v)
                .toInt();
        const int all = s.value("SELECT COUNT(*) FROM linkPosto WHERE idGiro = :idx", v).toInt();
        // The links are left alone just when they are exactly these two. With same = 2 and all = 3
        // there is a surplus link, so the set is deleted and written anew below.
        if (same == 2 && all == 2) {
            s.setOut("idx", idx);
            return;
        }
        s.exec("DELETE FROM linkPosto WHERE idGiro = :idx", v);
    }
    // Reached by new laps and by laps whose links were removed. The map is reused for the second
    // row, where insert replaces idPosto.
    QVariantMap link{{"idGiro", idx}, {"idPosto", s.in("finish")}};
    s.exec("INSERT INTO linkPosto (idGiro, idPosto) VALUES (:idGiro, :idPosto)", link);
    link.insert("idPosto", s.in("start"));
    s.exec("INSERT INTO linkPosto (idGiro, idPosto) VALUES (:idGiro, :idPosto)", link);
    s.setOut("idx", idx);
});

// Durations are in days, and the sign is dropped here; SignedTimeText puts it back for
// corrections.
QString TimeText(double days) {
    return kvl::TimeToText(std::fabs(days), 0, false);
}

QString SignedTimeText(double days) {
    return days < 0 ? QLatin1Char('-') + TimeText(days) : TimeText(days);
}

// Reads the mixed unit that RankStandings writes: 1 or more is a number of laps, below 1 a time as
// a fraction of a day. So 2 gives "Lp  2", while 60 / 86400 is shown as one minute.
QString GapText(double value) {
    if (value >= 1)
        return QString::asprintf("Lp %2d", int(std::lround(value)));
    return TimeText(value);
}

// The text goes into the markup as it is, so anything containing special characters has to be
// escaped before the call.
QString Struck(const QString& text, const char* align) {
    return QStringLiteral("<P align=\"%1\"><FONT color=\"clGray\"><S>%2</S></FONT></P>")
        .arg(QLatin1String(align), text);
}

} // namespace

// Subtracts before dividing, so rounding happens once: 2000100 - 1000900 = 999200 gives 999 ms,
// where cutting both times to milliseconds first would give 1000.
qint64 StageMs(qint64 finishUs, qint64 startUs) {
    return (finishUs - startUs) / 1000;
}

// Needs rows already sorted by laps descending, then time ascending; it numbers them in the order
// given and moves none. Both RankHeats and BuildOverallResult sort before calling it.
void RankStandings(QList<StageStanding>& rows) {
    int leaderLaps = 0;
    double leaderTime = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        StageStanding& r = rows[i];
        if (leaderLaps == 0)
            leaderLaps = r.giri;
        if (leaderTime == 0)
            leaderTime = r.tempo;
        r.posiz = int(i) + 1;
        if (i == 0) {
            r.gap = 0;
            r.primo = 0;
            continue;
        }
        // gap compares with the row above, primo with the leader; each is a time when the laps are
        // equal and a lap count otherwise. With 3 laps in 0.010, 3 laps in 0.012 and 2 laps, the
        // second row gets 0.002 twice and the third gets 1 twice.
        const StageStanding& prev = rows[i - 1];
        r.gap = r.giri == prev.giri ? r.tempo - prev.tempo : double(prev.giri - r.giri);
        r.primo = r.giri == leaderLaps ? r.tempo - leaderTime : double(leaderLaps - r.giri);
    }
}

bool StageGrid::stageOf(int column, QString* idBatt, int* sector) const {
    // Rejects the fixed columns and a grid without sectors, which also keeps the division below
    // from dividing by zero. The outputs stay untouched on false.
    if (column < kFixedColumns || maxSectors <= 0 || column >= columnCount())
        return false;
    // Each heat owns maxSectors neighbouring columns. With 3 sectors, the stage column at offset 4
    // is heat 4 / 3 = 1 and sector 4 % 3 + 1 = 2. FillResultsGrid lays the columns out by the same
    // rule.
    const int k = (column - kFixedColumns) / maxSectors;
    if (idBatt)
        *idBatt = stageHeats.value(k);
    if (sector)
        *sector = (column - kFixedColumns) % maxSectors + 1;
    return true;
}

// The order decides the order of the stage columns in the grid. The id comes last so that heats
// with equal start and name keep the same places on each call.
QStringList StageResults::StageHeats() const {
    QSqlQuery q = Exec(db_, QStringLiteral("SELECT b.idBatt FROM batt b WHERE %1 "
                                           "ORDER BY b.oraInizio, LOWER(b.descriz), b.idBatt")
                                .arg(Stage()));
    QStringList heats;
    while (q.next())
        heats << q.value(0).toString();
    return heats;
}

// The highest sector number seen in heats of type 4 that have standings, or 0 when there is none.
// It sets how many columns each stage gets.
int StageResults::MaxSectors() const {
    // Per heat through the index on (idBatt, settore): never a scan of every passing.
    return Value(db_, "SELECT IFNULL(MAX((SELECT MAX(p.settore) FROM posto p WHERE p.idBatt = "
                      "b.idBatt)), 0) FROM batt b WHERE b.tipoG = 4 AND EXISTS (SELECT 1 FROM "
                      "gara r WHERE r.idBatt = b.idBatt)")
        .toInt();
}

// ---------------------------------------------------------------------------------------------
// Passings step

QSet<QString> StageResults::ProcessPassings() {
    // Collects the heats for which a lap was stored. A heat whose passings were read without
    // forming a pair is not in it and needs no new ranking.
    QSet<QString> written;
    // Passings of a heat that is no stage (or is gone) are read and never paired.
    Exec(db_, QStringLiteral("UPDATE posto SET toSend = FALSE WHERE toSend = 1 AND NOT EXISTS "
                             "(SELECT 1 FROM batt b WHERE b.idBatt = posto.idBatt AND %1)")
                  .arg(Stage()));
    // One row per heat, competitor and sector; passings without competitor also per transponder,
    // so that no unassigned transponder waits for another's turn. Photocells and the keyboard
    // without competitor are never read.
    QSqlQuery groups = Exec(
        db_, QStringLiteral(
                 "SELECT p.idBatt, IFNULL(p.idNome, 0), p.settore, MAX(p.transp) FROM posto p "
                 "JOIN batt b ON b.idBatt = p.idBatt AND %1 WHERE p.toSend = 1 AND "
                 "IFNULL(p.invalid, 0) = 0 AND (p.idNome > 0 OR p.transp > 3) GROUP BY "
                 "p.idBatt, IFNULL(p.idNome, 0), p.settore, CASE WHEN p.idNome > 0 THEN 0 ELSE "
                 "p.transp END")
                 .arg(Stage()));
    struct Group {
        QString idBatt;
        int idNome, settore, transp;
    };
    // The groups are copied and the query is finished before the walks start, because WalkGroup
    // updates posto, the table this query reads.
    QList<Group> list;
    while (groups.next())
        list.append({groups.value(0).toString(), groups.value(1).toInt(), groups.value(2).toInt(),
                     groups.value(3).toInt()});
    groups.finish();
    // Groups are committed together for up to kBatchMs: an upload of hundreds of passings is not
    // hundreds of commits, and no other writer waits longer than that.
    std::optional<kvl::Transaction> batch;
    QElapsedTimer held;
    for (const Group& g : list) {
        // A batch is opened only when there is a group to walk, so a call without unread passings
        // opens none.
        if (!batch) {
            batch.emplace(db_);
            held.start();
        }
        // WalkGroup opens its own transaction inside the batch.
        WalkGroup(g.idBatt, g.idNome, g.settore, g.transp, written);
        // Checked after a group is done, so a group is never split between two batches and each
        // batch holds at least one.
        if (held.elapsed() >= kBatchMs) {
            batch->commit();
            batch.reset();
        }
    }
    // Commits the last groups, which did not use up the time limit.
    if (batch)
        batch->commit();
    return written;
}

// Rebuilds the laps of one heat, sector and runner from all their valid passings, not just the
// unread ones, so a new start can pair with a finish read earlier. It goes from newest to oldest:
// a finish is remembered until an older start closes it.
void StageResults::WalkGroup(const QString& idBatt, int idNome, int settore, int transp,
                             QSet<QString>& written) {
    struct Passing {
        QString idx;
        int idNome, transp, tipo;
        qint64 usRx;
    };
    QList<Passing> passings;
    {
        // For a competitor this also takes passings of the transponder that have no competitor
        // yet; for an unassigned group it takes the transponder's passings whoever owns them. A
        // code of 3 or lower is passed as -1, which switches the transponder branch off.
        QSqlQuery q =
            Exec(db_,
                 "SELECT idx, IFNULL(idNome, 0), IFNULL(transp, 0), tipo, IFNULL(usRx, 0) FROM "
                 "posto WHERE idBatt = :idBatt AND settore = :settore AND IFNULL(invalid, 0) = 0 "
                 "AND ((:idNome > 0 AND idNome = :idNome) OR (:transp > 0 AND transp = :transp "
                 "AND (IFNULL(idNome, 0) = 0 OR :idNome = 0))) ORDER BY usRx DESC, idx DESC",
                 {{"idBatt", idBatt},
                  {"settore", settore},
                  {"idNome", idNome},
                  {"transp", transp > 3 ? transp : -1}});
        while (q.next())
            passings.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(),
                             q.value(3).toInt(), q.value(4).toLongLong()});
    }
    // The group's laps and its read marks are written together.
    kvl::Transaction tx(db_);
    // F is the finish waiting for its start and M the intermediate time, both in microseconds with
    // 0 for none. A finish at 10:05:00, an intermediate at 10:03:00 and a start at 10:00:00 give a
    // stage of 300000 ms and an I1 of 180000 ms.
    qint64 F = 0, M = 0;
    QString finishKey;
    int finishNome = 0;
    for (const Passing& p : passings) {
        // A passing without a time of day or without a sector makes no lap.
        const bool usable = p.usRx > 0 && settore >= 1;
        // A finish replaces one still waiting, so of two finishes the one closer to the start
        // counts. A combined start/finish loop opens a pair just when none is open. With such
        // passings at 12:00, 11:00 and 10:00, 12:00 opens, 11:00 closes it as the start, and 10:00
        // opens the next pair.
        if (usable && (p.tipo == kvl::ltFinish || (p.tipo == kvl::ltStartFinish && F == 0))) {
            F = p.usRx;
            finishKey = p.idx;
            finishNome = p.idNome;
        } else if (usable && p.tipo == kvl::ltIntermediate) {
            // Passings come newest first, so of several intermediates the earliest one is kept.
            M = p.usRx;
        } else if (usable && (p.tipo == kvl::ltStart || p.tipo == kvl::ltStartFinish) &&
                   (F != 0 || M != 0)) {
            if (F != 0) {
                const qint64 stage = StageMs(F, p.usRx);
                // Cleared before the check, so a finish whose pair is rejected is used up as well
                // and cannot match a still older start.
                F = 0;
                // A pair a day or more apart is two passings of different days, not a stage.
                if (stage > 0 && stage < kDayMs) {
                    // Stays 0 when no intermediate was passed; the grid then leaves out the "I"
                    // part.
                    double I1 = 0;
                    if (M != 0) {
                        I1 = kvl::MsToDays(StageMs(M, p.usRx));
                        M = 0;
                    }
                    // The competitor is taken from the start passing, or from the finish when the
                    // start has none, so one assigned passing is enough to give the lap an owner.
                    // Codes up to 3 are stored as transponder 0, and the lap carries the time of
                    // its start.
                    S_aggGiri.run(db_, {{"idBatt", idBatt},
                                        {"idNome", p.idNome > 0 ? p.idNome : finishNome},
                                        {"giro", settore},
                                        {"tempo", kvl::MsToDays(stage)},
                                        {"I1", I1},
                                        {"transp", p.transp > 3 ? p.transp : 0},
                                        {"usRx", p.usRx},
                                        {"finish", finishKey},
                                        {"start", p.idx}});
                    written.insert(idBatt);
                }
            }
            finishNome = 0;
        }
        // Done for unusable and unpaired passings too, or their group would be walked on each
        // call. A lone finish is not lost by it: the query above ignores toSend and reads it again
        // once its start arrives.
        Exec(db_, "UPDATE posto SET toSend = FALSE WHERE idx = :idx", {{"idx", p.idx}});
    }
    tx.commit();
}

// ---------------------------------------------------------------------------------------------
// Ranking step

void StageResults::UpdateStageResults(const QSet<QString>* heats) {
    // A null `heats` means all stages, an empty set means none. Filtering the result of StageHeats
    // drops ids that are no stage, the summary heat included.
    QStringList list;
    for (const QString& h : StageHeats())
        if (!heats || heats->contains(h))
            list << h;
    if (list.isEmpty())
        return;
    RankHeats(list);
}

// Works in a fixed order: remove rows without laps, refresh the totals, hand out grid numbers,
// then rank. Ranking has to come last, since it sorts by the totals and breaks ties by the grid
// numbers. All heats share one transaction.
void StageResults::RankHeats(const QStringList& heats) {
    kvl::Transaction tx(db_);
    for (const QString& heat : heats) {
        const QVariantMap h{{"idBatt", heat}};
        // S_delOrfani
        Exec(db_,
             "DELETE FROM gara WHERE idBatt = :idBatt AND NOT EXISTS (SELECT 1 FROM giri g "
             "WHERE g.idBatt = gara.idBatt AND g.idNome = gara.idNome AND g.tipo = 0)",
             h);
        // Q_giri and S_gara: valid stage laps only (a correction row or an invalid lap is no
        // stage run); only the rows whose totals changed are written.
        QSqlQuery agg = Exec(
            db_,
            "SELECT a.idNome, a.giri, a.tempo, a.meglio, r.idNome IS NULL FROM (SELECT idNome, "
            "COUNT(CASE WHEN IFNULL(invalid, 0) = 0 AND tempo <> 0 THEN 1 END) AS giri, "
            "IFNULL(SUM(CASE WHEN IFNULL(invalid, 0) = 0 AND tempo <> 0 THEN tempo END), 0) AS "
            "tempo, IFNULL(MIN(CASE WHEN IFNULL(invalid, 0) = 0 AND tempo <> 0 THEN tempo END), 0) "
            "AS meglio FROM giri WHERE idBatt = :idBatt AND idNome > 0 AND tipo = 0 GROUP BY "
            "idNome) a LEFT JOIN gara r ON r.idBatt = :idBatt AND r.idNome = a.idNome WHERE "
            "r.idNome IS NULL OR r.giri IS NOT a.giri OR r.tempo IS NOT a.tempo OR r.meglio IS NOT "
            "a.meglio",
            h);
        // One competitor's new totals; `missing` says that gara has no row yet. Valid laps of
        // 0.002 and 0.003 plus an invalid one of 0.004 give giri 2, tempo 0.005 and meglio 0.002.
        struct Sum {
            int idNome, giri;
            double tempo, meglio;
            bool missing;
        };
        // Read to the end before anything is written, because the query joins gara, which the loop
        // below changes.
        QList<Sum> sums;
        while (agg.next())
            sums.append({agg.value(0).toInt(), agg.value(1).toInt(), agg.value(2).toDouble(),
                         agg.value(3).toDouble(), agg.value(4).toBool()});
        agg.finish();
        for (const Sum& s : sums) {
            const QVariantMap v{{"idBatt", heat},
                                {"idNome", s.idNome},
                                {"giri", s.giri},
                                {"tempo", s.tempo},
                                {"meglio", s.meglio}};
            // A new row starts with position 0, which no ranked row has, so the comparison further
            // down sees a difference and writes its real place.
            if (s.missing)
                Exec(db_,
                     "INSERT INTO gara (idBatt, idNome, posiz, giri, tempo, meglio, gap, primo) "
                     "VALUES (:idBatt, :idNome, 0, :giri, :tempo, :meglio, 0, 0)",
                     v);
            else
                Exec(db_,
                     "UPDATE gara SET giri = :giri, tempo = :tempo, meglio = :meglio WHERE idBatt "
                     "= :idBatt AND idNome = :idNome",
                     v);
        }
        // Competitors new to the heat get grid numbers after the highest one in use, in order of
        // id. If that is 4 and competitors 12 and 30 are new, they become 5 and 6; numbers already
        // given stay as they are.
        Exec(db_,
             "INSERT INTO linkBatt (idBatt, idNome, nPilota) SELECT r.idBatt, r.idNome, "
             "(SELECT IFNULL(MAX(nPilota), 0) FROM linkBatt WHERE idBatt = :idBatt) + "
             "ROW_NUMBER() OVER (ORDER BY r.idNome) FROM gara r WHERE r.idBatt = :idBatt AND "
             "NOT EXISTS (SELECT 1 FROM linkBatt l WHERE l.idBatt = r.idBatt AND l.idNome = "
             "r.idNome)",
             h);
        // Q_gareGap and Q_setGap; equal laps and time keep the grid order.
        QSqlQuery q = Exec(db_,
                           "SELECT r.idNome, r.giri, r.tempo, r.posiz, r.gap, r.primo FROM gara "
                           "r LEFT JOIN linkBatt l ON l.idBatt = r.idBatt AND l.idNome = "
                           "r.idNome WHERE r.idBatt = :idBatt ORDER BY r.giri DESC, r.tempo, "
                           "l.nPilota, r.idNome",
                           h);
        // Two parallel lists: `rows` receives the new ranking and `old` keeps what is stored. They
        // are compared by index, which works because RankStandings does not reorder.
        QList<StageStanding> rows;
        QList<StageStanding> old;
        while (q.next()) {
            StageStanding s;
            s.idNome = q.value(0).toInt();
            s.giri = q.value(1).toInt();
            s.tempo = q.value(2).toDouble();
            rows.append(s);
            StageStanding o = s;
            o.posiz = q.value(3).toInt();
            o.gap = q.value(4).toDouble();
            o.primo = q.value(5).toDouble();
            old.append(o);
        }
        q.finish();
        RankStandings(rows);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const StageStanding& r = rows[i];
            // Rows whose place and gaps did not change are not written again.
            if (r.posiz == old[i].posiz && r.gap == old[i].gap && r.primo == old[i].primo)
                continue;
            Exec(db_,
                 "UPDATE gara SET posiz = :posiz, gap = :gap, primo = :primo WHERE idBatt = "
                 ":idBatt AND idNome = :idNome",
                 {{"idBatt", heat},
                  {"idNome", r.idNome},
                  {"posiz", r.posiz},
                  {"gap", r.gap},
                  {"primo", r.primo}});
        }
    }
    tx.commit();
}

// ---------------------------------------------------------------------------------------------
// Overall classification

QList<StageResults::RaceEntry> StageResults::PilotiGare() const {
    // One pass over the competitor and transponder pairs of the stage race's passings, one over
    // the competitors with laps: no lookup per passing.
    QSet<int> withLaps;
    // Competitors are listed further down only if they have a lap in a heat of type 4.
    QSqlQuery l = Exec(db_, "SELECT DISTINCT g.idNome FROM batt b JOIN giri g ON g.idBatt = "
                            "b.idBatt WHERE b.tipoG = 4 AND g.idNome > 0");
    while (l.next())
        withLaps.insert(l.value(0).toInt());
    l.finish();
    QMap<int, int> competitors; // id -> its highest transponder
    QSet<int> unassigned;
    QSet<int> owned; // transponders of the competitors' passings
    QSqlQuery p = Exec(db_, "SELECT IFNULL(p.idNome, 0), IFNULL(p.transp, 0) FROM batt b JOIN "
                            "posto p ON p.idBatt = b.idBatt WHERE b.tipoG = 4 GROUP BY "
                            "IFNULL(p.idNome, 0), IFNULL(p.transp, 0)");
    // Copied so that the query is finished before the pairs are evaluated.
    QList<std::pair<int, int>> pairs;
    while (p.next())
        pairs.append({p.value(0).toInt(), p.value(1).toInt()});
    p.finish();
    for (const auto& [id, transp] : pairs) {
        if (id > 0 && withLaps.contains(id)) {
            // The default makes a competitor's first pair count as its own maximum. The pairs (7,
            // 120) and (7, 95) leave 120 for competitor 7.
            competitors[id] = std::max(competitors.value(id, transp), transp);
            owned.insert(transp);
        } else if (id == 0 && transp > 3) {
            // Passings without competitor count by transponder; codes up to 3 name no runner and
            // are skipped.
            unassigned.insert(transp);
        }
    }
    // Competitors come first by ascending id, then the free transponders. BuildOverallResult hands
    // out new grid numbers in this order.
    QList<RaceEntry> list;
    for (auto it = competitors.cbegin(); it != competitors.cend(); ++it)
        list.append({it.key(), it.value()});
    // A QSet has no defined order, so the transponders are sorted to give the same list on each
    // call. Those also seen with a listed competitor are left out below, so that a runner does not
    // appear twice.
    QList<int> transponders(unassigned.begin(), unassigned.end());
    std::sort(transponders.begin(), transponders.end());
    for (int t : transponders)
        if (!owned.contains(t))
            list.append({0, t});
    return list;
}

// Reads the laps of all stages at once, keyed by runner. The summary heat is excluded, so laps
// that CopyLaps put there are not counted a second time. Within a runner the laps are ordered by
// start time, and the grid relies on that when two laps fall into one cell.
QHash<int, QList<StageResults::StageLap>> StageResults::GiriPiloti() const {
    QSqlQuery q =
        Exec(db_, QStringLiteral(
                      "SELECT g.idx, g.idBatt, g.giro, g.tempo, g.I1, IFNULL(g.corrT, 0), "
                      "IFNULL(g.usRx, 0), IFNULL(g.invalid, 0), IFNULL(g.transp, 0), "
                      "IFNULL(g.idNome, 0) FROM batt b JOIN giri g ON g.idBatt = b.idBatt WHERE "
                      "%1 AND g.tipo = 0 ORDER BY g.usRx, g.prog")
                      .arg(Stage()));
    QHash<int, QList<StageLap>> laps;
    while (q.next()) {
        StageLap l;
        l.idx = q.value(0).toString();
        l.idBatt = q.value(1).toString();
        l.giro = q.value(2).toInt();
        l.tempo = q.value(3).toDouble();
        l.I1 = q.value(4).toDouble();
        l.corrT = q.value(5).toDouble();
        l.usRx = q.value(6).toLongLong();
        l.invalid = q.value(7).toBool();
        l.transp = q.value(8).toInt();
        const int idNome = q.value(9).toInt();
        // A lap without competitor goes under the negative transponder number, for instance -5120,
        // which cannot collide with a competitor id.
        laps[idNome > 0 ? idNome : -l.transp].append(l);
    }
    return laps;
}

// Sums the correction rows of one heat per runner, with the same keys as GiriPiloti so that both
// can be looked up together. If there are several notes, MAX keeps one.
QHash<int, StageResults::Totals> StageResults::CorrPiloti(const QString& heatId) const {
    QSqlQuery q = Exec(db_,
                       "SELECT CASE WHEN idNome > 0 THEN idNome ELSE -IFNULL(transp, 0) END, "
                       "IFNULL(SUM(giro), 0), IFNULL(SUM(tempo), 0), MAX(nota) FROM giri WHERE "
                       "idBatt = :h AND tipo = :tipo GROUP BY 1",
                       {{"h", heatId}, {"tipo", int(kvl::lkCorrection)}});
    QHash<int, Totals> totals;
    while (q.next())
        totals.insert(q.value(0).toInt(),
                      {q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toString()});
    return totals;
}

// S_giri: the competitor's own stage laps into the summary heat, each once. `have`: the
// competitor's laps of the summary heat by start (idx, invalid, tempo).
void StageResults::CopyLaps(const QString& heatId, int idNome, const QList<StageLap>& laps,
                            QMultiHash<qint64, std::pair<QString, std::pair<bool, double>>>& have) {
    int inserted = 0;
    for (const StageLap& l : laps) {
        // The start time identifies a lap in the summary heat. An equal start with the same time
        // and validity means the copy is up to date.
        const auto same = have.values(l.usRx);
        if (std::any_of(same.begin(), same.end(), [&](const auto& h) {
                return h.second.first == l.invalid && h.second.second == l.tempo;
            }))
            continue;
        // Same start but other values: the stage lap was changed since it was copied. Its copy is
        // updated in place, keeping its id, rather than added again.
        if (!same.isEmpty()) {
            const QString idx = same.first().first;
            Exec(db_, "UPDATE giri SET tempo = :t, invalid = :i WHERE idx = :idx",
                 {{"t", l.tempo}, {"i", l.invalid}, {"idx", idx}});
            // Keeps the map in step with the table, so that later laps of this call are compared
            // with the new values.
            have.remove(l.usRx);
            have.insert(l.usRx, {idx, {l.invalid, l.tempo}});
            continue;
        }
        const QString idx = Value(db_, "SELECT CURRENT_GUID()").toString();
        Exec(db_,
             "INSERT INTO giri (idx, prog, usRx, idBatt, idNome, tipo, giro, tempo, invalid, "
             "transp) VALUES (:idx, 0, :usRx, :h, :n, 0, :giro, :t, :i, :transp)",
             {{"idx", idx},
              {"usRx", l.usRx},
              {"h", heatId},
              {"n", idNome},
              {"giro", ++inserted},
              {"t", l.tempo},
              {"i", l.invalid},
              {"transp", l.transp}});
        // The new copy is remembered too; a second lap with the same start then finds it and is
        // not inserted again.
        have.insert(l.usRx, {idx, {l.invalid, l.tempo}});
    }
}

StageResults::Totals StageResults::CorrPilota(const QString& heatId, int idNome, int transp) const {
    // Competitor a's rows only; a row without competitor by its transponder.
    QSqlQuery q =
        Exec(db_,
             "SELECT IFNULL(SUM(giro), 0), IFNULL(SUM(tempo), 0), MAX(nota) FROM giri WHERE "
             "idBatt = :h AND tipo = :tipo AND idNome = :n AND (:n > 0 OR transp = :t)",
             {{"h", heatId}, {"tipo", int(kvl::lkCorrection)}, {"n", idNome}, {"t", transp}});
    Totals t;
    // An aggregate without GROUP BY gives one row even if nothing matches, so a runner without
    // corrections gets zeros and an empty note.
    if (q.next()) {
        t.giri = q.value(0).toInt();
        t.tempo = q.value(1).toDouble();
        t.nota = q.value(2).toString();
    }
    return t;
}

// Rebuilds the standings of the summary heat from the laps of all stages plus the corrections
// entered in the summary heat itself. The gara rows are made anew, while copied laps, corrections
// and grid numbers are kept.
void StageResults::BuildOverallResult(const QString& heatId) {
    // An unset heat id, empty or "0", does nothing.
    if (heatId.isEmpty() || heatId == QLatin1String("0"))
        return;
    // Covers the delete and the rebuild, so the standings are replaced as one unit.
    kvl::Transaction tx(db_);
    // Deleting first drops runners that PilotiGare no longer lists.
    Exec(db_, "DELETE FROM gara WHERE idBatt = :h", {{"h", heatId}});
    const QHash<int, QList<StageLap>> laps = GiriPiloti();
    const QHash<int, Totals> corrections = CorrPiloti(heatId);
    using Have = QMultiHash<qint64, std::pair<QString, std::pair<bool, double>>>;
    // The laps already copied, per competitor and by start time. Reading them once saves CopyLaps
    // a lookup for each lap.
    QHash<int, Have> copied;
    {
        QSqlQuery q = Exec(db_,
                           "SELECT idNome, idx, IFNULL(usRx, 0), IFNULL(invalid, 0), tempo FROM "
                           "giri WHERE idBatt = :h AND tipo = 0 AND idNome > 0",
                           {{"h", heatId}});
        while (q.next())
            copied[q.value(0).toInt()].insert(
                q.value(2).toLongLong(),
                {q.value(1).toString(), {q.value(3).toBool(), q.value(4).toDouble()}});
    }
    // Runners that already have a grid number keep it; the others continue from nPilota, the
    // highest in use.
    QSet<int> listed;
    {
        QSqlQuery q = Exec(db_, "SELECT idNome FROM linkBatt WHERE idBatt = :h", {{"h", heatId}});
        while (q.next())
            listed.insert(q.value(0).toInt());
    }
    int nPilota = Value(db_, "SELECT IFNULL(MAX(nPilota), 0) FROM linkBatt WHERE idBatt = :h",
                        {{"h", heatId}})
                      .toInt();
    QList<StageStanding> rows;
    for (const RaceEntry& e : PilotiGare()) {
        const QList<StageLap> mine = laps.value(e.key());
        // Runners known only by transponder are ranked, but their laps are not copied.
        if (e.idNome > 0)
            CopyLaps(heatId, e.idNome, mine, copied[e.idNome]);
        int count = 0;
        double sum = 0, best = 0;
        for (const StageLap& l : mine) {
            // The same rule as in RankHeats: invalid laps and laps without time count for nothing.
            // They have been copied above all the same.
            if (l.invalid || l.tempo == 0)
                continue;
            ++count;
            sum += l.tempo;
            // The first counted lap sets the best time, because a minimum taken against the
            // initial 0 would stay 0.
            best = count == 1 ? l.tempo : std::min(best, l.tempo);
        }
        const Totals corr = corrections.value(e.key());
        StageStanding s;
        // Holds the runner's key, so gara and linkBatt also contain negative ids for runners
        // without competitor.
        s.idNome = e.key();
        // Corrections may be negative: 5 laps with a correction of -1 are ranked as 4. The best
        // time below is not corrected.
        s.giri = count + corr.giri;
        s.tempo = sum + corr.tempo;
        // The position is a placeholder until the ranking at the end replaces it.
        Exec(db_,
             "INSERT INTO gara (idBatt, idNome, posiz, giri, tempo, meglio, gap, primo) VALUES "
             "(:h, :n, 100000, :giri, :tempo, :meglio, 0, 0)",
             {{"h", heatId},
              {"n", s.idNome},
              {"giri", s.giri},
              {"tempo", s.tempo},
              {"meglio", best}});
        // Adding the id to `listed` as well keeps a runner from getting two grid numbers.
        if (!listed.contains(s.idNome)) {
            Exec(db_, "INSERT INTO linkBatt (idBatt, idNome, nPilota) VALUES (:h, :n, :p)",
                 {{"h", heatId}, {"n", s.idNome}, {"p", ++nPilota}});
            listed.insert(s.idNome);
        }
        rows.append(s);
    }
    // Q_gara: the summary's rows ranked by the same rule as a stage, ties in grid order.
    QHash<int, int> order;
    {
        QSqlQuery q =
            Exec(db_, "SELECT idNome, nPilota FROM linkBatt WHERE idBatt = :h", {{"h", heatId}});
        while (q.next())
            order.insert(q.value(0).toInt(), q.value(1).toInt());
    }
    // More laps first, then less time, then the lower grid number, then the lower id. Grid numbers
    // are reread above so that those just handed out take part. RankStandings depends on this
    // order.
    std::stable_sort(rows.begin(), rows.end(), [&](const StageStanding& x, const StageStanding& y) {
        if (x.giri != y.giri)
            return x.giri > y.giri;
        if (x.tempo != y.tempo)
            return x.tempo < y.tempo;
        if (order.value(x.idNome) != order.value(y.idNome))
            return order.value(x.idNome) < order.value(y.idNome);
        return x.idNome < y.idNome;
    });
    RankStandings(rows);
    // Written without comparing, since each row was inserted in this call with placeholder values.
    for (const StageStanding& r : rows)
        Exec(db_,
             "UPDATE gara SET posiz = :posiz, gap = :gap, primo = :primo WHERE idBatt = :h AND "
             "idNome = :n",
             {{"h", heatId},
              {"n", r.idNome},
              {"posiz", r.posiz},
              {"gap", r.gap},
              {"primo", r.primo}});
    tx.commit();
}

// ---------------------------------------------------------------------------------------------
// Grid

std::optional<StageGrid> StageResults::FillResultsGrid(const QString& heatId, const QString& user1,
                                                       const QString& user2) {
    // One snapshot: the worker may write while the grid is read.
    kvl::Transaction tx(db_, kvl::Transaction::Read);
    // No standings means no grid at all, which a caller can tell from a grid without rows.
    if (Value(db_, "SELECT COUNT(*) FROM gara WHERE idBatt = :h", {{"h", heatId}}).toInt() == 0)
        return std::nullopt;
    StageGrid grid;
    grid.maxSectors = MaxSectors();
    grid.stageHeats = StageHeats();
    // Maps a heat to its place in stageHeats, which is also the place of its block of columns.
    QHash<QString, int> heatIndex;
    {
        QSqlQuery d = Exec(
            db_, QStringLiteral("SELECT b.idBatt, b.descriz FROM batt b WHERE %1").arg(Stage()));
        QHash<QString, QString> names;
        while (d.next())
            names.insert(d.value(0).toString(), d.value(1).toString());
        // The fixed headers come first, and the cells below are filled by the same numbers: 6 is
        // laps, 7 time and 12 the gap. Inserting a header shifts all of these and kFixedColumns
        // with them.
        grid.headers = QStringList{//% "n."
                                   qtTrId("gara.colN"), QString(), QString(),
                                   //% "Pos."
                                   qtTrId("gara.colPosiz"),
                                   //% "Num"
                                   qtTrId("gara.colNum"),
                                   //% "Name"
                                   qtTrId("gara.colNome"),
                                   //% "Laps"
                                   qtTrId("gara.colGiri"),
                                   //% "Time"
                                   qtTrId("gara.colTempo"),
                                   //% "Class"
                                   qtTrId("gara.colClasse"),
                                   //% "Categ."
                                   qtTrId("gara.colCateg"), user1, user2,
                                   //% "Gap 1° / r."
                                   qtTrId("gara.colGap")};
        for (int k = 0; k < grid.stageHeats.size(); ++k) {
            heatIndex.insert(grid.stageHeats[k], k);
            for (int s = 1; s <= grid.maxSectors; ++s)
                grid.headers << names.value(grid.stageHeats[k]) + QStringLiteral(" - S") +
                                    QString::number(s);
        }
    }
    const int stageColumns = int(grid.stageHeats.size()) * grid.maxSectors;
    // Gives the stage column counted from 0 after the fixed ones, the reverse of stageOf: heat 1
    // with 3 sectors each and sector 2 gives 1 * 3 + 2 - 1 = 4. It returns -1 for an unknown heat
    // or a sector out of range, and callers skip those.
    const auto column = [&](const QString& idBatt, int sector) {
        const auto it = heatIndex.constFind(idBatt);
        if (it == heatIndex.constEnd() || sector < 1 || sector > grid.maxSectors)
            return -1;
        return *it * grid.maxSectors + sector - 1;
    };

    // Every stage lap, correction and waiting passing of the race in one read each.
    const QHash<int, QList<StageLap>> laps = GiriPiloti();
    const QHash<int, Totals> corrections = CorrPiloti(heatId);
    // Lets passings without competitor be checked in memory for a lap that already fills their
    // cell.
    QSet<QString> lapCells; // heat, key and lap number of every lap
    for (auto it = laps.cbegin(); it != laps.cend(); ++it)
        for (const StageLap& l : it.value())
            lapCells.insert(l.idBatt + QLatin1Char('|') + QString::number(it.key()) +
                            QLatin1Char('|') + QString::number(l.giro));
    // Passings without competitor appear in the row of the competitor whose highest transponder
    // matches.
    QHash<int, int> ownerOf; // transponder -> the competitor whose row shows its passings
    for (const RaceEntry& e : PilotiGare())
        if (e.idNome > 0 && e.transp > 3)
            ownerOf.insert(e.transp, e.idNome);
    struct Waiting {
        QString idx, idBatt;
        int settore, tipo;
        qint64 usRx, corrUs;
        bool invalid;
    };
    QHash<int, QList<Waiting>> waiting;
    {
        // Q_settoriPilota: a competitor's own passings are checked against his laps here; those
        // without competitor, few, below.
        QSqlQuery w = Exec(
            db_, QStringLiteral(
                     "SELECT p.idx, p.idBatt, p.settore, p.tipo, IFNULL(p.usRx, 0), "
                     "IFNULL(p.corrT, 0), IFNULL(p.invalid, 0), IFNULL(p.idNome, 0), "
                     "IFNULL(p.transp, 0) FROM batt b JOIN posto p ON p.idBatt = b.idBatt WHERE "
                     "%1 AND p.tipo <= 2 AND ((p.idNome > 0 AND NOT EXISTS (SELECT 1 FROM giri g "
                     "WHERE g.idBatt = p.idBatt AND g.idNome = p.idNome AND g.giro = p.settore "
                     "AND g.tipo = 0)) OR (IFNULL(p.idNome, 0) = 0 AND p.transp > 3)) ORDER BY "
                     "IFNULL(p.invalid, 0) DESC, p.usRx")
                     .arg(Stage()));
        while (w.next()) {
            const int idNome = w.value(7).toInt();
            const int transp = w.value(8).toInt();
            // First the passing's own competitor, then the owner of its transponder, and failing
            // both the negative transponder number, which matches the key of a gara row without
            // competitor.
            const int key = idNome > 0 ? idNome : ownerOf.value(transp, -transp);
            const Waiting p{w.value(0).toString(), w.value(1).toString(),   w.value(2).toInt(),
                            w.value(3).toInt(),    w.value(4).toLongLong(), w.value(5).toLongLong(),
                            w.value(6).toBool()};
            // The query has already dropped a competitor's passings where a lap exists; this does
            // the same for passings assigned by transponder.
            if (idNome == 0 &&
                lapCells.contains(p.idBatt + QLatin1Char('|') + QString::number(key) +
                                  QLatin1Char('|') + QString::number(p.settore)))
                continue;
            waiting[key].append(p);
        }
    }

    // The left join keeps rows with a negative id, which have no entry in nomi and come back with
    // empty names.
    QSqlQuery q = Exec(db_,
                       "SELECT r.idNome, r.giri, r.tempo, r.gap, r.primo, r.posiz, n.numGara, "
                       "n.cognome, n.nome, n.classe, n.categ, n.user1, n.user2 FROM gara r LEFT "
                       "JOIN nomi n ON n.idx = r.idNome WHERE r.idBatt = :h ORDER BY r.posiz, "
                       "r.idNome",
                       {{"h", heatId}});
    struct Line {
        int key, giri, posiz;
        double tempo, gap, primo;
        QString num, cognome, nome, classe, categ, user1, user2;
    };
    QList<Line> lines;
    while (q.next())
        lines.append({q.value(0).toInt(), q.value(1).toInt(), q.value(5).toInt(),
                      q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(),
                      q.value(6).toString(), q.value(7).toString(), q.value(8).toString(),
                      q.value(9).toString(), q.value(10).toString(), q.value(11).toString(),
                      q.value(12).toString()});
    q.finish();

    // The place shown is counted here in the order of posiz, not copied from it.
    int r = 0;
    for (const Line& l : lines) {
        ++r;
        StageGrid::Row row;
        row.key = l.key;
        const int width = StageGrid::kFixedColumns + stageColumns;
        // All cells start empty, and cell 2 is left so. cellKeys covers just the stage columns, so
        // it is indexed by `c` without the fixed offset.
        row.cells.resize(width);
        row.comments.resize(width);
        row.cellKeys.resize(stageColumns);
        row.cells[0] = QString::number(r);
        row.cells[1] = QString::number(l.key);
        row.cells[3] = QString::number(r);
        row.cells[4] = l.num.trimmed();
        // Cells may contain markup, so texts from the database are escaped. A runner without
        // competitor is shown by transponder in brackets, such as [5120] for key -5120.
        row.cells[5] = kvl::EscapeMiniHtml(l.key > 0 ? l.cognome + QLatin1Char(' ') + l.nome
                                                     : QLatin1Char('[') + QString::number(-l.key) +
                                                           QLatin1Char(']'));
        row.cells[6] = l.giri == 0 ? QString() : QString::asprintf("%3d", l.giri);
        row.cells[7] = l.tempo == 0 ? QString() : TimeText(l.tempo);
        row.cells[8] = kvl::EscapeMiniHtml(l.classe);
        row.cells[9] = kvl::EscapeMiniHtml(l.categ);
        row.cells[10] = kvl::EscapeMiniHtml(l.user1);
        row.cells[11] = kvl::EscapeMiniHtml(l.user2);
        if (r == 1) {
            row.cells[12] = QStringLiteral("Lead");
        } else {
            // The distance to the leader, then to the row above: 2 and 1 laps give "Lp  2 / Lp
            // 1". If both are 0, the text would be " / -" and the cell is left blank instead.
            const QString gap = (l.primo == 0 ? QString() : GapText(l.primo)) +
                                QStringLiteral(" / ") +
                                (l.gap == 0 ? QStringLiteral("-") : GapText(l.gap));
            row.cells[12] =
                gap == QLatin1String(" / ") || gap == QLatin1String(" / -") ? QString() : gap;
        }
        const Totals corr = corrections.value(l.key);
        if (corr.giri != 0)
            row.comments[6] = QString::number(corr.giri) + QLatin1Char('\n') + corr.nota;
        if (corr.tempo != 0)
            row.comments[7] = SignedTimeText(corr.tempo) + QLatin1Char('\n') + corr.nota;

        const int base = StageGrid::kFixedColumns;
        // Laps come in order of start time, so if a runner has two in the same cell the later one
        // stays.
        for (const StageLap& lap : laps.value(l.key)) {
            const int c = column(lap.idBatt, lap.giro);
            if (c < 0)
                continue;
            // A lap without time empties the cell, including what an earlier lap put there, so
            // text, key and comment never belong to different laps.
            if (lap.tempo == 0) {
                row.cells[base + c].clear();
                row.cellKeys[c].clear();
                row.comments[base + c].clear();
                continue;
            }
            QString text = TimeText(lap.tempo);
            if (lap.I1 != 0)
                text += QStringLiteral(" / I ") + TimeText(lap.I1);
            row.cells[base + c] = lap.invalid ? Struck(text, "center") : text;
            // The key ties the cell to its database row: here a lap, further down a passing. Note
            // accepts either.
            row.cellKeys[c] = lap.idx;
            row.comments[base + c] = lap.corrT == 0 ? QString() : SignedTimeText(lap.corrT);
        }
        // The query delivers invalid passings first and then goes by time, so a valid passing
        // overwrites an invalid one and a later one an earlier one.
        for (const Waiting& w : waiting.value(l.key)) {
            const int c = column(w.idBatt, w.settore);
            if (c < 0)
                continue;
            // The correction is added in microseconds before the cut to milliseconds. A result of
            // 0 counts as no time and empties the cell.
            const qint64 ms = (w.usRx + w.corrUs) / 1000;
            if (ms == 0) {
                row.cells[base + c].clear();
                row.cellKeys[c].clear();
                row.comments[base + c].clear();
                continue;
            }
            const QString time = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())
                                     .time()
                                     .toString(QStringLiteral("HH:mm:ss"));
            // F marks a finish; a start and a combined start/finish both show S, for example "S
            // 10:00:00".
            const QString text =
                QStringLiteral("%1 %2")
                    .arg(w.tipo == kvl::ltFinish ? QLatin1Char('F') : QLatin1Char('S'))
                    .arg(time);
            // Green and aligned left, to set a passing still waiting for its partner apart from a
            // finished lap.
            row.cells[base + c] =
                w.invalid
                    ? Struck(text, "center")
                    : QStringLiteral("<P align=\"left\"><FONT color=\"clGreen\">%1</FONT></P>")
                          .arg(text);
            row.cellKeys[c] = w.idx;
            row.comments[base + c] =
                w.corrUs == 0 ? QString() : SignedTimeText(kvl::MsToDays(w.corrUs / 1000));
        }
        grid.rows.append(row);
    }
    return grid;
}

QString StageResults::Note(const QString& idx) const {
    if (idx.isEmpty())
        return QString();
    // The id may belong to a lap or to a passing, so giri is tried first. IFNULL gives a lap
    // without note an empty text, which leaves null to mean that there is no such lap and posto
    // has to be asked.
    const QVariant lap =
        Value(db_, "SELECT IFNULL(nota, '') FROM giri WHERE idx = :i", {{"i", idx}});
    if (!lap.isNull())
        return lap.toString();
    return Value(db_, "SELECT IFNULL(nota, '') FROM posto WHERE idx = :i", {{"i", idx}}).toString();
}

} // namespace kvlmanager
