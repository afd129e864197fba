// racestream: the suite's stand-in relay for the programs that follow the live race (the results
// publisher, the results board). It accepts the logins of every relay kind, as the relay does, and
// plays a race to them: a timeline file or a built-in script, RACE_DATAJS each second and NEW_LAPJS
// at each lap, as the timing program sends them.

#include "Endurance.h"
#include "RaceScript.h"

#include "Common/link/LinkServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace racestream;

namespace {

// Flushed at once because standard output to a pipe is buffered, and a parent process waits for
// these lines to learn the port and the end of play.
void say(const QString& text) {
    std::printf("racestream: %s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Returns the exit code for a refused start, so callers can write "return fail(...)" all the way
// out of main.
int fail(const QString& text) {
    std::fprintf(stderr, "racestream: %s\n", text.toLocal8Bit().constData());
    return 2;
}

} // namespace

namespace {

// Checks the options, starts the server and lets a timer play the messages from inside the event
// loop. The timer's lambda refers to locals of this function, which works because exec() runs here
// and they outlive it. The end of the race does not quit the loop, so the server stays up
// afterwards.
int serve(QCoreApplication& app, const QCommandLineParser& cli, const Timeline& timeline) {
    bool ok = false;
    const uint port = cli.value(QStringLiteral("serve")).toUInt(&ok);
    if (!ok || port > 65535)
        return fail(QStringLiteral("a port is a number from 0 to 65535"));
    double speed = 1;
    if (cli.isSet(QStringLiteral("speed"))) {
        speed = cli.value(QStringLiteral("speed")).toDouble(&ok);
        if (!ok || speed <= 0 || speed > 10000)
            return fail(QStringLiteral("--speed is a number above 0 and up to 10000"));
    }
    // Without the option the value is empty and converts to 0, so play begins at the first tick.
    const int wait = cli.value(QStringLiteral("wait")).toInt();

    // Stays null when nothing is to be recorded, which the timer tests before writing.
    std::unique_ptr<QFile> record;
    if (cli.isSet(QStringLiteral("record"))) {
        record = std::make_unique<QFile>(cli.value(QStringLiteral("record")));
        if (!record->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return fail(QStringLiteral("cannot write %1: %2")
                            .arg(record->fileName(), record->errorString()));
    }

    kvl::LinkServerConfig config = kvl::LinkServerConfig::relay();
    // Listens on the loopback address, so followers have to run on the same machine.
    config.address = QHostAddress::LocalHost;
    config.port = quint16(port);
    kvl::LinkServer server(config);
    try {
        server.start();
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    // Asks the server for the port, since a requested 0 is replaced by a free one when it starts
    // listening.
    say(QStringLiteral("serving on port %1").arg(server.serverPort()));

    // An unstarted clock is invalid, and that doubles as the sign that play has not begun.
    QElapsedTimer clock;
    qsizetype next = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!clock.isValid()) {
            if (server.peers().size() < wait)
                return;
            clock.start();
            say(QStringLiteral("playing %1 messages").arg(timeline.size()));
        }
        // Real time scaled to race time: 50 ms after the start at speed 20, messages up to 1000 ms
        // are due.
        const double now = double(clock.elapsed()) * speed;
        // Sends all that has come due since the last tick, so a late tick or a high speed delays
        // messages but skips none. At speed 2000 one 10 ms tick covers 20 s of race.
        while (next < timeline.size() && double(timeline[next].atMs) <= now) {
            const TimedMessage& m = timeline[next++];
            server.broadcastToLoggedIn(m.lines.join(QStringLiteral("\r\n")));
            if (record) {
                // Records the planned time and not the moment of sending, so the file does not
                // depend on speed or timer jitter. The flush makes it complete before "played" is
                // printed.
                record->write(TimelineEntry(m).toUtf8());
                record->flush();
            }
        }
        // Also true on the first playing tick of an empty timeline. Stopping the timer keeps
        // "played" from being printed again.
        if (next == timeline.size()) {
            tick.stop();
            say(QStringLiteral("played"));
        }
    });
    tick.start();
    return app.exec();
}

} // namespace

// Picks the source of the race, in the order --endurance, --file, --script, and hands the finished
// timeline to serve(). With --pipe nothing is served and the endurance stream goes straight to
// standard output.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Stand-in relay: serves the timing link's followers and plays a race.\n"
                       "Timeline file: \"@MS\" lines, each followed by the lines of the message "
                       "sent MS milliseconds after the start."));
    cli.addHelpOption();
    cli.addOptions({
        {"serve", "Port of the timing link (0: any free port; the relay's is 5132).", "port"},
        {"script", "Built-in race: " + ScriptNames().join(", ") + " (default sprint).", "name"},
        {"file", "Play this timeline file in place of a script.", "file"},
        {"speed", "Play N times faster (default 1).", "N"},
        {"record", "Write what is sent to this file, as a timeline.", "file"},
        {"wait", "Start playing once this many followers have logged in (default 0).", "N"},
        {"endurance",
         "Play an endurance race of N entries through the lap engine, with pit "
         "stops, in place of a script.",
         "N"},
        {"hours", "Length of the endurance race (default 1).", "H"},
        {"pipe", "Write the stream's bytes to standard output as fast as they are made, in place "
                 "of serving them."},
    });
    // Prints the help or a parsing error and exits by itself in those cases, so the code below
    // sees options that parsed.
    cli.process(app);
    const bool pipe = cli.isSet(QStringLiteral("pipe"));
    if (!cli.isSet(QStringLiteral("serve")) && !pipe)
        return fail(QStringLiteral("--serve PORT or --pipe is needed (see --help)"));
    if (cli.isSet(QStringLiteral("endurance"))) {
        // okH starts true because --hours may be absent, and its default needs no conversion.
        bool okN = false, okH = true;
        EnduranceOptions race;
        race.entries = cli.value(QStringLiteral("endurance")).toInt(&okN);
        race.hours = cli.isSet(QStringLiteral("hours"))
                         ? cli.value(QStringLiteral("hours")).toDouble(&okH)
                         : 1.0;
        if (!okN || !okH || race.entries < 1 || race.entries > 499 || race.hours <= 0 ||
            race.hours > 48)
            return fail(QStringLiteral("--endurance is 1 to 499 entries, --hours above 0 and up "
                                       "to 48"));
        // The race database and timing settings of the lap engine live in a home of their own.
        QTemporaryDir home;
        if (!home.isValid())
            return fail(QStringLiteral("no temporary folder: ") + home.errorString());
        // Has to be set before PlayEndurance, which works in whatever home this variable names.
        // The folder is removed when home goes out of scope, after serving has ended.
        qputenv("KORVALIN_HOME", home.path().toLocal8Bit());
        Timeline played;
        QFile stdOut;
        // Standard output carries the stream's bytes here, so no say() may run on this path;
        // failures go to standard error.
        if (pipe && !stdOut.open(stdout, QIODevice::WriteOnly))
            return fail(QStringLiteral("standard output cannot be written"));
        QString error;
        const bool done = PlayEndurance(
            race,
            [&](qint64 at, const QStringList& lines) {
                // Piped messages are written as they are made, whereas a served race is computed
                // in full and held in memory before the port opens.
                if (pipe)
                    stdOut.write(kvl::EncodeLinkLines(lines));
                else
                    played.append({at, lines});
            },
            &error);
        if (!done)
            return fail(error);
        if (pipe) {
            stdOut.flush();
            return 0;
        }
        return serve(app, cli, played);
    }
    if (pipe)
        return fail(QStringLiteral("--pipe plays an --endurance race only"));
    Timeline timeline;
    if (cli.isSet(QStringLiteral("file"))) {
        QString error;
        if (!ReadTimeline(cli.value(QStringLiteral("file")), &timeline, &error))
            return fail(error);
    } else {
        // An absent option and an empty name both select the default.
        const QString name = cli.value(QStringLiteral("script")).isEmpty()
                                 ? QStringLiteral("sprint")
                                 : cli.value(QStringLiteral("script"));
        timeline = BuiltInScript(name);
        if (timeline.isEmpty())
            return fail(QStringLiteral("no script named ") + name);
    }

    return serve(app, cli, timeline);
}
