/*
 * Writes through QSaveFile, where only commit replaces the target; a short write counts as a
 * failure and is cancelled.
 */
#include "PageFiles.h"

#include <QSaveFile>

namespace kvlweb {

bool WriteWhole(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok)
        ok = file.write(data) == data.size();
    if (ok)
        ok = file.commit();
    else
        file.cancelWriting();
    if (!ok && error)
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return ok;
}

} // namespace kvlweb
