// The main window's race tree and heat actions, offscreen, on a real database written with the
// results engine's race data, driven by mouse and key events; the forms of other parts faked.

#include "Manager/data/RaceTree.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/net/EventStatusWait.h"
#include "Manager/net/TDataNet.h"
#include "Manager/results/tests/ResultsTestKit.h"
#include "Manager/stampe/KeptOutput.h"
#include "Manager/stampe/TDMstampa.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TFormStampe.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include "Common/db/Script.h"
#include "Common/link/LinkServer.h"
#include "Common/link/tests/LinkTestPeer.h"
#include "Common/ui/MiniHtml.h"
#include "Common/util/TimeConv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMutex>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace kvlmanager;
using kvl::Exec;
using kvl::Value;
using kvl::test::WaitUntil;

// Exercises the main window's race tree and its heat actions with mouse and key events on a real
// database. Tests write groups and heats directly, call LoadRaceTree() so that the tree sees them,
// click nodes and trigger actions, then compare the tree, the tables and what the fakes noted. Two
// kinds of state matter throughout: the selected node, which most actions use, and the list of
// heats picked with Ctrl in click order, which merging and finals use; a rebuild clears the picks.
// The fixtures build on one another, adding full heats, heats without results and a relay on the
// local machine.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Notes each call as one line of text, so a test can compare names, arguments and order at once.
// `visible` is what the main window is told when it asks whether the editor is on screen.
struct FakeEditor : HeatEditor {
    bool visible = false;
    QStringList calls;
    // The id CopyHeat() returns. The main window then looks for that heat in the tree, so a test
    // must insert it first.
    QString copyId;
    bool Visible() const override { return visible; }
    void LoadHeat(const TDatiBatt& heat) override { calls << "load " + heat.descriz; }
    void FillMergeGrid(const QString& idBatt) override { calls << "grid " + idBatt; }
    QString CopyHeat(const QString& idBatt, const QString& newName) override {
        calls << "copy " + idBatt + " " + newName;
        return copyId;
    }
    void CopyGroup(int idGruppo, const QString& newName) override {
        calls << QStringLiteral("copyGroup %1 %2").arg(idGruppo).arg(newName);
    }
    void FillGroupCombo() override { calls << "groups"; }
};

// An empty `answer` is the same as Cancel; `shown` tells whether the dialog was asked for at all.
struct FakeMerge : MergeDialog {
    std::optional<MergeDefinition> answer;
    int shown = 0;
    std::optional<MergeDefinition> Execute() override {
        ++shown;
        return answer;
    }
};

// Notes its calls in the same way. A null heat means that no heat is selected and is noted with an
// empty name.
struct FakePrints : PrintsPage {
    QStringList calls;
    void SelectHeat(const TDatiBatt* heat) override {
        calls << "select " + (heat ? heat->descriz : QString());
    }
    void PrintResults(const QString& idBatt, int kind) override {
        calls << QStringLiteral("print %1 %2").arg(idBatt).arg(kind);
    }
};

// Keeps the names in the order received. An empty list after the action means that no heat reached
// the dialog.
struct FakeFinals : AutoFinalsDialog {
    QStringList got;
    void Execute(const QList<TDatiBatt>& heats) override {
        for (const TDatiBatt& h : heats)
            got << h.descriz;
    }
};

// Reduces a node's markup to the words the user reads and drops the blanks around them, so tests
// of order and grouping do not depend on fonts and colours.
QString plain(const QTreeWidgetItem* node) {
    return kvl::ui::ParseMiniHtml(node->text(0)).plainText().trimmed();
}

