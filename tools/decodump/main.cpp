// decodump --family NAME [FILE]: decodes a recorded decoder byte stream (a file or standard
// input) with the decoder library's parser and prints one line per record or rejected frame.

#include "DumpDecoder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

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
                   QStringLiteral("Decoder family: %1.").arg(DumpDecoder::Families().join(", ")),
                   QStringLiteral("name")});
    cli.addPositionalArgument(QStringLiteral("file"),
                              QStringLiteral("Recorded bytes; standard input when absent."));
    cli.process(app);

    QTextStream err(stderr);
    auto decoder = DumpDecoder::ForFamily(cli.value(QStringLiteral("family")));
    if (!decoder) {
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
    const bool opened = files.isEmpty()
                            ? in.open(stdin, QIODevice::ReadOnly)
                            : (in.setFileName(files.first()), in.open(QIODevice::ReadOnly));
    if (!opened) {
        err << "decodump: cannot read " << (files.isEmpty() ? "standard input" : files.first())
            << ": " << in.errorString() << "\n";
        return 2;
    }

    QTextStream out(stdout);
    QStringList lines;
    auto flush = [&] {
        for (const QString& l : lines)
            out << l << '\n';
        lines.clear();
    };
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(65536);
        if (chunk.isEmpty())
            break;
        decoder->Feed(chunk.constData(), chunk.size(), lines);
        flush();
    }
    decoder->Finish(lines);
    flush();
    return 0;
}
