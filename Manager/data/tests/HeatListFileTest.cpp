// The heat list file without widgets: the export's exact bytes, and the import from CSV, .xlsx and
// .xls into a real race database.

#include "Manager/data/HeatListFile.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"

#include "Common/db/Script.h"
#include "Common/sheet/tests/SheetFixtures.h"
#include "Common/util/Error.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace kvlmanager;

namespace {

// The tests put a file into the temporary folder, import it into a fresh database and compare the
// heats as flat lines; the export goes the other way and is compared byte by byte. The folder and
// its files go away with the fixture.
class HeatList : public ::testing::Test {
protected:
    void SetUp() override { dataB = test::StartDataB(&shown); }
    void TearDown() override { dataB.reset(); }

    QSqlDatabase db() { return dataB->database(); }
    void exec(const QString& sql) { kvl::Exec(db(), sql); }
    QByteArray read(const QString& file) {
        QFile f(file);
        // EXPECT, because ASSERT can only be used in functions that return nothing. A file that
        // does not open is reported and read as empty.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        // Opened without the text flag, so line ends reach the disk as given. The file is closed
        // when f goes out of scope, before the caller reads it.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // description|group|duration as hh:mm:ss|laps|ordine of the group, in insertion order.
    QStringList heats() {
        QStringList out;
        // The LEFT JOIN keeps heats without a group, shown with an empty name and ordine 0.
        QSqlQuery q = kvl::Exec(db(), "SELECT b.descriz, COALESCE(g.gruppo, ''), b.tDurata, "
                                      "b.gDurata, COALESCE(g.ordine, 0) FROM batt b LEFT JOIN "
                                      "gruppi g ON g.idGruppo = b.idGruppo ORDER BY b.rowid");
        while (q.next()) {
            // Rounded, since a fraction of a day times 86400 can come out just under the whole
            // second. Hours are not wrapped at 24: 90000 seconds read 25:00:00.
            const qint64 s = std::llround(q.value(2).toDouble() * 86400);
            out << QStringLiteral("%1|%2|%3:%4:%5|%6|%7")
                       .arg(q.value(0).toString(), q.value(1).toString())
                       .arg(s / 3600, 2, 10, QLatin1Char('0'))
                       .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(s % 60, 2, 10, QLatin1Char('0'))
                       .arg(q.value(3).toInt())
                       .arg(q.value(4).toInt());
        }
        return out;
    }
    HeatImportResult import(const QString& file) {
        // A fixed clock in place of the current time for the heats' start.
        return ImportHeatRows(db(), ReadHeatRows(file),
                              [] { return QDateTime(QDate(2024, 6, 2), QTime(10, 0)); });
    }

    QStringList shown;
    std::unique_ptr<TDataB> dataB;
    QTemporaryDir dir;
};

// The lines are ordered by the group's ordine, with heats without a group first, then by start
// time. The returned number counts heats and leaves out the header, which even an empty list gets.
TEST_F(HeatList, ExportWritesTheExactBytes) {
    const QString file = dir.filePath("heats.csv");
    EXPECT_EQ(ExportHeatList(db(), file), 0);
    EXPECT_EQ(read(file), "id,desc,group,time,laps,type,date,note\r\n");

    // 'G, 0' has the lower ordine, so its heat comes before those of G1 in spite of the higher id.
    exec("INSERT INTO gruppi (idGruppo, gruppo, ordine) VALUES (1, 'G1', 2), (2, 'G, 0', 1)");
    // Covers the awkward values: commas and line breaks in texts, NULL next to 0, a full day, and
    // types with and without a letter.
    exec("INSERT INTO batt (idBatt, descriz, idGruppo, tDurata, gDurata, tipoG, orario, note) "
         "VALUES ('{G}', 'Heat 1, A', 1, 0.5 / 24, 10, 2, '2024-05-01T09:15:00.000', 'wet, cold'),"
         " ('{N}', 'No laps', 0, NULL, NULL, 5, NULL, NULL),"
         " ('{D}', 'Day', 0, 1.0, 3, 4, '2024-05-02T00:00:00.000', 'line' || char(13, 10) || "
         "'break' || char(10) || 'here'),"
         " ('{T}', 'Type 6', 2, 0.25, 1, 6, '2024-05-01T07:00:00.000', ''),"
         " ('{F}', 'Final', 1, 1.5 / 1440, 0, 3, '2024-05-01T08:00:00.000', '')");
    EXPECT_EQ(ExportHeatList(db(), file), 5);
    // Commas are dropped and each line break, of one or two characters, becomes one blank, so no
    // field needs quotes. NULL laps stay empty while 0 is written, and a missing date becomes
    // 1899/12/30. 1.5 / 1440 of a day is 90 seconds.
    EXPECT_EQ(read(file), "id,desc,group,time,laps,type,date,note\r\n"
                          "{N},No laps,,00:00:00,,-,1899/12/30 00:00:00,\r\n"
                          "{D},Day,,24:00:00,3,-,2024/05/02 00:00:00,line break here\r\n"
                          "{T},Type 6,G 0,06:00:00,1,-,2024/05/01 07:00:00,\r\n"
                          "{F},Final,G1,00:01:30,0,F,2024/05/01 08:00:00,\r\n"
                          "{G},Heat 1 A,G1,00:30:00,10,Q,2024/05/01 09:15:00,wet cold\r\n");
}

TEST_F(HeatList, AFailedExportLeavesTheOldFile) {
    const QString file = write("heats.csv", "old list\r\n");
    // Makes the export's query fail while the old file is in place.
    exec("ALTER TABLE batt RENAME TO batt_away");
    EXPECT_THROW(ExportHeatList(db(), file), kvl::Error);
    EXPECT_EQ(read(file), "old list\r\n");
    try {
        // batt is still renamed, so getting the write error rather than an SQL one shows that the
        // target is tried before the query runs.
        ExportHeatList(db(), dir.path()); // a folder
        ADD_FAILURE();
    } catch (const kvl::Error& e) {
        EXPECT_TRUE(e.message().startsWith("Cannot write " + dir.path()))
            << e.message().toStdString();
    }
}

// A cell that cannot be read gives 0 instead of an error, so one bad cell does not stop an import.
TEST_F(HeatList, DurationAndLapsCells) {
    using kvl::CellKind;
    const auto text = [](const char* t) { return kvl::SheetCell{CellKind::Text, 0, t}; };
    // In a text, point and colon both part hours, minutes and seconds: "1.30" is 5400 seconds and
    // "2.05.09" is 7200 + 300 + 9. One part alone, 60 minutes or a minus give 0. A number or time
    // cell holds days instead, so 0.0625 is 5400 as a number but 0 as text.
    const struct {
        kvl::SheetCell cell;
        double seconds;
    } durations[] = {
        {text("1.30"), 5400},
        {text("1:30"), 5400},
        {text("25:00"), 90000},
        {text("0:01:30"), 90},
        {text(" 2.05.09 "), 7509},
        {text("abc"), 0},
        {text("0.0625"), 0},
        {text("1:60"), 0},
        {text("1"), 0},
        {text("-1:00"), 0},
        {kvl::SheetCell{CellKind::Number, 0.0625, "0.0625"}, 5400},
        {kvl::SheetCell{CellKind::Time, 1.5, "36:00:00"}, 129600},
        {kvl::SheetCell{}, 0},
    };
    for (const auto& d : durations)
        EXPECT_NEAR(HeatDuration(d.cell) * 86400, d.seconds, 1e-6) << d.cell.text.toStdString();
    // Only whole numbers count, with blanks around them allowed: "10.5" gives 0, not 10, and a
    // negative number passes through.
    const struct {
        const char* text;
        int laps;
    } laps[] = {{"10", 10}, {" 7 ", 7}, {"x", 0}, {"10.5", 0}, {"", 0}, {"-3", -3}};
    for (const auto& l : laps)
        EXPECT_EQ(HeatLaps(text(l.text)), l.laps) << l.text;
}

// No line is taken as a header and an empty line between others is a heat too, so both appear
// among the imported ones.
TEST_F(HeatList, ImportFromCsvTakesEveryRowAndSharesGroupsWithoutCase) {
    exec("INSERT INTO gruppi (gruppo, ordine) VALUES ('Old', 7)");
    // New groups go on after the highest ordine: "group" from the first line gets 8 and A gets 9.
    // "a" then finds A and makes no group of its own.
    const QString file = write("list.csv", "desc,group,time,laps\r\n"
                                           "Heat A,A,1.30,10\r\n"
                                           "\r\n"
                                           "Heat B,a,25:00,x\r\n"
                                           "Heat C,,abc,5\r\n");
    const QList<HeatRow> rows = ReadHeatRows(file);
    ASSERT_EQ(rows.size(), 5); // what the confirmation counts
    // Without a clock argument the start time must still be filled in, as the NULL count below
    // checks.
    const HeatImportResult r = ImportHeatRows(db(), rows);
    EXPECT_EQ(r.added, 5);
    EXPECT_TRUE(r.failures.isEmpty());
    EXPECT_EQ(heats(),
              (QStringList{"desc|group|00:00:00|0|8", "Heat A|A|01:30:00|10|9", "||00:00:00|0|0",
                           "Heat B|A|25:00:00|0|9", "Heat C||00:00:00|5|0"}));
    // A comparison is 0 or 1 in SQLite, so sum() counts the rows where it holds.
    QSqlQuery q = kvl::Exec(db(), "SELECT count(*), min(length(idBatt)), sum(orario IS NULL), "
                                  "sum(tipoG), sum(note = '') FROM batt");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 5);
    // 38 characters are a GUID with its hyphens and braces.
    EXPECT_EQ(q.value(1).toInt(), 38);
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_EQ(q.value(4).toInt(), 5);

