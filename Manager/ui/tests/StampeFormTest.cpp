// The prints page: its field trees, template pairs, kept settings, heat selection, the prints and
// designer calls it starts, the Event tab's grid and the logos.

#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/results/tests/ResultsTestKit.h"
#include "Manager/stampe/FieldSelection.h"
#include "Manager/stampe/KeptOutput.h"
#include "Manager/stampe/StampeCore.h"
#include "Manager/stampe/TDMstampa.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TFormStampe.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include "Common/db/Script.h"
#include "Common/db/SettingsTable.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace kvlmanager;

namespace {

// Takes the place of the real output for the page under test. A preview goes through KeptOutput,
// so its document stays readable in `kept`, and is counted; a designer call only leaves its path.
// Tests can so tell apart a print that went out, a print that stopped earlier and a template that
// was opened.
class RecordingOutput : public KeptOutput {
public:
    // The base version has to run too, because tests read `kept` after a print. The count is
    // raised once it returns.
    void preview(const kvl::report::PreparedReport& doc) override {
        KeptOutput::preview(doc);
        ++previews;
    }
    // The base version is not called, so the designer call ends here. Paths are kept in the order
    // of the calls, which lets a test compare the whole sequence at once.
    void design(const QString& path, const PreviewSource&) override { designed << path; }
    int previews = 0;
    QStringList designed;
};

// Gives each test its own database, prints core, main form and prints page, wired together by
// reference. The page works on the same `core`, `dm` and `output` that the tests inspect, so a
// click on the page can be checked from the other end. Competitors and heats come from `data`, and
// `ui` answers the dialogs.
class StampeForm : public ::testing::Test {
protected:
    // Goes from the bottom up, as each object takes references to the earlier ones: the database
    // first, then the report data, the core on top of both, then the window and its page. The page
    // is in the window before the prints page is shown.
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        // The folder hangs on KORVALIN_HOME, so the variable must be set by the time this runs;
        // unset, it gives an empty string and the path becomes /temp/ at the root. mkpath then
        // makes the folder, since tests write logos and templates straight into it.
        dataB->tempFolder = qEnvironmentVariable("KORVALIN_HOME") + QStringLiteral("/temp/");
        QDir().mkpath(dataB->tempFolder);
        StampeCore::InstallTemplates(dataB->dataFolder);
        data = std::make_unique<test::RaceData>(dataB->database());
        dm = std::make_unique<TDMstampa>(*dataB);
        core = std::make_unique<StampeCore>(*dataB, *dm, output);
        main = std::make_unique<TFormMain>(*dataB);
        page = makePage();
        main->show();
        main->ShowPage(TFormMain::pgStampe);
    }
    // Takes things down in the reverse order of SetUp, users before what they refer to. The
    // explicit resets matter for `ui` as well: it is declared after `main`, so plain member
    // destruction would remove the dialogs' owner while the window still existed.
    void TearDown() override {
        main.reset();
        core.reset();
        dm.reset();
        data.reset();
        dataB.reset();
    }
    // Puts a new page on the same database, core and report data into the main form. A second call
    // therefore works as a restart of the program: the widgets are new, and just what was stored
    // comes back. The dialogs go to the recorder, so no test waits for a user.
    TFormStampe* makePage() {
        auto* p = new TFormStampe(*dataB, *main, *core, *dm);
        p->SetDialogs(ui.dialogs());
        main->SetPage(TFormMain::pgStampe, p);
        main->SetPrintsPage(p);
        return p;
    }
    // The caption of the field list standing for a column of `nomi`.
    QString caption(const QString& column) {
        // Goes the reverse way of NomiColumn, which turns a caption into a column: each caption
        // offered is converted until one gives the wanted column. Tests so name columns and don't
        // depend on the wording of the captions.
        for (const QString& c : core->FillFieldCombos())
            if (NomiColumn(*dataB, c) == column)
                return c;
        // ADD_FAILURE marks the test as failed but lets it run on. The ASSERT macros can't be used
        // here, as they return nothing from a function that must return a QString.
        ADD_FAILURE() << "no caption for " << column.toStdString();
        return QString();
    }
    // Writes the category straight into the row whose id data->Competitor returned. The page isn't
    // told, so the call belongs before FormShow or FillValues. Both values are bound, so quotes in
    // them do no harm.
    void setCateg(int idNome, const QString& categ) {
        kvl::Exec(dataB->database(), QStringLiteral("UPDATE nomi SET categ = :c WHERE idx = :i"),
                  {{QStringLiteral("c"), categ}, {QStringLiteral("i"), idNome}});
    }
    // Searches the race tree level by level: the top nodes are queued first, and each node taken
    // from the front adds its children at the back. With two heats of the same `descriz` the one
    // nearer to the top wins. The result is null if nothing matches, so the tree must have been
    // loaded after the heat was inserted.
    QTreeWidgetItem* heatNode(const QString& descriz) {
        QList<QTreeWidgetItem*> todo;
        for (int i = 0; i < main->raceTree()->topLevelItemCount(); ++i)
            todo << main->raceTree()->topLevelItem(i);
        while (!todo.isEmpty()) {
            QTreeWidgetItem* item = todo.takeFirst();
            // A node may have no data, so the pointer is tested before it is used. The IsHeat test
            // keeps a group with the same text from being returned.
            const TDatiBatt* n = main->NodeData(item);
            if (n && n->IsHeat() && n->descriz == descriz)
                return item;
            for (int i = 0; i < item->childCount(); ++i)
                todo << item->child(i);
        }
        return nullptr;
    }
    // Returns the texts of a field's value nodes in tree order, so a comparison checks the sorting
    // as well as the content.
    QStringList values(const QTreeWidgetItem* field) {
        QStringList out;
        for (int i = 0; i < field->childCount(); ++i)
            out << field->child(i)->text(0);
        return out;
    }

