// The setup page's rules on a real database: the save of the whole page, the event fields, the
// reset of the event, and the grids of points scales, transponders, penalties and outputs.

#include "Manager/data/OutputListModel.h"
#include "Manager/data/PenaltyListModel.h"
#include "Manager/data/PointListModel.h"
#include "Manager/data/SappControl.h"
#include "Manager/data/ScaleListModel.h"
#include "Manager/data/SetupData.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/TransponderListModel.h"
#include "Manager/data/tests/ManagerTestKit.h"

#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/db/Session.h"
#include "Common/testmain/ModelTester.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/SingleInstance.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace kvlmanager;

// inline allows this same function in several test sources of one program; the definitions then
// have to stay identical.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using FakeSapp = test::FakeSappControl;

// Base of the database tests. SetupData works on a TDataB opened for the test, while the helpers
// send plain SQL over the same connection, so a test compares what was really stored with what the
// classes report.
class SetupPage : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override {
        // Some tests leave another language behind; the texts expected elsewhere are English.
        kvl::SetLanguage(kvl::LangEnglish);
        dataB.reset();
    }

    // Also called in the middle of a test to imitate a program start, after registry values were
    // changed.
    void start() {
        // Without this line the old TDataB would still be alive while StartDataB builds the next
        // one, because the assignment destroys it only afterwards.
        dataB.reset();
        dataB = test::StartDataB(&shown);
        // Built anew each time, as the previous SetupData was made for the TDataB that is now
        // gone.
        setup = std::make_unique<SetupData>(*dataB, sapp);
    }

    // Asked for at each use instead of being kept, so the helpers also work after an event reset.
    QSqlDatabase db() { return dataB->database(); }
    // A failed ASSERT in a helper leaves only the helper. The test is marked as failed but runs on
    // with the statement missing.
    void exec(const QString& sql) {
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    }
    int count(const QString& sql) {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        // -1 stands for no row or a failed query, so neither can pass for a count of 0. A NULL in
        // the row still reads as 0.
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The fallback text tells a key that was never written from one stored empty.
    QString setting(const QString& key) { return dataB->GetSetting(key, "<none>"); }
    // Returns the first column only. Tests that need more join the fields with || in SQL, where a
    // single NULL makes the whole text NULL; hence the IFNULL in their queries.
    QStringList column(const QString& sql) {
        QStringList out;
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<SetupData> setup;
    // Counts in stops how often a save ended the relay. A refused or failed save must leave it
    // unchanged.
    FakeSapp sapp;
    QStringList shown;
};

// ---------------------------------------------------------------- save of the page

TEST_F(SetupPage, EachCheckedRowRefusesBadTextsAndNothingIsSaved) {
    struct Row {
        int list;
        int row;
    };
    // Two rows from each of two lists, so the reported list and row are checked as well as the
    // refusal.
    for (const Row r : {Row{slEvento, erMinBoxTime}, Row{slEvento, erPenaltyBoxTime},
                        Row{slVarie, vrPercBest}, Row{slVarie, vrHideDecoder}}) {
        for (const char* bad : {"", "-1", "abc", " ", "1.5"}) {
            // Loaded afresh for each text, so the page holds exactly one bad row at a time.
            SetupValues v = setup->LoadValues();
            // A valid change on the same page. If Save wrote rows before checking them all, hideFC
            // would be found in the settings after the loop.
            v.lists[slVarie][vrHideFC] = "77";
            v.lists[size_t(r.list)][r.row] = bad;
            const SetupSaveResult res = setup->Save(v);
            EXPECT_EQ(res.kind, SetupSaveResult::Kind::Refused) << r.list << r.row << bad;
            EXPECT_EQ(res.list, r.list);
            EXPECT_EQ(res.row, r.row);
            EXPECT_EQ(res.message, SetupRowCaption(r.list, r.row) + "\nEnter a positive value");
        }
    }
    EXPECT_EQ(setting("hideFC"), "<none>");
    EXPECT_EQ(sapp.stops, 0);

    SetupValues v = setup->LoadValues();
    // Zero is the lower limit and is accepted; "-1" was refused above.
    v.lists[slEvento][erMinBoxTime] = "0";
    EXPECT_EQ(setup->Save(v).kind, SetupSaveResult::Kind::Saved);
    EXPECT_EQ(setting("minboxtime"), "0");
}

TEST_F(SetupPage, NumbersAreTrimmedTextsBecomeZeroAndOnlyNoIsFalse) {
    SetupValues v = setup->LoadValues();
    EXPECT_EQ(v.lists[slEvento][erAutoCambio], "no");
    v.lists[slEvento][erMinBoxTime] = " 007 ";
    v.lists[slEvento][erAutoCambio] = ""; // anything but "no" is yes
    v.lists[slEvento][erDNxFondo] = "no";
    // This row is not among the checked ones: a text that is no number is stored as 0 and does not
    // stop the save.
    v.lists[slVarie][vrMaxSpeed1] = "abc";
    v.lists[slVarie][vrMaxSpeed2] = " 60";
    // Captions are free text and keep their blanks, unlike the numbers.
    v.lists[slVarie][vrUser2] = " Shirt ";
    // The whole text has to be a number. Leading digits are not picked out, so "12a" gives 0 and
    // not 12.
    v.lists[slVarie][vrStrength2] = "12a";
    v.lists[slVarie][vrNoEdiName] = "YES";
    ASSERT_EQ(setup->Save(v).kind, SetupSaveResult::Kind::Saved);

    EXPECT_EQ(setting("minboxtime"), "7");
    EXPECT_EQ(setting("flAutoCambioE"), "1");
    EXPECT_EQ(setting("flDNxFondo"), "0");
    EXPECT_EQ(setting("maxSpeedBox1"), "0");
    EXPECT_EQ(setting("maxSpeedBox2"), "60");
    EXPECT_EQ(setting("textUser2"), " Shirt ");
    EXPECT_EQ(setting("strength2"), "0");
    // The competitor lock is kept in the secretary's registry key and not in the settings table.
    EXPECT_TRUE(dataB->INI_secre().readBool("noEdiName"));
    // Save also refreshes the settings held in memory; no LoadSettings has run up to here.
    EXPECT_EQ(dataB->settings().minPitTime, 7);
    EXPECT_TRUE(dataB->settings().autoDriverChange);
    EXPECT_EQ(dataB->settings().userCaption2, " Shirt ");

    // What was saved comes back, also after the settings are read again.
    dataB->LoadSettings();
    const SetupValues back = setup->LoadValues();
    // The page shows the stored form: " 007 " was typed and 7 comes back, just as the emptied
    // yes/no row comes back as YES.
    EXPECT_EQ(back.lists[slEvento][erMinBoxTime], "7");
    EXPECT_EQ(back.lists[slEvento][erAutoCambio], "YES");
    EXPECT_EQ(back.lists[slVarie][vrNoEdiName], "YES");
}

// An output is stored as four numbers joined by underscores, in the order of OutputProgram:
// command, duration and two conditions. Without keys, outputs 1 to 8 take their own number as
// command and 9 to 16 are all zeros; a save then writes all sixteen.
TEST_F(SetupPage, OutputsWithoutKeysAreShownAndWrittenInFull) {
    const SetupValues v = setup->LoadValues();
    ASSERT_EQ(v.outputs.size(), OutputCount);
    ASSERT_EQ(setup->Save(v).kind, SetupSaveResult::Kind::Saved);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(setting(OutputKey(n)), QString("%1_0_0_0").arg(n)) << n;
    for (int n = 9; n <= 16; ++n)
        EXPECT_EQ(setting(OutputKey(n)), "0_0_0_0") << n;

    // Keys count from 1 and the list from 0, so key 3 is read back as outputs[2].
    dataB->SetSetting(OutputKey(3), "12_15_1_2");
    // An unreadable value gives four zeros. It does not fall back to the default of a missing key,
    // which would be 4_0_0_0 here.
    dataB->SetSetting(OutputKey(4), "junk");
    const SetupValues again = setup->LoadValues();
    EXPECT_EQ(again.outputs[2], (OutputProgram{12, 15, 1, 2}));
    EXPECT_EQ(again.outputs[3], (OutputProgram{0, 0, 0, 0}));
}

TEST_F(SetupPage, LanguageChangesOnlyForALanguageName) {
    SetupValues v = setup->LoadValues();
    EXPECT_EQ(v.lists[slVarie][vrLanguage], "English");
    v.lists[slVarie][vrLanguage] = "Deutsch";
    SetupSaveResult res = setup->Save(v);
    EXPECT_TRUE(res.languageChanged);
    EXPECT_EQ(setting("language"), "3");
    EXPECT_EQ(kvl::CurrentLanguage(), kvl::LangGerman);
    // Yes and no are texts of the current language, so values loaded after the switch are German.
    // A page loaded before it still holds the English words.
    EXPECT_EQ(setup->LoadValues().lists[slEvento][erAutoCambio], "nein");
    EXPECT_EQ(YesNoText(true), "JA");

    // An unknown name changes neither the stored number nor the language in use.
    v.lists[slVarie][vrLanguage] = "Klingon";
    res = setup->Save(v);
    EXPECT_FALSE(res.languageChanged);
    EXPECT_EQ(setting("language"), "3");
    EXPECT_EQ(kvl::CurrentLanguage(), kvl::LangGerman);
}

TEST_F(SetupPage, AnAddressChangeEndsTheRelayAPrinterChangeDoesNot) {
    SetupValues v = setup->LoadValues();
    // A printer name is written to the registry and to the settings in memory, but nothing has to
    // be restarted for it.
    v.lists[slStampe][prEtich] = "Zebra";
    SetupSaveResult res = setup->Save(v);
    EXPECT_FALSE(res.restart);
    EXPECT_EQ(sapp.stops, 0);
    EXPECT_EQ(dataB->INI_dati().readString("etichPrinter"), "Zebra");
    EXPECT_EQ(dataB->settings().etichPrinter, "Zebra");

    // The same values are saved again, with the printer already stored, so the new address alone
    // accounts for the restart and the single stop.
    v.lists[slServer][srTime] = "192.168.1.20";
    res = setup->Save(v);
    EXPECT_TRUE(res.restart);
    EXPECT_EQ(sapp.stops, 1);
    EXPECT_EQ(dataB->INI_dati().readString("addrTime"), "192.168.1.20");
}

TEST_F(SetupPage, TheStoredDatabaseAddressSurvivesWithoutTheSwitch) {
    dataB->INI_dati().writeString("dbServer", "10.0.0.5");
    dataB->INI_common().writeBool("abDBServer", false);
    // Starts over so that TDataB begins with the registry values just written.
    start();
    SetupValues v = setup->LoadValues();
    // With the switch off the row is empty although an address is stored. Save must not take that
    // empty text for a change, or it would wipe the stored address.
    EXPECT_EQ(v.lists[slServer][srDbServer], "");
    SetupSaveResult res = setup->Save(v);
    EXPECT_FALSE(res.restart);
    EXPECT_EQ(dataB->INI_dati().readString("dbServer"), "10.0.0.5");

    // Even a text typed into the row (which the page does not let the user select) changes
    // nothing.
    v.lists[slServer][srDbServer] = "10.0.0.9";
    res = setup->Save(v);
    EXPECT_FALSE(res.restart);
    EXPECT_EQ(dataB->INI_dati().readString("dbServer"), "10.0.0.5");
}

TEST_F(SetupPage, ASettingsTableFailureKeepsNoneOfThePage) {
    // Lets the save fail part of the way, at the row of output 3. ABORT undoes only the statement
    // that failed, so the count of 0 further down shows that the save itself took back its other
    // rows.
    exec("CREATE TEMP TRIGGER fail BEFORE INSERT ON imposta WHEN NEW.campo = 'progOut_3' "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    SetupValues v = setup->LoadValues();
    v.lists[slEvento][erMinBoxTime] = "30";
    // This address and the printer below belong in the registry, which a database rollback cannot
    // restore. They may be written only once the table part has succeeded.
    v.lists[slServer][srTime] = "10.1.1.1";
    v.lists[slStampe][prReport] = "Laser";
    const SetupSaveResult res = setup->Save(v);
    EXPECT_EQ(res.kind, SetupSaveResult::Kind::Failed);
    EXPECT_TRUE(res.message.contains("disk full")) << res.message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM imposta"), 0);
    // The copy in memory has to stay at the old value too, or the program would work with a time
    // that is stored nowhere.
    EXPECT_EQ(dataB->settings().minPitTime, 0);
    EXPECT_EQ(dataB->INI_dati().readString("addrTime", "none"), "none");
    EXPECT_EQ(dataB->INI_dati().readString("reportPrinter", "none"), "none");
    EXPECT_EQ(sapp.stops, 0);
}

TEST_F(SetupPage, EventFieldsAreStoredOneByOne) {
    // The main window's caption carries the event title. The spy shows that saving the title
    // announces it once and that the other event fields do not.
    QSignalSpy caption(dataB.get(), &TDataB::mainCaptionChanged);
    ASSERT_TRUE(setup->SaveEventField(efTitolo, "Winter Cup"));
    ASSERT_EQ(caption.size(), 1);
    EXPECT_EQ(caption.last().at(0).toString(), "KVL Manager - Winter Cup");
    EXPECT_EQ(setting("evnTitolo"), "Winter Cup");
    // One field means one row: the rest of the page is not written along with it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM imposta"), 1);

    ASSERT_TRUE(setup->SaveEventField(efLunga, " 1250 "));
    EXPECT_EQ(setting("evnLenPista"), "1250");
    // The blanks around the number are gone in the table, and the value in memory is updated at
    // once.
    EXPECT_EQ(dataB->settings().eventTrackLength, 1250);
    ASSERT_TRUE(setup->SaveEventField(efDir2, "Anna"));
    EXPECT_EQ(setting("evnDir2"), "Anna");
    EXPECT_EQ(caption.size(), 1);
    EXPECT_EQ(setup->LoadValues().events[efDir2], "Anna");
}

// ---------------------------------------------------------------- reset of the event

class SetupReset : public SetupPage {
protected:
    // Puts at least one row into each table named in emptied() and exactly one into each table of
    // kept(). A table added to either list needs a row here: otherwise a count of 0 would prove
    // nothing, and the expected 1 would fail.
    void fill() {
        for (const char* sql :
             {"INSERT INTO gruppi (gruppo) VALUES ('A'), ('B')",
              "INSERT INTO batt (idBatt, descriz, idGruppo) VALUES ('{B1}', 'Heat', 2)",
              "INSERT INTO linkBatt (idBatt, idNome) VALUES ('{B1}', 1)",
              "INSERT INTO gara (idBatt, idNome) VALUES ('{B1}', 1)",
              "INSERT INTO giri (idBatt, idNome) VALUES ('{B1}', 1)",
              "INSERT INTO passaggi (transp) VALUES (5)",
              "INSERT INTO interm (transp) VALUES (5)",
              "INSERT INTO veloci (transp) VALUES (5)",
              "INSERT INTO posto (transp) VALUES (5)",
              "INSERT INTO linkPosto (idPosto, idGiro) VALUES ('{P}', '{G}')",
              "INSERT INTO linkMerge (idMerge, idBatt) VALUES ('{M}', '{B1}')",
              "INSERT INTO nomi (nome) VALUES ('Ada'), ('Bob')",
              "INSERT INTO nomiImg (idNome, immagine) VALUES (1, x'00')",
              "INSERT INTO nomiDoc (idnome, nProg, doc) VALUES (2, 1, x'00')",
              "INSERT INTO linkTransp (idNome, transp) VALUES (1, 5)",
              "INSERT INTO imposta (campo, valore) VALUES ('evnTitolo', 'Cup')",
              "INSERT INTO transp (transp, rapido) VALUES (5, 'A')",
              "INSERT INTO impena (ordProg, titolo) VALUES (1, 'Jump start')",
              "INSERT INTO impostaPuntiT (idx, descriz) VALUES ('{S}', 'F1')",
              "INSERT INTO impostaPunti (idPunti, posiz, punti) VALUES ('{S}', 1, 25)",
              "INSERT INTO piste (idx, nome) VALUES ('{T}', 'Home')",
              "INSERT INTO pisteXY (idPista, prog) VALUES ('{T}', 1)"})
            exec(sql);
    }
    // Tables of the event itself: heats, laps, passings, groups and competitors, with the tables
    // that link them.
    static QStringList emptied() {
        return {"batt",   "linkBatt", "gara",    "giri",      "passaggi",
                "interm", "veloci",   "posto",   "linkPosto", "linkMerge",
                "gruppi", "nomi",     "nomiImg", "nomiDoc",   "linkTransp"};
    }
    // Tables a reset leaves alone, among them transponders, penalties, points scales and tracks.
    static QStringList kept() {
        return {"imposta", "transp", "impena", "impostaPuntiT", "impostaPunti", "piste", "pisteXY"};
    }
};

TEST_F(SetupReset, EmptiesTheEventAndKeepsTheSetup) {
    fill();
    const ResetOutcome out = setup->ResetEvent();
    ASSERT_EQ(out.kind, ResetOutcome::Kind::Done) << out.error.toStdString();
    for (const QString& t : emptied())
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + t), 0) << t.toStdString();
    for (const QString& t : kept())
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + t), 1) << t.toStdString();

    // Numbering starts again; the connection works and has its temporary tables again.
    exec("INSERT INTO gruppi (gruppo) VALUES ('New')");
    exec("INSERT INTO nomi (nome) VALUES ('New')");
    // Two groups and two competitors existed before. A counter that ran on would give 3 here, so 1
    // shows that the numbering was reset as well.
    EXPECT_EQ(count("SELECT MAX(idGruppo) FROM gruppi"), 1);
    EXPECT_EQ(count("SELECT MAX(idx) FROM nomi"), 1);
    // The query fails on a missing table, so this 0 also proves that class exists again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM class"), 0);
}

