#pragma once

#include "Common/link/LinkProtocol.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace kvl {

// Cuts the byte stream of one connection into frames at each ETX, whatever the TCP segmentation.
// Bounded both ways: a message that grows beyond `maxBytes` is dropped up to its ETX, and a message
// whose ETX has not come `timeoutMs` after its first byte is dropped (a time-out loses only that
// message; what comes later starts afresh). Times are milliseconds of any monotonic clock.
class LinkFrameReader {
public:
    explicit LinkFrameReader(qsizetype maxBytes = LinkMaxMessageBytes, qint64 timeoutMs = 6000);

    // Adds received bytes and returns the frames they complete (without their ETX), in order.
    QList<QByteArray> feed(QByteArrayView data, qint64 nowMs);

    // Drops a message that has waited too long for its ETX; true when one was dropped.
    bool expire(qint64 nowMs);

    bool hasPartial() const { return !buffer_.isEmpty() || skipping_; }
    // Bytes held for the message being read.
    qsizetype buffered() const { return buffer_.size(); }
    // Messages dropped as too long or too slow.
    qint64 dropped() const { return dropped_; }

private:
    qsizetype maxBytes_;
    qint64 timeoutMs_;
    QByteArray buffer_;
    bool skipping_ = false; // inside a message that is being dropped as too long
    qint64 startedMs_ = 0;  // first byte of the message being read
    qint64 dropped_ = 0;
};

} // namespace kvl
