// replay: times a race from a file of passings through the lap engine, on a race database file,
// and prints the resulting giri rows and standings.

#include "Time/replay/RaceReplay.h"
#include "Time/replay/ReplayDatabase.h"

#include "Common/db/DbError.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace kvltime;

namespace {

// Database failures as the engine reports them, on standard error.
class FailurePrinter : public RaceObserver {
public:
    // Keeps only a reference: the stream has to outlive the printer, as err does in main.
    explicit FailurePrinter(QTextStream& err) : err_(err) {}
    // Flushed at once so that the message is out even if the process dies soon after. It goes
    // through the same stream as main's own messages, which keeps them in order.
    void DatabaseFailed(const QString& statement, const QString& text) override {
        err_ << "replay: database error in " << statement << ": " << text << '\n';
        err_.flush();
    }

private:
    QTextStream& err_;
};

// Refused lines shown one by one up to this many; the count at the end has them all.
constexpr int kRefusedShown = 20;

} // namespace

// Status 2 means the command line was wrong and no database was opened; 1 means the replay failed
// or something in it was refused; 0 means all went in.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("replay"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Prepares a heat with N competitors (transponders from --first-transp), arms it at usRx 0 "
        "and feeds the passings file: one \"decoder input transponder usRx\" per line, or "
        "\"flag KIND usRx\" (21 green, 22 FCY, 23 red, 24 red with pause, 27 finish), or "
        "\"arm usRx\". The loop functions are the timing program's settings ant_1 to ant_23; "
        "with none set, decoder 1 input 0 is the Start / Finish line. A passing of an input "
        "that serves no loop function is refused. Each passing commits on its own, as in the "
        "timing program, unless --batch is given. Exit status 1 when a line was refused or "
        "a passing could not be stored."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("passings"), QStringLiteral("File of passings."));
    const QCommandLineOption db({QStringLiteral("d"), QStringLiteral("database")},
                                QStringLiteral("Race database file (created when missing); "
                                               "the suite's own database when not given."),
                                QStringLiteral("file"));
    // Defaults are texts that pass through the same conversion and range checks as typed values.
    const QCommandLineOption entries(QStringLiteral("entries"), QStringLiteral("Competitors."),
                                     QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption first(QStringLiteral("first-transp"),
                                   QStringLiteral("Transponder of the first competitor."),
                                   QStringLiteral("n"), QStringLiteral("101"));
    const QCommandLineOption laps(QStringLiteral("laps"), QStringLiteral("Race length in laps."),
                                  QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption time(QStringLiteral("time"), QStringLiteral("Race length in seconds."),
                                  QStringLiteral("s"), QStringLiteral("0"));
    const QCommandLineOption minLap(QStringLiteral("min-lap"),
                                    QStringLiteral("Minimum lap time in milliseconds."),
                                    QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption type(
        QStringLiteral("type"),
        QStringLiteral("Heat type 0-6 (3 = finals; 6 = team race, whose competitors are teams)."),
        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption individual(QStringLiteral("individual"),
                                        QStringLiteral("Individual start instead of a grid."));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Print the standings only."));
    const QCommandLineOption batch(QStringLiteral("batch"),
                                   QStringLiteral("Commit every n passings together (the "
                                                  "passings file is durable already)."),
                                   QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption prepareOnly(
        QStringLiteral("prepare-only"),
        QStringLiteral("Only prepare the heat and its competitors, for the timing program to load "
                       "and time; print its id and the transponders. No passings file."));
    p.addOptions(
        {db, entries, first, laps, time, minLap, type, individual, quiet, batch, prepareOnly});
    // Handles --help and unknown options by ending the program itself, so the code below sees only
    // options it knows.
    p.process(app);
    QTextStream out(stdout), err(stderr);
    const bool prepare = p.isSet(prepareOnly);
    if (p.positionalArguments().size() != (prepare ? 0 : 1)) {
        err << (prepare ? "replay: --prepare-only takes no passings file\n"
                        : "replay: one passings file expected (see --help)\n");
        return 2;
    }
    // One flag for each number, because a failed conversion gives 0 and 0 is valid for several
    // options: "--laps ten" would otherwise pass as a race without a lap limit.
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false, ok5 = false, ok6 = false, ok7 = false;
    const int n = p.value(entries).toInt(&ok1);
    const int t0 = p.value(first).toInt(&ok2);
    HeatParams spec;
    spec.gDurata = p.value(laps).toInt(&ok3);
    // Seconds become milliseconds here, so --time 90 is stored as 90000.
    spec.tDurataMs = p.value(time).toLongLong(&ok4) * 1000;
    spec.tMinimoMs = p.value(minLap).toLongLong(&ok5);
    spec.tipoG = p.value(type).toInt(&ok6);
    const int batchSize = p.value(batch).toInt(&ok7);
    // Zero entries are allowed and give a heat without competitors, but a batch holds at least one
    // passing. Competitors' transponders start at 4; the tests' queries likewise look only at
    // numbers above 3.
    if (!(ok1 && ok2 && ok3 && ok4 && ok5 && ok6 && ok7) || n < 0 || n > kMaxEntries || t0 < 4 ||
        spec.tipoG < 0 || spec.tipoG > 6 || spec.gDurata < 0 || spec.tDurataMs < 0 ||
        spec.tMinimoMs < 0 || batchSize < 1) {
        err << "replay: bad number in the options (see --help)\n";
        return 2;
    }
    spec.opzioni = p.isSet(individual) ? 0 : kvl::hoGridStart;
    // Set before any database or engine work, so that messages do not depend on the user's
    // language; the tests compare their English text.
    kvl::SetLanguage(kvl::LangEnglish);
    // Declared outside the try block because the engine holds its address: the replay is destroyed
    // before it, also when an exception is thrown.
    FailurePrinter failures(err);
    try {
        // Must come before the replay object. Locals are destroyed in reverse order, so the replay
        // ends while its database is still there.
        ReplayDatabase base = OpenReplayDatabase(p.value(db));
        RaceReplay r(base.db);
        // Installed before the heat is prepared, so the observer is in place from the first engine
        // step on.
        r.engine().setObserver(&failures);
        r.setBatch(batchSize);
        // The timing program loads only teams into a team race.
        const bool teams = spec.tipoG == kvl::htTeamRace;
        // Competitor i gets race number i + 1 and transponder t0 + i: from 101, three entries
        // carry 101, 102 and 103. The ids are collected in that order, which becomes the grid
        // order.
        QList<int> ids;
        for (int i = 0; i < n; ++i)
            ids << r.AddCompetitor(teams ? QStringLiteral("Team") : QStringLiteral("Driver"),
                                   QString::number(i + 1), QString::number(i + 1), {t0 + i}, teams,
                                   teams ? QStringLiteral("Team %1").arg(i + 1) : QString());
        const QString heat = r.PrepareHeat(spec, ids);
        // Leaves before Load, so the heat exists but is neither armed nor timed. The id is the
        // second word of the first line, where the test picks it up.
        if (prepare) {
            out << "heat " << heat << " \"" << spec.descriz << "\"\ntransponders";
            for (int i = 0; i < n; ++i)
                out << ' ' << t0 + i;
            out << '\n';
            return 0;
        }
        // Arms at decoder time 0, so the usRx values in the file count from there.
        if (!r.Load(heat, 0)) {
            err << "replay: the heat could not be loaded\n";
            return 1;
        }
        QString error;
        int shown = 0;
        const bool whole =
            r.FeedFile(p.positionalArguments().first(), &error, [&](const QString& message) {
                if (++shown <= kRefusedShown)
                    err << "replay: refused " << message << '\n';
            });
        // The totals come before the check of whole, so a replay that stopped early still tells
        // how far it got. They go to standard error, which leaves standard output to the reports.
        const LineCounts& c = r.counts();
        err << "replay: " << c.passings << " passings fed, " << c.refused << " refused, " << c.flags
            << " flags, " << c.arms << " arms, " << c.blank << " empty or comment lines\n";
        if (!whole) {
            err << "replay: " << error << '\n';
            return 1;
        }
        if (!p.isSet(quiet))
            out << r.GiriReport() << '\n';
        out << r.StandingsReport();
        const int unstored = int(r.engine().unstoredPassings().size());
        if (unstored > 0)
            err << "replay: " << unstored << " passing(s) not stored\n";
        // The reports are already printed at this point, so status 1 from here on can come with
        // full standings: it tells that they may lack something, not that there are none.
        if (r.engine().dbErrors() > 0) {
            err << "replay: " << r.engine().dbErrors() << " database step(s) failed\n";
            return 1;
        }
        if (c.refused > 0)
            return 1;
    } catch (const kvl::Error& e) {
        // Reached from opening, preparing, loading or feeding alike. The replay and its database
        // have been unwound by the time this prints.
        err << "replay: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
