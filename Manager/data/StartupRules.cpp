/*
 * Splits version texts and reads settings stored as text, with the caller's default where a number
 * or boolean cannot be read.
 */
#include "StartupRules.h"

namespace kvlmanager {

FileVersion SplitFileVersion(const QString& fileVersion) {
    const qsizetype dot = fileVersion.lastIndexOf(u'.');
    // Without a point the whole text is the version and the build stays empty.
    if (dot < 0)
        return {fileVersion, QString()};
    return {fileVersion.left(dot), fileVersion.mid(dot + 1)};
}

int SettingToInt(const QString& text, int def) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : def;
}

bool SettingToBool(const QString& text, bool def) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // Fractions count as well: "0.5" is true, "0.0" is false.
    const double v = t.toDouble(&ok);
    return ok ? v != 0.0 : def;
}

} // namespace kvlmanager
