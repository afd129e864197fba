/*
 * Tests the way from a template's XML to prepared pages and on to PDF, HTML, CSV and PNG files.
 * Most tests put a few bands into a page with Wrap(), run them over the ResultsDb fixture with
 * Prepare(), and compare the texts or the error message. The Golden tests share one larger report,
 * prepared anew for each test, and compare it with stored files or read the exports back with
 * command-line tools. Exact line numbers in the messages depend on the layout Wrap() produces.
 */
#include "ReportFixture.h"

#include "Common/report/BarCode.h"
#include "Common/report/ReportExport.h"

#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kvl::report;
using namespace kvl::report::test;

namespace {

QByteArray Wrap(const QByteArray& bands, const QByteArray& page = "<page/>") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvreport version=\"1\">\n" + page + "\n" +
           bands + "\n</kvreport>\n";
}

// The "no error" text makes a template that was wrongly accepted show up as a plain difference in
// the comparison.
QString TemplateError(const QByteArray& xml) {
    try {
        ParseTemplate(xml, QStringLiteral("t.kvr"));
        return QStringLiteral("no error");
    } catch (const ReportError& e) {
        return e.message();
    }
}

// The report of `bands` over the fixture's results; its listing or its error.
struct Prepared {
    PreparedReport doc;
    QString error;
};
// Loads the bands, adds the dataset as "Result", lets setUp change the report and then prepares
// it. A ReportError from any of these steps ends up in the error member, so callers expecting
// pages check first that it is empty.
Prepared Prepare(const ResultsDb& db, const QByteArray& bands,
                 const std::function<void(Report&)>& setUp = {}) {
    Prepared run;
    // Declared before the report, which is given a bare pointer to it, so the dataset is destroyed
    // after the report.
    auto results = db.results();
    Report report;
    try {
        report.loadFromData(Wrap(bands), QStringLiteral("t.kvr"));
        report.addDataset(QStringLiteral("Result"), results.get());
        if (setUp)
            setUp(report);
        report.prepare(run.doc);
    } catch (const ReportError& e) {
        run.error = e.message();
    }
    return run;
}

// Collects texts in page order and, within a page, in the order the engine placed them, so tests
// can check the sequence of bands too.
QStringList Texts(const PreparedReport& doc) {
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const PreparedItem& i : doc.page(p).items)
            if (i.kind == PreparedItem::Text)
                out.append(i.text);
    return out;
}

// pdftotext lays text out with runs of blanks and empty lines whose number can shift with the tool
// or the fonts; with these reduced, the golden file compares the words and their order.
QString Collapse(QString text) {
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    static const QRegularExpression emptyLines(QStringLiteral("\\n\\s*\\n+"));
    text.replace(blanks, QStringLiteral(" "));
    text.replace(emptyLines, QStringLiteral("\n"));
    return text;
}

} // namespace