    // Receives the messages of the data layer by address, so it stands before `dataB` and outlives
    // it. Tests check that it is empty and also print it when another check fails, as it often
    // holds the reason.
    QStringList shown;
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<test::RaceData> data;
    std::unique_ptr<TDMstampa> dm;
    // Held by value and declared before `core`, which keeps a reference to it.
    RecordingOutput output;
    std::unique_ptr<StampeCore> core;
    std::unique_ptr<TFormMain> main;
    // Handed to `main` and not deleted by the fixture. After a second makePage it points to the
    // new page.
    TFormStampe* page = nullptr;
    test::DialogRecorder ui;
};

} // namespace

// Follows the field tree through its whole life: adding, filling, choosing, printing and deleting.
// The surname with both kinds of quotes is there to show that a value reaches the query unharmed.
TEST_F(StampeForm, FieldTreesAddOnceChooseOneValueAndDelete) {
    const int a = data->Competitor(QStringLiteral("O'Neil \"Bull\""));
    const int b = data->Competitor(QStringLiteral("Bianchi"));
    data->Competitor(QStringLiteral("Verdi"));
    setCateg(a, QStringLiteral("Junior"));
    setCateg(b, QStringLiteral("Senior"));
    page->FormShow();
    QTreeWidget* tree = page->TRV_campiEvento;
    const QString categ = caption(QStringLiteral("categ"));
    const QString cognome = caption(QStringLiteral("cognome"));
    page->AddField(tree, categ);
    page->AddField(tree, cognome);
    page->AddField(tree, categ);
    // Three calls gave two nodes, because the second request for `categ` found the field already
    // there.
    ASSERT_EQ(tree->topLevelItemCount(), 2);

    // Values ascending, empty ones skipped, quotes as they stand.
    page->FillValues(tree, tree->topLevelItem(0));
    page->FillValues(tree, tree->topLevelItem(1));
    // Verdi has no category, so three competitors give just two values here, while the surname
    // field lists all three.
    EXPECT_EQ(values(tree->topLevelItem(0)), (QStringList{"Junior", "Senior"}));
    EXPECT_EQ(values(tree->topLevelItem(1)), (QStringList{"Bianchi", "O'Neil \"Bull\"", "Verdi"}));

    // Column 0 of a value node chooses the value; column 1 of a field node, ticked further down,
    // asks for a page break at that field. Surnames are sorted, so child 1 is O'Neil.
    tree->topLevelItem(1)->child(1)->setCheckState(0, Qt::Checked);
    tree->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
    // Junior was ticked just before. Ticking Senior in the same field has to take that tick away,
    // since a field filters on one value at most.
    tree->topLevelItem(0)->child(1)->setCheckState(0, Qt::Checked);
    tree->topLevelItem(1)->setCheckState(1, Qt::Checked);
    // Reads the tree itself and needs no page. The result follows the order of the fields, so s[0]
    // is the category with Senior and s[1] the surname with its page break.
    const FieldSelection s = TFormStampe::Selection(tree);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(s[0].value, "Senior");
    EXPECT_FALSE(s[0].pageBreak);
    EXPECT_EQ(s[1].value, "O'Neil \"Bull\""); // the other field keeps its value
    EXPECT_TRUE(s[1].pageBreak);
    EXPECT_EQ(page->Options().eventFields.size(), 2);

    // The value with quotes filters as a bound value: the best laps print builds without error.
    page->Box("CHB_prev")->setChecked(true);
    page->Action("ACT_giriMigliori")->trigger();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();

    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    // The current item is a value here, so Delete must leave both fields in place. The same key on
    // a field node removes it together with its values.
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(tree->topLevelItemCount(), 2); // a value node is not removed
    tree->setCurrentItem(tree->topLevelItem(0));
    QTest::keyClick(tree, Qt::Key_Delete);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), cognome);
    // Ctrl+Delete empties the tree without an item being selected first; one field was left at
    // this point.
    QTest::keyClick(tree, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(tree->topLevelItemCount(), 0);

    // The Results tree fills only with a heat.
    page->AddField(page->TRV_campi, categ);
    // No heat has been selected in this test, so the field stays in the Results tree but gets no
    // values. With a heat whose results are calculated, the same call does fill it.
    page->FillValues(page->TRV_campi, page->TRV_campi->topLevelItem(0));
    EXPECT_EQ(page->TRV_campi->topLevelItem(0)->childCount(), 0);
}

