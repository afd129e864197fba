// linkprobe: logs in to any timing-link server as a chosen client kind, prints every message that
// arrives as it arrives, and sends messages given on the command line or on standard input.
// With --serve it stands in for the timing program's server instead: it prints what its clients
// send and broadcasts to them what it is given.
//
//   linkprobe --port 5133 --kind SAPP
//   linkprobe --port 5132 --kind MANAGER --send '<EVENT_STATUS>\n<idBatt=
//   "{...}">\n<END_EVENT_STATUS>' printf '<NEW_NAME>\n<idNome= "7">\n<END_NEW_NAME>\n' | linkprobe
//   --port 5133 --kind SAPP --stdin
//   linkprobe --serve 5133 --stdin
//
// On standard input a message runs from its opening line to its closing line; other lines are
// skipped. In --send texts the two characters \n also break lines.

#include "Common/link/LinkClient.h"
#include "Common/link/LinkProtocol.h"
#include "Common/link/LinkServer.h"
#include "Common/util/WindowMessage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMutex>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

using namespace kvl;

namespace {

QMutex outputMutex;

void print(const QString& text, FILE* to = stdout) {
    QMutexLocker lock(&outputMutex);
    std::fputs(text.toUtf8().constData(), to);
    std::fflush(to);
}

std::optional<LoginFormat> parseFormat(const QString& text) {
    if (text == u"lf")
        return LoginFormat::LfJoined;
    if (text == u"crlf")
        return LoginFormat::CrLfJoined;
    if (text == u"crlf-each")
        return LoginFormat::CrLfEachLine;
    return std::nullopt;
}

// Reads messages from standard input, each from its opening line to its closing line.
void readStandardInput(const std::function<void(const QStringList&)>& send) {
    QStringList lines;
    QString closing;
    std::string raw;
    while (std::getline(std::cin, raw)) {
        QString line = QString::fromStdString(raw);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (closing.isEmpty()) {
            const bool opening = line.startsWith(u'<') && line.endsWith(u'>') &&
                                 !line.startsWith(u"<END_") &&
                                 IsLinkMessageName(QStringView(line).mid(1, line.size() - 2));
            if (!opening)
                continue;
            closing = QStringLiteral("<END_") + line.mid(1);
            lines = {line};
            continue;
        }
        lines << line;
        if (line == closing) {
            send(lines);
            closing.clear();
        }
    }
}

QStringList sendTexts(const QCommandLineParser& cli) {
    QStringList texts;
    for (QString text : cli.values("send")) {
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        if (!ParseLinkFrame(SplitLinkLines(text).join(u'\n').toUtf8()))
            print(QStringLiteral("linkprobe: not a message, sent anyway: %1\n").arg(text), stderr);
        texts << text;
    }
    return texts;
}

void quitAfter(const QCommandLineParser& cli, QCoreApplication& app) {
    if (cli.isSet("timeout-ms"))
        QTimer::singleShot(cli.value("timeout-ms").toInt(), &app,
                           [] { QCoreApplication::exit(0); });
}

// The stand-in timing server: takes from its clients what the timing program takes, prints it,
// and broadcasts the messages it is given (those of --send once the first client has logged in).
// On the relay's port it takes what the relay takes from the management programs instead.
int serve(QCoreApplication& app, const QCommandLineParser& cli, quint16 port, int count) {
    LinkServerConfig config =
        port == LinkPortRelay ? LinkServerConfig::relay() : LinkServerConfig::timing();
    config.address = QHostAddress(cli.value("host"));
    config.port = port;
    LinkServer server(config);
    MessagePort notices([&](const WindowMessage& m) {
        print(QStringLiteral("# %1 clients\n").arg(m.lParam), stderr);
        return qintptr(0);
    });
    server.setNotifyPort(&notices);
    std::atomic_int received{0};
    server.setMessageHandler([&](const LinkPeer& peer, const LinkMessage& m) {
        print(QStringLiteral("# from %1\n").arg(peer.kind), stderr);
        print(m.lines().join(u'\n') + u'\n');
        if (count >= 0 && ++received >= count)
            QMetaObject::invokeMethod(&app, [] { QCoreApplication::exit(0); });
    });
    try {
        server.start();
    } catch (const std::exception& e) {
        print(QStringLiteral("linkprobe: %1\n").arg(QString::fromUtf8(e.what())), stderr);
        return 1;
    }
    print(QStringLiteral("# serving on port %1\n").arg(server.serverPort()), stderr);

    QStringList pending = sendTexts(cli);
    QTimer firstLogin;
    QObject::connect(&firstLogin, &QTimer::timeout, [&] {
        if (server.peers().isEmpty())
            return;
        firstLogin.stop();
        for (const QString& text : std::as_const(pending))
            server.broadcast(text);
    });
    if (!pending.isEmpty())
        firstLogin.start(50);
    if (cli.isSet("stdin"))
        std::thread([&server] {
            readStandardInput([&server](const QStringList& lines) { server.broadcast(lines); });
        }).detach();
    quitAfter(cli, app);
    const int rc = app.exec();
    server.setNotifyPort(nullptr);
    server.stop();
    std::fflush(stdout);
    std::_Exit(rc);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Logs in to a timing-link server and shows its traffic."));
    cli.addHelpOption();
    cli.addOptions({
        {"host", "Server address, or the address served (default 127.0.0.1).", "host", "127.0.0.1"},
        {"port", "Server port, e.g. 5133 timing, 5132 relay, 5134 station.", "port"},
        {"serve",
         "Stand in for the timing program's server on this port (0: any free port); on 5132 "
         "for the relay's.",
         "port"},
        {"kind", "Client kind to log in as, e.g. MANAGER, LOOP2, SAPP, NET, WEB.", "kind"},
        {"pcname", "Computer name sent with the login (default -).", "name", "-"},
        {"format", "Login line breaks: lf, crlf or crlf-each (default: the kind's own).", "format"},
        {"send", "Message to send after the login (repeatable).", "message"},
        {"stdin", "Also send the messages read from standard input."},
        {"count", "Quit after this many messages (the login reply not counted).", "n"},
        {"timeout-ms", "Quit after this many milliseconds.", "ms"},
    });
    cli.process(app);

    bool ok = false;
    const int count = cli.isSet("count") ? cli.value("count").toInt() : -1;
    if (cli.isSet("serve")) {
        const uint port = cli.value("serve").toUInt(&ok);
        if (!ok || port > 65535) {
            print(QStringLiteral("linkprobe: --serve needs a port (see --help)\n"), stderr);
            return 2;
        }
        return serve(app, cli, quint16(port), count);
    }
    const uint port = cli.value("port").toUInt(&ok);
    if (!ok || port == 0 || port > 65535 || cli.value("kind").isEmpty()) {
        print(QStringLiteral("linkprobe: --port and --kind are required (see --help)\n"), stderr);
        return 2;
    }
    LinkClientOptions options;
    options.kind = cli.value("kind");
    options.pcName = cli.value("pcname");
    if (cli.isSet("format")) {
        options.loginFormat = parseFormat(cli.value("format"));
        if (!options.loginFormat) {
            print(QStringLiteral("linkprobe: --format is lf, crlf or crlf-each\n"), stderr);
            return 2;
        }
    }

    LinkClient client(options);
    std::atomic_int received{0};
    LinkClient::Handlers handlers;
    handlers.connected = [&] { print(QStringLiteral("# connected\n"), stderr); };
    handlers.disconnected = [&] { print(QStringLiteral("# disconnected\n"), stderr); };
    handlers.loginReply = [&](const LoginReply& r) {
        print(QStringLiteral("# login reply %1 %2\n").arg(r.code).arg(r.text), stderr);
    };
    handlers.message = [&](const LinkMessage& m) {
        print(m.lines().join(u'\n') + u'\n');
        if (count >= 0 && ++received >= count)
            QMetaObject::invokeMethod(&app, [] { QCoreApplication::exit(0); });
    };
    client.setHandlers(handlers);
    client.start(cli.value("host"), quint16(port));

    for (const QString& text : sendTexts(cli))
        client.queueMessage(text);
    if (cli.isSet("stdin"))
        std::thread([&client] {
            readStandardInput([&client](const QStringList& lines) {
                if (!client.queueMessage(lines))
                    print(QStringLiteral("linkprobe: message dropped (queue full)\n"), stderr);
            });
        }).detach();
    quitAfter(cli, app);
    const int rc = app.exec();
    client.stop();
    std::fflush(stdout);
    // The standard-input reader may still wait for a line; it does not hold the exit.
    std::_Exit(rc);
}
