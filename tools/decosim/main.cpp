// decosim: a simulated decoder that plays a scripted list of passings over a pseudo-terminal
// (every family; an AMBrc also as a USB decoder) or a TCP port (P3, MyWER), answers the
// console's commands, and answers MyWER discovery broadcasts, for tests and for trying the
// suite without hardware.

#include "DecoSim.h"

#include "Decoders/ComPorts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QUdpSocket>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace kvl::decosim;

namespace {

// Returns 2 so that main can hand the result straight back as its exit code. The text goes to
// stderr, which leaves stdout to the status lines that a calling program reads.
int Fail(const QString& text) {
    QTextStream(stderr) << "decosim: " << text << "\n";
    return 2;
}

} // namespace

// Checks the options and the script first, then opens one channel, the optional discovery socket
// and the timer that plays the script. Everything runs on this one thread, in app.exec(). The
// callbacks hold references to locals of main, so those locals must stay declared here, outside
// the branches, for as long as the event loop runs.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("decosim"));
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Plays passings as a decoder would. Script lines: \"<ms> <transponder> [hits] "
        "[strength]\", \"#\" comments; without a script a few karts lap for five minutes."));
    cli.addHelpOption();
    cli.addOptions({
        {QStringLiteral("family"), FamilyNames().join(QStringLiteral(", ")) + QStringLiteral("."),
         QStringLiteral("name")},
        {QStringLiteral("script"), QStringLiteral("Script file."), QStringLiteral("file")},
        {QStringLiteral("pty"),
         QStringLiteral("Talk over a new pseudo-terminal (prints its path).")},
        {QStringLiteral("com"),
         QStringLiteral("With --pty: bind this COM number to it in the settings."),
         QStringLiteral("n")},
        {QStringLiteral("usb"),
         QStringLiteral("AMBrc with --pty: bind this USB decoder index to it in the settings."),
         QStringLiteral("n")},
        {QStringLiteral("tcp"),
         QStringLiteral("P3, MyWER: listen on this TCP port (0 = any; prints it)."),
         QStringLiteral("port")},
        {QStringLiteral("discovery"),
         QStringLiteral("MyWER: answer discovery broadcasts on this UDP port (41404 is the "
                        "decoders' own)."),
         QStringLiteral("port")},
        {QStringLiteral("name"), QStringLiteral("MyWER: the name a discovery answer gives."),
         QStringLiteral("text"), QStringLiteral("DECOSIM")},
        {QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
         QStringLiteral("address"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("loop"), QStringLiteral("Play the script again and again.")},
        {QStringLiteral("hold"),
         QStringLiteral("Play the script from the first line read on standard input; end when "
                        "standard input closes.")},
    });
    cli.process(app);

    const auto family = FamilyByName(cli.value(QStringLiteral("family")));
    if (!family)
        return Fail(QStringLiteral("--family must be one of %1")
                        .arg(FamilyNames().join(QStringLiteral(", "))));
    const bool usePty = cli.isSet(QStringLiteral("pty"));
    const bool useTcp = cli.isSet(QStringLiteral("tcp"));
    // Equal means both or neither were given. Past this test exactly one channel is chosen, so the
    // else branch further down can take --tcp for granted.
    if (usePty == useTcp)
        return Fail(QStringLiteral("give either --pty or --tcp"));
    if (useTcp && !TalksTcp(*family))
        return Fail(QStringLiteral("only p3 and mywer talk over TCP"));
    if (cli.isSet(QStringLiteral("usb")) && (*family != Family::AmbRc || !usePty))
        return Fail(QStringLiteral("--usb is for an ambrc on --pty"));
    if (cli.isSet(QStringLiteral("discovery")) && *family != Family::MyWer)
        return Fail(QStringLiteral("--discovery is for a mywer"));

    std::vector<ScriptPassing> script = DemoScript();
    if (cli.isSet(QStringLiteral("script"))) {
        QFile f(cli.value(QStringLiteral("script")));
        if (!f.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot read %1: %2").arg(f.fileName(), f.errorString()));
        QString error;
        const auto parsed = ParseScript(QString::fromUtf8(f.read(16 * 1024 * 1024)), &error);
        if (!parsed)
            return Fail(QStringLiteral("%1: %2").arg(f.fileName(), error));
        script = *parsed;
    }
    // script.back() and script[next] below need at least one passing.
    if (script.empty())
        return Fail(QStringLiteral("the script has no passings"));
    // The demo script is checked too, before a channel is opened, so Passing() later gets only
    // values that the family's frames can carry.
    if (QString error; !ScriptFits(*family, script, &error))
        return Fail(error);

    // Braces and Base64 are for MyWER over TCP alone; P3 over TCP leaves the flag false.
    Simulator sim(*family, useTcp && *family == Family::MyWer);
    // Reads the PC clock anew at each call, so a frame carries the time at which it is built. The
    // script runs on `played` instead, which does not jump when the PC clock is set.
    auto clockUs = [&]() -> quint64 { return ClockUs(*family, QDateTime::currentDateTime()); };

    QTextStream out(stdout);
    // Filled in by the branch of the chosen channel; the timer calls it without knowing which one
    // that is.
    std::function<void(const QByteArray&)> send;
    int master = -1, slave = -1;
    QTcpServer server;
    QTcpSocket* client = nullptr;

    if (usePty) {
        termios tio{};
        // Raw mode keeps the terminal from changing line ends in the frames and from echoing them
        // back to the master, where they would be read as commands from the console.
        cfmakeraw(&tio);
        char name[256] = {};
        // The slave end stays open here as well: on Linux, reading the master fails once the last
        // slave descriptor is closed, as would happen whenever a console closes the port.
        if (::openpty(&master, &slave, name, &tio, nullptr) != 0)
            return Fail(QStringLiteral("cannot open a pseudo-terminal"));
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        out << "decosim: serial device " << name << Qt::endl;
        if (cli.isSet(QStringLiteral("com"))) {
            const int n = cli.value(QStringLiteral("com")).toInt();
            if (!kvl::decoders::ComPorts::Bind(n, QString::fromLocal8Bit(name)))
                return Fail(QStringLiteral("cannot bind COM %1").arg(n));
            // Printed only after the binding succeeded, and flushed by Qt::endl, so a program that
            // waits for this line can open the COM number at once.
            out << "decosim: bound to COM" << n << Qt::endl;
        }
        if (cli.isSet(QStringLiteral("usb"))) {
            const int n = cli.value(QStringLiteral("usb")).toInt();
            if (!kvl::decoders::ComPorts::BindUsb(n, QString::fromLocal8Bit(name)))
                return Fail(QStringLiteral("cannot bind USB %1").arg(n));
            out << "decosim: bound to USB" << n << Qt::endl;
        }
        // A console that does not read makes the buffer fill: what does not fit is dropped.
        send = [master](const QByteArray& b) { (void)!::write(master, b.constData(), b.size()); };
        auto* notifier = new QSocketNotifier(master, QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, [&] {
            char buf[4096];
            // One read may end in the middle of a command; the simulator keeps the unfinished part
            // until the next call.
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                send(sim.Answer(QByteArray(buf, n), clockUs()));
        });
    } else {
        bool ok = false;
        const int port = cli.value(QStringLiteral("tcp")).toInt(&ok);
        // Port 0 passes: the system then picks a free port, and the line printed below tells
        // which.
        if (!ok || port < 0 || port > 65535)
            return Fail(QStringLiteral("bad --tcp port"));
        if (!server.listen(QHostAddress(cli.value(QStringLiteral("listen"))),
                           static_cast<quint16>(port)))
            return Fail(QStringLiteral("cannot listen: %1").arg(server.errorString()));
        out << "decosim: listening on " << server.serverAddress().toString() << ":"
            << server.serverPort() << Qt::endl;
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                if (client)
                    client->deleteLater(); // one console at a time, as a decoder
                client = s;
                // `s` is captured by value because the loop variable is gone when the signal
                // comes. The answer goes to the socket that asked, while passings and heartbeats
                // go to `client`.
                QObject::connect(s, &QTcpSocket::readyRead, [&, s] {
                    const QByteArray answer = sim.Answer(s->read(65536), clockUs());
                    if (!answer.isEmpty())
                        s->write(answer);
                });
                QObject::connect(s, &QTcpSocket::disconnected, [&, s] {
                    // A replaced socket may disconnect when `client` already points to its
                    // successor, which must not be cleared.
                    if (client == s)
                        client = nullptr;
                    s->deleteLater();
                });
            }
        });
        // Without a console the frame is dropped, but its turn in the script is used up all the
        // same.
        send = [&](const QByteArray& b) {
            if (client)
                client->write(b);
        };
    }

    QUdpSocket discovery;
    if (cli.isSet(QStringLiteral("discovery"))) {
        bool ok = false;
        const int port = cli.value(QStringLiteral("discovery")).toInt(&ok);
        // Bound to all IPv4 addresses, whatever --listen says, because a socket bound to a single
        // address would not get broadcasts on Linux.
        if (!ok || port < 0 || port > 65535 ||
            !discovery.bind(QHostAddress(QHostAddress::AnyIPv4), static_cast<quint16>(port),
                            QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
            return Fail(QStringLiteral("cannot answer discovery on UDP port %1: %2")
                            .arg(cli.value(QStringLiteral("discovery")), discovery.errorString()));
        out << "decosim: answering discovery on UDP port " << discovery.localPort() << Qt::endl;
        const QByteArray answer = "DID:1:" + cli.value(QStringLiteral("name")).toLatin1().left(64);
        QObject::connect(&discovery, &QUdpSocket::readyRead, [&discovery, answer] {
            // Qt signals again only after a waiting datagram has been read, so the loop empties
            // the queue.
            while (discovery.hasPendingDatagrams()) {
                const QNetworkDatagram d = discovery.receiveDatagram(800);
                if (d.data() == kvl::decoders::mywer::DiscoveryRequest())
                    discovery.writeDatagram(answer, d.senderAddress(),
                                            static_cast<quint16>(d.senderPort()));
            }
        });
    }

    QElapsedTimer played;
    played.start();
    // --hold: a test starts the passings once the race runs, and ends the decoder when done.
    bool holding = cli.isSet(QStringLiteral("hold"));
    // `holding` ends with the first input; `held` remembers the option for the decision at the end
    // of the script.
    const bool held = holding;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Without --hold a closed standard input must not end the program.
    input.setEnabled(held);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            // A closed input stays readable, so the notifier would keep firing until the event
            // loop ends.
            input.setEnabled(false);
            app.quit();
        } else if (holding) {
            holding = false;
            // Script times count from the release: a passing at 1500 goes out 1.5 s after the
            // input, however long the hold was.
            played.restart();
            out << "decosim: playing" << Qt::endl;
        }
    });
    size_t next = 0;
    qint64 offset = 0, lastBeat = -1;
    // One round lasts until a second after the last passing. With the last at 2500 it takes 3500
    // ms, so under --loop a passing at 1500 comes again at 5000.
    const qint64 length = script.back().atMs + 1000;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = played.elapsed();
        // As its clock's second begins: the AMB 20 clock frame carries whole seconds.
        const quint64 clock = clockUs();
        // Compared with != because the time of day falls back to 0 at midnight. The starting -1
        // sends a heartbeat on the first tick, and heartbeats go on during a hold.
        if (qint64(clock / 1000000) != lastBeat) {
            lastBeat = qint64(clock / 1000000);
            send(sim.Heartbeat(clock));
        }
        // Sends all that is due, in script order, so passings with equal times or a late tick lose
        // nothing. Each is stamped with the clock at sending, not with its script time.
        while (!holding && next < script.size() && script[next].atMs + offset <= now) {
            send(sim.Passing(script[next], clockUs()));
            out << "decosim: " << now << " ms transponder " << script[next].transponder << Qt::endl;
            ++next;
        }
        if (next == script.size() && now >= offset + length) {
            // A held decoder keeps answering commands and sending heartbeats after its last
            // passing, until standard input closes.
            if (held && !cli.isSet(QStringLiteral("loop")))
                return;
            if (!cli.isSet(QStringLiteral("loop"))) {
                app.quit();
                return;
            }
            // Adding the length, rather than taking `now`, keeps late ticks from piling up over
            // the rounds.
            offset += length;
            next = 0;
        }
    });
    tick.start(10);
    const int rc = app.exec();
    // Both descriptors are still -1 when the channel was TCP.
    if (master >= 0)
        ::close(master);
    if (slave >= 0)
        ::close(slave);
    return rc;
}
