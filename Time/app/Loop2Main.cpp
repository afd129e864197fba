// KVL2nd: the timing program for a second timing loop, following KVLTime.

#include "Time/console/ui/TimeProgram.h"

#include "Common/ui/ProgramStart.h"

#include <QApplication>
#include <QCommandLineParser>

// The shared timing program does the work, here in its Loop2 role. The callback receives the
// application, because parsing needs its arguments, and writes the main station's two ports into
// the options; its result tells whether they could be read.
int main(int argc, char** argv) {
    return kvltime::RunTimeProgram(
        argc, argv, kvltime::ConsoleRole::Loop2,
        [](QApplication& app, kvltime::TimeProgram::Options& options) {
            QCommandLineParser cli;
            cli.addHelpOption();
            cli.addOptions({
                {QStringLiteral("main-link-port"),
                 QStringLiteral("The main station's timing-link port (default 5133)."),
                 QStringLiteral("port")},
                {QStringLiteral("main-engine-port"),
                 QStringLiteral("The main station's engine server port (default 12010)."),
                 QStringLiteral("port")},
            });
            cli.process(app);
            const QString name = QStringLiteral("KVL2nd");
            // The && stops at the first option that fails, so with two bad ports the second is not
            // read at all.
            return kvl::ui::ReadPortOption(cli, QStringLiteral("main-link-port"), 1, name,
                                           options.mainLinkPort) &&
                   kvl::ui::ReadPortOption(cli, QStringLiteral("main-engine-port"), 1, name,
                                           options.mainEnginePort);
        });
}
