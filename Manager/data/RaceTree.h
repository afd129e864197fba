#pragma once

// The race tree of the management program's main window without its widgets: the heats of the
// race database grouped by heat group (Q_batterie), the texts of the nodes (mini-HTML, database
// texts escaped), and the order in which the user picked heats for a combination or the finals.

#include "Manager/data/TDatiBatt.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <vector>

namespace kvlmanager {

// Every heat with its group: groups by `ordine` (heats without a group first), groups of equal
// `ordine` kept apart by their id, inside a group the ordinary heats by `orario`, then the
// combined heats by name. Throws kvl::Error.
QSqlQuery Q_batterie(const QSqlDatabase& db);
// The heat record of the current row of Q_batterie.
TDatiBatt HeatOfRow(const QSqlQuery& q);

struct RaceTreeNode {
    TDatiBatt data;
    QString text; // mini-HTML
};

struct RaceTreeGroup {
    RaceTreeNode node; // data: only idGruppo (0 for the heats without a group)
    std::vector<RaceTreeNode> heats;
};

// Reads the tree into `groups`, appending as it goes: after a database error (kvl::Error thrown)
// the groups and heats read so far stay.
void ReadRaceTree(const QSqlDatabase& db, std::vector<RaceTreeGroup>& groups);

QString GroupNodeText(const QString& gruppo); // "---" for an empty name
QString SetHeatNodeText(const TDatiBatt& heat);
// "(time hh:mm + N laps)", "(laps: N)", "(time hh:mm)" or empty.
QString HeatDurationText(int laps, double time);

// The heats picked in the tree, in the order they were picked.
class SelectedHeats {
public:
    // A click on a heat node `clicked`: `selected` holds the heat ids now selected, `nodes` the
    // number of selected nodes (groups included). A click on a group node changes nothing.
    void Click(const QString& clicked, const QStringList& selected, int nodes);
    void Clear() { list_.clear(); }
    const QStringList& list() const { return list_; }
    bool isEmpty() const { return list_.isEmpty(); }
    // The marker a heat node shows: -1 none (not picked, or fewer than two picked), else its
    // place in the list, limited to `markers` - 1.
    int Marker(const QString& idBatt, int markers) const;

private:
    QStringList list_;
};

} // namespace kvlmanager