// Changes the page's inputs, builds a second page on the same database and compares. What comes
// back can only have come through the stored settings, as the two pages share no widgets.
TEST_F(StampeForm, TemplatePairsAndSettingsSurviveARestart) {
    QLineEdit* edit = page->FileEdit("EDI_fileIscri1");
    // Real key clicks are used, so the edit's own signals tick the box beside it, as they would
    // for a user.
    QTest::keyClicks(edit, "mine.kvr");
    // The comparison with qstrcmp is true for one name only, so the loop expects a tick there and
    // no tick at the three others: an edit touches only its own box.
    for (const char* name : {"EDI_file1", "EDI_fileIscri1", "EDI_fileIscri2", "EDI_fileEvento3"})
        EXPECT_EQ(page->UseBox(name)->isChecked(), qstrcmp(name, "EDI_fileIscri1") == 0) << name;
    // Emptying the name unticks the box again, as there is no user file left to use.
    edit->clear();
    EXPECT_FALSE(page->UseBox("EDI_fileIscri1")->isChecked());

    page->FileEdit("EDI_fileGriglia2")->setText("/tmp/grid.kvr");
    page->Box("CHB_opt")->setChecked(true);
    page->Box("CHB_prev")->setChecked(true);
    // The box ticked last wins: CHB_prev came second and cleared CHB_opt. The same state is
    // expected after the restart.
    EXPECT_FALSE(page->Box("CHB_opt")->isChecked()); // at most one of the two
    page->Box("CHB_inversa")->setChecked(true);
    page->Box("CHB_giri")->setChecked(true); // not kept
    // A filled name with an unticked box is the case that needs care. The box follows the text
    // when the name is edited, so restoring the name alone could tick it again; the stored state
    // of the box has to have the last word.
    page->UseBox("EDI_fileGriglia2")->setChecked(false);
    page->EDI_colonne->setValue(4);
    page->EDI_nFile->setValue(3);

    page = makePage(); // a new start of the program
    EXPECT_EQ(page->FileEdit("EDI_fileGriglia2")->text(), "/tmp/grid.kvr");
    EXPECT_FALSE(page->UseBox("EDI_fileGriglia2")->isChecked()); // restored as stored
    EXPECT_TRUE(page->Box("CHB_prev")->isChecked());
    EXPECT_FALSE(page->Box("CHB_opt")->isChecked());
    EXPECT_TRUE(page->Box("CHB_inversa")->isChecked());
    // Ticked before the restart but not among the stored settings, so the new page starts with it
    // clear.
    EXPECT_FALSE(page->Box("CHB_giri")->isChecked());
    EXPECT_EQ(page->EDI_colonne->value(), 4);
    EXPECT_EQ(page->EDI_nFile->value(), 3);
    // The same state as the prints receive it. The columns travel as text, "4", while the number
    // from EDI_nFile arrives as the integer gridPerRow, 3. The file name is passed on even though
    // its use flag is off.
    const PrintOptions o = page->Options();
    EXPECT_EQ(o.columns, "4");
    EXPECT_EQ(o.gridPerRow, 3);
    EXPECT_TRUE(o.gridReverse);
    EXPECT_TRUE(o.preview);
    EXPECT_EQ(o.gridPosFile, "/tmp/grid.kvr");
    EXPECT_FALSE(o.useGridPosFile);
}

