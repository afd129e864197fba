// stagesim: a stage race for the race view of the management program, written straight into the
// race database: --generate writes the stage heats, the summary heat "result" and competitors
// with transponders; --feed stores the next passings of the remote posts with toSend set, as the
// station server does, all at once or one every --interval-ms. The station server's notice comes
// from linkprobe --serve 5134 --stdin (type <TAB_POSTO> and <END_TAB_POSTO>).
//
// Exit codes: 0 done, 1 the operation failed (the message says why), 2 wrong usage.

#include "Manager/results/tests/StageKit.h"
#include "tools/toolsession/ToolSession.h"

#include "Common/db/DatabaseSetup.h"
#include "Common/db/DbError.h"
#include "Common/db/Script.h"
#include "Common/util/Paths.h"

#include <QSqlQuery>
#include <QThread>

using kvltools::Out;
using kvltools::UsageError;
namespace stagekit = kvlmanager::stagekit;

namespace {

// Fills a race database with a stage race in two separate steps: one run writes heats and
// competitors, later runs add passings. Nothing but the database links the runs. Each feed reads
// the event back, has stagekit lay out the whole race as a list, and goes on at the index given by
// the number of passings already stored. The event has to be written before the first feed, and
// --sectors should stay the same between feeds, because the list is built anew from it each time.
QString usageText() {
    return QStringLiteral("Usage: stagesim [OPTIONS] --generate | --feed\n\n") +
           kvltools::SessionUsage() +
           QStringLiteral(
               "\n"
               "  --generate           write a stage race: stage heats, the summary heat\n"
               "                       \"result\", competitors with transponders 1001, 1002, ...\n"
               "  --competitors N      competitors of --generate (default 20)\n"
               "  --stages N           stage heats of --generate (default 4)\n"
               "  --feed               store the race's next passings (start, intermediate and\n"
               "                       finish of every competitor, stage and sector) with\n"
               "                       toSend set\n"
               "  --count N            passings of --feed (default 250)\n"
               "  --interval-ms MS     one passing every MS milliseconds (default 0: all at once,\n"
               "                       as one upload)\n"
               "  --sectors N          sectors of each stage (default 2)\n");
}

int number(const QString& option, const QString& text, int min, int max) {
    bool ok = false;
    const int v = text.toInt(&ok);
    // The limits themselves are allowed. Text after the digits, as in "12x", and a number too
    // large for an int both leave ok false and are refused like a value out of range.
    if (!ok || v < min || v > max)
        throw UsageError{QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                             .arg(option)
                             .arg(min)
                             .arg(max)
                             .arg(text)};
    return v;
}

// The race --generate wrote, read back.
stagekit::Event readEvent(const QSqlDatabase& db, int sectors) {
    stagekit::Event e;
    e.sectors = sectors;
    // Start time, then name, then id give the stages a fixed order, so every feed sees them in the
    // same sequence.
    QSqlQuery h = kvl::Exec(db, "SELECT idBatt, descriz FROM batt WHERE tipoG = 4 ORDER BY "
                                "oraInizio, LOWER(descriz), idBatt");
    while (h.next()) {
        // The summary heat is told from the stages by its description alone, in capitals or small
        // letters.
        if (h.value(1).toString().toLower() == QLatin1String("result"))
            e.summary = h.value(0).toString();
        else
            e.stages << h.value(0).toString();
    }
    // Takes the first transponder of each competitor, and just numbers above 1000, where
    // --generate begins. Other competitors in the database stay out of the race.
    QSqlQuery c = kvl::Exec(db, "SELECT idNome, transp FROM linkTransp WHERE prog = 1 AND transp "
                                "> 1000 ORDER BY idNome");
    while (c.next()) {
        // Both lists grow together, so the same index means the same competitor in each.
        e.competitors << c.value(0).toInt();
        e.transponders << c.value(1).toInt();
    }
    if (e.stages.isEmpty() || e.competitors.isEmpty())
        throw kvl::Error(QStringLiteral("No stage race in the database: run stagesim --generate"));
    return e;
}

int run(QStringList args) {
    // The two switches are taken out first, wherever they stand, so the option reader below meets
    // just options with a value.
    bool generate = args.removeAll(QStringLiteral("--generate")) > 0;
    bool feed = args.removeAll(QStringLiteral("--feed")) > 0;
    int competitors = 20, stages = 4, sectors = 2, count = 250, intervalMs = 0;
    kvltools::SessionOptions options;
    const bool go =
        kvltools::TakeLeadingOptions(args, options, [&](const QString& o, const QString& v) {
            if (o == QLatin1String("--competitors"))
                competitors = number(o, v, 1, 5000);
            else if (o == QLatin1String("--stages"))
                stages = number(o, v, 1, 200);
            else if (o == QLatin1String("--sectors"))
                sectors = number(o, v, 1, 20);
            else if (o == QLatin1String("--count"))
                count = number(o, v, 1, 10000000);
            else if (o == QLatin1String("--interval-ms"))
                intervalMs = number(o, v, 0, 3600000);
            else
                return false;
            return true;
        });
    if (!go) {
        Out() << usageText();
        return 0;
    }
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("unknown argument %1").arg(args.first())};
    // Equal means that both or neither were given; exactly one is needed.
    if (generate == feed)
        throw UsageError{QStringLiteral("give --generate or --feed")};

