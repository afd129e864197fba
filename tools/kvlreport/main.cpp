// kvlreport: renders a report template to a file, or shows it in the preview or the template
// editor, with datasets read from a race database.
//
// Exit codes: 0 done, 1 the report failed (the message says why), 2 wrong usage.

#include "Common/report/Report.h"
#include "Common/report/ReportError.h"
#include "Common/report/ReportExport.h"
#include "Common/report/SqlDataset.h"
#include "Common/report/ui/ReportPreview.h"
#include "Common/report/ui/TemplateEditor.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"
#include "tools/kvlreport/PrintCommand.h"
#include "tools/toolsession/ToolSession.h"

#include <QApplication>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

using kvltools::Err;
using kvltools::Out;
using kvltools::UsageError;

QString usageText() {
    return QStringLiteral(
               "Usage: kvlreport [OPTIONS] TEMPLATE OUTPUT.{pdf,html,csv,png}\n"
               "       kvlreport [OPTIONS] --preview TEMPLATE\n"
               "       kvlreport [OPTIONS] --design TEMPLATE\n"
               "       kvlreport laps [--by-position] [--by-time] [--warmup] [--hidden] HEAT "
               "OUTPUT\n"
               "       kvlreport results [--hidden] [--hide-notes] [--positions] [--with-laps]\n"
               "                 [--hide-attributes] [--definitive] HEAT OUTPUT\n"
               "       kvlreport grid [--reverse] [--right] [--per-row=N] HEAT OUTPUT\n"
               "       kvlreport grid-pos|grid-num HEAT OUTPUT\n"
               "       kvlreport average|sum [--hide-notes] HEAT OUTPUT\n"
               "       kvlreport line yellow|start HEAT OUTPUT\n"
               "       kvlreport driver-laps [--time-only] ID... OUTPUT\n"
               "       kvlreport best-laps OUTPUT\n"
               "       kvlreport pit-speed [--page-break] HEAT OUTPUT\n"
               "       kvlreport classification [--hide-notes] HEAT OUTPUT\n"
               "       kvlreport entries [--by-name] [--with-transponder|--without-transponder] "
               "OUTPUT\n"
               "       kvlreport labels OUTPUT\n"
               "       kvlreport team-codes TEAM OUTPUT\n"
               "       kvlreport wristbands TEAM [ID] OUTPUT\n"
               "       kvlreport driver-stay ID OUTPUT\n"
               "       kvlreport PRINT [...] --preview\n"
               "A print of the race database of KORVALIN_HOME, by the management program's own "
               "print\ncode: of a heat the lap history, the results, the starting grid (drawn, by "
               "position,\nby number), the lap averages, the best-laps sum, the positions at a "
               "line, the pit-lane\nspeeds and the classification; of the event the laps of "
               "competitors, the best laps,\nthe entry list, the transponder labels, a team's bar "
               "codes and wristbands (TEAM is the\nteam row's id) and a competitor's stints.\n\n") +
           kvltools::SessionUsage() +
           QStringLiteral(
               "  --var NAME=VALUE     a report variable (repeatable)\n"
               "  --dataset NAME=SQL   a dataset the template reads as [NAME.field], from the "
               "race\n"
               "                       database (repeatable)\n"
               "  --preview            show the report in the preview window\n"
               "  --design             open the template in the template editor\n"
               "A PNG output of several pages is written as OUTPUT_1.png, OUTPUT_2.png, ...\n");
}

// What the command line asked for, and the database objects that serve it. Members are destroyed
// in reverse order, so the datasets in sql go before the session whose database they were built
// on; keep tool declared above sql. Reports get plain pointers to those datasets, so a Job has to
// outlive each report it sets up.
struct Job {
    kvltools::SessionOptions session;
    QList<QPair<QString, QString>> variables;
    QList<QPair<QString, QString>> datasets;
    std::unique_ptr<kvltools::ToolSession> tool;
    std::vector<std::unique_ptr<kvl::report::SqlDataset>> sql;

    // Splits at the first '=', so "a=b=c" gives the name "a" and the value "b=c", which lets SQL
    // contain equals signs. A missing '=' (-1) and an empty name (0) are both refused. The name is
    // trimmed, the value is kept as typed.
    QPair<QString, QString> pair(const QString& option, const QString& value) {
        const qsizetype eq = value.indexOf(QLatin1Char('='));
        if (eq <= 0)
            throw UsageError{option + QStringLiteral(" wants NAME=VALUE")};
        return {value.left(eq).trimmed(), value.mid(eq + 1)};
    }

    // The report on the given template text, with the datasets and variables of the command line.
    void setUp(kvl::report::Report& report) {
        // The session is opened only if there are datasets, so a template that needs none renders
        // without a race database. The editor calls this again for each text it prepares, and the
        // session and queries from before are then used again.
        if (!datasets.isEmpty() && !tool) {
            tool = std::make_unique<kvltools::ToolSession>(session);
            tool->requireDatabase();
            for (const auto& [name, query] : std::as_const(datasets))
                sql.push_back(
                    std::make_unique<kvl::report::SqlDataset>(tool->session().database(), query));
        }
        // sql was filled in the order of datasets, so the same index joins a name to its query.
        for (int i = 0; i < datasets.size(); ++i)
            report.addDataset(datasets[i].first, sql[static_cast<size_t>(i)].get());
        for (const auto& [name, value] : std::as_const(variables))
            report.setVariable(name, value);
    }
};

