// The datasets that the prints of laps, sums, lines, teams and pit speeds read, on small race
// databases: which rows each one gives and in which order.

#include "Manager/stampe/tests/StampeFixture.h"

#include <QDir>
#include <QFile>

using namespace kvlmanager;
using namespace kvlmanager::test;

namespace {

// Each test inserts rows, reads one dataset back as text and compares the whole list, so a missing
// row, an extra row and a wrong order all fail. A row is its columns joined by "|", and an empty
// column stands for NULL.
class Datasets : public StampeTest {
protected:
    // The rows of a built and opened dataset.
    QStringList open(const QString& name, const QVariantMap& bindings, const QStringList& fields,
                     const StatementParts& parts = {}) {
        // The statement is built anew on each call, so the order or conditions given to one call
        // do not carry over to the next. The bindings belong to the open that follows, because
        // they need a built statement.
        dm->Build(name, parts);
        dm->Open(name, bindings);
        return Rows(dm->Dataset(name), fields);
    }
    // Readings in veloci point to a lap by its idx, while Row hands back the prog. The lookup
    // needs the heat as well as the prog to name one row.
    QString lapId(const QString& heat, int prog) {
        QSqlQuery q(dataB->database());
        q.prepare(QStringLiteral("SELECT idx FROM giri WHERE idBatt = ? AND prog = ?"));
        q.addBindValue(heat);
        q.addBindValue(prog);
        EXPECT_TRUE(q.exec() && q.next());
        return q.value(0).toString();
    }
    // Lap time columns as whole seconds, empty when NULL.
    static QString Secs(const QString& days) {
        return days.isEmpty() ? QString() : QString::number(std::lround(Seconds(days.toDouble())));
    }
    // The column counts from 0 and must exist in every row. The list comes in by value, so the
    // caller's rows stay as they were.
    static QStringList SecondsIn(QStringList rows, int column) {
        for (QString& r : rows) {
            // split keeps empty parts, so "Bianchi|2||" still has four columns and index 3 exists
            // even when the lap is missing.
            QStringList cols = r.split(u'|');
            cols[column] = Secs(cols[column]);
            r = cols.join(u'|');
        }
        return rows;
    }
};

} // namespace

// A competitor with a result but no lap to average must still get one line, with empty lap
// columns. A plain join of results and laps would drop him from the print.
TEST_F(Datasets, LapAveragesKeepAResultWithoutValidLaps) {
    const int a = data->Competitor(QStringLiteral("Rossi"));
    const int b = data->Competitor(QStringLiteral("Bianchi"));
    const QString heat = data->Heat(QStringLiteral("Media"), {a, b});
    // These become laps 1, 2 and 3, so sorting by time gives lap order 2, 3, 1 and cannot be
    // mistaken for driving order.
    data->Laps(heat, a, {62, 60, 61});
    // At 59 seconds this would be the fastest lap of the heat. It and the pit-in below must both
    // be left out, one for its flag and one for its kind, and the result line must survive that.
    data->Row(heat, b, kvl::lkLap, 1, 59, 0, true); // struck out by hand
    data->Row(heat, b, kvl::lkPitIn, 1, 30);
    data->Result(heat, a, Placed(1, 3));
    data->Result(heat, b, Placed(2, 0));
    const QStringList fields{QStringLiteral("cognome"), QStringLiteral("posiz"),
                             QStringLiteral("giro"), QStringLiteral("tempoGiro")};
    const QVariantMap bind{{QStringLiteral("idbatt"), heat}};
    // Fastest first by default; driving order when the print asks for it (regularity).
    EXPECT_EQ(SecondsIn(open(QStringLiteral("MediaLaps"), bind, fields), 3),
              (QStringList{"Rossi|1|2|60", "Rossi|1|3|61", "Rossi|1|1|62", "Bianchi|2||"}));
    StatementParts regular;
    // This replaces the default order. R.idNome stands between place and prog so that the laps of
    // two competitors with the same place would not mix.
    regular.order = QStringLiteral("R.posiz, R.idNome, G.prog");
    EXPECT_EQ(SecondsIn(open(QStringLiteral("MediaLaps"), bind, fields, regular), 3),
              (QStringList{"Rossi|1|1|62", "Rossi|1|2|60", "Rossi|1|3|61", "Bianchi|2||"}));
}

