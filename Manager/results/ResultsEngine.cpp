// Results of one heat: totals from the laps and corrections, averages, positions, position
// penalties and gaps.

#include "ResultsEngine.h"

#include "ResultsSql.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace kvlmanager {

using namespace kvl;

namespace {

// S_ricalcolo over a whole heat: what one competitor's valid lap rows give.
struct LapTotals {
    std::optional<qint64> us1; // first valid lap row (usually lap 0)
    std::optional<qint64> usL; // last valid lap row with a lap number
    int giri = 0;              // its lap number
    double best = 0;           // fastest timed lap
    int girobest = 0;
    double velo = 0; // highest speed of a valid lap
    int girovelo = 0;
    int corrG = 0; // kind-30 corrections
    double corrT = 0;
};

struct HeatLaps {
    // Stays empty when the heat has no grid start; each competitor is then timed from his own
    // first passing.
    std::optional<qint64> greenUs;
    QHash<int, LapTotals> totals;
    std::vector<PauseSpan> pauses; // red-flag pauses of a timed race
};

// S_ricalcolo of every competitor of the heat: a fixed number of statements, whatever the laps.
HeatLaps ReadLaps(const QSqlDatabase& db, const QString& idBatt, bool gridStart) {
    HeatLaps laps;
    const QVariantMap heat{{QStringLiteral("idBatt"), idBatt}};
    if (gridStart) {
        // Q_primaVerde
        const QVariant green =
            Value(db,
                  QStringLiteral("SELECT usRx FROM giri WHERE idBatt = :idBatt AND tipo = %1 "
                                 "AND IFNULL(invalid, 0) = 0 AND IFNULL(invalidMan, 0) = 0 "
                                 "ORDER BY prog LIMIT 1")
                      .arg(lkGreenFlag),
                  heat);
        if (!green.isNull())
            laps.greenUs = green.toLongLong();
    }
    // The race clock of a timed race stops in a red-flag pause: its totals leave it out.
    if (Value(db, QStringLiteral("SELECT tDurata FROM batt WHERE idBatt = :idBatt"), heat)
            .toDouble() > 0) {
        // BETWEEN takes the types numbered from green to finish, so a row type given a number
        // inside that range would be read as a flag.
        QSqlQuery flags =
            Exec(db,
                 QStringLiteral("SELECT tipo, usRx FROM giri WHERE idBatt = :idBatt "
                                "AND tipo BETWEEN %1 AND %2 AND IFNULL(invalid, 0) = 0 "
                                "AND IFNULL(invalidMan, 0) = 0 ORDER BY prog")
                     .arg(lkGreenFlag)
                     .arg(lkFinishFlag),
                 heat);
        std::vector<std::pair<int, qint64>> rows;
        while (flags.next())
            rows.emplace_back(flags.value(0).toInt(), flags.value(1).toLongLong());
        laps.pauses = RedFlagPauses(rows);
    }
    // One condition text serves the first passing, the last lap and the best lap, so the three
    // agree on which rows are valid.
    const QString valid = QLatin1String(kValidLap);
    // First passing and last lap of each driver, straight from the index.
    QSqlQuery ends = Exec(
        db,
        QStringLiteral("SELECT L.idNome, (SELECT usRx FROM giri g WHERE g.idBatt = L.idBatt "
                       "AND g.idNome = L.idNome AND %1 ORDER BY g.prog LIMIT 1), "
                       "(SELECT usRx FROM giri g WHERE g.idBatt = L.idBatt AND g.idNome = L.idNome "
                       "AND %1 AND g.giro > 0 ORDER BY g.prog DESC LIMIT 1), "
                       "(SELECT giro FROM giri g WHERE g.idBatt = L.idBatt AND g.idNome = L.idNome "
                       "AND %1 AND g.giro > 0 ORDER BY g.prog DESC LIMIT 1) "
                       "FROM linkBatt L WHERE L.idBatt = :idBatt")
            .arg(valid),
        heat);
    // linkBatt drives this query, so a driver without laps gets an entry too, with both times
    // empty and 0 laps.
    while (ends.next()) {
        LapTotals& t = laps.totals[ends.value(0).toInt()];
        if (!ends.value(1).isNull())
            t.us1 = ends.value(1).toLongLong();
        if (!ends.value(2).isNull())
            t.usL = ends.value(2).toLongLong();
        // The number on the last valid row, not a count of rows: valid laps 1, 2 and 4 give 4.
        t.giri = ends.value(3).toInt();
    }
    // Best lap and corrections in one pass; the lap number comes with the row of the MIN().
    QSqlQuery best = Exec(
        db,
        QStringLiteral("SELECT idNome, MIN(CASE WHEN %1 AND giro > 0 AND IFNULL(noTime, 0) = 0 "
                       "AND tempo > 0 THEN tempo END), giro, "
                       "SUM(CASE WHEN tipo = %2 AND IFNULL(invalidMan, 0) = 0 THEN giro END), "
                       "SUM(CASE WHEN tipo = %2 AND IFNULL(invalidMan, 0) = 0 THEN tempo END) "
                       "FROM giri WHERE idBatt = :idBatt GROUP BY idNome")
            .arg(valid)
            .arg(lkCorrection),
        heat);
    while (best.next()) {
        // giri rows of someone not in linkBatt create an entry here that RecalcHeat() does not
        // look up.
        LapTotals& t = laps.totals[best.value(0).toInt()];
        // With no timed lap MIN() is null and the giro beside it comes from an arbitrary row, so
        // both fields keep 0. The pairing holds for a single MIN() or MAX(); a second one in the
        // query would break it.
        if (!best.value(1).isNull()) {
            t.best = best.value(1).toDouble();
            t.girobest = best.value(2).toInt();
        }
        // SUM() over no corrections is null, which reads as 0.
        t.corrG = best.value(3).toInt();
        t.corrT = best.value(4).toDouble();
    }
    // The lap of the top speed comes with the MAX() of its group.
    QSqlQuery speeds = Exec(db,
                            QStringLiteral("SELECT g.idNome, MAX(v.vel), g.giro FROM giri g "
                                           "JOIN veloci v ON v.idGiro = g.idx "
                                           "WHERE g.idBatt = :idBatt AND g.tipo <= 1 "
                                           "AND IFNULL(g.invalid, 0) = 0 "
                                           "AND IFNULL(g.invalidMan, 0) = 0 GROUP BY g.idNome"),
                            heat);
    // The join drops competitors without a recorded speed, whose velo and girovelo stay 0.
    while (speeds.next()) {
        LapTotals& t = laps.totals[speeds.value(0).toInt()];
        t.velo = speeds.value(1).toDouble();
        t.girovelo = speeds.value(2).toInt();
    }
    return laps;
}

// The competitor's laps and total time, corrections added; neither goes below 0.
void ApplyTotals(ResultRow& r, const LapTotals& t, const HeatLaps& laps) {
    double elapsed = 0;
    // Without a valid green flag a grid start is timed from the competitor's first passing.
    const std::optional<qint64> start = laps.greenUs ? laps.greenUs : t.us1;
    // Without a numbered lap, or with the last lap not later than the start, the elapsed time
    // stays 0 and corrections alone make the total.
    if (t.usL && start && *t.usL > *start) {
        qint64 us = *t.usL - *start;
        // Just the part of a pause between start and last lap is taken off. From 0 to 600 s, a
        // pause from 500 to 700 s removes 100 s and leaves 500 s; one that ended before the start
        // gives a negative overlap, raised to 0.
        for (const PauseSpan& pause : laps.pauses)
            us -=
                std::max<qint64>(0, std::min(pause.toUs, *t.usL) - std::max(pause.fromUs, *start));
        elapsed = MsToDays(std::max<qint64>(0, us) / 1000);
    }
    // 10 laps with corrections of -12 give 0, not -2.
    r.giri = std::max(0, t.giri + t.corrG);
    r.tempo = std::max(0.0, elapsed + t.corrT);
    r.meglio = t.best;
    r.nMeglio = t.girobest;
    r.veloce = t.velo;
    r.nVeloce = t.girovelo;
}

// Best lap comes before average when both options are set, the same precedence as in
// ComputeGaps(), so the gaps measure the quantity that made the order.
RankOrder OrderOf(HeatOptions options) {
    if (options & hoOrderByBestLap)
        return RankOrder::BestLap;
    if (options & hoOrderByAverage)
        return RankOrder::Average;
    return RankOrder::LapsTime;
}

// Q_penaPosiz and S_spostaPosiz: the position penalties, the lowest-placed competitor first.
void ApplyPenalties(const QSqlDatabase& db, const QString& idBatt, std::vector<ResultRow>& rows) {
    QSqlQuery q = Exec(db,
                       QStringLiteral("SELECT idNome, giro FROM giri WHERE idBatt = :idBatt "
                                      "AND tipo = %1 ORDER BY prog")
                           .arg(lkPositionCorrection),
                       {{QStringLiteral("idBatt"), idBatt}});
    // Positions as they were before any penalty: MovePosition() renumbers the rows, and the order
    // of the penalties must not depend on that.
    QHash<int, int> position;
    for (const ResultRow& r : rows)
        position.insert(r.idNome, r.posiz);
    std::vector<std::pair<int, int>> penalties; // competitor, places
    // A penalty for a competitor without a result row is passed over.
    while (q.next())
        if (position.contains(q.value(0).toInt()))
            penalties.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    // Order matters. With A B C D and one place each for A and B, B first gives A C B D and then C
    // A B D; A first would give B A C D and then A B C D, cancelling both. Being stable, the sort
    // keeps one competitor's penalties in prog order.
    std::stable_sort(penalties.begin(), penalties.end(), [&](const auto& a, const auto& b) {
        return position.value(a.first) > position.value(b.first);
    });
    for (const auto& [idNome, places] : penalties)
        MovePosition(rows, idNome, places);
}

qint64 ElapsedUs(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1000;
}

} // namespace

