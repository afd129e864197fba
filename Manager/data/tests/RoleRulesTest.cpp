// What each role offers of the windows, without a screen: the management program everything, the
// race secretary's desk no race control, database tools or bulk changes, and its competitor lock.

#include "Manager/data/RoleRules.h"
#include "Manager/data/SetupRules.h"

#include "Common/settings/Registry.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kvlmanager;

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to stand in the
// namespace QString lives in. The macros open that namespace if Qt was built with one and are
// empty otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Both rule sets are const and shared by the tests below. What can vary goes in as an argument
// (abDBServer, the registry key), except the language of the captions, which comes from
// kvl::SetLanguage.
const RoleRules manager(Role::Manager);
const RoleRules secretary(Role::Secretary);

} // namespace

TEST(RoleRules, MainWindowItemsTilesAndTabs) {
    using Item = RoleRules::MainItem;
    // The cast to int puts the enumerator's value into the failure message, so a failure inside
    // the loop tells which item it was.
    for (const Item item : {Item::Batt, Item::ImportaNomi, Item::VediGara, Item::Duplica,
                            Item::Risultato, Item::PopupN2}) {
        EXPECT_TRUE(manager.ShowsMainItem(item)) << int(item);
        EXPECT_FALSE(secretary.ShowsMainItem(item)) << int(item);
    }
    EXPECT_TRUE(manager.StartsStationLink());
    EXPECT_TRUE(manager.StartsPrograms());
    EXPECT_FALSE(secretary.StartsStationLink());
    EXPECT_FALSE(secretary.StartsPrograms());

    using Tile = RoleRules::Tile;
    // Only the secretary needs an expected value here; the management program has to show each
    // tile of the table.
    const struct {
        Tile tile;
        bool secretary;
    } tiles[] = {{Tile::Time, false},  {Tile::Nomi, true},  {Tile::Batt, false},
                 {Tile::Stampe, true}, {Tile::Setup, true}, {Tile::Tools, true}};
    for (const auto& t : tiles) {
        EXPECT_TRUE(manager.ShowsTile(t.tile)) << int(t.tile);
        EXPECT_EQ(secretary.ShowsTile(t.tile), t.secretary) << int(t.tile);
    }
    // The tile named for this place has to be one the role shows: Time is false for the secretary
    // in the table above, so Nomi stands there instead.
    EXPECT_EQ(manager.TileAtTimingPlace(), Tile::Time);
    EXPECT_EQ(secretary.TileAtTimingPlace(), Tile::Nomi);

    using ToolsTab = RoleRules::ToolsTab;
    EXPECT_TRUE(manager.ShowsToolsTab(ToolsTab::Messaggi));
    EXPECT_TRUE(manager.ShowsToolsTab(ToolsTab::Database));
    EXPECT_TRUE(secretary.ShowsToolsTab(ToolsTab::Messaggi));
    EXPECT_FALSE(secretary.ShowsToolsTab(ToolsTab::Database));

    using SetupTab = RoleRules::SetupTab;
    const struct {
        SetupTab tab;
        bool secretary;
    } setupTabs[] = {{SetupTab::Evento, false}, {SetupTab::Generale, true},
                     {SetupTab::Punti, false},  {SetupTab::Uscite, false},
                     {SetupTab::Transp, false}, {SetupTab::Impena, true}};
    for (const auto& t : setupTabs) {
        EXPECT_TRUE(manager.ShowsSetupTab(t.tab)) << int(t.tab);
        EXPECT_EQ(secretary.ShowsSetupTab(t.tab), t.secretary) << int(t.tab);
    }
    // The page opens on this tab, so it has to be a visible one. Evento is hidden from the
    // secretary, which makes Generale, the first true entry of the table, the answer.
    EXPECT_EQ(manager.FirstSetupTab(), SetupTab::Evento);
    EXPECT_EQ(secretary.FirstSetupTab(), SetupTab::Generale);

    // Competitors: no import at the secretary's desk; backups dropped on the tools page reach
    // the server's store from any PC there, the management program's only on its own PC.
    EXPECT_TRUE(manager.ShowsNomiImport());
    EXPECT_FALSE(secretary.ShowsNomiImport());
    EXPECT_TRUE(manager.AcceptsBackupDrop(false));
    EXPECT_FALSE(manager.AcceptsBackupDrop(true));
    EXPECT_TRUE(secretary.AcceptsBackupDrop(false));
    EXPECT_TRUE(secretary.AcceptsBackupDrop(true));
}

