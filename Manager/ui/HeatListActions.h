#pragma once

// The heat list actions of the main window (ACT_esportaBatt, ACT_importaBatt): the dialogs around
// the widget-free export and import of Manager/data/HeatListFile.h.

namespace kvlmanager {

struct PageDialogs;
class TDataB;

// Asks for the file and writes every heat to it; a failure is shown and logged.
void ExportHeatListAction(TDataB& dataB, const PageDialogs& dialogs);

// Asks for the file, counts its rows, asks to go on, and adds one heat per row. True when the rows
// were imported, so that the caller rebuilds the race tree (with no heat to reselect). Rows that
// failed are named in a warning and in the message log.
bool ImportHeatListAction(TDataB& dataB, const PageDialogs& dialogs);

} // namespace kvlmanager
