/*
 * Turns the name and arguments of a print into one call on StampeCore and delivers the document
 * that comes out. A table gives for each name its flags, its argument counts and the call;
 * RunPrintCommand sorts the arguments by that table, opens the race database, makes the call and
 * then previews or exports what KeptOutput holds. IsPrintCommand has to accept the name first.
 * Flags and counts are checked before the database is opened, while the meaning of an id is
 * checked inside the call.
 */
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

using Args = QStringList;

// One row of the table. Rows are built as aggregates, so a row that stops after run keeps the
// defaults below: exactly one argument, a heat id.
struct Command {
    // The flags of the prints page's boxes that this print reads.
    std::map<QString, std::function<void(PrintOptions&)>> flags;
    // Gets the arguments without flags and output file, already counted, so it may index up to
    // minArgs without a check. Returning false means that nothing was printed.
    std::function<bool(StampeCore&, const Args& args, PrintOptions&)> run;
    // The arguments before the output file: how many, and what the usage error names.
    int minArgs = 1;
    int maxArgs = 1; // -1: any number
    // Completes the sentence "<command> wants ... and an output file", so it has to read as a noun
    // phrase.
    const char* wants = "a heat id";
};

// A competitor or team id of the command line.
int Id(const QString& text) {
    // toInt reports through ok whether the whole text was a number: "12" gives 12, while "x" and
    // "-3" both end as a usage error. Zero is accepted.
    bool ok = false;
    const int id = text.toInt(&ok);
    if (!ok || id < 0)
        throw kvltools::UsageError{QStringLiteral("not an id: ") + text};
    return id;
}

