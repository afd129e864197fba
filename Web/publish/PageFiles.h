#pragma once

// Files the publisher writes while others may read them (the local page, "Test.xml", the debug
// copies): each is written to a temporary file in the same folder and then renamed over the old
// one, so a reader sees the old file or the new one, never half of either.

#include <QByteArray>
#include <QString>

namespace kvlweb {

// False, with the reason in `error`, when the file could not be written; the old file stays.
bool WriteWhole(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace kvlweb
