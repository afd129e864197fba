#include "tools/kvlreport/PrintCommand.h"

#include "Manager/data/TDataB.h"
#include "Manager/stampe/KeptOutput.h"
#include "Manager/stampe/StampeCore.h"
#include "Manager/stampe/TDMstampa.h"

#include "Common/report/ReportExport.h"
#include "Common/report/ui/ReportPreview.h"
#include "Common/util/Error.h"
#include "tools/toolsession/ToolSession.h"

#include <functional>
#include <map>

namespace {

using kvlmanager::PrintOptions;
using kvlmanager::StampeCore;

struct Command {
    // The flags of the prints page's boxes that this print reads.
    std::map<QString, std::function<void(PrintOptions&)>> flags;
    std::function<bool(StampeCore&, const QString& heat, const QString& line, PrintOptions&)> run;
    bool wantsLine = false;
};

const std::map<QString, Command>& Commands() {
    static const std::map<QString, Command> commands = [] {
        std::map<QString, Command> c;
        c["laps"] = {{{"--by-position", [](PrintOptions& o) { o.lapsByPosition = true; }},
                      {"--by-time", [](PrintOptions& o) { o.lapsByTime = true; }},
                      {"--warmup", [](PrintOptions& o) { o.lapsWarmup = true; }},
                      {"--hidden", [](PrintOptions& o) { o.showGhost = true; }}},
                     [](StampeCore& s, const QString& heat, const QString&, PrintOptions& o) {
                         return s.PrintLapHistory(heat, 0, false, o);
                     }};
        c["results"] = {{{"--hidden", [](PrintOptions& o) { o.showGhost = true; }},
                         {"--hide-notes", [](PrintOptions& o) { o.hideNotes = true; }},
                         {"--positions", [](PrintOptions& o) { o.positions = true; }},
                         {"--with-laps", [](PrintOptions& o) { o.withLaps = true; }},
                         {"--hide-attributes", [](PrintOptions& o) { o.hideDxx = true; }},
                         {"--definitive", [](PrintOptions& o) { o.definitive = true; }}},
                        [](StampeCore& s, const QString& heat, const QString&, PrintOptions& o) {
                            return s.PrintResults(heat, 0, o);
                        }};
        const std::map<QString, std::function<void(PrintOptions&)>> grid{
            {"--reverse", [](PrintOptions& o) { o.gridReverse = true; }},
            {"--right", [](PrintOptions& o) { o.gridRight = true; }}};
        c["grid"] = {grid, [](StampeCore& s, const QString& heat, const QString&, PrintOptions& o) {
                         return s.PrintGrid(heat, o);
                     }};
        c["grid-pos"] = {{},
                         [](StampeCore& s, const QString& heat, const QString&, PrintOptions& o) {
                             return s.PrintGridByPosition(heat, o);
                         }};
        c["grid-num"] = {{},
                         [](StampeCore& s, const QString& heat, const QString&, PrintOptions& o) {
                             return s.PrintGridByNumber(heat, o);
                         }};
        c["average"] = {{{"--hide-notes", [](PrintOptions& o) { o.hideNotesAverage = true; }}},
                        [](StampeCore& s, const QString& heat, const QString&, PrintOptions& o) {
                            return s.PrintLapAverages(heat, 0, o);
                        }};
        c["sum"] = {{{"--hide-notes", [](PrintOptions& o) { o.hideNotesSum = true; }}},
                    [](StampeCore& s, const QString& heat, const QString&, PrintOptions& o) {
                        return s.PrintBestLapsSum(heat, 0, o);
                    }};
        c["line"] = {{},
                     [](StampeCore& s, const QString& heat, const QString& line, PrintOptions& o) {
                         return s.PrintLinePositions(heat, 0,
                                                     line == QLatin1String("start")
                                                         ? kvlmanager::PrintLine::Start
                                                         : kvlmanager::PrintLine::Yellow,
                                                     o);
                     },
                     true};
        return c;
    }();
    return commands;
}

} // namespace

bool IsPrintCommand(const QString& command) {
    return Commands().count(command) > 0;
}

int RunPrintCommand(QApplication& app, const QString& command, const QStringList& args,
                    bool preview) {
    const Command& c = Commands().at(command);
    PrintOptions o;
    QStringList rest;
    for (const QString& a : args) {
        const auto flag = c.flags.find(a);
        if (flag != c.flags.end()) {
            flag->second(o);
        } else if (command == QLatin1String("grid") && a.startsWith(QLatin1String("--per-row="))) {
            bool ok = false;
            o.gridPerRow = a.mid(10).toInt(&ok);
            if (!ok || o.gridPerRow < 1 || o.gridPerRow > 6)
                throw kvltools::UsageError{QStringLiteral("--per-row wants 1 to 6")};
        } else if (a.startsWith(QLatin1String("--"))) {
            throw kvltools::UsageError{command + QStringLiteral(": unknown option ") + a};
        } else {
            rest << a;
        }
    }
    QString line;
    if (c.wantsLine) {
        line = rest.isEmpty() ? QString() : rest.takeFirst();
        if (line != QLatin1String("yellow") && line != QLatin1String("start"))
            throw kvltools::UsageError{QStringLiteral("line wants yellow or start")};
    }
    if (rest.size() != (preview ? 1 : 2))
        throw kvltools::UsageError{command + QStringLiteral(" wants a heat id and an output file")};
    o.preview = true; // the document comes back here, whatever happens to it next

    kvlmanager::TDataB dataB;
    QStringList shown;
    dataB.SetErrorPresenter([&shown](const QString&, const QString& text) { shown << text; });
    dataB.DataBCreate();
    StampeCore::InstallTemplates(dataB.dataFolder);
    kvlmanager::TDMstampa dm(dataB);
    kvlmanager::KeptOutput output;
    StampeCore core(dataB, dm, output);
    if (!c.run(core, rest[0], line, o) || !output.kept) {
        throw kvl::Error(shown.isEmpty() ? QStringLiteral("the %1 print did not run").arg(command)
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
