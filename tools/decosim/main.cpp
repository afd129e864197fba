// decosim: a simulated decoder that plays a scripted list of passings over a pseudo-terminal
// (AMB 20, compatible, P3 serial) or a TCP port (P3), for tests and for trying the suite
// without hardware.

#include "DecoSim.h"

#include "Decoders/ComPorts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace kvl::decosim;

namespace {

int Fail(const QString& text) {
    QTextStream(stderr) << "decosim: " << text << "\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("decosim"));
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Plays passings as a decoder would. Script lines: \"<ms> <transponder> [hits] "
        "[strength]\", \"#\" comments; without a script a few karts lap for five minutes."));
    cli.addHelpOption();
    cli.addOptions({
        {QStringLiteral("family"), QStringLiteral("amb20, compatible or p3."),
         QStringLiteral("name")},
        {QStringLiteral("script"), QStringLiteral("Script file."), QStringLiteral("file")},
        {QStringLiteral("pty"),
         QStringLiteral("Talk over a new pseudo-terminal (prints its path).")},
        {QStringLiteral("com"),
         QStringLiteral("With --pty: bind this COM number to it in the settings."),
         QStringLiteral("n")},
        {QStringLiteral("tcp"), QStringLiteral("P3: listen on this TCP port (0 = any; prints it)."),
         QStringLiteral("port")},
        {QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
         QStringLiteral("address"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("loop"), QStringLiteral("Play the script again and again.")},
    });
    cli.process(app);

    const auto family = FamilyByName(cli.value(QStringLiteral("family")));
    if (!family)
        return Fail(QStringLiteral("--family must be amb20, compatible or p3"));
    const bool usePty = cli.isSet(QStringLiteral("pty"));
    const bool useTcp = cli.isSet(QStringLiteral("tcp"));
    if (usePty == useTcp)
        return Fail(QStringLiteral("give either --pty or --tcp"));
    if (useTcp && *family != Family::P3)
        return Fail(QStringLiteral("only p3 talks over TCP"));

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
    if (script.empty())
        return Fail(QStringLiteral("the script has no passings"));
    if (QString error; !ScriptFits(*family, script, &error))
        return Fail(error);

    Simulator sim(*family);
    auto clockUs = [&]() -> quint64 {
        const QDateTime now = QDateTime::currentDateTime();
        if (*family == Family::P3)
            return static_cast<quint64>(now.toMSecsSinceEpoch()) * 1000;
        return static_cast<quint64>(now.time().msecsSinceStartOfDay()) * 1000;
    };

    QTextStream out(stdout);
    std::function<void(const QByteArray&)> send;
    int master = -1, slave = -1;
    QTcpServer server;
    QTcpSocket* client = nullptr;

    if (usePty) {
        termios tio{};
        cfmakeraw(&tio);
        char name[256] = {};
        if (::openpty(&master, &slave, name, &tio, nullptr) != 0)
            return Fail(QStringLiteral("cannot open a pseudo-terminal"));
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        out << "decosim: serial device " << name << Qt::endl;
        if (cli.isSet(QStringLiteral("com"))) {
            const int n = cli.value(QStringLiteral("com")).toInt();
            if (!kvl::decoders::ComPorts::Bind(n, QString::fromLocal8Bit(name)))
                return Fail(QStringLiteral("cannot bind COM %1").arg(n));
            out << "decosim: bound to COM" << n << Qt::endl;
        }
        // A console that does not read makes the buffer fill: what does not fit is dropped.
        send = [master](const QByteArray& b) { (void)!::write(master, b.constData(), b.size()); };
        auto* notifier = new QSocketNotifier(master, QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, [&] {
            char buf[4096];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                send(sim.Answer(QByteArray(buf, n), clockUs()));
        });
    } else {
        bool ok = false;
        const int port = cli.value(QStringLiteral("tcp")).toInt(&ok);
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
                QObject::connect(s, &QTcpSocket::readyRead, [&, s] {
                    const QByteArray answer = sim.Answer(s->read(65536), clockUs());
                    if (!answer.isEmpty())
                        s->write(answer);
                });
                QObject::connect(s, &QTcpSocket::disconnected, [&, s] {
                    if (client == s)
                        client = nullptr;
                    s->deleteLater();
                });
            }
        });
        send = [&](const QByteArray& b) {
            if (client)
                client->write(b);
        };
    }

    QElapsedTimer played;
    played.start();
    size_t next = 0;
    qint64 offset = 0, lastBeat = -1;
    const qint64 length = script.back().atMs + 1000;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = played.elapsed();
        if (now / 1000 != lastBeat) {
            lastBeat = now / 1000;
            send(sim.Heartbeat(clockUs()));
        }
        while (next < script.size() && script[next].atMs + offset <= now) {
            send(sim.Passing(script[next], clockUs()));
            out << "decosim: " << now << " ms transponder " << script[next].transponder << Qt::endl;
            ++next;
        }
        if (next == script.size() && now >= offset + length) {
            if (!cli.isSet(QStringLiteral("loop"))) {
                app.quit();
                return;
            }
            offset += length;
            next = 0;
        }
    });
    tick.start(10);
    const int rc = app.exec();
    if (master >= 0)
        ::close(master);
    if (slave >= 0)
        ::close(slave);
    return rc;
}
