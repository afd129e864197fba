/*
 * Tests the preview window, printing and the template editor by driving the real Qt widgets and
 * comparing what they show, print or save. The preview test uses a document built in memory, so
 * page texts and match positions are known in advance. The printing test prepares a stored
 * template, prints it to a PDF and reads the result back with external command-line tools. The
 * editor test works in a temporary directory, whose permissions it changes for a while to force a
 * failed save.
 */
#include "ReportFixture.h"

#include "Common/report/ui/ReportPreview.h"
#include "Common/report/ui/ReportPrinting.h"
#include "Common/report/ui/TemplateEditor.h"
#include "Common/report/ui/WidgetReportOutput.h"
#include "Common/testmain/WaitUntil.h"

#include <QApplication>
#include <QListWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QTimer>

#include <unistd.h>

using namespace kvl::report;
using namespace kvl::report::test;

namespace {

// A document of `pages` pages, each with its number and a name on it.
PreparedReport Pages(int pages) {
    // Every seventh page carries Rossi and the others Bianchi, so with zero-based indexes the
    // Rossi pages are 6, 13, 20 and so on. In a document of 5000 pages the last one is page 4998,
    // index 4997.
    PreparedReport doc;
    // One style is registered for the whole document, and the items refer to it by this index.
    const int style = doc.addStyle({QStringLiteral("Arial"), 13});
    for (int p = 1; p <= pages; ++p) {
        PreparedPage page;
        PreparedItem item;
        item.text = QStringLiteral("Pagina %1").arg(p);
        item.style = style;
        item.box = QRect(100, 100, 300, 40);
        // The page stores a copy, so the same item can be changed and pushed again below.
        page.items.push_back(item);
        item.text = p % 7 == 0 ? QStringLiteral("Rossi") : QStringLiteral("Bianchi");
        item.box = QRect(100, 200, 300, 40);
        page.items.push_back(item);
        doc.addPage(page);
    }
    return doc;
}

} // namespace

TEST(Preview, NavigationZoomAndFindDrawOnlyThePageShown) {
    ReportPreview preview(Pages(5000));
    preview.show();
    // Painting happens only when the event loop runs after show(), so the count has to be waited
    // for.
    ASSERT_TRUE(kvl::test::WaitUntil([&] { return preview.pagesDrawn() >= 1; }));
    EXPECT_EQ(preview.pagesDrawn(), 1); // a long document opens without drawing its pages

    preview.setCurrentPage(4999);
    EXPECT_EQ(preview.currentPage(), 4999);
    EXPECT_EQ(preview.findChild<QSpinBox*>(QStringLiteral("pageBox"))->value(), 5000);
    // Setting the box emits its change signal, which moves the preview: the box counts from 1 and
    // currentPage() from 0, hence 10 becomes 9.
    preview.findChild<QSpinBox*>(QStringLiteral("pageBox"))->setValue(10);
    EXPECT_EQ(preview.currentPage(), 9);
    // Out-of-range pages are clamped and not refused, so -3 lands on the first page.
    preview.setCurrentPage(-3);
    EXPECT_EQ(preview.currentPage(), 0);

    const double zoom = preview.zoom();
    preview.zoomIn();
    EXPECT_GT(preview.zoom(), zoom);
    preview.zoomOut();
    // Each step is a factor of 1.25, so one step in and two out end at the starting zoom divided
    // by 1.25.
    preview.zoomOut();
    EXPECT_LT(preview.zoom(), zoom);
    preview.setZoom(100);
    EXPECT_EQ(preview.zoom(), 8.0);

    // Find goes from match to match, wrapping at the end.
    ASSERT_TRUE(preview.findNext(QStringLiteral("rossi")));
    EXPECT_EQ(preview.currentPage(), 6);
    EXPECT_EQ(preview.foundBox(), QRect(100, 200, 300, 40));
    ASSERT_TRUE(preview.findNext(QStringLiteral("rossi")));
    EXPECT_EQ(preview.currentPage(), 13);
    // Index 4998 lies just past the last Rossi page, so the search runs through 4999, wraps to 0
    // and stops at 6.
    preview.setCurrentPage(4998);
    ASSERT_TRUE(preview.findNext(QStringLiteral("Rossi")));
    EXPECT_EQ(preview.currentPage(), 6);
    EXPECT_FALSE(preview.findNext(QStringLiteral("Verdi")));
}

