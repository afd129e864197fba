#pragma once

#include <QString>

namespace kvl {

// The account of the database server, shared by every program of an installation: the server
// accepts it and the remote sessions and remote stores log in with it. It lives in the common
// settings (values `dbAdminUser`, `dbAdminPassword`) with the suite's long-standing defaults, which
// existing installations rely on.
struct EngineLogin {
    QString user;
    QString password;

    static QString defaultUser();
    static QString defaultPassword();
    static EngineLogin fromSettings();
};

} // namespace kvl
