// The console window offscreen: its pages, the race tree and its events, the actions that follow
// the race logic, the status bar and the database warning.

#include "Time/console/tests/ConsoleFixture.h"
#include "Time/console/ui/PanDecoder.h"
#include "Time/console/ui/TFormMain.h"

#include "Common/testmain/CutCaptions.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>

#include <map>

using namespace kvltime;
using namespace kvltime::test;
using namespace kvl;

namespace {

class Form : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        form = std::make_unique<TFormMain>(*core);
        core->SetPrompts(&prompts);
    }
    void TearDown() override {
        form.reset();
        ConsoleFixture::TearDown();
    }
    // Two heats in one group, one heat without a group.
    void Heats() {
        for (auto [name, group] : {std::pair{"Heat 1", 1}, {"Heat 2", 1}, {"Solo", 0}}) {
            if (group != 0)
                Exec(QStringLiteral("INSERT OR IGNORE INTO gruppi (idGruppo, gruppo, ordine) "
                                    "VALUES (1, 'Kart', 1)"));
            Exec(QStringLiteral("INSERT INTO batt (idBatt, descriz, idGruppo, tipoG, opzioni) "
                                "VALUES ('{%1}', '%1', %2, 3, 1)")
                     .arg(QString::fromLatin1(name))
                     .arg(group));
        }
    }
    QModelIndex Node(const QString& id) { return core->race().raceTree().IndexOfRace(id); }

    std::unique_ptr<TFormMain> form;
};

TEST_F(Form, PagesAndTheirTitles) {
    form->show();
    QStringList titles;
    for (int i = 0; i < form->PGC_tutti->count(); ++i)
        titles << form->PGC_tutti->tabText(i);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Selection"), QStringLiteral("In progress"),
                                   QStringLiteral("Decoder"), QStringLiteral("Pit speed"),
                                   QStringLiteral("Display VERO")}));
    EXPECT_EQ(form->currentPage(), TFormMain::pgGara);
    EXPECT_NE(form->findChild<QAction*>(QStringLiteral("ACT_bVerde")), nullptr);
    EXPECT_FALSE(form->action(ConsoleAction::stop)->isEnabled());
    EXPECT_TRUE(form->action(ConsoleAction::setup)->isEnabled());
    EXPECT_EQ(form->action(ConsoleAction::setup)->toolTip(),
              QStringLiteral("Ver: 1.0.0  Build: 0"));
}

TEST_F(Form, RaceTreeOpensAsItWasAndLoadsOnDoubleClick) {
    Heats();
    form->show();
    form->ShowPage(TFormMain::pgSelezione);
    const RaceTreeModel& t = core->race().raceTree();
    ASSERT_EQ(t.groupCount(), 2);
    // More than one group: closed until opened; an opened one stays open across a rebuild.
    EXPECT_FALSE(form->TRV_batt->isExpanded(t.index(1, 0)));
    form->TRV_batt->expand(t.index(1, 0));
    form->LoadRaceTree();
    EXPECT_TRUE(form->TRV_batt->isExpanded(t.index(1, 0)));
    EXPECT_FALSE(form->TRV_batt->isExpanded(t.index(0, 0)));
    EXPECT_TRUE(form->TRV_batt->isColumnHidden(RaceTreeModel::colId));

    // A group node: nothing happens.
    emit form->TRV_batt->doubleClicked(t.index(1, 0));
    Pump();
    EXPECT_TRUE(g().idBatt.isEmpty());
    EXPECT_TRUE(prompts.asked.empty());

    // A race: asked first, then loaded, armed and shown on the race page.
    form->TRV_batt->setCurrentIndex(Node(QStringLiteral("{Heat 2}")));
    emit form->TRV_batt->doubleClicked(Node(QStringLiteral("{Heat 2}")));
    Pump();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Heat 2\nConfirm heat loading?"));
    EXPECT_EQ(g().idBatt, QStringLiteral("{Heat 2}"));
    EXPECT_TRUE(g().inAttesa);
    EXPECT_EQ(form->currentPage(), TFormMain::pgGara);
    EXPECT_TRUE(form->action(ConsoleAction::bVerde)->isEnabled());
    EXPECT_TRUE(form->action(ConsoleAction::stop)->isEnabled());
    EXPECT_FALSE(form->action(ConsoleAction::bFine)->isEnabled());

    // Back on the tree, the race last chosen is selected again; "Carica" loads without asking.
    form->ShowPage(TFormMain::pgSelezione);
    EXPECT_EQ(form->TRV_batt->currentIndex(), Node(QStringLiteral("{Heat 2}")));
    form->TRV_batt->setCurrentIndex(Node(QStringLiteral("{Solo}")));
    form->Carica1->trigger();
    Pump();
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(g().idBatt, QStringLiteral("{Solo}"));
}

