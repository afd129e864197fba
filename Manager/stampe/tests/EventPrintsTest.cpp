// The prints of the event: laps of competitors, best laps, pit-lane speeds, classifications, the
// entry list, labels, team codes, wristbands and the driver stay. Their data steps on small races,
// the printers they go to, and each standard template read back from its PDF.

#include "Manager/stampe/tests/StampeFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <set>

using namespace kvlmanager;
using namespace kvlmanager::test;

namespace {

// Three competitors a, b and c take part: Rossi Ada of L'Aquila, Bianchi Bruno and Verdi. Most
// tests run a Prepare step and read the dataset it leaves open, then run the matching Print and
// look at the kept preview, its name and its template.
class EventPrints : public StampeTest {
protected:
    // The base set-up comes first because the event's rows need its database. Preview is on by
    // default since a print with neither preview, printer nor dialog does not run at all, as
    // PrinterRouting shows.
    void SetUp() override {
        StampeTest::SetUp();
        SetUpEvent();
        o.preview = true;
    }

    // All three competitors are entered. An empty end time and a merge kind of 0 are stored as
    // NULL, so heat("Gara") is an ordinary heat without an end time.
    QString heat(const QString& descriz, const QString& oraFine = QString(), int tpMerge = 0) {
        const QString id = data->Heat(descriz, {a, b, c});
        exec(QStringLiteral("UPDATE batt SET oraFine = NULLIF(?, ''), tpMerge = NULLIF(?, 0) "
                            "WHERE idBatt = ?"),
             {oraFine, tpMerge, id});
        return id;
    }
    // A lap or pit row of the competitor at that decoder second and time of day.
    void row(const QString& heatId, int who, int tipo, qint64 second, const QString& orario,
             int giro = 0, double seconds = 0) {
        // Decoder time is in microseconds: second 36000 is stored as 36000000000. Mind the
        // argument order, since this helper takes the lap number and lap time last while Row wants
        // them before the decoder time.
        const int prog = data->Row(heatId, who, tipo, giro, seconds, second * 1000000);
        exec(QStringLiteral("UPDATE giri SET orario = ? WHERE idBatt = ? AND prog = ?"),
             {orario, heatId, prog});
    }
    // This only reads. A Prepare or Print call must have built and opened the dataset before it.
    QStringList datasetRows(const QString& name, const QStringList& fields) {
        return Rows(dm->Dataset(name), fields);
    }
    // The prog ranks the transponders of one competitor; the entry list shows the one with prog 1.
    void transponder(int who, int transp, int prog) {
        exec(QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) VALUES (?, ?, ?)"),
             {who, transp, prog});
    }

    PrintOptions o;
};

} // namespace

// Two competitors with two laps in each of three ordinary heats make the 12 expected rows. A pit
// lap counts as a lap and a pit-in row does not, and the second-loop and merged heats are left
// out.
TEST_F(EventPrints, DriverLapsByBoundIdsOverOrdinaryHeats) {
    const struct {
        const char* descriz;
        const char* oraFine;
        int tpMerge;
    } heats[] = {
        {"Finale", "", 0}, // no end time: last
        {"Prove", "2026-05-17T10:00:00.000", 0},
        {"Heat [L2]  ", "2026-05-17T10:05:00.000", 0}, // the second loop, blanks after
        {"Heat [L2] b", "2026-05-17T11:00:00.000", 0}, // the mark in the middle counts
        {"Combinata", "2026-05-17T12:00:00.000", 1},
    };
    for (const auto& h : heats) {
        const QString id =
            heat(QString::fromUtf8(h.descriz), QString::fromUtf8(h.oraFine), h.tpMerge);
        // Verdi drives as well, so a lost condition on the ids would show at once as extra rows.
        for (const int who : {a, b, c}) {
            data->Row(id, who, kvl::lkLap, 1, 60);
            data->Row(id, who, kvl::lkPitLap, 2, 90);
            data->Row(id, who, kvl::lkPitIn, 2, 10); // no lap
        }
    }
    const QStringList fields{QStringLiteral("cognome"), QStringLiteral("descriz"),
                             QStringLiteral("giro")};
    // The ids come as text, in reverse order and one with blanks around it. The blanks must be
    // trimmed, and the list still starts with Rossi, so its order does not follow the arguments.
    core->PrepareDriverLaps({QString::number(b), QStringLiteral(" %1 ").arg(a)});
    EXPECT_EQ(datasetRows(QStringLiteral("LapsDriver"), fields),
              (QStringList{"Rossi|Prove|1", "Rossi|Prove|2", "Rossi|Heat [L2] b|1",
                           "Rossi|Heat [L2] b|2", "Rossi|Finale|1", "Rossi|Finale|2",
                           "Bianchi|Prove|1", "Bianchi|Prove|2", "Bianchi|Heat [L2] b|1",
                           "Bianchi|Heat [L2] b|2", "Bianchi|Finale|1", "Bianchi|Finale|2"}));

    ASSERT_TRUE(core->PrintDriverLaps({QString::number(a)}, o));
    EXPECT_EQ(lastName(), QStringLiteral("DriversLaps"));
    EXPECT_TRUE(core->CurrentTemplate.endsWith(QLatin1String("/RGiriPilota.kvr")));

    // An id that is no number: refused, nothing printed, not even the good ones.
    const size_t printed = output.previews.size();
    // The second text would change the meaning of the condition if it were pasted into the
    // statement. It has to be turned down as a number before any row is read, although the first
    // id is good.
    EXPECT_FALSE(core->PrintDriverLaps({QString::number(a), QStringLiteral("1) OR (1=1")}, o));
    EXPECT_EQ(output.previews.size(), printed);
    ASSERT_EQ(shown.size(), 1);
    // The message gives the template that was about to print and then the reason on a second line,
    // with the refused text as it was typed.
    EXPECT_EQ(shown[0], QStringLiteral("003: Print Error: RGiriPilota.kvr\nNot a competitor id: "
                                       "1) OR (1=1"));

    // "Solo tempo" with a user file: the user file runs, but the standard one must exist.
    const QString user = QDir(dataB->tempFolder).filePath(QStringLiteral("mine.kvr"));
    // QFile::copy does not overwrite, so a file left under this name would make the copy fail.
    QFile::remove(user);
    // A copy of the standard template is a valid user file with the right datasets. Only the path
    // in CurrentTemplate can then tell which of the two was run.
    ASSERT_TRUE(QFile::copy(core->TemplatePath(QStringLiteral("RGiriPilotaTempo.kvr")), user));
    o.driverLapsTimeOnly = true;
    o.useDriverLapsFile = true;
    o.driverLapsFile = user;
    ASSERT_TRUE(core->PrintDriverLaps({QString::number(a)}, o));
    EXPECT_EQ(core->CurrentTemplate, user);
    // With the standard file gone the same call must fail, even though the user file is still
    // there and would print.
    QFile::remove(core->TemplatePath(QStringLiteral("RGiriPilotaTempo.kvr")));
    EXPECT_FALSE(core->PrintDriverLaps({QString::number(a)}, o));
    EXPECT_TRUE(shown.back().endsWith(QLatin1String("RGiriPilotaTempo.kvr\nPrint template not "
                                                    "found!")));
    // Since the count was taken, the refused id added nothing, the user file added one preview and
    // the missing template added nothing.
    EXPECT_EQ(output.previews.size(), printed + 1);
}

