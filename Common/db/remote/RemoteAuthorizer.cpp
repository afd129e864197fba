#include "Common/db/remote/RemoteAuthorizer.h"

#include <QByteArray>
#include <QSet>

#include <sqlite3.h>

namespace kvl::remote {

namespace {

// Pragmas that only read: settings of the connection and the file, and the catalogue.
const QSet<QByteArray>& readOnlyPragmas() {
    static const QSet<QByteArray> names{
        "application_id",  "auto_vacuum",       "busy_timeout",   "cache_size",  "collation_list",
        "compile_options", "data_version",      "database_list",  "encoding",    "freelist_count",
        "function_list",   "journal_mode",      "max_page_count", "module_list", "page_count",
        "page_size",       "pragma_list",       "schema_version", "synchronous", "temp_store",
        "user_version",    "wal_autocheckpoint"};
    return names;
}

// Pragmas whose argument names a table or an index, or bounds a check: they read.
const QSet<QByteArray>& catalogPragmas() {
    static const QSet<QByteArray> names{
        "foreign_key_check", "foreign_key_list", "index_info", "index_list", "index_xinfo",
        "integrity_check",   "quick_check",      "table_info", "table_list", "table_xinfo"};
    return names;
}

// Pragmas a session may set: they change only how its own connection checks its statements.
const QSet<QByteArray>& sessionPragmas() {
    static const QSet<QByteArray> names{"defer_foreign_keys", "foreign_keys", "recursive_triggers"};
    return names;
}

// Functions that load code, or hand out or take memory addresses.
const QSet<QByteArray>& refusedFunctions() {
    static const QSet<QByteArray> names{"fts3_tokenizer", "load_extension"};
    return names;
}

int authorize(void* reason, int action, const char* first, const char* second, const char*,
              const char*) {
    const QString why = RemoteRefusal(action, first, second);
    if (why.isEmpty())
        return SQLITE_OK;
    *static_cast<QString*>(reason) = why;
    return SQLITE_DENY;
}

} // namespace

QString RemoteRefusal(int action, const char* first, const char* second) {
    switch (action) {
    case SQLITE_ATTACH:
        // VACUUM works on a private temporary database of this name; any other file is not the
        // session's to open.
        if (first && *first == '\0')
            return {};
        return QStringLiteral("ATTACH and VACUUM INTO of a file are not allowed on a remote "
                              "session");
    case SQLITE_DETACH:
        return QStringLiteral("DETACH is not allowed on a remote session");
    case SQLITE_PRAGMA: {
        const QByteArray name = QByteArray(first ? first : "").toLower();
        const bool hasArgument = second != nullptr;
        if (catalogPragmas().contains(name) || sessionPragmas().contains(name) ||
            (!hasArgument && readOnlyPragmas().contains(name)))
            return {};
        return QStringLiteral("PRAGMA %1 is not allowed on a remote session")
            .arg(QString::fromUtf8(name));
    }
    case SQLITE_FUNCTION: {
        const QByteArray name = QByteArray(second ? second : "").toLower();
        if (!refusedFunctions().contains(name))
            return {};
        return QStringLiteral("The function %1 is not allowed on a remote session")
            .arg(QString::fromUtf8(name));
    }
    default:
        return {};
    }
}

void InstallRemoteAuthorizer(sqlite3* handle, QString* reason) {
    sqlite3_set_authorizer(handle, &authorize, reason);
}

} // namespace kvl::remote
