// radiosim: a simulated transmitter of the on-board display radio. It opens a new
// pseudo-terminal (its path is printed; --com binds a COM number to it in the settings), checks
// the sum of every frame the timing program writes, prints what the frame carries, and answers
// each good frame with an 11-character line (not with --silent).

#include "RadioSim.h"

#include "Decoders/ComPorts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace kvl::radiosim;

namespace {

// Qt::endl flushes as well as ending the line, so a program reading stdout through a pipe, as the
// test does, gets each report at once.
void Print(const QString& line) {
    QTextStream out(stdout);
    out << line << Qt::endl;
}

int Fail(const QString& text) {
    QTextStream(stderr) << "radiosim: " << text << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("radiosim"));
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("A simulated display radio transmitter on a new pseudo-terminal."));
    cli.addHelpOption();
    cli.addOptions({
        {QStringLiteral("com"),
         QStringLiteral("Bind this COM number to the pseudo-terminal in the settings."),
         QStringLiteral("n")},
        {QStringLiteral("silent"), QStringLiteral("Never answer.")},
    });
    cli.process(app);

    // 0 stands for no binding. toInt also gives 0 for text, so ok tells a bad word from a number:
    // "x", "0" and "-3" all end with status 2.
    int com = 0;
    if (cli.isSet(QStringLiteral("com"))) {
        bool ok = false;
        com = cli.value(QStringLiteral("com")).toInt(&ok);
        if (!ok || com < 1)
            return Fail(QStringLiteral("--com must be a number from 1"));
    }
    const bool silent = cli.isSet(QStringLiteral("silent"));

    // Raw mode passes every byte unchanged: no echo, no line buffering, and the CR that ends an
    // answer is not turned into a newline on its way to the reader.
    termios tio{};
    cfmakeraw(&tio);
    int master = -1, slave = -1;
    char name[256] = {};
    // The slave end stays open here until exit although nothing reads it. On Linux a read of the
    // master fails with EIO once no slave is open, so the simulator would stop whenever the timing
    // program closed its port.
    if (::openpty(&master, &slave, name, &tio, nullptr) != 0)
        return Fail(QStringLiteral("cannot open a pseudo-terminal: %1")
                        .arg(QString::fromLocal8Bit(strerror(errno))));
    const QString path = QString::fromLocal8Bit(name);
    if (com > 0 && !kvl::decoders::ComPorts::Bind(com, path))
        return Fail(QStringLiteral("cannot bind COM%1 in the settings").arg(com));
    // Printed only after Bind has succeeded, so whoever waits for this line can open the COM
    // number straight away.
    Print(com > 0 ? QStringLiteral("transmitter on %1 (COM%2)").arg(path).arg(com)
                  : QStringLiteral("transmitter on %1").arg(path));

    kvl::decoders::vero::FrameReader reader;
    int count = 0;
    QSocketNotifier notifier(master, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char buf[4096];
        const ssize_t n = ::read(master, buf, sizeof buf);
        // EAGAIN and EINTR only mean nothing to read now and fall through to the return below.
        // After any other error the notifier is switched off first, since a failed descriptor can
        // stay ready and call this again; exit(1) then becomes the result of exec.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            notifier.setEnabled(false);
            Print(QStringLiteral("pseudo-terminal failed: %1")
                      .arg(QString::fromLocal8Bit(strerror(errno))));
            QCoreApplication::exit(1);
            return;
        }
        if (n <= 0)
            return;
        for (const auto& r : reader.Feed(QByteArray(buf, n))) {
            const QString hex = QString::fromLatin1(r.bytes.toHex(' ').toUpper());
            if (!r.sumOk) {
                Print(QStringLiteral("bad sum | %1").arg(hex));
                continue;
            }
            // Frames with a bad sum have left the loop already, so the answers number the good
            // frames only: good, bad, good gives 1 and 2.
            ++count;
            Print(QStringLiteral("%1 | %2").arg(Describe(r.bytes), hex));
            if (silent)
                continue;
            // Byte 3 of the frame is its type.
            const QByteArray answer = Answer(static_cast<uint8_t>(r.bytes.at(3)), count);
            if (::write(master, answer.constData(), answer.size()) != answer.size())
                Print(QStringLiteral("answer not written"));
        }
    });
    const int rc = app.exec();
    ::close(master);
    ::close(slave);
    return rc;
}