// In a heat that sums others, idPass of a lap holds the id of the heat it came from, and the
// dataset turns that into the heat's description.
TEST_F(Datasets, BestLapsSumRowsCarryTheirSourceHeat) {
    const int a = data->Competitor(QStringLiteral("Rossi"));
    const int b = data->Competitor(QStringLiteral("Senzagiri"));
    const QString source = data->Heat(QStringLiteral("Manche 1"), {a});
    const QString sum = data->Heat(QStringLiteral("Somma"), {a, b});
    // The progs are kept because the source heat is written to each row afterwards.
    const int p1 = data->Row(sum, a, kvl::lkLap, 1, 61);
    const int p2 = data->Row(sum, a, kvl::lkLap, 2, 59);
    data->Row(sum, a, kvl::lkPitIn, 2, 10);
    exec(QStringLiteral("UPDATE giri SET idPass = ? WHERE idBatt = ? AND prog = ?"),
         {source, sum, p1});
    // An id that matches no heat must leave descBatt empty without losing the lap. This is the
    // faster one, so it also has to come first in the list.
    exec(QStringLiteral("UPDATE giri SET idPass = '{nowhere}' WHERE idBatt = ? AND prog = ?"),
         {sum, p2});
    data->Result(sum, a, Placed(1, 2));
    data->Result(sum, b, Placed(2, 0));
    // Senzagiri has a result but no laps and gets no line here, unlike in MediaLaps. The pit-in
    // row is left out too, so two rows remain.
    EXPECT_EQ(SecondsIn(open(QStringLiteral("SumLaps"), {{QStringLiteral("idbatt"), sum}},
                             {QStringLiteral("cognome"), QStringLiteral("posizRis"),
                              QStringLiteral("tempo"), QStringLiteral("descBatt")}),
                        2),
              (QStringList{"Rossi|1|59|", "Rossi|1|61|Manche 1"}));
}

// Five heats with three competitors give 15 laps. The second-loop heat and the merged one drop
// out, which leaves 9, and the condition on two competitors leaves 6.
TEST_F(Datasets, DriverLapsOfOrdinaryHeatsOnly) {
    const int a = data->Competitor(QStringLiteral("Rossi"));
    const int b = data->Competitor(QStringLiteral("Bianchi"));
    const int c = data->Competitor(QStringLiteral("Altri"));
    // The start number is text padded to four places, so '   1' sorts before '   2'. Rossi was
    // created first but gets the higher number, which shows that the list follows numbers and not
    // ids.
    exec(QStringLiteral("UPDATE nomi SET numGara = CASE idx WHEN ? THEN '   2' ELSE '   1' END"),
         {a});
    const struct {
        const char* descriz;
        const char* oraFine; // empty: NULL
        int tpMerge;
    } heats[] = {
        {"Finale", "", 0}, // no end time: after every heat that has one
        {"Prove", "2026-05-17T10:00:00.000", 0},
        {"Prove [L2]  ", "2026-05-17T10:05:00.000", 0}, // the second loop, blanks after
        {"[L2] Manche", "2026-05-17T11:00:00.000", 0},  // the mark in the middle counts
        {"Combinata", "2026-05-17T12:00:00.000", 1},
    };
    for (const auto& h : heats) {
        const QString id = data->Heat(QString::fromUtf8(h.descriz), {a, b, c});
        // NULLIF turns the empty text into a real NULL, the state of a heat that has no end time.
        // An empty string would sort before the dates instead of needing the rule that puts such a
        // heat last.
        exec(
            QStringLiteral("UPDATE batt SET oraFine = NULLIF(?, ''), tpMerge = ? WHERE idBatt = ?"),
            {QString::fromUtf8(h.oraFine), h.tpMerge, id});
        for (const int who : {a, b, c})
            data->Row(id, who, kvl::lkLap, 1, 60);
    }
    StatementParts two;
    // The names in the condition must match the keys in bindings. They travel with the parts, so
    // the call below passes no bindings of its own.
    two.conditions << QStringLiteral("G.idNome IN (:n1, :n2)");
    two.bindings = {{QStringLiteral("n1"), a}, {QStringLiteral("n2"), b}};
    EXPECT_EQ(open(QStringLiteral("LapsDriver"), {},
                   {QStringLiteral("cognome"), QStringLiteral("descriz")}, two),
              (QStringList{"Bianchi|Prove", "Bianchi|[L2] Manche", "Bianchi|Finale", "Rossi|Prove",
                           "Rossi|[L2] Manche", "Rossi|Finale"}));
}