// Fields chosen on the event page become sort keys placed before the lap time, group columns
// cambio1 to cambio6 for the template, and one saltop variable each that says whether a new group
// starts a page.
TEST_F(EventPrints, BestLapsByTheEventFieldTree) {
    const QString h1 = heat(QStringLiteral("Manche 1"));
    const QString h2 = heat(QStringLiteral("Manche 2"));
    const QString l2 = heat(QStringLiteral("Manche 2 [L2]"));
    data->Row(h1, a, kvl::lkLap, 1, 60);
    data->Row(h2, a, kvl::lkLap, 3, 60); // the same best twice: two rows
    data->Row(h1, b, kvl::lkLap, 1, 58);
    data->Row(h1, c, kvl::lkLap, 1, 59);
    data->Row(l2, c, kvl::lkLap, 1, 40); // the second loop's: his best ordinary lap is listed
    // Each chosen column gets a value. The nick is made from the id, so it differs per competitor
    // and decides the order within one city.
    exec(QStringLiteral("UPDATE nomi SET nick = 'N' || idx, naz = 'ITA', indirizzo = 'Via', email "
                        "= 'e', natoa = 'Roma', telefono = '1', note = 'x'"));

    // Eight fields: eight sort keys and saltop variables, six group columns.
    const QStringList columns{"Citta", "Naz",   "Nick",     "Indirizzo",
                              "Email", "Natoa", "Telefono", "Note"};
    // Only Naz, the second field, asks for a page break, and no field filters.
    for (const QString& column : columns)
        o.eventFields.append({caption(column), column == QLatin1String("Naz"), QString(), false});
    core->PrepareBestLaps(o);
    // Rossi leads with the slowest best, 60, because L'Aquila sorts before Roma. Within Roma the
    // nick N2 comes before N3; the lap time would only decide after all eight fields.
    EXPECT_EQ(datasetRows(QStringLiteral("BestLaps"),
                          {QStringLiteral("cognome"), QStringLiteral("descriz"),
                           QStringLiteral("cambio1"), QStringLiteral("cambio3"),
                           QStringLiteral("cambio6")}),
              (QStringList{"Rossi|Manche 1|L'Aquila|N1|Roma", "Rossi|Manche 2|L'Aquila|N1|Roma",
                           "Bianchi|Manche 1|Roma|N2|Roma", "Verdi|Manche 1|Roma|N3|Roma"}));
    // A page break reads -1 and no page break 0. The flag has to land on the number of its own
    // field, here 2.
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(variable(QStringLiteral("saltop%1").arg(k)),
                  k == 2 ? QStringLiteral("-1") : QStringLiteral("0"));
    EXPECT_EQ(variable(QStringLiteral("saltop9")), QStringLiteral("<none>"));
    // The group columns end at six while keys and variables go on to eight, so a seventh column
    // must not exist. fieldIndex gives -1 for a name it does not find.
    EXPECT_EQ(dm->Dataset(QStringLiteral("BestLaps")).fieldIndex(QStringLiteral("cambio7")), -1);

    // A value with an apostrophe filters; no field: fastest first.
    o.eventFields = {{caption(QStringLiteral("Citta")), false, QStringLiteral("L'Aquila"), true}};
    // Preparing again replaces the fields of the first run. Both rows of Rossi pass the filter
    // because both laps equal his best.
    core->PrepareBestLaps(o);
    EXPECT_EQ(datasetRows(QStringLiteral("BestLaps"), {QStringLiteral("cognome")}),
              (QStringList{"Rossi", "Rossi"}));
    o.eventFields.clear();
    // The print runs its own data step and leaves the dataset open, so the rows it used can be
    // read below: 58, 59, 60, 60.
    ASSERT_TRUE(core->PrintBestLaps(o));
    EXPECT_EQ(lastName(), QStringLiteral("BestLaps"));
    EXPECT_EQ(datasetRows(QStringLiteral("BestLaps"), {QStringLiteral("cognome")}),
              (QStringList{"Bianchi", "Verdi", "Rossi", "Rossi"}));
}

