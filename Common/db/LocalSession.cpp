#include "LocalSession.h"

#include "DbError.h"
#include "SqlFunctions.h"

#include "Common/util/Paths.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace kvl {

namespace {

QAtomicInteger<quint64> nextSessionId{1};

void exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError::fromSql(q.lastError(), sql);
}

} // namespace

LocalSession::LocalSession() : LocalSession(Options{}) {}

LocalSession::LocalSession(Options options) : options_(std::move(options)) {
    if (options_.configFolder.isEmpty())
        options_.configFolder = Paths::configDir();
    QDir().mkpath(options_.configFolder);
    catalog_ = std::make_unique<LocalStoreCatalog>(options_.configFolder);
    id_ = QStringLiteral("kvl%1").arg(nextSessionId.fetchAndAddRelaxed(1));
}

LocalSession::~LocalSession() {
    QList<Entry> all;
    {
        QMutexLocker lock(&mutex_);
        all = entries_.values();
        entries_.clear();
    }
    for (const Entry& e : all) {
        {
            QSqlDatabase db = QSqlDatabase::database(e.qtName, false);
            if (db.isOpen() && e.thread == QThread::currentThread())
                db.close();
        }
        QSqlDatabase::removeDatabase(e.qtName);
    }
}

QString LocalSession::databaseFile() const {
    return QDir::cleanPath(options_.configFolder + QLatin1Char('/') + options_.databaseName + QStringLiteral(".db"));
}

bool LocalSession::databaseExists() const {
    if (!QFileInfo(databaseFile()).isFile())
        return false;
    const QString name = id_ + QStringLiteral(":probe:") + QString::number(quintptr(QThread::currentThreadId()));
    bool exists = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseFile());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(options_.busyTimeoutMs));
        if (db.open()) {
            QSqlQuery q(db);
            exists = q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kvl_tables'")) &&
                     q.next();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return exists;
}

QString LocalSession::key(QThread* thread, const QString& connectionName) const {
    return QString::number(quintptr(thread)) + QLatin1Char('/') + connectionName;
}

void LocalSession::configureConnection(QSqlDatabase& db) {
    RegisterSqlFunctions(SqliteHandle(db));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
        throw DbError::fromSql(q.lastError(), QStringLiteral("journal mode"));
    exec(db, QStringLiteral("PRAGMA synchronous = FULL"));
    exec(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    exec(db, QStringLiteral("PRAGMA temp_store = MEMORY"));
}

QSqlDatabase LocalSession::openFile(const QString& file, const QString& connectionName, int busyTimeoutMs) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open()) {
        const DbError err = DbError::fromSql(db.lastError(), file);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw err;
    }
    try {
        configureConnection(db);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    return db;
}

QSqlDatabase LocalSession::database(const QString& connectionName) {
    QThread* thread = QThread::currentThread();
    const QString k = key(thread, connectionName);
    QString qtName;
    bool stale = false;
    bool firstOfThread = false;
    quint64 generation = 0;
    {
        QMutexLocker lock(&mutex_);
        generation = generation_;
        auto it = entries_.find(k);
        if (it != entries_.end()) {
            qtName = it->qtName;
            stale = it->generation != generation_;
        } else {
            firstOfThread = true;
            for (const Entry& e : std::as_const(entries_))
                if (e.thread == thread)
                    firstOfThread = false;
        }
    }
    if (!qtName.isEmpty() && !stale) {
        QSqlDatabase db = QSqlDatabase::database(qtName, false);
        if (db.isOpen())
            return db;
    }
    if (!qtName.isEmpty()) {
        {
            QSqlDatabase old = QSqlDatabase::database(qtName, false);
            old.close();
        }
        QSqlDatabase::removeDatabase(qtName);
        QMutexLocker lock(&mutex_);
        entries_.remove(k);
    }
    qtName = QStringLiteral("%1:%2:%3").arg(id_, connectionName).arg(quintptr(thread));
    QSqlDatabase db = openFile(databaseFile(), qtName, options_.busyTimeoutMs);
    {
        QMutexLocker lock(&mutex_);
        entries_.insert(k, Entry{qtName, thread, generation});
    }
    if (firstOfThread) {
        // A thread that ends takes its connections with it.
        QObject::connect(thread, &QThread::finished, &guard_, [this, thread] { closeThread(thread); },
                         Qt::DirectConnection);
    }
    return db;
}

void LocalSession::closeThread(QThread* thread) {
    QList<QString> names;
    {
        QMutexLocker lock(&mutex_);
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->thread == thread) {
                names.append(it->qtName);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const QString& n : names) {
        {
            QSqlDatabase db = QSqlDatabase::database(n, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(n);
    }
}

void LocalSession::closeDatabase(const QString& connectionName) {
    const QString k = key(QThread::currentThread(), connectionName);
    QString qtName;
    {
        QMutexLocker lock(&mutex_);
        auto it = entries_.find(k);
        if (it == entries_.end())
            return;
        qtName = it->qtName;
        entries_.erase(it);
    }
    {
        QSqlDatabase db = QSqlDatabase::database(qtName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(qtName);
}

void LocalSession::reopenAll() {
    QMutexLocker lock(&mutex_);
    ++generation_;
}

} // namespace kvl
