// What clients of the relay send that the relay reads itself: the text of a race-data request up
// to its ETX, and the body of a display message that goes into a history.

#include "ServerApp/core/MessageHistory.h"
#include "ServerApp/core/RaceDataRequest.h"

#include "Common/link/LinkProtocol.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const kvlsapp::RaceDataRequest r = kvlsapp::RecogniseRaceDataRequest(text);
    if (r.kind != kvlsapp::RaceDataRequest::None)
        (void)kvlsapp::RequestedRaceNumber(r.text);

    static kvlsapp::MessageHistory history(kvlsapp::MessageHistory::Kind::Show);
    history.add(kvlsapp::ReadDisplayMessage(kvl::SplitLinkLines(text)),
                QDateTime(QDate(2026, 5, 17), QTime(10, 0)));
    if (history.lineCount() > kvlsapp::MessageHistory::MaxLines)
        __builtin_trap();
    (void)history.historyMessage();
    return 0;
}
