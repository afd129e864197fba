// The combined classification: the frame every merge type shares and the types by lap times,
// laps and time, positions and regularity.

#include "ResultsEngine.h"

#include "MergeWork.h"
#include "ResultsSql.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"
#include "Common/util/TextUtil.h"
#include "Common/util/TimeConv.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kvlmanager {

using namespace kvl;

namespace {

QString TimeText(double t) {
    return TimeToText(t, 0, false);
}

// Stored as prog of regularity laps that fall outside the N counted ones, which are numbered from
// 1. Sorting by prog therefore puts the counted laps first, and all uncounted ones share this
// single value.
constexpr int kNotCountedProg = 1000000;

// Type 1: best lap of all heats; with the option ranked by the second best, with tie rule 1 the
// second, third and fourth best laps break ties.
void MergeBestLap(MergeWork& w, const MergeDefinition& def) {
    // The second to fourth best valid laps of each competitor over the heats.
    QVariantMap values;
    // InList returns the placeholder text for the IN clause and puts the heat ids into values, so
    // the same map must go to the query below.
    const QString in = InList(QStringLiteral("h"), w.heats, values);
    // Laps are numbered per competitor over all the heats together, not heat by heat. A zero or
    // null tempo is read as 1 so that it cannot lead as a lap of no length. Row 1 is left out
    // because the best lap comes from bestOfResults. ROW_NUMBER also separates equal laps, so two
    // laps of 30 s give a second best of 30 s.
    QSqlQuery q = Exec(
        w.db,
        QStringLiteral(
            "SELECT idNome, best, n FROM (SELECT idNome, best, ROW_NUMBER() OVER "
            "(PARTITION BY idNome ORDER BY best) AS n FROM (SELECT idNome, CASE WHEN tempo = 0 "
            "OR tempo IS NULL THEN 1 ELSE tempo END AS best FROM giri WHERE idBatt IN (%1) "
            "AND idNome <> 0 AND %2 AND IFNULL(noTime, 0) = 0 AND giro > 0)) "
            "WHERE n BETWEEN 2 AND 4")
            .arg(in, QLatin1String(kValidLap)),
        values);
    QHash<int, std::array<double, 3>> next;
    // Row numbers 2, 3 and 4 go to slots 0, 1 and 2. Slots with no lap stay at kOneHour: a
    // competitor with only two valid laps, 30 and 31 s, ends up with 31 s, an hour and an hour.
    while (q.next()) {
        auto it = next.find(q.value(0).toInt());
        if (it == next.end())
            it = next.insert(q.value(0).toInt(), {kOneHour, kOneHour, kOneHour});
        (*it)[size_t(q.value(2).toInt() - 2)] = q.value(1).toDouble();
    }

    struct Line {
        int idNome;
        double best;
        std::array<double, 3> f;
    };
    std::vector<Line> lines;
    // The lines are built from the results and not from the laps just read, so a competitor found
    // here with no second lap still gets a line, filled with hours.
    const QHash<int, double> best = w.bestOfResults();
    for (auto it = best.constBegin(); it != best.constEnd(); ++it)
        lines.push_back(
            {it.key(), it.value(), next.value(it.key(), {kOneHour, kOneHour, kOneHour})});
    // Both branches must give the same tuple type, hence the 0.0 fillers. Without a tie rule,
    // equal times are settled by idNome alone. With the option and a tie rule together, f[0]
    // stands twice in the key, and its second comparison simply passes on to f[1].
    const auto key = [&](const Line& l) {
        const double first = def.flOpzione ? l.f[0] : l.best;
        return def.split >= 1 ? std::make_tuple(first, l.f[0], l.f[1], l.f[2], l.idNome)
                              : std::make_tuple(first, 0.0, 0.0, 0.0, l.idNome);
    };
    // The third and fourth best laps are not part of MergeValues, so the order in which the rows
    // are written below is the only way they reach w.rank. The final idNome in the key keeps that
    // order repeatable, since iterating a QHash has no fixed order.
    std::sort(lines.begin(), lines.end(),
              [&](const Line& a, const Line& b) { return key(a) < key(b); });
    for (const Line& l : lines) {
        // The option ranks and stores the second best lap as meglio, while the printed text still
        // shows the best one.
        MergeValues v;
        v.meglio = def.flOpzione ? l.f[0] : l.best;
        w.writeUnlessExcluded(l.idNome, v, TimeText(l.best));
    }
}

// Type 2: sum (or with the option the average) of each competitor's best laps of the heats.
void MergeSumBestLaps(MergeWork& w, const MergeDefinition& def) {
    // Every entrant first gets an empty row in entrant order; the second loop then writes the
    // computed values for the same ids.
    const QList<int> competitors = w.entrants();
    for (int idNome : competitors)
        w.writeUnlessExcluded(idNome, {}, QString());
    const int heats = int(w.heats.size());
    // The option averages over all heats, so it ignores def.nBest. Without it, 0 means that every
    // heat counts.
    const int nBest = def.flOpzione ? heats : def.nBest;

    // One best lap per result is collected, so a competitor has as many entries as heats in which
    // he has a result; the loop below fills up the rest.
    QHash<int, std::vector<double>> bests;
    QHash<int, std::pair<int, int>> dns; // results, results marked DNS
    for (const auto& [h, r] : w.allResults()) {
        bests[r->idNome].push_back(OrHour(r->meglio, r->flDSQ));
        auto& d = dns[r->idNome];
        ++d.first;
        d.second += r->flDNS ? 1 : 0;
    }
    for (int idNome : competitors) {
        std::vector<double> b = bests.value(idNome);
        std::sort(b.begin(), b.end());
        double sum = 0;
        // Runs once per heat, not once per lap found, and a missing heat counts as an hour. With
        // three heats, bests of 31 and 30 s and nBest 2, the order is 30, 31, hour and the sum is
        // 61 s; with nBest 0 the hour is added too. All three values are stored as laps, counted
        // or not.
        for (int i = 0; i < heats; ++i) {
            const double value = i < int(b.size()) ? b[size_t(i)] : kOneHour;
            MergeLap lap;
            lap.idNome = idNome;
            lap.tempo = value;
            lap.prog = i + 1;
            w.laps.push_back(lap);
            if (nBest == 0 || i < nBest)
                sum += value;
        }
        // The combined result is DNS only if each of his results is DNS. The test of d.first keeps
        // an entrant without any result from being marked, as 0 would equal 0.
        const auto d = dns.value(idNome);
        MergeValues v;
        // The divisor is the number of heats selected, not of heats driven, so the hours of missed
        // heats weigh on the average.
        v.meglio = def.flOpzione ? sum / heats : sum;
        v.flDNS = d.first > 0 && d.first == d.second;
        w.writeUnlessExcluded(idNome, v, TimeText(v.meglio));
    }
}

// Types 5 and 9: the best average (type 9: sum) of the N best laps in any one heat, with the laps
// it comes from. The selected heats keep their own averages.
void MergeAverage(MergeWork& w, const MergeDefinition& def, bool sumOnly) {
    // Read once for all heats with N = nMedia. The same laps serve twice: to compute the averages
    // and, later, to store the laps behind the winning one.
    const CandidateLaps laps = ReadBestLaps(w.db, w.info, def.nMedia);
    struct Best {
        double media;
        int heat;
    };
    // Keeps the best value seen so far for each competitor and the index of its heat. That index
    // is used on both w.info and w.heats, so the two must stay in the same order.
    QHash<int, Best> best;
    for (const auto& [h, r] : w.allResults()) {
        const HeatInfo& heat = w.info[h];
        // With nMedia 0 the stored mediaO is taken as it is, and sumOnly then makes no difference.
        const double media = def.nMedia == 0 ? r->mediaO
                                             : BestLapsAverage(LapsOf(laps, heat.idBatt, r->idNome),
                                                               def.nMedia, sumOnly);
        const double ranked = OrHour(media, r->flDSQ);
        // The comparison is strict, so among equal averages the first one met keeps its heat and
        // its laps.
        const auto it = best.constFind(r->idNome);
        if (it == best.constEnd() || ranked < it->media)
            best.insert(r->idNome, {ranked, h});
    }
    // The ids are sorted because the keys of a QHash come in no fixed order; otherwise the rows
    // would be written in a different order from run to run.
    QList<int> ids = best.keys();
    std::sort(ids.begin(), ids.end());
    for (int idNome : ids) {
        const Best& b = best[idNome];
        MergeValues v;
        v.media = b.media;
        // The laps of the heat his average comes from, fastest first.
        const std::vector<CandidateLap>& own = LapsOf(laps, w.heats[b.heat], idNome);
        // Laps are numbered from 1 by speed, and the first also gives meglio. With no laps in that
        // heat, nothing is stored and meglio keeps its default, while the average is still
        // written.
        for (size_t k = 0; k < own.size(); ++k) {
            const CandidateLap& c = own[k];
            if (k == 0)
                v.meglio = c.best();
            w.laps.push_back(
                {idNome, c.best(), int(k) + 1, c.giro, c.I1, c.I2, c.I3, c.I4, c.V1, c.V2});
        }
        w.writeUnlessExcluded(idNome, v, TimeText(b.media));
    }
}

// Types 3 and 4: the best performance in one heat by laps then time, or the laps and times of
// every heat added.
void MergeLapsTime(MergeWork& w, bool sum) {
    // The heats are folded one after another into the rows of w: each pass reads back what the
    // earlier heats left there, combines it with this heat and writes it again.
    for (const QString& idBatt : std::as_const(w.heats)) {
        // Q_risultatiGT: a disqualified result counts no laps and no time.
        struct Line {
            int idNome, giri;
            double tempo;
        };
        std::vector<Line> lines;
        for (const ResultRow& r : w.results.value(idBatt))
            if (r.idNome != 0)
                lines.push_back({r.idNome, r.flDSQ ? 0 : r.giri, r.flDSQ ? 0.0 : r.tempo});
        // Negating giri puts the higher lap count first while time and idNome stay ascending: 10
        // laps in 300 s comes before 10 laps in 305 s, and both before 9 laps in 250 s.
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            return std::make_tuple(-a.giri, a.tempo, a.idNome) <
                   std::make_tuple(-b.giri, b.tempo, b.idNome);
        });
        for (const Line& l : lines) {
            // There is no row at a competitor's first heat, so he starts from 0 laps and 0 time.
            // The values are copied out, so the pointer is not used after the write below.
            const ResultRow* cur = w.row(l.idNome);
            int n = cur ? cur->giri : 0;
            double t = cur ? cur->tempo : 0;
            // Adding 10 laps in 300 s and 9 laps in 280 s gives 19 laps in 580 s. Otherwise the
            // better single heat stays: 10 laps in 295 s replaces 10 laps in 300 s. A result of no
            // laps and no time cannot replace the starting zeros, but its row is still written, so
            // the competitor is listed.
            if (sum) {
                n += l.giri;
                t += l.tempo;
            } else if (l.giri > n || (l.giri == n && l.tempo < t)) {
                n = l.giri;
                t = l.tempo;
            }
            MergeValues v;
            v.giri = n;
            v.tempo = t;
            w.writeUnlessExcluded(l.idNome, v, QStringLiteral("%1# %2").arg(n).arg(TimeText(t)));
        }
    }
}

