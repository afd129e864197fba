/*
 * Drives the print core through its public calls and checks what reaches the fake output, the
 * message list and the error log. The tests cover the choice between preview and printer, the
 * selected heat, single and chained templates, the numbered error messages, the results check and
 * the installed template files. Small templates are written on the fly where the text of a page
 * matters. Messages and previews pile up in the fixture during a test, so a test either clears the
 * list or counts on from the earlier entries.
 */
#include "Manager/stampe/tests/StampeFixture.h"

#include "Manager/data/TDatiBatt.h"

#include <QDir>
#include <QFile>

using namespace kvlmanager;
using namespace kvlmanager::test;

namespace {

// A template of one title band per page text, `pages` pages long (a page break per group).
QString WriteTemplate(const QString& folder, const QString& name, const QString& text) {
    // An existing file of that name is overwritten, which the chain test uses to change one.kvr.
    // The text goes into the XML as it is, so it must not contain markup characters.
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
    // returns void.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvreport version=\"1\">\n"
                           "<band type=\"title\" height=\"10\"><text x=\"0\" y=\"0\" width=\"190\" "
                           "height=\"8\">%1</text></band>\n</kvreport>\n")
                .arg(text)
                .toUtf8());
    return path;
}

} // namespace

TEST_F(StampeTest, PrinterGuardAndPreview) {
    const QString heat = data->Heat(QStringLiteral("Prove"), {});
    data->Result(heat, data->Competitor(QStringLiteral("Neri")), Placed(1));
    PrintOptions o;
    // Without a printer name and without preview the print is refused quietly: it returns false,
    // with no output and no message.
    dataB->settings().reportPrinter.clear();
    EXPECT_FALSE(core->PrintLapHistory(heat, 0, false, o));
    EXPECT_TRUE(output.previews.empty());
    EXPECT_TRUE(output.prints.empty());
    EXPECT_TRUE(shown.isEmpty());

    // The printer name is still empty here, so this shows that a preview does not need one.
    o.preview = true;
    EXPECT_TRUE(core->PrintLapHistory(heat, 0, false, o));
    ASSERT_EQ(output.previews.size(), 1U);
    // The document name joins "Laps_" and the description of the heat.
    EXPECT_EQ(output.previews[0].name(), QStringLiteral("Laps_Prove"));

    o.preview = false;
    dataB->settings().reportPrinter = QStringLiteral("Ufficio");
    EXPECT_TRUE(core->PrintLapHistory(heat, 0, false, o));
    ASSERT_EQ(output.prints.size(), 1U);
    EXPECT_EQ(output.prints[0].printer, QStringLiteral("Ufficio"));

    // A printer that is not installed is an error, never another printer.
    output.installed = QStringList{QStringLiteral("Altro")};
    // The fake output accepts any printer while its list is empty. With only "Altro" in it, print
    // throws, and the core turns that into a false result and a message of kind 001.
    EXPECT_FALSE(core->PrintLapHistory(heat, 0, false, o));
    EXPECT_EQ(output.prints.size(), 1U);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("001: Error Printing RGiri.kvr:")))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QLatin1String("Ufficio")));
}

