/*
 * Cuts the board's byte stream into frames and builds frames for both directions. Feed keeps
 * unfinished bytes in buf_ between calls and finds frames by header and length alone;
 * BoardFrameSum gives the value to compare with the check byte. The two builders share Frame,
 * which fixes the layout.
 */
#include "BoardFrameReader.h"

namespace kvl::decoders {

namespace {

uint8_t At(const QByteArray& b, qsizetype i) {
    return static_cast<uint8_t>(b.at(i));
}

QByteArray Frame(uint8_t first, uint8_t second, uint8_t type, const QByteArray& data) {
    // The length counts the zero byte and the type besides the data: one data byte gives 3, and 8
    // bytes in all.
    const int length = static_cast<int>(data.size()) + 2;
    QByteArray f;
    f.reserve(length + 5);
    f.append(static_cast<char>(first));
    f.append(static_cast<char>(second));
    f.append(static_cast<char>((length >> 8) & 0xFF));
    f.append(static_cast<char>(length & 0xFF));
    f.append('\0');
    f.append(static_cast<char>(type));
    f.append(data);
    f.append('\0');
    // The sum leaves out the last byte, so the placeholder does not affect it.
    f[f.size() - 1] = static_cast<char>(BoardFrameSum(f));
    return f;
}

} // namespace

std::vector<QByteArray> BoardFrameReader::Feed(const QByteArray& bytes) {
    buf_.append(bytes);
    std::vector<QByteArray> frames;
    qsizetype pos = 0;
    for (;;) {
        while (pos < buf_.size() && At(buf_, pos) != first_)
            ++pos;
        if (buf_.size() - pos < 2)
            break;
        if (At(buf_, pos + 1) != second_) {
            // Only one byte is skipped, so that in AA AA 55 the second AA can still start a frame.
            ++pos;
            continue;
        }
        if (buf_.size() - pos < 4)
            break;
        const int total = ((At(buf_, pos + 2) << 8) | At(buf_, pos + 3)) + 5;
        if (total > kMaxFrame) {
            ++pos;
            continue;
        }
        if (buf_.size() - pos < total)
            break;
        frames.push_back(buf_.mid(pos, total));
        pos += total;
    }
    // Drops what was used or skipped; a partial frame, even a lone first header byte, stays for
    // the next call.
    buf_.remove(0, pos);
    return frames;
}

uint8_t BoardFrameSum(const QByteArray& frame) {
    uint8_t sum = 0;
    for (qsizetype i = 2; i + 1 < frame.size(); ++i)
        sum = static_cast<uint8_t>(sum + At(frame, i));
    return sum;
}

QByteArray BoardOutputFrame(const QByteArray& data) {
    return Frame(0x55, 0xAA, 0x0B, data);
}

QByteArray BoardInputFrame(uint8_t inputs) {
    return Frame(0xAA, 0x55, 0x94, QByteArray(1, static_cast<char>(inputs)));
}

QByteArray PackOutputs(const bool* states, int count) {
    // Rounds up to whole bytes: 10 outputs take 2 bytes, and output 10 is bit 1 of byte 1.
    QByteArray data((count + 7) / 8, '\0');
    for (int i = 0; i < count; ++i)
        if (states[i])
            data[i / 8] = static_cast<char>(At(data, i / 8) | (1 << (i % 8)));
    return data;
}

} // namespace kvl::decoders