class RaceTree : public ::testing::Test {
protected:
    // The fakes and boxes are handed over before the window is shown. The page with the tree must
    // be in front and have a fixed size, because click() works with real positions in the
    // viewport.
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        data = std::make_unique<test::RaceData>(dataB->database());
        main = std::make_unique<TFormMain>(*dataB);
        main->SetDialogs(ui.dialogs());
        main->SetHeatEditor(&editor);
        main->SetMergeDialog(&merge);
        main->SetPrintsPage(&prints);
        main->SetAutoFinalsDialog(&finals);
        QObject::connect(main.get(), &TFormMain::raceTreeLoaded,
                         [this](const QString& id) { loads << id; });
        main->show();
        main->ShowPage(TFormMain::pgBatt);
        tree()->resize(340, 600);
    }
    // The reverse of SetUp(): the window first, then the race data that writes to the database,
    // then the database's owner. The fakes are members and outlive the window that points to them.
    void TearDown() override {
        main.reset();
        data.reset();
        dataB.reset();
    }

    QSqlDatabase db() { return dataB->database(); }
    QTreeWidget* tree() { return main->raceTree(); }
    // Returns the new group's id. It must be read on the same connection and before another
    // insert, since it is the last identity given out there.
    int group(const QString& name, int ordine) {
        Exec(db(), "INSERT INTO gruppi (gruppo, ordine) VALUES (:g, :o)",
             {{"g", name}, {"o", ordine}});
        return int(kvl::LastIdentity(db()));
    }
    // A heat of the race data with its tree columns set.
    QString heat(const QString& descriz, int idGruppo = 0,
                 const QString& orario = "2024-05-01T10:00:00.000", int tpMerge = 0) {
        // Without a group the id stays 0, the value for heats that belong to none. Heats created
        // with the default time are equal in time, so tests that depend on order pass their own.
        const QString id = data->Heat(descriz, {}, 0, 0, idGruppo);
        Exec(db(), "UPDATE batt SET orario = :o, tpMerge = :m WHERE idBatt = :id",
             {{"o", orario}, {"m", tpMerge}, {"id", id}});
        return id;
    }
    // SQL cannot bind a column name, so it goes into the text of the statement; the value is
    // bound. Pass only column names written in the test.
    void set(const QString& id, const QString& column, const QVariant& value) {
        Exec(db(), QStringLiteral("UPDATE batt SET %1 = :v WHERE idBatt = :id").arg(column),
             {{"v", value}, {"id", id}});
    }
    int count(const QString& sql) { return Value(db(), sql).toInt(); }
    QStringList topTexts() {
        QStringList out;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            out << plain(tree()->topLevelItem(i));
        return out;
    }
    QStringList childTexts(int top) {
        QStringList out;
        const QTreeWidgetItem* g = tree()->topLevelItem(top);
        for (int i = 0; i < g->childCount(); ++i)
            out << plain(g->child(i));
        return out;
    }
    // The tree has two levels: groups, or the node for loose heats, and heats below them. The
    // result runs from top to bottom, which markers() relies on.
    QList<QTreeWidgetItem*> heatNodes() {
        QList<QTreeWidgetItem*> out;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            for (int j = 0; j < tree()->topLevelItem(i)->childCount(); ++j)
                out << tree()->topLevelItem(i)->child(j);
        return out;
    }
    // The quiet question for tests that expect a heat to be absent; node() reports a failure in
    // that case.
    bool has(const QString& descriz) {
        for (QTreeWidgetItem* item : heatNodes())
            if (main->NodeData(item)->descriz == descriz)
                return true;
        return false;
    }
    // Returns null after reporting the failure. click() checks for that, while a test that uses
    // the node directly should assert first.
    QTreeWidgetItem* node(const QString& descriz) {
        for (QTreeWidgetItem* item : heatNodes())
            if (main->NodeData(item)->descriz == descriz)
                return item;
        ADD_FAILURE() << "no node " << descriz.toStdString();
        return nullptr;
    }
    // The failed assertion leaves only this helper, not the calling test. Scrolling comes first
    // because a mouse event needs a point inside the viewport; it also opens a closed group, as an
    // item within one has no rectangle.
    void click(QTreeWidgetItem* item, Qt::KeyboardModifiers m = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_NE(item, nullptr);
        tree()->scrollToItem(item);
        const QPoint at = tree()->visualItemRect(item).center();
        QTest::mouseClick(tree()->viewport(), button, m, at);
    }
    // The number drawn at each heat, listed in tree order and not in click order. It counts from
    // 0, and -1 stands for no marker.
    QList<int> markers() {
        QList<int> out;
        for (QTreeWidgetItem* item : heatNodes())
            out << item->data(0, Qt::UserRole + 2).toInt();
        return out;
    }
    // The picked heats in click order, turned from ids into names.
    QStringList picked() {
        QStringList out;
        for (const QString& id : main->selectedHeats().list())
            out << Value(db(), "SELECT descriz FROM batt WHERE idBatt = :id", {{"id", id}})
                       .toString();
        return out;
    }

    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<test::RaceData> data;
    std::unique_ptr<TFormMain> main;
    test::DialogRecorder ui;
    FakeEditor editor;
    FakeMerge merge;
    FakePrints prints;
    FakeFinals finals;
    // `loads` gets one entry per rebuild: the id of the heat that was to be selected, or an empty
    // text if there was none.
    QStringList shown, loads;
};

// "Late" is created first but has order 2, so the groups cannot simply follow their ids. Heats
// with no group and heats whose group is gone share the node "---" at the top.
TEST_F(RaceTree, GroupsInTheirOrderAndHeatsByTimeThenCombinedByName) {
    const int late = group("Late", 2);
    const int first = group("First", 1);
    const int twin = group("Twin", 1); // the schema's equal orders must not interleave
    heat("Loose", 0);
    heat("Orphan", 99); // its group is gone
    heat("Second", first, "2024-05-01T11:00:00.000");
    // Combined heats come after the ordinary ones and are sorted by name without regard to case.
    // This one and "Alpha" have the earliest times of the group, 08:00 and 07:00, and still end up
    // below 09:00 and 11:00.
    heat("zeta", first, "2024-05-01T08:00:00.000", 2);
    heat("Opening", first, "2024-05-01T09:00:00.000");
    heat("Alpha", first, "2024-05-01T07:00:00.000", 1);
    heat("Twin heat", twin, "2024-05-01T07:00:00.000");
    heat("Last heat", late);
    // Inserted after a heat of another group, so the twin's heats are not neighbours in the table
    // and have to be gathered by group.
    heat("Twin later", twin, "2024-05-01T08:00:00.000");
    main->LoadRaceTree();
    EXPECT_EQ(topTexts(), (QStringList{"---", "First", "Twin", "Late"}));
    EXPECT_EQ(childTexts(0), (QStringList{"Loose", "Orphan"}));
    EXPECT_EQ(childTexts(1), (QStringList{"Opening", "Second", "Alpha", "zeta"}));
    EXPECT_EQ(childTexts(2), (QStringList{"Twin heat", "Twin later"}));
    EXPECT_EQ(main->NodeData(tree()->topLevelItem(0))->idGruppo, 0);
    EXPECT_EQ(main->NodeData(tree()->topLevelItem(1))->idGruppo, first);
    ASSERT_NE(node("zeta"), nullptr);
    EXPECT_TRUE(main->NodeData(node("zeta"))->IsCombined());

    // Every heat in a group: no node for the heats without one; an empty table: no node at all.
    Exec(db(), "DELETE FROM batt WHERE idGruppo IN (0, 99)");
    main->LoadRaceTree();
    EXPECT_EQ(topTexts(), (QStringList{"First", "Twin", "Late"}));
    Exec(db(), "DELETE FROM batt");
    main->LoadRaceTree();
    EXPECT_EQ(main->RaceTreeNodeCount(), 0);
}

