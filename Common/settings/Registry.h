#pragma once

// Machine settings of the programs, in Korvalin.ini in the configuration folder. A key such as
// "Software\Tarnwick\Korvalin\Time" is the group "Time"; the common key is the file's root.
// Key and value names are compared without regard to letter case, and a key may begin with a
// backslash. Several programs may share the file.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

namespace kvl {

class Registry {
public:
    // `key`: a program key ("Time", "Manager", ...), a full "Software\Tarnwick\Korvalin\Time" path,
    // or empty for the common key.
    explicit Registry(const QString& key = QString());
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    static QString filePath();

    bool valueExists(const QString& name) const;
    QString readString(const QString& name, const QString& def = QString()) const;
    // A value that is not a whole number reads as `def`.
    int readInteger(const QString& name, int def = 0) const;
    bool readBool(const QString& name, bool def = false) const;
    double readFloat(const QString& name, double def = 0.0) const;
    QByteArray readBinary(const QString& name) const;

    // Each write is flushed to the file at once; false (with the reason in lastError()) when the
    // file could not be written.
    bool writeString(const QString& name, const QString& value);
    bool writeInteger(const QString& name, int value);
    bool writeBool(const QString& name, bool value);
    bool writeFloat(const QString& name, double value);
    bool writeBinary(const QString& name, const QByteArray& value);
    bool deleteValue(const QString& name);

    QStringList valueNames() const;
    QString lastError() const { return lastError_; }

private:
    QString actualName(const QString& name) const;
    bool write(const QString& name, const QVariant& value);

    std::unique_ptr<QSettings> settings_;
    QString group_;
    QString lastError_;
};

} // namespace kvl
