#pragma once

// Resident memory of this process, for tests and benchmarks that measure what an operation costs
// (Linux: /proc/self). Peak = the most resident memory since the last reset.

#include <QFile>
#include <QRegularExpression>

namespace kvl::test {

// Under the address sanitizer every allocation carries its shadow and guard zones, so a figure of
// resident memory says nothing about the code: tests that measure memory skip themselves there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoryMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kMemoryMeasurable = false;
#else
inline constexpr bool kMemoryMeasurable = true;
#endif
#else
inline constexpr bool kMemoryMeasurable = true;
#endif
inline constexpr char kMemoryNotMeasurable[] =
    "measures resident memory, which the address sanitizer's shadow makes meaningless";

// A "Vm...:" value of /proc/self/status in bytes, or -1.
inline qint64 ProcessMemoryValue(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB$").arg(QLatin1String(name)),
                                  QRegularExpression::MultilineOption);
    const auto m = line.match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : -1;
}

inline qint64 ResidentBytes() {
    return ProcessMemoryValue("VmRSS");
}

inline qint64 ResidentPeakBytes() {
    return ProcessMemoryValue("VmHWM");
}

// Starts a new peak at the present resident size; false when the system does not allow it.
inline bool ResetResidentPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace kvl::test