TEST(Template, RefusedWithTheLine) {
    // Cases without Wrap() check the document as a whole, so their line numbers count in the text
    // given here. Columns count inside the object's own text, brackets included: in "[1 +]" the
    // unexpected ']' is the fifth character. For a picture's source they count in the attribute's
    // value, so "Foto(" ends at column 6.
    const struct {
        QByteArray xml;
        const char* error;
    } cases[] = {
        {"<kvreport version=\"1\">\n<page>\n</kvreport>",
         "t.kvr line 3: not a report template (Start-end tags mismatch)"},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE kvreport [<!ENTITY x \"y\">]>\n<kvreport "
         "version=\"1\"/>",
         "t.kvr line 2: a document type declaration is not allowed"},
        {"<kvreport version=\"1\">\n<band type=\"summary\"><text>&x;</text></band></kvreport>",
         "t.kvr line 2: entity references are not allowed"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><kvreport version=\"1\"/>",
         "t.kvr line 1: the encoding must be UTF-8"},
        {"<?xml version=\"1.0\"?>\n<report><page/></report>",
         "t.kvr line 2: not a report template: the root element must be <kvreport>"},
        {"<kvreport version=\"7\"/>",
         "t.kvr line 1: template version '7' is not supported (this program reads 1)"},
        {"just text", "t.kvr line 1: not a report template (No document element found)"},
        {Wrap("<band type=\"master\" height=\"5\"/>"),
         "t.kvr line 4: a master band names its dataset"},
        {Wrap("<band type=\"banner\"/>"), "t.kvr line 4: unknown band type 'banner'"},
        {Wrap("<band type=\"summary\">\n<text colour=\"red\"/></band>"),
         "t.kvr line 5: <text> has no attribute 'colour'"},
        {Wrap("<band type=\"summary\">\n<text name=\"Tot\">[SUM([a]</text></band>"),
         "t.kvr line 5: object Tot: column 1: unclosed bracket"},
        {Wrap("<band type=\"summary\">\n<text name=\"Tot\">[1 +]</text></band>"),
         "t.kvr line 5: object Tot: in [1 +]: column 5: unexpected ']'"},
        {Wrap("<band type=\"summary\">\n<picture name=\"Logo\" source=\"Foto(\"/></band>"),
         "t.kvr line 5: object Logo: source: column 6: unexpected end of expression"},
        {Wrap("<band type=\"summary\">\n<text x=\"abc\"/></band>"),
         "t.kvr line 5: 'x' is no length in millimetres: abc"},
        {Wrap("<band type=\"group-footer\"/>"),
         "t.kvr line 4: a group footer follows its master band"},
        {Wrap("<band type=\"group-header\" condition=\"1\"/>"),
         "t.kvr line 4: a group header without a master band"},
        {Wrap("<band type=\"summary\"/><band type=\"summary\"/>"),
         "t.kvr line 4: a second band of this type"},
        {Wrap("", "<page size=\"B9\"/>"), "t.kvr line 3: unknown page size 'B9'"},
        {Wrap("", "<page margins=\"200\"/>"),
         "t.kvr line 3: the margins leave no room on the page"},
        {Wrap("<band type=\"summary\"><text color=\"clNoSuch\"/></band>"),
         "t.kvr line 4: 'color' is no colour: clNoSuch"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemplateError(c.xml).toStdString(), c.error) << c.xml.toStdString();
}

TEST(Template, SizeAndDepthAreBounded) {
    // A file too large is refused before it is read.
    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("big.kvr")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // resize() sets the length without writing 100 MB of data, and the size is far above
    // MaxTemplateBytes (4 MB).
    ASSERT_TRUE(big.resize(100LL * 1024 * 1024));
    big.close();
    try {
        // LoadTemplate() is used here because the size is checked on the file; the message starts
        // with the bare file name, without its folder.
        LoadTemplate(big.fileName());
        ADD_FAILURE() << "a 100 MB file was read";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("big.kvr: larger than")))
            << e.message().toStdString();
    }
    // Deep nesting inside a template is no band.
    QByteArray deep;
    // 100,000 levels take 700,000 bytes, still below the size limit, so the refusal comes from the
    // unknown element. The first <a> is enough for it, whatever lies inside.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    EXPECT_EQ(TemplateError(Wrap(deep)), QStringLiteral("t.kvr line 4: unknown element <a>"));
    // Too many objects.
    QByteArray many = "<band type=\"summary\">";
    // The <= makes 5,001 lines, one more than allowed.
    for (int i = 0; i <= MaxTemplateObjects; ++i)
        many += "<line/>";
    many += "</band>";
    EXPECT_EQ(TemplateError(Wrap(many)), QStringLiteral("t.kvr line 4: more than 5000 objects"));
}

