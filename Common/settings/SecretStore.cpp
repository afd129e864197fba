#include "SecretStore.h"

#include "Registry.h"

#include "Common/util/Paths.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <memory>
#include <optional>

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

QJsonObject ReadFile() {
    QFile f(FilePath());
    if (f.size() > kFileLimit || !f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.read(kFileLimit)).object();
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

Place Find(const QString& key, const QString& name) {
    if (ReadFile().contains(EntryName(key, name)))
        return Place::File;
    if (KeyringRead(key, name))
        return Place::Keyring;
    if (Registry(key).valueExists(name))
        return Place::ClearText;
    return Place::None;
}

QString Read(const QString& key, const QString& name) {
    const QJsonObject file = ReadFile();
    const QString entry = EntryName(key, name);
    if (file.contains(entry))
        return file.value(entry).toString();
    if (const auto stored = KeyringRead(key, name))
        return *stored;
    return Registry(key).readString(name);
}

bool Write(const QString& key, const QString& name, const QString& value, QString* error) {
    QJsonObject file = ReadFile();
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