TEST_F(RaceTree, NodeTexts) {
    // One row per form of the text: time and laps together, each alone, a full day, a heat without
    // a name, a combined heat, a team heat and a name with markup characters. The length is given
    // in minutes for reading.
    struct Case {
        QString descriz;
        int laps;
        double minutes;
        QString note;
        int tpMerge;
        kvl::HeatOptions options;
        QString text;
    };
    const QString none;
    for (const Case& c : {
             Case{"Final", 10, 30, none, 0, 0,
                  " <FONT face=\"Nina\" size=\"9\">Final</FONT> (time 00:30 + 10 laps) "},
             Case{"Final", 10, 0, none, 0, 0,
                  " <FONT face=\"Nina\" size=\"9\">Final</FONT> (laps: 10) "},
             Case{"Final", 0, 30, none, 0, 0,
                  " <FONT face=\"Nina\" size=\"9\">Final</FONT> (time 00:30) "},
             Case{"Endurance", 0, 1440, none, 0, 0,
                  " <FONT face=\"Nina\" size=\"9\">Endurance</FONT> (time 24:00) "},
             Case{"", 0, 0, "wet", 0, 0, "Race:  !!"},
             Case{"Cup", 0, 0, none, 2, 0,
                  "<FONT color=\"clLime\" face=\"Nina\" size=\"9\">Cup</FONT>  "},
             Case{"Team", 0, 0, none, -1, kvl::hoTeamRace,
                  "<FONT color=\"clGreen\" size=\"10\"><B>e </B></FONT> <FONT face=\"Nina\" "
                  "size=\"9\">Team</FONT>  "},
             Case{"A<B & C", 0, 0, none, 0, 0,
                  " <FONT face=\"Nina\" size=\"9\">A&lt;B &amp; C</FONT>  "},
         }) {
        TDatiBatt h;
        h.descriz = c.descriz;
        h.gDurata = c.laps;
        // The heat holds its length as a fraction of a day: 30 minutes are 30 / 1440, about
        // 0.0208, shown as 00:30. 1440 minutes are exactly 1 and must read 24:00, not 00:00.
        h.tDurata = c.minutes / 1440.0;
        h.note = c.note;
        h.tpMerge = c.tpMerge;
        h.opzioni = c.options;
        EXPECT_EQ(SetHeatNodeText(h), c.text) << c.descriz.toStdString();
    }
    // Group names are escaped as well, so a name that looks like a tag is shown and not applied.
    EXPECT_EQ(GroupNodeText("<i>"), "<FONT color=\"#88E0EE\"><B>&lt;i&gt;</B></FONT>");

    // In the tree: a long name with markup characters is shown as its text.
    const QString longName = QStringLiteral("<B>") + QString(97, QChar('x'));
    // The name has 3 + 97 = 100 characters and starts like a tag. The note set next adds the two
    // exclamation marks expected at the end.
    const QString id = heat(longName, group("G & <H>", 1));
    set(id, "note", "check tyres");
    main->LoadRaceTree();
    EXPECT_EQ(plain(tree()->topLevelItem(0)), "G & <H>");
    EXPECT_EQ(plain(node(longName)), longName + "  !!");
}