    kvltools::ToolSession tool(options);
    kvl::Session& session = tool.session();
    if (generate && tool.local()) {
        // A fresh installation: the race database is made as the programs make it.
        const QString dataFolder = kvl::Paths::dataDir();
        // The scripts have to be in the data folder before the database is created from it.
        kvl::InstallSchemaScripts(dataFolder);
        kvl::CreateDatabase(session, dataFolder);
    }
    tool.requireDatabase();
    const QSqlDatabase db = session.database();
    if (generate) {
        // readEvent() takes all heats of this kind as one race, so a second race would be mixed
        // into the first.
        if (kvl::Value(db, "SELECT COUNT(*) FROM batt WHERE tipoG = 4").toInt() > 0)
            throw kvl::Error(QStringLiteral("The database holds a stage race already"));
        const stagekit::Event e = stagekit::WriteEvent(db, competitors, stages, sectors);
        Out() << "Stage race written: " << e.stages.size() << " stages, " << e.competitors.size()
              << " competitors, summary heat " << e.summary << "\n";
        return 0;
    }
    const stagekit::Event e = readEvent(db, sectors);
    const QList<stagekit::Passing> plan = stagekit::Plan(e);
    // The count is the index of the next passing in the plan. Passings with manu set are left out,
    // since they would move that index without being part of the plan.
    const int stored = kvl::Value(db, "SELECT COUNT(*) FROM posto WHERE IFNULL(manu, 0) = 0 AND "
                                      "idBatt IN (SELECT idBatt FROM batt WHERE tipoG = 4)")
                           .toInt();
    // Stops at the end of the plan: with 400 passings planned, 250 stored and a count of 250, end
    // is 400 and 150 are added. The sum is made in the wider type so that it can't overflow an
    // int.
    const int end = int(std::min<qsizetype>(plan.size(), qsizetype(stored) + count));
    if (intervalMs == 0) {
        // One transaction makes the passings visible to other programs together, as an upload
        // would, and none of them if an insert fails before the commit.
        kvl::Transaction tx(db);
        for (int i = stored; i < end; ++i)
            stagekit::Insert(db, plan[i]);
        tx.commit();
    } else {
        // Without a common transaction each passing can be seen by other programs as soon as it is
        // stored, and those already written stay if the run is stopped.
        for (int i = stored; i < end; ++i) {
            stagekit::Insert(db, plan[i]);
            Out() << "passing " << (i + 1) << " of " << plan.size() << "\n";
            // Flushed before the pause, so the progress line doesn't wait in the buffer.
            Out().flush();
            QThread::msleep(ulong(intervalMs));
        }
    }
    // When more passings are stored than the plan holds, end is below stored and the loop adds
    // nothing; the count then reads 0 instead of a negative number.
    Out() << "Passings stored: " << std::max(0, end - stored) << " (" << end << " of "
          << plan.size() << ")\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return kvltools::RunTool(argc, argv, QStringLiteral("stagesim"), usageText, run);
}