// Pit rows are matched by distance in decoder time, in both directions from the lap. When two are
// equally near, the earlier one wins.
TEST_F(EventPrints, PitSpeedsNearestPitRowsAndVariables) {
    const QString race = heat(QStringLiteral("Gara"));
    // Both laps stand at second 100, the point from which the distances below are counted.
    const int lapA = data->Row(race, a, kvl::lkLap, 1, 60, 100000000);
    const int lapB = data->Row(race, b, kvl::lkLap, 1, 61, 100000000);
    const auto pit = [&](int who, int tipo, qint64 second, const QString& orario) {
        // The competitor is part of the key, so two of them may pass at the same second without a
        // clash.
        const QString pass = QStringLiteral("{P%1-%2}").arg(who).arg(second);
        exec(QStringLiteral("INSERT INTO passaggi (idx, usRx, orario) VALUES (?, ?, ?)"),
             {pass, second * 1000000, orario});
        const int prog = data->Row(race, who, tipo, 0, 0, second * 1000000);
        exec(QStringLiteral("UPDATE giri SET idPass = ? WHERE idBatt = ? AND prog = ?"),
             {pass, race, prog});
    };
    // This pit-in is 10 s from the lap and the next one 3 s, so the one at 103 is expected
    // although it comes after the lap. The pit-outs at 95 and 105 are both 5 s away, and 95 is
    // taken.
    pit(a, kvl::lkPitIn, 90, QStringLiteral("2026-05-17T10:01:30.000"));
    pit(a, kvl::lkPitIn, 103, QStringLiteral("2026-05-17T10:01:43.000")); // later and nearer
    pit(a, kvl::lkPitOut, 95, QStringLiteral("2026-05-17T10:01:35.000"));
    pit(a, kvl::lkPitOut, 105, QStringLiteral("2026-05-17T10:01:45.000")); // as near: the earlier
    const auto reading = [&](int prog, int tipo, double vel) {
        // A reading points to the lap's idx, so the inner select looks it up from the heat and the
        // prog.
        exec(QStringLiteral("INSERT INTO veloci (idGiro, tipo, vel) VALUES ((SELECT idx FROM giri "
                            "WHERE idBatt = ? AND prog = ?), ?, ?)"),
             {race, prog, tipo, vel});
    };
    reading(lapA, 10, 61.5);
    reading(lapA, 11, 58);
    reading(lapA, 9, 120); // no pit-lane reading
    reading(lapB, 10, 59);
    // The second limit is 0 on purpose: its variable must still be set, so the template finds a
    // value for both limits.
    dataB->settings().pitSpeedLimit1 = 60;
    dataB->settings().pitSpeedLimit2 = 0;
    o.columns = QStringLiteral("2");
    o.pageBreakPitSpeed = true;
    core->PreparePitSpeeds(race, o);
    const QStringList fields{QStringLiteral("cognome"), QStringLiteral("tipo"),
                             QStringLiteral("vel"), QStringLiteral("orarioPitIn"),
                             QStringLiteral("orarioPitOut")};
    // Bianchi has no pit rows at all and keeps his reading with both times empty. The reading of
    // kind 9 is gone.
    EXPECT_EQ(datasetRows(QStringLiteral("PitSpeed"), fields),
              (QStringList{"Rossi|10|61.5|2026-05-17T10:01:43.000|2026-05-17T10:01:35.000",
                           "Rossi|11|58|2026-05-17T10:01:43.000|2026-05-17T10:01:35.000",
                           "Bianchi|10|59||"}));
    EXPECT_EQ(variable(QStringLiteral("colonne")), QStringLiteral("2"));
    EXPECT_EQ(variable(QStringLiteral("nuovapagina")), QStringLiteral("-1"));
    EXPECT_EQ(variable(QStringLiteral("maxspeedbox1")), QStringLiteral("60"));
    EXPECT_EQ(variable(QStringLiteral("maxspeedbox2")), QStringLiteral("0"));

    // The Results page's filter only: no group columns, no saltop.
    o.fields = {{caption(QStringLiteral("Citta")), true, QStringLiteral("L'Aquila"), true}};
    // The filter sits in o.fields, not in o.eventFields, and its page break flag is on. The print
    // uses the filter and ignores the flag, so saltop1 stays unset.
    ASSERT_TRUE(core->PrintPitSpeeds(race, o));
    EXPECT_EQ(lastName(), QStringLiteral("PitSpeed_Gara"));
    EXPECT_EQ(variable(QStringLiteral("saltop1")), QStringLiteral("<none>"));
    EXPECT_EQ(datasetRows(QStringLiteral("PitSpeed"), {QStringLiteral("cognome")}),
              (QStringList{"Rossi", "Rossi"}));
    // Both readings of Rossi share one page although pageBreakPitSpeed is on.
    EXPECT_EQ(output.previews.back().pageCount(), 1);
}

