#include "HeatListActions.h"

#include "Manager/data/HeatListFile.h"
#include "Manager/data/TDataB.h"
#include "Manager/ui/PageDialogs.h"

#include "Common/util/Error.h"

#include <QFileInfo>

namespace kvlmanager {

namespace {

// Shown and kept in the message log.
void reportFailure(TDataB& dataB, const PageDialogs& dialogs, const QString& message) {
    dataB.messageLog().add(message);
    dialogs.error(message);
}

} // namespace

void ExportHeatListAction(TDataB& dataB, const PageDialogs& dialogs) {
    //% "Heat list save path"
    QString file = dialogs.saveFile(qtTrId("main.heatListSaveTitle"), QStringLiteral("CSV (*.CSV)"),
                                    QString());
    if (file.isEmpty())
        return;
    // The default extension; the dialog asked about the name as typed, so ask again for this one.
    if (QFileInfo(file).suffix().isEmpty()) {
        file += QStringLiteral(".CSV");
        //% "%1 already exists.\nDo you want to replace it?"
        if (QFileInfo::exists(file) &&
            !dialogs.askYesNo(qtTrId("main.heatListOverwrite").arg(file)))
            return;
    }
    try {
        WaitCursor wait;
        ExportHeatList(dataB.database(), file);
    } catch (const kvl::Error& e) {
        reportFailure(dataB, dialogs, e.message());
    }
}

bool ImportHeatListAction(TDataB& dataB, const PageDialogs& dialogs) {
    //% "Import batteries"
    const QString title = qtTrId("main.heatListOpenTitle");
    //% "Excel files"
    const QString filter =
        qtTrId("main.heatListExcelFiles") + QStringLiteral(" (*.xlsx *.xls *.csv)");
    const QString file = dialogs.openFile(title, filter, QString());
    if (file.isEmpty())
        return false;
    QList<HeatRow> rows;
    try {
        WaitCursor wait;
        rows = ReadHeatRows(file);
    } catch (const kvl::Error& e) {
        reportFailure(dataB, dialogs, e.message());
        return false;
    }
    if (rows.isEmpty()) {
        //% "No batteries found for import!"
        dialogs.warn(qtTrId("main.IDS06"));
        return false;
    }
    //% "There are %1 new batteries to import!\nContinue?"
    if (!dialogs.askYesNo(qtTrId("main.IDS05").arg(rows.size())))
        return false;
    HeatImportResult result;
    try {
        WaitCursor wait;
        result = ImportHeatRows(dataB.database(), rows);
    } catch (const kvl::Error& e) { // no connection at all
        reportFailure(dataB, dialogs, e.message());
        return false;
    }
    if (!result.failures.isEmpty()) {
        //% "%1 of %2 rows were not imported:"
        QStringList lines{
            qtTrId("main.heatImportFailed").arg(result.failures.size()).arg(rows.size())};
        for (const HeatImportResult::Failure& f : std::as_const(result.failures))
            //% "row %1 (%2): %3"
            lines << qtTrId("main.heatImportRow").arg(f.row).arg(f.descriz, f.error);
        for (const QString& line : std::as_const(lines))
            dataB.messageLog().add(line);
        dialogs.warn(lines.join(u'\n'));
    }
    return true;
}

} // namespace kvlmanager