TEST_F(StampeTest, SelectingTheHeat) {
    TDatiBatt group;
    group.idGruppo = 3;
    core->CurrentHeat = QStringLiteral("{keep}");
    // A refused selection leaves CurrentHeat alone, so "{keep}" must survive it.
    EXPECT_FALSE(core->SelectHeat(&group, 0, true).selected);
    EXPECT_EQ(core->CurrentHeat, QStringLiteral("{keep}"));

    TDatiBatt heat;
    heat.idBatt = QStringLiteral("{h1}");
    // The heading is rich text, so the angle brackets of a description must come out as entities
    // instead of being read as a tag.
    heat.descriz = QStringLiteral("Finale <A>");
    heat.gruppo = QStringLiteral("Junior");
    heat.tpMerge = 0;
    EXPECT_FALSE(core->SelectHeat(&heat, 1, false).selected); // page not shown
    EXPECT_FALSE(core->SelectHeat(nullptr, 1, true).selected);

    // The options decide the colour: lime for a merged heat, yellow otherwise. The average action
    // is on for a heat ordered by average and for merge types 5 and 11, the sum action for merge
    // type 2. Type 12 is merged too, but enables neither.
    const struct {
        int tpMerge;
        kvl::HeatOptions options;
        const char* colour;
        bool average;
        bool sum;
    } cases[] = {
        {-1, 0, "clYellow", false, false},
        {0, kvl::hoOrderByAverage, "clYellow", true, false},
        {2, kvl::hoMergedHeat, "clLime", false, true},
        {5, kvl::hoMergedHeat, "clLime", true, false},
        {11, kvl::hoMergedHeat, "clLime", true, false},
        {12, kvl::hoMergedHeat, "clLime", false, false},
    };
    for (const auto& c : cases) {
        heat.tpMerge = c.tpMerge;
        heat.opzioni = c.options;
        const HeatSelection s = core->SelectHeat(&heat, 1, true);
        ASSERT_TRUE(s.selected);
        EXPECT_EQ(s.heading, QStringLiteral("<FONT color=\"%1\">Junior / Finale &lt;A&gt;</FONT>")
                                 .arg(QLatin1String(c.colour)));
        EXPECT_EQ(s.enabled.contains(QStringLiteral("ACT_giriMedia")), c.average) << c.tpMerge;
        EXPECT_EQ(s.enabled.contains(QStringLiteral("ACT_giriSomma")), c.sum) << c.tpMerge;
        EXPECT_TRUE(s.enabled.contains(QStringLiteral("ACT_pitSpeed")));
    }
    // An accepted selection stores the idBatt of the heat, replacing "{keep}".
    EXPECT_EQ(core->CurrentHeat, QStringLiteral("{h1}"));
}

