#pragma once
// Splits a decoder's byte stream into ASCII frames that begin with one of a few start bytes and
// end with CR LF. A start byte restarts the frame (bytes before it are dropped); LF ends it; a
// frame is valid when it begins with a start byte and CR stands before the LF. A frame that
// reaches MaxFrame bytes without LF is dropped.

#include <QByteArray>
#include <QString>

#include <vector>

namespace kvl::decoders {

class LineFrameReader {
public:
    static constexpr int MaxFrame = 2000;

    struct Item {
        QByteArray frame; // from the start byte up to, not including, CR; empty when rejected
        QString reject;   // why the bytes were dropped
    };

    // `starts`: the bytes that begin a frame; `startName`: what the rejection texts call them.
    LineFrameReader(QByteArray starts, QString startName);

    void Feed(const char* data, qsizetype size, std::vector<Item>& out);
    // Rejects what is left over at the end of a stream.
    void Finish(std::vector<Item>& out);

private:
    bool IsStart(char c) const { return starts_.contains(c); }
    bool HeldFrame() const { return !buf_.isEmpty() && IsStart(buf_.at(0)); }

    QByteArray starts_;
    QString startName_;
    QByteArray buf_;
    qsizetype garbage_ = 0; // bytes dropped before a start byte
};

} // namespace kvl::decoders