TEST_F(RaceTree, ExpansionReselectionAndF5) {
    const int a = group("A", 1);
    heat("a1", a);
    const QString a2 = heat("a2", a);
    main->LoadRaceTree();
    // One top node is always expanded.
    EXPECT_TRUE(tree()->topLevelItem(0)->isExpanded());

    const int b = group("B", 2);
    heat("b1", b);
    heat("c1", group("C", 3));
    // "A" was open and stays so; the groups that are new to the tree arrive closed.
    main->LoadRaceTree();
    EXPECT_EQ(topTexts(), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(tree()->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(tree()->topLevelItem(1)->isExpanded());
    // Reverses the state of both groups, so the next rebuild can only match by remembering it, not
    // by falling back on its usual state.
    tree()->topLevelItem(1)->setExpanded(true);
    tree()->topLevelItem(0)->setExpanded(false);

    editor.calls.clear();
    main->LoadRaceTree();
    EXPECT_FALSE(tree()->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree()->topLevelItem(1)->isExpanded());
    EXPECT_FALSE(tree()->topLevelItem(2)->isExpanded());
    // The heat to select is shown, its group opened.
    main->LoadRaceTree(a2);
    EXPECT_TRUE(tree()->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree()->topLevelItem(1)->isExpanded());
    EXPECT_FALSE(tree()->topLevelItem(2)->isExpanded());
    ASSERT_NE(main->SelectedNode(), nullptr);
    EXPECT_EQ(main->SelectedNode()->idBatt, a2);
    // Exactly one load: the rebuild without a heat to select left the editor alone, and the one
    // that selected a2 filled it.
    EXPECT_EQ(editor.calls, QStringList{"load a2"});

    loads.clear();
    tree()->setFocus();
    // F5 rebuilds without a heat to select, so the reported id is empty and the selection is
    // dropped.
    QTest::keyClick(tree(), Qt::Key_F5);
    EXPECT_EQ(loads, QStringList{""});
    EXPECT_EQ(main->SelectedNode(), nullptr);
}

TEST_F(RaceTree, CtrlClickOrderMarkersAndRenumbering) {
    const int g = group("G", 1);
    // The digit of the name becomes the minute, 10:01 to 10:04, so the tree lists h1 to h4 in this
    // order whatever is clicked.
    for (const char* name : {"h1", "h2", "h3", "h4"})
        heat(name, g, QStringLiteral("2024-05-01T10:0%1:00.000").arg(name[1]));
    main->LoadRaceTree();
    click(node("h3"));
    EXPECT_EQ(picked(), QStringList{"h3"});
    EXPECT_EQ(markers(), (QList<int>{-1, -1, -1, -1})); // one heat: no marker
    click(node("h1"), Qt::ControlModifier);
    click(node("h4"), Qt::ControlModifier);
    EXPECT_EQ(picked(), (QStringList{"h3", "h1", "h4"}));
    // Picked as h3, h1, h4, they get 0, 1 and 2. Read in tree order h1, h2, h3, h4 this is 1,
    // none, 0, 2.
    EXPECT_EQ(markers(), (QList<int>{1, -1, 0, 2}));

    // A group node changes nothing; picking a heat again drops it and renumbers the others.
    click(tree()->topLevelItem(0), Qt::ControlModifier);
    EXPECT_EQ(picked(), (QStringList{"h3", "h1", "h4"}));
    click(node("h1"), Qt::ControlModifier);
    EXPECT_EQ(picked(), (QStringList{"h3", "h4"}));
    // With h1 gone, h4 moves up from 2 to 1; h3 keeps 0.
    EXPECT_EQ(markers(), (QList<int>{-1, -1, 0, 1}));

    // A plain click starts again; a rebuild forgets the picks.
    click(node("h2"));
    EXPECT_EQ(picked(), QStringList{"h2"});
    main->LoadRaceTree();
    EXPECT_TRUE(main->selectedHeats().isEmpty());
    // The merge works on the picks, which the rebuild has just cleared, so it ends with a message.
    main->ACT_merge->trigger();
    EXPECT_EQ(ui.errors, QStringList{"No heat selected!"});
}

TEST_F(RaceTree, ActionsFollowTheSelectedNode) {
    const int g = group("Stage", 1);
    const QString noted = heat("Noted", g);
    set(noted, "note", "Wet track");
    const QString summary = heat("Result", g);
    set(summary, "tipoG", kvl::htStageRace);
    main->LoadRaceTree();
    // The lists of true and false below follow this order: duplicate, delete, print, view, result,
    // finals.
    QAction* const actions[] = {main->ACT_duplica,  main->ACT_delBatt,   main->ACT_stampaGara,
                                main->ACT_vediGara, main->ACT_risultato, main->ACT_autoFin};
    const auto enabled = [&] {
        QList<bool> out;
        for (QAction* a : actions)
            out << a->isEnabled();
        return out;
    };
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false, false, false}));
    click(tree()->topLevelItem(0));
    // A group can be duplicated and can open the finals; the other four need a heat.
    EXPECT_EQ(enabled(), (QList<bool>{true, false, false, false, false, true}));
    click(node("Noted"));
    EXPECT_EQ(enabled(), (QList<bool>{true, true, true, false, false, true}));
    EXPECT_EQ(main->NoteText(), "Wet track");
    EXPECT_EQ(prints.calls.last(), "select Noted");
    editor.visible = true;
    click(node("Result"));
    // The last two actions come on here, but two conditions changed together: this is a stage
    // heat, and the editor is visible now. The test does not tell which of them enabled which
    // action.
    EXPECT_EQ(enabled(), (QList<bool>{true, true, true, true, true, true}));
    EXPECT_EQ(main->NoteText(), "");
    EXPECT_EQ(prints.calls.last(), "select Result");

    // Page 8 takes the selected heat; after a rebuild that selects nothing the page stays.
    QString viewed;
    // Takes the place of the race view and keeps the id it is given.
    main->SetRaceViewHook([&](const QString& id) { viewed = id; });
    main->ACT_vediGara->trigger();
    EXPECT_EQ(main->CurrentPage(), TFormMain::pgGara);
    EXPECT_EQ(viewed, summary);
    main->ShowPage(TFormMain::pgBatt);
    main->LoadRaceTree();
    viewed.clear();
    main->ShowPage(TFormMain::pgGara);
    EXPECT_EQ(main->CurrentPage(), TFormMain::pgBatt);
    EXPECT_TRUE(viewed.isEmpty());

    // Double click loads the heat into the editor; the editor's new heat clears the selection.
    editor.calls.clear();
    const QPoint at = tree()->visualItemRect(node("Noted")).center();
    // The press selects the node and the double click loads it. One entry in the list shows that
    // the press did not load the heat as well.
    QTest::mousePress(tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(editor.calls, QStringList{"load Noted"});
    main->ClearRaceTreeSelection();
    EXPECT_FALSE(main->ACT_delBatt->isEnabled());

    // Actions wait for their forms.
    EXPECT_FALSE(main->ACT_esportaBatt->isEnabled());
    EXPECT_FALSE(main->ACT_importaBatt->isEnabled());
    EXPECT_FALSE(main->ACT_autoBat->isEnabled());
    // Taking the dialog away must switch the action off, and giving it back must switch it on
    // again, without a new selection.
    main->SetMergeDialog(nullptr);
    EXPECT_FALSE(main->ACT_merge->isEnabled());
    main->SetMergeDialog(&merge);
    EXPECT_TRUE(main->ACT_merge->isEnabled());
    int exported = 0;
    // Qt ignores trigger() on a disabled action, so a count of 1 shows both that the action was
    // enabled and that it calls the function passed here.
    main->InstallHeatListActions([&] { ++exported; }, [] {});
    main->ACT_esportaBatt->trigger();
    EXPECT_EQ(exported, 1);
}

