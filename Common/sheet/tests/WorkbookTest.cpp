/*
 * Opens real .xlsx, .xls and CSV files through Workbook and checks the sheets, the kind, text and
 * number of their cells, and the errors for damaged or oversized input. The fixture owns a
 * temporary folder, into which Python scripts or raw bytes put the files of a test. A file then
 * goes through Workbook::Open and sheet(), and expectCells compares chosen cells; for bad input
 * errorOf turns the exception into its message.
 */
#include "Common/sheet/Workbook.h"
#include "Common/sheet/tests/SheetFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace kvl {
namespace {

// Each test gets a fixture of its own, so files of the same name in two tests never meet.
class WorkbookTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Gives back the full path, so that a file can be written and opened in one expression. The
    // QFile closes as it goes out of scope, which flushes the bytes before the caller reads them.
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // The error opening the file and reading its active sheet gives; empty when there was none.
    static QString errorOf(const QString& file, const SheetLimits& limits = {}) {
        try {
            const Workbook book = Workbook::Open(file, CsvSeparator::Comma, limits);
            // Opening alone is not enough: an error may lie in the part of the sheet, so the
            // active sheet is read as well.
            book.sheet(book.activeSheet());
        } catch (const SheetError& e) {
            return e.message();
        }
        return {};
    }
    // Two sheets, the second active: a shared string (plain and in runs), an inline string, a date,
    // a time, a date-time, a formula with its cached value, a number, a boolean. openpyxl writes
    // inline strings only and no cached values: the script adds both to the package.
    QString makeRichXlsx() const {
        const QString file = path(QStringLiteral("rich.xlsx"));
        // The script saves tmp.xlsx under a relative name, so the caller must first make the
        // temporary folder the current one. It then copies the package entry by entry: sheet2.xml
        // gets the cached 5 of D1 and the cells B4 and D4 at the end of row 4, after C4 and so out
        // of column order. String 1 is the runs "ri" and "ch"; the phonetic text "x" must not show
        // up in it.
        const QString error = test::RunPython(QStringLiteral(R"(import openpyxl, datetime, zipfile
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Heats'
ws['A1'] = 'first sheet'
s = wb.create_sheet('Drivers')
s['A1'] = 'Name'
s['B1'] = datetime.date(2024, 5, 1)
s['C1'] = datetime.time(1, 30)
s['D1'] = '=2+3'
s['E1'] = datetime.datetime(2024, 5, 1, 9, 15)
s['F1'] = True
s['A2'] = 'Città'
s['A4'] = 12.5
s['C4'] = 1.5
s['C4'].number_format = '[h]:mm'
wb.active = 1
wb.save('tmp.xlsx')
src = zipfile.ZipFile('tmp.xlsx')
out = zipfile.ZipFile(%1, 'w', zipfile.ZIP_DEFLATED)
ns = 'http://schemas.openxmlformats.org/'
for item in src.infolist():
    data = src.read(item.filename)
    if item.filename == 'xl/worksheets/sheet2.xml':
        data = data.replace(b'<v></v>', b'<v>5</v>')
        data = data.replace(b'</row></sheetData>',
                            b'<c r="B4" t="s"><v>0</v></c><c r="D4" t="s"><v>1</v></c></row></sheetData>')
    if item.filename == 'xl/_rels/workbook.xml.rels':
        data = data.replace(b'</Relationships>', ('<Relationship Id="rIdS" Type="' + ns +
            'officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
            '</Relationships>').encode())
    out.writestr(item, data)
out.writestr('xl/sharedStrings.xml', ('<sst xmlns="' + ns + 'spreadsheetml/2006/main" count="2">'
    '<si><t>shared</t></si><si><r><t>ri</t></r><r><t>ch</t></r><rPh><t>x</t></rPh></si></sst>').encode())
out.close()
)")
                                                  .arg(test::PythonText(file)));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return file;
    }

    // Removes the folder and the files in it when the fixture is destroyed.
    QTemporaryDir dir;
};

