#pragma once
// ASCII frames of the AMB 20 and compatible receivers: an at sign, fixed two-character decimal
// fields, any further bytes, CR LF.

#include "LineFrameReader.h"
#include "TDatiDecoder.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace kvl::decoders {

// The "@" frames of a byte stream (LineFrameReader with the at sign as the start byte).
class AtFrameReader : public LineFrameReader {
public:
    AtFrameReader() : LineFrameReader("@", QStringLiteral("at sign")) {}
};

// A two-character field read as C's "%d" (leading blanks and a sign allowed); nullopt when the
// field is no such number: no digit, a character after its digits, or beyond the frame's end.
std::optional<int> ReadField2(const QByteArray& frame, int pos);

struct Amb20Frame {
    bool clock = false; // code 0 or less
    TDatiDecoder rec;   // time of day, usRx, transponder, hits (passing); time (clock)
};
// nullopt for a damaged frame: a field it must carry is not a number.
std::optional<Amb20Frame> DecodeAmb20(const QByteArray& frame);

// Transponder code of a compatible frame; 0 or less means no passing; nullopt when the code is
// not a number (a damaged frame).
std::optional<int> DecodeCompatible(const QByteArray& frame);

} // namespace kvl::decoders