    EXPECT_TRUE(ReadHeatRows(write("empty.csv", "")).isEmpty());
    // A file with nothing but empty lines has no rows, unlike the empty line between heats above.
    EXPECT_TRUE(ReadHeatRows(write("blank.csv", "\r\n\r\n")).isEmpty());
}

TEST_F(HeatList, ImportFromWorkbooks) {
    const QString xlsx = dir.filePath("list.xlsx");
    // The helper returns an error text, empty on success. The second sheet is made the active one,
    // so this also shows that the import reads the first sheet and not the active one. The
    // duration comes once as a number and once as text.
    QString error = kvl::test::MakeXlsx(xlsx, R"(
ws.append(['Heat A', 'G', 0.0625, 10])
ws.append(['Heat B', 'g', '1.30', 'x'])
ws.append(['Heat C', None, '25:00', 3])
s = wb.create_sheet('Other')
s['A1'] = 'not read'
wb.active = 1)");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(import(xlsx).added, 3);
    EXPECT_EQ(heats(), (QStringList{"Heat A|G|01:30:00|10|1", "Heat B|G|01:30:00|0|1",
                                    "Heat C||25:00:00|3|0"}));

    // Only the heats go. Group G stays with ordine 1, and Heat D joins it below.
    exec("DELETE FROM batt");
    const QString xls = dir.filePath("list.xls");
    // The row with index 1 is never written, yet it comes back as an empty heat, so three heats
    // are added from two filled rows.
    error = kvl::test::MakeXls(xls, R"(
s = wb.add_sheet('Heats')
s.write(0, 0, 'Heat D')
s.write(0, 1, 'G')
s.write(0, 2, 0.0625, xlwt.easyxf(num_format_str='h:mm'))
s.write(0, 3, 4)
s.write(2, 0, 'Heat E')
s.write(2, 2, '1.30')
s.write(2, 3, 'x'))");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(import(xls).added, 3);
    EXPECT_EQ(heats(),
              (QStringList{"Heat D|G|01:30:00|4|1", "||00:00:00|0|0", "Heat E||01:30:00|0|0"}));
}

// Each row is written on its own: a refused one is undone and reported while the rest are kept.
TEST_F(HeatList, AFailedRowIsNamedAndTheOthersGoOn) {
    exec("CREATE TEMP TRIGGER inject BEFORE INSERT ON batt WHEN NEW.descriz = 'R3' "
         "BEGIN SELECT RAISE(ABORT, 'injected'); END");
    // R3 is the only row of G3. Had that group stayed it would hold ordine 2, so G4 getting 2
    // below proves that it was undone. R5 has no further cells at all.
    const QString file = write("list.csv", "R1,G1\nR2,G1\nR3,G3\nR4,G4\nR5\n");
    const HeatImportResult r = import(file);
    EXPECT_EQ(r.added, 4);
    ASSERT_EQ(r.failures.size(), 1);
    // Rows are counted from 1, as a user sees them in the file.
    EXPECT_EQ(r.failures[0].row, 3);
    EXPECT_EQ(r.failures[0].descriz, "R3");
    EXPECT_TRUE(r.failures[0].error.contains("injected")) << r.failures[0].error.toStdString();
    // The row's group went with it.
    EXPECT_EQ(heats(), (QStringList{"R1|G1|00:00:00|0|1", "R2|G1|00:00:00|0|1",
                                    "R4|G4|00:00:00|0|2", "R5||00:00:00|0|0"}));
}

// The export starts with an id column that the import does not expect, so everything shifts by
// one: the id becomes the description, the description becomes the group, and the duration lands
// in the laps, where it gives 0.
TEST_F(HeatList, AnExportedListReadBackGivesOneHeatPerLine) {
    exec("INSERT INTO batt (idBatt, descriz, tDurata, gDurata) VALUES ('{A}', 'Heat A', 0.5, 10)");
    const QString file = dir.filePath("heats.csv");
    ExportHeatList(db(), file);
    exec("DELETE FROM batt");
    // The header line and the one heat.
    EXPECT_EQ(import(file).added, 2);
    EXPECT_EQ(heats(), (QStringList{"id|desc|00:00:00|0|1", "{A}|Heat A|00:00:00|0|2"}));
}

} // namespace