// One expected cell, with row and column counted from 0: B1 of the sheet is row 0, column 1.
struct Expect {
    int row;
    int column;
    CellKind kind;
    QString text;
    double number;
};

void expectCells(const Sheet& s, const QList<Expect>& cells) {
    for (const Expect& e : cells) {
        const SheetCell& c = s.cell(e.row, e.column);
        EXPECT_EQ(c.kind, e.kind) << e.row << "," << e.column;
        EXPECT_EQ(c.text, e.text) << e.row << "," << e.column;
        // Text and empty cells have their number left unchecked, so the 0 given for them in the
        // lists is only a filler. The tolerance is in days for dates and times: 1e-9 of a day is
        // about 0.09 milliseconds.
        if (c.isNumeric()) {
            EXPECT_NEAR(c.number, e.number, 1e-9) << e.row << "," << e.column;
        }
    }
}

TEST_F(WorkbookTest, XlsxSheetsKindsAndTexts) {
    // The script of makeRichXlsx writes tmp.xlsx into the current folder, which its process
    // inherits from this one.
    QDir::setCurrent(dir.path());
    const Workbook book = Workbook::Open(makeRichXlsx());
    EXPECT_EQ(book.sheetNames(), (QStringList{"Heats", "Drivers"}));
    EXPECT_EQ(book.activeSheet(), 1);
    const Sheet s = book.sheet(book.activeSheet());
    EXPECT_EQ(s.name, "Drivers");
    // The last used row counts from 1, while cell() counts from 0: A4 is cell(3, 0).
    EXPECT_EQ(s.lastUsedRow(), 4);
    EXPECT_EQ(s.columnCount(), 6);
    // Dates are day serials, 45413 being 1 May 2024, with the time as a fraction: 09:15 adds 9.25
    // / 24. The time 01:30 is 1.5 / 24 = 0.0625, and 1.5 days under [h]:mm read 36 hours, not 12.
    // The boolean comes as text. Row 2 was never written and (9, 9) lies outside the sheet, yet
    // both give an empty cell.
    expectCells(s, {
                       {0, 0, CellKind::Text, "Name", 0},
                       {0, 1, CellKind::Date, "01/05/2024", 45413},
                       {0, 2, CellKind::Time, "01:30:00", 0.0625},
                       {0, 3, CellKind::Number, "5", 5},
                       {0, 4, CellKind::Date, "01/05/2024 09:15:00", 45413 + 9.25 / 24},
                       {0, 5, CellKind::Text, "TRUE", 0},
                       {1, 0, CellKind::Text, QString::fromUtf8("Città"), 0},
                       {2, 0, CellKind::Empty, "", 0},
                       {3, 0, CellKind::Number, "12.5", 12.5},
                       {3, 1, CellKind::Text, "shared", 0},
                       {3, 2, CellKind::Time, "36:00:00", 1.5},
                       {3, 3, CellKind::Text, "rich", 0},
                       {9, 9, CellKind::Empty, "", 0},
                   });
    EXPECT_EQ(book.sheet("Heats").cell(0, 0).text, "first sheet");
    EXPECT_THROW(book.sheet("Missing"), SheetError);
}