// The best lap is taken per competitor over all ordinary heats, and each lap equal to it gives a
// row. The list then runs from the fastest best to the slowest.
TEST_F(Datasets, BestLapsEveryEqualBestOfTheEvent) {
    const int a = data->Competitor(QStringLiteral("Rossi"));
    const int b = data->Competitor(QStringLiteral("Bianchi"));
    const int c = data->Competitor(QStringLiteral("Verdi"));
    // The doubled apostrophe is SQL quoting for one apostrophe. The city is chosen to break any
    // statement that pastes a filter value between quotes.
    exec(QStringLiteral("UPDATE nomi SET citta = CASE idx WHEN ? THEN 'L''Aquila' ELSE 'Roma' "
                        "END"),
         {a});
    const QString h1 = data->Heat(QStringLiteral("Manche 1"), {a, b, c});
    const QString h2 = data->Heat(QStringLiteral("Manche 2"), {a, b, c});
    const QString l2 = data->Heat(QStringLiteral("Manche 2 [L2]"), {c});
    data->Row(h1, a, kvl::lkLap, 1, 60);
    data->Row(h2, a, kvl::lkLap, 1, 60); // the same best twice: two rows
    data->Row(h1, b, kvl::lkLap, 1, 58);
    data->Row(h1, b, kvl::lkLap, 2, 50, 0, true); // struck out: no best
    data->Row(h1, c, kvl::lkLap, 1, 59);
    data->Row(l2, c, kvl::lkLap, 1, 40); // the second loop's: his ordinary best counts
    const QStringList fields{QStringLiteral("cognome"), QStringLiteral("descriz"),
                             QStringLiteral("meglio")};
    // Traced: Bianchi 58 because the 50 is struck out, Verdi 59 because the 40 belongs to the
    // second loop, then Rossi twice with 60.
    EXPECT_EQ(SecondsIn(open(QStringLiteral("BestLaps"), {}, fields), 2),
              (QStringList{"Bianchi|Manche 1|58", "Verdi|Manche 1|59", "Rossi|Manche 1|60",
                           "Rossi|Manche 2|60"}));

    // The members are the field's caption, the page break flag, the filter value and whether the
    // filter is on.
    FieldSelection city{{caption(QStringLiteral("Citta")), true, QStringLiteral("L'Aquila"), true}};
    const FieldRule rule = BuildFieldRule(*dataB, city);
    // The rule becomes the parts of the statement, and the chosen field comes back as column
    // cambio1. Only Rossi lives in L'Aquila, so his two equal bests remain.
    const StatementParts parts = Parts(rule, QStringLiteral("meglio"));
    EXPECT_EQ(open(QStringLiteral("BestLaps"), {},
                   {QStringLiteral("cognome"), QStringLiteral("cambio1")}, parts),
              (QStringList{"Rossi|L'Aquila", "Rossi|L'Aquila"}));
}