ResultsEngine::ResultsEngine(const QSqlDatabase& db, bool flDNxFondo, Callbacks callbacks)
    : db_(db), flDNxFondo_(flDNxFondo), callbacks_(std::move(callbacks)) {}

void ResultsEngine::progress(int percent) const {
    if (callbacks_.progress)
        callbacks_.progress(percent);
}

void ResultsEngine::RecalcHeat(const QString& idBatt, bool reorderOnly) {
    // A combined heat returns early and so leaves zero timings.
    timings_ = {};
    QElapsedTimer clock;
    clock.start();
    HeatInfo heat;
    std::vector<ResultRow> rows;
    QSet<int> recomputed; // rows whose totals are written
    {
        // All reads share one snapshot, so laps recorded meanwhile cannot mix with older totals.
        // The block ends it before the write transaction opens.
        Transaction snapshot(db_, Transaction::Read);
        heat = ReadHeats(db_, {idBatt}).front();
        if (heat.options & hoMergedHeat)
            return;
        rows = ReadResults(db_, {idBatt}).value(idBatt);
        // Reordering alone keeps the stored totals and averages; positions and gaps are still
        // worked out and written.
        if (!reorderOnly) {
            const bool gridStart = heat.options & hoGridStart;
            const HeatLaps laps = ReadLaps(db_, idBatt, gridStart);
            // Q_selBattLink: every driver of the heat, in grid order.
            QSqlQuery drivers = Exec(db_,
                                     QStringLiteral("SELECT idNome, nPilota FROM linkBatt "
                                                    "WHERE idBatt = :idBatt ORDER BY nPilota"),
                                     {{QStringLiteral("idBatt"), idBatt}});
            QList<std::pair<int, int>> grid;
            while (drivers.next())
                grid.append({drivers.value(0).toInt(), drivers.value(1).toInt()});
            for (int i = 0; i < grid.size(); ++i) {
                // Four drivers report 0, 25, 50 and 75; the last report, after the write, is 0
                // again.
                progress(int(i * 100 / grid.size()));
                const auto [idNome, nPilota] = grid[i];
                // Structured bindings cannot be captured by name before C++20, hence the copy as
                // `id`.
                auto it = std::find_if(rows.begin(), rows.end(), [id = idNome](const ResultRow& r) {
                    return r.idNome == id;
                });
                if (it == rows.end()) {
                    // push_back may move the rows, so the iterator is taken anew from the end.
                    rows.push_back(ResultRow{});
                    it = rows.end() - 1;
                    it->idNome = idNome;
                }
                // The grid place breaks ties in RankRows(); new rows would otherwise carry the
                // largest int and fall behind.
                it->nPilota = nPilota;
                ApplyTotals(*it, laps.totals.value(idNome), laps);
                // A result row whose competitor is not in linkBatt stays out of this set, and its
                // totals are left as stored.
                recomputed.insert(idNome);
            }
            // Read once for the heat, then picked out by LapsOf() for each competitor; the loop
            // below covers rows without an entry as well.
            const CandidateLaps best = ReadBestLaps(db_, {heat}, heat.nMedia);
            for (ResultRow& r : rows)
                r.media = heat.nMedia == 0
                              ? r.mediaO
                              : BestLapsAverage(LapsOf(best, idBatt, r.idNome), heat.nMedia, false);
        }
        // Penalties count places from the ranking just made, so reordering again starts from a
        // fresh rank and does not apply them twice.
        RankRows(rows, OrderOf(heat.options), flDNxFondo_);
        ApplyPenalties(db_, idBatt, rows);
        ComputeGaps(rows, heat.options);
    }
    timings_.readUs = ElapsedUs(clock);

    clock.restart();
    // The whole standing becomes visible with the commit, so no reader meets half-renumbered
    // positions.
    Transaction tx(db_);
    // S_salvaGara: the competitor's totals and standing, his row made when missing.
    PreparedStatement salvaGara(
        db_, QStringLiteral(
                 "INSERT INTO gara (idBatt, idNome, posiz, giri, tempo, meglio, nMeglio, veloce, "
                 "nVeloce, media, primo, gap) VALUES (:idBatt, :idNome, :posiz, :giri, :tempo, "
                 ":meglio, :nMeglio, :veloce, :nVeloce, :media, :primo, :gap) "
                 "ON CONFLICT (idBatt, idNome) DO UPDATE SET posiz = excluded.posiz, "
                 "giri = excluded.giri, tempo = excluded.tempo, meglio = excluded.meglio, "
                 "nMeglio = excluded.nMeglio, veloce = excluded.veloce, "
                 "nVeloce = excluded.nVeloce, media = excluded.media, primo = excluded.primo, "
                 "gap = excluded.gap"));
    // Q_aggPosiz: the standing of a row whose totals stay.
    PreparedStatement aggPosiz(db_,
                               QStringLiteral("UPDATE gara SET posiz = :posiz, media = :media, "
                                              "primo = :primo, gap = :gap "
                                              "WHERE idBatt = :idBatt AND idNome = :idNome"));
    for (const ResultRow& r : rows) {
        // These values suit both statements; the totals are added below for the insert, which
        // names them too.
        QVariantMap v{{QStringLiteral("idBatt"), idBatt}, {QStringLiteral("idNome"), r.idNome},
                      {QStringLiteral("posiz"), r.posiz}, {QStringLiteral("media"), r.media},
                      {QStringLiteral("primo"), r.primo}, {QStringLiteral("gap"), r.gap}};
        if (recomputed.contains(r.idNome)) {
            v.insert(QStringLiteral("giri"), r.giri);
            v.insert(QStringLiteral("tempo"), r.tempo);
            v.insert(QStringLiteral("meglio"), r.meglio);
            v.insert(QStringLiteral("nMeglio"), r.nMeglio);
            v.insert(QStringLiteral("veloce"), r.veloce);
            v.insert(QStringLiteral("nVeloce"), r.nVeloce);
            salvaGara.run(v);
        } else {
            // An update alone: each row reaching this came from the stored results, so no insert
            // is needed.
            aggPosiz.run(v);
        }
    }
    tx.commit();
    timings_.writeUs = ElapsedUs(clock);
    progress(0);
}

