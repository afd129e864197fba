// Points: the assignment by position from the points scales and the reassignment rows, the
// resolution of points ties, and the combined classifications by points (types 6, 7 and 12).

#include "ResultsEngine.h"

#include "MergeWork.h"
#include "ResultsSql.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace kvlmanager {

using namespace kvl;

namespace {

// A points scale: points by position, and the special points of the four marks (none when
// empty, and none at all for a scale without positions).
struct Scale {
    // Keyed by place, counted from 1 by Assign. A place missing in the middle of the scale is
    // treated like one past its end: the lookup falls back to `last`.
    QMap<int, double> points;
    double last = 0; // the points past the end of the scale
    std::optional<double> dnq, dsq, dnf, dns;
    bool cresce = false; // fewer points are better
};

// Reads one scale by its id. An id found in neither table gives a default Scale: every place is
// worth 0, no mark has special points, and more points are better.
Scale ReadScale(const QSqlDatabase& db, const QString& id) {
    Scale s;
    QSqlQuery rows = Exec(db,
                          QStringLiteral("SELECT posiz, punti FROM impostaPunti "
                                         "WHERE idPunti = :idPunti ORDER BY posiz"),
                          {{QStringLiteral("idPunti"), id}});
    while (rows.next()) {
        s.points.insert(rows.value(0).toInt(), rows.value(1).toDouble());
        // Overwritten on each row, so with the ORDER BY it ends as the points of the highest
        // position. With 10, 8 and 6 for places 1 to 3, `last` is 6 and place 5 also earns 6. If a
        // position is stored twice, the later row replaces the earlier one.
        s.last = rows.value(1).toDouble();
    }
    // Q_selTPunti
    QSqlQuery head = Exec(db,
                          QStringLiteral("SELECT puntiDNQ, puntiDSQ, puntiDNF, puntiDNS, cresce "
                                         "FROM impostaPuntiT WHERE idx = :idPunti"),
                          {{QStringLiteral("idPunti"), id}});
    if (head.next()) {
        // Taken even for a scale without positions, since the direction of the classification
        // depends on it too.
        s.cresce = head.value(4).toBool();
        if (!s.points.isEmpty()) {
            // NULL and 0 are different here: NULL means the mark has no points of its own and the
            // competitor is scored by place, while a stored 0 is a real value that Assign applies.
            const auto special = [&](int i) {
                return head.value(i).isNull() ? std::nullopt
                                              : std::optional<double>(head.value(i).toDouble());
            };
            s.dnq = special(0);
            s.dsq = special(1);
            s.dnf = special(2);
            s.dns = special(3);
        }
    }
    return s;
}

// One reassignment row, its column as the database spells it.
struct Rule {
    QString column;
    QString value;
    QString scale;
    // A row with just one of the three filled in still counts as used, and Assign then runs it.
    // Only a completely blank row is skipped.
    bool used() const { return !column.isEmpty() || !value.isEmpty() || !scale.isEmpty(); }
};

// Makes a column name usable in the statement's text, because an identifier cannot be passed as a
// bound value. A quote inside the name is doubled so that it does not end the identifier early.
QString Quoted(const QString& identifier) {
    return QLatin1Char('"') +
           QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The rows of the definition; a column must be one of nomi's (a name in parentheses counts
// without them), since its name goes into the statement's text. Throws PointsError.
std::array<Rule, 8> CheckedRules(const QSqlDatabase& db, const MergeDefinition& def) {
    // Q_campiNomi
    QSqlQuery q = Exec(db, QStringLiteral("SELECT * FROM nomi LIMIT 0"));
    // LIMIT 0 fetches no competitor; the empty result still carries the column names, which is all
    // that is needed here.
    const QSqlRecord record = q.record();
    std::array<Rule, 8> rules;
    for (size_t k = 0; k < rules.size(); ++k) {
        // Spaces are removed outside and inside the parentheses, so " ( team ) " becomes "team". A
        // pair of parentheses with nothing inside leaves an empty name and is treated as a row
        // without a column.
        QString column = def.pCampo[k].trimmed();
        if (column.startsWith(QLatin1Char('(')) && column.endsWith(QLatin1Char(')')))
            column = column.mid(1, column.size() - 2).trimmed();
        if (!column.isEmpty()) {
            // The match ignores case, but the database's own spelling is what is kept. Later
            // lookups in `columns` are case-sensitive, so two rows that write the same column as
            // "Team" and "TEAM" must end up with one spelling or they would count as two columns.
            QString known;
            for (int i = 0; i < record.count() && known.isEmpty(); ++i)
                if (record.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
                    known = record.fieldName(i);
            if (known.isEmpty())
                //% "\"%1\" is not a column of the competitors."
                throw PointsError(qtTrId("results.badColumn").arg(def.pCampo[k]));
            column = known;
        }
        // The value and the scale go in as written, without trimming or checking. The value is
        // later compared as exact text.
        rules[k] = {column, def.pValore[k], def.pPunti[k]};
    }
    return rules;
}

// What the assignment reads besides the results: the competitors' values of the rule columns,
// their points corrections, and the scales.
struct PointsData {
    QStringList columns;                  // distinct rule columns, in row order
    QHash<int, QVariantList> values;      // competitor -> values of `columns`
    QHash<QString, QHash<int, int>> corr; // heat -> competitor -> points correction
    QHash<QString, Scale> scales;

    // Gives an invalid QVariant for a competitor that was not read or a column that is not in the
    // list. Equals treats that as null, so such a competitor matches no rule value.
    QVariant value(int idNome, const QString& column) const {
        return values.value(idNome).value(columns.indexOf(column));
    }
};

// Loads everything Assign needs in one go, so that Assign itself makes no query and can run on
// results held in memory.
PointsData ReadPointsData(const QSqlDatabase& db, const QStringList& heats,
                          const std::array<Rule, 8>& rules, const MergeDefinition& def) {
    PointsData d;
    for (const Rule& r : rules)
        if (!r.column.isEmpty() && !d.columns.contains(r.column))
            d.columns.append(r.column);
    QVariantMap values;
    // `values` holds the bindings for the heat list and serves both queries below, which use the
    // same IN text.
    const QString in = InList(QStringLiteral("h"), heats, values);
    if (!d.columns.isEmpty()) {
        QStringList quoted;
        for (const QString& c : std::as_const(d.columns))
            quoted.append(QStringLiteral("n.") + Quoted(c));
        // The two-argument arg() replaces both markers in a single pass, so a column name that
        // happens to contain "%2" is not taken for a marker. The id comes first in the result,
        // which is why the loop reads column i from i + 1.
        QSqlQuery q = Exec(db,
                           QStringLiteral("SELECT DISTINCT n.idx, %1 FROM nomi n JOIN gara g "
                                          "ON g.idNome = n.idx WHERE g.idBatt IN (%2)")
                               .arg(quoted.join(QStringLiteral(", ")), in),
                           values);
        while (q.next()) {
            QVariantList v;
            for (int i = 0; i < d.columns.size(); ++i)
                v.append(q.value(i + 1));
            d.values.insert(q.value(0).toInt(), v);
        }
    }
    // Kind 31 only: the row of a best-lap correction is a lap, not points.
    QSqlQuery c = Exec(db,
                       QStringLiteral("SELECT idBatt, idNome, giro FROM giri WHERE idBatt IN (%1) "
                                      "AND tipo = %2 ORDER BY prog")
                           .arg(in)
                           .arg(lkPointsCorrection),
                       values);
    // The first correction of a competitor in a heat, by prog, is the one that counts; later ones
    // are ignored, not added up.
    while (c.next()) {
        auto& heat = d.corr[c.value(0).toString()];
        if (!heat.contains(c.value(1).toInt()))
            heat.insert(c.value(1).toInt(), c.value(2).toInt());
    }
    // The definition's own scale is loaded along with those of the rows because MergePoints takes
    // the direction of an mtPoints classification from it. Scales named more than once are read
    // once.
    QStringList ids{def.idPunti};
    for (const Rule& r : rules)
        ids.append(r.scale);
    for (const QString& id : std::as_const(ids))
        if (!d.scales.contains(id))
            d.scales.insert(id, ReadScale(db, id));
    return d;
}

// Compares as text, so a number 7 in the database equals the value "7" typed in a rule. A null
// equals nothing, not even another null: competitors with no value in a grouping column are
// therefore selected by no group.
bool Equals(const QVariant& v, const QVariant& wanted) {
    return !v.isNull() && !wanted.isNull() && v.toString() == wanted.toString();
}

// AssignPoints on the results in memory: every result row of the heats gets its punti. Returns
// the scale last in effect. Throws PointsError.
QString Assign(const QStringList& heats, QHash<QString, std::vector<ResultRow>>& results,
               const std::array<Rule, 8>& rules, const PointsData& d, bool keepPositions) {
    // Next free place for each counter name. "_" is the common counter; the others appear only
    // with keepPositions, where they live through all the heats. With 10 scored competitors in the
    // first heat, the second heat then starts from place 11.
    QHash<QString, int> counters{{QStringLiteral("_"), 1}};
    QString scale;
    for (const QString& idBatt : heats) {
        // The [] creates an empty entry for a heat without results, so afterwards `results` has
        // one for each heat in the list. `ordered` holds pointers into this vector, which must not
        // be resized until the heat is finished.
        std::vector<ResultRow>& rows = results[idBatt];
        std::vector<ResultRow*> ordered;
        for (ResultRow& r : rows) {
            // What no rule gives is 0, not what an earlier classification wrote.
            r.punti = 0;
            ordered.push_back(&r);
        }
        // Sorts the pointers, not the rows: the results stay in their stored order. The number and
        // the id settle equal positions, so the places handed out do not depend on how the rows
        // were read.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const ResultRow* a, const ResultRow* b) {
                             return std::tie(a->posiz, a->nPilota, a->idNome) <
                                    std::tie(b->posiz, b->nPilota, b->idNome);
                         });
        // Groups: each combination of the rule columns' values in the heat.
        const bool grouped = !rules[0].column.isEmpty();
        QList<QVariantList> groups;
        if (grouped) {
            // The map removes repeated combinations and fixes the order of the groups by their
            // text. The zero character between the parts keeps ("a", "bc") apart from ("ab", "c"),
            // and the \x01 mark keeps a null apart from an empty text.
            QMap<QString, QVariantList> distinct;
            for (const ResultRow* r : ordered) {
                QVariantList combination;
                QStringList key;
                for (const QString& c : d.columns) {
                    const QVariant v = d.value(r->idNome, c);
                    combination.append(v);
                    key.append(v.isNull() ? QStringLiteral("\x01") : v.toString());
                }
                distinct.insert(key.join(QChar(0)), combination);
            }
            groups = distinct.values();
            if (groups.isEmpty())
                continue;
        }
        // An ungrouped heat has an empty list but still needs one pass, hence the minimum of 1.
        for (int g = 0; g < std::max<int>(1, int(groups.size())); ++g) {
            // Each group starts again from the first row's scale, so a scale set by a later row
            // does not carry over into the next group.
            scale = rules[0].scale;
            for (int k = 0; k < int(rules.size()); ++k) {
                const Rule& rule = rules[size_t(k)];
                if (!rule.used())
                    continue;
                std::vector<ResultRow*> selected;
                if (!rule.column.isEmpty() && !rule.value.isEmpty()) {
                    for (ResultRow* r : ordered)
                        if (Equals(d.value(r->idNome, rule.column), rule.value))
                            selected.push_back(r);
                    // Only a row with both column and value brings in its own scale. It stays in
                    // effect for the rows after it in this pass, because the branch below leaves
                    // `scale` as it finds it.
                    scale = rule.scale;
                    // A fixed value selects the same competitors whatever the group, so repeating
                    // it would only score them again. Moving to the last group lets the remaining
                    // rows of this pass run and then ends the loop.
                    if (grouped)
                        g = int(groups.size()) - 1;
                } else {
                    // Selects the current group: a competitor must match it on the column of each
                    // row that has a column but no value, not just on this row's. When no row is
                    // of that kind, the whole heat is selected.
                    for (ResultRow* r : ordered) {
                        bool in = true;
                        for (const Rule& other : rules)
                            if (!other.column.isEmpty() && other.value.isEmpty()) {
                                if (!grouped)
                                    //% "A reassignment row has a column without a value, and "
                                    //% "the first row has no column to group the competitors by."
                                    throw PointsError(qtTrId("results.noGroups"));
                                // Combinations were built in the order of d.columns, so the
                                // column's index there is also its index in the group.
                                const QVariant v =
                                    groups[g].value(int(d.columns.indexOf(other.column)));
                                in = in && Equals(d.value(r->idNome, other.column), v);
                            }
                        if (in)
                            selected.push_back(r);
                    }
                }
                // Scale "0" assigns nothing: the selected competitors keep what an earlier row
                // gave them, or the 0 set at the start, without a points correction. The counters
                // do not move either.
                if (scale == QLatin1String("0"))
                    continue;
                const Scale& s = d.scales[scale];
                // Without keepPositions each row counts from place 1 again, in each group and each
                // heat.
                if (!keepPositions)
                    counters[QStringLiteral("_")] = 1;
                for (ResultRow* r : selected) {
                    // With keepPositions, a row with a column has one counter for each value it
                    // meets. Row 2 and the value "Junior" use "2_Junior", so juniors keep counting
                    // among themselves from heat to heat, apart from the others.
                    const QString name = keepPositions && !rule.column.isEmpty()
                                             ? QStringLiteral("%1_%2").arg(k).arg(
                                                   d.value(r->idNome, rule.column).toString())
                                             : QStringLiteral("_");
                    // The insert starts an unknown counter at 1 or writes back its present value;
                    // either way it returns the entry, which is changed through the reference. No
                    // other insert may come between here and the last use of `counter`.
                    int& counter = counters.insert(name, counters.value(name, 1)).value();
                    const int p = counter;
                    counter = p + 1;
                    double points = s.points.value(p, s.last);
                    // The order decides when several marks are set: DNQ, DSQ, DNF, DNS. A mark for
                    // which the scale has no points is passed over, so a DNF on a scale without
                    // DNF points is scored by place like a finisher and uses that place up.
                    const std::optional<double> special = r->flDNQ && s.dnq   ? s.dnq
                                                          : r->flDSQ && s.dsq ? s.dsq
                                                          : r->flDNF && s.dnf ? s.dnf
                                                          : r->flDNS && s.dns ? s.dns
                                                                              : std::nullopt;
                    if (special) {
                        points = *special;
                        // With 10, 8 and 6 for places 1 to 3 and DNF worth 0, a DNF in second
                        // place gets 0, and the competitor behind him takes place 2 and its 8
                        // points.
                        counter = p; // the next competitor takes the place this one did not use
                    }
                    // Assigned, not added: when several rows select the same competitor, the last
                    // one decides, and his correction is counted once.
                    r->punti = points + d.corr.value(idBatt).value(r->idNome);
                }
            }
        }
    }
    return scale;
}

// Points as the tie test sees them: equal in single precision within 0.0001.
bool SamePoints(double a, double b) {
    // Totals are sums of doubles, so two that should be equal can differ in the last digits, as
    // 0.1 + 0.2 and 0.3 do. An exact comparison would miss those ties.
    return std::fabs(float(a) - float(b)) <= 0.0001f;
}

// ResolvePointsTies on rows in position order: adjacent competitors with the same points are
// exchanged while the one behind has the better deciding value (by more than 0.0001), until a
// pass changes nothing. A competitor without a deciding value comes after those with one.
void ResolveTies(std::vector<ResultRow>& rows, const QList<const std::vector<ResultRow>*>& linked,
                 int rule, bool cresce) {
    // Gives no value for a null heat or a competitor who is not in it. Should he appear more than
    // once, the last row counts.
    const auto pointsIn = [](const std::vector<ResultRow>* heat, int idNome) {
        std::optional<double> p;
        if (heat)
            for (const ResultRow& r : *heat)
                if (r.idNome == idNome)
                    p = r.punti;
        return p;
    };
    // Rule 1 looks at the last linked heat, rule 4 at his best points in any of them, and every
    // other rule at the first heat. With 5, 9 and 7 points in three heats, the deciding value is
    // 7, 9 or 5, or for rule 4 on a `cresce` scale 5.
    const auto deciding = [&](int idNome) -> std::optional<double> {
        if (linked.isEmpty())
            return std::nullopt;
        if (rule == 1)
            return pointsIn(linked.back(), idNome);
        if (rule != 4)
            return pointsIn(linked.front(), idNome);
        std::optional<double> best;
        for (const std::vector<ResultRow>* heat : linked)
            if (const std::optional<double> p = pointsIn(heat, idNome))
                if (!best || (cresce ? *p < *best : *p > *best))
                    best = p;
        return best;
    };
    // Each exchange moves a better value ahead of a worse one and nothing moves it back, so the
    // passes come to an end. Equal or missing values on both sides leave the existing order alone.
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t i = 1; i < rows.size(); ++i) {
            if (!SamePoints(rows[i].punti, rows[i - 1].punti))
                continue;
            const std::optional<double> mine = deciding(rows[i].idNome);
            const std::optional<double> ahead = deciding(rows[i - 1].idNome);
            const bool better =
                mine && (!ahead || (cresce ? float(*ahead) - float(*mine) > 0.0001f
                                           : float(*mine) - float(*ahead) > 0.0001f));
            if (better) {
                std::swap(rows[i], rows[i - 1]);
                // The first swap carried the positions along with the rows; this one puts them
                // back in their places. With A at 3 and B at 4, B ends at 3 and A at 4, and the
                // vector stays in position order for the next comparison.
                std::swap(rows[i].posiz, rows[i - 1].posiz);
                changed = true;
            }
        }
    }
}

