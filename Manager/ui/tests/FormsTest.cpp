/*
 * Runs the main window and its menu page on a test database and checks what a user would see: tile
 * layout and pictures, page changes, status panels, progress, captions and links. The fixture
 * builds the data object first, then the window on it, and takes the menu page from that window.
 * Tests act through actions, emitted signals, direct calls or messages sent to the window's port,
 * then read the widgets back. Reported texts collect in `shown` and tree loads in `treeLoads`.
 * Settings and link control are set before show(), because the first show is what uses them.
 */
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/net/EventStatusWait.h"
#include "Manager/net/TDataNet.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TFormMenu.h"
#include "Manager/ui/TFormPages.h"

#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

using namespace kvlmanager;

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to stand in QString's
// own namespace, which these macros open when Qt is built with one. Without it a failed comparison
// would not print as plain text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

class Forms : public ::testing::Test {
protected:
    // English comes before the forms are built, since the tests compare English captions. The load
    // counter is connected after the window's constructor, so it counts only loads signalled from
    // then on.
    void SetUp() override {
        kvl::SetLanguage(kvl::LangEnglish);
        dataB = test::StartDataB(&shown);
        main = std::make_unique<TFormMain>(*dataB);
        QObject::connect(main.get(), &TFormMain::raceTreeLoaded, [this] { ++treeLoads; });
        menu = main->formMenu();
    }
    // The window works on *dataB, so it has to go first. `menu` came from the window and must not
    // be used after this.
    void TearDown() override {
        main.reset();
        dataB.reset();
    }

    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<TFormMain> main;
    TFormMenu* menu = nullptr;
    QStringList shown;
    int treeLoads = 0;
};

// QPixmap has no equality operator; QImage compares the contents, so pictures are compared as
// images.
QImage imageOf(const QLabel* picture) {
    return picture->pixmap().toImage();
}

} // namespace

TEST_F(Forms, TilesAreLaidOutOnThePage) {
    // A page of its own, because the expected positions hold for exactly this size. The local
    // `menu` below hides the fixture's member of that name.
    TFormMenu page(*dataB, *main);
    page.resize(876, 598);
    page.show();
    ASSERT_EQ(page.size(), QSize(876, 598));
    TFormMenu* menu = &page;
    // Top comes before left here, while QPoint takes left first: {48, 337} is expected at
    // QPoint(337, 48).
    struct Case {
        TTileLabel* label;
        int top;
        int left;
    };
    for (const Case& c : {Case{menu->LAB_time, 48, 337}, Case{menu->LAB_nomi, 98, 118},
                          Case{menu->LAB_batt, 98, 556}, Case{menu->LAB_stampe, 374, 363},
                          Case{menu->LAB_setup, 324, 509}, Case{menu->LAB_tools, 324, 217}}) {
        SCOPED_TRACE(c.label->objectName().toStdString());
        EXPECT_EQ(c.label->pos(), QPoint(c.left, c.top));
        // Compares position as well as size: a picture that is shifted against its label fails
        // even if its size is right.
        EXPECT_EQ(c.label->picture()->geometry(), c.label->geometry());
    }
}

TEST_F(Forms, TileHighlightUsesThePictureSizeOfTheTile) {
    using S = TFormMenu::TileSize;
    // Values on both sides of each limit: 109 is still Small100 and 110 already Middle150; 159 is
    // still Middle150 and 160 already Large.
    for (const auto& [height, size] : {std::pair{100, S::Small100},
                                       {109, S::Small100},
                                       {110, S::Middle150},
                                       {150, S::Middle150},
                                       {159, S::Middle150},
                                       {160, S::Large},
                                       {202, S::Large}})
        EXPECT_EQ(TFormMenu::TileSizeForHeight(height), size) << height;

    using St = TFormMenu::TileState;
    TTileLabel* tile = menu->LAB_stampe; // 150 high
    // Read before the mouse enters, as entering turns the caption black and leaving has to bring
    // this colour back.
    const QColor before = tile->CaptionColor();
    // The handlers are called directly, so no real pointer is needed. They take the tile as an
    // argument and serve other tiles than LAB_batt: enter gives orange, press green, leave grey.
    menu->LAB_battMouseEnter(tile);
    EXPECT_EQ(imageOf(tile->picture()),
              TFormMenu::StatePicture(St::Orange, S::Middle150).toImage());
    EXPECT_EQ(tile->CaptionColor(), QColor(Qt::black));
    menu->LAB_battMouseDown(tile);
    EXPECT_EQ(imageOf(tile->picture()), TFormMenu::StatePicture(St::Green, S::Middle150).toImage());
    menu->LAB_battMouseLeave(tile);
    EXPECT_EQ(imageOf(tile->picture()), TFormMenu::StatePicture(St::Grey, S::Middle150).toImage());
    EXPECT_EQ(tile->CaptionColor(), before);

    // The same handler now has to pick the Large picture, which shows that the size comes from the
    // tile passed in and not from a fixed choice.
    menu->LAB_battMouseEnter(menu->LAB_time); // 202 high
    EXPECT_EQ(imageOf(menu->LAB_time->picture()),
              TFormMenu::StatePicture(St::Orange, S::Large).toImage());
}