int run(QApplication& app, QStringList args) {
    bool preview = false, design = false;
    // Walks from the end, so removing an argument does not shift those still to be visited. The
    // two switches are taken out wherever they stand, which is why they work after a print's
    // arguments as well as before a template.
    for (qsizetype i = args.size(); i-- > 0;) {
        if (args[i] == QLatin1String("--preview"))
            preview = true;
        else if (args[i] == QLatin1String("--design"))
            design = true;
        else
            continue;
        args.removeAt(i);
    }
    // The name of a print is recognised only as the first argument left, so session options cannot
    // precede it. Prints open the database themselves and do not use Job.
    if (!args.isEmpty() && IsPrintCommand(args[0]))
        return RunPrintCommand(app, args[0], args.mid(1), preview);
    Job job;
    // Options are taken from the front, and what remains in args is the template and perhaps the
    // output file. The callback returns false for an option that is not its own. A false result of
    // the whole call means that the usage text is the answer, with exit code 0.
    if (!kvltools::TakeLeadingOptions(args, job.session,
                                      [&](const QString& option, const QString& value) {
                                          if (option == QLatin1String("--var"))
                                              job.variables.append(job.pair(option, value));
                                          else if (option == QLatin1String("--dataset"))
                                              job.datasets.append(job.pair(option, value));
                                          else
                                              return false;
                                          return true;
                                      })) {
        Out() << usageText();
        return 0;
    }
    if (preview && design)
        throw UsageError{QStringLiteral("--preview or --design, not both")};
    // Both window modes work on the template alone; an output file given with them is an error
    // rather than ignored.
    if (args.size() != ((preview || design) ? 1 : 2))
        throw UsageError{(preview || design) ? QStringLiteral("one template")
                                             : QStringLiteral("a template and an output file")};
    const QString templatePath = args[0];

    if (design) {
        // The callback builds a fresh Report from the editor's current text on each call, so
        // nothing of an earlier version carries over. It holds job by reference, which stays valid
        // because exec() blocks until the editor is done.
        kvl::report::TemplateEditor editor(templatePath,
                                           [&](const QByteArray& text, const QString& name) {
                                               kvl::report::Report report;
                                               report.loadFromData(text, name);
                                               job.setUp(report);
                                               kvl::report::PreparedReport doc;
                                               report.prepare(doc);
                                               return doc;
                                           });
        editor.show();
        return app.exec();
    }

    kvl::report::Report report;
    report.load(templatePath);
    job.setUp(report);
    kvl::report::PreparedReport doc;
    // Only the last suffix is dropped: "dir/laps.v2.kvr" names the document "laps.v2".
    doc.setName(QFileInfo(templatePath).completeBaseName());
    report.prepare(doc);
    // Warnings go to the error stream, so the result line on standard output stays as it is, and
    // they do not change the exit code. They are printed before the preview opens.
    for (const QString& w : doc.warnings())
        Err() << "kvlreport: " << w << "\n";
    if (preview) {
        // doc is moved into the window and is not usable after this.
        kvl::report::ReportPreview window(std::move(doc));
        window.show();
        return app.exec();
    }
    const QStringList files = kvl::report::ExportByExtension(doc, args[1]);
    Out() << doc.pageCount() << (doc.pageCount() == 1 ? " page: " : " pages: ")
          << files.join(QLatin1Char(' ')) << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bool windows = false;
    // Looks at the raw arguments because the platform plugin is chosen when QApplication is
    // constructed, before run() has parsed anything. A platform already set in the environment is
    // left alone.
    for (int i = 1; i < argc; ++i)
        windows =
            windows || qstrcmp(argv[i], "--preview") == 0 || qstrcmp(argv[i], "--design") == 0;
    // Rendering to a file needs no display.
    if (!windows && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Messages start in English; a print that opens a race database may still report in the
    // language of that database.
    kvl::SetLanguage(kvl::LangEnglish);
    QStringList args = app.arguments();
    // The first entry is the program's own name.
    args.removeFirst();
    int rc = 0;
    try {
        rc = run(app, args);
    } catch (const UsageError& u) {
        // Wrong usage repeats the whole usage text after the message, while a failed report below
        // prints just its reason.
        Err() << "kvlreport: " << u.message << "\n\n" << usageText();
        rc = 2;
    } catch (const kvl::Error& e) {
        Err() << "kvlreport: " << e.message() << "\n";
        rc = 1;
    }
    // Both streams are flushed here so that text still buffered is out before the process ends,
    // after an error as well.
    Out().flush();
    Err().flush();
    return rc;
}