TEST_F(StampeTest, RunnerTemplatesNamesAndErrors) {
    const QString folder = dataB->tempFolder;
    const QString one =
        WriteTemplate(folder, QStringLiteral("one.kvr"), QStringLiteral("Primo [evento]"));
    const QString two = WriteTemplate(folder, QStringLiteral("two.kvr"),
                                      QStringLiteral("Secondo [tipostampa] [Event.descriz]"));
    const QString missing = QDir(folder).filePath(QStringLiteral("missing.kvr"));
    dataB->settings().eventTitle = QStringLiteral("Trofeo");

    // The name is passed as tipoStampa while the second template asks for tipostampa; its page
    // must still show 7, so the lookup ignores case.
    const PrintVariableList vars{{QStringLiteral("tipoStampa"), QStringLiteral("7")}};
    // With an empty name the document is called "Korvalin", as checked below.
    ASSERT_TRUE(core->RunReport(&vars, one, QString(), true, false, QString()));
    ASSERT_EQ(output.previews.size(), 1U);
    EXPECT_EQ(output.previews[0].name(), QStringLiteral("Korvalin"));
    EXPECT_TRUE(Listing(output.previews[0]).contains(QLatin1String("Primo Trofeo")));

    // A missing user template is refused by name; nothing runs in its place.
    EXPECT_FALSE(core->RunReport(&vars, missing, QStringLiteral("X"), true, false, QString()));
    EXPECT_EQ(output.previews.size(), 1U);
    ASSERT_EQ(shown.size(), 1);
    // The message shows the full path with the separators of the platform, so the expected text is
    // converted the same way.
    EXPECT_EQ(shown[0],
              QDir::toNativeSeparators(missing) + QStringLiteral("\nPrint template not found!"));

    // A chain is one document; the missing template in it is named and left out. Both templates
    // read the heat, which stays open until the last one is laid out.
    shown.clear();
    // Same path as before: the first template is rewritten so that it reads the heat as well, and
    // the chain needs the heat for both pages.
    const QString chainOne = WriteTemplate(folder, QStringLiteral("one.kvr"),
                                           QStringLiteral("Primo [evento] [Event.descriz]"));
    // HeatData comes before the run, since the templates take Event.descriz from the dataset it
    // opens.
    core->HeatData(data->Heat(QStringLiteral("Gara 9"), {}));
    ASSERT_TRUE(core->RunReportChain({chainOne, missing, two}, &vars, QStringLiteral("Gara"), true,
                                     false, QString()));
    ASSERT_EQ(output.previews.size(), 2U);
    const kvl::report::PreparedReport& chain = output.previews[1];
    // One page for each of the two templates that exist; the missing one leaves no blank page.
    EXPECT_EQ(chain.pageCount(), 2);
    const QString listing = Listing(chain);
    EXPECT_TRUE(listing.contains(QLatin1String("Primo Trofeo Gara 9")));
    EXPECT_TRUE(listing.contains(QLatin1String("Secondo 7 Gara 9")));
    EXPECT_FALSE(dm->Dataset(QStringLiteral("Event")).isOpen()); // closed after the last
    EXPECT_EQ(shown.size(), 1);
    const QString pdf = QDir(folder).filePath(QStringLiteral("chain.pdf"));
    // The PDF is turned back into text on standard output ("-") to check that the pages follow the
    // order of the list.
    kvl::report::ExportPdf(chain, pdf);
    const QString text = QString::fromUtf8(
        kvl::report::test::RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    EXPECT_LT(text.indexOf(QLatin1String("Primo Trofeo")),
              text.indexOf(QLatin1String("Secondo 7")));
    // indexOf gives -1 for a text that is absent, and -1 would pass the comparison above, so the
    // first text must also be shown to be there.
    EXPECT_GE(text.indexOf(QLatin1String("Primo Trofeo")), 0);

    // Nothing runs when no template is left.
    shown.clear();
    // With nothing left to lay out, the chain returns false and the count of previews stays at 2.
    EXPECT_FALSE(core->RunReportChain({missing}, &vars, QString(), true, false, QString()));
    EXPECT_EQ(output.previews.size(), 2U);
    EXPECT_EQ(shown.size(), 1);

    // A template naming a dataset field that does not exist: kind 1, naming it.
    shown.clear();
    const QString bad =
        WriteTemplate(folder, QStringLiteral("bad.kvr"), QStringLiteral("[Event.nonsense]"));
    // The chain closed "Event" when it ended, so a heat is opened again. The error then comes from
    // the field name and not from a closed dataset.
    core->HeatData(data->Heat(QStringLiteral("H"), {}));
    // A null variable list is allowed; the run gets as far as the unknown field.
    EXPECT_FALSE(core->RunReport(nullptr, bad, QString(), true, false, QString()));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("001: Error Printing bad.kvr:")));
    EXPECT_TRUE(shown[0].contains(QLatin1String("nonsense")));

    // Designing hands the path to the output without laying anything out. A missing file is
    // reported as kind 002, with the file name only.
    EXPECT_TRUE(core->DesignReport(one));
    EXPECT_EQ(output.designed, QStringList{one});
    shown.clear();
    EXPECT_FALSE(core->DesignReport(missing));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("002: Error opening editor: missing.kvr")));
}

TEST_F(StampeTest, ErrorKindsAndTheirHeadings) {
    // A full path is set to show that messages and return value use the file name alone.
    core->CurrentTemplate = QStringLiteral("/data/RGara.kvr");
    const char* headings[] = {"Error Printing RGara.kvr:", "Error opening editor: RGara.kvr",
                              "Print Error: RGara.kvr", "Error: RGara.kvr"};
    for (int kind = 1; kind <= 4; ++kind) {
        // Kind 2 is passed with the show flag off: it must reach the log like the others, but not
        // the message list.
        EXPECT_EQ(core->ReportError(QStringLiteral("boom"), kind, kind != 2),
                  QStringLiteral("RGara.kvr"));
        ASSERT_FALSE(dataB->errorLog.isEmpty());
        // The kind is padded to three digits. For kind 1 the entry must contain ": 001: Error
        // Printing RGara.kvr:", a line break and "(boom)".
        EXPECT_TRUE(dataB->errorLog.last().contains(QStringLiteral(": %1: %2\n(boom)")
                                                        .arg(kind, 3, 10, QLatin1Char('0'))
                                                        .arg(QLatin1String(headings[kind - 1]))))
            << dataB->errorLog.last().toStdString();
    }
    EXPECT_EQ(shown.size(), 3); // kind 2 was not to be shown
}

