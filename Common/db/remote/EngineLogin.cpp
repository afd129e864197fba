/*
 * Supplies the server's account from the common settings; user and password are read separately,
 * each with its own default, so one can be set alone.
 */
#include "Common/db/remote/EngineLogin.h"

#include "Common/settings/Registry.h"

namespace kvl {

QString EngineLogin::defaultUser() {
    return QStringLiteral("Administrator");
}

QString EngineLogin::defaultPassword() {
    return QStringLiteral("TpkMorvaze");
}

EngineLogin EngineLogin::fromSettings() {
    const Registry common;
    return {common.readString(QStringLiteral("dbAdminUser"), defaultUser()),
            common.readString(QStringLiteral("dbAdminPassword"), defaultPassword())};
}

} // namespace kvl
