// What a barcode scanner sends, split into lines, and the pages written back for each line.

#include "Time/console/devices/ScannerPort.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    kvltime::ScannerLines lines;
    // In two pieces, as a serial port hands them over.
    QStringList got = lines.Feed(bytes.left(bytes.size() / 2));
    got += lines.Feed(bytes.mid(bytes.size() / 2));
    for (const QString& line : got) {
        if (line.size() > kvltime::ScannerLines::kLineLimit)
            __builtin_trap();
        kvltime::ScannerPageBytes(line, 1);
        kvltime::ScannerPageBytes(line, 9);
    }
    return 0;
}