TEST_F(WorkbookTest, XlsDateNumberTextAndTime) {
    const QString file = path("old.xls");
    // xlwt counts rows and columns from 0, as cell() does, so the positions here and in the
    // expected list are the same. The sheets keep the order in which they were added, although the
    // second is filled first.
    const QString error = test::MakeXls(file, QStringLiteral(R"(
a = wb.add_sheet('Uno')
b = wb.add_sheet('Due')
b.write(0, 0, 'Heat 1')
b.write(0, 1, datetime.date(2024, 5, 1), xlwt.easyxf(num_format_str='DD/MM/YYYY'))
b.write(0, 2, 12.5)
b.write(1, 2, 0.0625, xlwt.easyxf(num_format_str='h:mm'))
b.write(2, 0, datetime.datetime(2024, 5, 1, 9, 15), xlwt.easyxf(num_format_str='DD/MM/YYYY hh:mm:ss'))
b.write(4, 0, 'Città')
a.write(0, 0, 7)
)"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const Workbook book = Workbook::Open(file);
    EXPECT_EQ(book.sheetNames(), (QStringList{"Uno", "Due"}));
    const Sheet s = book.sheet(1);
    // The last cell is at row 4 counted from 0; the row before it is empty and still counts.
    EXPECT_EQ(s.lastUsedRow(), 5);
    expectCells(s, {
                       {0, 0, CellKind::Text, "Heat 1", 0},
                       {0, 1, CellKind::Date, "01/05/2024", 45413},
                       {0, 2, CellKind::Number, "12.5", 12.5},
                       {1, 2, CellKind::Time, "01:30:00", 0.0625},
                       {2, 0, CellKind::Date, "01/05/2024 09:15:00", 45413 + 9.25 / 24},
                       {4, 0, CellKind::Text, QString::fromUtf8("Città"), 0},
                   });
    expectCells(book.sheet(0), {{0, 0, CellKind::Number, "7", 7}});
}

TEST_F(WorkbookTest, CsvCellsAreTexts) {
    // The blank second line must keep its place as an empty row, or the rows after it would move
    // up and no longer match the lines of the file.
    const QString comma = write("list.csv", "\xEF\xBB\xBF"
                                            "Heat 1,\"G, 1\",1.30,10\r\n"
                                            "\r\n"
                                            "\"say \"\"go\"\"\",,0.0625\n");
    const Workbook book = Workbook::Open(comma);
    EXPECT_EQ(book.sheetNames(), QStringList{"list"});
    EXPECT_EQ(book.activeSheet(), 0);
    const Sheet s = book.sheet(0);
    EXPECT_EQ(s.lastUsedRow(), 3);
    // The widest record sets the column count: the last one has three fields, the first four.
    EXPECT_EQ(s.columnCount(), 4);
    // Nothing is turned into a number or a time: "1.30" keeps its final zero and "10" stays text.
    expectCells(s, {
                       {0, 0, CellKind::Text, "Heat 1", 0},
                       {0, 1, CellKind::Text, "G, 1", 0},
                       {0, 2, CellKind::Text, "1.30", 0},
                       {0, 3, CellKind::Text, "10", 0},
                       {1, 0, CellKind::Empty, "", 0},
                       {2, 0, CellKind::Text, "say \"go\"", 0},
                       {2, 1, CellKind::Empty, "", 0},
                       {2, 2, CellKind::Text, "0.0625", 0},
                   });

    // The byte 0xE0 before a line break is not valid UTF-8, so the text is taken as Windows-1252.
    // The first line has only semicolons, so the comma of the second stays in its field.
    const QString semi = write("nomi.csv", "Cognome;Citt\xE0\nRossi;Mil\xE0no,1\n");
    const Sheet n = Workbook::Open(semi, CsvSeparator::FromFirstLine).sheet(0);
    expectCells(n, {{0, 1, CellKind::Text, QString::fromUtf8("Città"), 0},
                    {1, 1, CellKind::Text, QString::fromUtf8("Milàno,1"), 0}});
    // Read with "," the same file splits at the comma only.
    EXPECT_EQ(Workbook::Open(semi).sheet(0).cell(0, 0).text, QString::fromUtf8("Cognome;Città"));
}

TEST_F(WorkbookTest, BadInputGivesItsError) {
    QDir::setCurrent(dir.path());
    const QString good = makeRichXlsx();
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray whole = g.readAll();

    // %1 is the source package, %2 the copy and %3 a Python expression giving the new bytes of the
    // second sheet; it may use `data`, the old bytes. The other entries are copied with their
    // contents unchanged.
    const QString patch = QStringLiteral(R"(import zipfile, sys
src = zipfile.ZipFile(%1)
out = zipfile.ZipFile(%2, 'w', zipfile.ZIP_DEFLATED)
for item in src.infolist():
    data = src.read(item.filename)
    if item.filename == 'xl/worksheets/sheet2.xml':
        data = %3
    out.writestr(item, data)
out.close()
)");
    auto patched = [&](const QString& name, const QString& sheetExpr) {
        const QString file = path(name);
        // The three values go in with one arg() call, so a percent sign in one of them is not
        // taken for a placeholder of the next.
        const QString error =
            test::RunPython(patch.arg(test::PythonText(good), test::PythonText(file), sheetExpr));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return file;
    };
    // 40 MiB of spaces deflate to a small file, so the size on disk gives no hint: the bound has
    // to hold on the unpacked bytes.
    const QString bomb =
        patched("bomb.xlsx", "b'<worksheet>' + b' ' * (40 * 1024 * 1024) + b'</worksheet>'");
    // Points D4 at string 7 while the table has only 0 and 1.
    const QString index = patched("index.xlsx", "data.replace(b'<v>1</v></c></row>', "
                                                "b'<v>7</v></c></row>')");
    // The entity is tiny and the XML well formed, so it is the declaration itself that has to be
    // refused.
    const QString dtd = patched(
        "dtd.xlsx", "b'<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY e \"x\">]>"
                    "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&e;"
                    "</t></is></c></row></sheetData></worksheet>'");

    // The short first field makes the oversized one field 2, the number the message must give.
    QByteArray tenMegaLine = "a,";
    tenMegaLine += QByteArray(10 * 1024 * 1024, 'x');
    // Each row is tiny, so the bound on rows is the one reached, not those on fields or records.
    QByteArray million;
    million.reserve(2000000);
    for (int i = 0; i < 1000000; ++i)
        million += "a\n";

    struct Bad {
        QString file;
        QString error;
    };
    // Half an .xlsx lacks the directory that a ZIP file keeps at its end. The arrays with an
    // explicit length hold NUL bytes, at which a plain literal would be cut short. missing.csv is
    // only a path and is never written.
    const QList<Bad> bad = {
        {write("half.xlsx", whole.left(whole.size() / 2)), "not an .xlsx workbook"},
        {write("text.xlsx", "id,desc\n1,2\n"), "not an .xlsx workbook"},
        {bomb, "xl/worksheets/sheet2.xml: the entry unpacks to"},
        {index, "xl/worksheets/sheet2.xml (line 1): cell D4 names shared string 7 of 2"},
        {dtd, "xl/worksheets/sheet2.xml (line 1): a document type declaration (DTD) is not "
              "accepted"},
        {write("long.csv", tenMegaLine), "long.csv: record 1 has field 2 longer than the limit"},
        {write("million.csv", million), "million.csv: more than 100000 rows"},
        {write("binary.csv", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
         "binary.csv: not a text file"},
        {write("biff4.xls", QByteArray("\x09\x04\x06\x00\x00\x00\x10\x00", 8)),
         "biff4.xls: a worksheet of Excel 4.0 or older"},
        {write("noole.xls", "just text"), "noole.xls: not an Excel workbook"},
        {path("missing.csv"), "missing.csv: the file does not exist"},
        {write("list.ods", "x"), "not a spreadsheet"},
    };
    for (const Bad& b : bad) {
        const QString error = errorOf(b.file);
        // The message has to begin with the full path of the file. A file that reads without error
        // gives an empty string and so fails here too.
        EXPECT_TRUE(error.startsWith(b.file) && error.contains(b.error))
            << b.file.toStdString() << ": " << error.toStdString();
    }

    // The bound on a part is a setting of the reader.
    SheetLimits tight;
    // The good workbook itself is refused once an unpacked entry may hold no more than 500 bytes.
    tight.maxEntryBytes = 500;
    EXPECT_TRUE(errorOf(good, tight).contains("more than the limit of 500"))
        << errorOf(good, tight).toStdString();
}

} // namespace
} // namespace kvl
