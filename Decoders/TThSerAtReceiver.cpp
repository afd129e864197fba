/*
 * Starts and stops timing through RTS and cuts the received bytes into frames, handing the
 * non-empty ones to the subclass with the decoder already marked connected.
 */
#include "TThSerAtReceiver.h"

namespace kvl::decoders {

TThSerAtReceiver::TThSerAtReceiver(int type, const SerialLine& line, int number)
    : TThSeriale(type, line, number) {
    // Nothing is asked of the receiver first, so it counts as ready from construction.
    ready = true;
}

int64_t TThSerAtReceiver::StartTiming() {
    if (!HasPort())
        return 0;
    SetRts(true);
    ResetRaceClock();
    timing = true;
    return 0;
}

void TThSerAtReceiver::StopTiming() {
    if (!HasPort())
        return;
    SetRts(false);
    timing = false;
}

void TThSerAtReceiver::OnBytes(const QByteArray& data) {
    std::vector<AtFrameReader::Item> items;
    reader_.Feed(data.constData(), data.size(), items);
    for (const auto& item : items) {
        if (item.frame.isEmpty())
            continue; // dropped without a message, as the receivers' own noise
        connected = true;
        OnFrame(item.frame);
    }
}

} // namespace kvl::decoders
