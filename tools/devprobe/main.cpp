// devprobe: drives the output/input board or the display radio of the timing program from
// standard input, so that a person (or a test) can try either against real hardware or the
// simulators.
//
//   devprobe board [--host h] [--port p] [--framed] [--define text] [--prog n=text ...]
//     out N 0|1|2    outs VALUES SELECT (hexadecimal masks)    fire CODE
//     in N           mask                                       wait MS
//   devprobe radio --com n [--tx n] [--id n]
//     lap TARGET TIME1 A B TIME2 C D E TIME3 TIME4 NOTIME1     flag TARGET CODE F4 V1 V2
//     settings TARGET MODE CODE VALUE B A    test    pending    wait MS
// Times are day fractions, or [h:]m:ss.zzz. At the end of the input the radio sends what is
// queued before devprobe ends.

#include "Decoders/DecoderSettings.h"
#include "Decoders/TThIO.h"
#include "Decoders/TThVero.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

using namespace kvl::decoders;

namespace {

// Turns lines of text into calls on one of two devices, chosen by the single positional argument.
// main parses the options and hands them to Board or Radio, which check their own options, build
// the device object and then give ReadCommands a lambda that maps the words of a line to a device
// call. ReadCommands blocks on standard input and handles wait itself, so both devices share it.
// Answers go to standard output and complaints to standard error, and a bad line does not end the
// run or change the exit code. After the input ends, each device function holds its object alive
// for a while so that the last commands can take effect.
void Print(const QString& line) {
    QTextStream out(stdout);
    out << line << Qt::endl;
}

void Complain(const QString& line) {
    QTextStream(stderr) << "devprobe: " << line << Qt::endl;
}

// The ok flag tells a real 0 from a failed parse. Empty text fails too, so a missing word or an
// option without a value comes back as nullopt.
std::optional<int> Int(const QString& text, int base = 10) {
    bool ok = false;
    const int v = text.toInt(&ok, base);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// A day fraction, or a clock time "[h:]m:ss.zzz".
std::optional<double> Time(const QString& text) {
    bool ok = false;
    // Without a colon the number is taken as days, unchanged: 0.5 is noon, and 45 is 45 days, not
    // 45 seconds.
    if (!text.contains(QLatin1Char(':'))) {
        const double v = text.toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() > 3)
        return std::nullopt;
    double seconds = 0;
    // Each further part multiplies the sum so far by 60, so the same loop serves two and three
    // parts: 1:30.5 gives 1 * 60 + 30.5 = 90.5 seconds, and 12:00:00.000 gives 43200, which is 0.5
    // day. An empty part, as in ":30", fails to parse. Parts are not held below 60, so 90:00 is
    // 5400 seconds.
    for (const QString& p : parts) {
        const double v = p.toDouble(&ok);
        if (!ok || v < 0)
            return std::nullopt;
        seconds = seconds * 60 + v;
    }
    return seconds / 86400.0;
}

// Sleeps in steps of 10 ms and runs the pending Qt events between them, so queued Qt work goes on
// during the wait. It lasts at least ms; 0 returns at once.
void WaitMs(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

// Reads standard input line by line and hands each split line to `run`, which returns false
// for a line it did not understand.
void ReadCommands(const std::function<bool(const QStringList&)>& run, const QString& usage) {
    std::string raw;
    // getline blocks this thread, so no Qt events are processed here until a line arrives; a wait
    // command gives them time.
    while (std::getline(std::cin, raw)) {
        const QString line = QString::fromStdString(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The line is trimmed and not empty, so there is at least one word and w[0] is valid here
        // and in run. Repeated spaces make no empty words, which keeps the word counts that the
        // commands test exact.
        const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A malformed wait, such as "wait x" or a negative time, falls through to run, which does
        // not know the word and so gets it reported.
        if (w[0] == QLatin1String("wait") && w.size() == 2 && Int(w[1]) && *Int(w[1]) >= 0) {
            WaitMs(*Int(w[1]));
            continue;
        }
        if (!run(w))
            Complain(QStringLiteral("not understood: %1 (%2)").arg(line, usage));
    }
}

int Board(const QCommandLineParser& cli) {
    // One entry for each of outputs 1 to 16; those without a --prog option stay empty.
    QStringList prog;
    for (int n = 0; n < 16; ++n)
        prog << QString();
    for (const QString& p : cli.values(QStringLiteral("prog"))) {
        // The text before the first '=' is the output number, and all that follows is the entry:
        // 3=5_10_1_0 puts "5_10_1_0" at index 2. When an output is given twice, the last one wins.
        const auto n = Int(p.section(QLatin1Char('='), 0, 0));
        if (!n || *n < 1 || *n > 16) {
            Complain(QStringLiteral("--prog wants n=command_seconds_condition1_condition2"));
            return 2;
        }
        prog[*n - 1] = p.section(QLatin1Char('='), 1);
    }
    const auto port = Int(cli.value(QStringLiteral("port")));
    if (!port || *port < 0 || *port > 65535) {
        Complain(QStringLiteral("--port must be 0-65535"));
        return 2;
    }
    const QString host = cli.value(QStringLiteral("host"));
    // A shell argument is awkward to write with a real line break, so the two characters \n in it
    // become one: "in=0,8\nout=0,8" turns into two lines.
    const QString define =
        cli.value(QStringLiteral("define")).replace(QLatin1String("\\n"), QLatin1String("\n"));
    // The callback prints the mask in hexadecimal without leading zeros, so a mask with just
    // output 9 set shows as 100.
    TThIO io(host, define, *port, cli.isSet(QStringLiteral("framed")) ? bpFramed : bpModbus, prog,
             DefaultDevicePassword(),
             [](uint32_t mask) { Print(QStringLiteral("announce <out= %1>").arg(mask, 0, 16)); });
    const BoardDefinition& d = io.Definition();
    Print(QStringLiteral("board %1:%2 inputs %3+%4 outputs %5+%6")
              .arg(host)
              .arg(*port == 0 ? 502 : *port)
              .arg(d.inStart)
              .arg(d.inCount)
              .arg(d.outStart)
              .arg(d.outCount));
    // The lambda holds io by reference, which is valid because ReadCommands returns before io goes
    // out of scope. Each branch checks the word count and the numbers first, so the dereferences
    // in its body have values.
    ReadCommands(
        [&](const QStringList& w) {
            const QString& c = w[0];
            if (c == QLatin1String("out") && w.size() == 3 && Int(w[1]) && Int(w[2])) {
                io.SetOutput(*Int(w[1]), *Int(w[2]));
            } else if (c == QLatin1String("outs") && w.size() == 3 && Int(w[1], 16) &&
                       Int(w[2], 16)) {
                io.SetOutputs(static_cast<uint32_t>(*Int(w[1], 16)),
                              static_cast<uint32_t>(*Int(w[2], 16)));
            } else if (c == QLatin1String("fire") && w.size() == 2 && Int(w[1])) {
                io.FireEvent(*Int(w[1]));
            } else if (c == QLatin1String("in") && w.size() == 2 && Int(w[1])) {
                Print(QStringLiteral("in %1 = %2").arg(w[1]).arg(io.GetInput(*Int(w[1]))));
            } else if (c == QLatin1String("mask") && w.size() == 1) {
                Print(QStringLiteral("mask %1 %2")
                          .arg(io.OutputMask(), 4, 16, QLatin1Char('0'))
                          .arg(io.IsConnected() ? QStringLiteral("connected")
                                                : QStringLiteral("not connected")));
            } else {
                return false;
            }
            return true;
        },
        QStringLiteral("out N V, outs VALUES SELECT, fire CODE, in N, mask, wait MS"));
    // Give the last change the time to reach the board.
    QElapsedTimer t;
    t.start();
    // Short input may end before the connection is up, so this allows up to 3 seconds for it. An
    // empty host skips the wait. If the board does not answer, the run still goes on to the last
    // half second and ends with 0.
    while (!host.isEmpty() && !io.IsConnected() && t.elapsed() < 3000)
        QThread::msleep(20);
    WaitMs(500);
    return 0;
}

int Radio(const QCommandLineParser& cli) {
    const auto com = Int(cli.value(QStringLiteral("com")));
    const auto tx = Int(cli.value(QStringLiteral("tx")));
    const auto id = Int(cli.value(QStringLiteral("id")));
    // --com has no default, so leaving it out makes Int fail here, while --tx and --id fall back
    // to 3 and 1.
    if (!com || *com < 1 || !tx || !id) {
        Complain(QStringLiteral("radio wants --com n (from 1), and numbers for --tx and --id"));
        return 2;
    }
    TThVero radio(*com, *tx, *id);
    // A port that cannot be used ends with 1, apart from the 2 for wrong options.
    if (!radio.HasPort()) {
        Complain(radio.PortError());
        return 1;
    }
    Print(QStringLiteral("radio COM%1, %2 transmissions, base id %3")
              .arg(*com)
              .arg(radio.Transmissions())
              .arg(*id));
    // Takes the result of a Queue call, where false means the frame was not queued. The notice
    // goes to standard output among the answers, since the command itself was understood.
    auto refused = [](bool queued) {
        if (!queued)
            Print(QStringLiteral("refused: the queue is full"));
    };
    ReadCommands(
        [&](const QStringList& w) {
            const QString& c = w[0];
            std::vector<int> n;
            // Appends the words at the given positions to n in that order, so n is indexed by
            // place in the list and not by word. A position past the end gives empty text and
            // fails. Values left from a failed call do no harm: the command word matches no later
            // branch, and n is new for each line.
            auto ints = [&](std::initializer_list<int> at) {
                for (int i : at) {
                    const auto v = Int(w.value(i));
                    if (!v)
                        return false;
                    n.push_back(*v);
                }
                return true;
            };
            // The times at words 2, 5, 9 and 10 are left out of the list because Time parses them.
            // n therefore holds TARGET, A, B, C, D, E and NOTIME1, and n[6] is word 11, which
            // counts as set just when it is 1.
            if (c == QLatin1String("lap") && w.size() == 12 && ints({1, 3, 4, 6, 7, 8, 11})) {
                const auto t1 = Time(w[2]), t2 = Time(w[5]), t3 = Time(w[9]), t4 = Time(w[10]);
                if (!t1 || !t2 || !t3 || !t4)
                    return false;
                refused(radio.QueueLapInfo(n[0], *t1, n[1], n[2], *t2, n[3], n[4], n[5], *t3, *t4,
                                           n[6] == 1));
            } else if (c == QLatin1String("flag") && w.size() == 6 && ints({1, 2, 3, 4, 5})) {
                refused(radio.QueueFlag(n[0], n[1], n[2], n[3], n[4]));
            } else if (c == QLatin1String("settings") && w.size() == 7 &&
                       ints({1, 2, 3, 4, 5, 6})) {
                refused(radio.QueueSettings(n[0], n[1], n[2], n[3], n[4], n[5]));
            } else if (c == QLatin1String("test") && w.size() == 1) {
                radio.QueueTestLap();
            } else if (c == QLatin1String("pending") && w.size() == 1) {
                Print(QStringLiteral("pending %1").arg(radio.Pending()));
            } else {
                return false;
            }
            return true;
        },
        QStringLiteral("lap, flag, settings, test, pending, wait MS"));
    // Keeps radio alive until its queue is empty, with no time limit. The loop handles no Qt
    // events, so the queue has to drain without help from this thread.
    while (radio.Pending() > 0)
        QThread::msleep(20);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devprobe"));
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Drives the output/input board (\"board\") or the display radio (\"radio\") from "
        "standard input; see the head of its source for the commands."));
    cli.addHelpOption();
    cli.addPositionalArgument(QStringLiteral("device"), QStringLiteral("board or radio"));
    // An option with a value name takes a value, and a fourth argument is its default. framed has
    // neither and is a plain switch. The defaults are text that goes through the same checks as
    // typed values.
    cli.addOptions({
        {QStringLiteral("host"), QStringLiteral("Board address (default 127.0.0.1)."),
         QStringLiteral("host"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), QStringLiteral("Board port (0 = 502)."), QStringLiteral("port"),
         QStringLiteral("0")},
        {QStringLiteral("framed"), QStringLiteral("The board speaks the framed protocol.")},
        {QStringLiteral("define"),
         QStringLiteral("Inputs and outputs used, as \"in=start,count\\nout=start,count\"."),
         QStringLiteral("text")},
        {QStringLiteral("prog"),
         QStringLiteral("Programme of output n: n=command_seconds_condition1_condition2."),
         QStringLiteral("entry")},
        {QStringLiteral("com"), QStringLiteral("Radio COM port number."), QStringLiteral("n")},
        {QStringLiteral("tx"), QStringLiteral("Transmissions per frame (default 3)."),
         QStringLiteral("n"), QStringLiteral("3")},
        {QStringLiteral("id"), QStringLiteral("Base station id (default 1)."), QStringLiteral("n"),
         QStringLiteral("1")},
    });
    // process ends the program itself on --help or an unknown option, so the code below sees
    // options that parsed.
    cli.process(app);
    const QStringList args = cli.positionalArguments();
    if (args.size() == 1 && args[0] == QLatin1String("board"))
        return Board(cli);
    if (args.size() == 1 && args[0] == QLatin1String("radio"))
        return Radio(cli);
    Complain(QStringLiteral("give board or radio"));
    return 2;
}