TEST(Report, EvaluationErrorsNameLineAndObject) {
    ResultsDb db;
    // Media divides by posiz - 1, which is 0 for the first driver of a class. Bands without a name
    // are reported by type and number, such as master1 or group-header1.
    const struct {
        QByteArray bands;
        const char* error;
    } cases[] = {
        {"<band type=\"master\" dataset=\"Result\" height=\"5\">\n<text "
         "name=\"Media\">[Result.giri / ([Result.posiz] - 1)]</text></band>",
         "t.kvr line 5, object Media: division by zero"},
        {"<band type=\"master\" dataset=\"Result\" height=\"5\">\n<text "
         "name=\"Nome\">[Result.cognome]</text></band>",
         "t.kvr line 5, object Nome: dataset 'Result' has no field 'cognome'"},
        {"<band type=\"summary\">\n<text name=\"F\">[FormatUS(1)]</text></band>",
         "t.kvr line 5, object F: unknown function 'FormatUS'"},
        {"<band type=\"summary\">\n<text name=\"V\">[evento]</text></band>",
         "t.kvr line 5, object V: unknown variable 'evento'"},
        {"<band type=\"master\" dataset=\"Laps\" height=\"5\"/>",
         "t.kvr line 4, band master1: unknown dataset 'Laps'"},
        {"<band type=\"summary\">\n<barcode name=\"Code\" type=\"code39\" "
         "source=\"'a_b'\"/></band>",
         "t.kvr line 5, object Code: Code 39 cannot encode '_'"},
        {"<band type=\"group-header\" condition=\"[Result.classe]\" page-break=\"1/0\"/>\n<band "
         "type=\"master\" dataset=\"Result\"/>",
         "t.kvr line 4, band group-header1: division by zero"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Prepare(db, c.bands).error.toStdString(), c.error) << c.bands.toStdString();
}

// The template mixes a variable that was set, one left to the resolver and the built-in names, in
// different cases, to show where each value comes from.
TEST(Report, VariablesBuiltInSetAndResolved) {
    ResultsDb db;
    QStringList asked;
    const Prepared run =
        Prepare(db,
                "<band type=\"summary\" height=\"5\">"
                "<text width=\"180\" "
                "height=\"5\">[EVENTO]|[Evento]|[logoH]|[Page]/[totalpages]|[DATE]</text>"
                "</band>",
                [&](Report& r) {
                    r.setVariable(QStringLiteral("evento"), QStringLiteral("Coppa"));
                    // A fixed date keeps the expected text the same on any day.
                    r.setDate(QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
                    // Called for logoH alone: evento was set, and Page, TotalPages and DATE are
                    // built in. Captured by reference, asked keeps each name as it was requested.
                    r.setResolver([&](const QString& name) {
                        asked.append(name);
                        return QVariant(0);
                    });
                });
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_EQ(Texts(run.doc).join(QString()), QStringLiteral("Coppa|Coppa|0|1/1|2026-05-01"));
    // As the template wrote it (once for the counting pass, once for the pages).
    EXPECT_EQ(asked, (QStringList{QStringLiteral("logoH"), QStringLiteral("logoH")}));
}

// The bands name the dataset "result", "Result" and in other cases, so this also shows that names
// match in any case.
TEST(Report, AggregatesPerGroupPageAndReport) {
    ResultsDb db;
    // COUNT() and SUM() without a band follow the group they stand in, while the summary names the
    // band Rows to reach all its rows. The group header is evaluated before its first row, so its
    // count is 0.
    const Prepared run =
        Prepare(db, "<band type=\"group-header\" condition=\"[Result.classe]\" height=\"5\">"
                    "<text width=\"100\" height=\"5\">[Result.classe] [COUNT()]</text></band>"
                    "<band type=\"master\" name=\"Rows\" dataset=\"result\" height=\"4\">"
                    "<text width=\"100\" height=\"4\">[LINE] [SUM([Result.giri])]</text></band>"
                    "<band type=\"group-footer\" height=\"5\"><text width=\"150\" height=\"5\">"
                    "[result.CLASSE]: [COUNT()] [SUM([Result.giri])] "
                    "[MIN([Result.posiz])]-[MAX([Result.posiz])] "
                    "[FormatFloat('0.00', AVG([Result.giri]))]</text></band>"
                    "<band type=\"summary\" height=\"5\"><text width=\"150\" "
                    "height=\"5\">[COUNT(Rows)] [SUM([Result.giri], 'Rows')]</text></band>");
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const QStringList texts = Texts(run.doc);
    // The footer reads the group's last row and the group's rows only.
    EXPECT_TRUE(texts.contains(QStringLiteral("KZ2: 20 221 1-20 11.05")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Mini: 5 56 1-5 11.20")));
    // 89 / 8 is 11.125, which shows as 11.13.
    EXPECT_TRUE(texts.contains(QStringLiteral("OK Junior: 8 89 1-8 11.13")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Mini 0"))); // a header's count starts again at 0
    // The first three drivers of a class have 11, 12 and 10 laps, so the third row shows 33.
    EXPECT_TRUE(texts.contains(QStringLiteral("3 33")));   // a running sum in the band itself
    // 20 + 5 + 8 rows and 221 + 56 + 89 laps: the summary runs over the whole report.
    EXPECT_EQ(texts.last(), QStringLiteral("33 366"));
}

// The golden report: groups with page breaks and totals, two columns, page numbers over every
// page, a picture from a file and one from a blob, a wrapping text, mini-HTML and a Code 128.
class Golden : public ::testing::Test {
protected:
    // Runs before each test of this class, so a test may export doc_ or look at results_ without
    // affecting the others. An error in the template or the data is thrown here and fails the test
    // before its body starts.
    void SetUp() override {
        results_ = db_.results();
        report_.load(DataPath(QStringLiteral("golden.kvr")));
        report_.addDataset(QStringLiteral("Result"), results_.get());
        // The variables must be set before prepare(), which evaluates the expressions that use
        // them.
        report_.setVariable(QStringLiteral("colonne"), 2);
        report_.setVariable(QStringLiteral("logo"), db_.logo());
        report_.setVariable(QStringLiteral("evento"), QStringLiteral("Gara di prova"));
        report_.setVariable(QStringLiteral("codice"), QStringLiteral("KVL-2026"));
        report_.setVariable(QStringLiteral("saltop1"), QStringLiteral("-1"));
        doc_.setName(QStringLiteral("Golden"));
        report_.prepare(doc_);
    }
    // Members are destroyed from the last to the first: the report goes before the dataset it
    // points to, and the dataset before the database whose connection it holds.
    ResultsDb db_;
    std::unique_ptr<SqlDataset> results_;
    Report report_;
    PreparedReport doc_;
    QTemporaryDir out_;
};

TEST_F(Golden, PreparedItems) {
    // Pages and warnings are checked before the listing, so a failure there is easier to read than
    // a long difference in the golden text.
    EXPECT_EQ(doc_.pageCount(), 3);
    EXPECT_TRUE(doc_.warnings().isEmpty()) << doc_.warnings().join(QLatin1Char('\n')).toStdString();
    ExpectGolden(Listing(doc_), QStringLiteral("golden_items.txt"));
    // Pictures: the logo file once, the one flag blob once, however often they show.
    EXPECT_EQ(doc_.picture(0).size(), QSize(32, 32));
    EXPECT_EQ(doc_.picture(1).size(), QSize(12, 8));
    EXPECT_FALSE(results_->isOpen()); // the engine closes what it opened
}

TEST_F(Golden, PdfTextFontsAndBarCode) {
    const QString pdf = out_.filePath(QStringLiteral("golden.pdf"));
    ExportPdf(doc_, pdf);
    ExpectGolden(
        Collapse(QString::fromUtf8(RunTool(QStringLiteral("pdftotext"),
                                           {QStringLiteral("-layout"), pdf, QStringLiteral("-")}))),
        QStringLiteral("golden_pdf.txt"));
    const QString fonts = QString::fromUtf8(RunTool(QStringLiteral("pdffonts"), {pdf}));
    // The first two lines of pdffonts are the column titles and a row of dashes.
    const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& l : lines) {
        EXPECT_TRUE(l.startsWith(QLatin1String("LiberationSans"))) << l.toStdString();
        // Split at blanks, a line reads name, "CID", "TrueType", encoding and then the "emb"
        // column, so field 4 says whether the font is embedded. A font type written as one word
        // would shift the fields.
        EXPECT_EQ(l.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(4), QStringLiteral("yes"))
            << l.toStdString();
    }
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    EXPECT_TRUE(info.contains(QLatin1String("Creator:         Korvalin")));
    EXPECT_TRUE(info.contains(QLatin1String("PDF version:     1.6")));
    // With -meta pdfinfo prints the XMP packet, which is separate from the document information
    // checked above, so the two are tested apart.
    const QString xmp =
        QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf}));
    EXPECT_TRUE(xmp.contains(
        QLatin1String("<dc:creator><rdf:Seq><rdf:li>Tarnwick</rdf:li></rdf:Seq></dc:creator>")));
    // Renders page 1 alone at 300 dpi, fine enough for the bar code reader. The page number is
    // added to the name given; with fewer than ten pages it has one digit, hence page-1.png below.
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf,
             out_.filePath(QStringLiteral("page"))});
    const QString code = QString::fromUtf8(
        RunTool(QStringLiteral("zbarimg"),
                {QStringLiteral("-q"), out_.filePath(QStringLiteral("page-1.png"))}));
    // zbarimg prints the kind of code before its contents, so this checks both that it is a Code
    // 128 and that it holds the variable codice.
    EXPECT_EQ(code.trimmed(), QStringLiteral("CODE-128:KVL-2026"));
}

