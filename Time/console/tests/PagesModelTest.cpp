// The raw passings page and the pit-speed page on a race database: texts and colours of the
// passings, reading them in blocks and adding new ones, the clock-offset header; the pit passages
// with their speeds, signals, headings and the competitor filter.

#include "Time/console/views/PassingsModel.h"
#include "Time/console/views/PitSpeedModel.h"
#include "Time/console/views/ViewTexts.h"

#include "Time/engine/tests/EngineFixture.h"

#include "Common/testmain/ModelTester.h"
#include "Common/util/Translation.h"

#include <QSignalSpy>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

class Pages : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SetLanguage(LangEnglish);
    }
    void AddPassing(int transp, int64_t usRx, const QString& more = {}) {
        Exec(QStringLiteral("INSERT INTO passaggi (nDeco, transp, usRx%1) VALUES (1, %2, %3%4)")
                 .arg(more.isEmpty() ? QString() : QStringLiteral(", ") + more.section('|', 0, 0))
                 .arg(transp)
                 .arg(usRx)
                 .arg(more.isEmpty() ? QString() : QStringLiteral(", ") + more.section('|', 1, 1)));
    }
};

TEST_F(Pages, HeaderListsTheDecodersClockOffsets) {
    std::array<int32_t, kDecoderLines> offsets{};
    std::array<bool, kDecoderLines> resync{};
    offsets[0] = -61;
    offsets[1] = 12;
    EXPECT_EQ(PassingsModel::HeaderText(offsets, resync),
              "<B><FONT color=\"clRed\">1) 00:00:00.061</FONT></B>   2) 00:00:00.012   ");
    resync[1] = true;
    EXPECT_EQ(PassingsModel::HeaderText(offsets, resync),
              "<B>Ry</B>  <B><FONT color=\"clRed\">1) 00:00:00.061</FONT></B>   2) "
              "00:00:00.012   ");
    EXPECT_EQ(PassingsModel::HeaderText({}, resync), "");
}

TEST_F(Pages, PassingsTextsAndColours) {
    rec().setup.hits1 = 10;
    rec().setup.strength2 = 90;
    AddPassing(1, 1 * kSec, "tick, progDeco|4294967295, 17");
    AddPassing(2, 2 * kSec);
    AddPassing(3, 3 * kSec);
    AddPassing(4711, 45296789000LL,
               "hits, strength, volt, temp, batLow, tempo|8, 85, 3.5, 0, TRUE, " +
                   QString::number(45296.789 / 86400, 'g', 17));
    PassingsModel pass(rec(), db);
    const auto passTester = kvl::test::WatchModel(&pass);
    pass.Reload();
    ASSERT_EQ(pass.rowCount(), 4);
    using P = PassingsModel;
    EXPECT_EQ(pass.text(0, P::cTransp), "FC1");
    EXPECT_EQ(pass.text(1, P::cTransp), "FC2");
    EXPECT_EQ(pass.text(2, P::cTransp), "3");
    EXPECT_EQ(pass.text(0, P::cTick), "4294967295");
    EXPECT_EQ(pass.text(0, P::cProgDeco), "17");
    EXPECT_EQ(pass.text(0, P::cHits), "");
    EXPECT_EQ(pass.text(0, P::cStrength), "");
    EXPECT_EQ(pass.text(0, P::cTempo), "");
    // A family without a date (AMB 20: the time of day) shows the time alone.
    EXPECT_EQ(pass.text(3, P::cUsRx), "12:34:56.789");
    EXPECT_EQ(DecoderDateTimeText(1798761600LL * 1000000 + 45296789000LL),
              "01/01/2027 12:34:56.789");
    EXPECT_EQ(pass.text(3, P::cTempo), "12:34:56.789");
    EXPECT_EQ(pass.text(3, P::cVolt), "3.5");
    EXPECT_EQ(pass.text(3, P::cTemp), "");
    EXPECT_EQ(pass.text(3, P::cBatLow), "Low");
    const auto color = [&](int row, int column) {
        return pass.data(pass.index(row, column), TextColorRole);
    };
    EXPECT_EQ(color(3, P::cHits).toUInt(), ConsolePalette{}.threshold1);
    EXPECT_EQ(color(3, P::cStrength).toUInt(), ConsolePalette{}.threshold2);
    EXPECT_EQ(pass.data(pass.index(3, P::cHits), FontStyleRole).toInt(), int(cfBold));
}