TEST_F(Forms, TilesOpenTheirPages) {
    main->show();
    ASSERT_EQ(main->CurrentPage(), TFormMain::pgMenu);
    struct Case {
        TTileLabel* label;
        int page;
    };
    for (const Case& c :
         {Case{menu->LAB_nomi, TFormMain::pgNomi}, Case{menu->LAB_batt, TFormMain::pgBatt},
          Case{menu->LAB_stampe, TFormMain::pgStampe}, Case{menu->LAB_setup, TFormMain::pgSetup},
          Case{menu->LAB_tools, TFormMain::pgTools}}) {
        // Back to the menu before each click, so a page left open by the previous case cannot pass
        // for the result of this one.
        main->ACT_menu->trigger();
        emit c.label->clicked();
        EXPECT_EQ(main->CurrentPage(), c.page) << c.label->objectName().toStdString();
    }
    auto* setup = qobject_cast<TFormPlaceholder*>(main->PageWidget(TFormMain::pgSetup));
    // The cast gives null if the page is of another class; the test stops here instead of reading
    // a title through it.
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->Title(), "Setup");
    EXPECT_EQ(qobject_cast<TFormPlaceholder*>(main->PageWidget(TFormMain::pgNomi))->Title(),
              "Driver list");
}

TEST_F(Forms, TimingTileWithoutTheProgramWritesTheMessageLog) {
    // A name no running process has, whatever else runs on this machine.
    dataB->LMDStarter1 = Launcher(QDir::tempPath() + "/no_such_dir_kvl/KVLTime-absent-" +
                                      QString::number(QCoreApplication::applicationPid()),
                                  QDir::tempPath());
    // The log may already hold lines, so the test counts one more than before and looks for the
    // new one at the front.
    const int before = int(dataB->messageLog().lines().size());
    emit menu->LAB_time->clicked();
    ASSERT_EQ(dataB->messageLog().lines().size(), before + 1);
    EXPECT_TRUE(dataB->messageLog().lines().first().contains("KVLTime"));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(Forms, FirstShowOpensTheMenuAndLoadsAnEmptyTree) {
    // Set after the window was built but before its first show: the title has to be read when the
    // window is shown.
    dataB->settings().eventTitle = "Night Race";
    main->show();
    EXPECT_EQ(main->windowTitle(), "KVL Manager - Night Race");
    EXPECT_EQ(main->CurrentPage(), TFormMain::pgMenu);
    EXPECT_TRUE(main->statusBar()->isHidden());
    EXPECT_FALSE(main->SideListShown());
    // At least one load; the exact number is left open.
    EXPECT_GE(treeLoads, 1);
    EXPECT_FALSE(main->ACT_vediGara->isEnabled());
}

TEST_F(Forms, PagesShowTheSideListAndStatusBarAsTheyNeed) {
    main->show();
    struct Case {
        int page;
        bool sideList;
        bool statusBar;
    };
    // The menu comes last, after pages that showed the status bar, so the case also proves that
    // the bar is hidden again.
    for (const Case& c :
         {Case{TFormMain::pgStampe, true, true}, Case{TFormMain::pgBatt, true, true},
          Case{TFormMain::pgNomi, false, true}, Case{TFormMain::pgTools, false, true},
          Case{TFormMain::pgMenu, false, false}}) {
        main->ShowPage(c.page);
        EXPECT_EQ(main->CurrentPage(), c.page);
        EXPECT_EQ(main->SideListShown(), c.sideList) << c.page;
        EXPECT_EQ(!main->statusBar()->isHidden(), c.statusBar) << c.page;
    }

    // The race view needs a heat selected in the tree: without one the page stays.
    main->ShowPage(TFormMain::pgSetup);
    // A mark in panel 4: since leaving a page clears that panel, the text surviving the refused
    // change shows that the page was never left.
    main->SetStatusText(4, "filter on", "Filter");
    main->ShowPage(TFormMain::pgGara);
    EXPECT_EQ(main->CurrentPage(), TFormMain::pgSetup);
    EXPECT_FALSE(main->SideListShown());
    EXPECT_EQ(main->StatusText(4), "filter on");

    // Leaving a page clears panel 4; panel 5 and unknown panels are never written.
    main->ShowPage(TFormMain::pgNomi);
    EXPECT_EQ(main->StatusText(4), "");
    main->SetStatusText(5, "x", "y");
    main->SetStatusText(0, "x", "y");
    EXPECT_EQ(main->StatusText(5), "");
}

TEST_F(Forms, ProgressBarOnlyBetweenZeroAndHundred) {
    // Both ends count as no progress: 0 and 100 hide the bar, 1 and 99 show it, and values outside
    // the range hide it too.
    for (const auto& [value, bar] : {std::pair{-1, false},
                                     {0, false},
                                     {1, true},
                                     {50, true},
                                     {99, true},
                                     {100, false},
                                     {150, false}}) {
        main->SetProgress(value);
        EXPECT_EQ(main->ProgressShown(), bar) << value;
        if (bar) {
            EXPECT_EQ(main->ProgressValue(), value);
        }
    }
}

TEST_F(Forms, EventStatusAnswerEndsTheWait) {
    // lParam carries the address of the caller's list as an integer. The list may be a temporary
    // that ends with the call, so the message has to be handled before sendMessage returns.
    const auto deliver = [this](const QStringList& lines) {
        kvl::WindowMessage m;
        m.code = TFormMain::WM_NET_DATA;
        m.wParam = 3;
        m.lParam = reinterpret_cast<qintptr>(&lines);
        kvl::sendMessage(main->messagePort(), m);
    };
    TDataNet net(QStringLiteral("MANAGER"));
    EventStatusWait wait(net);
    main->SetEventStatusWait(&wait);
    // A line without IdBatt must leave the wait as it is, with no heat taken from it.
    deliver({"<other= \"1\">"});
    EXPECT_TRUE(wait.eventStatusHeat().isEmpty());

    // The text between the quotes becomes the heat, braces included, and the wait is over.
    deliver({"<IdBatt= \"{AB-12}\">"});
    EXPECT_FALSE(wait.eventStatusWaiting());
    EXPECT_EQ(wait.eventStatusHeat(), "{AB-12}");

    QStringList got;
    // wParam picks the receiver: 3 above reached the event status wait, 4 goes to the handler
    // registered here, which gets the list unchanged.
    main->SetNetDataHandler(4, [&](const QStringList& lines) { got = lines; });
    kvl::WindowMessage m;
    m.code = TFormMain::WM_NET_DATA;
    m.wParam = 4;
    const QStringList history{"line 1", "line 2"};
    m.lParam = reinterpret_cast<qintptr>(&history);
    kvl::sendMessage(main->messagePort(), m);
    EXPECT_EQ(got, history);
}

TEST_F(Forms, LanguageSwitchRetranslatesTheForms) {
    EXPECT_EQ(menu->LAB_time->text(), "Timing");
    kvl::SetLanguage(kvl::LangItalian);
    // Captions are read only after the event queue has run, so a retranslation that is queued also
    // counts.
    QApplication::processEvents();
    EXPECT_EQ(menu->LAB_time->text(), "Cronometro");
    EXPECT_EQ(main->ACT_nomi->text(), "Anagrafica");
    kvl::SetLanguage(kvl::LangGerman);
    QApplication::processEvents();
    EXPECT_EQ(menu->LAB_tools->text(), "Werkzeug");
    // The language outlives the window and TearDown does not reset it; left at German, it could
    // reach later tests that compare English texts.
    kvl::SetLanguage(kvl::LangEnglish);
}

TEST_F(Forms, CreditLineShowsTheVersionAndScrolls) {
    // Set before the page is built, because its credit lines already contain the version when they
    // are first read.
    dataB->versionText = "1.13.6";
    TFormMenu page(*dataB, *main);
    const QStringList lines = page.LMDScrollText1->Lines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.last(), "Version: 1.13.6");
    for (int i = 0; i < TScrollText::StepsPerPass; ++i)
        page.LMDScrollText1->Step();
    EXPECT_EQ(page.LMDScrollText1->CurrentStep(), 0); // one pass
}