TEST_F(Golden, HtmlCsvAndPng) {
    const QString html = out_.filePath(QStringLiteral("golden.html"));
    ExportHtml(doc_, html);
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(h.readAll());
    EXPECT_EQ(page.count(QLatin1String("<div class=\"page\"")), 3);
    EXPECT_TRUE(page.contains(QLatin1String(">14. Pilota KZ2 14</span>")));
    EXPECT_TRUE(page.contains(QLatin1String(">Pagina 3 / 3</span>")));
    // One image rule for the logo and one for the flag: the flag is embedded once although it
    // shows for many drivers.
    EXPECT_EQ(page.count(QLatin1String("background-image:url(data:image/png;base64,")), 2);
    // The mini-HTML colour clRed comes out as a CSS colour on its own span.
    EXPECT_TRUE(page.contains(QLatin1String("color:#ff0000\">rosso</span>")));

    const QString csv = out_.filePath(QStringLiteral("golden.csv"));
    ExportCsv(doc_, csv);
    QFile c(csv);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    // Records end with CR LF; the empty piece after the last one is skipped so that it does not
    // count as a row.
    const QStringList rows =
        QString::fromUtf8(c.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 33); // one line per data row
    EXPECT_EQ(rows[0], QStringLiteral("1. Pilota KZ2 1;1:00.123"));
    // Driver 5 is the first with a note: it becomes a third field, with its tags removed. The
    // first row has no note and ends after the time.
    EXPECT_EQ(rows[4], QStringLiteral("5. Pilota KZ2 5;1:00.615;bene rosso"));

    const QStringList pngs = ExportPng(doc_, out_.filePath(QStringLiteral("golden.png")), 100);
    // Asserted, because the lines below index the list; each page becomes a file with its number
    // added to the name.
    ASSERT_EQ(pngs.size(), 3);
    EXPECT_TRUE(pngs[2].endsWith(QLatin1String("golden_3.png")));
    const QImage first(pngs[0]);
    // The page is 148 by 210 mm, in tenths here. At 100 dots an inch 148000 / 254 gives 582 pixels
    // and 210000 / 254 gives 826, both rounded down.
    EXPECT_EQ(first.size(), QSize(1480 * 100 / 254, 2100 * 100 / 254));
    // The logo's red in its place (10 mm margin, 16 mm square).
    EXPECT_EQ(
        first.pixelColor(static_cast<int>(18 * 100 / 25.4), static_cast<int>(18 * 100 / 25.4)),
        QColor(200, 30, 30));
}