void ResultsEngine::RankMergedHeat(const QString& idBatt, bool pointsAscending) {
    std::vector<ResultRow> rows;
    bool setGrid = false;
    {
        Transaction snapshot(db_, Transaction::Read);
        const HeatInfo heat = ReadHeats(db_, {idBatt}).front();
        // The reverse of RecalcHeat(): ordinary heats are left alone here, combined ones there.
        if (!(heat.options & hoMergedHeat))
            return;
        rows = ReadResults(db_, {idBatt}).value(idBatt);
        switch (heat.tpMerge) {
        case mtBestLap:
        case mtSumBestLaps:
            RankRows(rows, RankOrder::BestLap, flDNxFondo_);
            setGrid = true;
            break;
        case mtLapsTime:
        case mtSumLapsTime:
            RankRows(rows, RankOrder::LapsTime, flDNxFondo_);
            break;
        case mtAverage:
        case mtSumOnly:
            RankRows(rows, RankOrder::Average, flDNxFondo_);
            break;
        // Points ignore flDNxFondo_: a flagged row stays where its points put it. Descending, 8,
        // 10, 8 become 10, 8, 8, with the two eights in their former order.
        case mtPoints:
        case mtSumPoints:
            // The rows come in their old positions: equal points keep them.
            std::stable_sort(rows.begin(), rows.end(), [&](const ResultRow& a, const ResultRow& b) {
                return pointsAscending ? a.punti < b.punti : a.punti > b.punti;
            });
            for (size_t i = 0; i < rows.size(); ++i)
                rows[i].posiz = int(i) + 1;
            break;
        // Other merge types return before the write transaction, leaving positions and grid
        // untouched.
        default:
            return;
        }
    }
    Transaction tx(db_);
    // S_aggPosiz*: the positions; the best-lap orders also rewrite the grid (PsetNum).
    PreparedStatement posiz(db_, QStringLiteral("UPDATE gara SET posiz = :posiz "
                                                "WHERE idBatt = :idBatt AND idNome = :idNome"));
    PreparedStatement grid(db_, QStringLiteral("UPDATE linkBatt SET nPilota = :posiz "
                                               "WHERE idBatt = :idBatt AND idNome = :idNome"));
    for (const ResultRow& r : rows) {
        // Both statements bind the same names, so nPilota receives the new position when the grid
        // is rewritten.
        const QVariantMap v{{QStringLiteral("posiz"), r.posiz},
                            {QStringLiteral("idBatt"), idBatt},
                            {QStringLiteral("idNome"), r.idNome}};
        posiz.run(v);
        if (setGrid)
            grid.run(v);
    }
    tx.commit();
}

