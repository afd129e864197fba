// The windows at the race secretary's desk, offscreen, on the track office's database served on
// this machine: four tiles, a race tree without race control, the competitor lock, the tools
// page without its database tab and the reduced setup page.

#include "Manager/data/NomiGridModel.h"
#include "Manager/data/NomiRegister.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/ui/PrinterChoice.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TFormMenu.h"
#include "Manager/ui/TFormNomi.h"
#include "Manager/ui/TFormSetup.h"
#include "Manager/ui/TFormTools.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include "Common/db/SettingsTable.h"
#include "Common/db/Store.h"
#include "Common/settings/Registry.h"
#include "Common/ui/TValueList.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>

#include <optional>

using namespace kvlmanager;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of
// QString, which these macros open when Qt is built inside one. Without it a failed comparison
// would print the string as a list of character units instead of quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Answers the page's request for a printer with `next`, so no real dialog opens; an empty `next`
// counts as a cancelled choice.
class FakePrinters : public PrinterChoice {
public:
    std::optional<QString> ChoosePrinter(const QString&, QWidget*) override { return next; }
    std::optional<QString> next;
};

// The names of the visible actions, "-" for a separator.
QStringList visibleActions(const QList<QAction*>& actions) {
    QStringList out;
    // An action's own visible flag is read, which does not depend on its menu or toolbar being on
    // screen, so a popup menu can be checked without opening it. The order of the list is kept and
    // is part of what the tests compare.
    for (const QAction* a : actions)
        if (a->isVisible())
            out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}

// Runs the secretary's program against a database server inside the test process. start() brings
// up the server, then the data module, then the main window, each needing the one before; stop()
// takes them down in reverse. A test may go through several start() and stop() rounds, and checks
// its results in the registry, in the server's own session or in what the fakes recorded.
class SecretaryWindows : public ::testing::Test {
protected:
    // Also runs after a failed ASSERT. If the test has stopped the program itself, this second
    // stop() only resets empty pointers.
    void TearDown() override { stop(); }

    // The secretary's program started on the served database; `noEdiName` as the track office
    // left it (none: never set).
    void start(std::optional<bool> noEdiName = std::nullopt) {
        // The server comes first because its port, known once it exists, is part of the address
        // written to the registry on the next line.
        served = std::make_unique<test::ServedDatabase>();
        key().writeString("dbServer", QString("127.0.0.1:%1").arg(served->port()));
        // Never set and set to false are different starting points, so an empty argument deletes
        // the value; one left by an earlier start() would otherwise still count.
        if (noEdiName)
            key().writeBool("noEdiName", *noEdiName);
        else
            key().deleteValue("noEdiName");
        dataB = std::make_unique<TDataB>(Role::Secretary);
        // Installed before DataBCreate(), so that errors raised while connecting are also
        // collected in `shown` rather than presented to a user.
        dataB->SetErrorPresenter([this](const QString&, const QString& text) { shown << text; });
        dataB->DataBCreate();
        // The language is global to the process. Setting it before the window is built gives the
        // tests the English texts they compare.
        kvl::SetLanguage(kvl::LangEnglish);
        main = std::make_unique<TFormMain>(*dataB);
    }
    // The window works on *dataB and dataB on the served database, so each is destroyed before the
    // one it uses. The language is put back because a test may have switched it to Italian.
    void stop() {
        main.reset();
        dataB.reset();
        served.reset();
        kvl::SetLanguage(kvl::LangEnglish);
    }

    // The secretary's own settings branch, separate from "Manager". It is opened anew on each
    // call, so a check does not reuse the object that wrote the value.
    static kvl::Registry key() { return kvl::Registry("Secretary"); }
    // The server's side of the connection, not the program's: what is read here has really arrived
    // in the served database.
    QSqlDatabase serverDb() { return served->session->database(); }
    QString setting(const QString& name) { return kvl::GetSetting(serverDb(), name, "<none>"); }

