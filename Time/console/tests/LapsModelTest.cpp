// The laps grid's model on the rows the lap engine wrote for replayed passings, plus rows written
// by hand where a case needs a kind the engine does not write by itself: the filter bar, the
// texts, colours and hints, rows arriving one by one, the frozen view and the popup menu.

#include "Time/console/views/LapsModel.h"
#include "Time/console/views/ViewTexts.h"

#include "Time/engine/tests/EngineFixture.h"

#include "Common/testmain/ModelTester.h"
#include "Common/util/Translation.h"

#include <QSignalSpy>
#include <QSqlQuery>

// GoogleTest looks this overload up through the argument's own namespace, so it has to stand in
// the global one beside QString; in the unnamed namespace below, the lookup would miss it. With
// it, a failed comparison shows the quoted text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

using L = LapsModel;

// Joins the engine and the grid's model: both work on rec() and db, and the model is the engine's
// observer, so a replayed passing goes from the engine into the giri table and on to the model.
// Rows written by hand pass the observer by, so AddRow() reloads the model itself.
class Laps : public EngineFixture {
protected:
    // The base comes first because rec() and db are needed to build the model. The language is set
    // before any text is compared, since the expected strings are English. The tester is attached
    // before the observer, so it already watches when the engine announces its first row.
    void SetUp() override {
        EngineFixture::SetUp();
        SetLanguage(LangEnglish);
        laps = std::make_unique<LapsModel>(rec(), db);
        tester = kvl::test::WatchModel(laps.get());
        m().setObserver(laps.get());
    }
    // Undoes SetUp() in reverse. The observer is cleared first so that the engine keeps no pointer
    // to a model about to go, the tester leaves before the model it watches, and the base is torn
    // down last because the model was built on its record and database.
    void TearDown() override {
        m().setObserver(nullptr);
        tester.reset();
        laps.reset();
        EngineFixture::TearDown();
    }
    // Two drivers, a green flag, two laps each, a backup-photocell passing without a driver.
    QList<int> TwoDrivers() {
        const QList<int> ids = Race(Grid(), 2);
        laps->SetFilter(LapsFilter{});
        Green(1 * kSec);
        // Measured from the green flag at 1 s, the first driver's laps come to 60 s and 60 s, the
        // second's to 61 s and 61 s. Other tests rely on this equal pair and on the photocell
        // passing being written last.
        Pass(101, 61 * kSec);
        Pass(102, 62 * kSec);
        Pass(101, 121 * kSec);
        Pass(102, 123 * kSec);
        Pass(1, 130 * kSec); // the backup photocell: nobody's
        return ids;
    }
    // A row written by hand at the end of the race's rows; returns its row in the model.
    int AddRow(const QString& values) {
        // The highest prog is taken over the whole table, not just this race, so the new row sorts
        // after the race's present rows whatever else is stored.
        const int prog = Count(QStringLiteral("SELECT MAX(prog) FROM giri")) + 1;
        // The argument is split at the bar into columns and values: "tipo, giro|21, 0" adds the
        // columns tipo and giro with the values 21 and 0. The values are put in last, so nothing
        // inside them can be taken for one of the numbered places.
        Exec(QStringLiteral("INSERT INTO giri (idBatt, prog, %1) VALUES ('%2', %3, %4)")
                 .arg(values.section(QLatin1Char('|'), 0, 0), g().idBatt)
                 .arg(prog)
                 .arg(values.section(QLatin1Char('|'), 1, 1)));
        // Zero makes the engine look up the highest prog again. With the old number kept, its next
        // row could get the prog just used here.
        m().lastProg = 0;
        laps->Reload();
        // The last row is the new one provided that the current filter lets it through. A row with
        // hideFC set and transponder 1, for instance, needs a filter with backupFC on.
        return laps->rowCount() - 1;
    }
    QList<int> Kinds() {
        QList<int> out;
        for (int r = 0; r < laps->rowCount(); ++r)
            out << laps->lapRow(r).tipo;
        return out;
    }