// Type 8: best finishing position, then the best lap over all heats.
void MergePositionTime(MergeWork& w) {
    // The best lap is taken over all heats, not from the heat in which the position was reached.
    const QHash<int, double> best = w.bestOfResults();
    auto results = w.allResults();
    // An unranked result (position 0) comes after the ranked ones.
    const auto key = [&](const std::pair<int, const ResultRow*>& e) {
        const int p = e.second->posiz;
        // False sorts before true, so p <= 0 moves unranked results to the end; comparing p alone
        // would put position 0 ahead of the winner. Equal positions are settled by best lap, then
        // by heat order.
        return std::make_tuple(p <= 0, p, best.value(e.second->idNome), e.first, e.second->idNome);
    };
    std::stable_sort(results.begin(), results.end(),
                     [&](const auto& a, const auto& b) { return key(a) < key(b); });
    // A competitor comes up once for each of his results, his best position first because of the
    // sort.
    for (const auto& [h, r] : results) {
        MergeValues v;
        v.meglio = best.value(r->idNome);
        v.posiz = r->posiz;
        w.writeUnlessExcluded(r->idNome, v, TimeText(v.meglio));
    }
}

// Type 10: the competitors arranged 1-1, 2-2, ... across the heats, a placeholder where a heat
// has nobody at a position.
void MergeSamePositions(MergeWork& w) {
    auto results = w.allResults();
    const auto key = [](const std::pair<int, const ResultRow*>& e) {
        const int p = e.second->posiz;
        // Within one position the results follow the heat order, which is the pattern the slot
        // loop below expects.
        return std::make_tuple(p <= 0, p, e.first, e.second->idNome);
    };
    std::stable_sort(results.begin(), results.end(),
                     [&](const auto& a, const auto& b) { return key(a) < key(b); });
    // Placeholders are numbered above 1000000 and above every competitor id there is.
    int placeholder =
        std::max(1000000, Value(w.db, QStringLiteral("SELECT MAX(idx) FROM nomi")).toInt());
    // The ids in the results are checked as well as those in nomi, so a placeholder cannot
    // coincide with an id that is present only in a result.
    for (const auto& [h, r] : results)
        placeholder = std::max(placeholder, r->idNome);
    const int k = int(w.heats.size());
    size_t next = 0;
    // Slots go round the heats, and a result is used up only when its own heat has the turn. If
    // heat 0 has position 1 and heat 1 has positions 1 and 2, slots 0 and 1 take the two winners,
    // slot 2 gets a placeholder and slot 3 the second of heat 1. At most k - 1 placeholders come
    // before a result, so the loop ends.
    for (int slot = 0; next < results.size(); ++slot) {
        const auto& [h, r] = results[next];
        MergeValues v;
        // A placeholder carries the position of the result that is waiting, so it lies in the same
        // group as the one it precedes.
        v.posiz = r->posiz;
        int idNome = r->idNome;
        if (h == slot % k)
            ++next;
        else
            idNome = ++placeholder;
        // Written without the exclusion test, because leaving out an excluded competitor would
        // shift everyone after him to the wrong heat's slot. Only his printed text is left out.
        w.write(idNome, v);
        if (!w.isExcluded(r->idNome))
            w.prn.insert(idNome, QString());
    }
}