TEST_F(SetupReset, ALockedDatabaseAndOtherErrorsChangeNothing) {
    fill();
    // The path is needed to open a second connection to the same database; only the local session
    // offers it, hence the cast.
    const auto file = static_cast<kvl::LocalSession*>(dataB->session())->databaseFile();
    {
        kvl::PrivateConnection other(file);
        // The open transaction of the other connection holds the lock. Both objects end with this
        // block, transaction first, which frees the database for the next reset.
        kvl::Transaction holding(other.db());
        const ResetOutcome out = setup->ResetEvent();
        EXPECT_EQ(out.kind, ResetOutcome::Kind::Locked);
        EXPECT_TRUE(out.error.contains("#300")) << out.error.toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 2);

    // The timing program times a heat: its laps and passings are not taken from under it.
    exec("UPDATE batt SET inUso = TRUE");
    {
        // Two things together block the reset: a heat marked inUso and a running instance of the
        // timing program. The mark stays set after this block, yet the next ResetEvent gets as far
        // as deleting, because the instance is gone.
        kvl::SingleInstance timing("KVL2nd");
        ASSERT_TRUE(timing.tryAcquire());
        const ResetOutcome out = setup->ResetEvent();
        EXPECT_EQ(out.kind, ResetOutcome::Kind::Locked);
        // The message names the heat by its descriz, so the user learns which one is in the way.
        EXPECT_TRUE(out.error.contains("Heat")) << out.error.toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM passaggi"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 2);

    // Makes deleting from batt fail as an ordinary database error, which has to be reported as
    // Failed and not as Locked.
    exec("CREATE TRIGGER keepHeats BEFORE DELETE ON batt BEGIN SELECT RAISE(ABORT, 'heats are "
         "kept'); END");
    const ResetOutcome out = setup->ResetEvent();
    EXPECT_EQ(out.kind, ResetOutcome::Kind::Failed);
    EXPECT_TRUE(out.error.contains("heats are kept")) << out.error.toStdString();
    // The groups are complete as well: a failure at one table takes back the whole reset.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gruppi"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM nomi"), 2);
}

// ---------------------------------------------------------------- points scales

class Points : public SetupPage {
protected:
    // Creates the scale through the model and its points by SQL, so the tests of PointListModel do
    // not depend on that model for their starting data. Names have to differ within a test,
    // because the new scale is found again by its name.
    QString addScale(ScaleListModel& scales, const QString& name, const QList<double>& points) {
        const int row = scales.AppendPending();
        // Setting the name stores the pending row. Only then is there an idx in the table for the
        // next line to read.
        EXPECT_TRUE(scales.setData(scales.index(row, ScaleListModel::colDescriz), name));
        const QString idx = scales.ScaleAt(scales.RowOf(scaleIdx(name)))->idx;
        // Each point takes the highest position of its scale plus one. MAX over no rows is NULL,
        // which COALESCE turns into 0, so the first point gets position 1 and {10, 9, 8} gets 1,
        // 2, 3.
        for (double p : points)
            exec(QString("INSERT INTO impostaPunti (idPunti, posiz, punti) SELECT '%1', "
                         "COALESCE(MAX(posiz), 0) + 1, %2 FROM impostaPunti WHERE idPunti = '%1'")
                     .arg(idx)
                     .arg(p));
        return idx;
    }
    QString scaleIdx(const QString& name) {
        const QStringList ids =
            column("SELECT idx FROM impostaPuntiT WHERE descriz = '" + name + "'");
        return ids.isEmpty() ? QString() : ids.first();
    }
    // One text per point, as position:points. The points are stored as real numbers, so 25 reads
    // "25.0".
    QStringList points(const QString& idx) {
        return column("SELECT posiz || ':' || punti FROM impostaPunti WHERE idPunti = '" + idx +
                      "' ORDER BY posiz");
    }
};

TEST_F(Points, ANewScaleIsQuestionMarkAndItsStatusPointsMayBeEmpty) {
    ScaleListModel scales(*dataB);
    // The tester checks the model's signals and indexes at each change for as long as it is held.
    // Declared after the model, it is destroyed before it.
    const auto scalesTester = kvl::test::WatchModel(&scales);
    scales.Reload();
    QSignalSpy refused(&scales, &RowTableModel::refused);
    scales.AppendPending();
    EXPECT_EQ(scales.data(scales.index(0, ScaleListModel::colDescriz)).toString(), "?");
    // The new row exists only in the model; PostPending, or a first edit, brings it into the
    // table.
    EXPECT_EQ(count("SELECT COUNT(*) FROM impostaPuntiT"), 0);
    ASSERT_TRUE(scales.PostPending());
    EXPECT_EQ(column("SELECT descriz FROM impostaPuntiT"), QStringList{"?"});
    EXPECT_FALSE(scales.HasPending());

    // A decimal comma is accepted and stored as 3.5.
    ASSERT_TRUE(scales.SetDnx(0, ScaleListModel::dnxDNF, "3,5"));
    ASSERT_TRUE(scales.SetDnx(0, ScaleListModel::dnxDNS, ""));
    // Text that is no number leaves the stored value alone and emits refused once.
    EXPECT_FALSE(scales.SetDnx(0, ScaleListModel::dnxDSQ, "abc"));
    EXPECT_EQ(refused.size(), 1);
    // An empty status edit means the points of the position: NULL, also for a new scale.
    EXPECT_EQ(column("SELECT puntiDNF || '/' || IFNULL(puntiDNS, 'null') || '/' || "
                     "IFNULL(puntiDSQ, 'null') FROM impostaPuntiT"),
              QStringList{"3.5/null/null"});
}

TEST_F(Points, ASeriesReplacesThePointsOfItsScaleOnly) {
    ScaleListModel scales(*dataB);
    const auto scalesTester = kvl::test::WatchModel(&scales);
    scales.Reload();
    const QString f1 = addScale(scales, "F1", {10, 9, 8, 7});
    const QString other = addScale(scales, "Other", {1});
    PointListModel list(*dataB);
    const auto listTester = kvl::test::WatchModel(&list);
    list.SetScale(f1);
    ASSERT_EQ(list.rowCount(), 4);
    QSignalSpy refused(&list, &RowTableModel::refused);

    // Start, step and number of rows: 25, 25 - 2 = 23, 23 - 2 = 21. The scale had four points, so
    // the old fourth has to disappear and not merely stay behind the new three.
    ASSERT_TRUE(list.CreateSeries(25, -2, 3));
    EXPECT_EQ(points(f1), (QStringList{"1:25.0", "2:23.0", "3:21.0"}));
    EXPECT_EQ(list.Points(), (QList<double>{25, 23, 21}));
    EXPECT_EQ(points(other), QStringList{"1:1.0"});

    // The plain values would be 1.005, 1.105 and 1.205; stored with two decimals they become 1.0,
    // 1.1 and 1.2.
    ASSERT_TRUE(list.CreateSeries(1.005, 0.1, 3));
    EXPECT_EQ(list.Points(), (QList<double>{1.0, 1.1, 1.2}));

    for (int total : {0, -3, 100001}) {
        EXPECT_FALSE(list.CreateSeries(25, -2, total));
        EXPECT_EQ(refused.last().at(0).toString(), "Total value out of range");
    }
    EXPECT_EQ(refused.size(), 3);
    // The total is checked before anything is deleted, so the series from above is still there
    // after three refusals.
    EXPECT_EQ(points(f1).size(), 3);
}

TEST_F(Points, NewPointRowsTakeTheNextPositionOfTheirScale) {
    ScaleListModel scales(*dataB);
    const auto scalesTester = kvl::test::WatchModel(&scales);
    scales.Reload();
    const QString f1 = addScale(scales, "F1", {10});
    PointListModel list(*dataB);
    const auto listTester = kvl::test::WatchModel(&list);
    EXPECT_EQ(list.AppendPending(), -1); // no scale
    list.SetScale(f1);
    const int row = list.AppendPending();
    EXPECT_FALSE(list.setData(list.index(row, PointListModel::colPunti), "")); // nothing typed
    QSignalSpy refused(&list, &RowTableModel::refused);
    // A refused text leaves the row pending, so the same row can take "8,5" below and is stored
    // then, at position 2 behind the existing 10.
    EXPECT_FALSE(list.setData(list.index(row, PointListModel::colPunti), "8 pts"));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].at(0).toString(), "8 pts is not a number.");
    ASSERT_TRUE(list.setData(list.index(row, PointListModel::colPunti), "8,5"));
    EXPECT_EQ(points(f1), (QStringList{"1:10.0", "2:8.5"}));
    ASSERT_TRUE(list.setData(list.index(0, PointListModel::colPunti), "12"));
    ASSERT_TRUE(list.DeleteRow(1));
    EXPECT_EQ(points(f1), QStringList{"1:12.0"});

    // Deleting a scale takes its points with it; no rows are left without an owner.
    ASSERT_TRUE(scales.DeleteRow(scales.RowOf(f1)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM impostaPunti"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM impostaPuntiT"), 0);
}