TEST_F(Form, ActionsHeaderAndStatusFollowTheRaceLogic) {
    form->show();
    Load(Grid(10), 2);
    EXPECT_TRUE(form->PAN_batt->text().contains(QLatin1String("Replay heat")));
    EXPECT_EQ(form->LAB_durata->text(), QStringLiteral("10 Laps"));
    form->action(ConsoleAction::bVerde)->trigger();
    Pump();
    EXPECT_TRUE(g().inCorso);
    EXPECT_FALSE(form->action(ConsoleAction::bVerde)->isEnabled());
    EXPECT_TRUE(form->action(ConsoleAction::bFine)->isEnabled());

    core->WMRaceCommand(1, 3);
    bool shown = false;
    for (QLabel* l : form->statusBar()->findChildren<QLabel*>())
        shown |= l->text().contains(QLatin1String("Nw: 3"));
    EXPECT_TRUE(shown);

    // A database failure of the lap engine: shown until acknowledged.
    EXPECT_FALSE(form->BTN_dbWarning->isVisibleTo(form.get()));
    m().observer().DatabaseFailed(QStringLiteral("S_addGiro"), QStringLiteral("disk I/O error"));
    EXPECT_TRUE(form->BTN_dbWarning->isVisibleTo(form.get()));
    EXPECT_EQ(form->BTN_dbWarning->text(),
              QStringLiteral("Database error in S_addGiro: disk I/O error"));
    form->BTN_dbWarning->click();
    EXPECT_FALSE(form->BTN_dbWarning->isVisibleTo(form.get()));
}

TEST_F(Form, ClosingIsRefusedWhileARaceRuns) {
    form->show();
    Load(Grid(), 1);
    Green(2 * kSec);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(prompts.Texts().last(),
              QStringLiteral("Race in progress!\nPlease close the race to exit"));
    core->control().ACT_stopExecute(false);
    prompts.answers = {false};
    EXPECT_FALSE(form->close());
    prompts.answers = {true};
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(core->closing());
}

// At the window's default width every text of the decoder panel is shown whole, in every language:
// the other panels leave it the room it needs.
TEST_F(Form, StatusBarFitsTheDefaultWidth) {
    form->show();
    const int width = form->width();
    for (int language : {LangItalian, LangEnglish, LangGerman}) {
        SetLanguage(language);
        Pump();
        form->statusBar()->layout()->activate();
        SCOPED_TRACE(language);
        EXPECT_LE(form->statusBar()->minimumSizeHint().width(), width);
        for (QLabel* l : form->decoderPanel()->findChildren<QLabel*>()) {
            if (l->isVisible()) {
                EXPECT_GE(l->width(), l->minimumSizeHint().width()) << l->text().toStdString();
            }
        }
    }
    SetLanguage(LangEnglish);
}

// At 1280 px every caption of every page is whole, in every language; the English and German
// windows show no Italian text but names.
TEST_F(Form, EveryCaptionFitsAt1280AndNoItalianIsLeft) {
    Heats();
    core->race().LoadRaceTree();
    form->resize(1280, 800);
    form->show();
    std::map<int, QSet<QString>> shown;
    for (int language : {LangItalian, LangEnglish, LangGerman}) {
        SetLanguage(language);
        Pump();
        for (int page = 0; page < TFormMain::PageCount; ++page) {
            form->PGC_tutti->setCurrentIndex(page);
            Pump();
            SCOPED_TRACE(testing::Message() << "language " << language << ", page " << page);
            EXPECT_EQ(kvl::test::CutCaptions(form.get()).join(QStringLiteral(" | ")), QString());
            shown[language] += kvl::test::ShownCaptions(form.get());
        }
    }
    // Names, the data of the race, and the technical words every language writes alike.
    const QSet<QString> alike{
        "FCY",          "VSC",        "Club",    "Transp.",  "Prog",     "Kart",    "Solo",
        "Heat 1",       "Heat 2",     "battery", "strength", "Best",     "hits",    "Hits / S.",
        "Open",         "Pit speed",  "Stop",    "Last",     "Spd box",  "Top sp.", "Setup",
        "Categ.",       "Decoder",    "Num",     "volt",     "User1",    "User2",   "transp",
        "Display VERO", "t.Min: -",   "tick",    "temp",     "prog. Rx", "FC bkp",  "Info",
        "Pos.",         "Gap 1° / r."};
    for (int language : {LangEnglish, LangGerman}) {
        QSet<QString> left = (shown[language] & shown[LangItalian]) - alike;
        left.removeIf([](const QString& text) { return text.contains(QLatin1Char('<')); });
        EXPECT_TRUE(left.isEmpty())
            << "language " << language << ": "
            << QStringList(left.begin(), left.end()).join(QStringLiteral(" | ")).toStdString();
    }
    SetLanguage(LangEnglish);
}

} // namespace
