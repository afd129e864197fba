/*
 * Turns the server settings into a choice of local or remote database, then builds the matching
 * session from it. ChooseSession fills a SessionChoice that MakeChosenSession only reads, so one
 * choice can serve for several sessions.
 */
#include "SessionChoice.h"

#include "Common/db/LocalSession.h"
#include "Common/db/remote/RemoteSession.h"
#include "Common/util/TextUtil.h"

namespace kvl {

SessionChoice ChooseSession(const QString& dbServer, bool abDBServer) {
    SessionChoice c;
    // With the switch off, or an address of blanks only, the default choice is returned, which is
    // local.
    const QString address = abDBServer ? dbServer.trimmed() : QString();
    if (address.isEmpty())
        return c;
    const ServerAddress split = SplitServerAddress(address);
    c.remote = true;
    c.dbServer = address;
    c.host = split.host;
    c.ipv4 = split.ipv4;
    // Without a port the default of SessionChoice stays.
    if (split.port > 0)
        c.port = split.port;
    const QString hostPart = split.hostOrIp();
    // Compares text and looks nothing up: "LOCALHOST" is this PC, but the PC's own network name
    // counts as another host.
    c.databaseOnOtherHost = hostPart != QLatin1String("127.0.0.1") &&
                            hostPart.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0;
    return c;
}

std::unique_ptr<Session> MakeChosenSession(const SessionChoice& choice, const QString& databaseName,
                                           const QString& configFolder, int busyTimeoutMs) {
    if (choice.remote) {
        RemoteSession::Options options;
        options.server.host = choice.host.isEmpty() ? choice.ipv4 : choice.host;
        options.server.port = quint16(choice.port);
        options.server.login = EngineLogin::fromSettings();
        options.server.database = databaseName;
        return std::make_unique<RemoteSession>(options);
    }
    LocalSession::Options options;
    options.databaseName = databaseName;
    options.configFolder = configFolder;
    // Zero is passed on as a real value; only a negative one keeps the default.
    if (busyTimeoutMs >= 0)
        options.busyTimeoutMs = busyTimeoutMs;
    return std::make_unique<LocalSession>(options);
}

} // namespace kvl
