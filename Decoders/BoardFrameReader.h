#pragma once
// Frames of the output/input board's framed protocol. Both directions share one layout: two
// header bytes, a 16-bit length L (most significant byte first), L bytes, and an 8-bit check;
// L + 5 bytes in all. The program sends "55 AA" frames, the board answers with "AA 55".

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace kvl::decoders {

class BoardFrameReader {
public:
    // Longest frame kept; a header announcing more is taken for noise and skipped.
    static constexpr int kMaxFrame = 3000;

    explicit BoardFrameReader(uint8_t first = 0xAA, uint8_t second = 0x55)
        : first_(first), second_(second) {}

    // Appends what the socket gave and returns every frame it completed, header to check byte.
    // Bytes before a header are dropped; a frame cut anywhere waits for its rest.
    std::vector<QByteArray> Feed(const QByteArray& bytes);
    void Clear() { buf_.clear(); }
    qsizetype Pending() const { return buf_.size(); }

private:
    uint8_t first_;
    uint8_t second_;
    QByteArray buf_;
};

// 8-bit sum of a frame's bytes from the length to the last data byte (what its check carries).
uint8_t BoardFrameSum(const QByteArray& frame);

// "55 AA" frame setting the outputs: `data` holds output 8j + k + 1 in bit k of byte j.
QByteArray BoardOutputFrame(const QByteArray& data);

// "AA 55" frame reporting the inputs: input k in bit k - 1 of `inputs`.
QByteArray BoardInputFrame(uint8_t inputs);

// Packs the first `count` of `states` (output 1 first) into output data bytes.
QByteArray PackOutputs(const bool* states, int count);

} // namespace kvl::decoders