TEST(RoleRules, SetupRowsCaptionsAndWhatASaveWrites) {
    // Captions follow the current language, which is global to the process, so it is set before
    // the first comparison.
    kvl::SetLanguage(kvl::LangEnglish);
    // Row counts are answered independently of visibility: slEvento is hidden from the secretary
    // and still reports 4 rows. A caller has to ask ShowsSetupList as well as SetupRows.
    const struct {
        int list;
        bool secretaryShows;
        int managerRows;
        int secretaryRows;
    } lists[] = {{slEvento, false, 4, 4},
                 {slServer, true, 3, 2},
                 {slStampe, true, 3, 3},
                 {slVarie, true, 15, 1}};
    for (const auto& l : lists) {
        EXPECT_TRUE(manager.ShowsSetupList(l.list)) << l.list;
        EXPECT_EQ(secretary.ShowsSetupList(l.list), l.secretaryShows) << l.list;
        EXPECT_EQ(manager.SetupRows(l.list), l.managerRows) << l.list;
        EXPECT_EQ(secretary.SetupRows(l.list), l.secretaryRows) << l.list;
    }
    // SetupListCount is no list of its own; the answer has to be false even for the role that
    // shows all the real ones.
    EXPECT_FALSE(manager.ShowsSetupList(SetupListCount));

    // Both roles are asked with the same row constant, so a row keeps its number where the reduced
    // page leaves others out. Only the caption differs, or is empty.
    const struct {
        int list;
        int row;
        const char* manager;
        const char* secretary; // empty: a row the reduced page does not have
    } captions[] = {
        {slServer, srDbServer, "DB server address", "Server DB Address (Manager)"},
        {slServer, srTime, "Time address", "Address Manager"},
        {slServer, srServerP, "Station server address", ""},
        {slStampe, prBracci, "Wristband printer", "Wristband printer"},
        {slVarie, vrLanguage, "Program language", "Program language"},
        {slVarie, vrPercBest, "High lap time warning percentage", ""},
        {slVarie, vrNoEdiName, "Lock changes of names from the secretary", ""},
    };
    for (const auto& c : captions) {
        EXPECT_EQ(manager.SetupRowCaption(c.list, c.row), c.manager);
        EXPECT_EQ(secretary.SetupRowCaption(c.list, c.row), c.secretary);
    }
    kvl::SetLanguage(kvl::LangItalian);
    EXPECT_EQ(secretary.SetupRowCaption(slServer, srDbServer), "Indirizzo DB server (Manager)");
    EXPECT_EQ(secretary.SetupRowCaption(slServer, srTime), "Indirizzo Manager");
    kvl::SetLanguage(kvl::LangGerman);
    EXPECT_EQ(secretary.SetupRowCaption(slServer, srTime), "Adressmanager");
    // Back to English, since the language would otherwise stay German for whatever runs next in
    // this process.
    kvl::SetLanguage(kvl::LangEnglish);

    // The database server's row: the management program's follows abDBServer, the secretary's
    // desk always edits its server.
    for (const bool abDBServer : {false, true}) {
        // The expected value is the flag itself: selectable with true, locked with false.
        EXPECT_EQ(manager.SetupRowSelectable(slServer, srDbServer, abDBServer), abDBServer);
        EXPECT_TRUE(secretary.SetupRowSelectable(slServer, srDbServer, abDBServer));
        EXPECT_TRUE(secretary.SetupRowSelectable(slServer, srTime, abDBServer));
    }
    EXPECT_TRUE(manager.SetupRowSelectable(slVarie, vrNoEdiName, false));
    // A row without a caption on the reduced page cannot be selected either, and abDBServer = true
    // does not open srServerP.
    EXPECT_FALSE(secretary.SetupRowSelectable(slVarie, vrNoEdiName, false));
    EXPECT_FALSE(secretary.SetupRowSelectable(slServer, srServerP, true));

    EXPECT_TRUE(manager.SavesWholeSetup());
    EXPECT_FALSE(secretary.SavesWholeSetup());
}

TEST(RoleRules, TheCompetitorLockBindsOnlyTheSecretarysDesk) {
    const struct {
        std::optional<bool> noEdiName; // none: the value is missing
        bool secretaryEdits;
    } cases[] = {{std::nullopt, true}, {false, true}, {true, false}};
    for (const auto& c : cases) {
        // The stored value outlives the key object, so each round has to write or delete
        // noEdiName; otherwise the missing case could read what an earlier run left behind.
        kvl::Registry key("Secretary");
        if (c.noEdiName)
            ASSERT_TRUE(key.writeBool("noEdiName", *c.noEdiName));
        else
            key.deleteValue("noEdiName");
        EXPECT_TRUE(manager.NomiEditable(key));
        EXPECT_EQ(secretary.NomiEditable(key), c.secretaryEdits);
    }
    // The track office's own key is not where the secretary's desk looks.
    kvl::Registry("Secretary").deleteValue("noEdiName");
    // The loop ended with noEdiName true under "Secretary". Only after its removal does the true
    // under "Manager" show whether the wrong key is being read.
    kvl::Registry("Manager").writeBool("noEdiName", true);
    EXPECT_TRUE(secretary.NomiEditable(kvl::Registry("Secretary")));
}