TEST_F(RaceTree, RightClickSelectsAndOpensTheMenuInItsOrder) {
    const int g = group("G", 1);
    heat("one", g);
    heat("two", g, "2024-05-01T11:00:00.000");
    main->LoadRaceTree();
    // Another heat is selected first, so the right click has to move the selection and not merely
    // keep it.
    click(node("one"));
    click(node("two"), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(main->SelectedNode()->descriz, "two");
    EXPECT_EQ(tree()->selectedItems().size(), 1);
    QMenu* menu = main->popupMenu();
    // The menu need not be open when the click returns, so events run until it is visible.
    ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }));
    QStringList order;
    // Compares object names rather than captions, so a change of wording does not break the test.
    for (const QAction* a : menu->actions())
        order << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(order,
              (QStringList{"ACT_merge", "ACT_risultato", "ACT_duplica", "-", "ACT_vediGara",
                           "ACT_delBatt", "-", "ACT_stampaGara", "-", "ACT_gruppi", "ACT_autoFin",
                           "ACT_autoBat", "ACT_esportaBatt", "ACT_importaBatt"}));
    // An open popup would catch the mouse and key events that follow.
    menu->hide();
}

// --- actions ---

class HeatActions : public RaceTree {
protected:
    // Counts of the nine tables a deletion touches.
    QList<int> nine() {
        // Always in the same order, so the position of a difference names the table. A list taken
        // before a heat is created and equal after its deletion means that its rows are gone and
        // that those of other heats were left.
        QList<int> out;
        for (const char* t : {"interm", "veloci", "batt", "linkBatt", "linkPosto", "posto", "giri",
                              "gara", "linkMerge"})
            out << count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t)));
        return out;
    }
    // A heat with everything that hangs on it: entries, laps with sectors and speeds, a result,
    // station passings.
    QString fullHeat(const QString& name, int laps) {
        const int driver = data->Competitor(name + " driver");
        const QString id = data->Heat(name, {driver});
        // `laps` is one more than the number of lap times: 3 gives two laps of 60 seconds.
        data->Laps(id, driver, QList<double>(laps - 1, 60.0));
        // Sectors, and the speeds below, refer to laps by their id and are selected from `giri`,
        // so the laps must be there first. Otherwise nothing is inserted and the deletion tests
        // would check empty tables.
        Exec(db(),
             "INSERT INTO interm (idGiro, tipo, tempo) SELECT idx, 1, 0.001 FROM giri WHERE idBatt "
             "= :b",
             {{"b", id}});
        Exec(db(),
             "INSERT INTO veloci (idGiro, tipo, vel) SELECT idx, 1, 99 FROM giri WHERE idBatt = :b",
             {{"b", id}});
        Exec(db(), "INSERT INTO posto (idBatt, idNome, settore) VALUES (:b, :n, 1)",
             {{"b", id}, {"n", driver}});
        // Hangs on the row just written to `posto`, for the same reason.
        Exec(db(),
             "INSERT INTO linkPosto (idPosto, idGiro) SELECT idx, '{G}' FROM posto WHERE idBatt = "
             ":b",
             {{"b", id}});
        test::Standing s;
        s.posiz = 1;
        data->Result(id, driver, s);
        return id;
    }
    // The rebuild is needed because the heat was written straight to the database. It also clears
    // earlier picks, so exactly this heat is selected.
    void select(const QString& descriz) {
        main->LoadRaceTree();
        click(node(descriz));
    }
};