TEST_F(Points, DuplicatesCopyOrHalveToTwoDecimals) {
    ScaleListModel scales(*dataB);
    const auto scalesTester = kvl::test::WatchModel(&scales);
    scales.Reload();
    const QString src = addScale(scales, "Kart", {25, 18, 15, 0.25});
    // Written past the model, which therefore needs the Reload below before it can copy these
    // values. The NULL, the 0.25 and the 1 each check a different case of halving.
    exec("UPDATE impostaPuntiT SET puntiDNS = NULL, puntiDNF = 3, puntiDNQ = 0.25, puntiDSQ = 1, "
         "cresce = 1");
    scales.Reload();
    QSignalSpy wanted(&scales, &RowTableModel::currentRowWanted);

    // 25 becomes 12.5 and 15 becomes 7.5, while 0.25 / 2 = 0.125 lies exactly between two
    // hundredths and goes to the even one, 0.12.
    const QString half = scales.Duplicate(scales.RowOf(src), "Kart half", true);
    ASSERT_FALSE(half.isEmpty());
    EXPECT_EQ(points(half), (QStringList{"1:12.5", "2:9.0", "3:7.5", "4:0.12"}));
    // The status points are halved in the same way, but a NULL turns into 0.0 in the halved copy.
    // cresce is a direction and is copied as it is.
    EXPECT_EQ(column("SELECT puntiDNS || '/' || puntiDNF || '/' || puntiDNQ || '/' || puntiDSQ || "
                     "'/' || cresce FROM impostaPuntiT WHERE idx = '" +
                     half + "'"),
              QStringList{"0.0/1.5/0.12/0.5/1"});
    ASSERT_FALSE(wanted.isEmpty());
    // The model asks the view to go to the copy. The row number has to be resolved in the list as
    // it stands after the insert.
    EXPECT_EQ(scales.ScaleAt(wanted.last().at(0).toInt())->idx, half);

    const QString copy = scales.Duplicate(scales.RowOf(src), "Kart copy", false);
    EXPECT_EQ(points(copy), (QStringList{"1:25.0", "2:18.0", "3:15.0", "4:0.25"}));
    EXPECT_EQ(points(src).size(), 4);
}