// For a merged heat the table class gets one row per result line and source heat, filled with
// zeros where a competitor has no result. Two lines and three heats give six rows, so no cell of
// the printed grid is left without a row.
TEST_F(EventPrints, ClassificationOfMergedHeats) {
    const QString m1 = heat(QStringLiteral("Manche 1"));
    const QString m2 = heat(QStringLiteral("Manche 2"));
    const QString m3 = heat(QStringLiteral("Manche 3"));
    const QString merged = heat(QStringLiteral("Combinata"), QString(), kvl::mtSumPoints);
    int prog = 0;
    // The prog fixes the order of the source heats, and with it the prog in class and the order of
    // their descriptions.
    for (const QString& m : {m1, m2, m3})
        exec(QStringLiteral("INSERT INTO linkMerge (idMerge, idBatt, prog) VALUES (?, ?, ?)"),
             {merged, m, ++prog});
    Standing s = Placed(1, 10);
    s.punti = 2.5;
    s.tempo = 600;
    s.meglio = 58;
    for (const QString& m : {m1, m2, m3})
        data->Result(m, a, s);
    // The rest of s is reused, so Bianchi has 10 laps in 600 s with 1 point in the second heat,
    // and no result in the others.
    s.punti = 1;
    data->Result(m2, b, s); // only in the second
    // The results of the merged heat decide who gets a line. Verdi is entered in it but has no
    // result, so no rows of his are expected.
    data->Result(merged, a, Placed(1));
    data->Result(merged, b, Placed(2));
    // Times are stored in days, so 600 s is about 0.00694 and comes back whole through the product
    // and ROUND. COALESCE shows a NULL note as "-", apart from the single blank that the team form
    // writes.
    const QString classRows =
        QStringLiteral("SELECT idNome, prog, punti, giri, CAST(ROUND(tempo * 86400) AS INTEGER), "
                       "COALESCE(note, '-') FROM class ORDER BY idNome, prog");
    core->PrepareClassification(merged, false, o);
    EXPECT_EQ(rows(classRows), (QStringList{QStringLiteral("%1|1|2.5|10|600|-").arg(a),
                                            QStringLiteral("%1|2|2.5|10|600|-").arg(a),
                                            QStringLiteral("%1|3|2.5|10|600|-").arg(a),
                                            QStringLiteral("%1|1|0|0|0|-").arg(b),
                                            QStringLiteral("%1|2|1|10|600|-").arg(b),
                                            QStringLiteral("%1|3|0|0|0|-").arg(b)}));
    EXPECT_EQ(datasetRows(QStringLiteral("DescBatt"), {QStringLiteral("descriz")}),
              (QStringList{"Manche 1", "Manche 2", "Manche 3"}));

    // A filter limits the lines and their rows.
    o.fields = {{caption(QStringLiteral("Citta")), false, QStringLiteral("L'Aquila"), true}};
    // The second run must also clear what the first one stored. If it only added rows, Bianchi's
    // three would still be in the table.
    core->PrepareClassification(merged, false, o);
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT idNome FROM class")),
              QStringList{QString::number(a)});
    // The filter has to go, or the next call would list Rossi alone instead of both lines.
    o.fields.clear();
    // An ordinary heat: its lines, no classification rows.
    data->Result(m1, b, Placed(2));
    // A heat that merges nothing must empty class, since rows left over from the merged heat would
    // print under the wrong title.
    core->PrepareClassification(m1, false, o);
    EXPECT_TRUE(rows(classRows).isEmpty());
    EXPECT_EQ(datasetRows(QStringLiteral("Result"), {QStringLiteral("cognome")}).size(), 2);
    // The caller does not name a template. The heat's merge kind chooses it: this one gives the
    // plain ranking, and the kind in the next test gives the team ranking.
    ASSERT_TRUE(core->PrintHeatClassification(merged, o));
    EXPECT_EQ(lastName(), QStringLiteral("Ranking"));
    EXPECT_TRUE(core->CurrentTemplate.endsWith(QLatin1String("/RClassifica.kvr")));
}

// In each source heat a team takes the result of its member with the most points, and the note
// carries that member's name. A heat in which no member has a result gives zeros and a blank note.
TEST_F(EventPrints, TeamClassificationTakesTheBestMember) {
    exec(QStringLiteral("UPDATE nomi SET team = 'Blu' WHERE idx IN (?, ?)"), {a, b});
    const int blu =
        data->Competitor(QStringLiteral("Squadra Blu"), false, QStringLiteral("Blu"), true);
    // This team has no members, so its three rows are all zeros.
    const int rossa =
        data->Competitor(QStringLiteral("Squadra Rossa"), false, QStringLiteral("Rossa"), true);
    const QString m1 = heat(QStringLiteral("Manche 1"));
    const QString m2 = heat(QStringLiteral("Manche 2"));
    // A heat without a description must still set its variable, as an empty text.
    const QString m3 = heat(QString());
    const QString merged = data->Heat(QStringLiteral("Team"), {blu, rossa});
    // This merge kind makes PrintHeatClassification take the team template at the end of the test.
    exec(QStringLiteral("UPDATE batt SET tpMerge = 12 WHERE idBatt = ?"), {merged});
    int prog = 0;
    for (const QString& m : {m1, m2, m3})
        exec(QStringLiteral("INSERT INTO linkMerge (idMerge, idBatt, prog) VALUES (?, ?, ?)"),
             {merged, m, ++prog});
    Standing s = Placed(1, 5);
    s.punti = 3;
    // Bianchi's result is stored first in both heats, so taking the first row found would give the
    // wrong name in heat 1, where Rossi has 4.5 points against 3.
    data->Result(m1, b, s);
    s.punti = 4.5;
    data->Result(m1, a, s); // most points in heat 1
    s.punti = 2;
    data->Result(m2, b, s);
    data->Result(m2, a, s); // equal: the lower id
    data->Result(merged, blu, Placed(1));
    data->Result(merged, rossa, Placed(2));
    core->PrepareClassification(merged, true, o);
    // The name for the tie in heat 2 is worked out from the two ids, so the check does not depend
    // on which competitor was created first.
    EXPECT_EQ(rows(QStringLiteral("SELECT idNome, prog, punti, note FROM class ORDER BY idNome, "
                                  "prog")),
              (QStringList{
                  QStringLiteral("%1|1|4.5|Rossi Ada").arg(blu),
                  QStringLiteral("%1|2|2|%2")
                      .arg(blu)
                      .arg(a < b ? QStringLiteral("Rossi Ada") : QStringLiteral("Bianchi Bruno")),
                  QStringLiteral("%1|3|0| ").arg(blu), QStringLiteral("%1|1|0| ").arg(rossa),
                  QStringLiteral("%1|2|0| ").arg(rossa), QStringLiteral("%1|3|0| ").arg(rossa)}));
    EXPECT_EQ(variable(QStringLiteral("race1")), QStringLiteral("Manche 1"));
    EXPECT_EQ(variable(QStringLiteral("race2")), QStringLiteral("Manche 2"));
    // race3 exists and is empty, while race4 was not set, because only three heats are merged. The
    // two cases read differently.
    EXPECT_EQ(variable(QStringLiteral("race3")), QString());
    EXPECT_EQ(variable(QStringLiteral("race4")), QStringLiteral("<none>"));
    ASSERT_TRUE(core->PrintHeatClassification(merged, o));
    EXPECT_TRUE(core->CurrentTemplate.endsWith(QLatin1String("/RClassificaTeam.kvr")));
}

