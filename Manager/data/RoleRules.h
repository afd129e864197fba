#pragma once

// What each role of the program offers of its windows. The management program offers everything;
// the race secretary's desk leaves out race control (timing, the heats page, the race view, heat
// copies and results), database maintenance and bulk changes (competitor import, the database
// tools), lets the track office lock its competitor register, and has a reduced setup page. The
// windows ask these rules when they are created; nothing here needs a screen.

#include "Manager/data/Role.h"

#include <QString>

namespace kvl {
class Registry;
}

namespace kvlmanager {

class RoleRules {
public:
    // Items of the main window that a role may leave out.
    enum class MainItem {
        Batt,        // ACT_batt: the heats page
        ImportaNomi, // ACT_importaNomi: the competitor import page
        VediGara,    // ACT_vediGara: the race view
        Duplica,     // ACT_duplica: copy of a heat or a group
        Risultato,   // ACT_risultato: result of the selected heat
        PopupN2,     // N2: the race tree menu's separator after "Delete"
    };
    enum class Tile { Time, Nomi, Batt, Stampe, Setup, Tools };
    // The tabs of the tools page and of the setup page, in their order.
    enum class ToolsTab { Messaggi, Database };
    enum class SetupTab { Evento, Generale, Punti, Uscite, Transp, Impena };

    explicit RoleRules(Role role) : role_(role) {}
    Role role() const { return role_; }

    // --- main window ---
    bool ShowsMainItem(MainItem item) const;
    // At the first show: the link to the station server, and KVLSapp started unless it runs.
    bool StartsStationLink() const;
    bool StartsPrograms() const;

    // --- tile menu ---
    bool ShowsTile(Tile tile) const;
    // The tile laid out at the timing tile's place, the top centre: the competitors tile where
    // there is no timing tile.
    Tile TileAtTimingPlace() const;

    // --- competitors page ---
    bool ShowsNomiImport() const;
    // Adding, editing and deleting competitors. The track office's setup page locks them for the
    // secretary's desk with `noEdiName` in the key "Secretary" (missing: not locked); the
    // management program itself is never locked. A convenience, not a permission.
    bool NomiEditable(const kvl::Registry& secretaryKey) const;

    // --- tools page ---
    bool ShowsToolsTab(ToolsTab tab) const;
    // A backup file dropped on the page goes into the backup store. The secretary's desk copies it
    // through its session into the server's store wherever the server runs; the management
    // program, whose database tools work on the files of this PC, only on its own PC.
    bool AcceptsBackupDrop(bool databaseOnOtherHost) const;

    // --- setup page ---
    bool ShowsSetupTab(SetupTab tab) const;
    SetupTab FirstSetupTab() const;
    // The value lists of tab "Generale" (SetupList), their rows and the rows' captions.
    bool ShowsSetupList(int list) const;
    int SetupRows(int list) const;
    QString SetupRowCaption(int list, int row) const;
    // A row that cannot be selected cannot be edited. The management program's database server
    // row follows `abDBServer`; the secretary's desk always edits its server's address.
    bool SetupRowSelectable(int list, int row, bool abDBServer) const;
    // Whether a save writes the whole page (race group, outputs, every miscellaneous row, the
    // lock) or only the rows the reduced page shows.
    // A changed address closes the program; the management program also ends KVLSapp then, the
    // secretary's desk ends no other program.
    bool SavesWholeSetup() const;

private:
    bool secretary() const { return role_ == Role::Secretary; }
    Role role_;
};

} // namespace kvlmanager