    // Declared before the tester, so that if both are left to the destructor the tester is still
    // destroyed first.
    std::unique_ptr<LapsModel> laps;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(Laps, FilterConditionsOfTheBar) {
    struct Case {
        const char* name;
        LapsFilter f;
        QString where;
    };
    // The part shared by the cases that leave backupFC off: a hidden row is dropped when its
    // transp is 9 or less, while a hidden row of transponder 101 would stay.
    const QString race = QStringLiteral("idBatt = :idBatt AND (hideFC = FALSE OR transp > 9)");
    LapsFilter onlyFlags, competitorLap, noFlags, noInvalid, backup, competitor;
    onlyFlags.kind = LapsFilter::kOnlyFlags;
    competitorLap.kind = lkLap;
    competitorLap.idNome = 7;
    competitor.idNome = 7;
    noFlags.flags = false;
    noInvalid.invalids = false;
    backup.backupFC = true;
    // Flag kinds run from 21 to 29. Choosing a competitor adds them with OR, so the flags stay
    // visible between that competitor's rows, and a chosen kind narrows the competitor's side
    // alone. The values are left as named placeholders, which is why competitor 7 does not appear
    // in the text.
    const Case cases[] = {
        {"nothing chosen", LapsFilter{}, race},
        {"backup photocells shown", backup, QStringLiteral("idBatt = :idBatt")},
        {"Only Flags", onlyFlags, race + " AND tipo >= 21 AND tipo <= 29"},
        {"competitor + Lap", competitorLap,
         race + " AND ((idNome = :idNome AND tipo = :tipo) OR (tipo >= 21 AND tipo <= 29))"},
        {"competitor", competitor, race + " AND (idNome = :idNome OR (tipo >= 21 AND tipo <= 29))"},
        {"Bandiere cleared alone", noFlags,
         race + " AND tipo NOT IN (21, 22, 23, 24, 25, 26, 27, 28, 29)"},
        {"Invalidi cleared", noInvalid, race + " AND invalid = FALSE AND invalidMan = FALSE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.f.where(), c.where) << c.name;

    // And the rows they keep.
    const QList<int> ids = TwoDrivers();
    // One correction for each driver, the second driver's first: a filter on the first driver then
    // has one correction to keep and one to leave out.
    AddRow(QStringLiteral("tipo, idNome, giro|%1, %2, 1").arg(lkCorrection).arg(ids[1]));
    AddRow(QStringLiteral("tipo, idNome, giro|%1, %2, 1").arg(lkCorrection).arg(ids[0]));
    // Arming wrote "Race ready"; the photocell passing is a lap row of nobody.
    EXPECT_EQ(Kinds(),
              (QList<int>{lkRaceReady, lkGreenFlag, 0, 0, 0, 0, 0, lkCorrection, lkCorrection}));
    LapsFilter f;
    f.kind = LapsFilter::kOnlyFlags;
    laps->SetFilter(f);
    // "Race ready" is kind 29, inside the range 21 to 29, and therefore counts as a flag here.
    EXPECT_EQ(Kinds(), (QList<int>{lkRaceReady, lkGreenFlag}));
    // The competitor's laps of the kind and the flags; the corrections of others do not show.
    f.kind = lkLap;
    f.idNome = ids[0];
    laps->SetFilter(f);
    EXPECT_EQ(Kinds(), (QList<int>{lkRaceReady, lkGreenFlag, 0, 0}));
    // Taking the kind away while the competitor stays brings back that driver's own correction;
    // the other driver's remains out, as does the photocell row.
    f.kind = LapsFilter::kNoKind;
    laps->SetFilter(f);
    EXPECT_EQ(Kinds(), (QList<int>{lkRaceReady, lkGreenFlag, 0, 0, lkCorrection}));
    f = LapsFilter{};
    f.flags = false;
    laps->SetFilter(f);
    EXPECT_EQ(Kinds(), (QList<int>{0, 0, 0, 0, 0, lkCorrection, lkCorrection}));
    // The hidden backup-photocell row shows only with "FC bkp".
    Exec(QStringLiteral("UPDATE giri SET hideFC = TRUE WHERE transp = 1"));
    // The UPDATE above changes the table without telling the model, so both counts are taken after
    // a SetFilter() call. The one row of difference is the photocell's.
    f = LapsFilter{};
    const int shown = [&] {
        f.backupFC = true;
        laps->SetFilter(f);
        return laps->rowCount();
    }();
    f.backupFC = false;
    laps->SetFilter(f);
    EXPECT_EQ(laps->rowCount(), shown - 1);
    EXPECT_EQ(f.raceOnly(), LapsFilter{});
}

TEST_F(Laps, TextsOfTheColumns) {
    const QList<int> ids = TwoDrivers();
    LapsFilter all;
    all.backupFC = true;
    // Backup photocells are shown throughout because one case below adds a hidden row of
    // transponder 1. Filtered out, it would not be the last row, and AddRow() would return the
    // index of another.
    laps->SetFilter(all);
    // The row is found by its idx, read from the table: there is a single passing of transponder 1
    // at this point. A negative result means not found, and the assertion below stops the test
    // before texts are asked of it.
    const int fc = laps->rowOfIdx([&] {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT idx FROM giri WHERE transp = 1"));
        q.next();
        return q.value(0).toString();
    }());
    ASSERT_GE(fc, 0);
    EXPECT_EQ(laps->text(fc, L::cTransp), "FC1");
    EXPECT_EQ(laps->text(fc, L::cIdNome), "");
    EXPECT_EQ(laps->text(fc, L::cGiro), "");

    struct Case {
        const char* name;
        QString row; // columns|values
        int column;
        QString text;
    };
    const QString driver = QString::number(ids[0]);
    // Passing times are microseconds: 45296789000 is 45296.789 s, or 12 h 34 min 56.789 s. Lap
    // times are fractions of a day, written with 17 digits so that the double survives the trip
    // through the SQL text: 3723 s is 1 h 2 min 3 s, shown without milliseconds for a driver
    // change, while 62.5 s of a lap keeps them.
    const Case cases[] = {
        {"keyboard", "transp, idNome|3, -100003", L::cTransp, "KBD"},
        {"second photocell", "transp, idNome|2, -100002", L::cTransp, "FC2"},
        {"yellow line", "tipo, giro, posiz, idNome|10, 3, 2, " + driver, L::cGiro, "3p 2"},
        {"no time-zone shift", "usRx|45296789000", L::cUsRx, "12:34:56.789"},
        {"driver change", "tipo, tempo|14, " + QString::number(3723.0 / 86400, 'g', 17), L::cTempo,
         "01:02:03"},
        {"lap time", "tipo, tempo|0, " + QString::number(62.5 / 86400, 'g', 17), L::cTempo,
         "1:02.500"},
        {"manual lap", "tipo, manu|0, TRUE", L::cTipo, "Lap M"},
        {"hidden backup photocell", "tipo, manu, hideFC, transp|0, TRUE, TRUE, 1", L::cTipo,
         " Bk Lap"},
        {"time corrected", "tipo, corrT|0, 0.0001", L::cTipo, "Lap C"},
        {"correction row", "tipo, giro, idNome|30, 2, " + driver, L::cGiro, ""},
        {"flag row", "tipo, giro|21, 0", L::cGiro, ""},
        {"hits and strength", "hits, strength|12, 80", L::cHits, "12 / 80"},
        {"hits alone", "hits|12", L::cHits, "12"},
        {"no signal", "hits|0", L::cHits, ""},
        {"speeds", "V1, V2|123.45, 0", L::cV1, "123.5"},
        {"sector", "I2|" + QString::number(31.25 / 86400, 'g', 17), L::cI2, "31.250"},
        {"name", "idNome|" + driver, L::cIdNome, "Driver 1"},
        {"race number, as stored", "idNome|" + driver, L::cNumGara, "   1"},
        {"nil passing id", "idPass|'{00000000-0000-0000-0000-000000000000}'", L::cIdPass, ""},
    };
    for (const Case& c : cases) {
        const int row = AddRow(c.row);
        EXPECT_EQ(laps->text(row, c.column), c.text) << c.name;
    }
}

TEST_F(Laps, ColoursByKindAndState) {
    const QList<int> ids = TwoDrivers();
    const ConsolePalette& p = laps->palette();
    // The default column is the prog cell, used where the colour of the row as such is meant
    // rather than that of one special cell.
    const auto bg = [&](int row, int column = L::cProg) {
        return laps->data(laps->index(row, column), BackgroundColorRole);
    };
    const auto fg = [&](int row, int column) {
        return laps->data(laps->index(row, column), TextColorRole);
    };
    struct Case {
        int kind;
        Rgb background;
    };
    // Rows with nothing but a kind, so the background can come from no other state. Several kinds
    // share a colour: full course yellow and safety car, pit entry and driver change.
    const Case kinds[] = {
        {lkGreenFlag, p.greenFlag}, {lkFcy, p.yellowFlag},    {lkSafetyCar, p.yellowFlag},
        {lkRedFlag, p.redFlag},     {lkFinishFlag, p.finish}, {lkRaceReady, p.raceReady},
        {lkWarmup, p.warmup},       {lkPitIn, p.pitRow},      {lkChangeDriver, p.pitRow}};
    for (const Case& c : kinds) {
        const int row = AddRow(QStringLiteral("tipo|%1").arg(c.kind));
        EXPECT_EQ(bg(row).toUInt(), c.background) << c.kind;
    }
    // The best lap in the best-lap colour; an invalid row in the invalid colour; low battery.
    const auto& e = slotOf(ids[0]);
    int best = -1;
    // Times are compared in whole milliseconds, since two day fractions for the same lap may
    // differ in the last digits. Both laps of this driver last 60 s, so the loop ends on the later
    // one.
    for (int r = 0; r < laps->rowCount(); ++r)
        if (laps->lapRow(r).idNome == ids[0] &&
            DaysToMs(laps->lapRow(r).tempo) == DaysToMs(e.bestLap))
            best = r;
    ASSERT_GE(best, 0);
    EXPECT_EQ(fg(best, L::cTempo).toUInt(), p.bestLapText);
    const int invalid = AddRow(QStringLiteral("tipo, invalid, invalidMan|0, TRUE, TRUE"));
    // The time cell takes the palette's invalid colour, the prog cell a fixed grey.
    EXPECT_EQ(fg(invalid, L::cTempo).toUInt(), p.invalidText);
    EXPECT_EQ(fg(invalid, L::cProg).toUInt(), 0x808080u);
    const int battery = AddRow(QStringLiteral("tipo, batLow|0, TRUE"));
    EXPECT_EQ(bg(battery).toUInt(), p.lowBattery);
    // Even records (the second, the fourth, ...) on the alternate colour.
    ASSERT_EQ(laps->lapRow(2).tipo, lkLap);
    ASSERT_EQ(laps->lapRow(3).tipo, lkLap);
    // Model rows count from 0: row 2 is the third record and has no background of its own, row 3
    // the fourth and has the alternate one. Both must be plain laps, because a flag's colour would
    // hide the difference.
    EXPECT_FALSE(bg(2, L::cNota).isValid());
    EXPECT_EQ(bg(3, L::cNota).toUInt(), kEvenRecordColor);
    // Hits at the first threshold of a real transponder, not of a photocell.
    rec().setup.hits1 = 20;
    // The limit itself counts as weak: 20 hits against a threshold of 20. The photocell row below
    // has the same 20 hits, so the transponder number alone makes the difference.
    const int weak = AddRow(QStringLiteral("tipo, transp, hits|0, 101, 20"));
    EXPECT_EQ(bg(weak, L::cHits).toUInt(), p.threshold1);
    const int photocell = AddRow(QStringLiteral("tipo, transp, hits|0, 2, 20"));
    EXPECT_NE(bg(photocell, L::cHits).toUInt(), p.threshold1);
    // A time not counted carries its picture.
    const int noTime = AddRow(QStringLiteral("tipo, tempo, noTime|0, 0.001, TRUE"));
    EXPECT_TRUE(laps->data(laps->index(noTime, L::cTempo), NoTimeRole).isValid());
}

TEST_F(Laps, HintsOfTimesLapsAndPitSpeeds) {
    const QList<int> ids = TwoDrivers();
    const int a = AddRow(QStringLiteral("usRx|10000000"));
    const int b = AddRow(QStringLiteral("usRx|72345000"));
    // The first argument is the row pointed at, the list is the selection. With two rows selected
    // the difference is added without a sign: 72.345 s less 10 s gives 1:02.345 from either end.
    EXPECT_EQ(laps->UsRxHint(a, {a}), "00:00:10.000");
    EXPECT_EQ(laps->UsRxHint(b, {a, b}), "00:01:12.345<BR><B>Diff: 1:02.345</B>");
    EXPECT_EQ(laps->UsRxHint(a, {b, a}), "00:00:10.000<BR><B>Diff: 1:02.345</B>");

    // The first lap of the leader in a grid start.
    int first = -1;
    for (int r = 0; r < laps->rowCount(); ++r)
        if (laps->lapRow(r).idNome == ids[0] && laps->lapRow(r).giro == 1)
            first = r;
    ASSERT_GE(first, 0);
    EXPECT_EQ(laps->hint(first, L::cGiro), "First position");
    slotOf(ids[0]).pitLaneStartLap = true;
    // Writing to the entry's slot sends the model no notice, so NewRepaint() has to come between
    // the change and the next look at the hint.
    laps->NewRepaint();
    EXPECT_EQ(laps->hint(first, L::cGiro), "No lap0 & First position");

    // Pit-lane speeds of the lap: the hint lists them, "Spd box" marks the name.
    rec().setup.maxSpeedBox1 = 60;
    rec().setup.maxSpeedBox2 = 80;
    const QString idx = laps->lapRow(first).idx;
    EXPECT_EQ(laps->hint(first, L::cIdNome), "-");
    // One speed for each side of the limits 60 and 80: 59.9 stays plain, 60.1 is over the first
    // and turns yellow, 80.5 is over the second and turns red. They are tied to the lap by its
    // idx.
    for (const auto& [kind, speed] : {std::pair{10, 59.9}, {11, 60.1}, {12, 80.5}})
        Exec(QStringLiteral("INSERT INTO veloci (idGiro, tipo, vel) VALUES ('%1', %2, %3)")
                 .arg(idx)
                 .arg(kind)
                 .arg(speed));
    EXPECT_EQ(laps->hint(first, L::cIdNome),
              "<B>Pit speed</B> (60 km/h)<BR><BR>1) 59.9<BR>2)<FONT color=\"clYellow\"><B> "
              "60.1</B></FONT><BR>3)<FONT color=\"clRed\"><B> 80.5</B></FONT>");
    laps->SetSpeedBox(true);
    laps->NewRepaint();
    EXPECT_EQ(laps->text(first, L::cIdNome), "Driver 1 (80.5)");
    EXPECT_EQ(laps->data(laps->index(first, L::cIdNome), TextColorRole).toUInt(), 0xFF0000u);
}

TEST_F(Laps, RowsOfTheEngineArriveOneByOneUnlessFrozen) {
    TwoDrivers();
    const int before = laps->rowCount();
    // The spies start after the race is set up, so they count just what the next passing causes.
    // It must arrive as one insertion: a reset would make an attached view drop its selection.
    QSignalSpy resets(laps.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(laps.get(), &QAbstractItemModel::rowsInserted);
    Pass(101, 181 * kSec);
    EXPECT_EQ(laps->rowCount(), before + 1);
    EXPECT_EQ(inserts.size(), 1);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(laps->lapRow(laps->rowCount() - 1).giro, 3);
    // A row the filter leaves out does not arrive.
    LapsFilter flags;
    flags.kind = LapsFilter::kOnlyFlags;
    laps->SetFilter(flags);
    const int flagRows = laps->rowCount();
    Pass(102, 183 * kSec);
    EXPECT_EQ(laps->rowCount(), flagRows);
    // Frozen: a snapshot; thawed: everything written meanwhile.
    laps->SetFilter(LapsFilter{});
    // Counted under the default filter and before freezing, so it includes the passing at 183 s
    // that the flags filter left out. An explicit Reload() must not break the freeze either;
    // thawing then adds the single passing at 241 s.
    const int all = laps->rowCount();
    laps->SetFrozen(true);
    Pass(101, 241 * kSec);
    laps->Reload();
    EXPECT_EQ(laps->rowCount(), all);
    laps->SetFrozen(false);
    EXPECT_EQ(laps->rowCount(), all + 1);
}

// Rows that cannot be read are said (once, though every cell asks) and read again at the next
// look, not kept empty.
TEST_F(Laps, AFailedReadOfRowsIsSaidOnceAndNotKept) {
    TwoDrivers();
    // The model tester reads every row at each change: the rows must still be unread here.
    tester.reset();
    laps->Reload();
    QSignalSpy failures(laps.get(), &LapsModel::readFailed);
    Exec(QStringLiteral("ALTER TABLE giri RENAME TO giri_away"));
    // The first cell makes the read fail and the others find the failure already reported, hence
    // one signal for the whole row. Renaming the table breaks the query without losing the rows.
    for (int column = 0; column < LapsModel::ColumnCount; ++column)
        EXPECT_EQ(laps->text(1, column), QString());
    EXPECT_EQ(failures.size(), 1);
    Exec(QStringLiteral("ALTER TABLE giri_away RENAME TO giri"));
    // No Reload() comes before this: the row is asked for again and a rowid other than 0 shows
    // that it was really read.
    EXPECT_NE(laps->lapRow(1).rowid, 0);
}

TEST_F(Laps, PopupMenuFollowsTheSelection) {
    EXPECT_FALSE(laps->POP_storicoPopup({}).inValid);
    const QList<int> ids = TwoDrivers();
    // Taken before rows are added by hand, while the photocell passing is still the last one.
    // Later rows go to the end, so this index and that of the lap stay right.
    const int fc = laps->rowCount() - 1; // the photocell passing
    int lap = -1;
    for (int r = 0; r < laps->rowCount(); ++r)
        if (laps->lapRow(r).idNome == ids[0])
            lap = r;
    const int manual =
        AddRow(QStringLiteral("tipo, manu, transp, idNome|0, TRUE, 3, %1").arg(ids[1]));
    const int change = AddRow(QStringLiteral("tipo|14"));
    const int flag = AddRow(QStringLiteral("tipo|21"));

    L::MenuState s = laps->POP_storicoPopup({lap, fc});
    EXPECT_TRUE(s.inValid);
    // An OR inside EXPECT_FALSE asks that every entry named be off, just as an AND inside
    // EXPECT_TRUE asks that they be on. With two rows selected, invalidating stays available while
    // the entries meant for a single row go.
    EXPECT_FALSE(s.addLap || s.noTempo || s.addDrv);
    s = laps->POP_storicoPopup({lap});
    EXPECT_TRUE(s.addLap && s.addFlag && s.addDrv && s.corrTot && s.aggNomi);
    EXPECT_TRUE(s.noTempo && s.assegna && s.sgancia && s.corrGiro && s.findBest && s.chDrvLap);
    EXPECT_FALSE(s.assDissFC || s.spostaFC || s.delMan || s.cambioPit);
    s = laps->POP_storicoPopup({fc});
    EXPECT_TRUE(s.assDissFC);
    EXPECT_FALSE(s.spostaFC);
    s = laps->POP_storicoPopup({manual});
    // A passing entered by keyboard, transponder 3 with manu set, can be deleted and moved; the
    // real photocell passing above can be assigned but not moved.
    EXPECT_TRUE(s.delMan && s.spostaFC && s.assDissFC);
    s = laps->POP_storicoPopup({change});
    EXPECT_TRUE(s.cambioPit);
    EXPECT_FALSE(s.noTempo);
    s = laps->POP_storicoPopup({flag});
    EXPECT_TRUE(s.addFlag);
    EXPECT_FALSE(s.findBest || s.delMan);
}

TEST_F(Laps, CompetitorListByRaceNumber) {
    // This local record hides the fixture's g(), so the list is built from plain slots without a
    // race. Slot 3 stays empty, and the list has to step over it to reach slot 4.
    type_gara g;
    const auto put = [&](int slot, int id, const char* number, const char* name) {
        g.entries[size_t(slot)].idNome = id;
        g.entries[size_t(slot)].numGara = QString::fromUtf8(number);
        g.entries[size_t(slot)].nome = QString::fromUtf8(name);
    };
    put(0, 5, "  12", "Bianchi");
    put(1, 6, "", "Verdi");
    put(2, 7, "   7", "Rossi");
    put(4, -2, " ", "123456");
    // Numbers sort first, 7 before 12, and entries without one follow. Those get seven spaces, the
    // width of "[  12] ", so that the names line up. Each item carries its slot, because after
    // sorting its place in the list no longer tells it: the first item is slot 2.
    const QList<CompetitorItem> items = CompetitorItems(g);
    QStringList texts;
    QList<int> order;
    for (const auto& i : items) {
        texts << i.text;
        order << i.slot;
    }
    EXPECT_EQ(texts,
              (QStringList{"[   7] Rossi", "[  12] Bianchi", "       Verdi", "       123456"}));
    EXPECT_EQ(order, (QList<int>{2, 0, 1, 4}));
}

} // namespace