TEST_F(HeatActions, DeleteAsksAboutLapsOnlyFromThreeRowsWithNoTheDefault) {
    // The limit from both sides: 2 asks only for the deletion, 3 also asks about the laps.
    for (const auto& [laps, questions] : {std::pair{2, 1}, {3, 2}}) {
        const QString keep = fullHeat("keep", 2);
        // Taken between the two heats, so it contains "keep" but not "gone".
        const QList<int> before = nine();
        const QString id = fullHeat("gone", laps);
        select("gone");
        ui.asked.clear();
        ui.askedDefaultNo.clear();
        main->ACT_delBatt->trigger();
        EXPECT_EQ(ui.asked.size(), questions) << laps;
        EXPECT_EQ(ui.asked[0], "gone\rConfirm the heatevent deletion?");
        // The lap question is recorded in both lists. The difference of one is the first question,
        // which does not have No as its default.
        EXPECT_EQ(ui.askedDefaultNo.size(), questions - 1);
        EXPECT_EQ(nine(), before) << laps;
        EXPECT_FALSE(has("gone"));
        EXPECT_TRUE(has("keep"));
        // Removes the heat so that the names are unique in the next round. The laps of "keep" stay
        // in their tables, which does no harm because `before` is counted afresh each time.
        Exec(db(), "DELETE FROM batt");
    }
}

TEST_F(HeatActions, NoToTheLapQuestionKeepsTheHeat) {
    fullHeat("laps", 5);
    const QList<int> before = nine();
    select("laps");
    int n = 0;
    PageDialogs d = ui.dialogs();
    // Yes to the first question only; the one about laps, with No as its default, is then refused.
    d.askYesNo = [&](const QString&) { return ++n == 1; };
    d.askYesNoDefaultNo = [&](const QString&) { return false; };
    main->SetDialogs(d);
    main->ACT_delBatt->trigger();
    EXPECT_EQ(nine(), before);
}

TEST_F(HeatActions, DeletingACombinedHeatSkipsTheLapQuestionAndDropsItsLinks) {
    const QString a = fullHeat("a", 5);
    const QList<int> before = nine();
    const QString m = heat("merged", 0, "2024-05-01T12:00:00.000", 2);
    Exec(db(), "INSERT INTO linkMerge (idMerge, idBatt, prog) VALUES (:m, :a, 1)",
         {{"m", m}, {"a", a}});
    // Three lap rows would bring the second question for an ordinary heat. This one is combined
    // (tpMerge 2), so a single question is expected.
    Exec(db(),
         "INSERT INTO giri (prog, idBatt, idNome, tipo) VALUES (1, :m, 1, 30), (2, :m, 1, 30), (3, "
         ":m, 1, 30)",
         {{"m", m}});
    select("merged");
    main->ACT_delBatt->trigger();
    EXPECT_EQ(ui.asked.size(), 1);
    // The combined heat, its link and its three laps are gone, while the heat it was made from
    // still has its five.
    EXPECT_EQ(nine(), before);
}

TEST_F(HeatActions, AHeatInUseIsNotDeleted) {
    const QString id = fullHeat("running", 3);
    set(id, "inUso", true);
    const QList<int> before = nine();
    select("running");
    main->ACT_delBatt->trigger();
    // Stopped before anything is asked, with a message through the data module and not through a
    // box.
    EXPECT_EQ(shown, QStringList{"Race running!"});
    EXPECT_TRUE(ui.asked.isEmpty());
    EXPECT_EQ(nine(), before);
}

TEST_F(HeatActions, AFailedDeletionChangesNothingAndIsReported) {
    fullHeat("stuck", 4);
    const QList<int> before = nine();
    // A failure half-way: the rows of the first tables are already deleted when giri refuses.
    Exec(db(), "CREATE TEMP TRIGGER refuse BEFORE DELETE ON giri BEGIN SELECT RAISE(ABORT, 'disk "
               "gone'); END");
    select("stuck");
    main->ACT_delBatt->trigger();
    // The rows deleted before the refusal are back, so the nine tables are handled in one
    // transaction.
    EXPECT_EQ(nine(), before);
    EXPECT_EQ(ui.asked.size(), 2);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("110: Error in heaat deletion!\n")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("disk gone"));
    EXPECT_TRUE(has("stuck"));
    Exec(db(), "DROP TRIGGER refuse");

    // Deleted by another program since the tree was built: reported, and the tree shows it gone.
    shown.clear();
    select("stuck");
    // Comes after the tree was built and the node selected, so the action works on a heat that is
    // no longer there.
    Exec(db(), "DELETE FROM batt");
    main->ACT_delBatt->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("110: Error in heaat deletion!\n"));
    EXPECT_EQ(main->RaceTreeNodeCount(), 0);
}

TEST_F(HeatActions, DuplicateSelectsTheCopyAndCopiesGroups) {
    const int g = group("G", 1);
    const QString orig = heat("orig", g);
    heat("loose", 0);
    main->LoadRaceTree();
    // The text the input box will return as the new name.
    ui.typed = "Clone";

    click(tree()->topLevelItem(0)); // the no-group node
    main->ACT_duplica->trigger();
    // The node for loose heats is no group, so nothing is asked and nothing copied.
    EXPECT_TRUE(ui.asked.isEmpty());
    EXPECT_TRUE(editor.calls.isEmpty());

    click(tree()->topLevelItem(1));
    main->ACT_duplica->trigger();
    EXPECT_EQ(ui.asked, QStringList{"Goup name"});
    EXPECT_EQ(editor.calls, QStringList{QStringLiteral("copyGroup %1 Clone").arg(g)});

    editor.calls.clear();
    ui.asked.clear();
    // The fake editor only returns an id, so the copy must already be in the table for the rebuild
    // to find and select it.
    editor.copyId = heat("Clone", g, "2024-05-01T13:00:00.000");
    click(node("orig"));
    main->ACT_duplica->trigger();
    EXPECT_EQ(ui.asked, QStringList{"Heat name"});
    // The copy comes first; the load follows from selecting the new heat in the rebuilt tree.
    EXPECT_EQ(editor.calls, (QStringList{"copy " + orig + " Clone", "load Clone"}));
    EXPECT_EQ(main->SelectedNode()->idBatt, editor.copyId);
}