    // Needs start() first. The dialogs are replaced before the action opens the page, so nothing
    // waits for a user. The search answer reads `searched` when it is called, so a test can change
    // the surname after the page is shown.
    TFormNomi* showNomi() {
        auto* page = new TFormNomi(*dataB, *main, nullptr);
        main->SetPage(TFormMain::pgNomi, page);
        page->SetDialogs(ui.dialogs());
        page->SetSearchDialog([this](int) -> std::optional<SearchFields> {
            return SearchFields{searched, "", ""};
        });
        main->show();
        main->ACT_nomi->trigger();
        page->RefreshGrid();
        return page;
    }
    // Builds the page from the settings as they are at this moment; whatever a test wants to see
    // in it must be written before this call.
    TFormSetup* showSetup() {
        auto* page = new TFormSetup(*dataB, *main, sapp, printers);
        main->SetPage(TFormMain::pgSetup, page);
        page->SetDialogs(ui.dialogs());
        main->show();
        main->ShowPage(TFormMain::pgSetup);
        return page;
    }
    // Saves under id 0, as a new competitor, and returns the id that GoToId() takes. It goes past
    // the page, so the grid needs a RefreshGrid() before it shows the new row.
    int addCompetitor(const QString& cognome) {
        return SaveNome(dataB->database(), 0, {{"cognome", cognome}, {"nome", "Mario"}}, {});
    }
    // Column 0 holds the row captions; the values beside them are compared through Values().
    static QStringList captions(const TValueList* list) {
        QStringList out;
        for (int r = 0; r < list->rowCount(); ++r)
            out << list->item(r, 0)->text();
        return out;
    }

    // The setup and tools pages are built with `sapp`, and the setup page with `printers` too.
    // Both are declared after `main` and would be destroyed before it, so it is stop() in
    // TearDown() that ends the window while they still exist.
    std::unique_ptr<test::ServedDatabase> served;
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<TFormMain> main;
    test::FakeSappControl sapp; // records any stop or start of KVLSapp
    FakePrinters printers;
    test::DialogRecorder ui;
    QStringList shown;
    QString searched = "Rossi"; // what the search dialog is given
};

} // namespace

TEST_F(SecretaryWindows, FourTilesAtEverySizeWithTheCompetitorsWhereTheTimingTileStands) {
    start();
    // A menu of the test's own, so it can be resized freely; it still drives `main`, as the click
    // at the end shows.
    TFormMenu menu(*dataB, *main);
    for (const QSize size : {QSize(800, 600), QSize(1280, 720), QSize(1920, 1080)}) {
        menu.resize(size);
        menu.show();
        // A minimum size could keep the widget larger than asked, and the positions computed from
        // `size` below would then be wrong.
        ASSERT_EQ(menu.size(), size);
        QStringList tiles, pictures;
        for (const TTileLabel* tile : menu.Tiles()) {
            if (tile->isVisible())
                tiles << tile->objectName();
            if (tile->picture()->isVisible())
                pictures << tile->picture()->objectName();
        }
        EXPECT_EQ(tiles, QStringList({"LAB_nomi", "LAB_stampe", "LAB_setup", "LAB_tools"}));
        EXPECT_EQ(pictures, QStringList({"IMG_nomi", "IMG_stampe", "IMG_setup", "IMG_tools"}));
        // The timing tile's place: top = height / 4 - its height / 2, left = width / 2 - its
        // width / 2.
        const QPoint top(size.width() / 2 - menu.LAB_time->width() / 2,
                         size.height() / 4 - menu.LAB_time->height() / 2);
        // The timing tile is missing from the visible ones above but keeps its place in the
        // layout, which is why its position can be compared here.
        EXPECT_EQ(menu.LAB_time->pos(), top);
        EXPECT_EQ(menu.LAB_nomi->pos(), top);
        EXPECT_EQ(menu.LAB_nomi->picture()->pos(), top);
        // Nothing else lies where the competitors tile stands.
        for (const TTileLabel* other : {menu.LAB_stampe, menu.LAB_setup, menu.LAB_tools})
            EXPECT_FALSE(other->geometry().intersects(menu.LAB_nomi->geometry()))
                << other->objectName().toStdString();
    }
    emit menu.LAB_nomi->clicked();
    EXPECT_EQ(main->CurrentPage(), TFormMain::pgNomi);
}