// One dataset serves two lists: places at the last yellow-line lap, and places at the start line
// when startLine is set. A competitor without a counted place gets 1000000 in the second list,
// which sorts him behind real places.
TEST_F(Datasets, PositionsAtTheYellowAndTheStartLine) {
    const int a = data->Competitor(QStringLiteral("Rossi"));
    const int b = data->Competitor(QStringLiteral("Bianchi"));
    const int c = data->Competitor(QStringLiteral("Fermo"));
    exec(QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) VALUES (?, 4711, 1)"), {a});
    const QString heat = data->Heat(QStringLiteral("Finale"), {a, b, c});
    const QStringList fields{QStringLiteral("cognome"), QStringLiteral("posStart"),
                             QStringLiteral("transp1")};
    const QVariantMap bind{{QStringLiteral("idBatt"), heat}};
    StatementParts start;
    start.startLine = true;
    // No yellow-line rows: an empty list; the start line lists everybody.
    EXPECT_TRUE(open(QStringLiteral("PosYL"), bind, fields).isEmpty());
    EXPECT_EQ(open(QStringLiteral("PosYL"), bind, fields, start),
              (QStringList{"Rossi|1000000|4711", "Bianchi|1000000|", "Fermo|1000000|"}));

    // The place is written in a second step, on the prog that Row returns.
    const auto row = [&](int who, int tipo, int giro, int posiz) {
        const int prog = data->Row(heat, who, tipo, giro, 60);
        exec(QStringLiteral("UPDATE giri SET posiz = ? WHERE idBatt = ? AND prog = ?"),
             {posiz, heat, prog});
    };
    // Rossi crosses the yellow line only on lap 1 and Bianchi also on lap 2. Lap 2 is the last, so
    // the yellow list holds Bianchi alone.
    row(a, kvl::lkYellowLine, 1, 1);
    row(b, kvl::lkYellowLine, 1, 2);
    row(b, kvl::lkYellowLine, 2, 1); // the last yellow-line lap counts
    row(a, kvl::lkLap, 0, 9);        // lap 0 is no counted lap
    row(a, kvl::lkLap, 1, 2);
    row(b, kvl::lkLap, 1, 1);
    EXPECT_EQ(open(QStringLiteral("PosYL"), bind, fields), QStringList{"Bianchi|1|"});
    // The start list takes the places of lap 1: Bianchi 1, Rossi 2. If lap 0 counted, Rossi would
    // show 9. Fermo has no lap and stays last with 1000000.
    EXPECT_EQ(open(QStringLiteral("PosYL"), bind, fields, start),
              (QStringList{"Bianchi|1|", "Rossi|2|4711", "Fermo|1000000|"}));
}

// Membership goes by the team name that a team row and its members share. The fourth argument of
// Competitor marks the team row itself, which is listed among its members.
TEST_F(Datasets, TeamMembersAndOneMember) {
    const int team =
        data->Competitor(QStringLiteral("Squadra"), false, QStringLiteral("Blu"), true);
    const int a = data->Competitor(QStringLiteral("Rossi"), false, QStringLiteral("Blu"));
    const int b = data->Competitor(QStringLiteral("Bianchi"), false, QStringLiteral("Blu"));
    const int other = data->Competitor(QStringLiteral("Verdi"), false, QStringLiteral("Rossa"));
    data->Competitor(QStringLiteral("Senza"));
    const QStringList fields{QStringLiteral("barcode"), QStringLiteral("cognome")};
    // Member id 0 asks for the whole team, and any other id narrows the list to that member.
    const auto members = [&](int idTeam, int idNome) {
        return open(QStringLiteral("Team"),
                    {{QStringLiteral("idTeam"), idTeam}, {QStringLiteral("idNome"), idNome}},
                    fields);
    };
    EXPECT_EQ(members(team, 0),
              (QStringList{QStringLiteral("T%1|Bianchi").arg(b), QStringLiteral("T%1|Rossi").arg(a),
                           QStringLiteral("T%1|Squadra").arg(team)}));
    EXPECT_EQ(members(team, a), QStringList{QStringLiteral("T%1|Rossi").arg(a)});
    // Verdi exists but belongs to another team, so both conditions must hold and nothing comes
    // back.
    EXPECT_TRUE(members(team, other).isEmpty());
    EXPECT_TRUE(members(a, 0).isEmpty()); // no team row
    // Team id 0 gives three rows, as many as Blu has. Verdi's team has no team row and Senza has
    // no team.
    EXPECT_EQ(members(0, 0).size(), 3);
}

