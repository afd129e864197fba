#include "RoleRules.h"

#include "Manager/data/SetupRules.h"

#include "Common/settings/Registry.h"

namespace kvlmanager {

bool RoleRules::ShowsMainItem(MainItem) const {
    // Every item the main window can leave out belongs to race control or to bulk changes.
    return !secretary();
}

bool RoleRules::StartsStationLink() const {
    // No race view at the secretary's desk: station passings concern nobody there.
    return !secretary();
}

bool RoleRules::StartsPrograms() const {
    return !secretary();
}

bool RoleRules::ShowsTile(Tile tile) const {
    return !secretary() || (tile != Tile::Time && tile != Tile::Batt);
}

RoleRules::Tile RoleRules::TileAtTimingPlace() const {
    return secretary() ? Tile::Nomi : Tile::Time;
}

bool RoleRules::ShowsNomiImport() const {
    return !secretary();
}

bool RoleRules::NomiEditable(const kvl::Registry& secretaryKey) const {
    return !secretary() || !secretaryKey.readBool(QStringLiteral("noEdiName"), false);
}

bool RoleRules::ShowsToolsTab(ToolsTab tab) const {
    return !secretary() || tab == ToolsTab::Messaggi;
}

bool RoleRules::AcceptsBackupDrop(bool databaseOnOtherHost) const {
    return secretary() || !databaseOnOtherHost;
}

bool RoleRules::ShowsSetupTab(SetupTab tab) const {
    if (!secretary())
        return true;
    return tab == SetupTab::Generale || tab == SetupTab::Impena;
}

RoleRules::SetupTab RoleRules::FirstSetupTab() const {
    return secretary() ? SetupTab::Generale : SetupTab::Evento;
}

bool RoleRules::ShowsSetupList(int list) const {
    return list >= 0 && list < SetupListCount && !(secretary() && list == slEvento);
}

int RoleRules::SetupRows(int list) const {
    if (secretary()) {
        // The race group stays loaded though hidden; the station server's address and every
        // miscellaneous row but the language are gone.
        if (list == slServer)
            return srServerP;
        if (list == slVarie)
            return vrLanguage + 1;
    }
    return SetupListRows(list);
}

QString RoleRules::SetupRowCaption(int list, int row) const {
    if (row < 0 || row >= SetupRows(list))
        return QString();
    if (secretary() && list == slServer) {
        if (row == srDbServer)
            //% "Server DB Address (Manager)"
            return qtTrId("setup.IDS16");
        //% "Address Manager"
        return qtTrId("setup.IDS17");
    }
    return kvlmanager::SetupRowCaption(list, row);
}

bool RoleRules::SetupRowSelectable(int list, int row, bool abDBServer) const {
    if (row < 0 || row >= SetupRows(list))
        return false;
    if (list == slServer && row == srDbServer)
        return secretary() || abDBServer;
    return true;
}

bool RoleRules::SavesWholeSetup() const {
    return !secretary();
}

} // namespace kvlmanager