// Walks through the selections a user makes in the race tree: none, a heat, a group, the heat
// again. It checks at each stop which prints are enabled and which heat the core holds.
TEST_F(StampeForm, TheTreeSelectionEnablesTheHeatPrints) {
    const int who = data->Competitor(QStringLiteral("Rossi"));
    setCateg(who, QStringLiteral("Junior"));
    // The group goes in before the tree is loaded, as the test later needs a top node that isn't a
    // heat.
    kvl::Exec(dataB->database(), "INSERT INTO gruppi (gruppo, ordine) VALUES ('Gruppo', 1)");
    const QString id = data->Heat(QStringLiteral("Finale"), {who});
    data->Laps(id, who, {60, 61});
    main->LoadRaceTree();
    page->FormShow();
    // Without a selected node the heat prints stay disabled even after FormShow.
    EXPECT_FALSE(page->Action("ACT_gara")->isEnabled());

    main->raceTree()->setCurrentItem(heatNode("Finale"));
    EXPECT_EQ(core->CurrentHeat, id);
    for (const char* name :
         {"ACT_gara", "ACT_giri", "ACT_partenza", "ACT_partenza2", "ACT_partenza3",
          "ACT_classifica", "ACT_lineaG", "ACT_lineaS", "ACT_pitSpeed"})
        EXPECT_TRUE(page->Action(name)->isEnabled()) << name;
    // This heat isn't a merged one, so the sum print stays off while the nine others are on. The
    // test of the mean and sum prints shows the opposite case.
    EXPECT_FALSE(page->Action("ACT_giriSomma")->isEnabled());
    EXPECT_TRUE(page->Heading().contains("Finale"));

    // No preview, no dialog, no report printer: nothing goes out, nothing is shown.
    page->Box("CHB_prev")->setChecked(false);
    page->Box("CHB_opt")->setChecked(false);
    page->Action("ACT_gara")->trigger();
    // With both boxes clear and no report printer set, the print has nowhere to go, so no document
    // may have been kept.
    EXPECT_FALSE(output.kept);
    page->Box("CHB_prev")->setChecked(true);
    page->Action("ACT_gara")->trigger();
    // One preview after two triggers: the first, without the preview box, must not have reached
    // the output.
    EXPECT_EQ(output.previews, 1) << shown.join(u'\n').toStdString();

    // A value of the Results tree belongs to its heat's results (the print
    // calculated them): the next selection clears it.
    page->AddField(page->TRV_campi, caption(QStringLiteral("categ")));
    page->FillValues(page->TRV_campi, page->TRV_campi->topLevelItem(0));
    EXPECT_EQ(values(page->TRV_campi->topLevelItem(0)), QStringList{"Junior"});

    // A group node: every heat print disabled, the heat kept.
    QTreeWidgetItem* groupNode = nullptr;
    // Looks for a top node that is no heat; one without data counts too. If there are several, the
    // last one is taken, and the ASSERT below stops the test if there is none.
    for (int i = 0; i < main->raceTree()->topLevelItemCount(); ++i)
        if (!main->NodeData(main->raceTree()->topLevelItem(i)) ||
            !main->NodeData(main->raceTree()->topLevelItem(i))->IsHeat())
            groupNode = main->raceTree()->topLevelItem(i);
    ASSERT_NE(groupNode, nullptr);
    main->raceTree()->setCurrentItem(groupNode);
    EXPECT_FALSE(page->Action("ACT_gara")->isEnabled());
    EXPECT_FALSE(page->Action("ACT_partenza")->isEnabled());
    // The actions are off but the core still holds the last heat, so selecting a group doesn't
    // lose it.
    EXPECT_EQ(core->CurrentHeat, id);

    main->raceTree()->setCurrentItem(heatNode("Finale"));
    EXPECT_EQ(page->TRV_campi->topLevelItemCount(), 1);
    // The field survives the way from heat to group and back, but its value Junior is gone,
    // although it is the same heat as before: the new selection clears the values without
    // comparing heats.
    EXPECT_EQ(page->TRV_campi->topLevelItem(0)->childCount(), 0);
}