// The entry list gives one line per competitor, and the labels give one per transponder. Rossi has
// three transponders, which tells the two apart.
TEST_F(EventPrints, EntryListAndLabels) {
    transponder(a, 4711, 1);
    transponder(a, 4712, 2);
    transponder(a, 4713, 3);
    transponder(c, 5001, 1);
    data->Competitor(QStringLiteral("Squadra"), false, QStringLiteral("Blu"), true);
    const QStringList fields{QStringLiteral("cognome"), QStringLiteral("transp")};
    // The options are captured by reference, so each call sees the changes made just before it and
    // prepares the list again.
    const auto entries = [&] {
        core->PrepareEntryList(o);
        return datasetRows(QStringLiteral("Iscritti"), fields);
    };
    // Grey box, no field: every row of nomi, one line per competitor (no number first).
    EXPECT_EQ(entries(), (QStringList{"Squadra|", "Rossi|4711", "Bianchi|", "Verdi|5001"}));
    // By name the team row moves from the first place to its alphabetical one, between Rossi and
    // Verdi.
    o.entriesByName = true;
    EXPECT_EQ(entries(), (QStringList{"Bianchi|", "Rossi|4711", "Squadra|", "Verdi|5001"}));
    // The box has three states: grey lists everybody, checked those with a transponder, unchecked
    // those without one.
    o.entriesTransponder = Qt::Checked;
    EXPECT_EQ(entries(), (QStringList{"Rossi|4711", "Verdi|5001"}));
    o.entriesTransponder = Qt::Unchecked;
    EXPECT_EQ(entries(), (QStringList{"Bianchi|", "Squadra|"}));
    // The filter works together with the unchecked box, which stays in force. Verdi is already out
    // because of his transponder, and of the two remaining only Bianchi lives in Roma.
    o.entryFields = {{caption(QStringLiteral("Citta")), false, QStringLiteral("Roma"), true}};
    EXPECT_EQ(entries(), QStringList{"Bianchi|"});
    EXPECT_EQ(variable(QStringLiteral("saltop1")), QStringLiteral("0"));

    // Labels: every transponder, three of Rossi in three places of the sheet.
    ASSERT_TRUE(core->PrintTransponderLabels(o));
    EXPECT_EQ(lastName(), QStringLiteral("Korvalin"));
    const QString listing = Listing(output.previews.back());
    // The first three words of a listing line tell where the text stands. A set drops equal
    // places, so labels printed on top of each other would give fewer than three.
    std::set<QString> places;
    for (const QString& line : listing.split(u'\n'))
        if (line.endsWith(QLatin1String(" 4711")) || line.endsWith(QLatin1String(" 4712")) ||
            line.endsWith(QLatin1String(" 4713")))
            places.insert(line.section(u' ', 0, 2));
    EXPECT_EQ(places.size(), 3u) << listing.toStdString();
    EXPECT_EQ(datasetRows(QStringLiteral("Transponder"), {QStringLiteral("cognome")})
                  .count(QStringLiteral("Rossi")),
              3);
}

