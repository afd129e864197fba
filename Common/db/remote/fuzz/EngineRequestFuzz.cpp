// Feeds arbitrary bytes to the frame reader and to a session that has not logged in, and decodes
// every kind of field from them: nothing may crash, hang or allocate without bound.

#include "Common/db/remote/RemoteProtocol.h"
#include "Common/db/remote/ServerSession.h"

#include <QBuffer>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        // The reader of the sessions, as the socket would hand it the bytes.
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        kvl::remote::FrameReader reader(4096);
        QByteArray frame;
        bool hold = size > 0 && (data[0] & 1);
        for (;;) {
            const auto state =
                reader.read(in, frame, [&](quint32) { return !std::exchange(hold, false); });
            if (state == kvl::remote::FrameReader::State::Frame)
                continue;
            if (state != kvl::remote::FrameReader::State::Held)
                break;
        }
    }
    kvl::remote::FrameBuffer frames(4096);
    frames.append(bytes);
    QByteArray payload;
    while (frames.next(payload) == kvl::remote::FrameBuffer::State::Frame) {
        static auto options = std::make_shared<const kvl::EngineServerOptions>();
        kvl::ServerSession session(-1, options, 1);
        session.handle(payload);
    }
    if (size > 0) {
        try {
            kvl::remote::WireReader r(bytes);
            switch (data[0] % 6) {
            case 0:
                r.values();
                break;
            case 1:
                r.record();
                break;
            case 2:
                r.index();
                break;
            case 3:
                r.error();
                break;
            case 4:
                r.texts();
                break;
            default:
                r.value();
                break;
            }
        } catch (const kvl::remote::ProtocolError&) {
        }
    }
    return 0;
}