class MergeAction : public HeatActions {
protected:
    // A heat of two drivers with laps and no results yet.
    QString lapsOnly(const QString& name, double a, double b) {
        // The test sets d1 and d2 before calling this. The heat gets laps but no rows in `gara`,
        // so a merge has to work out its results first.
        const QString id = data->Heat(name, {d1, d2});
        Exec(db(), "UPDATE batt SET orario = :o WHERE idBatt = :id",
             {{"o", "2024-05-01T10:00:00.000"}, {"id", id}});
        data->Laps(id, d1, {a, a});
        data->Laps(id, d2, {b, b});
        return id;
    }
    int d1 = 0, d2 = 0;
};

TEST_F(MergeAction, RecalculatesWhatItMustAndMergesInClickOrder) {
    d1 = data->Competitor("One");
    d2 = data->Competitor("Two");
    const QString first = lapsOnly("first", 60, 61);
    const QString second = lapsOnly("second", 59, 58);
    main->LoadRaceTree();

    // Cancel: nothing combined, the tree still rebuilt.
    click(node("second"));
    click(node("first"), Qt::ControlModifier);
    loads.clear();
    main->ACT_merge->trigger();
    EXPECT_EQ(merge.shown, 1);
    EXPECT_EQ(loads, QStringList{""});
    EXPECT_EQ(count("SELECT COUNT(*) FROM batt"), 2);

    // The cancelled attempt rebuilt the tree and so cleared the picks, which makes a new selection
    // necessary.
    click(node("second"));
    click(node("first"), Qt::ControlModifier);
    MergeDefinition def;
    def.tpMerge = kvl::mtBestLap;
    def.descriz = "Best of both";
    merge.answer = def;
    main->ACT_merge->trigger();
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
    // Three heats with two drivers each: 3 * 2 = 6 rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gara"), 6); // both heats recalculated, then combined
    const QString combined =
        Value(db(), "SELECT idBatt FROM batt WHERE descriz = 'Best of both'").toString();
    // `prog` keeps the place of each heat within the combined one, so sorting by it gives back the
    // click order.
    QSqlQuery q = Exec(db(), "SELECT idBatt FROM linkMerge WHERE idMerge = :m ORDER BY prog",
                       {{"m", combined}});
    QStringList members;
    while (q.next())
        members << q.value(0).toString();
    EXPECT_EQ(members, (QStringList{second, first}));
    ASSERT_NE(node("Best of both"), nullptr);
    // The colour is what marks a combined heat in the tree.
    EXPECT_TRUE(node("Best of both")->text(0).contains("clLime"));
    EXPECT_EQ(main->ProgressShown(), false);
}

TEST_F(MergeAction, AnErrorBeforeCombiningBuildsNothing) {
    d1 = data->Competitor("One");
    d2 = data->Competitor("Two");
    lapsOnly("first", 60, 61);
    main->LoadRaceTree();
    click(node("first"));
    MergeDefinition def;
    def.descriz = "never";
    merge.answer = def;
    // The question whether a heat needs its results first cannot be answered.
    Exec(db(), "ALTER TABLE gara RENAME TO gara_away");
    main->ACT_merge->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("147: ")) << shown[0].toStdString();
    // The one heat of the test; no combined heat was left behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM batt"), 1);
}

TEST_F(HeatActions, PrintResultsRunsTheHeatResultsPrint) {
    // The system's temporary folder is shared by tests running at once; this one is not.
    dataB->tempFolder = qEnvironmentVariable("KORVALIN_HOME") + QStringLiteral("/temp/");
    QDir().mkpath(dataB->tempFolder);
    // The print needs its templates in the data folder, so they are put there before the page is
    // made.
    StampeCore::InstallTemplates(dataB->dataFolder);
    TDMstampa dm(*dataB);
    KeptOutput output;
    StampeCore core(*dataB, dm, output);
    auto* page = new TFormStampe(*dataB, *main, core, dm);
    main->SetPage(TFormMain::pgStampe, page);
    // Replaces the fake from SetUp(), so the action reaches the real print page.
    main->SetPrintsPage(page);
    page->Box("CHB_prev")->setChecked(true); // the main window's print follows the page's box
    const int who = data->Competitor(QStringLiteral("Rossi"));
    const QString id = data->Heat(QStringLiteral("Finale"), {who});
    data->Laps(id, who, {60, 61});
    main->LoadRaceTree();
    click(node("Finale"));
    main->ACT_stampaGara->trigger();
    // The output keeps the finished document instead of sending it to a printer. A null one means
    // that nothing was printed, and the collected errors are shown as the reason.
    ASSERT_TRUE(output.kept) << shown.join(u'\n').toStdString();
    EXPECT_EQ(output.kept->name(), QStringLiteral("Finale"));
    // One driver gives one row. The test stored laps only, so this row was calculated on the way
    // to the print.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gara"), 1); // recalculated for the print
}

