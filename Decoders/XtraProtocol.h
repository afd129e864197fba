#pragma once
// DeHaardt XTra lines: ASCII lines that begin with "$" or "#" and end with CR LF; a passing line
// carries "/S<transponder>:" and "\LAP" with six numbers, the clock answer "HOST TIME" and the
// decoder's time. No I/O here.

#include "LineFrameReader.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <unordered_map>

namespace kvl::decoders::xtra {

// The "$" and "#" lines of a byte stream; also the lines of the TranX decoder.
class LineReader : public LineFrameReader {
public:
    LineReader() : LineFrameReader("$#", QStringLiteral("line start")) {}
};

// What the decoder's line says: its characters up to, not including, the one just before CR
// (`frame` is a LineReader frame, which already ends before CR).
QByteArray LineText(const QByteArray& frame);

// "#0:2", the command text (at most MaxCommand characters), CR LF.
constexpr int MaxCommand = 193;
QByteArray Command(const QByteArray& text);
inline QByteArray HostTimeCommand() {
    return Command("HOST TIME");
}

struct Passing {
    int32_t transponder = 0;
    uint32_t timeMs = 0;
    int32_t hits = -1;     // -1 when the line has no fifth number
    int32_t strength = -1; // -1 when the line has no sixth number
};
bool IsPassing(const QByteArray& text);
// The passing of a line's text; nullopt, with the reason, without a transponder number, "\LAP"
// and a third number.
std::optional<Passing> ParsePassing(const QByteArray& text, QString* reason = nullptr);

bool IsHostTime(const QByteArray& text);
// The decoder time of a clock answer: the last decimal number of its text; nullopt without one.
std::optional<int64_t> ParseHostTime(const QByteArray& text);

// Lines as a decoder sends them (the simulator and the tests).
QByteArray PassingLine(int32_t transponder, uint32_t timeMs, int32_t hits, int32_t strength);
QByteArray HostTimeLine(int64_t timeMs);

// Repeated passings of one transponder: within 5 s of the last one handed over.
class RepeatFilter {
public:
    static constexpr int64_t WindowMs = 5000;
    static constexpr size_t MaxEntries = 20000;

    bool IsRepeat(int32_t transponder, uint32_t timeMs) const;
    // Remembers a passing that was handed over.
    void Remember(int32_t transponder, uint32_t timeMs);

private:
    std::unordered_map<int32_t, uint32_t> last_;
};

} // namespace kvl::decoders::xtra
