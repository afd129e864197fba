/*
 * Sorts incoming bytes into a held frame or garbage: buf_ collects both, and HeldFrame tells them
 * apart by the first byte. A start byte, LF or the length limit empties the buffer, and garbage is
 * summed in garbage_ so that one item reports the total. State carries over between Feed calls, so
 * Finish belongs after the last one.
 */
#include "LineFrameReader.h"

namespace kvl::decoders {

LineFrameReader::LineFrameReader(QByteArray starts, QString startName)
    : starts_(std::move(starts)), startName_(std::move(startName)) {}

void LineFrameReader::Feed(const char* data, qsizetype size, std::vector<Item>& out) {
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (IsStart(c)) {
            if (HeldFrame())
                out.push_back({{}, QStringLiteral("frame cut short by a new %1").arg(startName_)});
            else
                garbage_ += buf_.size();
            if (garbage_ > 0)
                out.push_back(
                    {{}, QStringLiteral("%1 bytes before the %2").arg(garbage_).arg(startName_)});
            garbage_ = 0;
            buf_.clear();
            buf_.append(c);
            continue;
        }
        if (c == '\n') {
            if (!HeldFrame()) {
                // The LF counts too: three stray bytes and LF are reported as 4.
                garbage_ += buf_.size() + 1;
                out.push_back(
                    {{},
                     QStringLiteral("line without %1 (%2 bytes)").arg(startName_).arg(garbage_)});
                garbage_ = 0;
            } else if (!buf_.endsWith('\r')) {
                out.push_back({{}, QStringLiteral("frame without CR before LF")});
            } else {
                buf_.chop(1);
                out.push_back({buf_, {}});
            }
            buf_.clear();
            continue;
        }
        buf_.append(c);
        // Once a held frame is dropped here, its remaining bytes count as garbage until a start
        // byte or LF.
        if (buf_.size() >= MaxFrame) {
            if (HeldFrame())
                out.push_back({{}, QStringLiteral("frame longer than %1 bytes").arg(MaxFrame)});
            else
                garbage_ += buf_.size();
            buf_.clear();
        }
    }
}

void LineFrameReader::Finish(std::vector<Item>& out) {
    // A held frame and a garbage_ above 0 never occur together, so at most one item comes out.
    if (HeldFrame())
        out.push_back({{}, QStringLiteral("incomplete frame at the end")});
    else
        garbage_ += buf_.size();
    if (garbage_ > 0)
        out.push_back({{}, QStringLiteral("%1 bytes without a frame at the end").arg(garbage_)});
    buf_.clear();
    garbage_ = 0;
}

} // namespace kvl::decoders