// Built on the first call and unchanged after that, so references into it stay valid for the rest
// of the run.
const std::map<QString, Command>& Commands() {
    static const std::map<QString, Command> commands = [] {
        std::map<QString, Command> c;
        c["laps"] = {{{"--by-position", [](PrintOptions& o) { o.lapsByPosition = true; }},
                      {"--by-time", [](PrintOptions& o) { o.lapsByTime = true; }},
                      {"--warmup", [](PrintOptions& o) { o.lapsWarmup = true; }},
                      {"--hidden", [](PrintOptions& o) { o.showGhost = true; }}},
                     [](StampeCore& s, const Args& a, PrintOptions& o) {
                         return s.PrintLapHistory(a[0], 0, false, o);
                     }};
        c["results"] = {{{"--hidden", [](PrintOptions& o) { o.showGhost = true; }},
                         {"--hide-notes", [](PrintOptions& o) { o.hideNotes = true; }},
                         {"--positions", [](PrintOptions& o) { o.positions = true; }},
                         {"--with-laps", [](PrintOptions& o) { o.withLaps = true; }},
                         {"--hide-attributes", [](PrintOptions& o) { o.hideDxx = true; }},
                         {"--definitive", [](PrintOptions& o) { o.definitive = true; }}},
                        [](StampeCore& s, const Args& a, PrintOptions& o) {
                            return s.PrintResults(a[0], 0, o);
                        }};
        // The --per-row option of grid is not listed here: it carries a value, and flags are
        // matched as whole arguments. RunPrintCommand reads it separately.
        const std::map<QString, std::function<void(PrintOptions&)>> grid{
            {"--reverse", [](PrintOptions& o) { o.gridReverse = true; }},
            {"--right", [](PrintOptions& o) { o.gridRight = true; }}};
        c["grid"] = {grid, [](StampeCore& s, const Args& a, PrintOptions& o) {
                         return s.PrintGrid(a[0], o);
                     }};
        c["grid-pos"] = {{}, [](StampeCore& s, const Args& a, PrintOptions& o) {
                             return s.PrintGridByPosition(a[0], o);
                         }};
        c["grid-num"] = {{}, [](StampeCore& s, const Args& a, PrintOptions& o) {
                             return s.PrintGridByNumber(a[0], o);
                         }};
        c["average"] = {{{"--hide-notes", [](PrintOptions& o) { o.hideNotesAverage = true; }}},
                        [](StampeCore& s, const Args& a, PrintOptions& o) {
                            return s.PrintLapAverages(a[0], 0, o);
                        }};
        c["sum"] = {{{"--hide-notes", [](PrintOptions& o) { o.hideNotesSum = true; }}},
                    [](StampeCore& s, const Args& a, PrintOptions& o) {
                        return s.PrintBestLapsSum(a[0], 0, o);
                    }};
        // The first argument picks the line and the second is the heat. The word is checked inside
        // the call, so a wrong one is reported after the database has been opened, still as a
        // usage error.
        c["line"] = {{},
                     [](StampeCore& s, const Args& a, PrintOptions& o) {
                         if (a[0] != QLatin1String("yellow") && a[0] != QLatin1String("start"))
                             throw kvltools::UsageError{
                                 QStringLiteral("line wants yellow or start")};
                         return s.PrintLinePositions(a[1], 0,
                                                     a[0] == QLatin1String("start")
                                                         ? kvlmanager::PrintLine::Start
                                                         : kvlmanager::PrintLine::Yellow,
                                                     o);
                     },
                     2,
                     2,
                     "yellow or start and a heat id"};
        // Takes the whole argument list, with no upper limit. The ids go on as text without
        // passing through Id(), so a malformed one is a failed print (exit code 1) rather than
        // wrong usage (2).
        c["driver-laps"] = {
            {{"--time-only", [](PrintOptions& o) { o.driverLapsTimeOnly = true; }}},
            [](StampeCore& s, const Args& a, PrintOptions& o) { return s.PrintDriverLaps(a, o); },
            1,
            -1,
            "competitor ids"};
        c["best-laps"] = {
            {},
            [](StampeCore& s, const Args&, PrintOptions& o) { return s.PrintBestLaps(o); },
            0,
            0,
            "nothing"};
        c["pit-speed"] = {{{"--page-break", [](PrintOptions& o) { o.pageBreakPitSpeed = true; }}},
                          [](StampeCore& s, const Args& a, PrintOptions& o) {
                              return s.PrintPitSpeeds(a[0], o);
                          }};
        c["classification"] = {{{"--hide-notes", [](PrintOptions& o) { o.hideNotesClass = true; }}},
                               [](StampeCore& s, const Args& a, PrintOptions& o) {
                                   return s.PrintHeatClassification(a[0], o);
                               }};
        // The two transponder flags set the same option: with neither it keeps its default, with
        // both the later one on the command line wins.
        c["entries"] = {
            {{"--by-name", [](PrintOptions& o) { o.entriesByName = true; }},
             {"--with-transponder", [](PrintOptions& o) { o.entriesTransponder = Qt::Checked; }},
             {"--without-transponder",
              [](PrintOptions& o) { o.entriesTransponder = Qt::Unchecked; }}},
            [](StampeCore& s, const Args&, PrintOptions& o) { return s.PrintEntryList(o); },
            0,
            0,
            "nothing"};
        c["labels"] = {
            {},
            [](StampeCore& s, const Args&, PrintOptions& o) { return s.PrintTransponderLabels(o); },
            0,
            0,
            "nothing"};
        c["team-codes"] = {{},
                           [](StampeCore& s, const Args& a, PrintOptions&) {
                               return s.PrintTeamCodes(Id(a[0]), true);
                           },
                           1,
                           1,
                           "a team id"};
        c["wristbands"] = {{},
                           [](StampeCore& s, const Args& a, PrintOptions&) {
                               // A missing member id is passed as 0, the same value that an
                               // explicit "0" gives.
                               return s.PrintWristbands(Id(a[0]), a.size() > 1 ? Id(a[1]) : 0);
                           },
                           1,
                           2,
                           "a team id and maybe a member's id"};
        c["driver-stay"] = {{},
                            [](StampeCore& s, const Args& a, PrintOptions& o) {
                                return s.PrintDriverStay(Id(a[0]), o);
                            },
                            1,
                            1,
                            "a competitor id"};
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
    // at() throws for a name outside the table, hence the IsPrintCommand check that callers make
    // first.
    const Command& c = Commands().at(command);
    PrintOptions o;
    QStringList rest;
    for (const QString& a : args) {
        // The flags of this print come first, so one that belongs to another print falls through
        // to the unknown option error: "labels --hidden" is refused.
        const auto flag = c.flags.find(a);
        if (flag != c.flags.end()) {
            flag->second(o);
        } else if (command == QLatin1String("grid") && a.startsWith(QLatin1String("--per-row="))) {
            // The prefix "--per-row=" is 10 characters long, so "--per-row=3" leaves "3". An empty
            // or non-numeric rest clears ok and is refused like a number outside 1 to 6.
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
    if (!preview && rest.isEmpty())
        throw kvltools::UsageError{command + QStringLiteral(" wants an output file")};
    // The output file is the last positional argument: "driver-laps 1 2 out.csv" leaves 1 and 2 as
    // ids. A preview has no output file, so there the last argument stays in the list.
    const QString outputFile = preview ? QString() : rest.takeLast();
    // For "best-laps extra out.csv" one argument is left where maxArgs is 0, which is refused. A
    // maxArgs of -1 skips the upper check.
    if (rest.size() < c.minArgs || (c.maxArgs >= 0 && rest.size() > c.maxArgs))
        throw kvltools::UsageError{command + QStringLiteral(" wants ") +
                                   QString::fromLatin1(c.wants) +
                                   (preview ? QString() : QStringLiteral(" and an output file"))};
    o.preview = true; // the document comes back here, whatever happens to it next

    kvlmanager::TDataB dataB;
    QStringList shown;
    // Collected for the exception below; the messages of the print explain a failure better than
    // the general text, which is used when there are none.
    dataB.SetErrorPresenter([&shown](const QString&, const QString& text) { shown << text; });
    dataB.DataBCreate();
    StampeCore::InstallTemplates(dataB.dataFolder);
    kvlmanager::TDMstampa dm(dataB);
    kvlmanager::KeptOutput output;
    // The document comes back here rather than going to a printer; the prints that need their
    // printer set get a name that is never used.
    for (QString* printer : {&dataB.settings().reportPrinter, &dataB.settings().etichPrinter,
                             &dataB.settings().bracciPrinter})
        if (printer->isEmpty())
            *printer = QStringLiteral("kvlreport");
    StampeCore core(dataB, dm, output);
    // Both conditions are needed: a print can report failure, or return true without leaving a
    // document, and the code below dereferences output.kept.
    if (!c.run(core, rest, o) || !output.kept) {
        throw kvl::Error(shown.isEmpty() ? QStringLiteral("the %1 print did not run").arg(command)
                                         : shown.join(QLatin1Char('\n')));
    }
    if (preview) {
        // The document is moved into the window, so output.kept must not be read after this. The
        // branch returns the event loop's result and does not reach the export.
        kvl::report::ReportPreview window(std::move(*output.kept));
        window.show();
        return app.exec();
    }
    // Returns the names written, which can be several for one output file, as with a PNG of more
    // than one page.
    const QStringList files = kvl::report::ExportByExtension(*output.kept, outputFile);
    kvltools::Out() << output.kept->pageCount()
                    << (output.kept->pageCount() == 1 ? " page: " : " pages: ")
                    << files.join(QLatin1Char(' ')) << "\n";
    return 0;
}
