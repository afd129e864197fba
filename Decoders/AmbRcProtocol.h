#pragma once
// AMBrc records and commands: ASCII frames led by SOH, TAB-ended fields, a CRC-16 written in
// hexadecimal, CR LF. No I/O here, so the reader, the simulator, the dump tool and the fuzz
// target share it.

#include "LineFrameReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kvl::decoders::ambrc {

constexpr char SOH = 0x01;
constexpr int MaxCommand = 199; // longer command texts are cut

// The frames of a byte stream, from SOH up to, not including, CR.
class RecordReader : public LineFrameReader {
public:
    RecordReader() : LineFrameReader(QByteArray(1, SOH), QStringLiteral("SOH")) {}
};

// A command frame: SOH, "?;<id>;0;<text>;", "x", the body's CRC in hexadecimal, CR LF.
QByteArray Command(int decoderId, const QByteArray& text);
// A record frame as a decoder sends it: SOH, type, ";", each field and a TAB, "x", CRC, CR LF.
QByteArray RecordFrame(char type, const QList<QByteArray>& fields);

// A field's value: with a "." a decimal number times 1000, truncated (seconds to milliseconds);
// otherwise a decimal integer; 0 when unreadable.
int64_t FieldValue(const QByteArray& field);

struct Record {
    char type = 0;            // '#' status, '$' answer, '@' passing
    QList<QByteArray> fields; // the TAB-ended fields, field 1 first
    QByteArray Field(int n) const {
        return n >= 1 && n <= fields.size() ? fields[n - 1] : QByteArray();
    }
    int64_t Value(int n) const { return FieldValue(Field(n)); }
};

// Checks and splits the text of a frame (everything between SOH and CR). A text with a TAB
// carries a CRC after its last TAB and one further character; a mismatch returns nullopt with
// `badCrc` set. A text without a TAB is taken without a check.
std::optional<Record> ParseRecord(const QByteArray& text, QString* reason = nullptr,
                                  bool* badCrc = nullptr);

enum AnswerCode : int { acTime = 10, acDescription = 33, acMode = 37 };

struct Passing {
    int32_t number = 0;
    int32_t transponder = 0;
    int64_t timeMs = 0;
    int32_t hits = 0;
    int32_t strength = 0;
    int32_t flags = 0;
    bool batLow = false;
};
Passing DecodePassing(const Record& r);
// Answer 33: field 4 and the following ones, each followed by a blank, up to the first empty one.
QString Description(const Record& r);

} // namespace kvl::decoders::ambrc
