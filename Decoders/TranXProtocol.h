#pragma once
// TranX lines: "$" passings (and the clock answer, a passing of transponder 9993) and "#" status
// lines with hexadecimal fields at fixed positions, ended by CR LF. No I/O here; the lines are
// split by xtra::LineReader and cut by xtra::LineText.

#include <QByteArray>
#include <QString>

#include <optional>

namespace kvl::decoders::tranx {

constexpr int32_t ClockTransponder = 9993;
constexpr int MaxCommand = 197;

// The command text, CR LF; "t" asks for the clock.
QByteArray Command(const QByteArray& text);
inline QByteArray ClockCommand() {
    return Command("t");
}

// A hexadecimal field at 1-based `pos` of the text, `length` characters; nullopt when it is not
// `length` hexadecimal digits.
std::optional<uint32_t> HexField(const QByteArray& text, int pos, int length);

struct Passing {
    int32_t transponder = 0;
    int64_t timeMs = 0; // the decoder's 32-bit millisecond counter, unsigned
    int32_t hits = 0;
    int32_t strength = 0;
    int32_t flags = 0;
    bool batLow = false; // flags bit 7
    bool IsClock() const { return transponder == ClockTransponder; }
};
// nullopt for a damaged line: a field that is not a hexadecimal number.
std::optional<Passing> ParsePassing(const QByteArray& text);
std::optional<int32_t> ParseNoise(const QByteArray& text);

// Lines as a decoder sends them (the simulator and the tests).
QByteArray PassingLine(int32_t transponder, int64_t timeMs, int hits, int strength, int flags);
QByteArray StatusLine(int noise);

} // namespace kvl::decoders::tranx