// The tie values of a competitor in a points classification; missing when he has no result in
// the heat concerned.
struct TieValues {
    // Optional, because the 0 written to the classification row for a missing value could not be
    // told from a real one. scarto2I holds points times 100 as a whole number.
    std::optional<int> scarto1I;
    std::optional<double> scarto1T;
    std::optional<int> scarto2I;
};
enum class TieKey { Position, BestLap, Points };

// S_aggPosizPT with the extra keys: points (fewer first on a `cresce` scale), the tie keys (a
// missing value after every real one; the points key best first), the old position, and the
// order of first write.
void RankByPoints(std::vector<ResultRow>& rows, bool cresce, const QList<TieKey>& keys,
                  const QHash<int, TieValues>& ties) {
    // Turns every key into a number where smaller is better. Points are negated unless fewer are
    // better: 12.5 and 10 points become -1250 and -1000, so the 12.5 comes first.
    const auto keyValue = [&](TieKey key, int idNome) -> std::optional<double> {
        const TieValues t = ties.value(idNome);
        switch (key) {
        case TieKey::Position:
            return t.scarto1I ? std::optional<double>(*t.scarto1I) : std::nullopt;
        case TieKey::BestLap:
            return t.scarto1T;
        case TieKey::Points:
            if (!t.scarto2I)
                return std::nullopt;
            return cresce ? *t.scarto2I : -*t.scarto2I;
        }
        return std::nullopt;
    };
    // Points are compared exactly here, unlike in SamePoints, since a tolerance would not give the
    // consistent order that a sort requires.
    std::stable_sort(rows.begin(), rows.end(), [&](const ResultRow& a, const ResultRow& b) {
        if (a.punti != b.punti)
            return cresce ? a.punti < b.punti : a.punti > b.punti;
        for (TieKey key : keys) {
            const std::optional<double> va = keyValue(key, a.idNome), vb = keyValue(key, b.idNome);
            if (va.has_value() != vb.has_value())
                return va.has_value();
            if (va && *va != *vb)
                return *va < *vb;
        }
        return std::tie(a.posiz, a.nPilota) < std::tie(b.posiz, b.nPilota);
    });
    // Places run from 1 without gaps or sharing, even between competitors equal in everything.
    // This overwrites the old positions, so it has to wait until the sort has used them.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].posiz = int(i) + 1;
}