// Sends each action to its print twice, first with a user file that doesn't exist and then with
// the standard template. The first pass proves which edit belongs to which action; the second
// proves that the print builds.
TEST_F(StampeForm, EveryActionReachesItsPrintWithThePagesFiles) {
    const int who = data->Competitor(QStringLiteral("Rossi"));
    const int other = data->Competitor(QStringLiteral("Bianchi"));
    const QString id = data->Heat(QStringLiteral("Finale"), {who, other});
    data->Laps(id, who, {60, 61});
    data->Laps(id, other, {62, 63});
    // A label printer is named because ACT_transp is among the actions, the one that is later left
    // out of the preview count.
    dataB->settings().etichPrinter = QStringLiteral("Etichette");
    main->LoadRaceTree();
    main->raceTree()->setCurrentItem(heatNode("Finale"));
    page->Box("CHB_prev")->setChecked(true);
    page->PGC_stampe->setCurrentIndex(TFormStampe::tabEvento);
    // One selected row satisfies both competitor prints: ACT_giriPilota takes one or more rows,
    // ACT_permane exactly one.
    page->DBG_nomi->selectRow(0);

    // Each user file names the action, and does not exist: the print names it and stops.
    const struct {
        // Pairs an action with the edit that holds its user file. ACT_lineaG and ACT_lineaS share
        // one edit, so the file is named after the action and not after the edit.
        const char* action;
        const char* edit;
    } cases[] = {
        {"ACT_gara", "EDI_file1"},
        {"ACT_giri", "EDI_file2"},
        {"ACT_classifica", "EDI_fileClass"},
        {"ACT_lineaG", "EDI_fileLineaG"},
        {"ACT_lineaS", "EDI_fileLineaG"},
        {"ACT_pitSpeed", "EDI_filePitSpeed"},
        {"ACT_partenza", "EDI_fileGriglia1"},
        {"ACT_partenza2", "EDI_fileGriglia2"},
        {"ACT_partenza3", "EDI_fileGriglia3"},
        {"ACT_iscritti", "EDI_fileIscri1"},
        {"ACT_transp", "EDI_fileIscri2"},
        {"ACT_giriMigliori", "EDI_fileEvento1"},
        {"ACT_giriPilota", "EDI_fileEvento2"},
        {"ACT_permane", "EDI_fileEvento3"},
    };
    // The core must have taken the page's file as CurrentTemplate, even though the print then
    // stops with one message. Messages are cleared in each round, so the count belongs to this
    // action alone.
    for (const auto& c : cases) {
        const QString file = dataB->tempFolder + QLatin1String(c.action) + ".kvr";
        page->FileEdit(c.edit)->setText(file);
        page->UseBox(c.edit)->setChecked(true);
        shown.clear();
        ASSERT_TRUE(page->Action(c.action)->isEnabled()) << c.action;
        page->Action(c.action)->trigger();
        EXPECT_EQ(core->CurrentTemplate, file) << c.action;
        EXPECT_EQ(shown.size(), 1) << c.action << shown.join(u'\n').toStdString();
        // Unticked again, so that no later case and no print of the second pass picks up a missing
        // file.
        page->UseBox(c.edit)->setChecked(false);
    }
    // With the standard templates every one of them goes to the preview.
    output.previews = 0;
    // ACT_transp is skipped, as its output isn't expected in the preview. Of the 14 cases 13
    // remain, each with one preview.
    for (const auto& c : cases)
        if (qstrcmp(c.action, "ACT_transp") != 0)
            page->Action(c.action)->trigger();
    EXPECT_EQ(output.previews, 13) << shown.join(u'\n').toStdString();
}