namespace {
// Opens no connection and records each call as text, so a test can compare calls, addresses and
// order in one list.
struct FakeLinks : LinkControl {
    QStringList calls;
    bool failTimeLink = false;
    void StartTimeLink(const QString& host, kvl::MessagePort* receiver) override {
        // Logged before the throw, so a failed start is still in the list. " port" is added only
        // when a receiver was passed.
        calls << "time " + host + (receiver ? " port" : "");
        if (failTimeLink)
            throw kvl::Error("bad address");
    }
    void StartStationLink(const QString& host, kvl::MessagePort*) override {
        calls << "station " + host;
    }
    void StopTimeLink() override { calls << "stop time"; }
    void StopStationLink() override { calls << "stop station"; }
};
} // namespace

TEST_F(Forms, ShowStartsTheLinksAndCloseStopsThem) {
    FakeLinks links;
    dataB->settings().addrTime = "10.0.0.7";
    dataB->settings().addrServerP = "10.0.0.8";
    main->SetLinkControl(&links);
    main->show();
    // KVLSapp runs on this PC whatever addrTime (where it finds KVLTime) says.
    EXPECT_EQ(links.calls, (QStringList{"time 127.0.0.1 port", "station 10.0.0.8"}));
    main->close();
    // mid(2) skips the two start entries; the time link has to stop before the station link.
    EXPECT_EQ(links.calls.mid(2), (QStringList{"stop time", "stop station"}));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(Forms, ALinkThatCannotStartIsReportedAndTheMenuStillOpens) {
    FakeLinks links;
    links.failTimeLink = true;
    main->SetLinkControl(&links);
    main->show();
    ASSERT_EQ(shown.size(), 1);
    // The text of the thrown error follows the fixed message on a line of its own. The exception
    // must not leave show(), or the menu would not open.
    EXPECT_EQ(shown[0], "108: Check the server IP address in configuration.\nbad address");
    EXPECT_EQ(main->CurrentPage(), TFormMain::pgMenu);
    EXPECT_TRUE(main->statusBar()->isHidden());
}
