// Feeds arbitrary bytes, as the stream after the handshake, to the frame reader and to the calls of
// a greeted session on a race database; and decodes them as each reply: nothing may crash, hang or
// allocate without bound, and no refused call may write.

#include "Common/db/DatabaseSetup.h"
#include "Common/db/LocalSession.h"
#include "Common/station/StationCalls.h"
#include "Common/util/Paths.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace kvl::station;

namespace {

std::shared_ptr<kvl::LocalSession> raceDatabase() {
    static QTemporaryDir home;
    qputenv("KORVALIN_HOME", home.path().toLocal8Bit());
    kvl::InstallSchemaScripts(kvl::Paths::dataDir());
    auto session = std::make_shared<kvl::LocalSession>();
    kvl::CreateDatabase(*session, kvl::Paths::dataDir());
    return session;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const std::shared_ptr<kvl::LocalSession> db = raceDatabase();

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    kvl::remote::FrameReader reader(kMaxFrameBytes);
    StationCalls calls(db, QString(), QStringLiteral("post1"), 1);
    Request hello;
    hello.postName = QStringLiteral("post1");
    calls.handle(EncodeRequest(hello).mid(4));
    QByteArray payload;
    while (reader.read(in, payload) == kvl::remote::FrameReader::State::Frame) {
        if (calls.handle(payload).close)
            break;
    }
    // The payload whole, as a request and as each reply.
    calls.handle(bytes);
    for (const Call expected : {Call::Hello, Call::PullTable, Call::UpsertPosto}) {
        try {
            DecodeReply(bytes, expected);
        } catch (const kvl::Error&) {
        }
    }
    return 0;
}