TEST_F(Pages, PassingsAreReadInBlocksAndNewOnesAdded) {
    {
        QSqlQuery begin(db);
        begin.exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < 1000; ++i)
            AddPassing(100 + i, (1000 + i) * kSec);
        begin.exec(QStringLiteral("COMMIT"));
    }
    PassingsModel pass(rec(), db);
    const auto passTester = kvl::test::WatchModel(&pass);
    pass.Reload();
    ASSERT_EQ(pass.rowCount(), 1000);
    for (int row : {0, 255, 256, 511, 700, 999})
        EXPECT_EQ(pass.passing(row).transp, 100 + row) << row;
    EXPECT_FALSE(pass.CheckNewRows());
    // A later passing is added at the end; an earlier one (a decoder behind) reads the page again.
    QSignalSpy inserted(&pass, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&pass, &QAbstractItemModel::modelReset);
    AddPassing(5000, 5000 * kSec);
    EXPECT_TRUE(pass.CheckNewRows());
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(pass.passing(1000).transp, 5000);
    AddPassing(6000, 10 * kSec);
    EXPECT_TRUE(pass.CheckNewRows());
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(pass.rowCount(), 1002);
    EXPECT_EQ(pass.passing(0).transp, 6000);
    EXPECT_EQ(pass.passing(1001).transp, 5000);
}

// Every cell asks for its block: a failed read is said once, not once per cell, and the rows are
// read again once the table can be read.
TEST_F(Pages, AFailedReadOfPassingsIsSaidOnce) {
    AddPassing(101, 1 * kSec);
    AddPassing(102, 2 * kSec);
    PassingsModel pass(rec(), db);
    // Watched up to the failure only: the model tester reads every row at each change, and the
    // rows must still be unread when the table goes away.
    auto passTester = kvl::test::WatchModel(&pass);
    pass.Reload();
    passTester.reset();
    pass.Reload();
    QSignalSpy failures(&pass, &PassingsModel::readFailed);
    Exec(QStringLiteral("ALTER TABLE passaggi RENAME TO passaggi_away"));
    for (int column = 0; column < PassingsModel::ColumnCount; ++column)
        pass.text(1, column);
    EXPECT_EQ(pass.passing(1).transp, 0);
    EXPECT_EQ(failures.size(), 1);
    Exec(QStringLiteral("ALTER TABLE passaggi_away RENAME TO passaggi"));
    EXPECT_EQ(pass.passing(1).transp, 102);
}

class PitPage : public Pages {
protected:
    // Competitor 1 and a nameless one, each with a lap row and pit rows around it.
    void SetUp() override {
        Pages::SetUp();
        ids = Race(Individual(), 2);
        nameless = replay->AddCompetitor(QString(), QString(), QString(), {555});
        Exec(QStringLiteral("INSERT INTO linkBatt (idBatt, idNome, nPilota) VALUES ('%1', %2, 3)")
                 .arg(heat)
                 .arg(nameless));
        rec().setup.maxSpeedBox1 = 60;
        rec().setup.maxSpeedBox2 = 80;
    }
    QString Lap(int idNome, int transp, int giro, int64_t usRx, int hits = 0, int strength = 0) {
        const QString idx = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        Exec(QStringLiteral("INSERT INTO giri (idx, idBatt, prog, idNome, transp, tipo, giro, "
                            "usRx, hits, strength) VALUES ('%1', '%2', %3, %4, %5, 0, %6, %7, %8, "
                            "%9)")
                 .arg(idx, heat)
                 .arg(++prog)
                 .arg(idNome)
                 .arg(transp)
                 .arg(giro)
                 .arg(usRx)
                 .arg(hits)
                 .arg(strength));
        return idx;
    }
    void PitRow(int idNome, int kind, int64_t usRx) {
        Exec(QStringLiteral("INSERT INTO giri (idBatt, prog, idNome, tipo, usRx) VALUES ('%1', "
                            "%2, %3, %4, %5)")
                 .arg(heat)
                 .arg(++prog)
                 .arg(idNome)
                 .arg(kind)
                 .arg(usRx));
    }
    void Speed(const QString& idGiro, int kind, double speed) {
        Exec(QStringLiteral("INSERT INTO veloci (idGiro, tipo, vel) VALUES ('%1', %2, %3)")
                 .arg(idGiro)
                 .arg(kind)
                 .arg(speed));
    }
    QList<int> ids;
    int nameless = 0;
    int prog = 100;
};

