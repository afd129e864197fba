/*
 * Fills the empty flag pictures of the country table from the pictures built into the program, in
 * one transaction. A country whose flag16 is already set is left alone, so the call can be
 * repeated.
 */
#include "CountryFlags.h"

#include "DbError.h"
#include "Script.h"

#include <QByteArray>
#include <QSqlError>
#include <QSqlQuery>

namespace kvl {

void StoreCountryFlags(const QSqlDatabase& db) {
    const std::span<const CountryFlag> flags = BuiltInFlags();
    if (flags.empty())
        return;
    Transaction tx(db);
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE country SET flag16 = :f16, flag24 = :f24 "
                                  "WHERE iso3 = :iso3 AND flag16 IS NULL"));
    for (const CountryFlag& f : flags) {
        // fromRawData wraps the built-in bytes without copying them; they must stay in place until
        // exec() has run.
        update.bindValue(QStringLiteral(":f16"),
                         QByteArray::fromRawData(reinterpret_cast<const char*>(f.png16), f.size16));
        update.bindValue(QStringLiteral(":f24"),
                         QByteArray::fromRawData(reinterpret_cast<const char*>(f.png24), f.size24));
        update.bindValue(QStringLiteral(":iso3"), QString::fromLatin1(f.iso3));
        if (!update.exec())
            throw DbError::fromSql(update.lastError(), QStringLiteral("storing the flags"));
    }
    tx.commit();
}

} // namespace kvl
