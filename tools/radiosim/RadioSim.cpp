/*
 * Turns a binary radio frame into a line of readable text and builds the numbered text answer to a
 * frame. The small readers take bytes by position without checking the length themselves, so
 * Describe compares the frame's size with its type before it uses them.
 */
#include "RadioSim.h"

namespace kvl::radiosim {

namespace {

int U8(const QByteArray& f, int i) {
    // Without the cast a signed char would turn 0xFE into -2, and the comparisons with marker
    // values would fail.
    return static_cast<uint8_t>(f.at(i));
}

int U16(const QByteArray& f, int i) {
    // High byte first: 0x01 0x2C reads as 300.
    return (U8(f, i) << 8) | U8(f, i + 1);
}

QString Target(const QByteArray& f, int i) {
    const int t = (U8(f, i) << 16) | U16(f, i + 1);
    return t == 0xFFFFFE ? QStringLiteral("all") : QString::number(t);
}

QString Clock(int hours, int minutes, int seconds, int millis) {
    return QString::asprintf("%d:%02d:%02d.%03d", hours, minutes, seconds, millis);
}

// A 4-byte time field: a count of days, nothing, or minutes, seconds and milliseconds.
QString TimeField(const QByteArray& f, int i) {
    // 0xFF is tested first because its low bits would otherwise pass for minutes. Bytes 05 1E 01
    // F4 give "1:30.500", while a first byte of 08 gives "2 days".
    const int first = U8(f, i);
    if (first == 0xFF)
        return QStringLiteral("none");
    if ((first & 3) == 0)
        return QStringLiteral("%1 days").arg(first >> 2);
    return QString::asprintf("%d:%02d.%03d", first >> 2, U8(f, i + 1), U16(f, i + 2));
}

} // namespace

QString Describe(const QByteArray& f) {
    // The type is the fourth byte. A shorter frame gets type 0 and is reported as unknown.
    const int type = f.size() > 3 ? U8(f, 3) : 0;
    if (f.size() != kvl::decoders::vero::FrameLength(static_cast<uint8_t>(type)) || type == 0)
        return QStringLiteral("unknown frame");
    const QString base = QStringLiteral("base %1 ").arg(U16(f, 1));
    switch (type) {
    case kvl::decoders::vero::ftLapInfo: {
        const QString time1 = U8(f, 7) == 0xFE ? QStringLiteral("none")
                                               : Clock(U8(f, 7), U8(f, 8), U8(f, 9), U16(f, 10));
        // A 13-bit number, all of byte 16 and the top five bits of byte 17: 0x01 0x40 gives 32 + 8
        // = 40. The pattern 0xFFF8 is shown as 0.
        const int d = U16(f, 16) == 0xFFF8 ? 0 : (U8(f, 16) << 5) | (U8(f, 17) >> 3);
        return base + QStringLiteral("lap to %1 time1 %2 A %3 B %4 C 0x%5 D %6 E %7 time3 %8 "
                                     "time4 %9")
                          .arg(Target(f, 4), time1)
                          .arg(U8(f, 12))
                          .arg(U16(f, 13))
                          .arg(U8(f, 15), 2, 16, QLatin1Char('0'))
                          .arg(d)
                          .arg(U8(f, 18))
                          .arg(TimeField(f, 19), TimeField(f, 23));
    }
    case kvl::decoders::vero::ftFlag:
        // value1 comes from byte 9 and value2 from byte 8, so the text reverses the frame's order.
        return base + QStringLiteral("flag to %1 code %2 value1 %3 value2 %4")
                          .arg(Target(f, 4))
                          .arg(U8(f, 7))
                          .arg(U8(f, 9))
                          .arg(U8(f, 8));
    default: // settings
        return base + QStringLiteral("settings to %1 mode %2 code %3 value %4 A %5 B %6")
                          .arg(U8(f, 5) == 0xFE ? QStringLiteral("all") : QString::number(U8(f, 5)))
                          .arg(U8(f, 4) >> 4)
                          .arg(U8(f, 6))
                          .arg(U8(f, 7))
                          .arg((U8(f, 8) >> 3) & 7)
                          .arg(U8(f, 8) & 7);
    }
}

QByteArray Answer(uint8_t type, int n) {
    // The counter keeps six digits and wraps after 999999: type 0x1A with n 42 gives "OK1A000042"
    // and a carriage return.
    return QString::asprintf("OK%02X%06d\r", type, n % 1000000).toLatin1();
}

} // namespace kvl::radiosim
