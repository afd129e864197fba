/*
 * Prints the lap history of one heat through StampeCore and hands the finished document to the
 * preview window or to a file export. Flags become PrintOptions, the other arguments are counted
 * before the database is opened, and the print leaves its document in KeptOutput. Failures leave
 * as exceptions.
 */
#include "tools/kvlreport/LapsCommand.h"

#include "Manager/data/TDataB.h"
#include "Manager/stampe/KeptOutput.h"
#include "Manager/stampe/StampeCore.h"
#include "Manager/stampe/TDMstampa.h"

#include "Common/report/ReportExport.h"
#include "Common/report/ui/ReportPreview.h"
#include "Common/util/Error.h"
#include "tools/toolsession/ToolSession.h"

int RunLapsCommand(QApplication& app, const QStringList& args, bool preview) {
    kvlmanager::PrintOptions o;
    QStringList rest;
    // Flags may stand anywhere; what matches none of the four is kept in order as a positional
    // argument.
    for (const QString& a : args) {
        if (a == QLatin1String("--by-position"))
            o.lapsByPosition = true;
        else if (a == QLatin1String("--by-time"))
            o.lapsByTime = true;
        else if (a == QLatin1String("--warmup"))
            o.lapsWarmup = true;
        else if (a == QLatin1String("--hidden"))
            o.showGhost = true;
        else
            rest << a;
    }
    if (rest.size() != (preview ? 1 : 2))
        throw kvltools::UsageError{QStringLiteral("laps wants a heat id and an output file")};
    o.preview = true; // the document comes back here, whatever happens to it next

    kvlmanager::TDataB dataB;
    QStringList shown;
    // Messages are collected instead of displayed, so that they can become the text of the
    // exception below.
    dataB.SetErrorPresenter([&shown](const QString&, const QString& text) { shown << text; });
    dataB.DataBCreate();
    kvlmanager::StampeCore::InstallTemplates(dataB.dataFolder);
    kvlmanager::TDMstampa dm(dataB);
    kvlmanager::KeptOutput output;
    kvlmanager::StampeCore core(dataB, dm, output);
    // A print that returns true but kept no document counts as failed too, which also guards the
    // dereferences below.
    if (!core.PrintLapHistory(rest[0], 0, false, o) || !output.kept) {
        throw kvl::Error(shown.isEmpty() ? QStringLiteral("the lap history was not printed")
                                         : shown.join(QLatin1Char('\n')));
    }
    if (preview) {
        kvl::report::ReportPreview window(std::move(*output.kept));
        window.show();
        return app.exec();
    }
    const QStringList files = kvl::report::ExportByExtension(*output.kept, rest[1]);
    kvltools::Out() << output.kept->pageCount()
                    << (output.kept->pageCount() == 1 ? " page: " : " pages: ")
                    << files.join(QLatin1Char(' ')) << "\n";
    return 0;
}
