// The timing data module: settings from imposta and the registry, the automatic penalty text.

#include "EngineFixture.h"

#include "Common/settings/Registry.h"
#include "Common/util/Translation.h"

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

// Drives TDataB through the database, the registry and the race record in memory, and checks what
// each call leaves there. Settings are written first and read by the load calls, which fill
// rec().setup and rec().impena; BuildPenaltyText then works from those records, so a test can
// change them in place without loading again. The link log test replaces the clock of the data
// module to fix both the name of the day's file and the time within the line.
class DataModule : public EngineFixture {};

TEST_F(DataModule, SettingsFromImpostaAndRegistry) {
    // One value has its name in another case and one holds a letter where a number belongs, so the
    // checks below cover matching and conversion too.
    Exec(QStringLiteral("INSERT INTO imposta (campo, valore) VALUES ('HIDEFC', '250'), "
                        "('flDNxFondo', 'True'), ('maxSpeedBox2', 'x'), ('textUser2', 'Moto')"));
    Registry reg(QStringLiteral("Time"));
    reg.writeFloat(QStringLiteral("stdista_1"), 5.5);
    reg.writeString(QStringLiteral("ant_1"), QStringLiteral("1"));
    reg.writeString(QStringLiteral("ant_3"), QStringLiteral("2.2"));
    TDataB& d = replay->dataB();
    EXPECT_EQ(d.GetSetting(QStringLiteral("hidefc"), QStringLiteral("9")), QStringLiteral("250"));
    EXPECT_EQ(d.GetSetting(QStringLiteral("missing"), QStringLiteral("9")), QStringLiteral("9"));
    // A stale value with no row in imposta: loading has to bring it back to 0 and not merely skip
    // it.
    rec().setup.hideDecoder = 77;
    d.LoadSettings();
    // A reference, so the later LoadSettings calls show through it as well.
    const TSetup& s = rec().setup;
    EXPECT_EQ(s.hideFC, 250);
    EXPECT_EQ(s.hideDecoder, 0);
    EXPECT_EQ(s.maxSpeedBox2, 0);
    EXPECT_TRUE(s.flDNxFondo);
    // Without a textUser1 row the first text falls back to User1, while textUser2 lands at index
    // 1.
    EXPECT_EQ(s.textUser[0], QStringLiteral("User1"));
    EXPECT_EQ(s.textUser[1], QStringLiteral("Moto"));
    EXPECT_EQ(s.language, 1);
    EXPECT_FLOAT_EQ(s.stdista[0], 5.5f);
    d.LoadLoopAssignments();
    EXPECT_EQ(s.ant[0], QStringLiteral("1"));
    EXPECT_EQ(s.sectorCount, 3);

    // A language that is no number follows the system's language, unlike the missing row above,
    // which gives 1.
    Exec(QStringLiteral("INSERT INTO imposta (campo, valore) VALUES ('language', 'x')"));
    d.LoadSettings();
    EXPECT_EQ(s.language, SystemIsItalian() ? 1 : 2);
    // A database error gives an empty text, not the default, and leaves the record alone.
    Exec(QStringLiteral("DROP TABLE imposta"));
    EXPECT_EQ(d.GetSetting(QStringLiteral("hideFC"), QStringLiteral("9")), QString());
    d.LoadSettings();
    EXPECT_EQ(s.hideFC, 250);
}

TEST_F(DataModule, PenaltyTexts) {
    // The row with tpAuto 1 is the one that reaches impena[0], although it is inserted second. Its
    // tempo is in days: 0.000347222 x 86400 s = 30 s.
    Exec(QStringLiteral("INSERT INTO impena (idx, testo, tempo, giri, tpAuto) VALUES "
                        "('a', 'x', 0, 0, 2), ('b', '<NAME> <time2>, <time> <laps2> <laps>', "
                        "0.00034722222222222224, 0, 1)"));
    g().entries[0].nome = QStringLiteral("Verdi Gio");
    TDataB& d = replay->dataB();
    ASSERT_TRUE(SetLanguage(LangEnglish));
    d.LoadAutoPenalty();
    ASSERT_TRUE(rec().impena[0].active);
    // Whole units are written with their word and padded to two places, so 120000 ms gives " 2
    // minutes"; 90000 ms is no whole number of minutes and becomes 00:01:30. A zero time or lap
    // count leaves its marks in the text unreplaced.
    struct Case {
        int64_t ms;
        int laps;
        const char* text;
    } cases[] = {
        {30000, 0, "Verdi Gio 30 seconds, 30 <laps2> <laps>"},
        {90000, 0, "Verdi Gio 00:01:30, 00:01:30 <laps2> <laps>"},
        {120000, 2, "Verdi Gio  2 minutes,  2  2 laps 2"},
        {7200000, 0, "Verdi Gio  2 hours,  2 <laps2> <laps>"},
        {0, 0, "Verdi Gio <time2>, <time> <laps2> <laps>"},
    };
    for (const Case& c : cases) {
        rec().impena[0].tempo = MsToDays(c.ms);
        rec().impena[0].giri = c.laps;
        EXPECT_EQ(d.BuildPenaltyText(0, 0), QString::fromLatin1(c.text)) << c.ms;
    }
    rec().impena[0].testo.clear();
    EXPECT_EQ(d.BuildPenaltyText(0, 0), QString());
}

TEST_F(DataModule, LinkLogLines) {
    TDataB& d = replay->dataB();
    // A moment before midnight: the line and its file are of the same day.
    d.now = [] { return QDateTime(QDate(2026, 5, 1), QTime(23, 59, 59, 999)); };
    d.AppendLinkLog(QStringLiteral("12- caricamento gara"));
    // The name is L2 followed by day, month and year: 01 05 2026.
    QFile f(QDir(d.logFolder()).filePath(QStringLiteral("L201052026.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_EQ(text, QStringLiteral("(23:59:59.999) 12- caricamento gara\n"));
    // QFile refuses to open a file that is already open, so it is closed before the second read.
    f.close();
    // With this flag set the append writes nothing, and the file reads the same as before.
    d.noLogL2 = true;
    d.AppendLinkLog(QStringLiteral("more"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), text);
}

} // namespace
