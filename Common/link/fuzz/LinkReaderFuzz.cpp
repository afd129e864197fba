// The link reader takes bytes from any peer on the network: cutting them into frames, reading the
// messages and judging a login must stay inside its bounds whatever arrives.
#include "Common/link/LinkFrameReader.h"
#include "Common/link/LinkProtocol.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QStringList kinds{"-", "MANAGER", "LOOP2", "SAPP"};
    static const QDateTime connectTime(QDate(2024, 5, 18), QTime(14, 30));
    kvl::LinkFrameReader reader(4096, 100);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first byte chooses a segmentation, so splits are explored as well as contents.
    const qsizetype step = size ? 1 + data[0] % 64 : 1;
    qint64 now = 0;
    for (qsizetype i = 0; i < bytes.size(); i += step) {
        now += 7;
        for (const QByteArray& frame :
             reader.feed(bytes.sliced(i, qMin(step, bytes.size() - i)), now)) {
            if (frame.size() > 4096)
                __builtin_trap(); // the bound must hold
            const auto msg = kvl::ParseLinkFrame(frame);
            if (!msg)
                continue;
            if (msg->name == u"CLIENT_LOGIN")
                kvl::CheckClientLogin(msg->body, kinds, connectTime);
            else
                kvl::ReadLoginReply(msg->body);
        }
        if (reader.buffered() > 4096)
            __builtin_trap();
    }
    return 0;
}
