// Points by position with the reassignment rules, points ties, and the combined classifications
// by points.

#include "Manager/results/tests/ResultsFixture.h"

#include "Common/db/Script.h"
#include "Common/util/RaceCodes.h"

#include <QSqlQuery>

#include <optional>

using namespace kvlmanager;
using namespace kvlmanager::test;
using kvl::Exec;
using kvl::Value;

namespace {

using Special = std::optional<double>;

class Points : public ResultsTest {
protected:
    // A points scale; the special points not given are empty.
    QString Scale(const QList<double>& points, bool cresce = false, Special dnq = {},
                  Special dsq = {}, Special dnf = {}, Special dns = {}) {
        const QString id = Value(db(), "SELECT CURRENT_GUID()").toString();
        const auto v = [](Special s) { return s ? QVariant(*s) : QVariant(); };
        Exec(db(),
             "INSERT INTO impostaPuntiT (idx, descriz, puntiDNQ, puntiDSQ, puntiDNF, puntiDNS, "
             "cresce) VALUES (:id, :d, :dnq, :dsq, :dnf, :dns, :c)",
             {{"id", id},
              {"d", "Scale " + id},
              {"dnq", v(dnq)},
              {"dsq", v(dsq)},
              {"dnf", v(dnf)},
              {"dns", v(dns)},
              {"c", cresce}});
        for (int i = 0; i < points.size(); ++i)
            Exec(db(), "INSERT INTO impostaPunti (idPunti, posiz, punti) VALUES (:id, :p, :v)",
                 {{"id", id}, {"p", i + 1}, {"v", points[i]}});
        return id;
    }
    // A heat whose results stand in the order of `ids`.
    QString Ranked(const QString& name, const QList<int>& ids) {
        const QString h = data->Heat(name, ids);
        for (int i = 0; i < ids.size(); ++i) {
            Standing s;
            s.posiz = i + 1;
            s.meglio = 60 + i;
            data->Result(h, ids[i], s);
        }
        return h;
    }
    void Set(int idNome, const QString& column, const QString& value) {
        Exec(db(), QString("UPDATE nomi SET %1 = :v WHERE idx = :n").arg(column),
             {{"v", value}, {"n", idNome}});
    }
    QList<double> PointsOf(const QString& heat, const QList<int>& ids) {
        QList<double> p;
        for (int id : ids)
            p.append(data->Get(heat, id).punti);
        return p;
    }
    QList<int> Competitors(int n) {
        QList<int> ids;
        for (int i = 0; i < n; ++i)
            ids.append(data->Competitor(QString("C%1").arg(i + 1)));
        return ids;
    }
    static MergeDefinition Rules(const QList<std::array<QString, 3>>& rows) {
        MergeDefinition d;
        for (int k = 0; k < rows.size(); ++k) {
            d.pCampo[size_t(k)] = rows[k][0];
            d.pValore[size_t(k)] = rows[k][1];
            d.pPunti[size_t(k)] = rows[k][2];
        }
        d.idPunti = d.pPunti[0];
        return d;
    }
    QString Merge(int type, const QStringList& heats, MergeDefinition def) {
        def.tpMerge = type;
        def.descriz = "Points";
        const QString m = Engine().CalcMerge(heats, def);
        EXPECT_FALSE(m.isEmpty());
        EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors[0].second.toStdString());
        return m;
    }
};

