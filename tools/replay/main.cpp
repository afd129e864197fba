// replay: times a race from a file of passings through the lap engine, on a race database file,
// and prints the resulting giri rows and standings.

#include "RaceReplay.h"
#include "ReplayDatabase.h"

#include "Common/db/DbError.h"
#include "Common/util/Error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace kvltime;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("replay"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Prepares a heat with N competitors (transponders from --first-transp), arms it at usRx 0 "
        "and feeds the passings file: one \"decoder input transponder usRx\" per line, or "
        "\"flag KIND usRx\" (21 green, 22 FCY, 23 red, 24 red with pause, 27 finish), or "
        "\"arm usRx\". With no loop functions set (settings ant_1 to ant_23), decoder 1 input 0 "
        "is the Start / Finish line."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("passings"), QStringLiteral("File of passings."));
    const QCommandLineOption db({QStringLiteral("d"), QStringLiteral("database")},
                                QStringLiteral("Race database file (created when missing); "
                                               "the suite's own database when not given."),
                                QStringLiteral("file"));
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
    const QCommandLineOption type(QStringLiteral("type"),
                                  QStringLiteral("Heat type 0-6 (3 = finals)."),
                                  QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption individual(QStringLiteral("individual"),
                                        QStringLiteral("Individual start instead of a grid."));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Print the standings only."));
    p.addOptions({db, entries, first, laps, time, minLap, type, individual, quiet});
    p.process(app);
    QTextStream out(stdout), err(stderr);
    if (p.positionalArguments().size() != 1) {
        err << "replay: one passings file expected (see --help)\n";
        return 2;
    }
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false, ok5 = false, ok6 = false;
    const int n = p.value(entries).toInt(&ok1);
    const int t0 = p.value(first).toInt(&ok2);
    HeatSpec spec;
    spec.gDurata = p.value(laps).toInt(&ok3);
    spec.tDurataMs = p.value(time).toLongLong(&ok4) * 1000;
    spec.tMinimoMs = p.value(minLap).toLongLong(&ok5);
    spec.tipoG = p.value(type).toInt(&ok6);
    if (!(ok1 && ok2 && ok3 && ok4 && ok5 && ok6) || n < 0 || n > kMaxEntries || t0 < 4 ||
        spec.tipoG < 0 || spec.tipoG > 6 || spec.gDurata < 0 || spec.tDurataMs < 0 ||
        spec.tMinimoMs < 0) {
        err << "replay: bad number in the options (see --help)\n";
        return 2;
    }
    spec.opzioni = p.isSet(individual) ? 0 : kvl::hoGridStart;
    try {
        ReplayDatabase base = OpenReplayDatabase(p.value(db));
        RaceReplay r(base.db);
        QList<int> ids;
        for (int i = 0; i < n; ++i)
            ids << r.AddCompetitor(QStringLiteral("Driver"), QString::number(i + 1),
                                   QString::number(i + 1), {t0 + i});
        const QString heat = r.PrepareHeat(spec, ids);
        if (!r.Load(heat, 0)) {
            err << "replay: the heat could not be loaded\n";
            return 1;
        }
        QString error;
        if (!r.FeedFile(p.positionalArguments().first(), &error)) {
            err << "replay: " << error << '\n';
            return 1;
        }
        if (!p.isSet(quiet))
            out << r.GiriReport() << '\n';
        out << r.StandingsReport();
        if (r.engine().dbErrors() > 0) {
            err << "replay: " << r.engine().dbErrors() << " database step(s) failed\n";
            return 1;
        }
    } catch (const kvl::Error& e) {
        err << "replay: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