TEST_F(Points, DirectionFollowsTheFirstTwoPoints) {
    ScaleListModel scales(*dataB);
    const auto scalesTester = kvl::test::WatchModel(&scales);
    scales.Reload();
    const QString up = addScale(scales, "Up", {1, 2, 3});
    const QString down = addScale(scales, "Down", {10, 8, 6});
    const QString one = addScale(scales, "One", {5});
    const QString none = addScale(scales, "None", {});
    // Sets these three to 1 first, so that a 0 afterwards can only come from UpdateGrowth.
    exec("UPDATE impostaPuntiT SET cresce = 1 WHERE descriz IN ('Down', 'One', 'None')");
    ASSERT_TRUE(scales.UpdateGrowth());
    const auto cresce = [&](const QString& idx) {
        return count("SELECT cresce FROM impostaPuntiT WHERE idx = '" + idx + "'");
    };
    EXPECT_EQ(cresce(up), 1);
    EXPECT_EQ(cresce(down), 0);
    // With a single point there is nothing to compare and the direction is set to 0. A scale
    // without points is not touched and keeps its 1.
    EXPECT_EQ(cresce(one), 0);
    EXPECT_EQ(cresce(none), 1);
}

// ---------------------------------------------------------------- transponders

TEST(TransponderCheck, CodesAndNumbersBelongToOneRow) {
    using T = TransponderListModel::Transponder;
    using C = TransponderListModel::Check;
    // The third row has an empty code and number 0. It would clash with the last two candidates
    // below if such values were compared.
    const QList<T> rows = {{1, "A", 1001, ""}, {2, "B", 1002, ""}, {3, "", 0, ""}};
    struct Case {
        T candidate;
        C expected;
    };
    for (const Case& c : {
             Case{{0, "A", 5000, ""}, C::CodeUsed},        // new row, code of another
             Case{{2, "A", 1002, ""}, C::CodeUsed},        // edited row takes another's code
             Case{{1, "A", 1001, "changed"}, C::Ok},       // a row is not compared with itself
             Case{{0, "C", 1001, ""}, C::TransponderUsed}, // new code, number of another
             Case{{1, "A", 1002, ""}, C::TransponderUsed}, // kept code, another's number
             Case{{0, "C", 0, ""}, C::Ok},                 // 0 is never compared
             Case{{0, "", 7, ""}, C::Ok},                  // nor an empty code
         })
        EXPECT_EQ(TransponderListModel::CheckAgainst(c.candidate, rows), c.expected)
            << c.candidate.idx << c.candidate.rapido.toStdString() << c.candidate.transp;
}