TEST_F(Points, ScaleSpecialPointsAndCorrections) {
    const QList<int> c = Competitors(5);
    const QString h = Ranked("Final", c);
    data->Flags(h, c[1], true);                      // DSQ, the scale gives 0
    data->Row(h, c[3], kvl::lkPointsCorrection, -5); // -5 points
    data->Flags(h, c[4], false, true);               // DNS, the scale gives nothing
    // A best-lap correction lives on a lap row before the points correction: it is no points.
    const int lap = data->Row(h, c[2], kvl::lkLap, 3, 60);
    Exec(db(), "UPDATE giri SET corrT = :t WHERE idBatt = :h AND prog = :p",
         {{"t", Days(1)}, {"h", h}, {"p", lap}});
    data->Row(h, c[2], kvl::lkPointsCorrection, 2);
    const QString scale = Scale({25, 20, 15}, false, {}, 0.0, {}, {});
    EXPECT_EQ(Engine().AssignPoints({h}, false, Rules({{"", "", scale}})), scale);
    EXPECT_EQ(PointsOf(h, c), (QList<double>{25, 0, 22, 10, 15}));

    // Marked both DNQ and DSQ: the DNQ points.
    const QString both = Scale({25, 20, 15}, false, 1.0, 2.0, 3.0, 4.0);
    data->Flags(h, c[0], true, false, false, true);
    Engine().AssignPoints({h}, false, Rules({{"", "", both}}));
    EXPECT_EQ(data->Get(h, c[0]).punti, 1);
    // A scale without positions gives only the corrections.
    Engine().AssignPoints({h}, false, Rules({{"", "", Scale({})}}));
    EXPECT_EQ(PointsOf(h, c), (QList<double>{0, 0, 2, -5, 0}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Points, RulesByClassAndKeptPositions) {
    const QList<int> c = Competitors(6);
    for (int i : {0, 2, 3})
        Set(c[i], "categ", "Junior");
    for (int i : {1, 4, 5})
        Set(c[i], "categ", "Senior");
    for (int i : {0, 1})
        Set(c[i], "classe", "A");
    for (int i : {2, 3, 4, 5})
        Set(c[i], "classe", "B");
    const QString h = Ranked("Final", c);
    const QString a = Scale({10, 8, 6}), j = Scale({100, 90, 80}), s = Scale({50, 40, 30});

    // Each class ranked from its first place with the row's scale.
    Engine().AssignPoints({h}, false, Rules({{"classe", "", a}}));
    EXPECT_EQ(PointsOf(h, c), (QList<double>{10, 8, 10, 8, 6, 6}));
    // Juniors by scale J, seniors by scale S; the scale last in effect is S.
    EXPECT_EQ(Engine().AssignPoints({h}, false,
                                    Rules({{"categ", "Junior", j}, {"(Categ)", "Senior", s}})),
              s);
    EXPECT_EQ(PointsOf(h, c), (QList<double>{100, 50, 90, 80, 40, 30}));
    // Whoever no rule selects has no points, not those of before.
    Engine().AssignPoints({h}, false, Rules({{"categ", "Junior", j}}));
    EXPECT_EQ(PointsOf(h, c), (QList<double>{100, 0, 90, 80, 0, 0}));

    // Keep positions: the second heat's winner takes the place after the first heat's last.
    const QList<int> more = Competitors(18);
    const QString first = Ranked("Final A", more.mid(0, 10)),
                  second = Ranked("Final B", more.mid(10, 8));
    QList<double> points;
    for (int p = 1; p <= 20; ++p)
        points.append(100 - p);
    Engine().AssignPoints({first, second}, true, Rules({{"", "", Scale(points)}}));
    EXPECT_EQ(data->Get(first, more[0]).punti, 99);
    EXPECT_EQ(data->Get(second, more[10]).punti, 89);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Points, AnAssignmentThatCannotGoOnWritesNothingAnd148) {
    const QList<int> c = Competitors(2);
    const QString h = Ranked("Final", c);
    Exec(db(), "UPDATE gara SET punti = 7");
    const QString scale = Scale({25, 20});
    // A column-only row without groups to take its value from; a column nomi does not have.
    for (const MergeDefinition& rules :
         {Rules({{"", "", scale}, {"classe", "", ""}}), Rules({{"cognome; DROP", "", scale}})}) {
        Engine().AssignPoints({h}, false, rules);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].first, 148);
        errors.clear();
        EXPECT_EQ(PointsOf(h, c), (QList<double>{7, 7}));
        MergeDefinition def = rules;
        def.tpMerge = kvl::mtSumPoints;
        EXPECT_TRUE(Engine().CalcMerge({h}, def).isEmpty());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].first, 148);
        errors.clear();
        EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM batt").toInt(), 1);
        EXPECT_EQ(PointsOf(h, c), (QList<double>{7, 7}));
    }
}