void ResultsEngine::AvgBestLaps(const QString& idBatt, int n, bool sumOnly) {
    std::vector<ResultRow> rows;
    {
        Transaction snapshot(db_, Transaction::Read);
        const HeatInfo heat = ReadHeats(db_, {idBatt}).front();
        rows = ReadResults(db_, {idBatt}).value(idBatt);
        // `n` comes from the caller and may differ from the heat's own nMedia, which RecalcHeat()
        // uses.
        const CandidateLaps laps = ReadBestLaps(db_, {heat}, n);
        // With n 0 the average is mediaO and sumOnly has no effect.
        for (ResultRow& r : rows)
            r.media =
                n == 0 ? r.mediaO : BestLapsAverage(LapsOf(laps, idBatt, r.idNome), n, sumOnly);
    }
    // Positions and gaps are not written, so a heat ordered by average needs ranking afterwards.
    Transaction tx(db_);
    // Q_aggMedia
    PreparedStatement aggMedia(db_, QStringLiteral("UPDATE gara SET media = :media "
                                                   "WHERE idBatt = :idBatt AND idNome = :idNome"));
    for (const ResultRow& r : rows)
        aggMedia.run({{QStringLiteral("media"), r.media},
                      {QStringLiteral("idBatt"), idBatt},
                      {QStringLiteral("idNome"), r.idNome}});
    tx.commit();
}

