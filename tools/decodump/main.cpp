// decodump --family NAME [FILE]: decodes a recorded decoder byte stream (a file or standard
// input) with the decoder library's parser and prints one line per record or rejected frame.
// For "x2" the input is a script of X2 objects and reports (X2Script.h), played through the
// scripted SDK into X2 lines, and the lines print what they hand over.

#include "Decoders/DumpDecoder.h"
#include "Decoders/X2Script.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

using kvl::decoders::DumpDecoder;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("decodump"));
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Prints one line per record: kind decoder input transponder usRx hits strength flags\n"
        "(absent fields as -), and one line per rejected frame with the reason."));
    cli.addHelpOption();
    cli.addOption({QStringLiteral("family"),
                   QStringLiteral("Decoder family: %1, or x2 for a script of X2 reports.")
                       .arg(DumpDecoder::Families().join(", ")),
                   QStringLiteral("name")});
    cli.addPositionalArgument(QStringLiteral("file"),
                              QStringLiteral("Recorded bytes; standard input when absent."));
    cli.process(app);

    QTextStream err(stderr);
    const bool x2 = cli.value(QStringLiteral("family")).toLower() == QLatin1String("x2");
    auto decoder = DumpDecoder::ForFamily(cli.value(QStringLiteral("family")));
    if (!decoder && !x2) {
        err << "decodump: unknown or missing --family (one of "
            << DumpDecoder::Families().join(", ") << ")\n";
        return 2;
    }
    QFile in;
    const QStringList files = cli.positionalArguments();
    if (files.size() > 1) {
        err << "decodump: one file at most\n";
        return 2;
    }
    if (!files.isEmpty()) {
        in.setFileName(files.first());
        if (!in.open(QIODevice::ReadOnly)) {
            err << "decodump: cannot read " << files.first() << ": " << in.errorString() << "\n";
            return 2;
        }
    }
    // Plain reads that return what has come so far: a decoder piped in live is printed frame by
    // frame, not when the stream ends.
    const int fd = files.isEmpty() ? STDIN_FILENO : in.handle();

    QTextStream out(stdout);
    if (x2) {
        constexpr qint64 maxScript = 16 * 1024 * 1024;
        QFile script;
        const bool opened = files.isEmpty() ? script.open(stdin, QIODevice::ReadOnly)
                                            : script.open(fd, QIODevice::ReadOnly);
        const QByteArray text = opened ? script.read(maxScript + 1) : QByteArray();
        if (!opened || text.size() > maxScript) {
            err << "decodump: cannot read the script (at most 16 MiB)\n";
            return 2;
        }
        QString error;
        const auto parsed = kvl::decoders::X2Script::Parse(QString::fromUtf8(text), &error);
        if (!parsed) {
            err << "decodump: " << error << "\n";
            return 2;
        }
        for (const QString& l : parsed->Play())
            out << l << '\n';
        return 0;
    }
    QStringList lines;
    auto flush = [&] {
        for (const QString& l : lines)
            out << l << '\n';
        lines.clear();
        out.flush();
    };
    static char chunk[65536];
    int rc = 0;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err << "decodump: read error: " << std::strerror(errno) << "\n";
            rc = 1;
        }
        if (n <= 0)
            break;
        decoder->Feed(chunk, n, lines);
        flush();
    }
    decoder->Finish(lines);
    flush();
    return rc;
}
