// The main window's styles and pit layouts: applied from the documents the data module holds.

#include "TFormMain.h"

#include "Net/data/TDataB.h"
#include "Net/ui/RowStyles.h"

namespace kvlnet {

void TFormMain::ApplyStyle(const QString& name) {
    ApplyLayout(*pageSet_->linePage(), LayoutSteps(dataB_.StylesDoc, LayoutKind::Styles, name),
                true);
}

void TFormMain::ApplyPitStyle(const QString& name) {
    ApplyLayout(*pageSet_->pitPage(), LayoutSteps(dataB_.PitsDoc, LayoutKind::Pits, name), false);
}

void TFormMain::LoadAndApplyLayouts() {
    QString error;
    // An unreadable document is logged; the board then shows its design layout.
    if (!dataB_.LoadStyles(&error))
        //% "Check the server address in the Setup"
        logError(101, error, qtTrId("net.IDS03"));
    if (!dataB_.LoadPitStyles(&error))
        //% "Check the server address in the Setup"
        logError(101, error, qtTrId("net.IDS03"));
    ApplyStyle(dataB_.settings.stile);
    ApplyPitStyle(dataB_.settings.stilePit);
}

} // namespace kvlnet
