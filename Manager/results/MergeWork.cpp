/*
 * Collects the rows of a combined heat and looks up what the selected heats hold. write() appends
 * a competitor's row to `rows` on first sight and notes its subscript in `index`, so later writes
 * and row() find it again. rank() reorders `rows` but leaves `index` as it was, so it belongs
 * after the last write or row() call. The remaining methods read `heats`, `results` and the
 * database without changing the collected rows.
 */
#include "MergeWork.h"

#include "Common/db/Script.h"

#include <QSqlQuery>

#include <algorithm>
#include <tuple>

namespace kvlmanager {

const ResultRow* MergeWork::row(int idNome) const {
    const auto it = index.constFind(idNome);
    // The pointer goes into the vector, so a write() that adds a competitor can leave it dangling.
    return it == index.constEnd() ? nullptr : &rows[*it];
}

const ResultRow* FindResult(const QHash<QString, std::vector<ResultRow>>& results,
                            const QString& idBatt, int idNome) {
    const auto heat = results.constFind(idBatt);
    if (heat == results.constEnd())
        return nullptr;
    const auto it = std::find_if(heat->begin(), heat->end(),
                                 [&](const ResultRow& r) { return r.idNome == idNome; });
    return it == heat->end() ? nullptr : &*it;
}

const ResultRow* MergeWork::result(const QString& idBatt, int idNome) const {
    return FindResult(results, idBatt, idNome);
}

void MergeWork::write(int idNome, const MergeValues& v) {
    auto it = index.constFind(idNome);
    if (it == index.constEnd()) {
        ResultRow r;
        r.idNome = idNome;
        r.posiz = v.posiz;
        // Counted before the push: the third competitor written gets grid place 3.
        r.nPilota = int(rows.size()) + 1;
        rows.push_back(r);
        // A subscript rather than a pointer, since it survives the vector growing.
        it = index.insert(idNome, rows.size() - 1);
    }
    ResultRow& r = rows[*it];
    r.meglio = v.meglio;
    r.giri = v.giri;
    r.tempo = v.tempo;
    r.media = v.media;
    r.punti = v.punti;
    r.scarto1I = v.scarto1I;
    r.scarto1T = v.scarto1T;
    r.scarto2I = v.scarto2I;
    r.scarto2T = v.scarto2T;
    r.flDSQ = v.flDSQ;
    if (v.flDNS)
        r.flDNS = *v.flDNS;
    if (v.flDNF)
        r.flDNF = *v.flDNF;
    if (v.flDNQ)
        r.flDNQ = *v.flDNQ;
}

void MergeWork::writeUnlessExcluded(int idNome, const MergeValues& v, const QString& text) {
    if (isExcluded(idNome))
        return;
    write(idNome, v);
    // A second text for the same competitor replaces the first.
    prn.insert(idNome, text);
}

void MergeWork::rank(RankOrder order, bool dnxAtBottom, bool setNum) {
    RankRows(rows, order, dnxAtBottom);
    if (setNum)
        for (ResultRow& r : rows)
            r.nPilota = r.posiz;
}

QList<int> MergeWork::entrants() const {
    QVariantMap values;
    const QString in = InList(QStringLiteral("h"), heats, values);
    QSqlQuery q = kvl::Exec(db,
                            QStringLiteral("SELECT idBatt, idNome, nPilota FROM linkBatt "
                                           "WHERE idBatt IN (%1)")
                                .arg(in),
                            values);
    struct Entry {
        int heat, nPilota, idNome;
    };
    std::vector<Entry> all;
    while (q.next())
        all.push_back({heatIndex(q.value(0).toString()), q.value(2).toInt(), q.value(1).toInt()});
    // Selection order is not known to the database, so the heat's place in `heats` leads the sort;
    // idNome settles equal grid places.
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.heat, a.nPilota, a.idNome) < std::tie(b.heat, b.nPilota, b.idNome);
    });
    QList<int> ids;
    QSet<int> seen;
    // A competitor in two heats keeps the place of the first one.
    for (const Entry& e : all)
        if (!seen.contains(e.idNome)) {
            seen.insert(e.idNome);
            ids.append(e.idNome);
        }
    return ids;
}

std::vector<std::pair<int, const ResultRow*>> MergeWork::allResults() const {
    std::vector<std::pair<int, const ResultRow*>> out;
    for (int h = 0; h < heats.size(); ++h) {
        const auto heat = results.constFind(heats[h]);
        if (heat != results.constEnd())
            for (const ResultRow& r : *heat)
                if (r.idNome != 0)
                    out.emplace_back(h, &r);
    }
    return out;
}

QHash<int, double> MergeWork::bestOfResults() const {
    QHash<int, double> best;
    for (const auto& [h, r] : allResults()) {
        // OrHour lets a real lap win over an empty one: 00:00 in one heat and 50 s in another give
        // 50 s.
        const double t = OrHour(r->meglio, r->flDSQ);
        const auto it = best.find(r->idNome);
        if (it == best.end())
            best.insert(r->idNome, t);
        else
            *it = std::min(*it, t);
    }
    return best;
}

} // namespace kvlmanager