TEST(Report, ChainPreparesOneDocument) {
    ResultsDb db;
    auto results = db.results();
    // Both templates use this footer, so its numbers show whether the pages are counted over the
    // whole chain or for each report alone.
    const QByteArray footer = "<band type=\"page-footer\" height=\"5\"><text width=\"100\" "
                              "height=\"5\">[Page]/[TotalPages]</text></band>";
    Report first, second;
    first.loadFromData(
        Wrap(
            "<band type=\"title\" height=\"5\"><text width=\"100\" height=\"5\">primo</text></band>"
            "<band type=\"group-header\" condition=\"[Result.classe]\" page-break=\"1\"/>"
            "<band type=\"master\" dataset=\"Result\" height=\"1\"/>" +
            footer),
        QStringLiteral("a.kvr"));
    second.loadFromData(Wrap("<band type=\"title\" height=\"5\"><text width=\"100\" "
                             "height=\"5\">secondo</text></band>" +
                             footer),
                        QStringLiteral("b.kvr"));
    first.addDataset(QStringLiteral("Result"), results.get());
    PreparedReport doc;
    // Three pages from the first report and one from the second: the total of 4 already appears on
    // page 1, so it is known before the first page is finished.
    PrepareChain({&first, &second}, doc);
    ASSERT_EQ(doc.pageCount(), 4);
    EXPECT_EQ(Texts(doc), (QStringList{QStringLiteral("primo"), QStringLiteral("1/4"),
                                       QStringLiteral("2/4"), QStringLiteral("3/4"),
                                       QStringLiteral("secondo"), QStringLiteral("4/4")}));
    // prepare() without clearing appends, as the runner of several templates does.
    second.prepare(doc, false);
    EXPECT_EQ(doc.pageCount(), 5);
    EXPECT_EQ(Texts(doc).last(), QStringLiteral("5/5"));
}