// Type 11: regularity, the sum of the N smallest differences of the laps from the reference lap.
void MergeRegularity(MergeWork& w, const MergeDefinition& def) {
    // The combined heat spans the earliest start to the latest end. The times are compared as
    // text, which relies on a stored form whose text order is also time order; null times are
    // passed over.
    QVariant first, last;
    for (const HeatInfo& h : std::as_const(w.info)) {
        if (!h.oraInizio.isNull() && (first.isNull() || h.oraInizio.toString() < first.toString()))
            first = h.oraInizio;
        if (!h.oraFine.isNull() && (last.isNull() || h.oraFine.toString() > last.toString()))
            last = h.oraFine;
    }
    w.oraInizio = first;
    w.oraFine = last;

    const QList<int> competitors = w.entrants();
    // Marks are carried over only from a single heat; with several heats they could differ from
    // one to the next.
    const bool single = w.heats.size() == 1;
    for (int idNome : competitors) {
        MergeValues v;
        if (single)
            for (const ResultRow& r : w.results.value(w.heats.front()))
                if (r.idNome == idNome) {
                    v.flDNS = r.flDNS;
                    v.flDNF = r.flDNF;
                    v.flDNQ = r.flDNQ;
                }
        if (!w.isExcluded(idNome))
            w.write(idNome, v);
    }

    struct Lap {
        int heat;
        CandidateLap lap;
        qint64 prog;
        bool dsq;
    };
    QHash<int, std::vector<Lap>> laps;
    {
        QVariantMap values;
        const QString in = InList(QStringLiteral("h"), w.heats, values);
        // The join brings in each result's disqualification, and it also drops laps whose
        // competitor has no result row in that heat.
        PreparedStatement select(
            w.db, QStringLiteral("SELECT L.idBatt, L.idNome, L.giro, L.tempo, L.I1, L.I2, L.I3, "
                                 "L.I4, L.V1, L.V2, L.prog, R.flDSQ FROM giri L JOIN gara R "
                                 "ON R.idBatt = L.idBatt AND R.idNome = L.idNome "
                                 "WHERE L.idBatt IN (%1) AND L.idNome <> 0 AND L.tipo <= 1 "
                                 "AND IFNULL(L.invalid, 0) = 0 AND IFNULL(L.invalidMan, 0) = 0 "
                                 "AND IFNULL(L.noTime, 0) = 0 AND L.giro > 0")
                      .arg(in));
        QSqlQuery& q = select.run(values);
        while (q.next()) {
            Lap l;
            // Stored as the place in the selection because heat 0, the first selected, is the one
            // that supplies the reference lap.
            l.heat = w.heatIndex(q.value(0).toString());
            l.lap.giro = q.value(2).toInt();
            l.lap.tempo = q.value(3).toDouble();
            l.lap.I1 = q.value(4).toDouble();
            l.lap.I2 = q.value(5).toDouble();
            l.lap.I3 = q.value(6).toDouble();
            l.lap.I4 = q.value(7).toDouble();
            l.lap.V1 = q.value(8).toDouble();
            l.lap.V2 = q.value(9).toDouble();
            l.prog = q.value(10).toLongLong();
            l.dsq = q.value(11).toBool();
            laps[q.value(1).toInt()].push_back(l);
        }
    }
    for (int idNome : competitors) {
        // The lookup creates an empty list for an entrant without laps, so he goes through the
        // same steps and ends with the values for a missing reference.
        std::vector<Lap>& own = laps[idNome];
        // Laps of one number in the heats' selection order, then in passing order.
        std::sort(own.begin(), own.end(), [](const Lap& a, const Lap& b) {
            return std::tie(a.lap.giro, a.heat, a.prog) < std::tie(b.lap.giro, b.heat, b.prog);
        });
        // The reference is lap number def.nBest of the first heat. If he has no such lap, it stays
        // at an hour and start stays at 0.
        double reference = kOneHour;
        bool found = false;
        size_t start = 0;
        for (size_t i = 0; i < own.size(); ++i)
            if (own[i].heat == 0 && own[i].lap.giro == def.nBest) {
                reference = own[i].lap.tempo;
                found = true;
                start = i;
                break;
            }
        bool dsq = false;
        struct Copy {
            size_t lap;
            double diff;
        };
        std::vector<Copy> copies;
        // Since the laps are sorted by number first, starting at the reference also passes over
        // lower-numbered laps of the other heats: with nBest 3, laps 1 and 2 of every heat are
        // left out, while lap 3 of the second heat counts. Without a reference the loop still
        // gathers the disqualification mark but copies no lap.
        for (size_t i = start; i < own.size(); ++i) {
            dsq = dsq || own[i].dsq;
            if (own[i].heat == 0 && own[i].lap.giro <= def.nBest)
                continue;
            if (found)
                copies.push_back({i, std::abs(own[i].lap.tempo - reference)});
        }
        std::stable_sort(copies.begin(), copies.end(),
                         [](const Copy& a, const Copy& b) { return a.diff < b.diff; });
        // Each lap short of N costs a whole reference time. With a reference of 30 s, N = 3 and
        // laps of 30.2 and 29.9 s, the sum is 0.1 + 0.2 + 30 = 30.3 s. Without a reference it is N
        // hours, which puts him behind those who have one.
        double sum = 0;
        for (int k = 0; k < def.nMedia; ++k)
            sum += k < int(copies.size()) ? copies[size_t(k)].diff : reference;
        // Laps beyond the N counted ones are stored too, so all laps compared remain available.
        for (size_t k = 0; k < copies.size(); ++k) {
            const CandidateLap& c = own[copies[k].lap].lap;
            const int prog = int(k) < def.nMedia ? int(k) + 1 : kNotCountedProg;
            w.laps.push_back({idNome, c.tempo, prog, c.giro, c.I1, c.I2, c.I3, c.I4, c.V1, c.V2});
        }
        MergeValues v;
        // The sum goes into both meglio and media, and tempo holds the reference lap rather than a
        // race time.
        v.meglio = sum;
        v.media = sum;
        v.tempo = reference;
        v.flDSQ = dsq;
        // Left without a value because the first write of this row already dealt with these marks;
        // only the disqualification is new here.
        v.flDNS = v.flDNF = v.flDNQ = std::nullopt;
        w.writeUnlessExcluded(idNome, v, TimeText(sum));
    }
}

} // namespace

