#pragma once

// The settings table "imposta" shared by every program: one row a key ("campo", found without
// regard to letter case), a text value ("valore") and a binary value ("valb"). Numbers and
// booleans are kept as their text. Each write is one row write; the last writer wins.
// Failures throw DbError: a setting that could not be written is never taken as saved.

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

namespace kvl {

// The text value of `key`, or `def` when there is no row.
QString GetSetting(const QSqlDatabase& db, const QString& key, const QString& def = QString());
// Writes the text value; a new row keeps `key` as given, an existing row keeps its spelling.
void SetSetting(const QSqlDatabase& db, const QString& key, const QString& value);
// The binary value of `key`; empty when there is no row or no value.
QByteArray GetSettingBlob(const QSqlDatabase& db, const QString& key);
// Replaces the binary value whole.
void SetSettingBlob(const QSqlDatabase& db, const QString& key, const QByteArray& value);

} // namespace kvl
