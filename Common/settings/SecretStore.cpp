#include "SecretStore.h"

#include "Registry.h"

#include "Common/util/Paths.h"

#include <QDateTime>
#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace kvl::SecretStore {

namespace {

constexpr int kKeyringWaitMs = 5000;
constexpr qint64 kFileLimit = 1 << 20;
const QString kService = QStringLiteral("Korvalin");

std::atomic<bool> keyringEnabled{true};
// A keyring that failed once (none running, no answer) is not asked again by this process.
std::atomic<bool> keyringAbsent{false};

bool UseKeyring() {
    return keyringEnabled && !keyringAbsent && qEnvironmentVariableIsEmpty("KORVALIN_NO_KEYRING");
}

// One name for the value in the file and the keyring; installations in other folders keep their
// own keyring entries.
QString EntryName(const QString& key, const QString& name) {
    return (key + QLatin1Char('/') + name).toLower();
}
QString KeyringEntry(const QString& key, const QString& name) {
    return Paths::configDir() + QLatin1Char('|') + EntryName(key, name);
}

struct Answer {
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString text;
    QString errorText;
};

// Runs the job and waits for its answer; nullopt when the keyring is absent or did not answer.
std::optional<Answer> Run(QKeychain::Job* job, const std::function<QString()>& text) {
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop,
                     [answer, text, &loop](QKeychain::Job* j) {
                         answer->finished = true;
                         answer->error = j->error();
                         answer->errorText = j->errorString();
                         if (j->error() == QKeychain::NoError && text)
                             answer->text = text();
                         loop.quit();
                     });
    QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    if (!answer->finished)
        loop.exec();
    QObject::disconnect(job, nullptr, &loop, nullptr);
    if (!answer->finished || answer->error == QKeychain::NoBackendAvailable ||
        answer->error == QKeychain::NotImplemented || answer->error == QKeychain::OtherError ||
        answer->error == QKeychain::AccessDenied ||
        answer->error == QKeychain::AccessDeniedByUser) {
        keyringAbsent = true;
        return std::nullopt;
    }
    return *answer;
}

std::optional<QString> KeyringRead(const QString& key, const QString& name) {
    if (!UseKeyring())
        return std::nullopt;
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(KeyringEntry(key, name));
    const auto a = Run(job, [job] { return job->textData(); });
    if (!a || a->error != QKeychain::NoError)
        return std::nullopt;
    return a->text;
}

bool KeyringWrite(const QString& key, const QString& name, const QString& value) {
    if (!UseKeyring())
        return false;
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(KeyringEntry(key, name));
    job->setTextData(value);
    const auto a = Run(job, {});
    return a && a->error == QKeychain::NoError;
}

void KeyringDelete(const QString& key, const QString& name) {
    if (!UseKeyring())
        return;
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(KeyringEntry(key, name));
    Run(job, {});
}

QMutex damageMutex;
QString damage; // told once by TakeDamage()

// A file that cannot be read is put aside, owner-only, under a name of its own: its entries may
// still be saved by hand, and no later write replaces it.
void SetAside(const QString& why) {
    const QString path = FilePath();
    const QString aside =
        path + QStringLiteral(".damaged-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString text;
    if (QFile::rename(path, aside)) {
        QFile::setPermissions(aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        text = QStringLiteral("The password file %1 is damaged (%2): it was kept as %3 and its "
                              "passwords must be entered again")
                   .arg(path, why, aside);
    } else {
        text = QStringLiteral("The password file %1 is damaged (%2) and cannot be put aside")
                   .arg(path, why);
    }
    qWarning().noquote() << text;
    QMutexLocker lock(&damageMutex);
    damage = text;
}

// The file's entries; empty when there is none, nullopt when it is damaged and could not be put
// aside (nothing may then be written in its place).
std::optional<QJsonObject> ReadFile() {
    QFile f(FilePath());
    // No file, or something no write could replace anyway (a folder): nothing stored.
    if (!QFileInfo(f.fileName()).isFile())
        return QJsonObject();
    QString why;
    QJsonObject entries;
    if (f.size() > kFileLimit) {
        why = QStringLiteral("larger than %1 bytes").arg(kFileLimit);
    } else if (!f.open(QIODevice::ReadOnly)) {
        why = f.errorString();
    } else {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(f.read(kFileLimit), &error);
        if (error.error != QJsonParseError::NoError)
            why = error.errorString();
        else if (!doc.isObject())
            why = QStringLiteral("not a list of entries");
        entries = doc.object();
    }
    f.close();
    if (why.isEmpty())
        return entries;
    SetAside(why);
    if (QFile::exists(FilePath()))
        return std::nullopt;
    return QJsonObject();
}

bool WriteFile(const QJsonObject& entries, QString* error) {
    const QString path = FilePath();
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(ownerOnly) ||
        f.write(QJsonDocument(entries).toJson()) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    // The file may be older than this program and readable by others: it is not any more.
    QFile::setPermissions(path, ownerOnly);
    return true;
}

} // namespace

QString FilePath() {
    return Paths::configDir() + QStringLiteral("/Korvalin.secrets");
}

void SetKeyringEnabled(bool on) {
    keyringEnabled = on;
    keyringAbsent = false;
}

QString TakeDamage() {
    QMutexLocker lock(&damageMutex);
    return std::exchange(damage, QString());
}

Place Find(const QString& key, const QString& name) {
    if (ReadFile().value_or(QJsonObject()).contains(EntryName(key, name)))
        return Place::File;
    if (KeyringRead(key, name))
        return Place::Keyring;
    if (Registry(key).valueExists(name))
        return Place::ClearText;
    return Place::None;
}

QString Read(const QString& key, const QString& name) {
    const QJsonObject file = ReadFile().value_or(QJsonObject());
    const QString entry = EntryName(key, name);
    if (file.contains(entry))
        return file.value(entry).toString();
    if (const auto stored = KeyringRead(key, name))
        return *stored;
    return Registry(key).readString(name);
}

bool Write(const QString& key, const QString& name, const QString& value, QString* error) {
    const std::optional<QJsonObject> read = ReadFile();
    if (!read) {
        if (error)
            *error = TakeDamage();
        return false;
    }
    QJsonObject file = *read;
    const QString entry = EntryName(key, name);
    if (value.isEmpty())
        KeyringDelete(key, name);
    if (value.isEmpty() || KeyringWrite(key, name, value)) {
        // The keyring holds it: no copy stays in the file.
        if (file.contains(entry)) {
            file.remove(entry);
            if (!WriteFile(file, error))
                return false;
        }
    } else {
        file.insert(entry, value);
        if (!WriteFile(file, error))
            return false;
    }
    Registry clear(key);
    if (clear.valueExists(name) && !clear.deleteValue(name)) {
        if (error)
            *error = clear.lastError();
        return false;
    }
    return true;
}

} // namespace kvl::SecretStore