class Transponders : public SetupPage {
protected:
    // Writes the text to a new file and returns its path. The counter keeps files of one test
    // apart, and the QFile closes on return, so the content is complete before the import opens
    // it.
    QString csv(const QByteArray& text) {
        const QString path = dir.filePath(QString("t%1.csv").arg(++files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    QTemporaryDir dir;
    int files = 0;
};

TEST_F(Transponders, EditsAreCheckedAndARefusedRowKeepsItsValues) {
    TransponderListModel list(*dataB);
    const auto listTester = kvl::test::WatchModel(&list);
    list.Reload();
    QSignalSpy refused(&list, &RowTableModel::refused);
    // Fills the list with two rows, A=1001 and B=1002, through the same edits a user would make.
    for (const auto& [code, number] : {std::pair{"A", "1001"}, {"B", "1002"}}) {
        const int row = list.AppendPending();
        ASSERT_TRUE(list.setData(list.index(row, TransponderListModel::colRapido), code));
        ASSERT_TRUE(list.setData(list.index(row, TransponderListModel::colTransp), number));
    }
    const int row = list.AppendPending();
    EXPECT_FALSE(list.setData(list.index(row, TransponderListModel::colRapido), "A"));
    EXPECT_EQ(refused.last().at(0).toString(), "Code already used!");
    EXPECT_FALSE(list.setData(list.index(1, TransponderListModel::colTransp), "1001"));
    EXPECT_EQ(refused.last().at(0).toString(), "Transponder already used!");
    // After the refusal the cell shows the old number again, not the rejected one.
    EXPECT_EQ(list.data(list.index(1, TransponderListModel::colTransp)).toString(), "1002");
    // Taken as a base, so the check after the loop counts exactly one message per bad text.
    const int refusals = int(refused.size());
    for (const char* bad : {"12x4", "-5"}) {
        EXPECT_FALSE(list.setData(list.index(1, TransponderListModel::colTransp), bad));
        EXPECT_EQ(refused.last().at(0).toString(),
                  QString("%1 is not a transponder number.").arg(bad));
    }
    EXPECT_EQ(refused.size(), refusals + 2);
    // The third row, whose only edit was refused, never reached the table.
    EXPECT_EQ(column("SELECT rapido || '=' || transp FROM transp ORDER BY idx"),
              (QStringList{"A=1001", "B=1002"}));
}

TEST_F(Transponders, CsvImportAddsAllRowsOrNone) {
    TransponderListModel list(*dataB);
    const auto listTester = kvl::test::WatchModel(&list);
    exec("INSERT INTO transp (transp, rapido, descriz) VALUES (1001, 'A', 'old')");
    list.Reload();
    QString error;
    // The second line has a comma inside quotes, which belongs to the description and does not
    // start a new column.
    EXPECT_EQ(list.ImportCsv(
                  csv("rapido,transp,descriz\r\nB,1002,Kart 2\r\nC,1003,\"Kart, 3\"\r\n"), &error),
              TransponderListModel::Import::Done)
        << error.toStdString();
    EXPECT_EQ(column("SELECT rapido || '=' || transp || '=' || descriz FROM transp ORDER BY idx"),
              (QStringList{"A=1001=old", "B=1002=Kart 2", "C=1003=Kart, 3"}));
    EXPECT_EQ(list.rowCount(), 3);
    // The file the import read is the session's exchange file.
    auto store = dataB->session()->stores().open("fileIO");
    EXPECT_TRUE(store->contains("transp.csv"));

    struct Case {
        QByteArray file;
        TransponderListModel::Import expected;
    };
    // The first two files clash with a stored row, the next two within themselves, the fifth by
    // its key. The rest fail on an unknown column, a number that is none and a quote that never
    // closes.
    for (const Case& c : {
             Case{"rapido,transp\nD,1004\nA,1005\n", TransponderListModel::Import::Duplicate},
             Case{"rapido,transp\nD,1004\nE,1002\n", TransponderListModel::Import::Duplicate},
             Case{"rapido,transp\nD,1004\nD,1005\n", TransponderListModel::Import::Duplicate},
             Case{"rapido,transp\nD,1004\nE,1004\n", TransponderListModel::Import::Duplicate},
             Case{"idx,rapido\n1,Z\n", TransponderListModel::Import::Duplicate}, // key of a row
             Case{"rapido,colour\nD,red\n", TransponderListModel::Import::Failed},
             Case{"rapido,transp\nD,abc\n", TransponderListModel::Import::Failed},
             Case{"rapido,transp\nD,\"1004\n", TransponderListModel::Import::Failed},
         }) {
        EXPECT_EQ(list.ImportCsv(csv(c.file)), c.expected) << c.file.toStdString();
        // Several files begin with a usable row D,1004. The count of 3 shows that it is not kept
        // when a later line fails.
        EXPECT_EQ(count("SELECT COUNT(*) FROM transp"), 3) << c.file.toStdString();
    }
    EXPECT_EQ(list.ImportCsv(dir.filePath("missing.csv")), TransponderListModel::Import::Failed);
}

// ---------------------------------------------------------------- penalties

class Penalties : public SetupPage {
protected:
    // The rows P1 to P5 are in the table before the model reads it, so row n of the list holds
    // ordProg n + 1.
    void SetUp() override {
        SetupPage::SetUp();
        for (int i = 1; i <= 5; ++i)
            exec(QString("INSERT INTO impena (ordProg, titolo) VALUES (%1, 'P%1')").arg(i));
        list = std::make_unique<PenaltyListModel>(*dataB);
        tester = kvl::test::WatchModel(list.get());
        list->Reload();
    }
    // Position and title of each row. Without IFNULL a row that has no title would come out as an
    // empty text instead of "7:".
    QStringList order() {
        return column("SELECT ordProg || ':' || IFNULL(titolo, '') FROM impena ORDER BY ordProg");
    }
    std::unique_ptr<PenaltyListModel> list;
    // Declared after the list, so it is destroyed first and never watches a model that is gone.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(Penalties, NewRowsGoInFrontOfTheCurrentOneOrAtTheEnd) {
    QSignalSpy wanted(list.get(), &RowTableModel::currentRowWanted);
    const int row = list->InsertPending(2); // the row with ordProg 3
    EXPECT_EQ(row, 2);
    EXPECT_EQ(order().size(), 5); // nothing stored before the first edit
    // The first edit stores the row as number 3 and moves the old 3, 4 and 5 up by one, so the
    // numbering stays without gaps or doubles.
    ASSERT_TRUE(list->setData(list->index(row, PenaltyListModel::colTitolo), "New"));
    EXPECT_EQ(order(), (QStringList{"1:P1", "2:P2", "3:New", "4:P3", "5:P4", "6:P5"}));
    EXPECT_EQ(wanted.last().at(0).toInt(), 2);

    // An index equal to the row count means behind the last row; with six rows stored the new one
    // gets number 7.
    const int end = list->InsertPending(list->rowCount());
    ASSERT_TRUE(list->setData(list->index(end, PenaltyListModel::colGiri), "1"));
    EXPECT_EQ(order().last(), "7:");
    EXPECT_EQ(list->rowCount(), 7);

    exec("DELETE FROM impena");
    list->Reload();
    // In an empty list the first row gets number 1. Column 0 is the title.
    ASSERT_TRUE(list->setData(list->index(list->InsertPending(0), 0), "First"));
    EXPECT_EQ(order(), QStringList{"1:First"});
}

TEST_F(Penalties, EditsKeepTheRowsKey) {
    // The key is remembered before the edits. If a change were made by deleting and inserting, the
    // row would come back under another idx.
    const QString idx = list->RowAt(1)->idx;
    ASSERT_TRUE(list->setData(list->index(1, PenaltyListModel::colTitolo), "Renamed"));
    ASSERT_TRUE(list->setData(list->index(1, PenaltyListModel::colTesto), "<name> +<time>"));
    EXPECT_EQ(column("SELECT idx FROM impena WHERE titolo = 'Renamed'"), QStringList{idx});
    EXPECT_EQ(count("SELECT COUNT(*) FROM impena"), 5);
}

TEST_F(Penalties, TimeAutoAndNumberCells) {
    const QModelIndex time = list->index(0, PenaltyListModel::colTempo);
    // Zero means no time and is shown as an empty cell, while the editor still gets a complete
    // time to start from.
    EXPECT_EQ(list->data(time).toString(), ""); // 0 shows empty
    EXPECT_EQ(list->data(time, Qt::EditRole).toString(), "00:00:00");
    ASSERT_TRUE(list->setData(time, "0:01:30"));
    EXPECT_EQ(list->data(time).toString(), "00:01:30");
    // Times are kept as fractions of a day: 90 seconds of 86400 are about 0.00104.
    EXPECT_DOUBLE_EQ(list->RowAt(0)->tempo, 90 / 86400.0);
    // A QTime, as a time editor delivers it, is taken as well as text.
    ASSERT_TRUE(list->setData(time, QTime(0, 0, 10)));
    EXPECT_EQ(list->data(time).toString(), "00:00:10");
    EXPECT_FALSE(list->setData(time, "ten seconds"));
    ASSERT_TRUE(list->setData(time, QTime(0, 0)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM impena WHERE ordProg = 1 AND tempo = 0"), 1);

    const QModelIndex autoCell = list->index(0, PenaltyListModel::colAuto);
    EXPECT_EQ(list->data(autoCell).toString(), "");
    ASSERT_TRUE(list->setData(autoCell, 1));
    EXPECT_EQ(list->data(autoCell).toString(), "Speed limit box");
    // The cell shows a text, but editing works with the number behind it.
    EXPECT_EQ(list->data(autoCell, Qt::EditRole).toInt(), 1);
    EXPECT_FALSE(list->setData(autoCell, 2));
    // A value the list does not know can still be in the table; it is shown as empty, while
    // setData above does not accept one.
    exec("UPDATE impena SET tpAuto = 7 WHERE ordProg = 2");
    list->Reload();
    EXPECT_EQ(list->data(list->index(1, PenaltyListModel::colAuto)).toString(), "");
    EXPECT_EQ(list->data(autoCell, Qt::ToolTipRole).toString(), "Enabling the automatic penalty");
    EXPECT_TRUE(list->data(list->index(0, PenaltyListModel::colTesto), Qt::ToolTipRole)
                    .toString()
                    .contains("<pos2>"));

    EXPECT_FALSE(list->setData(list->index(0, PenaltyListModel::colGiri), "x"));
    ASSERT_TRUE(list->setData(list->index(0, PenaltyListModel::colPosiz), "3"));
    EXPECT_EQ(count("SELECT posiz FROM impena WHERE ordProg = 1"), 3);
}

TEST_F(Penalties, TextsThatAreNoNumberOrTimeAreRefusedWithAMessage) {
    QSignalSpy refused(list.get(), &RowTableModel::refused);
    const struct {
        int column;
        const char* typed;
        const char* message;
    } cases[] = {
        {PenaltyListModel::colTempo, "ten seconds", "ten seconds is not a time (hh:mm:ss)."},
        {PenaltyListModel::colGiri, "x", "x is not a number."},
        {PenaltyListModel::colPosiz, "2nd", "2nd is not a number."},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(list->setData(list->index(0, c.column), c.typed)) << c.typed;
        ASSERT_FALSE(refused.isEmpty()) << c.typed;
        // takeLast removes the message, so the check of the next round cannot be met by an old
        // one.
        EXPECT_EQ(refused.takeLast().at(0).toString(), c.message);
    }
    // None of the refused texts reached the table; all five rows still hold zeros.
    EXPECT_EQ(count("SELECT COUNT(*) FROM impena WHERE tempo = 0 AND giri = 0 AND posiz = 0"), 5);
}

TEST_F(Penalties, MovesSwapTwoRowsOrNothing) {
    // Move returns the row where the penalty ends up. At the upper and lower end there is no
    // neighbour to swap with, so it answers with the same row.
    EXPECT_EQ(list->Move(0, true), 0);
    EXPECT_EQ(list->Move(4, false), 4);
    EXPECT_EQ(list->Move(1, false), 2);
    EXPECT_EQ(order(), (QStringList{"1:P1", "2:P3", "3:P2", "4:P4", "5:P5"}));

    // The trigger refuses only the change of P5. Moving P4 down has to renumber both rows, so if
    // P4 were changed first and kept, two rows would share a number.
    exec("CREATE TRIGGER stuck BEFORE UPDATE OF ordProg ON impena WHEN OLD.titolo = 'P5' "
         "BEGIN SELECT RAISE(ABORT, 'stuck'); END");
    QSignalSpy failed(list.get(), &RowTableModel::failed);
    EXPECT_EQ(list->Move(3, false), 3);
    // A database error is announced by failed; refused is for input that is not accepted.
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(order(), (QStringList{"1:P1", "2:P3", "3:P2", "4:P4", "5:P5"}));
}

TEST_F(Penalties, DeletingAskedOnlyForRowsWithATitleOrText) {
    exec("UPDATE impena SET titolo = NULL WHERE ordProg = 2");
    list->Reload();
    EXPECT_TRUE(list->NeedsConfirmation(0));
    // This row has neither title nor text, so nothing worth asking about would be lost.
    EXPECT_FALSE(list->NeedsConfirmation(1));
    ASSERT_TRUE(list->DeleteRow(1));
    // Deleting leaves a gap: the rows behind keep their numbers 3, 4 and 5.
    EXPECT_EQ(order(), (QStringList{"1:P1", "3:P3", "4:P4", "5:P5"}));
    ASSERT_TRUE(list->DeleteAll());
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM impena"), 0);
}

// ---------------------------------------------------------------- outputs

TEST(Outputs, CellsTakeListIndexesOrTextsAndDurationsUpTo99) {
    kvl::SetLanguage(kvl::LangItalian);
    OutputListModel grid;
    const auto tester = kvl::test::WatchModel(&grid);
    QSignalSpy edited(&grid, &OutputListModel::edited);
    // A new grid starts from the default programs without any database: row 0 has command 1, row 8
    // has command 0, which shows as empty.
    EXPECT_EQ(grid.data(grid.index(0, OutputListModel::colCommand)).toString(), "1- Ultimo giro");
    EXPECT_EQ(grid.data(grid.index(8, OutputListModel::colCommand)).toString(), "");
    ASSERT_TRUE(grid.setData(grid.index(8, OutputListModel::colCommand), 14));
    // A text is looked up among the choices of its column and stored as its index, here 2.
    ASSERT_TRUE(grid.setData(grid.index(8, OutputListModel::colCondition2), QString("Gara pausa")));
    ASSERT_TRUE(grid.setData(grid.index(8, OutputListModel::colDuration), "99"));
    EXPECT_FALSE(grid.setData(grid.index(8, OutputListModel::colDuration), "100"));
    EXPECT_FALSE(grid.setData(grid.index(8, OutputListModel::colCommand), 15));
    EXPECT_EQ(grid.Programs()[8], (OutputProgram{14, 99, 0, 2}));
    // Three edits were accepted; the two refused ones must not report a change.
    EXPECT_EQ(edited.size(), 3);

    // A list shorter than the grid sets only the first rows. Row 1 falls back to its default,
    // command 2 with zeros.
    grid.SetPrograms({{40, 5, 9, 1}});
    // Command 40 is unknown and shows nothing, and it does not disturb the other cells of its row.
    EXPECT_EQ(grid.data(grid.index(0, OutputListModel::colCommand)).toString(), "");
    EXPECT_EQ(grid.data(grid.index(0, OutputListModel::colCondition2)).toString(), "Gara start");
    EXPECT_EQ(grid.Programs()[1], (OutputProgram{2, 0, 0, 0}));
    // This test has no fixture to restore the language, so it does so itself.
    kvl::SetLanguage(kvl::LangEnglish);
}

// A value halfway between two hundredths goes to the even one: 0.125 gives 0.12, but 0.375 gives
// 0.38. Halved points rely on this.
TEST(SetupRules, RoundingAndSeries) {
    for (const auto& [in, out] :
         {std::pair{0.125, 0.12}, {0.375, 0.38}, {7.5, 7.5}, {-0.125, -0.12}, {12.345678, 12.35}})
        EXPECT_DOUBLE_EQ(RoundTo2(in), out) << in;
    // 0.1 + 0.2 in doubles is slightly more than 0.3. The lists are compared exactly, which works
    // because each point is rounded to two decimals.
    EXPECT_EQ(SeriesPoints(0.1, 0.2, 3), (QList<double>{0.1, 0.3, 0.5}));
    EXPECT_TRUE(SeriesPoints(1, 1, 0).isEmpty());
    // Seconds may be left out, but the text has to be a time of day: 24:00:00 and a minute of 60
    // lie outside.
    for (const auto& [text, ok] : {std::pair{"0:00:05", true},
                                   {"12:30", true},
                                   {"24:00:00", false},
                                   {"1:60:00", false},
                                   {"abc", false}})
        EXPECT_EQ(ParsePenaltyTime(text).has_value(), ok) << text;
    // 1.5 / 24 is one and a half hours as a fraction of a day.
    EXPECT_EQ(PenaltyTimeText(1.5 / 24), "01:30:00");
}

} // namespace
