/*
 * Runs the timing console in the Time role by handing the command line to the shared start-up,
 * with a callback that reads the link port and the engine port into the program's options.
 */
#include "Time/console/ui/TimeProgram.h"

#include "Common/ui/ProgramStart.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv) {
    return kvltime::RunTimeProgram(
        argc, argv, kvltime::ConsoleRole::Time,
        [](QApplication& app, kvltime::TimeProgram::Options& options) {
            QCommandLineParser cli;
            cli.addHelpOption();
            cli.addOptions({
                {QStringLiteral("link-port"), QStringLiteral("Timing-link port (default 5133)."),
                 QStringLiteral("port")},
                {QStringLiteral("engine-port"),
                 QStringLiteral("Port of the engine server for the second loop (default 12010)."),
                 QStringLiteral("port")},
            });
            cli.process(app);
            const QString name = QStringLiteral("KVLTime");
            // The reads are chained with &&, so a link port that is not accepted makes the
            // callback return false without looking at the engine port.
            return kvl::ui::ReadPortOption(cli, QStringLiteral("link-port"), 1, name,
                                           options.link.port) &&
                   kvl::ui::ReadPortOption(cli, QStringLiteral("engine-port"), 1, name,
                                           options.database.engineServerPort);
        });
}
