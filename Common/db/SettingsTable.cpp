/*
 * Reads and writes single rows of imposta through Exec and Value. Both setters refuse a blank key
 * and then upsert just their own column, so a text write leaves valb alone and a binary write
 * leaves valore alone. The getters skip the key check.
 */
#include "SettingsTable.h"

#include "DbError.h"
#include "Script.h"

namespace kvl {

namespace {

void checkKey(const QString& key) {
    // Trimming serves the test only: " a " passes and is stored with its blanks.
    if (key.trimmed().isEmpty())
        throw DbError(DbError::Kind::BadInput, QStringLiteral("A setting needs a key"));
}

} // namespace

QString GetSetting(const QSqlDatabase& db, const QString& key, const QString& def) {
    QSqlQuery q = Exec(db, QStringLiteral("SELECT valore FROM imposta WHERE campo = :k"),
                       {{QStringLiteral("k"), key}});
    // The default stands for a missing row; a row whose valore is NULL gives an empty string.
    if (!q.next())
        return def;
    return q.value(0).toString();
}

void SetSetting(const QSqlDatabase& db, const QString& key, const QString& value) {
    checkKey(key);
    // ON CONFLICT (campo) needs a unique index or primary key on campo, or SQLite rejects the
    // statement.
    Exec(db,
         QStringLiteral("INSERT INTO imposta (campo, valore) VALUES (:k, :v) "
                        "ON CONFLICT (campo) DO UPDATE SET valore = excluded.valore"),
         {{QStringLiteral("k"), key}, {QStringLiteral("v"), value}});
}

QByteArray GetSettingBlob(const QSqlDatabase& db, const QString& key) {
    return Value(db, QStringLiteral("SELECT valb FROM imposta WHERE campo = :k"),
                 {{QStringLiteral("k"), key}})
        .toByteArray();
}

void SetSettingBlob(const QSqlDatabase& db, const QString& key, const QByteArray& value) {
    checkKey(key);
    // An empty value is stored as an empty blob, not as NULL.
    const QVariant v = value.isNull() ? QVariant(QByteArray("")) : QVariant(value);
    Exec(db,
         QStringLiteral("INSERT INTO imposta (campo, valb) VALUES (:k, :v) "
                        "ON CONFLICT (campo) DO UPDATE SET valb = excluded.valb"),
         {{QStringLiteral("k"), key}, {QStringLiteral("v"), v}});
}

} // namespace kvl