// Which printer each print goes to, and when it does not run at all.
TEST_F(EventPrints, PrinterRouting) {
    // One team with one member is enough. Bianchi stays outside it and serves as the member who
    // does not belong.
    const int team =
        data->Competitor(QStringLiteral("Squadra"), false, QStringLiteral("Blu"), true);
    exec(QStringLiteral("UPDATE nomi SET team = 'Blu' WHERE idx = ?"), {a});
    enum Print { Entries, Labels, Codes, Bands, BandOfOther, GoneTeam };
    // A print without its printer is skipped in silence. The entry list can also go to a preview,
    // or to the dialog without a printer. Labels use only the label printer, with no fallback to
    // the report printer. Team codes need the report printer even for a preview. Wristbands ignore
    // both preview and dialog and need their own printer.
    const struct {
        Print print;
        const char* report;
        const char* label;
        const char* band;
        bool preview, dialog;
        const char* expected; // "preview", "-" for nothing, else printer:dialog
    } cases[] = {
        {Entries, "", "", "", false, false, "-"},
        {Entries, "", "", "", false, true, ":1"},
        {Entries, "Rep", "", "", false, false, "Rep:0"},
        {Entries, "", "", "", true, false, "preview"},
        {Labels, "Rep", "", "", false, false, "-"},
        {Labels, "", "Lab", "", false, false, "Lab:0"},
        {Labels, "", "", "", true, false, "preview"},
        {Codes, "", "Lab", "Band", true, false, "-"},
        {Codes, "Rep", "", "", true, false, "preview"},
        {Codes, "Rep", "", "", false, false, "Rep:0"},
        {Bands, "Rep", "", "", true, true, "-"},
        {Bands, "", "", "Band", true, true, "Band:0"},
        {BandOfOther, "", "", "Band", false, false, "-"},
        {GoneTeam, "Rep", "", "Band", false, false, "-"},
    };
    for (const auto& r : cases) {
        // All three printers are set in each case, empty ones included, so nothing carries over
        // from the case before.
        dataB->settings().reportPrinter = QString::fromLatin1(r.report);
        dataB->settings().etichPrinter = QString::fromLatin1(r.label);
        dataB->settings().bracciPrinter = QString::fromLatin1(r.band);
        o.preview = r.preview;
        o.dialog = r.dialog;
        // Both lists are emptied so that the result below can only come from this case.
        output.previews.clear();
        output.prints.clear();
        switch (r.print) {
        case Entries:
            core->PrintEntryList(o);
            break;
        case Labels:
            core->PrintTransponderLabels(o);
            break;
        case Codes:
            // Team codes take the preview as an argument and do not get the options, so the case's
            // value is passed on directly.
            core->PrintTeamCodes(team, r.preview);
            break;
        case Bands:
            core->PrintWristbands(team, 0);
            break;
        case BandOfOther:
            core->PrintWristbands(team, b); // not of the team
            break;
        case GoneTeam:
            // No competitor has this id. Printers are set in this case, so only the missing team
            // can stop the two prints.
            core->PrintTeamCodes(9999, false);
            core->PrintWristbands(9999, 0);
            break;
        }
        // A preview is looked at first. The size check at the end of the loop makes sure that no
        // print went to both places.
        QString got = QStringLiteral("-");
        if (!output.previews.empty())
            got = QStringLiteral("preview");
        else if (!output.prints.empty())
            got = output.prints.back().printer + u':' + (output.prints.back().dialog ? u'1' : u'0');
        EXPECT_EQ(got, QLatin1String(r.expected)) << int(r.print) << r.report << r.label << r.band;
        EXPECT_LE(output.previews.size() + output.prints.size(), 1u);
    }
    // None of the skipped prints may show a message, neither for a missing printer nor for a wrong
    // team or member.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

// A stint runs from a pit-out, or from a lap when no pit-out came first, to the next pit-in or pit
// lap, or to the last lap. Its length is the difference in decoder time, and a closing row gives
// the total.
TEST_F(EventPrints, DriverStayStints) {
    const QString h1 = heat(QStringLiteral("Manche 1"));
    const QString h2 = heat(QStringLiteral("Manche 2"));
    // second is the decoder clock and not the time of day. secondHeat puts the row into another
    // heat, where that clock may have started again.
    struct Row {
        int tipo;
        qint64 second;
        bool secondHeat = false;
    };
    const int out = kvl::lkPitOut, in = kvl::lkPitIn, lap = kvl::lkLap, pit = kvl::lkPitLap;
    // Kinds as the cases show them: 1 opens with a pit-out, 11 with a lap, 2 closes in the pits,
    // 12 closes on the last lap, 3 is the total. In the pit lap case, 100 to 220 gives 120, 300 to
    // 360 gives 60, and the total is 180.
    const struct {
        const char* name;
        QList<Row> rows;
        QStringList stints; // kind|seconds
    } cases[] = {
        {"pit out, lap, lap, pit in",
         {{out, 36000}, {lap, 36400}, {lap, 36800}, {in, 37200}},
         {"1|0", "2|1200", "3|1200"}},
        {"laps and a pit lap",
         {{lap, 100}, {lap, 160}, {pit, 220}, {lap, 300}, {lap, 360}},
         {"11|0", "2|120", "11|0", "12|60", "3|180"}},
        {"a second pit out and a lone pit in change nothing",
         {{in, 50}, {out, 100}, {out, 150}, {lap, 200}, {in, 400}},
         {"1|0", "2|300", "3|300"}},
        {"the opening lap is the last: no closing row", {{lap, 100}}, {"11|0", "3|0"}},
        {"no rows", {}, {"3|0"}},
        {"a 25-hour stint",
         {{out, 10}, {lap, 90010}, {lap, 90070}},
         {"1|0", "12|90060", "3|90060"}},
        {"a pit-in row and a stint opened by a lap",
         {{lap, 10}, {in, 70}, {in, 80}},
         {"11|0", "2|60", "3|60"}},
        {"a restarted clock", {{out, 5000}, {in, 100, true}}, {"1|0", "2|-4900", "3|-4900"}},
    };
    // Times of day start here and grow by one minute per row, whatever the decoder seconds say.
    // That keeps the rows of the restarted clock in the order they were driven.
    const QDateTime base(QDate(2026, 5, 17), QTime(8, 0));
    for (const auto& k : cases) {
        // Rows of both heats go, because the stay covers all heats of the competitor and old rows
        // would join the next case.
        exec(QStringLiteral("DELETE FROM giri"));
        int n = 0;
        for (const Row& r : k.rows)
            row(r.secondHeat ? h2 : h1, a, r.tipo, r.second,
                base.addSecs(60 * ++n).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        data->Row(h1, b, kvl::lkLap, 1, 60, 1); // another competitor's row
        // The table stampaPerm is filled anew on each call; stints of the case before would
        // otherwise appear in the comparison.
        core->PrepareDriverStay(a);
        // Sorting by time of day puts the total last: the stints lie shortly after 08:00 and the
        // total carries the moment of the print.
        EXPECT_EQ(rows(QStringLiteral("SELECT tipo, CAST(ROUND(tempo * 86400) AS INTEGER) FROM "
                                      "stampaPerm ORDER BY orario")),
                  k.stints)
            << k.name;
    }
    // The total at the moment of the print; the print's own name.
    EXPECT_EQ(rows(QStringLiteral("SELECT orario FROM stampaPerm WHERE tipo = 3")),
              QStringList{"2026-05-17T16:30:00.000"});
    // The data of the last case is still in place, a stay of 100 - 5000 = -4900 s.
    ASSERT_TRUE(core->PrintDriverStay(a, o));
    EXPECT_EQ(lastName(), QStringLiteral("DriverStay"));
    // The negative stint of the restarted clock keeps its sign on paper.
    EXPECT_TRUE(pdfText().contains(QLatin1String("-01:21:40.000"))) << pdfText().toStdString();
}

// One golden text per standard template, with the print date and settings fixed; the positions
// that the text does not show: a saltop group opening a page, the team bar code read back.
TEST_F(EventPrints, TemplatesReadBack) {
    // The data is shared by all the prints below. A change to any row here can change several
    // golden texts at once.
    exec(QStringLiteral("UPDATE nomi SET team = 'Blu' WHERE idx IN (?, ?)"), {a, b});
    // The id is set by hand so that the bar code text is known in advance: T125, looked for near
    // the end.
    exec(QStringLiteral("INSERT INTO nomi (idx, cognome, nome, numGara, team) VALUES (125, "
                        "'Gialli', 'Gino', '  25', 'Gialla')"));
    const int gialla =
        data->Competitor(QStringLiteral("Squadra Gialla"), false, QStringLiteral("Gialla"), true);
    const int blu =
        data->Competitor(QStringLiteral("Squadra Blu"), false, QStringLiteral("Blu"), true);
    transponder(a, 4711, 1);
    transponder(a, 4712, 2);
    transponder(b, 5001, 1);
    const QString m1 = heat(QStringLiteral("Manche 1"), QStringLiteral("2026-05-17T10:00:00.000"));
    const QString m2 = heat(QStringLiteral("Manche 2"), QStringLiteral("2026-05-17T11:00:00.000"));
    // The first stint lasts 37200 - 36000 = 1200 s. The two laps of the second heat are 90000 s
    // apart, so the stay print also has to show a time of 25 hours.
    row(m1, a, kvl::lkPitOut, 36000, QStringLiteral("2026-05-17T10:00:00.000"));
    row(m1, a, kvl::lkLap, 36060, QStringLiteral("2026-05-17T10:01:00.000"), 1, 60);
    row(m1, a, kvl::lkLap, 36119, QStringLiteral("2026-05-17T10:01:59.000"), 2, 59);
    row(m1, a, kvl::lkPitIn, 37200, QStringLiteral("2026-05-17T10:20:00.000"));
    row(m2, a, kvl::lkLap, 100, QStringLiteral("2026-05-17T11:00:00.000"), 1, 59);
    row(m2, a, kvl::lkLap, 90100, QStringLiteral("2026-05-18T12:00:00.000"), 2, 62);
    row(m1, b, kvl::lkLap, 36061, QStringLiteral("2026-05-17T10:01:01.000"), 1, 61);
    row(m1, c, kvl::lkLap, 36062, QStringLiteral("2026-05-17T10:01:02.000"), 1, 62);
    // The split time is stored in days like the lap times, hence Days(21.25). Rossi's first lap in
    // both heats gets the split and the speed.
    exec(QStringLiteral("UPDATE giri SET I1 = ?, V1 = 101.5 WHERE idNome = ? AND giro = 1"),
         {Days(21.25), a});
    const QString pass = QStringLiteral("{pit-in}");
    exec(QStringLiteral("INSERT INTO passaggi (idx, usRx, orario) VALUES (?, ?, ?)"),
         {pass, qint64(37200) * 1000000, QStringLiteral("2026-05-17T10:20:00.000")});
    // Only one pit-in row exists in the database, so the kind alone is enough to find it.
    exec(QStringLiteral("UPDATE giri SET idPass = ? WHERE tipo = ?"), {pass, kvl::lkPitIn});
    // The heat is part of the condition because Rossi has a lap 2 in both. The 62.5 lies above the
    // limit of 60 that is set below.
    exec(QStringLiteral("INSERT INTO veloci (idGiro, tipo, vel) SELECT idx, 10, 62.5 FROM giri "
                        "WHERE idNome = ? AND giro = 2 AND idBatt = ?"),
         {a, m1});
    dataB->settings().pitSpeedLimit1 = 60;
    const QString merged = data->Heat(QStringLiteral("Combinata"), {a, b});
    const QString teams = data->Heat(QStringLiteral("Team"), {blu, gialla});
    // The merged id is bound twice since the placeholders go by position: once for CASE and once
    // for the list. The two kinds lead to the plain and the team template.
    exec(QStringLiteral("UPDATE batt SET tpMerge = CASE idBatt WHEN ? THEN 7 ELSE 12 END WHERE "
                        "idBatt IN (?, ?)"),
         {merged, merged, teams});
    // The same two heats are linked to both merged heats, and the prog starts again at 1 for each.
    for (const QString& m : {merged, teams}) {
        int prog = 0;
        for (const QString& h : {m1, m2})
            exec(QStringLiteral("INSERT INTO linkMerge (idMerge, idBatt, prog) VALUES (?, ?, ?)"),
                 {m, h, ++prog});
    }
    // The result agrees with the laps above: two laps, 60 + 59 = 119 s, best 59.
    Standing s = Placed(1, 2);
    s.punti = 2.5;
    s.tempo = 119;
    s.meglio = 59;
    data->Result(m1, a, s);
    data->Result(merged, a, s);
    data->Result(teams, blu, s);
    s.punti = 1;
    data->Result(m2, b, Placed(2, 1));
    data->Result(merged, b, Placed(2, 1));
    data->Result(teams, gialla, Placed(2));

    // The functions capture by reference and run only in the loop below, one after the other, each
    // followed by its comparison.
    const struct {
        const char* golden;
        std::function<bool()> print;
    } prints[] = {
        {"RGiriPilota_laps.txt",
         [&] {
             return core->PrintDriverLaps({QString::number(a), QString::number(b)}, o);
         }},
        {"RGiriPilotaTempo_laps.txt",
         [&] {
             // A copy of the options keeps the time-only choice out of the prints that follow.
             PrintOptions t = o;
             t.driverLapsTimeOnly = true;
             return core->PrintDriverLaps({QString::number(a)}, t);
         }},
        {"RGiriMigliori_best.txt", [&] { return core->PrintBestLaps(o); }},
        {"RPitSpeed_speeds.txt", [&] { return core->PrintPitSpeeds(m1, o); }},
        {"RClassifica_ranking.txt", [&] { return core->PrintHeatClassification(merged, o); }},
        {"RClassificaTeam_ranking.txt", [&] { return core->PrintHeatClassification(teams, o); }},
        {"RIscritti_entries.txt", [&] { return core->PrintEntryList(o); }},
        {"RTransp_labels.txt", [&] { return core->PrintTransponderLabels(o); }},
        {"RPermPilota_stay.txt", [&] { return core->PrintDriverStay(a, o); }},
    };
    for (const auto& p : prints) {
        // A failed print has to stop the test here, because pdfText would go on to read the
        // preview of the print before it.
        ASSERT_TRUE(p.print()) << p.golden << shown.join(u'\n').toStdString();
        kvl::report::test::ExpectGolden(pdfText(), QString::fromLatin1(p.golden));
    }

    // Team codes and wristbands go to their printers; read back from what was printed.
    dataB->settings().reportPrinter = QStringLiteral("Rep");
    dataB->settings().bracciPrinter = QStringLiteral("Band");
    ASSERT_TRUE(core->PrintWristbands(blu, 0));
    // This is a preview, yet the report printer must be set for it to run.
    ASSERT_TRUE(core->PrintTeamCodes(gialla, true));
    kvl::report::test::ExpectGolden(pdfText(), QStringLiteral("RTeamCode_codes.txt"));
    ASSERT_FALSE(output.prints.empty());
    // A copy is taken from the printed list, since wristbands do not appear among the previews.
    const kvl::report::PreparedReport bands = output.prints.back().doc;
    EXPECT_EQ(bands.pageCount(), 3); // Rossi, Bianchi, the team row
    // pdfText reads the latest preview, so adding the printed bands there lets the same comparison
    // work for them.
    output.previews.push_back(bands);
    kvl::report::test::ExpectGolden(pdfText(), QStringLiteral("RBraccio_bands.txt"));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();

    // The bar code of competitor 125, as a scanner reads it from the printed page.
    ASSERT_TRUE(core->PrintTeamCodes(gialla, true));
    const QString pdf = QDir(dataB->tempFolder).filePath(QStringLiteral("codes.pdf"));
    kvl::report::ExportPdf(output.previews.back(), pdf);
    // The name has no ending because pdftoppm adds .png itself, and the reader below adds it to
    // find the file.
    const QString png = QDir(dataB->tempFolder).filePath(QStringLiteral("codes"));
    kvl::report::test::RunTool(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                QStringLiteral("-singlefile"), pdf, png});
    const QString read = QString::fromUtf8(kvl::report::test::RunTool(
        QStringLiteral("zbarimg"), {QStringLiteral("-q"), png + QStringLiteral(".png")}));
    // zbarimg writes one line per code, with its type before the value. The page may hold more
    // than one code, so the whole line is searched for in the list.
    EXPECT_TRUE(read.split(u'\n').contains(QStringLiteral("CODE-128:T125"))) << read.toStdString();

    // A page break on the city: the Roma group opens page 2 of the entry list.
    exec(QStringLiteral("UPDATE nomi SET citta = 'Roma' WHERE citta IS NULL"));
    // The page break is on and the filter off, so nobody is left out and only the grouping
    // changes.
    o.entryFields = {{caption(QStringLiteral("Citta")), true, QString(), false}};
    // By name alone Bianchi would stand at the top of page 1. The city sorts before the name, so
    // he must be missing there and appear on page 2.
    o.entriesByName = true;
    ASSERT_TRUE(core->PrintEntryList(o));
    EXPECT_TRUE(pdfText(1).contains(QLatin1String("L'Aquila")));
    EXPECT_FALSE(pdfText(1).contains(QLatin1String("Bianchi")));
    EXPECT_TRUE(pdfText(2).contains(QLatin1String("Roma")));
    EXPECT_TRUE(pdfText(2).contains(QLatin1String("Bianchi")));
}