// Each pit-lane reading hangs on a lap. The times of day beside it come from the same competitor's
// pit-in and pit-out rows closest to that lap in decoder time.
TEST_F(Datasets, PitSpeedsWithTheNearestPitRows) {
    const int a = data->Competitor(QStringLiteral("Rossi"));
    const int b = data->Competitor(QStringLiteral("Bianchi"));
    exec(QStringLiteral("UPDATE nomi SET numGara = CASE idx WHEN ? THEN '   2' ELSE '   1' END"),
         {a});
    const QString heat = data->Heat(QStringLiteral("Gara"), {a, b});
    const qint64 s = 1000000;
    const int lapA = data->Row(heat, a, kvl::lkLap, 1, 60, 100 * s);
    const int lapB = data->Row(heat, b, kvl::lkLap, 1, 61, 101 * s);
    // The time of day is read from the passage that the pit row names in idPass, so both rows are
    // needed. The key is made from the decoder time, so two calls in this test must not share one.
    const auto pit = [&](int who, int tipo, qint64 us, const QString& orario) {
        const QString pass = QStringLiteral("{P%1}").arg(us);
        exec(QStringLiteral("INSERT INTO passaggi (idx, usRx, orario) VALUES (?, ?, ?)"),
             {pass, us, orario});
        const int prog = data->Row(heat, who, tipo, 0, 0, us);
        exec(QStringLiteral("UPDATE giri SET idPass = ? WHERE idBatt = ? AND prog = ?"),
             {pass, heat, prog});
    };
    // The lap is at 100 s. This pit-in is 80 s away and the next one 10 s, so 10:01:30 is
    // expected.
    pit(a, kvl::lkPitIn, 20 * s, QStringLiteral("10:00:20"));
    pit(a, kvl::lkPitIn, 90 * s, QStringLiteral("10:01:30")); // nearest to the lap
    pit(a, kvl::lkPitOut, 95 * s, QStringLiteral("10:01:35"));
    pit(b, kvl::lkPitOut, 99 * s, QStringLiteral("10:01:39"));
    const auto reading = [&](int prog, int tipo, double vel) {
        exec(QStringLiteral("INSERT INTO veloci (idGiro, tipo, vel) VALUES (?, ?, ?)"),
             {lapId(heat, prog), tipo, vel});
    };
    // Kind 11 goes in before kind 10, so the expected order 10, 11 shows a sort and not the order
    // of insertion.
    reading(lapA, 11, 58.5);
    reading(lapA, 10, 59.5);
    reading(lapA, 1, 120); // a track speed trap, no pit-lane reading
    reading(lapB, 10, 61);
    // Bianchi has number 1 and comes first. He has a pit-out but no pit-in, which leaves that
    // column empty and still keeps his reading.
    EXPECT_EQ(open(QStringLiteral("PitSpeed"), {{QStringLiteral("idbatt"), heat}},
                   {QStringLiteral("cognome"), QStringLiteral("tipo"), QStringLiteral("vel"),
                    QStringLiteral("orarioPitIn"), QStringLiteral("orarioPitOut")}),
              (QStringList{"Bianchi|10|61||10:01:39", "Rossi|10|59.5|10:01:30|10:01:35",
                           "Rossi|11|58.5|10:01:30|10:01:35"}));
    // A heat without pit-lane readings: empty.
    EXPECT_TRUE(open(QStringLiteral("PitSpeed"),
                     {{QStringLiteral("idbatt"), data->Heat(QStringLiteral("Vuota"), {})}},
                     {QStringLiteral("vel")})
                    .isEmpty());
}

TEST_F(Datasets, EveryDatasetBuildsAndATemplateNamingNoneIsRefused) {
    // Building with no parts checks the default form of each statement. None is opened here, so no
    // bindings are needed.
    for (const QString& name : TDMstampa::DatasetNames())
        EXPECT_NO_THROW(dm->Build(name)) << name.toStdString();

    const QString path = QDir(dataB->tempFolder).filePath(QStringLiteral("nodata.kvr"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvreport version=\"1\">\n"
            "<band type=\"master\" dataset=\"Giri\" height=\"8\"><text x=\"0\" y=\"0\" "
            "width=\"50\" height=\"6\">[Giri.tempo]</text></band>\n</kvreport>\n");
    // The file must be closed before the run, or part of the text could still sit in the write
    // buffer.
    f.close();
    EXPECT_FALSE(core->RunReport(nullptr, path, QString(), true, false, QString()));
    // This stops the test on a wrong count, because the lines below read the first message.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("001: Error Printing nodata.kvr:")))
        << shown[0].toStdString();
    // The message must name the dataset that was asked for. The file is called nodata.kvr, so the
    // word cannot come from the file name.
    EXPECT_TRUE(shown[0].contains(QLatin1String("Giri")));
    EXPECT_TRUE(output.previews.empty());
}
