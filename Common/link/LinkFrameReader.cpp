/*
 * Gathers received bytes in one buffer until an ETX completes a frame, first dropping a partial
 * message whose time has run out; an oversized message is skipped up to its ETX without losing the
 * frames around it.
 */
#include "LinkFrameReader.h"

namespace kvl {

LinkFrameReader::LinkFrameReader(qsizetype maxBytes, qint64 timeoutMs)
    : maxBytes_(maxBytes), timeoutMs_(timeoutMs) {}

bool LinkFrameReader::expire(qint64 nowMs) {
    if (!hasPartial() || nowMs - startedMs_ <= timeoutMs_)
        return false;
    buffer_.clear();
    buffer_.squeeze();
    skipping_ = false;
    ++dropped_;
    return true;
}

QList<QByteArray> LinkFrameReader::feed(QByteArrayView data, qint64 nowMs) {
    QList<QByteArray> frames;
    expire(nowMs);
    while (!data.isEmpty()) {
        if (!hasPartial())
            startedMs_ = nowMs;
        const qsizetype etx = data.indexOf(LinkEtx);
        const QByteArrayView part = etx < 0 ? data : data.first(etx);
        if (!skipping_) {
            if (buffer_.size() + part.size() > maxBytes_) {
                buffer_.clear();
                buffer_.squeeze();
                skipping_ = true;
                ++dropped_;
            } else {
                buffer_.append(part);
            }
        }
        if (etx < 0)
            break;
        // The ETX of an oversized message yields no frame and only ends the skipping; two ETX in a
        // row yield an empty frame.
        if (!skipping_)
            frames << std::exchange(buffer_, QByteArray());
        skipping_ = false;
        data = data.sliced(etx + 1);
    }
    return frames;
}

} // namespace kvl