// The shortest text that reads back as the same value, never with an exponent.
QString PointsText(double p) {
    return QString::number(p, 'f', QLocale::FloatingPointShortest);
}

} // namespace

// Assigns points to the heats in memory, then builds the classification in w.rows. For mtPoints
// each competitor counts with his best single result; otherwise results are added up, by
// competitor or, for mtTeamPoints, by team. Works on a copy of the definition because some of its
// fields are replaced on the way.
void MergePoints(MergeWork& w, const MergeDefinition& definition) {
    MergeDefinition def = definition;
    PointsData data;
    QString lastScale;
    try {
        const std::array<Rule, 8> rules = CheckedRules(w.db, def);
        data = ReadPointsData(w.db, w.heats, rules, def);
        // Only mtPoints can carry places on from heat to heat. The types that add up points start
        // each heat from place 1.
        const bool keep = def.tpMerge == mtPoints && def.flOpzione;
        lastScale = Assign(w.heats, w.results, rules, data, keep);
    } catch (const PointsError&) {
        throw;
    } catch (const Error& e) {
        throw PointsError(e.message()); // whatever stops the assignment is reported as such
    }
    // Reached only when the whole assignment succeeded. After an exception the results in memory
    // may already be partly changed.
    w.pointsAssigned = true;

    if (def.tpMerge == mtPoints) {
        const bool cresce = data.scales.value(def.idPunti).cresce;
        // Best points so far, carried from heat to heat. Each result is written with this value,
        // so with 12 points and then 8 the second write still says 12, and the order of the heats
        // does not matter.
        QHash<int, double> best; // none yet until his first result
        for (const QString& idBatt : std::as_const(w.heats)) {
            // Q_risultatiPT: the heat's results by points, the best first.
            std::vector<ResultRow> heat = w.results.value(idBatt);
            std::stable_sort(heat.begin(), heat.end(), [&](const ResultRow& a, const ResultRow& b) {
                return cresce ? a.punti < b.punti : a.punti > b.punti;
            });
            for (const ResultRow& r : heat) {
                if (r.idNome == 0)
                    continue;
                const auto it = best.find(r.idNome);
                if (it == best.end())
                    best.insert(r.idNome, r.punti);
                else if (cresce ? r.punti < *it : r.punti > *it)
                    *it = r.punti;
                MergeValues v;
                v.punti = best.value(r.idNome);
                v.meglio = r.meglio;
                v.giri = r.giri;
                v.tempo = r.tempo;
                // RankByPoints uses this value to order equal points and then replaces it with the
                // final place, so the added million does not remain in the classification.
                v.posiz = r.posiz + 1000000; // kept by the first write: the first heat's place
                w.writeUnlessExcluded(r.idNome, v, PointsText(v.punti));
            }
        }
        RankByPoints(w.rows, cresce, {}, {});
        return;
    }

    def.idPunti = lastScale;
    // The direction follows the scale the assignment ended with, which can differ from the one
    // named in the definition. It is read here if it was not among those already loaded.
    const bool cresce = data.scales.contains(lastScale) ? data.scales.value(lastScale).cresce
                                                        : ReadScale(w.db, lastScale).cresce;
    const bool team = def.tpMerge == mtTeamPoints;
    // For this split the tie heats are the first two of the list, whatever the definition names.
    // With a single heat, the definition's idBattTempi stays.
    if (!team && def.split == 4) {
        def.idBattPos = w.heats.value(0);
        if (w.heats.size() >= 2)
            def.idBattTempi = w.heats.value(1);
    }
    // Q_gara1, Q_gara2: the heats of the tie rules, selected or not.
    QStringList tieHeats;
    // Heats already in memory are left out, because their results there carry the points just
    // assigned, which the database may not have yet.
    for (const QString& h : {def.idBattPos, def.idBattTempi})
        if (!h.isEmpty() && !w.results.contains(h) && !tieHeats.contains(h))
            tieHeats.append(h);
    const QHash<QString, std::vector<ResultRow>> other =
        tieHeats.isEmpty() ? QHash<QString, std::vector<ResultRow>>() : ReadResults(w.db, tieHeats);
    const auto tieResult = [&](const QString& idBatt, int idNome) {
        const ResultRow* r = w.result(idBatt, idNome);
        return r ? r : FindResult(other, idBatt, idNome);
    };
    // Tie values, by the competitor (or team row) they belong to.
    QHash<int, TieValues> ties;
    // Collects only what the chosen split and split2 ask for; the rest stays missing. In a team
    // classification the id is that of the team's own row, so values are found only if that row
    // has a result in the tie heat.
    const auto tieValues = [&](int idNome) {
        TieValues t;
        if (def.split == 3)
            if (const ResultRow* r = tieResult(def.idBattPos, idNome))
                t.scarto1I = r->posiz;
        if (def.split2 == 1) {
            if (const ResultRow* r = tieResult(def.idBattTempi, idNome))
                t.scarto1T = r->meglio;
        } else if (!team && (def.split2 == 2 || def.split2 == 3)) {
            // 2 means the last heat, 3 the first. back() and front() need a non-empty list, which
            // holds because this runs only from the loops over the heats.
            const QString& heat = def.split2 == 2 ? w.heats.back() : w.heats.front();
            // Keeps two decimals and drops the rest: 12.345 points become 1234.
            if (const ResultRow* r = w.result(heat, idNome))
                t.scarto2I = int(std::trunc(r->punti * 100));
        }
        return t;
    };
    // Stores the tie values twice: in `ties`, where a missing one stays missing for RankByPoints,
    // and in the row, where it becomes 0.
    const auto write = [&](int idNome, double punti, int giri) {
        const TieValues t = tieValues(idNome);
        ties.insert(idNome, t);
        MergeValues v;
        v.punti = punti;
        v.giri = giri;
        v.scarto1I = t.scarto1I.value_or(0);
        v.scarto1T = t.scarto1T.value_or(0);
        v.scarto2I = t.scarto2I.value_or(0);
        w.writeUnlessExcluded(idNome, v, PointsText(punti));
    };

    if (!team) {
        for (const QString& idBatt : std::as_const(w.heats))
            for (const ResultRow& r : w.results.value(idBatt)) {
                if (r.idNome < 1)
                    continue;
                // The running total is kept in the classification row itself: nothing there yet
                // counts as 0, so 10 points in the first heat and 8 in the second are written as
                // 10 and then 18.
                const ResultRow* cur = w.row(r.idNome);
                write(r.idNome, (cur ? cur->punti : 0) + r.punti, 0);
            }
    } else {
        // Each team's first nMedia results, heat by heat, the best first within a heat.
        QVariantMap values;
        const QString in = InList(QStringLiteral("h"), w.heats, values);
        QSqlQuery names = Exec(w.db,
                               QStringLiteral("SELECT DISTINCT n.idx, n.team FROM nomi n "
                                              "JOIN gara g ON g.idNome = n.idx "
                                              "WHERE g.idBatt IN (%1)")
                                   .arg(in),
                               values);
        QHash<int, QString> teamOf;
        while (names.next())
            teamOf.insert(names.value(0).toInt(), names.value(1).toString());
        // Q_findTeam
        QSqlQuery teams = Exec(w.db, QStringLiteral("SELECT idx, team FROM nomi "
                                                    "WHERE IFNULL(flTeam, 0) <> 0 ORDER BY idx"));
        // Team name to the competitor row that stands for the team. If several rows share a name,
        // the lowest idx is used.
        QHash<QString, int> teamRow;
        while (teams.next())
            if (!teamRow.contains(teams.value(1).toString()))
                teamRow.insert(teams.value(1).toString(), teams.value(0).toInt());
        for (const QString& idBatt : std::as_const(w.heats)) {
            std::vector<ResultRow> heat = w.results.value(idBatt);
            // Brings each team's results together with the best in front, so the loop below can
            // simply take them until the team has its nMedia.
            std::stable_sort(heat.begin(), heat.end(), [&](const ResultRow& a, const ResultRow& b) {
                const QString ta = teamOf.value(a.idNome), tb = teamOf.value(b.idNome);
                if (ta != tb)
                    return ta < tb;
                return cresce ? a.punti < b.punti : a.punti > b.punti;
            });
            for (const ResultRow& r : heat) {
                const QString name = teamOf.value(r.idNome);
                // Results of competitors without a team name, or whose team has no row of its own,
                // count for nobody.
                if (r.idNome < 1 || name.isEmpty() || !teamRow.contains(name))
                    continue;
                const int idTeam = teamRow.value(name);
                const ResultRow* cur = w.row(idTeam);
                double punti = cur ? cur->punti : 0;
                // A team row's giri holds the number of results counted so far, not laps. With
                // nMedia 3, points 10 and 8 in the first heat and 10 and 6 in the second give 28:
                // the 6 is the fourth and is left out. A later heat never displaces an earlier
                // result, however good.
                int counted = cur ? cur->giri : 0;
                if (counted < def.nMedia) {
                    punti += r.punti;
                    ++counted;
                }
                // Written even when the result was not counted; total and count are then simply
                // the same as before.
                write(idTeam, punti, counted);
            }
        }
    }

    // Splits 3 and 4 can break ties by sort keys, in the order they are appended. Splits 1 and 2
    // have none and rely on ResolveTies.
    QList<TieKey> keys;
    if (def.split == 3) {
        keys.append(TieKey::Position);
        if (def.split2 == 1)
            keys.append(TieKey::BestLap);
        else if (def.split2 == 2 || (!team && def.split2 == 3))
            keys.append(TieKey::Points);
    } else if (!team && def.split == 4 && (def.split2 == 2 || def.split2 == 3)) {
        keys.append(TieKey::Points);
    }
    // Must come before ResolveTies, which compares neighbours and exchanges their places, and so
    // needs the rows sorted and numbered.
    RankByPoints(w.rows, cresce, keys, ties);
    if (def.split == 1 || def.split == 2 || def.split == 4) {
        // Assign has already made an entry for each heat, so the [] below inserts nothing and the
        // addresses collected stay valid.
        QList<const std::vector<ResultRow>*> linked;
        for (const QString& h : std::as_const(w.heats))
            linked.append(&w.results[h]);
        ResolveTies(w.rows, linked, def.split, cresce);
    }
}