TEST_F(StampeTest, ResultsCheckAsksTheTimingProgramFirst) {
    const int a = data->Competitor(QStringLiteral("Verdi"));
    const QString heat = data->Heat(QStringLiteral("Gara"), {a});
    data->Laps(heat, a, {0, 60, 61});
    // Counts the stored results of the heat. A query that fails gives -1, so it cannot pass for
    // "no results".
    const auto results = [&] {
        QSqlQuery q(dataB->database());
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM gara WHERE idBatt = ?"));
        q.addBindValue(heat);
        q.exec();
        return q.next() ? q.value(0).toInt() : -1;
    };
    // Confirmed: the timing program saved them, nothing is recalculated here.
    timingAnswer = 0;
    // The hook answers with timingAnswer, and 0 counts as confirmed. The heat is asked about, yet
    // no result row appears.
    core->ResultsCheck(heat);
    EXPECT_EQ(asked, QStringList{heat});
    EXPECT_EQ(results(), 0);
    // Not confirmed: recalculated here.
    timingAnswer = 1;
    core->ResultsCheck(heat);
    // One competitor in the heat, so the recalculation stores one row.
    EXPECT_EQ(results(), 1);
    // Results there and the heat not in use: nobody is asked.
    core->ResultsCheck(heat);
    // Two questions from the first two calls; the third added none.
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(StampeTest, DeletedHeatAndUnknownFieldAreBuildErrors) {
    PrintOptions o;
    o.preview = true;
    // No heat has this id, so the print fails while its data is prepared and reports kind 003.
    EXPECT_FALSE(core->PrintLapHistory(QStringLiteral("{gone}"), 0, false, o));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("003: Print Error: RGiri.kvr\n")));

    const QString heat = data->Heat(QStringLiteral("Gara"), {});
    o.fields = {{QStringLiteral("Nessuno"), false, QString(), false}};
    EXPECT_FALSE(core->PrintLapHistory(heat, 0, false, o));
    // The list was not cleared, so the second failure is entry 1.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith(QLatin1String("003: Print Error: RGiri.kvr\n")));
    EXPECT_TRUE(shown[1].contains(QLatin1String("Nessuno")));
    EXPECT_TRUE(output.previews.empty());
}

TEST_F(StampeTest, TemplatesInstalledAndEditsKept) {
    const QString path = core->TemplatePath(QStringLiteral("RGiri.kvr"));
    EXPECT_TRUE(QFile::exists(path)); // installed by the fixture into the empty data folder
    {
        // Opening for writing empties the file, and the inner block closes it before the templates
        // are installed again.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("edited");
    }
    // A second installation must leave existing files alone, or it would wipe out the edits a user
    // made to a template.
    StampeCore::InstallTemplates(dataB->dataFolder);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("edited"));

    // The missing standard template stops the print with its box.
    f.close();
    // The file is closed before this, since some systems refuse to remove an open file.
    QFile::remove(path);
    PrintOptions o;
    o.preview = true;
    EXPECT_FALSE(core->PrintLapHistory(data->Heat(QStringLiteral("G"), {}), 0, false, o));
    ASSERT_EQ(shown.size(), 1);
    // Only the end is compared, because the message begins with the folder of this test run.
    EXPECT_TRUE(shown[0].endsWith(QLatin1String("RGiri.kvr\nPrint template not found!")));
}

TEST_F(StampeTest, FieldCombosListTheCompetitorColumns) {
    const QStringList items = core->FillFieldCombos();
    EXPECT_TRUE(items.contains(caption(QStringLiteral("Citta"))));
    // The caption of a user field can be set, and it is listed in parentheses, so either the
    // default or the configured text is accepted.
    EXPECT_TRUE(items.contains(QStringLiteral("(User1)")) ||
                items.contains(QStringLiteral("(") + dataB->settings().userCaption1 + u')'));
}
