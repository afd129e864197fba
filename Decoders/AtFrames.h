#pragma once
// ASCII frames of the AMB 20 and compatible receivers: an at sign, fixed two-character decimal
// fields, any further bytes, CR LF.

#include "TDatiDecoder.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace kvl::decoders {

// Splits a byte stream into frames. An at sign restarts the frame (bytes before it are
// dropped); LF ends it; a frame is valid when it starts with the at sign and CR stands before
// the LF. A frame that reaches 2000 bytes without LF is dropped.
class AtFrameReader {
public:
    static constexpr int MaxFrame = 2000;

    struct Item {
        QByteArray frame; // from the at sign up to, not including, CR; empty when rejected
        QString reject;   // why the bytes were dropped
    };

    void Feed(const char* data, qsizetype size, std::vector<Item>& out);
    // Rejects what is left over at the end of a stream.
    void Finish(std::vector<Item>& out);

private:
    QByteArray buf_;
    qsizetype garbage_ = 0; // bytes dropped before an at sign
};

// A two-character field read as C's "%d" (leading blanks and a sign allowed); 0 when unreadable
// or beyond the frame's end.
int ReadField2(const QByteArray& frame, int pos);

struct Amb20Frame {
    bool clock = false; // code 0 or less
    TDatiDecoder rec;   // time of day, usRx, transponder, hits (passing); time (clock)
};
Amb20Frame DecodeAmb20(const QByteArray& frame);

// Transponder code of a compatible frame; 0 or less means no passing.
int DecodeCompatible(const QByteArray& frame);

} // namespace kvl::decoders
