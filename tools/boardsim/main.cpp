// boardsim: a simulated output/input board for trying and testing the timing program's board
// link. It listens like a board (Modbus TCP, or --framed), prints every request in hex and every
// change of its outputs, and takes "in N 0|1" lines on standard input to set its inputs.

#include "BoardSim.h"

#include "Decoders/DecoderSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

using namespace kvl::boardsim;

namespace {

// Qt::endl also flushes, so a program reading through a pipe gets each line at once.
void Print(const QString& line) {
    QTextStream out(stdout);
    out << line << Qt::endl;
}

// Returns the exit code, so that main can report and leave in one statement.
int Fail(const QString& text) {
    QTextStream(stderr) << "boardsim: " << text << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("boardsim"));
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "A simulated output/input board with 16 outputs and 8 inputs. Standard input: "
        "\"in N 0|1\" sets input N. The framed board expects the device password of the "
        "settings as its login."));
    cli.addHelpOption();
    cli.addOptions({
        {QStringLiteral("port"), QStringLiteral("TCP port (default 502; 0 = any, printed)."),
         QStringLiteral("port"), QStringLiteral("502")},
        {QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
         QStringLiteral("address"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("framed"), QStringLiteral("Speak the framed protocol instead of Modbus.")},
        {QStringLiteral("exception"),
         QStringLiteral("Modbus: refuse every write with an exception answer.")},
    });
    cli.process(app);

    bool ok = false;
    const uint port = cli.value(QStringLiteral("port")).toUInt(&ok);
    // The upper limit matters because the value is cast to 16 bits below: 65536 would become 0 and
    // quietly mean any free port. Text that is not a number leaves ok false.
    if (!ok || port > 65535)
        return Fail(QStringLiteral("--port must be 0-65535"));
    QHostAddress address;
    // Modbus listening works with an IPv4 socket address, and the same limit is applied to the
    // framed board.
    if (!address.setAddress(cli.value(QStringLiteral("listen"))) ||
        address.protocol() != QAbstractSocket::IPv4Protocol)
        return Fail(QStringLiteral("--listen must be an IPv4 address"));
    if (cli.isSet(QStringLiteral("framed")) && cli.isSet(QStringLiteral("exception")))
        return Fail(QStringLiteral("--exception is for Modbus only"));

    Options options;
    options.framed = cli.isSet(QStringLiteral("framed"));
    options.refuseWrites = cli.isSet(QStringLiteral("exception"));
    options.password = kvl::decoders::DefaultDevicePassword();
    BoardSim board(options);
    // Set before Listen, so that no report of an early client is lost.
    board.onLine = Print;
    QString error;
    if (!board.Listen(address, static_cast<quint16>(port), &error))
        return Fail(QStringLiteral("cannot listen on %1:%2: %3")
                        .arg(address.toString())
                        .arg(port)
                        .arg(error));
    // Shows board.Port() rather than the option, since with --port 0 only the board knows the
    // number it got.
    Print(QStringLiteral("listening on %1:%2 (%3)")
              .arg(address.toString())
              .arg(board.Port())
              .arg(options.framed ? QStringLiteral("framed") : QStringLiteral("Modbus TCP")));

    // Watching standard input from the event loop lets commands and network clients share one
    // thread without either blocking the other.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[512];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            // At its end standard input stays readable, so an enabled notifier would fire again
            // and again.
            input.setEnabled(false); // no more commands; the board goes on serving
            return;
        }
        pending.append(buf, n);
        qsizetype end;
        // A read can end in the middle of a line. From "in 3 1\nin 4" the first command is carried
        // out and "in 4" waits in `pending` for the rest.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool okN = false, okV = false;
            // value() gives an empty string for a missing word, which toInt reports as not ok, so
            // short lines need no check here. w[0] is read only after the size is known to be 3.
            const int which = w.value(1).toInt(&okN);
            const int value = w.value(2).toInt(&okV);
            if (w.size() == 3 && w[0] == QLatin1String("in") && okN && which >= 1 && which <= 8 &&
                okV && (value == 0 || value == 1)) {
                board.SetInput(which, value == 1);
                Print(QStringLiteral("in %1 %2").arg(which).arg(value));
            } else if (!line.isEmpty()) {
                QTextStream(stderr) << "boardsim: not understood: " << line
                                    << " (give \"in N 0|1\", N 1-8)" << Qt::endl;
            }
        }
        // Complete lines are already taken out, so this discards only an unfinished line that has
        // grown past 4096 bytes.
        if (pending.size() > 4096)
            pending.clear();
    });
    return app.exec();
}