TEST(Report, DetailReopenedForEachMasterRow) {
    ResultsDb db;
    auto results = std::make_unique<SqlDataset>(
        db.db(), QStringLiteral("SELECT * FROM r WHERE idNome <= 3 ORDER BY idNome"));
    // The :idNome parameter has no value yet; the hook below binds it before the query first runs.
    SqlDataset classifica(
        db.db(), QStringLiteral("SELECT * FROM class WHERE idNome = :idNome ORDER BY prog"));
    Report report;
    report.loadFromData(Wrap("<band type=\"master\" dataset=\"Result\" height=\"4\"><text "
                             "width=\"100\" height=\"4\">[Result.pilota]</text></band>"
                             "<band type=\"detail\" dataset=\"Classifica\" height=\"4\"><text "
                             "width=\"100\" height=\"4\">- [Classifica.descr]</text></band>"),
                        QStringLiteral("d.kvr"));
    report.addDataset(QStringLiteral("Result"), results.get());
    // The first flag says that the engine does not open this dataset, which is left to the hook;
    // the second says that it closes it at the end.
    report.addDataset(QStringLiteral("Classifica"), &classifica, false, true);
    QStringList hooks;
    // Called with the names of the master and the detail when the master stands on a new row, so
    // results->value() reads the driver whose details come next.
    report.setDetailHook([&](const QString& master, const QString& detail) {
        hooks.append(master + QLatin1Char('>') + detail);
        // bindValue() also clears the dataset's first-row mark, so a following first() runs the
        // query again with the new id even if open() finds the dataset already open.
        classifica.bindValue(QStringLiteral("idNome"),
                             results->value(results->fieldIndex(QStringLiteral("idNome"))));
        classifica.open();
    });
    PreparedReport doc;
    report.prepare(doc);
    // Drivers 1, 2 and 3 have one, two and three rows in the class table, so the details must
    // change with each master row and start from their first row again.
    EXPECT_EQ(Texts(doc),
              (QStringList{QStringLiteral("Pilota KZ2 1"), QStringLiteral("- gara 1 di 1"),
                           QStringLiteral("Pilota KZ2 2"), QStringLiteral("- gara 1 di 2"),
                           QStringLiteral("- gara 2 di 2"), QStringLiteral("Pilota KZ2 3"),
                           QStringLiteral("- gara 1 di 3"), QStringLiteral("- gara 2 di 3"),
                           QStringLiteral("- gara 3 di 3")}));
    // One call for each of the three master rows; the template does not use TotalPages, so there
    // is no counting pass to double them.
    EXPECT_EQ(hooks.size(), 3);
    EXPECT_EQ(hooks.first(), QStringLiteral("Result>Classifica"));
    EXPECT_FALSE(classifica.isOpen()); // closed after the report, as its flag says
}