TEST_F(PitPage, OneRowPerPassageWithTheSpeedsColoured) {
    PitRow(ids[0], lkPitIn, 100 * kSec);
    const QString lap = Lap(ids[0], 101, 2, 110 * kSec, 0, 0);
    PitRow(ids[0], lkPitOut, 130 * kSec);
    Speed(lap, 10, 59.9);
    Speed(lap, 11, 60.1);
    Speed(lap, 12, 80.5);
    Speed(lap, 22, 99.0); // no pit trap: never over "Time Out"
    const QString other = Lap(nameless, 555, 1, 200 * kSec, 5, 0);
    Speed(other, 10, 50.0);

    PitSpeedModel pit(rec(), db);

    const auto pitTester = kvl::test::WatchModel(&pit);
    ASSERT_TRUE(pit.Load()) << pit.lastError().toStdString();
    pit.LoadPitSpeedPage(0, true);
    ASSERT_EQ(pit.groupCount(), 2);
    EXPECT_EQ(pit.passageCount(), 2);
    const QString speed = QStringLiteral("<p align=\"Center\"><FONT color=\"%1\">%2</FONT></p>");
    // The competitor's three traps in one row, Vel. 1 to Vel. 3.
    int driver = pit.heading(0).contains(QLatin1String("Driver")) ? 0 : 1;
    EXPECT_EQ(pit.heading(driver), "<FONT size=\"9\"><B>[1] Driver 1</B></FONT>  <FONT size=\"8\" "
                                   "color=\"clSilver\">        </FONT>");
    EXPECT_EQ(pit.cell(driver, 0, 5), speed.arg("clGreen", "59.9"));
    EXPECT_EQ(pit.cell(driver, 0, 6), speed.arg("clYellow", "60.1"));
    EXPECT_EQ(pit.cell(driver, 0, 7), speed.arg("clRed", "80.5"));
    EXPECT_EQ(pit.cell(driver, 0, 4), "00:01:40.000");
    EXPECT_EQ(pit.cell(driver, 0, PitSpeedModel::kTimeOutColumn), "00:02:10.000");
    EXPECT_EQ(pit.cell(driver, 0, 3), "<p align=\"Center\"><FONT color=\"clWhite\">2</FONT></p>");
    // A competitor without a name under its transponder; its signal shows with "Segnali".
    EXPECT_EQ(pit.heading(1 - driver), "<FONT size=\"9\"><B>555</B></FONT>");
    EXPECT_TRUE(pit.cell(1 - driver, 0, 5).contains(QLatin1String("    (<FONT size=\"8\"")));
    pit.LoadPitSpeedPage(0, false);
    EXPECT_EQ(pit.cell(1 - driver, 0, 5), speed.arg("clGreen", "50.0"));

    // Limits of 0 colour nothing.
    rec().setup.maxSpeedBox1 = rec().setup.maxSpeedBox2 = 0;
    pit.LoadPitSpeedPage(0, true);
    driver = pit.heading(0).contains(QLatin1String("Driver")) ? 0 : 1;
    EXPECT_EQ(pit.cell(driver, 0, 7), speed.arg("clGreen", "80.5"));
    EXPECT_EQ(pit.cell(driver, 0, 5), speed.arg("clGreen", "59.9")); // no hits: no signal text

    // The competitor filter, from the first build after Load; the empty item lists all again.
    ASSERT_EQ(pit.competitorItems().size(), 3);
    const int item = pit.competitorIds().indexOf(QString::number(nameless));
    ASSERT_GT(item, 0);
    pit.LoadPitSpeedPage(item, false);
    EXPECT_EQ(pit.groupCount(), 1);
    pit.LoadPitSpeedPage(0, false);
    EXPECT_EQ(pit.groupCount(), 2);
}

TEST_F(PitPage, PassagesOfOneLapSplitAtANewPitEntry) {
    PitRow(ids[0], lkPitIn, 100 * kSec);
    const QString first = Lap(ids[0], 101, 2, 101 * kSec);
    PitRow(ids[0], lkPitIn, 400 * kSec);
    const QString second = Lap(ids[0], 101, 5, 401 * kSec);
    Speed(first, 10, 40);
    Speed(second, 10, 41);
    Speed(second, 11, 42);
    PitSpeedModel pit(rec(), db);
    const auto pitTester = kvl::test::WatchModel(&pit);
    ASSERT_TRUE(pit.Load()) << pit.lastError().toStdString();
    pit.LoadPitSpeedPage(0, false);
    ASSERT_EQ(pit.groupCount(), 1);
    EXPECT_EQ(pit.passageCount(), 2);
    EXPECT_EQ(pit.cell(0, 1, 4), "00:06:40.000");
    EXPECT_TRUE(pit.cell(0, 1, 6).contains(QLatin1String("42.0")));
}

} // namespace