// Three kinds of heat, each with the print that suits it. Two have an action of their own; the
// team heat uses the ordinary classification action, which has to choose another template by
// itself.
TEST_F(StampeForm, TheMeanAndSumPrintsAndTheTeamClassification) {
    const int who = data->Competitor(QStringLiteral("Rossi"));
    const QString merged = data->Heat(QStringLiteral("Somma"), {who}, kvl::hoMergedHeat);
    // The helper sets the heat's order, and the kind of merge is added by this update. Both
    // updates run before LoadRaceTree, so the tree is built from the finished rows.
    kvl::Exec(dataB->database(), "UPDATE batt SET tpMerge = :t WHERE idBatt = :b",
              {{"t", kvl::mtSumBestLaps}, {"b", merged}});
    const QString average = data->Heat(QStringLiteral("Media"), {who}, kvl::hoOrderByAverage);
    const QString team = data->Heat(QStringLiteral("Team"), {who}, kvl::hoMergedHeat);
    kvl::Exec(dataB->database(), "UPDATE batt SET tpMerge = :t WHERE idBatt = :b",
              {{"t", kvl::mtTeamPoints}, {"b", team}});
    main->LoadRaceTree();
    page->Box("CHB_prev")->setChecked(true);
    const struct {
        const char* heat;
        const char* action;
        const char* templateName;
    } cases[] = {{"Somma", "ACT_giriSomma", "RGiriSomma.kvr"},
                 {"Media", "ACT_giriMedia", "RGiriMedia.kvr"},
                 {"Team", "ACT_classifica", "RClassificaTeam.kvr"}};
    for (const auto& c : cases) {
        main->raceTree()->setCurrentItem(heatNode(c.heat));
        ASSERT_TRUE(page->Action(c.action)->isEnabled()) << c.action;
        page->Action(c.action)->trigger();
        // CurrentTemplate holds a full path, so only its end is compared.
        EXPECT_TRUE(core->CurrentTemplate.endsWith(c.templateName)) << c.action;
    }
}

// Checks which template each design action hands to the designer: the standard one while the use
// box is clear, the user's file when it is ticked, and none when that file is missing.
TEST_F(StampeForm, DesignActionsOpenTheUserOrTheStandardTemplate) {
    QStringList order;
    for (QAction* a : page->customiseMenu()->actions())
        order << a->objectName();
    // The size is asserted first, as the next lines read the start and the end of the list.
    ASSERT_EQ(order.size(), 21);
    EXPECT_EQ(order.mid(0, 3), (QStringList{"ACT_logoH", "ACT_logoF", "ACT_garaEdit"}));
    EXPECT_EQ(order.last(), "ACT_edPermane");

    page->Action("ACT_garaEdit")->trigger();
    page->Action("ACT_edClassificaTeam")->trigger();
    page->Action("ACT_edBraccio")->trigger();
    const QString mine = dataB->tempFolder + "mine.kvr";
    // The copy makes `mine` a file that exists; without it ACT_garaEdit would end in a message,
    // like the missing file further down.
    QFile::copy(core->TemplatePath("RGara.kvr"), mine);
    page->FileEdit("EDI_file1")->setText(mine);
    page->UseBox("EDI_file1")->setChecked(true);
    page->Action("ACT_garaEdit")->trigger();
    page->FileEdit("EDI_fileEvento2")->setText(dataB->tempFolder + "missing.kvr");
    page->UseBox("EDI_fileEvento2")->setChecked(true);
    page->Action("ACT_edGiriPilota2")->trigger();
    // Five triggers, four paths. ACT_garaEdit stands in the list twice, first with the standard
    // RGara.kvr and, after the box was ticked, with the copy; the last trigger never reached the
    // designer.
    EXPECT_EQ(output.designed, (QStringList{core->TemplatePath("RGara.kvr"),
                                            core->TemplatePath("RClassificaTeam.kvr"),
                                            core->TemplatePath("RBraccio.kvr"), mine}));
    ASSERT_EQ(shown.size(), 1); // the missing user file, reported by the designer call
    EXPECT_TRUE(shown[0].contains("missing.kvr"));
}