TEST_F(HeatActions, GroupsFinalsAndPrintsGoToTheirForms) {
    const int g = group("G", 1);
    heat("q1", g);
    heat("q2", g, "2024-05-01T11:00:00.000");
    main->LoadRaceTree();
    // A group node alone gives no qualifying heat: the dialog does not open.
    click(tree()->topLevelItem(0));
    main->ACT_autoFin->trigger();
    EXPECT_TRUE(finals.got.isEmpty());
    EXPECT_EQ(ui.errors, QStringList{"No heat selected!"});

    // Picked as q2, then q1, against their order by time; the finals must receive them in this
    // click order.
    click(node("q2"));
    click(node("q1"), Qt::ControlModifier);
    main->ACT_autoFin->trigger();
    EXPECT_EQ(finals.got, (QStringList{"q2", "q1"}));

    click(node("q1"));
    main->ACT_stampaGara->trigger();
    EXPECT_EQ(prints.calls.last(), "print " + main->SelectedNode()->idBatt + " 0");

    // The groups dialog is modal; the tree and the editor's group list follow it.
    editor.visible = true;
    editor.calls.clear();
    loads.clear();
    bool dialogSeen = false;
    // The dialog runs its own event loop inside trigger(), so the call would not return by itself.
    // The timer is set beforehand and fires in that loop, where it checks the dialog's name and
    // closes it.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogSeen = d->objectName() == "FormGruppi";
            d->reject();
        }
    });
    main->ACT_gruppi->trigger();
    EXPECT_TRUE(dialogSeen);
    // The tree is rebuilt even though the dialog was rejected, and nothing is selected afterwards.
    EXPECT_EQ(loads, QStringList{""});
    EXPECT_EQ(editor.calls, QStringList{"groups"});
}

// "Risultato" asks the timing program, through the relay, to save the heat's results first.
class ResultAction : public HeatActions {
protected:
    // Plays the timing program: the relay itself answers a status request with the id in `answer`.
    // The handler has to be in place before the relay starts, and the window must exist first
    // because the link reports to its message port.
    void SetUp() override {
        HeatActions::SetUp();
        relay.setMessageHandler([this](const kvl::LinkPeer&, const kvl::LinkMessage& m) {
            QMutexLocker lock(&mutex);
            ++requests;
            if (m.name == u"EVENT_STATUS" && !answer.isEmpty())
                relay.broadcast(
                    QStringLiteral("<EVENT_STATUS_OK>\n<idBatt= \"%1\">\n<END_EVENT_STATUS_OK>")
                        .arg(answer));
        });
        relay.start();
        // The relay was configured with port 0, so its real port is known only once it has
        // started.
        net.setPorts(relay.serverPort(), 1);
        wait.warnNoAnswer = [this] { ui.warned << "Results not received!"; };
        // Keeps the case without a usable answer short, since that test waits out the whole time.
        wait.setTimeoutMs(500);
        main->SetEventStatusWait(&wait);
        net.StartTimeLink("127.0.0.1", main->messagePort());
        // The requests go over this link, so the tests begin only when the login is done.
        ASSERT_TRUE(WaitUntil([&] { return net.loggedIn(); }));
        editor.visible = true;
    }
    // The link stops before the window goes, because its messages are sent to that window.
    void TearDown() override {
        net.StopTimeLink();
        HeatActions::TearDown();
    }
    // The handler counts under the same lock, so the number can be read while the relay is
    // working.
    int requestCount() {
        QMutexLocker lock(&mutex);
        return requests;
    }

    kvl::LinkServer relay{[] {
        kvl::LinkServerConfig c = kvl::LinkServerConfig::relay();
        c.address = QHostAddress::LocalHost;
        c.port = 0;
        return c;
    }()};
    QMutex mutex;
    // The heat the relay reports as saved. While it is empty the relay stays silent.
    QString answer;
    int requests = 0;
    TDataNet net{QStringLiteral("MANAGER")};
    // Built on `net`, so it has to be declared after it.
    EventStatusWait wait{net};
};

TEST_F(ResultAction, AnsweredUnansweredAndStageHeats) {
    const QString id = heat("live");
    select("live");
    // The reply names the heat that was asked for, so the grid is filled for it.
    answer = id;
    main->ACT_risultato->trigger();
    EXPECT_EQ(editor.calls.last(), "grid " + id);

    // A reply about another heat does not count. The wait runs out after 500 ms, the warning
    // appears and the grid is filled with an empty id.
    answer = "{SOME-OTHER-HEAT}";
    main->ACT_risultato->trigger();
    EXPECT_EQ(editor.calls.last(), "grid ");
    EXPECT_EQ(ui.warned, QStringList{"Results not received!"});

    // The handler counts every message, whatever its name, so an equal number at the end shows
    // that nothing at all was sent for the stage heat. Its grid is filled directly.
    const int before = requestCount();
    const QString stage = heat("stage");
    set(stage, "tipoG", kvl::htStageRace);
    select("stage");
    main->ACT_risultato->trigger();
    EXPECT_EQ(editor.calls.last(), "grid " + stage);
    EXPECT_EQ(requestCount(), before);
}

} // namespace
