#pragma once

// One statement with named values, for the lap engine's occasional statements (the ones run on
// every passing are prepared once in TDM_gara).

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace kvltime {

// Prepares `sql` on `q`, binds the values and runs it; with `fetch` it also moves to the first
// row. False on any failure (or when `fetch` finds no row).
inline bool SqlRun(QSqlQuery& q, const QString& sql,
                   std::initializer_list<std::pair<const char*, QVariant>> values,
                   bool fetch = false) {
    if (!q.prepare(sql))
        return false;
    for (const auto& [name, value] : values)
        q.bindValue(QString::fromLatin1(name), value);
    return q.exec() && (!fetch || q.next());
}

} // namespace kvltime
