/*
 * Stores named settings in groups of one INI file through QSettings. The constructor enters the
 * group of the key and stays there, so the other methods work relative to it. Names pass through
 * actualName() before they reach QSettings, which makes the lookup ignore letter case. Numbers and
 * booleans are stored as text and parsed when read, with the caller's default for text that does
 * not parse. The typed writers share write(), which flushes the file and sets lastError().
 */
#include "Registry.h"

#include "Common/util/Paths.h"

#include <QRegularExpression>
#include <QSettings>

namespace kvl {

namespace {

// The parts of a key below the suite's own key: "\Software\Tarnwick\Korvalin\Manager", "Manager"
// and "manager/" each give one part; the suite's key itself gives none.
QStringList keyParts(const QString& key) {
    QStringList parts =
        key.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    static const QStringList root = {QStringLiteral("Software"), QStringLiteral("Tarnwick"),
                                     QStringLiteral("Korvalin")};
    // The prefix is dropped only when all three parts match, in any letter case. A key such as
    // "Software\Other" has too few parts and keeps both.
    bool underRoot = parts.size() >= root.size();
    for (qsizetype i = 0; underRoot && i < root.size(); ++i)
        underRoot = parts[i].compare(root[i], Qt::CaseInsensitive) == 0;
    if (underRoot)
        parts.remove(0, root.size());
    return parts;
}

} // namespace

Registry::Registry(const QString& key)
    : settings_(std::make_unique<QSettings>(filePath(), QSettings::IniFormat)) {
    // Keys, like value names, are found without regard to letter case: an existing key keeps the
    // spelling it was first written with.
    QStringList path;
    for (const QString& part : keyParts(key)) {
        QString actual = part;
        // childGroups() lists only the groups inside the current one, so each part has to be
        // entered before the next is looked up.
        for (const QString& g : settings_->childGroups())
            if (g.compare(part, Qt::CaseInsensitive) == 0) {
                actual = g;
                break;
            }
        settings_->beginGroup(actual);
        path << actual;
    }
    group_ = path.join(u'/');
}

Registry::~Registry() = default;

QString Registry::filePath() {
    return Paths::configDir() + QStringLiteral("/Korvalin.ini");
}

// Gives the stored spelling of a name. An unknown name comes back unchanged, so a write creates it
// as the caller spelled it.
QString Registry::actualName(const QString& name) const {
    const QStringList keys = settings_->childKeys();
    for (const QString& k : keys)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return name;
}

bool Registry::valueExists(const QString& name) const {
    return settings_->contains(actualName(name));
}

QString Registry::readString(const QString& name, const QString& def) const {
    const QVariant v = settings_->value(actualName(name));
    return v.isValid() ? v.toString() : def;
}

int Registry::readInteger(const QString& name, int def) const {
    const QVariant v = settings_->value(actualName(name));
    if (!v.isValid())
        return def;
    bool ok = false;
    // The whole trimmed text has to be a number: " 12 " reads as 12, but "12.5" gives the default.
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : def;
}

bool Registry::readBool(const QString& name, bool def) const {
    const QVariant v = settings_->value(actualName(name));
    if (!v.isValid())
        return def;
    // Accepts "true", "1", "false" and "0" in any letter case; other text, such as "yes", gives
    // the default.
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("1"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("0"))
        return false;
    return def;
}

double Registry::readFloat(const QString& name, double def) const {
    const QVariant v = settings_->value(actualName(name));
    if (!v.isValid())
        return def;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : def;
}

QByteArray Registry::readBinary(const QString& name) const {
    return settings_->value(actualName(name)).toByteArray();
}

bool Registry::write(const QString& name, const QVariant& value) {
    settings_->setValue(actualName(name), value);
    // setValue() alone changes only memory. sync() writes the file and takes in changes made by
    // other programs, and status() is meaningful for this write only after it.
    settings_->sync();
    if (settings_->status() != QSettings::NoError) {
        lastError_ = QStringLiteral("Cannot write the settings file %1").arg(filePath());
        return false;
    }
    lastError_.clear();
    return true;
}

bool Registry::writeString(const QString& name, const QString& value) {
    return write(name, value);
}
bool Registry::writeInteger(const QString& name, int value) {
    return write(name, QString::number(value));
}
bool Registry::writeBool(const QString& name, bool value) {
    return write(name, value ? QStringLiteral("true") : QStringLiteral("false"));
}
bool Registry::writeFloat(const QString& name, double value) {
    // 17 significant digits are enough for a double to read back exactly; 0.1 is stored as
    // 0.10000000000000001.
    return write(name, QString::number(value, 'g', 17));
}
bool Registry::writeBinary(const QString& name, const QByteArray& value) {
    return write(name, value);
}

bool Registry::deleteValue(const QString& name) {
    settings_->remove(actualName(name));
    // Flushed at once, as in write(), so the result covers the file and not just memory.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

QStringList Registry::valueNames() const {
    // Lists the values directly in this group, in their stored spelling, without those of groups
    // below it.
    return settings_->childKeys();
}

} // namespace kvl