// Turns every standard or engine exception from merge into a callback and an empty id. PointsError
// is tried before Error so that a points failure is reported as 148, not 147. If no callback is
// set, the empty id is the only sign of failure.
QString ResultsEngine::CalcMerge(const QStringList& heats, const MergeDefinition& def) {
    try {
        return merge(heats, def);
    } catch (const PointsError& e) {
        if (callbacks_.error)
            callbacks_.error(148, e.message());
    } catch (const Error& e) {
        if (callbacks_.error)
            callbacks_.error(147, e.message());
    } catch (const std::exception& e) {
        if (callbacks_.error)
            callbacks_.error(147, QString::fromLocal8Bit(e.what()));
    }
    return QString();
}

// Works in two phases: read and compute everything inside a read transaction, then write the
// finished rows in a second one. The checks come first, so a bad request never touches the
// database.
QString ResultsEngine::merge(const QStringList& heats, const MergeDefinition& def) {
    timings_ = {};
    // Later steps take the front of the heat list without testing it, so an empty selection has to
    // stop here.
    if (heats.isEmpty())
        //% "No heat selected!"
        throw Error(qtTrId("results.noHeat"));
    // Heats are looked up by id to find their place in the selection, which has one answer only if
    // no id occurs twice.
    if (QSet<QString>(heats.begin(), heats.end()).size() != heats.size())
        //% "A heat is selected more than once."
        throw Error(qtTrId("results.heatTwice"));
    if (def.tpMerge < mtBestLap || def.tpMerge > mtTeamPoints)
        //% "Unknown type of combined classification: %1."
        throw Error(qtTrId("results.unknownType").arg(def.tpMerge));

    QElapsedTimer clock;
    clock.start();
    MergeWork w;
    w.db = db_;
    w.heats = heats;
    // These flags are used twice: ComputeGaps receives them below, and they are stored as the
    // options of the new heat.
    switch (def.tpMerge) {
    case mtBestLap:
    case mtSumBestLaps:
        w.options |= hoOrderByBestLap;
        break;
    case mtAverage:
    case mtSumOnly: // ranked by its average as type 5, so its gaps are measured alike
        w.options |= hoOrderByAverage;
        break;
    }
    if (def.tpMerge == mtAverage || def.tpMerge == mtSumOnly || def.tpMerge == mtRegularity)
        w.nMedia = def.nMedia;
    {
        // The block ends this transaction before the write transaction opens. Everything the write
        // phase needs must therefore already be in w.
        Transaction snapshot(db_, Transaction::Read);
        w.info = ReadHeats(db_, heats);
        w.results = ReadResults(db_, heats);
        // TAB_nomiMerge
        QSqlQuery q =
            Exec(db_, QStringLiteral("SELECT idx FROM nomi WHERE IFNULL(escluso, 0) <> 0"));
        // Must be filled before the switch, because the merge functions consult the exclusions
        // while they write their rows.
        while (q.next())
            w.excluded.insert(q.value(0).toInt());

        // The order within a case matters: the merge function fills w.rows, rank sets the
        // positions, and ComputeGaps measures between ranked rows. Position types 8 and 10 skip
        // the last two steps, since their rows are written in order with posiz set; regularity is
        // ranked but gets no gaps.
        switch (def.tpMerge) {
        case mtBestLap:
            MergeBestLap(w, def);
            w.rank(RankOrder::BestLap, flDNxFondo_, true);
            ComputeGaps(w.rows, w.options);
            break;
        case mtSumBestLaps:
            MergeSumBestLaps(w, def);
            w.rank(RankOrder::BestLap, flDNxFondo_, true);
            ComputeGaps(w.rows, w.options);
            break;
        case mtAverage:
        case mtSumOnly:
            MergeAverage(w, def, def.tpMerge == mtSumOnly);
            w.rank(RankOrder::Average, flDNxFondo_, false);
            ComputeGaps(w.rows, w.options);
            break;
        case mtLapsTime:
        case mtSumLapsTime:
            MergeLapsTime(w, def.tpMerge == mtSumLapsTime);
            w.rank(RankOrder::LapsTime, flDNxFondo_, false);
            ComputeGaps(w.rows, w.options);
            break;
        case mtPositionTime:
            MergePositionTime(w);
            break;
        case mtSamePositions:
            MergeSamePositions(w);
            break;
        case mtRegularity:
            MergeRegularity(w, def);
            w.rank(RankOrder::SmallestBest, flDNxFondo_, true);
            break;
        case mtPoints:
        case mtSumPoints:
        case mtTeamPoints:
            MergePoints(w, def);
            break;
        }
    }
    // Covers the computation as well as the reading, since both happen before this point.
    timings_.readUs = clock.nsecsElapsed() / 1000;

    clock.restart();
    // Nothing below counts until the commit at the end; an exception on the way leaves through
    // this object without committing.
    Transaction tx(db_);
    // S_addMerge
    const QString idMerge = Value(db_, QStringLiteral("SELECT CURRENT_GUID()")).toString();
    // The group is taken from the first heat selected, so the selection order matters here as
    // well.
    Exec(
        db_,
        QStringLiteral("INSERT INTO batt (idBatt, descriz, opzioni, nMedia, tpMerge, orario, note, "
                       "idGruppo, oraInizio, oraFine) VALUES (:idBatt, :descriz, :opzioni, "
                       ":nMedia, :tpMerge, :orario, :note, :idGruppo, :oraInizio, :oraFine)"),
        {{QStringLiteral("idBatt"), idMerge},
         {QStringLiteral("descriz"), def.descriz},
         {QStringLiteral("opzioni"), EncodeHeatOptions(w.options)},
         {QStringLiteral("nMedia"), w.nMedia},
         {QStringLiteral("tpMerge"), def.tpMerge},
         {QStringLiteral("orario"), ToStoredTimestamp(QDateTime::currentDateTime())},
         {QStringLiteral("note"), def.note},
         {QStringLiteral("idGruppo"), w.info.front().idGruppo},
         {QStringLiteral("oraInizio"), w.oraInizio},
         {QStringLiteral("oraFine"), w.oraFine}});
    // Q_addLinkMerge
    PreparedStatement addLinkMerge(db_,
                                   QStringLiteral("INSERT INTO linkMerge (idMerge, idBatt, prog) "
                                                  "VALUES (:idMerge, :idBatt, :prog)"));
    // prog keeps the selection order, counted from 1, so that first and last heat can still be
    // told apart later.
    for (int i = 0; i < heats.size(); ++i)
        addLinkMerge.run({{QStringLiteral("idMerge"), idMerge},
                          {QStringLiteral("idBatt"), heats[i]},
                          {QStringLiteral("prog"), i + 1}});

    // The new id is bound to both idBatt and idRisBatt, so the combined heat refers to itself for
    // its results.
    PreparedStatement addLink(
        db_, QStringLiteral("INSERT INTO linkBatt (idBatt, idNome, nPilota, tempoPrn, idRisBatt) "
                            "VALUES (:idBatt, :idNome, :nPilota, :tempoPrn, :idBatt)"));
    PreparedStatement addGara(
        db_, QStringLiteral(
                 "INSERT INTO gara (idBatt, idNome, posiz, giri, tempo, meglio, media, punti, "
                 "primo, gap, scarto1I, scarto1T, scarto2I, scarto2T, flDSQ, flDNS, flDNF, flDNQ) "
                 "VALUES (:idBatt, :idNome, :posiz, :giri, :tempo, :meglio, :media, :punti, "
                 ":primo, :gap, :scarto1I, :scarto1T, :scarto2I, :scarto2T, :flDSQ, :flDNS, "
                 ":flDNF, :flDNQ)"));
    // One run of the script adds both rows of a competitor from the same inputs. The two
    // statements are captured by reference and must outlive it.
    const Script pilotiAddMerge(QStringLiteral("S_pilotiAddMerge"), [&](ScriptRun& s) {
        addLink.run(s.inputs());
        addGara.run(s.inputs());
    });
    for (const ResultRow& r : w.rows) {
        // A competitor without an entry in prn gets a null tempoPrn, which is how excluded ones in
        // type 10 are stored.
        const auto text = w.prn.constFind(r.idNome);
        pilotiAddMerge.run(
            db_, {{QStringLiteral("idBatt"), idMerge},
                  {QStringLiteral("idNome"), r.idNome},
                  {QStringLiteral("nPilota"), r.nPilota},
                  // Q_setPrnLBat
                  {QStringLiteral("tempoPrn"), text == w.prn.constEnd() ? QVariant() : *text},
                  {QStringLiteral("posiz"), r.posiz},
                  {QStringLiteral("giri"), r.giri},
                  {QStringLiteral("tempo"), r.tempo},
                  {QStringLiteral("meglio"), r.meglio},
                  {QStringLiteral("media"), r.media},
                  {QStringLiteral("punti"), r.punti},
                  {QStringLiteral("primo"), r.primo},
                  {QStringLiteral("gap"), r.gap},
                  {QStringLiteral("scarto1I"), r.scarto1I},
                  {QStringLiteral("scarto1T"), r.scarto1T},
                  {QStringLiteral("scarto2I"), r.scarto2I},
                  {QStringLiteral("scarto2T"), r.scarto2T},
                  {QStringLiteral("flDSQ"), r.flDSQ},
                  {QStringLiteral("flDNS"), r.flDNS},
                  {QStringLiteral("flDNF"), r.flDNF},
                  {QStringLiteral("flDNQ"), r.flDNQ}});
    }
    // These are the rows of the selected heats, not of the new one. They are written in the same
    // transaction, so the points and the classification built on them appear together.
    if (w.pointsAssigned)
        WritePoints(db_, w.results);
    // Q_salvaGiro, many rows a statement.
    QList<QVariantList> laps;
    laps.reserve(qsizetype(w.laps.size()));
    // The values must follow the order of the column names passed to InsertRows below; the
    // constant 0 is usRx. Here prog is the lap's rank within the classification, not a passing
    // counter.
    for (const MergeLap& l : w.laps)
        laps.append(
            {idMerge, l.idNome, l.tempo, l.prog, 0, l.giro, l.I1, l.I2, l.I3, l.I4, l.V1, l.V2});
    InsertRows(db_, QStringLiteral("giri"),
               {QStringLiteral("idBatt"), QStringLiteral("idNome"), QStringLiteral("tempo"),
                QStringLiteral("prog"), QStringLiteral("usRx"), QStringLiteral("giro"),
                QStringLiteral("I1"), QStringLiteral("I2"), QStringLiteral("I3"),
                QStringLiteral("I4"), QStringLiteral("V1"), QStringLiteral("V2")},
               laps);
    tx.commit();
    // Taken after the commit, so the time includes the commit itself.
    timings_.writeUs = clock.nsecsElapsed() / 1000;
    return idMerge;
}

} // namespace kvlmanager
