#pragma once

// Test support of the station link: posto rows as a post sends them.

#include "Common/station/StationCalls.h"

#include <QUuid>

namespace kvl::station::test {

inline QString NewIdx() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

inline QStringList PostoNames() {
    return StationCalls::PostoColumnNames();
}

// A good passing of every posto column; `n` varies its values.
inline Row PostoRow(const QString& idx, int n, const QString& nota = QStringLiteral("post 1")) {
    return {idx,
            qint64(n),
            QStringLiteral("{HEAT-1}"),
            qint64(10 + n % 7),
            qint64(3000 + n),
            qint64(2),
            qint64(1),
            qint64(n / 7 + 1),
            qint64(1000000) * n,
            qint64(0),
            QStringLiteral("2026-03-05T10:00:00.000"),
            qint64(12),
            qint64(80),
            12.5,
            qint64(20),
            qint64(0),
            qint64(0),
            qint64(0),
            nota,
            qint64(n % 2)};
}

} // namespace kvl::station::test