TEST(Report, DatasetTheCallerMustOpen) {
    ResultsDb db;
    auto results = db.results();
    Report report;
    report.loadFromData(Wrap("<band type=\"master\" dataset=\"Result\" height=\"4\"/>"),
                        QStringLiteral("o.kvr"));
    // Neither opened nor closed by the engine: the caller keeps the dataset in hand for the whole
    // time.
    report.addDataset(QStringLiteral("Result"), results.get(), false, false);
    PreparedReport doc;
    try {
        // Reading a closed dataset must be an error, because it would otherwise look like an empty
        // one and give a report without rows.
        report.prepare(doc);
        ADD_FAILURE() << "a closed dataset was read";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("o.kvr line 4, band master1: dataset 'Result' is not open"));
    }
    results->open();
    // The same report and document are used again, so a prepare() that failed must not spoil the
    // next one.
    report.prepare(doc);
    EXPECT_TRUE(results->isOpen()); // not the engine's to close
}

// A text that is far too long and two pictures that cannot be shown must not stop the report; what
// the user can act on ends up in the warnings.
TEST(Report, BadValuesLoseNothing) {
    ResultsDb db;
    QTemporaryDir dir;
    // Named like a picture but holding plain text, so it is the contents that decide.
    const QString notPicture = dir.filePath(QStringLiteral("flag.png"));
    QFile f(notPicture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no picture");
    // Closed here so that the text is on disk before the report reads the file.
    f.close();
    // SQLite's printf repeats the character as often as the precision says, which makes a note of
    // ten million characters for driver 1 without building it here.
    db.exec(QStringLiteral("UPDATE r SET nota = printf('%.*c', 10000000, 'x') WHERE idNome = 1"));
    const Prepared run = Prepare(
        db,
        "<band type=\"master\" dataset=\"Result\" height=\"4\">"
        "<text name=\"Nota\" width=\"100\" height=\"4\" stretch=\"true\">[Result.nota]</text>"
        "<picture name=\"Flag\" width=\"5\" height=\"4\" source=\"[flag]\"/>"
        "<picture name=\"Missing\" width=\"5\" height=\"4\" source=\"'/no/such/file.png'\"/>"
        "</band>",
        [&](Report& r) { r.setVariable(QStringLiteral("flag"), notPicture); });
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    // The flag fails on all 33 rows but is reported once. The file that does not exist gives no
    // warning at all, and neither picture leaves an item on a page.
    EXPECT_EQ(
        run.doc.warnings(),
        (QStringList{
            QStringLiteral("t.kvr line 4, object Nota: text cut to 20000 characters"),
            QStringLiteral("t.kvr line 4, object Flag: '%1' is no picture").arg(notPicture)}));
    for (int p = 0; p < run.doc.pageCount(); ++p)
        for (const PreparedItem& i : run.doc.page(p).items)
            EXPECT_NE(i.kind, PreparedItem::Picture);
    // The long text fills its page and the report goes on.
    EXPECT_GE(run.doc.pageCount(), 2);
}

TEST(BarCode, SymbolWidths) {
    // Every Code 128 symbol is 11 modules and the stop 13; Code 39 characters are 12 modules plus
    // the gap, with three wide elements.
    const QByteArray c128 = EncodeBarCode(BarCodeKind::Code128, QStringLiteral("A1"));
    // The result holds one element per byte, bars and spaces in turn, each byte being a width in
    // modules. Their sum is the width of the whole symbol, here 57.
    int sum = 0;
    for (const char w : c128)
        sum += w;
    EXPECT_EQ(sum, 11 * 4 + 13); // start, two characters, check, stop
    const QByteArray c39 = EncodeBarCode(BarCodeKind::Code39, QStringLiteral("a1"));
    // With the start and stop characters there are four, each of nine elements, and three gaps
    // between them: 39 in all. The lower-case letter is accepted although Code 39 has capitals
    // only.
    EXPECT_EQ(c39.size(), 4 * 9 + 3);
    // Wide elements have width 3, three in each of the four characters.
    EXPECT_EQ(c39.count(char(3)), 12);
    // A letter outside the character set is refused, and so is an empty text.
    EXPECT_THROW(EncodeBarCode(BarCodeKind::Code128, QStringLiteral("è")), ReportError);
    EXPECT_THROW(EncodeBarCode(BarCodeKind::Code39, QString()), ReportError);
}

TEST(BarCode, ReadBackByAScanner) {
    ResultsDb db;
    for (const char* type : {"code39", "code128"}) {
        // The text uses capitals, digits, a blank and the signs "-", "$" and ".", which both kinds
        // of code can hold. It stands in quotes because source is an expression.
        const Prepared run =
            Prepare(db, QByteArray("<band type=\"summary\" height=\"20\"><barcode type=\"") + type +
                            "\" width=\"80\" height=\"15\" source=\"'KVL-39 $12.5'\"/></band>");
        ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("code.png"));
        // Rendered straight from the prepared page, without a PDF in between, so a failure here
        // points to the encoding or the drawing of the bars.
        ASSERT_TRUE(RenderPageImage(run.doc, 0, 300).save(png));
        const QString read =
            QString::fromUtf8(RunTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}))
                .trimmed();
        // type is a C string, so qstrcmp compares the contents, where == would compare addresses.
        EXPECT_EQ(read, QStringLiteral("%1:KVL-39 $12.5")
                            .arg(qstrcmp(type, "code39") == 0 ? QStringLiteral("CODE-39")
                                                              : QStringLiteral("CODE-128")));
    }
}