void ResultsEngine::CalcGaps(const QString& idBatt) {
    std::vector<ResultRow> rows;
    {
        Transaction snapshot(db_, Transaction::Read);
        const HeatInfo heat = ReadHeats(db_, {idBatt}).front();
        rows = ReadResults(db_, {idBatt}).value(idBatt);
        // Measures from the stored positions without ranking again, so they must be final. Both
        // combined and ordinary heats are taken, told apart by the options.
        ComputeGaps(rows, heat.options);
    }
    Transaction tx(db_);
    // Q_aggDista
    PreparedStatement aggDista(db_, QStringLiteral("UPDATE gara SET primo = :primo, gap = :gap "
                                                   "WHERE idBatt = :idBatt AND idNome = :idNome"));
    for (const ResultRow& r : rows)
        aggDista.run({{QStringLiteral("primo"), r.primo},
                      {QStringLiteral("gap"), r.gap},
                      {QStringLiteral("idBatt"), idBatt},
                      {QStringLiteral("idNome"), r.idNome}});
    tx.commit();
}

bool ResultsEngine::IsExcludedFromMerge(int idNome) {
    // A null escluso reads as false, so the competitor takes part.
    return Value(db_, QStringLiteral("SELECT escluso FROM nomi WHERE idx = :idNome"),
                 {{QStringLiteral("idNome"), idNome}})
        .toBool();
}

bool ResultsEngine::NeedsRecalc(const QString& idBatt, int garaTappe) {
    QSqlQuery q = Exec(db_,
                       QStringLiteral("SELECT tipoG, inUso, EXISTS (SELECT 1 FROM gara "
                                      "WHERE idBatt = :idBatt) FROM batt WHERE idBatt = :idBatt"),
                       {{QStringLiteral("idBatt"), idBatt}});
    // An unknown heat needs nothing.
    if (!q.next())
        return false;
    // Heats of type garaTappe never qualify. Others do when they have no gara row yet, or when
    // inUso is set: stored results with inUso 0 give false, with inUso 1 true.
    return q.value(0).toInt() != garaTappe && (!q.value(2).toBool() || q.value(1).toBool());
}

} // namespace kvlmanager
