#include "StartupRules.h"

#include "Common/util/TextUtil.h"

namespace kvlmanager {

SessionChoice ChooseSession(const QString& dbServer, bool abDBServer) {
    SessionChoice c;
    const QString address = abDBServer ? dbServer.trimmed() : QString();
    if (address.isEmpty())
        return c;
    const kvl::ServerAddress split = kvl::SplitServerAddress(address);
    c.remote = true;
    c.dbServer = address;
    c.host = split.host;
    c.ipv4 = split.ipv4;
    if (split.port > 0)
        c.port = split.port;
    const QString hostPart = split.hostOrIp();
    c.databaseOnOtherHost = hostPart != QLatin1String("127.0.0.1") &&
                            hostPart.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0;
    return c;
}

FileVersion SplitFileVersion(const QString& fileVersion) {
    const qsizetype dot = fileVersion.lastIndexOf(u'.');
    if (dot < 0)
        return {fileVersion, QString()};
    return {fileVersion.left(dot), fileVersion.mid(dot + 1)};
}

int SettingToInt(const QString& text, int def) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : def;
}

bool SettingToBool(const QString& text, bool def) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v != 0.0 : def;
}

} // namespace kvlmanager