// Assigns the points of the heats and stores them, without building a classification. Errors go to
// the callback, not to the caller: the returned scale is then empty if the assignment failed, or
// the scale in effect if only the writing did.
QString ResultsEngine::AssignPoints(const QStringList& heats, bool keepPositions,
                                    const MergeDefinition& rules) {
    QString scale;
    try {
        QHash<QString, std::vector<ResultRow>> results;
        {
            // The heats, rules and results are read in one transaction, so they belong to the same
            // state of the database. The block closes it before the writing one opens.
            Transaction snapshot(db_, Transaction::Read);
            ReadHeats(db_, heats);
            const std::array<Rule, 8> checked = CheckedRules(db_, rules);
            const PointsData data = ReadPointsData(db_, heats, checked, rules);
            results = ReadResults(db_, heats);
            scale = Assign(heats, results, checked, data, keepPositions);
        }
        // Opened only after the whole assignment has succeeded, so a bad rule leaves the stored
        // points untouched.
        Transaction tx(db_);
        WritePoints(db_, results);
        tx.commit();
    } catch (const Error& e) {
        if (callbacks_.error)
            callbacks_.error(148, e.message());
    }
    return scale;
}

// Applies ResolveTies to a classification already stored, whose rows are in gara under idMerge
// just like those of a heat. Unlike AssignPoints, it lets errors through to the caller.
void ResultsEngine::ResolvePointsTies(const QString& idMerge, int rule, bool cresce) {
    std::vector<ResultRow> rows;
    {
        Transaction snapshot(db_, Transaction::Read);
        // Q_linkMerge
        QSqlQuery q = Exec(db_,
                           QStringLiteral("SELECT idBatt FROM linkMerge WHERE idMerge = :idMerge "
                                          "ORDER BY prog"),
                           {{QStringLiteral("idMerge"), idMerge}});
        QStringList heats;
        while (q.next())
            heats.append(q.value(0).toString());
        // Q_risPos
        rows = ReadResults(db_, {idMerge}).value(idMerge);
        const QHash<QString, std::vector<ResultRow>> results = ReadResults(db_, heats);
        QList<const std::vector<ResultRow>*> linked;
        // A heat without results goes in as a null pointer instead of being left out, so that
        // first and last still mean the first and last linked heat. If rule 1 meets such a heat at
        // the end, nobody has a deciding value and no places change.
        for (const QString& h : std::as_const(heats)) {
            const auto heat = results.constFind(h);
            linked.append(heat == results.constEnd() ? nullptr : &*heat);
        }
        ResolveTies(rows, linked, rule, cresce);
    }
    Transaction tx(db_);
    // Q_cambioPos
    PreparedStatement cambioPos(db_, QStringLiteral("UPDATE gara SET posiz = :posiz "
                                                    "WHERE idBatt = :idBatt AND idNome = :idNome"));
    // Every row is written, exchanged or not; the unchanged ones just get their old position
    // again.
    for (const ResultRow& r : rows)
        cambioPos.run({{QStringLiteral("posiz"), r.posiz},
                       {QStringLiteral("idBatt"), idMerge},
                       {QStringLiteral("idNome"), r.idNome}});
    tx.commit();
}

// Opens no transaction of its own: the caller provides one if the heats must change together. It
// only updates rows that already exist, and the order in which the hash yields the heats does not
// matter, as each update names its own row.
void WritePoints(const QSqlDatabase& db, const QHash<QString, std::vector<ResultRow>>& results) {
    // Q_aggPunti
    PreparedStatement aggPunti(db, QStringLiteral("UPDATE gara SET punti = :punti "
                                                  "WHERE idBatt = :idBatt AND idNome = :idNome"));
    for (auto heat = results.constBegin(); heat != results.constEnd(); ++heat)
        for (const ResultRow& r : heat.value())
            aggPunti.run({{QStringLiteral("punti"), r.punti},
                          {QStringLiteral("idBatt"), heat.key()},
                          {QStringLiteral("idNome"), r.idNome}});
}

} // namespace kvlmanager