// The grid follows two things, checked in turn: the selected rows decide which prints are enabled,
// and the last printed entry list decides which rows there are.
TEST_F(StampeForm, TheEventGridFollowsTheLastEntryListAndSelection) {
    const int a = data->Competitor(QStringLiteral("Rossi"));
    const int b = data->Competitor(QStringLiteral("Bianchi"));
    const int c = data->Competitor(QStringLiteral("Verdi"));
    setCateg(a, QStringLiteral("Junior"));
    setCateg(b, QStringLiteral("Senior"));
    setCateg(c, QStringLiteral("Junior"));
    page->FormShow();
    page->PGC_stampe->setCurrentIndex(TFormStampe::tabEvento);
    ASSERT_EQ(page->DBG_nomi->model()->rowCount(), 3);
    // Nothing is selected yet, so both competitor prints are off although the grid has three rows.
    EXPECT_FALSE(page->Action("ACT_giriPilota")->isEnabled());
    EXPECT_FALSE(page->Action("ACT_permane")->isEnabled());

    // Two rows: the laps of both, no stay; one row: the stay of that one.
    page->DBG_nomi->selectRow(0);
    // Select with Rows adds the third row to the first. A second selectRow would replace the
    // selection and leave one row.
    page->DBG_nomi->selectionModel()->select(page->DBG_nomi->model()->index(2, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
    EXPECT_TRUE(page->Action("ACT_giriPilota")->isEnabled());
    EXPECT_FALSE(page->Action("ACT_permane")->isEnabled());
    EXPECT_EQ(page->SelectedIds().size(), 2);
    page->DBG_nomi->selectRow(1);
    EXPECT_TRUE(page->Action("ACT_permane")->isEnabled());
    page->Box("CHB_prev")->setChecked(true);
    page->Action("ACT_permane")->trigger();
    ASSERT_TRUE(output.kept) << shown.join(u'\n').toStdString();
    EXPECT_EQ(page->SelectedIds(), QStringList{QString::number(a)}); // by surname: Rossi second

    // An entry list filtered to one category: the grid shows it once the tab is shown again.
    page->PGC_stampe->setCurrentIndex(TFormStampe::tabIscritti);
    page->AddField(page->TRV_campiIscritti, caption(QStringLiteral("categ")));
    page->FillValues(page->TRV_campiIscritti, page->TRV_campiIscritti->topLevelItem(0));
    // Values are ascending, so child 0 is Junior, the category of Rossi and Verdi. That gives the
    // two rows expected at the end.
    page->TRV_campiIscritti->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
    page->Action("ACT_iscritti")->trigger();
    // The print has already used the filter, but the grid isn't on screen and still has its three
    // rows. It is read again when its tab is opened.
    EXPECT_EQ(page->DBG_nomi->model()->rowCount(), 3);
    page->PGC_stampe->setCurrentIndex(TFormStampe::tabEvento);
    EXPECT_EQ(page->DBG_nomi->model()->rowCount(), 2);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

// Checks that the grid holds the complete list. A model that fetches its rows in steps would
// report fewer than 10000 right after the tab is opened.
TEST_F(StampeForm, TenThousandCompetitorsFillTheGrid) {
    QSqlDatabase db = dataB->database();
    // One transaction around the loop spares a commit for each of the 10000 inserts. `db` is a
    // handle to the same connection as the page's, and the commit comes before the tab is opened.
    db.transaction();
    for (int i = 0; i < 10000; ++i)
        kvl::Exec(db, "INSERT INTO nomi (cognome, numGara) VALUES (:c, :n)",
                  {{"c", QStringLiteral("P%1").arg(i)}, {"n", QString::number(i)}});
    db.commit();
    page->PGC_stampe->setCurrentIndex(TFormStampe::tabEvento);
    EXPECT_EQ(page->DBG_nomi->model()->rowCount(), 10000);
}

// A logo lives in three places that must agree: the settings in memory, the settings table and the
// value the reports read. The test sets, refuses, keeps and clears the header logo, then sets the
// footer's.
TEST_F(StampeForm, LogosAreSetStoredAndCleared) {
    const QString logo = dataB->tempFolder + "logo.png";
    QImage(8, 8, QImage::Format_RGB32).save(logo);
    // The recorder returns this path in place of a file dialog. An empty path later on stands for
    // Cancel.
    ui.chosenFile = logo;
    page->Action("ACT_logoH")->trigger();
    EXPECT_EQ(dataB->settings().headerLogo, logo);
    EXPECT_EQ(kvl::GetSetting(dataB->database(), "logoH"), logo);
    EXPECT_EQ(dm->GetValue("logoH").toString(), logo); // what the reports' header shows

    // Not a picture: refused, the logo stays.
    const QString text = dataB->tempFolder + "fake.png";
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is text, so the file can only be refused by trying to
    // read it as a picture.
    f.write("not a picture");
    f.close();
    ui.chosenFile = text;
    page->Action("ACT_logoH")->trigger();
    EXPECT_EQ(ui.errors.size(), 1);
    EXPECT_EQ(dataB->settings().headerLogo, logo);

    // Cancel and No keep it; Cancel and Yes clear it, stored too.
    ui.chosenFile.clear();
    // Cancel leads to a question whether to remove the logo. The first answer, No, must change
    // nothing; the second, Yes, clears both the setting in memory and the stored one.
    ui.answer = false;
    page->Action("ACT_logoH")->trigger();
    EXPECT_EQ(dataB->settings().headerLogo, logo);
    ui.answer = true;
    page->Action("ACT_logoH")->trigger();
    EXPECT_TRUE(dataB->settings().headerLogo.isEmpty());
    EXPECT_TRUE(kvl::GetSetting(dataB->database(), "logoH").isEmpty());
    EXPECT_EQ(ui.asked.last(), qtTrId("stampe.noLogoH"));

    const QString tif = dataB->tempFolder + "logo.tif";
    // Writing TIFF depends on an image plugin of Qt, so the save is asserted: without the plugin
    // the test stops here and not at a puzzling later check.
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(tif));
    ui.chosenFile = tif;
    page->Action("ACT_logoF")->trigger();
    EXPECT_EQ(dataB->settings().footerLogo, tif);
    EXPECT_EQ(dm->GetValue("logoF").toString(), tif);
    // The footer logo must not bring back the header logo cleared before.
    EXPECT_TRUE(dataB->settings().headerLogo.isEmpty());
}

// While another page is shown, the prints page must ignore the race tree: neither its actions nor
// the core's heat change. Showing the page then has to pick up the current node, as no new
// selection signal comes.
TEST_F(StampeForm, AHeatSelectedWhileThePageIsHiddenIsTakenWhenItShows) {
    const int who = data->Competitor(QStringLiteral("Rossi"));
    const QString id = data->Heat(QStringLiteral("Finale"), {who});
    main->LoadRaceTree();
    main->ShowPage(TFormMain::pgBatt);
    main->raceTree()->setCurrentItem(heatNode("Finale"));
    EXPECT_FALSE(page->Action("ACT_gara")->isEnabled());
    EXPECT_TRUE(core->CurrentHeat.isEmpty());
    main->ShowPage(TFormMain::pgStampe);
    EXPECT_TRUE(page->Action("ACT_gara")->isEnabled());
    EXPECT_EQ(core->CurrentHeat, id);
}