TEST_F(SecretaryWindows, TheRaceTreeOffersNoCopyRaceViewOrResultAndNoHeatsPage) {
    start();
    main->show();
    EXPECT_EQ(visibleActions(main->popupMenu()->actions()),
              QStringList({"ACT_merge", "-", "ACT_delBatt", "ACT_stampaGara", "-", "ACT_gruppi",
                           "ACT_autoFin", "ACT_autoBat", "ACT_esportaBatt", "ACT_importaBatt"}));
    EXPECT_FALSE(main->N2->isVisible());
    EXPECT_EQ(visibleActions(main->findChild<QToolBar*>("ToolBar2Row1")->actions()),
              QStringList({"ACT_refresh", "ACT_merge", "ACT_delBatt", "-", "ACT_stampaGara",
                           "ACT_gruppi"}));
    EXPECT_EQ(visibleActions(main->findChild<QToolBar*>("ToolBar2Row2")->actions()),
              QStringList({"ACT_importaBatt", "ACT_esportaBatt", "ACT_autoBat", "ACT_autoFin"}));
    EXPECT_EQ(visibleActions(main->findChild<QToolBar*>("ToolBar1")->actions()),
              QStringList({"ACT_menu", "ACT_nomi", "ACT_stampe", "ACT_setup", "ACT_DBTools", "-",
                           "ACT_esci"}));

    // Hidden, they also stay disabled: run from code they do nothing.
    main->ShowPage(TFormMain::pgStampe);
    // Has to come before the checks: they must hold after the tree has switched its actions, not
    // just after start-up.
    main->LoadRaceTree(); // the tree's actions are enabled again as it changes
    for (QAction* a : {main->ACT_duplica, main->ACT_vediGara, main->ACT_risultato, main->ACT_batt,
                       main->ACT_importaNomi}) {
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        a->trigger();
        EXPECT_EQ(main->CurrentPage(), TFormMain::pgStampe) << a->objectName().toStdString();
    }
    // `shown` has been collecting since start(), so this covers the connection as well as the
    // triggers above.
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

TEST_F(SecretaryWindows, TheLockedRegisterShowsCompetitorsButOpensNothing) {
    start(true);
    TFormNomi* page = showNomi();
    const int rossi = addCompetitor("Rossi");
    addCompetitor("Verdi");
    // The rows were saved past the page, so the model has to be read again before its count means
    // anything.
    page->RefreshGrid();
    ASSERT_EQ(page->model().rowCount(), 2);
    // Read once, at creation: a later change waits for the next start.
    key().writeBool("noEdiName", false);

    EXPECT_FALSE(page->ACT_importa->isVisible());
    for (const QAction* a : {page->ACT_aggiungi, page->ACT_modifica, page->ACT_elimina})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // Makes Rossi the current row, which the double click below passes on; an invalid index would
    // open nothing whatever the lock does.
    ASSERT_TRUE(page->GoToId(rossi));
    emit page->DBG_nomi->doubleClicked(page->DBG_nomi->currentIndex());
    EXPECT_FALSE(page->EditPanelShown());
    // The Execute methods are called directly, past the disabled actions, so the handlers
    // themselves have to respect the lock.
    page->ACT_trovaExecute(); // one match
    EXPECT_FALSE(page->EditPanelShown());
    EXPECT_EQ(page->CurrentId(), rossi);
    page->ACT_aggiungiExecute();
    EXPECT_FALSE(page->EditPanelShown());
    page->ACT_eliminaExecute();
    // The delete stopped before its confirmation question, not because of the answer to it.
    EXPECT_TRUE(ui.asked.isEmpty());
    page->RefreshGrid();
    EXPECT_EQ(page->model().rowCount(), 2);
}

TEST_F(SecretaryWindows, WithoutTheLockEditingWorksAsAtTheTrackOffice) {
    const struct {
        std::optional<bool> lock;
        const char* surname; // the served database keeps the competitors of the case before
    } cases[] = {{std::nullopt, "Bianchi"}, {false, "Neri"}};
    // Never set and false must both leave the register open. Each case uses its own surname so
    // that the search has one match.
    for (const auto& c : cases) {
        start(c.lock);
        TFormNomi* page = showNomi();
        const int found = addCompetitor(c.surname);
        addCompetitor("Verdi");
        page->RefreshGrid();
        // The reverse of the locked test: a lock set now must not reach the running program.
        key().writeBool("noEdiName", true);

        EXPECT_FALSE(page->ACT_importa->isVisible());
        for (const QAction* a : {page->ACT_aggiungi, page->ACT_modifica, page->ACT_elimina})
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        ASSERT_TRUE(page->GoToId(found));
        emit page->DBG_nomi->doubleClicked(page->DBG_nomi->currentIndex());
        EXPECT_TRUE(page->EditPanelShown()) << c.surname;
        EXPECT_EQ(page->EditId(), found);
        // Closes the panel, so that the next time it is open the search must have opened it.
        page->Cancel();
        ASSERT_FALSE(page->EditPanelShown());
        // Moves to another row first, so the search has to find the competitor itself: if row 0
        // holds `found` it goes to row 1, otherwise to row 0.
        page->GoToId(page->model().IdAt(0) == found ? page->model().IdAt(1)
                                                    : page->model().IdAt(0));
        searched = c.surname;
        page->ACT_trovaExecute();
        EXPECT_TRUE(page->EditPanelShown()) << c.surname;
        EXPECT_EQ(page->EditId(), found);
        page->Cancel();
        // Without this the next start() would replace the served database while the old window and
        // data module still use it.
        stop();
    }
}

TEST_F(SecretaryWindows, ToolsHaveNoDatabaseTabButADroppedBackupReachesTheServersStore) {
    start();
    auto* page = new TFormTools(*dataB, *main, sapp, nullptr);
    main->SetPage(TFormMain::pgTools, page);
    page->SetDialogs(ui.dialogs());
    main->show();
    main->ACT_DBTools->trigger();
    ASSERT_EQ(main->CurrentPage(), TFormMain::pgTools);
    EXPECT_TRUE(page->PGC_tools->isTabVisible(TFormTools::tabMessaggi));
    EXPECT_FALSE(page->PGC_tools->isTabVisible(TFormTools::tabDatabase));
    EXPECT_EQ(page->PGC_tools->currentIndex(), TFormTools::tabMessaggi);
    // The tab is hidden, not removed: its widget and index still exist, so the tab constants keep
    // their meaning.
    EXPECT_FALSE(page->PGC_tools->widget(TFormTools::tabDatabase)->isVisible());

    // Backups of the server, carried to this PC and gone from the server.
    QTemporaryDir here;
    const std::unique_ptr<kvl::Store> bk = served->session->stores().open("bk");
    // Each backup is made on the server, copied to the local folder and removed from the store.
    // With the store empty, a file found there later can only have come from DropFiles().
    for (const QString& name : {QString("Saturday"), QString("Sunday")}) {
        served->session->backupDatabase("bk", name, "before the final");
        bk->copyOut(name + ".kvlbk", here.filePath(name + ".kvlbk"));
        bk->remove(name + ".kvlbk");
    }
    ASSERT_TRUE(bk->files().isEmpty());

    page->DropFiles({here.filePath("Saturday.kvlbk")});
    EXPECT_TRUE(bk->contains("Saturday.kvlbk"));
    // From a PC other than the server's just as well: the copy goes through the session.
    dataB->databaseOnOtherHost = true;
    page->DropFiles({here.filePath("Sunday.kvlbk")});
    EXPECT_TRUE(bk->contains("Sunday.kvlbk"));
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('|').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

TEST_F(SecretaryWindows, TheReducedSetupPageShowsItsRowsAndKeepsThemAfterALanguageChange) {
    kvl::Registry().writeBool("abDBServer", false);
    start();
    // Written after start() but before the page is built, which is in time for the page to read
    // it.
    key().writeString("addrTime", "10.0.0.7");
    kvl::SetLanguage(kvl::LangItalian);
    TFormSetup* page = showSetup();

    QStringList tabs;
    for (int t = 0; t < page->PGC_setup->count(); ++t)
        if (page->PGC_setup->isTabVisible(t))
            tabs << page->PGC_setup->tabText(t);
    EXPECT_EQ(tabs, QStringList({"Generale", "Penalità"}));
    EXPECT_EQ(page->PGC_setup->currentIndex(), TFormSetup::tabGenerale);
    EXPECT_FALSE(page->valueBoxes[slEvento]->isVisible());

    // Switched to English from the page itself.
    page->valueLists[slVarie]->EnterValue(vrLanguage, "English");
    // Lets the events posted by the language change run; the captions and values below are meant
    // to be those after the retranslation.
    QApplication::processEvents();
    EXPECT_EQ(kvl::CurrentLanguage(), kvl::LangEnglish);
    EXPECT_EQ(setting("language"), "2");
    EXPECT_EQ(captions(page->valueLists[slServer]),
              QStringList({"Server DB Address (Manager)", "Address Manager"}));
    EXPECT_EQ(captions(page->valueLists[slStampe]),
              QStringList({"Report printer", "Label printer", "Wristband printer"}));
    EXPECT_EQ(captions(page->valueLists[slVarie]), QStringList{"Program language"});
    // The rows have new captions but must still hold the addresses they had under Italian.
    EXPECT_EQ(page->valueLists[slServer]->Values(),
              QStringList({QString("127.0.0.1:%1").arg(served->port()), "10.0.0.7"}));
    EXPECT_EQ(page->valueLists[slVarie]->Values(), QStringList{"English"});
    // abDBServer is no concern of this desk: its server's row is always editable.
    EXPECT_TRUE(page->valueLists[slServer]->RowSelectable(srDbServer));
    EXPECT_TRUE(ui.warned.isEmpty()) << ui.warned.join('|').toStdString();
    // Changing the language leaves the program running, unlike changing an address.
    EXPECT_TRUE(main->isVisible());
}

TEST_F(SecretaryWindows, APrinterSaveWritesOnlyWhatThePageShows) {
    start();
    const QSqlDatabase db = serverDb();
    const std::pair<const char*, const char*> before[] = {
        {"minboxtime", "30"},     {"penaltyBoxTime", "10"}, {"flDNxFondo", "0"},
        {"progOut_1", "1_0_0_0"}, {"percBest", "7"},        {"hits1", "3"},
        {"strength2", "9"},       {"textUser1", "Kart"}};
    // Stored before the page opens, so these are the values the page could have loaded.
    for (const auto& [name, value] : before)
        kvl::SetSetting(db, name, value);
    key().writeString("addrServerP", "10.0.0.8");
    key().writeBool("noEdiName", true);
    TFormSetup* page = showSetup();

    // The track office changes the race settings while the page is open.
    kvl::SetSetting(db, "minboxtime", "45");
    kvl::SetSetting(db, "penaltyBoxTime", "20");
    kvl::SetSetting(db, "flDNxFondo", "1");
    kvl::SetSetting(db, "progOut_1", "6_2_0_0");

    printers.next = "Desk laser";
    page->VAL_stampeEditButtonClick(prEtich);
    EXPECT_EQ(key().readString("etichPrinter"), "Desk laser");
    EXPECT_EQ(dataB->settings().etichPrinter, "Desk laser");
    EXPECT_TRUE(ui.warned.isEmpty()) << ui.warned.join('|').toStdString();
    EXPECT_TRUE(main->isVisible());

    // Three groups: the first four must keep the track office's later values, the next four the
    // ones stored at the beginning, and the last three, never stored, must not be created with
    // defaults.
    const std::pair<const char*, const char*> kept[] = {
        {"minboxtime", "45"},        {"penaltyBoxTime", "20"}, {"flDNxFondo", "1"},
        {"progOut_1", "6_2_0_0"},    {"percBest", "7"},        {"hits1", "3"},
        {"strength2", "9"},          {"textUser1", "Kart"},    {"progOut_2", "<none>"},
        {"flAutoCambioE", "<none>"}, {"hideDecoder", "<none>"}};
    for (const auto& [name, value] : kept)
        EXPECT_EQ(setting(name), value) << name;
    EXPECT_TRUE(key().readBool("noEdiName"));
    EXPECT_EQ(key().readString("addrServerP"), "10.0.0.8");
    // The printer belongs to this desk's branch and must not appear in the Manager's.
    EXPECT_FALSE(kvl::Registry("Manager").valueExists("etichPrinter"));
    EXPECT_EQ(sapp.stops + sapp.starts, 0);
}

TEST_F(SecretaryWindows, AChangedAddressWarnsAndClosesTheWindowEndingNoOtherProgram) {
    const struct {
        int row;
        const char* name;
        const char* value;
    } cases[] = {{srDbServer, "dbServer", "10.0.0.9"}, {srTime, "addrTime", "10.0.0.10"}};
    for (const auto& c : cases) {
        // The recorder gathers warnings across cases; a fresh one lets each case expect exactly
        // one.
        ui = {};
        start();
        TFormSetup* page = showSetup();
        page->valueLists[slServer]->EnterValue(c.row, c.value);
        EXPECT_EQ(ui.warned, QStringList{"Attention!\nThe application will be closed to "
                                         "activate the changes!"})
            << c.name;
        // The window is closed but not destroyed, so it can still be asked; stop() deletes it
        // afterwards.
        EXPECT_FALSE(main->isVisible()) << c.name;
        EXPECT_EQ(key().readString(c.name), c.value);
        EXPECT_EQ(sapp.stops + sapp.starts, 0) << c.name;
        // The next start() writes the served address to dbServer again, so the unreachable one
        // entered in the first case does not carry over.
        stop();
    }
}