TEST_F(Points, TiesResolvedByTheDecidingPoints) {
    struct Case {
        const char* name;
        int rule;
        bool cresce;
        QList<double> combined;     // points in the combined heat, in position order
        QList<QList<double>> heats; // per heat, each competitor's points (NaN: no result)
        QList<int> order;           // indexes in the final order
    };
    const double none = std::nan("");
    const QList<Case> cases = {
        {"first heat decides", 2, false, {50, 50, 50}, {{10, 20, 30}, {0, 0, 0}}, {2, 1, 0}},
        {"single precision", 1, false, {49.99995, 50.0}, {{0, 0}, {1, 2}}, {1, 0}},
        {"best single heat", 4, false, {50, 50, 40}, {{20, 20, 20}, {15, 25, 0}}, {1, 0, 2}},
        // Fewer points are better, and no result is not a result of 0 points.
        {"missing after real", 1, true, {30, 30}, {{0, 0}, {none, 5}}, {1, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QList<int> c = Competitors(int(k.combined.size()));
        QStringList heats;
        for (int h = 0; h < k.heats.size(); ++h) {
            const QString id = data->Heat(QString("H%1").arg(h + 1), c);
            for (int i = 0; i < c.size(); ++i)
                if (!std::isnan(k.heats[h][i])) {
                    Standing s;
                    s.punti = k.heats[h][i];
                    data->Result(id, c[i], s);
                }
            heats.append(id);
        }
        const QString m = data->Heat("Combined", c, kvl::hoMergedHeat);
        for (int i = 0; i < c.size(); ++i) {
            Standing s;
            s.posiz = i + 1;
            s.punti = k.combined[i];
            data->Result(m, c[i], s);
        }
        for (int h = 0; h < heats.size(); ++h)
            Exec(db(), "INSERT INTO linkMerge (idMerge, idBatt, prog) VALUES (:m, :h, :p)",
                 {{"m", m}, {"h", heats[h]}, {"p", h + 1}});
        Engine().ResolvePointsTies(m, k.rule, k.cresce);
        QList<int> expected;
        for (int i : k.order)
            expected.append(c[i]);
        EXPECT_EQ(data->Order(m), expected);
    }
}

TEST_F(Points, BestPointsOfOneHeat) {
    const QList<int> c = Competitors(4);
    // Scale S gives 25, 15, 10; the cresce scale U gives 0, 10, 25 (fewer is better).
    const QString s = Scale({25, 15, 10}), u = Scale({0, 10, 25}, true);
    struct Case {
        QString scale;
        QList<QList<int>> heats; // finishing orders (indexes)
        double best;             // of competitor 0
    };
    for (const Case& k : {Case{s, {{1, 2, 0}, {0, 1, 2}, {1, 0, 2}}, 25},
                          Case{u, {{1, 0, 2}, {0, 1, 2}, {1, 2, 0}}, 0}}) {
        QStringList heats;
        for (const QList<int>& order : k.heats) {
            QList<int> ids;
            for (int i : order)
                ids.append(c[i]);
            heats.append(Ranked(QString("H%1").arg(heats.size() + 1), ids));
        }
        MergeDefinition def = Rules({{"", "", k.scale}});
        const QString m = Merge(kvl::mtPoints, heats, def);
        EXPECT_EQ(data->Get(m, c[0]).punti, k.best);
        // The selected heats have their points too.
        EXPECT_EQ(data->Get(heats[1], c[0]).punti, k.scale == s ? 25 : 0);
        EXPECT_EQ(data->Get(m, c[0]).tempoPrn, QString::number(k.best));
    }
    // The print text is the shortest that reads back as the points, without an exponent.
    const QString odd = Scale({1234567.5, 100000.25, 49.99995});
    const QString h = Ranked("H", {c[0], c[1], c[2]});
    const QString best = Merge(kvl::mtPoints, {h}, Rules({{"", "", odd}}));
    EXPECT_EQ(data->Get(best, c[0]).tempoPrn, "1234567.5");
    EXPECT_EQ(data->Get(best, c[1]).tempoPrn, "100000.25");
    EXPECT_EQ(data->Get(best, c[2]).tempoPrn, "49.99995");
    // Equal best points: the better place in his first heat first (C0 was second in his, C1
    // first in his, though written later); no gaps.
    const QString q1 = Ranked("Q1", {c[2], c[0]}), q2 = Ranked("Q2", {c[1], c[3]}),
                  q3 = Ranked("Q3", {c[0], c[3]});
    const QString m = Merge(kvl::mtPoints, {q1, q2, q3}, Rules({{"", "", s}}));
    EXPECT_EQ(data->Order(m), (QList<int>{c[2], c[1], c[0], c[3]}));
    EXPECT_EQ(data->Get(m, c[0]).punti, 25);
    EXPECT_EQ(data->Get(m, c[0]).primo, 0);
}

TEST_F(Points, SumOfPointsWithTheTieRules) {
    // Every place gives 0 points: the points corrections set each result's points. All four
    // sum 30; D ran the first heat only and has no result in the tie heats.
    const QString zero = Scale({0}), zeroUp = Scale({0}, true);
    const QList<int> c = Competitors(4);
    const int a = c[0], b = c[1], cc = c[2], d = c[3];
    const QString h1 = Ranked("H1", {a, b, cc, d}), h2 = Ranked("H2", {a, b, cc}),
                  h3 = Ranked("H3", {a, b, cc});
    const QList<std::tuple<QString, int, int>> corrections = {
        {h1, a, 10},  {h1, b, 20}, {h1, d, 30}, {h2, a, 20},
        {h2, cc, 10}, {h3, b, 10}, {h3, cc, 20}};
    for (const auto& [h, id, p] : corrections)
        data->Row(h, id, kvl::lkPointsCorrection, p);
    // Qualifying heats: positions of B, A, C; equal first places of A and C, A the faster.
    const QString q1 = Ranked("Q1", {b, a, cc});
    const QString q2 = data->Heat("Q2", {a, cc, b});
    for (const auto& [id, pos, best] :
         QList<std::tuple<int, int, double>>{{a, 1, 59}, {cc, 1, 61}, {b, 2, 60}}) {
        Standing s;
        s.posiz = pos;
        s.meglio = best;
        data->Result(q2, id, s);
    }
    struct Case {
        int split, split2;
        bool cresce;
        QString pos, times;
        QList<int> order;
    };
    const QList<Case> cases = {
        {1, 0, false, "", "", {cc, b, a, d}}, // last heat: 20, 10, 0, none
        {1, 0, true, "", "", {a, b, cc, d}},  // fewer is better; none still last
        {2, 0, false, "", "", {d, b, a, cc}}, // first heat: 30, 20, 10, 0
        {2, 0, true, "", "", {cc, a, b, d}},
        {4, 2, false, "", "", {d, cc, b, a}}, // last heat's points, then the best single heat
        {4, 2, true, "", "", {a, b, cc, d}},
        {3, 0, false, q1, "", {b, a, cc, d}}, // qualifying places; none after them
        {3, 1, false, q2, q2, {a, cc, b, d}}, // equal places: the better best lap
        {3, 2, false, q2, "", {cc, a, b, d}}, // equal places: the last heat's points
        {3, 2, true, q2, "", {a, cc, b, d}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QString("split %1, split2 %2, cresce %3")
                         .arg(k.split)
                         .arg(k.split2)
                         .arg(k.cresce)
                         .toStdString());
        MergeDefinition def = Rules({{"", "", k.cresce ? zeroUp : zero}});
        def.split = k.split;
        def.split2 = k.split2;
        def.idBattPos = k.pos;
        def.idBattTempi = k.times;
        const QString m = Merge(kvl::mtSumPoints, {h1, h2, h3}, def);
        EXPECT_EQ(data->Order(m), k.order);
        EXPECT_EQ(data->Get(m, a).punti, 30);
    }
}

TEST_F(Points, TeamsSumTheirFirstResults) {
    const int t1 = data->Competitor("Team one", false, "One", true);
    const int t2 = data->Competitor("Team two", false, "Two", true);
    const int a1 = data->Competitor("A1", false, "One"), a2 = data->Competitor("A2", true, "One"),
              a3 = data->Competitor("A3", false, "One"), b1 = data->Competitor("B1", false, "Two"),
              g1 = data->Competitor("G1", false, "Ghost");
    const QString h1 = Ranked("H1", {g1, a1, a2, a3, b1}), h2 = Ranked("H2", {a1, b1});
    for (const auto& [h, id, p] : QList<std::tuple<QString, int, int>>{{h1, g1, 20},
                                                                       {h1, a1, 10},
                                                                       {h1, a2, 8},
                                                                       {h1, a3, 6},
                                                                       {h1, b1, 5},
                                                                       {h2, a1, 30},
                                                                       {h2, b1, 7}})
        data->Row(h, id, kvl::lkPointsCorrection, p);
    MergeDefinition def = Rules({{"", "", Scale({0})}});
    def.nMedia = 2;
    const QString m = Merge(kvl::mtTeamPoints, {h1, h2}, def);
    EXPECT_EQ(data->Order(m), (QList<int>{t1, t2}));
    // The two best of the first heat, the excluded member's among them, nothing of the second.
    EXPECT_EQ(data->Get(m, t1).punti, 18);
    EXPECT_EQ(data->Get(m, t1).giri, 2);
    EXPECT_EQ(data->Get(m, t2).punti, 12);
    EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM gara WHERE idBatt = :m", {{"m", m}}).toInt(), 2);
}

} // namespace