TEST(Export, FailureLeavesNoFile) {
    PreparedReport doc;
    // One empty page, so the exports fail because of the path or the extension and not for want of
    // a page.
    doc.addPage(PreparedPage{});
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
    EXPECT_THROW(ExportPdf(doc, missing), ReportError);
    EXPECT_THROW(ExportCsv(doc, dir.filePath(QStringLiteral("no/out.csv"))), ReportError);
    // The folder exists here, so it is the unknown extension that is refused, and the check below
    // shows that this happens without leaving an out.gif behind.
    EXPECT_THROW(ExportByExtension(doc, dir.filePath(QStringLiteral("out.gif"))), ReportError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Puts markup in a text and quotes and CSS signs in a font name, and checks that both come out as
// plain data of their element.
TEST(Export, HtmlKeepsDatabaseTextsInsideTheirElements) {
    PreparedReport doc;
    PreparedPage page;
    PreparedItem item;
    item.text = QStringLiteral("<script>x</script>");
    // The item refers to its style by what addStyle() returned, so the style must be added to the
    // same document as the page.
    item.style = doc.addStyle({QStringLiteral("Arial';background:url(x)"), 13});
    page.items.push_back(item);
    doc.addPage(page);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.html"));
    ExportHtml(doc, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray html = f.readAll();
    // Quotes, semicolon, colon and parentheses are dropped from the family name, so it cannot end
    // the quoted value and begin another CSS property.
    EXPECT_TRUE(html.contains("font-family:'Arialbackgroundurlx'"));
    // The text keeps its characters but as entities, so a browser shows the tag instead of running
    // it.
    EXPECT_TRUE(html.contains("&lt;script&gt;x&lt;/script&gt;"));
}
