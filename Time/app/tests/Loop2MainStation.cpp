// Test support: KVLTime built as its main builds it (same options, same objects, its window
// shown), whose operator is standard input, so that a test of two processes can load, warm up,
// start and stop the main station's race as someone at its console would. No dialogs: a warning
// or error of the start-up is printed and the program ends.
//
//   loop2_main_station --link-port P --engine-port Q
//
// Commands, one a line; each answers one line on standard output ("ok ..." or "failed ..."):
//   load IDBATT      the race tree's race IDBATT loaded, as a double-click does
//   warmup SECONDS   the warm-up of the loaded race, of that length
//   start            the green flag
//   stop             the race closed, as "Stop" confirmed
// The program ends when standard input closes, without the exit question.

#include "Time/console/ConsoleCore.h"
#include "Time/console/LoadedRace.h"
#include "Time/console/control/RaceControl.h"
#include "Time/console/ui/TFormMain.h"
#include "Time/console/ui/TimeProgram.h"

#include "Common/ui/ProgramStart.h"
#include "Common/util/SingleInstance.h"
#include "Common/util/TimeConv.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

using namespace kvltime;

namespace {

QString Run(TimeProgram& p, const QStringList& words) {
    type_gara& g = p.records->gara;
    const QString command = words.value(0);
    if (command == QLatin1String("load")) {
        p.core->race().LoadRaceTree();
        const QModelIndex race = p.core->race().raceTree().IndexOfRace(words.value(1));
        if (!race.isValid())
            return QStringLiteral("failed no race %1 in the tree").arg(words.value(1));
        p.core->race().SetFocusedRace(race);
        p.core->race().LoadSelectedRace(false);
        return g.inAttesa ? QStringLiteral("ok loaded %1").arg(g.descriz)
                          : QStringLiteral("failed not armed");
    }
    if (command == QLatin1String("warmup")) {
        g.tWup = kvl::MsToDays(words.value(1).toLongLong() * 1000);
        p.core->control().ACT_bWupExecute();
        return QStringLiteral("ok warm-up");
    }
    if (command == QLatin1String("start")) {
        p.core->control().ACT_bVerdeExecute();
        return g.inCorso ? QStringLiteral("ok started") : QStringLiteral("failed not running");
    }
    if (command == QLatin1String("stop")) {
        p.core->control().ACT_stopExecute(false);
        return g.inCorso ? QStringLiteral("failed still running") : QStringLiteral("ok stopped");
    }
    return QStringLiteral("failed unknown command %1").arg(command);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TDataB::SetProgramKey(QStringLiteral("Time"));
    TimeProgram::Options options;
    QCommandLineParser cli;
    cli.addOptions(
        {{QStringLiteral("link-port"), QStringLiteral("Timing-link port."), QStringLiteral("port")},
         {QStringLiteral("engine-port"), QStringLiteral("Engine server port."),
          QStringLiteral("port")}});
    cli.process(app);
    const QString name = QStringLiteral("KVLTime");
    if (!kvl::ui::ReadPortOption(cli, QStringLiteral("link-port"), 1, name, options.link.port) ||
        !kvl::ui::ReadPortOption(cli, QStringLiteral("engine-port"), 1, name,
                                 options.database.engineServerPort))
        return 2;
    kvl::ui::StartWindowedProgram(app, name);
    kvl::SingleInstance instance(name);
    QTextStream out(stdout);
    if (!kvl::ui::AcquireOnlyCopy(instance, TDataB::ApplicationTitle()))
        return 2;
    options.startUi.ask = [](const QString&, const QString&, const QString&) {
        return std::optional<QString>();
    };
    options.startUi.warn = [&out](const QString& t) { out << "warning " << t << Qt::endl; };
    options.startUi.error = [&out](const QString& t) { out << "error " << t << Qt::endl; };
    TimeProgram program(options);
    if (!program.started())
        return 2;
    program.form->show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[512];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buf, n);
        for (qsizetype eol = pending.indexOf('\n'); eol >= 0; eol = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(eol)).trimmed();
            pending.remove(0, eol + 1);
            if (!line.isEmpty())
                out << Run(program, line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) << Qt::endl;
        }
    });
    return app.exec();
}