TEST(Printing, ThroughQPrinterIntoPdf) {
    ResultsDb db;
    auto results = db.results();
    Report report;
    report.load(DataPath(QStringLiteral("golden.kvr")));
    // The report gets a raw pointer, so results has to stay alive until prepare() has run.
    report.addDataset(QStringLiteral("Result"), results.get());
    report.setResolver([](const QString&) { return QVariant(0); });
    PreparedReport doc;
    report.prepare(doc);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    PrintPages(doc, printer);
    // The dash makes pdftotext write to standard output, which is what the test then searches.
    const QString text = QString::fromUtf8(
        RunTool(QStringLiteral("pdftotext"), {printer.outputFileName(), QStringLiteral("-")}));
    EXPECT_TRUE(text.contains(QLatin1String("20. Pilota KZ2 20"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Pagina 1 / 3")));
    const QString info =
        QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {printer.outputFileName()}));
    // The test sets no paper size on the printer, so A5 can only show up here if PrintPages takes
    // it over from the document.
    EXPECT_TRUE(info.contains(QLatin1String("(A5)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("Pages:           3"))) << info.toStdString();
}

TEST(Printing, AnUnknownPrinterIsAnError) {
    try {
        PrintReport(Pages(1), QStringLiteral("Korvalin-no-such-printer"), false);
        // Reached only if PrintReport returns normally; a missing printer must throw and not fall
        // back to a different one.
        ADD_FAILURE() << "printed on another printer";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("the printer \"Korvalin-no-such-printer\" is not installed"));
    }
    WidgetReportOutput output;
    EXPECT_THROW(output.print(Pages(1), QStringLiteral("Korvalin-no-such-printer"), false),
                 ReportError);
    EXPECT_THROW(output.design(QStringLiteral("/no/such/RGara.kvr"), {}), ReportError);
}

TEST(TemplateEditor, CheckPreviewAndSave) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RGiri.kvr"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<kvreport version=\"1\">\n<band type=\"summary\" height=\"5\">\n"
            "<text width=\"50\" height=\"5\">[evento]</text></band>\n</kvreport>\n");
    f.close();
    QStringList previewed;
    // The callback stands in for the application's own preview: it loads the edited text under the
    // given name and supplies the one variable the template uses. It captures previewed by
    // reference, so that list is declared before the editor.
    TemplateEditor editor(path, [&](const QByteArray& text, const QString& name) {
        previewed.append(name);
        Report r;
        r.loadFromData(text, name);
        r.setVariable(QStringLiteral("evento"), QStringLiteral("Prova"));
        PreparedReport doc;
        r.prepare(doc);
        return doc;
    });
    EXPECT_TRUE(editor.check().isEmpty());
    EXPECT_TRUE(editor.preview());
    EXPECT_EQ(previewed, QStringList{QStringLiteral("RGiri.kvr")});

    // Dropping the closing bracket breaks the expression but leaves the XML well formed. The text
    // element is on the third line of the template, which is the line the message must name.
    editor.setText(editor.text().replace(QLatin1String("[evento]"), QLatin1String("[evento")));
    const QStringList errors = editor.check();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0],
              QStringLiteral("RGiri.kvr line 3: object text1: column 1: unclosed bracket"));
    EXPECT_EQ(editor.findChild<QListWidget*>(QStringLiteral("errorList"))->item(0)->text(),
              errors[0]);
    EXPECT_FALSE(editor.preview());

    // Saving does not depend on a clean check: the faulty text is written as it stands and the
    // editor counts as unmodified.
    ASSERT_TRUE(editor.save());
    EXPECT_FALSE(editor.isModified());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("[evento</text>"));
    // A file that cannot be replaced keeps its text and the editor says so.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    editor.setText(QStringLiteral("changed"));
    // Queued before save(), because a modal message box blocks that call while running its own
    // event loop. The timer fires inside that loop and closes the box, which lets save() return.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QMessageBox"))
                w->close();
    });
    const bool wrote = editor.save();
    // Write permission comes back before the results are checked, so that the temporary directory
    // can be removed whatever the outcome.
    ASSERT_TRUE(
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_FALSE(wrote);
        EXPECT_TRUE(editor.isModified());
    }
}
